# Compiles through ccache when it is installed, so that a fresh build of code
# that was built before (the next CI run, a second build directory) takes its
# objects from the cache. PBXCON_CCACHE=OFF, or a launcher of one's own in
# CMAKE_CXX_COMPILER_LAUNCHER, leaves it out.
option(PBXCON_CCACHE "Compile through ccache when it is installed" ON)

if(PBXCON_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(PBXCON_CCACHE_PROGRAM ccache)
  if(PBXCON_CCACHE_PROGRAM)
    # The test files include a precompiled header. ccache can reuse their
    # objects only when it may pass over what such a header hides from it
    # (the defines before it, the time macros) and the newness of a header
    # made moments before the file that includes it.
    #
    # A clone in another directory (each CI run is one) takes the objects of
    # an earlier one: paths under the source tree are hashed relative to it,
    # and the build directory is not hashed, though it goes into the debug
    # information of an object compiled with -g. An object taken from the
    # cache so names the directory it was first compiled in, where a debugger
    # looks for the sources first.
    #
    # Where a precompiled header has a checksum file beside it (the tests'
    # has), the checksum is hashed instead of the header (CCACHE_PCH_EXTSUM).
    #
    # The headers a file read are taken from the compiler's own dependency
    # file (CCACHE_DEPEND) rather than from a run of the preprocessor before
    # each compilation, which a build with an empty cache paid for every file.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1 CCACHE_DEPEND=1
        ${PBXCON_CCACHE_PROGRAM})
  endif()
endif()
