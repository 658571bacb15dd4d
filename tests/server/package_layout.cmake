# Builds the lidora-server Debian package, unpacks it into a temporary root (dpkg -x) and checks
# what an installation gets: the program, the systemd unit (with systemd-analyze verify), the
# configuration and logrotate files as conffiles, the maintainer scripts and the admin guide;
# then runs the unpacked program with the packaged configuration.
#   -DBUILD_DIR=<build folder> -DWORK_DIR=<scratch folder>

file(REMOVE_RECURSE "${WORK_DIR}")
set(root "${WORK_DIR}/root")

find_program(CPACK cpack HINTS "${CMAKE_COMMAND}/..")
find_program(DPKG_DEB dpkg-deb)
find_program(SYSTEMD_ANALYZE systemd-analyze)
foreach(tool CPACK DPKG_DEB SYSTEMD_ANALYZE)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} is missing (scripts/setup installs it)")
  endif()
endforeach()

execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package"
    -D CPACK_COMPONENTS_ALL=server
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
file(GLOB debs "${WORK_DIR}/package/lidora-server_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one lidora-server_*.deb, found: ${debs}")
endif()

function(expect_in text what where)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${where} lacks ${what}:\n${text}")
  endif()
endfunction()

execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" Package Depends Section OUTPUT_VARIABLE fields)
foreach(field IN ITEMS "Package: lidora-server" "adduser" "libsqlite3" "libsodium" "Section: net")
  expect_in("${fields}" "${field}" "the package's control fields")
endforeach()

execute_process(COMMAND "${DPKG_DEB}" -x "${debs}" "${root}" RESULT_VARIABLE result)
execute_process(COMMAND "${DPKG_DEB}" -e "${debs}" "${WORK_DIR}/control" RESULT_VARIABLE control_result)
if(NOT result EQUAL 0 OR NOT control_result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not unpack ${debs}")
endif()
foreach(path IN ITEMS usr/bin/lidora-server usr/lib/systemd/system/lidora-server.service etc/lidora/server.conf
                      etc/logrotate.d/lidora-server usr/share/doc/lidora-server/server-admin.md)
  if(NOT EXISTS "${root}/${path}")
    message(FATAL_ERROR "the package lacks /${path}")
  endif()
endforeach()

file(READ "${WORK_DIR}/control/conffiles" conffiles)
expect_in("${conffiles}" "/etc/lidora/server.conf" "conffiles")
expect_in("${conffiles}" "/etc/logrotate.d/lidora-server" "conffiles")
file(READ "${WORK_DIR}/control/postinst" postinst)
expect_in("${postinst}" "adduser --system" "postinst")
expect_in("${postinst}" "/var/lib/lidora" "postinst")

set(unit_file "${root}/usr/lib/systemd/system/lidora-server.service")
file(READ "${unit_file}" unit)
foreach(line IN ITEMS "User=lidora" "StateDirectory=lidora" "ProtectSystem=strict" "NoNewPrivileges=yes"
                      "PrivateTmp=yes" "ExecStart=/usr/bin/lidora-server --config /etc/lidora/server.conf"
                      "ExecReload=/bin/kill -HUP $MAINPID")
  expect_in("${unit}" "${line}" "the unit")
endforeach()

# systemd-analyze checks that the programs a unit starts exist: the copy that it verifies starts
# the unpacked program.
file(MAKE_DIRECTORY "${WORK_DIR}/verify")
string(REPLACE "ExecStart=/usr/bin/lidora-server" "ExecStart=${root}/usr/bin/lidora-server" verified_unit "${unit}")
file(WRITE "${WORK_DIR}/verify/lidora-server.service" "${verified_unit}")
execute_process(COMMAND "${SYSTEMD_ANALYZE}" verify "${WORK_DIR}/verify/lidora-server.service"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR err MATCHES "lidora-server.service")
  message(FATAL_ERROR "systemd-analyze verify refused the unit (${result}):\n${out}\n${err}")
endif()

# The unpacked program reads the packaged configuration (every setting in it is valid) and, with
# the data folder moved to the scratch folder, adds and lists a user.
set(program "${root}/usr/bin/lidora-server")
set(config "${root}/etc/lidora/server.conf")
execute_process(COMMAND "${program}" --config "${config}" --help RESULT_VARIABLE result OUTPUT_VARIABLE help
  ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the packaged configuration is refused:\n${err}")
endif()
file(MAKE_DIRECTORY "${WORK_DIR}/data")
file(WRITE "${WORK_DIR}/password" "Paket-Deneme-2025\n")
execute_process(COMMAND "${program}" user add --config "${config}" --data "${WORK_DIR}/data"
    --email yonetici@firma.com.tr --name "İlk Yönetici"
  INPUT_FILE "${WORK_DIR}/password" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "user add with the packaged program failed:\n${out}\n${err}")
endif()
execute_process(COMMAND "${program}" user list --config "${config}" --data "${WORK_DIR}/data"
  RESULT_VARIABLE result OUTPUT_VARIABLE out)
expect_in("${out}" "yonetici@firma.com.tr" "user list")
message(STATUS "lidora-server package: ok (${debs})")
