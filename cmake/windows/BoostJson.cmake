# Boost.JSON for the Windows build: Debian's Boost headers (scripts/windows shows the cross compiler
# only their boost/ folder, through <prefix>/boost/include), with the library's sources compiled
# into a static library of this project. It stands in for Boost::json of the Linux build.
find_path(LIDORA_BOOST_INCLUDE_DIR boost/json/src.hpp PATH_SUFFIXES include REQUIRED)
add_library(lidora_boost_json STATIC ${CMAKE_CURRENT_LIST_DIR}/boost_json.cpp)
target_include_directories(lidora_boost_json SYSTEM PUBLIC ${LIDORA_BOOST_INCLUDE_DIR})
# Header-only Boost.Container parts only; nothing is linked automatically.
target_compile_definitions(lidora_boost_json PUBLIC BOOST_ALL_NO_LIB)
add_library(Boost::json ALIAS lidora_boost_json)
