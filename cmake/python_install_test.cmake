# The installed-module test: installs the component "python" into a fresh prefix inside the
# build tree and imports the module from there with the target interpreter; then checks
# that the folder chosen for the build's prefix is one that interpreter searches by itself.
# Variables: BUILD_DIR WORK_DIR PYTHON INSTALL_DIR INSTALL_PREFIX.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component python
                        --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed (${status}): ${err}")
endif()
file(GLOB installed ${WORK_DIR}/prefix/${INSTALL_DIR}/ringfocus*.so)
if(NOT installed)
  message(FATAL_ERROR "the python component installs no module into ${INSTALL_DIR}")
endif()
file(GLOB_RECURSE everything RELATIVE ${WORK_DIR}/prefix ${WORK_DIR}/prefix/*)
list(LENGTH everything count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the python component installs more than the module: ${everything}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=PYTHONPATH PYTHONPATH=${WORK_DIR}/prefix/${INSTALL_DIR}
          ${PYTHON} -c "import ringfocus; print(ringfocus.__file__); print(ringfocus.design(12, 36, 4, fd=0.4).axis_offset)"
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# The axis offset of F 12, D 36, Ds 4, f/D 0.4 (0.95800 in the listing).
if(NOT status EQUAL 0 OR NOT out MATCHES "^${WORK_DIR}/prefix/.*\n0\\.9579")
  message(FATAL_ERROR "the installed module did not import from the prefix (${status}):\n${out}${err}")
endif()
# Installed into the build's own prefix, the module is where the interpreter looks without
# PYTHONPATH, when that prefix is the one the interpreter's default scheme names (Debian's
# python3 and /usr/local: lib/python3.11/dist-packages).
execute_process(COMMAND ${PYTHON} -c "import sysconfig; print(sysconfig.get_path('platlib'))"
                OUTPUT_VARIABLE platlib OUTPUT_STRIP_TRAILING_WHITESPACE)
if(platlib MATCHES "^${INSTALL_PREFIX}/")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=PYTHONPATH
            ${PYTHON} -c "import sys; print('${INSTALL_PREFIX}/${INSTALL_DIR}' in sys.path)"
    WORKING_DIRECTORY ${WORK_DIR} OUTPUT_VARIABLE out)
  if(NOT out MATCHES "^True")
    message(FATAL_ERROR "${PYTHON} does not search ${INSTALL_PREFIX}/${INSTALL_DIR}")
  endif()
endif()
