# The installed-package test: installs the library into a fresh prefix inside the build
# tree, then builds and runs examples/consumer against that prefix alone: with CMake's
# package, with a plain compiler call from pkg-config's flags, and with a plain compiler call
# naming the prefix's folders by hand.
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
             include/ringfocus/physics/po.hpp lib/cmake/ringfocus/ringfocusConfig.cmake
             lib/cmake/ringfocus/ringfocusConfigVersion.cmake lib/pkgconfig/ringfocus.pc)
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
# The axis offset of F 12, D 36, Ds 4, f/D 0.4, as the dialogue's listing shows it.
function(check_consumer program)
  run("the consumer ${program}" ${program})
  if(NOT output MATCHES " Axis offset d: +0\\.95800\n")
    message(FATAL_ERROR "${program}'s dimension report lacks the axis offset 0.95800:\n${output}")
  endif()
endfunction()
check_consumer(${WORK_DIR}/build/consumer)

# Without CMake: the flags pkg-config gives, then the prefix's folders by hand. Neither
# brings the library's own compile flags: the consumer's code is its own.
separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")
set(ENV{PKG_CONFIG_PATH} ${WORK_DIR}/prefix/lib/pkgconfig)
run("pkg-config" pkg-config --cflags --libs ringfocus)
string(STRIP "${output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
if(pc_flags MATCHES "ffp-contract|-O[0-9s]|-W")
  message(FATAL_ERROR "pkg-config hands the library's own compile flags to consumers: ${pc_flags}")
endif()
run("a compiler call with pkg-config's flags" ${CXX} -std=c++20 -I ${SOURCE_DIR}/examples/consumer
    ${SOURCE_DIR}/examples/consumer/main.cpp ${pc_flags} ${link_flags} -o ${WORK_DIR}/consumer-pc)
check_consumer(${WORK_DIR}/consumer-pc)
run("a plain compiler call" ${CXX} -std=c++20 -I ${WORK_DIR}/prefix/include
    -I ${SOURCE_DIR}/examples/consumer ${SOURCE_DIR}/examples/consumer/main.cpp
    -L ${WORK_DIR}/prefix/lib -lringfocus -pthread ${link_flags} -o ${WORK_DIR}/consumer-plain)
check_consumer(${WORK_DIR}/consumer-plain)
