# What keeps a clean build short on a small machine, without changing the program that comes out.

# Debug information: line tables only by default. Backtraces, profilers and sanitizers still name the
# function, file and line; full information (local variables in a debugger) doubles the time GCC
# spends on the coroutine-heavy screens, so it is an option for whoever needs it.
option(LIDORA_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo and Debug builds (slower to build)" OFF)
if(NOT LIDORA_FULL_DEBUG_INFO)
  foreach(config RELWITHDEBINFO DEBUG)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
endif()

# The LLVM linker when it is installed (scripts/setup installs it): the test programs each link the
# whole static library, which GNU ld does several times slower.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" LIDORA_HAVE_LLD)
if(LIDORA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
