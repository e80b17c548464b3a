# Installing the core library for other projects: its public headers under
# include/ringfocus, the static library, and a CMake package so that
#   find_package(ringfocus CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE ringfocus::ringfocus)
# works against the prefix. Everything here is in the install component "development":
#   cmake --install build --component development --prefix PREFIX
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# What a caller needs, and what those headers include; nothing of the dialogue.
set(RINGFOCUS_PUBLIC_HEADERS
    ringfocus.hpp
    numeric/spline.hpp
    geometry/design.hpp
    geometry/profile.hpp
    geometry/solve.hpp
    geometry/report.hpp
    analysis/aperture.hpp
    analysis/feed.hpp
    analysis/rows.hpp
    analysis/series.hpp
    analysis/units.hpp
    export/export.hpp
    records/layout.hpp
    records/reports.hpp
    physics/constants.hpp
    physics/feed_pattern.hpp
    physics/fields.hpp
    physics/po.hpp
    physics/surface.hpp)
foreach(header ${RINGFOCUS_PUBLIC_HEADERS})
  get_filename_component(subdir ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/src/${header}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ringfocus/${subdir}
          COMPONENT development)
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
