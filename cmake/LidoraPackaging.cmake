# Installation and the Debian package of the desktop program (included from host/CMakeLists.txt).
#
#   cmake --install build --prefix <dir>   lays out <dir>/bin/Lidora, <dir>/bin/data/app.so, camera.so,
#                                          <dir>/bin/data/assets/..., the .desktop file and the icons
#   cpack -G DEB (in the build folder)     builds lidora_<version>_<arch>.deb from the same layout
#
# The program finds its "data" folder beside itself. For a system package it is cleaner to keep the
# program folder out of /usr/bin: configure with -DLIDORA_INSTALL_PROGRAM_DIR=lib/lidora, and
# bin/Lidora becomes a link to it.

include(GNUInstallDirs)

set(LIDORA_INSTALL_PROGRAM_DIR "bin" CACHE STRING "Folder (below the prefix) that holds Lidora and its data folder")
set(LIDORA_COMPONENT lidora)

install(TARGETS Lidora RUNTIME DESTINATION ${LIDORA_INSTALL_PROGRAM_DIR} COMPONENT ${LIDORA_COMPONENT})
install(TARGETS app LIBRARY DESTINATION ${LIDORA_INSTALL_PROGRAM_DIR}/data COMPONENT ${LIDORA_COMPONENT})
if(TARGET camera)
  install(TARGETS camera LIBRARY DESTINATION ${LIDORA_INSTALL_PROGRAM_DIR}/data COMPONENT ${LIDORA_COMPONENT})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/
  DESTINATION ${LIDORA_INSTALL_PROGRAM_DIR}/data/assets COMPONENT ${LIDORA_COMPONENT})
# The pictures the build fitted ahead of time for the first screens.
install(DIRECTORY ${LIDORA_DATA_DIR}/assets/images/fitted
  DESTINATION ${LIDORA_INSTALL_PROGRAM_DIR}/data/assets/images COMPONENT ${LIDORA_COMPONENT})
install(FILES ${LIDORA_BUNDLED_FONTS}
  DESTINATION ${LIDORA_INSTALL_PROGRAM_DIR}/data/assets/fonts COMPONENT ${LIDORA_COMPONENT})

if(NOT LIDORA_INSTALL_PROGRAM_DIR STREQUAL "bin")
  file(RELATIVE_PATH _lidora_link_target /bin /${LIDORA_INSTALL_PROGRAM_DIR}/Lidora)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK \"${_lidora_link_target}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/Lidora\" SYMBOLIC)
  " COMPONENT ${LIDORA_COMPONENT})
endif()

if(UNIX AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/host/resources/lidora.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${LIDORA_COMPONENT})
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/host/resources/lidora_${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME lidora.png COMPONENT ${LIDORA_COMPONENT})
  endforeach()
endif()

# Debian package: only the desktop program (other parts of the tree install their own components).
set(CPACK_PACKAGE_NAME "lidora")
set(CPACK_PACKAGE_VENDOR "Orvessa")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Lidora - fason, stok ve iş emri takibi (Orvessa)")
set(CPACK_PACKAGE_CONTACT "Orvessa <bilgi@orvessa.example>")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${LIDORA_COMPONENT})
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Libraries the binaries link come from dpkg-shlibdeps; these are loaded at run time instead:
# Qt's platform plug-ins (xcb), SVG and TLS support, and the fonts the screens and reports use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6svg6, libssl3, fonts-material-design-icons-iconfont, fonts-noto-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-gtk-platformtheme")
include(CPack)
