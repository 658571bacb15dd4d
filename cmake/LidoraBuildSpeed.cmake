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

# Unity builds: the library's sources are compiled a batch at a time, each batch as one file, so the
# precompiled headers are loaded and the shared inline code (Qt containers, coroutine frames) is
# generated once per batch instead of once per source. LIDORA_UNITY_BUILD=OFF compiles every source
# on its own, which is quicker for rebuilding one changed file.
option(LIDORA_UNITY_BUILD "Compile the libraries' sources in batches (shorter clean builds)" ON)
set(LIDORA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch in a unity build")

# lidora_unity_build(<target>): the target's sources are compiled in batches when unity builds are on.
function(lidora_unity_build target)
  if(LIDORA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LIDORA_UNITY_BATCH_SIZE})
    # A batch includes its sources like headers, so GCC takes a coroutine frame that holds a type of a
    # source's anonymous namespace for a header's class that every includer would define differently.
    # Each source is still compiled exactly once, so there is nothing to warn about.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# lidora_quick_test_code(<target>): the test program's own code is optimised only lightly (-Og), which
# compiles it about a third faster; the library it tests is still built as it ships. Test code does
# little work of its own, so the tests run as fast as before.
# GCC's "may be used uninitialized" analysis is unreliable at -Og (it flags std::optional<QList> members
# it cannot follow), so test code leaves it to the library's -O2 build, where it still holds.
function(lidora_quick_test_code target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>>)
endfunction()

# AUTOMOC runs moc without the include paths (cmake/moc_without_includes.sh.in): about a hundred times
# faster, with the same output for this project's headers. A class whose moc output needs a macro from
# another header (a Q_MOC_INCLUDE or a macro inside the class declaration) needs this off.
option(LIDORA_MOC_WITHOUT_INCLUDES "Run moc without include paths (much faster AUTOMOC)" ON)

# lidora_moc_without_includes(<dir>): every AUTOMOC target defined in <dir> and below uses that moc.
function(lidora_moc_without_includes dir)
  if(NOT LIDORA_MOC_WITHOUT_INCLUDES OR NOT TARGET Qt6::moc OR CMAKE_HOST_WIN32)
    return()
  endif()
  get_target_property(LIDORA_QT_MOC Qt6::moc IMPORTED_LOCATION)
  if(NOT LIDORA_QT_MOC)
    get_target_property(LIDORA_QT_MOC Qt6::moc IMPORTED_LOCATION_RELEASE)
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/moc_without_includes.sh)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc_without_includes.sh.in ${wrapper} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  lidora_use_moc_below(${dir} ${wrapper})
endfunction()

function(lidora_use_moc_below dir moc)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${moc})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    lidora_use_moc_below(${subdir} ${moc})
  endforeach()
endfunction()
