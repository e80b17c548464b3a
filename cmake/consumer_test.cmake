# The installed-package test: installs the library into a fresh prefix inside the build
# tree, then configures, builds and runs examples/consumer against that prefix alone.
# Variables: BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR CXX BUILD_TYPE LINK_FLAGS.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --component development
    --prefix ${WORK_DIR}/prefix)
foreach(file include/ringfocus/ringfocus.hpp include/ringfocus/analysis/solve.hpp
             lib/cmake/ringfocus/ringfocusConfig.cmake
             lib/cmake/ringfocus/ringfocusConfigVersion.cmake)
  if(NOT EXISTS ${WORK_DIR}/prefix/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()
if(EXISTS ${WORK_DIR}/prefix/include/ringfocus/dialogue)
  message(FATAL_ERROR "the install holds the dialogue's headers")
endif()
run("configure" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${WORK_DIR}/build
    -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run("build" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run("the consumer" ${WORK_DIR}/build/consumer)
message("${output}")
# The axis offset of F 12, D 36, Ds 4, f/D 0.4, as the dialogue's listing shows it.
if(NOT output MATCHES " Axis offset d: +0\\.95800\n")
  message(FATAL_ERROR "the consumer's dimension report lacks the axis offset 0.95800")
endif()
