# Installs octets-convert with what find_package(Octets) reads: the imported target
# Octets::octets-convert and octets_add_byte_image(), in the component of the Debian
# package. Linux only: the Windows installer and zip hold the programs alone.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(octets_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Octets)
set_target_properties(octets_convert PROPERTIES EXPORT_NAME octets-convert)
install(TARGETS octets_convert EXPORT OctetsTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT octets)
install(EXPORT OctetsTargets NAMESPACE Octets:: DESTINATION ${octets_package_dir}
    COMPONENT octets)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OctetsConfig.cmake.in
    ${PROJECT_BINARY_DIR}/OctetsConfig.cmake
    INSTALL_DESTINATION ${octets_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OctetsConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OctetsConfig.cmake
              ${PROJECT_BINARY_DIR}/OctetsConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/OctetsByteImage.cmake
    DESTINATION ${octets_package_dir}
    COMPONENT octets)
