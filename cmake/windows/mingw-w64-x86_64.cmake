# CMake toolchain for building the Windows program on Debian with MinGW-w64 (GCC, posix threads).
# Used by scripts/windows for the libraries (Qt, QCoro, ZXing, simdjson) and for Lidora itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LIDORA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LIDORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LIDORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LIDORA_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${LIDORA_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${LIDORA_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Large translation units (unity batches, Qt's moc output) exceed the default COFF section count.
set(CMAKE_C_FLAGS_INIT "-Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")

# Libraries and headers come from the MinGW sysroot and the prefixes listed in
# CMAKE_PREFIX_PATH (the cached Windows builds), never from the Linux system.
set(CMAKE_FIND_ROOT_PATH /usr/${LIDORA_MINGW_TRIPLET})
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs and tools built for Windows run through Wine when CMake needs to run them.
find_program(LIDORA_WINE64 NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(LIDORA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LIDORA_WINE64})
endif()
