# Installing the core library for other projects: its public headers under
# include/ringfocus, the static library, and a CMake package so that
#   find_package(ringfocus CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE ringfocus::ringfocus)
# works against the prefix. Everything here is in the install component "development":
#   cmake --install build --component development --prefix PREFIX
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The core's public headers: every header of its folders (cmake/layers.cmake) but those
# named *_internal.hpp, which only the library's own sources include, under the one include
# root include/ (as "ringfocus/<folder>/<name>.hpp").
install(FILES ${PROJECT_SOURCE_DIR}/src/ringfocus/ringfocus.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ringfocus COMPONENT development)
foreach(folder ${RINGFOCUS_CORE_FOLDERS})
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/ringfocus/${folder})
    continue()
  endif()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ringfocus/${folder}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ringfocus COMPONENT development
          FILES_MATCHING PATTERN "*.hpp" PATTERN "*_internal.hpp" EXCLUDE PATTERN "occt" EXCLUDE)
endforeach()

set(RINGFOCUS_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ringfocus)
install(TARGETS ringfocus_core EXPORT ringfocusTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(EXPORT ringfocusTargets NAMESPACE ringfocus:: DESTINATION ${RINGFOCUS_PACKAGE_DIR}
        COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ringfocusConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ringfocusConfig.cmake
                              INSTALL_DESTINATION ${RINGFOCUS_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ringfocusConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ringfocusConfig.cmake
              ${PROJECT_BINARY_DIR}/ringfocusConfigVersion.cmake
        DESTINATION ${RINGFOCUS_PACKAGE_DIR} COMPONENT development)

# The programs, in the install component "programs":
#   cmake --install build --component programs --prefix PREFIX
# puts ringfocus and ringfocus-report into PREFIX/bin.
install(TARGETS ringfocus RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
# The module the cad command loads to write STEP files, where the program looks for it.
if(TARGET ringfocus_step)
  install(TARGETS ringfocus_step LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/ringfocus
          COMPONENT programs)
endif()
