# Compiles and links the host's Windows layer with the MinGW-w64 cross compiler, warnings as
# errors, and compiles the Windows resources (icon, version block, manifest) with windres.
# Exits with 77 (CTest: skipped) when the cross tools are not installed.

find_program(MINGW_CXX x86_64-w64-mingw32-g++)
find_program(MINGW_WINDRES x86_64-w64-mingw32-windres)
if(NOT MINGW_CXX OR NOT MINGW_WINDRES)
  message("SKIPPED: x86_64-w64-mingw32-g++ / x86_64-w64-mingw32-windres not found (Debian package g++-mingw-w64-x86-64)")
  cmake_language(EXIT 77)
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: ok")
endfunction()

run_step("windres Lidora.rc"
  ${MINGW_WINDRES} -I "${HOST_DIR}/resources" "${HOST_DIR}/resources/Lidora.rc" -O coff -o "${WORK_DIR}/Lidora_res.o")

run_step("x86_64-w64-mingw32-g++ (Windows layer + resources)"
  ${MINGW_CXX} -std=c++20 -Wall -Wextra -Werror
    -I "${HOST_DIR}/platform"
    "${PROBE}"
    "${HOST_DIR}/platform/windows_platform.cpp"
    "${HOST_DIR}/platform/entry_arguments.cpp"
    "${HOST_DIR}/platform/title_bar_theme.cpp"
    "${WORK_DIR}/Lidora_res.o"
    -o "${WORK_DIR}/windows_probe.exe"
    -ldwmapi -lole32 -lshell32 -ladvapi32 -luser32)

# Read the compiled resources back and check what the program relies on.
execute_process(COMMAND ${MINGW_WINDRES} -i "${WORK_DIR}/Lidora_res.o" -O rc
  OUTPUT_VARIABLE resources RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windres could not read the compiled resources back")
endif()
string(REGEX MATCHALL "\n[0-9]+ 3 /\\* RT_ICON" icons "${resources}")
list(LENGTH icons icon_count)
if(NOT icon_count EQUAL 7)
  message(FATAL_ERROR "expected 7 icon images, found ${icon_count}")
endif()
foreach(expected IN ITEMS "101 14 /* RT_GROUP_ICON */" "FILEVERSION 1, 0, 0, 1" "PRODUCTVERSION 1, 0, 0, 1"
                          "\"ProductVersion\", \"1.0.0+1\"" "\"ProductName\", \"Lidora\"" "\"CompanyName\", \"Orvessa\""
                          "RT_MANIFEST" "PerMonitorV2" "asInvoker")
  string(FIND "${resources}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the compiled resources lack: ${expected}")
  endif()
endforeach()
message(STATUS "resources: icon group 101 with 7 sizes, version 1.0.0.1 / 1.0.0+1, manifest: ok")

# The executable must carry the icon group, the version block and the manifest.
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
if(MINGW_OBJDUMP)
  execute_process(COMMAND ${MINGW_OBJDUMP} -h "${WORK_DIR}/windows_probe.exe" OUTPUT_VARIABLE sections)
  if(NOT sections MATCHES "\\.rsrc")
    message(FATAL_ERROR "windows_probe.exe has no resource section")
  endif()
endif()
message(STATUS "Windows layer and resources build with MinGW-w64")
