# The Debian package, built from the install rules: `cpack -G DEB` in the
# build folder (scripts/package does the whole round).
set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VENDOR "Tesul Tech")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VORN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "image resizer with its own resampling filters")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VORN_HOMEPAGE}")
# The long description; CPack puts the summary above it.
file(READ ${CMAKE_CURRENT_LIST_DIR}/debian/description.txt CPACK_DEBIAN_PACKAGE_DESCRIPTION)
# The libraries the executables link come from dpkg-shlibdeps; Qt's plugins
# are loaded at run time and no linker sees them: the platform plugins that
# put a window on the screen, and the SVG icon engine that draws the window
# icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VORN_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")

include(CPack)
