# Installs the desktop program into a temporary prefix and checks the layout, then builds the
# Debian package, checks its contents and dependencies, and unpacks it (dpkg -x) into a temporary
# root: the program and its data folder in /usr/lib/lidora, the link /usr/bin/Lidora to it.
#   -DBUILD_DIR=<build folder> -DWORK_DIR=<scratch folder>

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" --component lidora
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}\n${err}")
endif()

set(expected
  bin/Lidora
  lib/lidora/Lidora
  lib/lidora/data/app.so
  lib/lidora/data/assets/images/orvessa_logo.png
  lib/lidora/data/assets/images/fitted/orvessa_logo_285x0.png
  share/applications/lidora.desktop
  share/icons/hicolor/16x16/apps/lidora.png
  share/icons/hicolor/256x256/apps/lidora.png)
foreach(path IN LISTS expected)
  if(NOT EXISTS "${prefix}/${path}")
    message(FATAL_ERROR "the installation lacks ${path}")
  endif()
endforeach()
if(EXISTS "${prefix}/bin/data")
  message(FATAL_ERROR "the data folder must not land in bin")
endif()
# bin/Lidora is a link to the program, so that the program finds its data folder beside itself.
file(REAL_PATH "${prefix}/bin/Lidora" launcher)
file(REAL_PATH "${prefix}/lib/lidora/Lidora" program)
if(NOT IS_SYMLINK "${prefix}/bin/Lidora" OR NOT launcher STREQUAL program)
  message(FATAL_ERROR "bin/Lidora does not lead to lib/lidora/Lidora (${launcher})")
endif()
foreach(font MaterialIcons-Regular.ttf NotoSans-Regular.ttf NotoSans-Bold.ttf)
  if(NOT EXISTS "${prefix}/lib/lidora/data/assets/fonts/${font}")
    message(FATAL_ERROR "the installation lacks lib/lidora/data/assets/fonts/${font}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/lidora.desktop" desktop)
foreach(line IN ITEMS "Exec=Lidora" "Icon=lidora" "Type=Application")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "lidora.desktop lacks ${line}")
  endif()
endforeach()
message(STATUS "install layout: ok")

find_program(CPACK cpack HINTS "${CMAKE_COMMAND}/..")
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT CPACK OR NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message(STATUS "cpack/dpkg-deb/dpkg-shlibdeps not found: the Debian package is not checked")
  return()
endif()
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package"
    -D CPACK_COMPONENTS_ALL=lidora
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
file(GLOB debs "${WORK_DIR}/package/lidora_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one lidora_*.deb, found: ${debs}")
endif()
execute_process(COMMAND "${DPKG_DEB}" -c "${debs}" OUTPUT_VARIABLE contents)
foreach(path IN ITEMS "./usr/bin/Lidora" "./usr/lib/lidora/Lidora" "./usr/lib/lidora/data/app.so"
                      "./usr/share/applications/lidora.desktop" "/apps/lidora.png")
  string(FIND "${contents}" "${path}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
  endif()
endforeach()
execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" Depends OUTPUT_VARIABLE depends)
foreach(dependency IN ITEMS "qt6-qpa-plugins" "libqt6widgets6" "fonts-noto-core")
  string(FIND "${depends}" "${dependency}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not depend on ${dependency}: ${depends}")
  endif()
endforeach()
execute_process(COMMAND "${DPKG_DEB}" -x "${debs}" "${WORK_DIR}/root" RESULT_VARIABLE result)
file(REAL_PATH "${WORK_DIR}/root/usr/bin/Lidora" unpacked)
if(NOT result EQUAL 0 OR NOT unpacked STREQUAL "${WORK_DIR}/root/usr/lib/lidora/Lidora"
   OR NOT EXISTS "${WORK_DIR}/root/usr/lib/lidora/data/app.so" OR EXISTS "${WORK_DIR}/root/usr/bin/data")
  message(FATAL_ERROR "the unpacked package does not have the program in /usr/lib/lidora behind /usr/bin/Lidora")
endif()
message(STATUS "Debian package: ok (${debs})")
