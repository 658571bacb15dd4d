# The Debian packages (cpack -G DEB in the build folder), one per install component:
#   lidora          the desktop program (component "lidora", cmake/LidoraPackaging.cmake)
#   lidora-server   the back-end as a systemd service (component "server", server/CMakeLists.txt)
# Included once from the top-level CMakeLists.txt, after every part has declared its installation.
set(CPACK_PACKAGE_NAME "lidora")
set(CPACK_PACKAGE_VENDOR "Orvessa")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# No common summary: each package's description (its first line is the summary) is its own.
set(CPACK_PACKAGE_CONTACT "Orvessa <bilgi@orvessa.example>")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_COMPONENTS_ALL "")
if(TARGET Lidora)
  list(APPEND CPACK_COMPONENTS_ALL lidora)
endif()
if(TARGET lidora-server AND UNIX AND NOT APPLE)
  list(APPEND CPACK_COMPONENTS_ALL server)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Libraries the binaries link come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The desktop program. Loaded at run time instead of linked: Qt's platform plug-ins (xcb), SVG and
# TLS support, and the fonts the screens and reports use.
set(CPACK_DEBIAN_LIDORA_PACKAGE_NAME "lidora")
set(CPACK_DEBIAN_LIDORA_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_LIDORA_DESCRIPTION "Lidora - fason, stok ve iş emri takibi (Orvessa)")
set(CPACK_DEBIAN_LIDORA_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6svg6, libssl3, fonts-material-design-icons-iconfont, fonts-noto-core")
set(CPACK_DEBIAN_LIDORA_PACKAGE_RECOMMENDS "qt6-gtk-platformtheme")

# The server: its own system user (made by postinst with adduser), the unit, the configuration
# and logrotate files (conffiles: an administrator's changes survive upgrades).
set(_lidora_server_packaging ${PROJECT_SOURCE_DIR}/server/packaging)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME "lidora-server")
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_SERVER_DESCRIPTION
  "Lidora server - records and photos for the Lidora desktop program\n HTTPS/JSON back-end with SQLite storage, run as a systemd service.")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "logrotate")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${_lidora_server_packaging}/postinst ${_lidora_server_packaging}/prerm
  ${_lidora_server_packaging}/postrm ${_lidora_server_packaging}/conffiles)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
