# The Debian package, built by `cmake --build build --target package`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# dpkg shows the long description as it stands, so it is wrapped here.
set(CPACK_PACKAGE_DESCRIPTION [[
Octets reads a value list, a text file of decimal or dollar-prefixed
hexadecimal integers, and writes a byte image: one byte per value, in
order, and nothing else. Its window lists every value as it is read and
every byte as it is written; the command octets-convert does the same
conversion in scripts and build systems.]])
set(CPACK_PACKAGE_CONTACT "Octets developers <octets@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Only the program's own component: see the note in CMakeLists.txt.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${component};/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies come from the binary itself, so they follow
# whatever Qt modules the window links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The file dialog and message box speak the desktop's language only with
# Qt's own translations, which no library link can reveal.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

set(checksummed "${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_*.deb")
include(${CMAKE_CURRENT_LIST_DIR}/Reproducible.cmake)

include(CPack)
