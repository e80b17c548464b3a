# The installed-programs test: installs the component "programs" into a fresh prefix inside
# the build tree and runs both programs from there. Variables: BUILD_DIR WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component programs
                        --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed (${status}): ${err}")
endif()
foreach(program ringfocus ringfocus-report)
  execute_process(COMMAND ${WORK_DIR}/prefix/bin/${program} --version
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "[0-9]+\\.[0-9]+\\.[0-9]+")
    message(FATAL_ERROR "the installed ${program} --version gave ${status}: ${out}${err}")
  endif()
endforeach()
if(EXISTS ${WORK_DIR}/prefix/include)
  message(FATAL_ERROR "the programs component installs headers")
endif()
