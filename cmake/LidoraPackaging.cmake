# Installation of the desktop program (included from host/CMakeLists.txt); the Debian packages are
# set up in cmake/LidoraCPack.cmake.
#
#   cmake --install build --prefix <dir>   lays out <dir>/lib/lidora/Lidora, <dir>/lib/lidora/data/app.so,
#                                          network.so, camera.so, data/assets/..., the link <dir>/bin/Lidora, the
#                                          .desktop file and the icons (Linux)
#   cpack -G DEB (in the build folder)     builds lidora_<version>_<arch>.deb from the same layout
#
# The program finds its "data" folder beside itself, after following the link it was started
# through (the program's own path comes from the system, not from the link's name). So the program
# folder stays out of /usr/bin, and bin/Lidora is a link to it. -DLIDORA_INSTALL_PROGRAM_DIR=bin puts
# the program and its data folder straight into bin (as on Windows).

include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
  set(_lidora_default_program_dir "lib/lidora")
else()
  set(_lidora_default_program_dir "bin")
endif()
set(LIDORA_INSTALL_PROGRAM_DIR "${_lidora_default_program_dir}" CACHE STRING
  "Folder (below the prefix) that holds Lidora and its data folder")
set(LIDORA_COMPONENT lidora)

install(TARGETS Lidora RUNTIME DESTINATION ${LIDORA_INSTALL_PROGRAM_DIR} COMPONENT ${LIDORA_COMPONENT})
install(TARGETS app network LIBRARY DESTINATION ${LIDORA_INSTALL_PROGRAM_DIR}/data COMPONENT ${LIDORA_COMPONENT})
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
