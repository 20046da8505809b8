include(${CMAKE_CURRENT_LIST_DIR}/ccache.cmake)

# A precompiled header in a target of its own, `name`, made of HEADERS, for
# other targets to reuse (pbxcon_use_precompiled). Reusing needs the same
# flags and definitions, which DEPS and OPTIONS give it.
function(pbxcon_precompiled name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS;OPTIONS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PUBLIC ${ARG_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_LAUNCHER
     AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    # The compiler cache hashes every file a compilation reads, and a
    # precompiled header is some 100 MB: most of what taking an object from
    # the cache costs. Its checksum, written beside it before any file that
    # uses it compiles, is hashed instead (see cmake/ccache.cmake).
    set(pch ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch)
    add_custom_command(OUTPUT ${pch}.sum
      COMMAND ${CMAKE_COMMAND} -DPCH=${pch} -P ${PROJECT_SOURCE_DIR}/cmake/pchChecksum.cmake
      DEPENDS ${pch} ${PROJECT_SOURCE_DIR}/cmake/pchChecksum.cmake
      VERBATIM)
    add_custom_target(${name}Checksum DEPENDS ${pch}.sum)
  endif()
endfunction()

function(pbxcon_use_precompiled target pch)
  target_precompile_headers(${target} REUSE_FROM ${pch})
  if(TARGET ${pch}Checksum)
    add_dependencies(${target} ${pch}Checksum)
  endif()
endfunction()

# One library target per folder of src/: every .cpp in the folder belongs to it.
# The common standard headers come precompiled (srcPch, src/CMakeLists.txt).
# With PBXCON_UNITY its files compile in batches (pbxcon_unity_batches), but
# for those named ALONE: files with names of their own that another file of
# the folder also uses, or with compile definitions of their own.
function(pbxcon_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder whose code is still to come links as an empty library.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
    file(WRITE ${sources} "")
  elseif(PBXCON_UNITY)
    set(alone "")
    foreach(file ${ARG_ALONE})
      list(APPEND alone ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    set(batched ${sources})
    if(alone)
      list(REMOVE_ITEM batched ${alone})
    endif()
    set(batches "")
    if(batched)
      pbxcon_unity_batches(batches ${batched})
    endif()
    set(sources ${batches} ${alone})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  pbxcon_use_precompiled(${name} srcPch)
endfunction()

# The files after `out` (at least one) joined in batches of
# PBXCON_UNITY_BATCH, each batch one file that includes them; `out` gets the
# batch files. They name their members by paths relative to themselves, so
# that they read the same in every clone and the compiler cache serves any
# clone.
function(pbxcon_unity_batches out)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  set(sources ${ARGN})
  list(SORT sources)
  set(position 0)
  foreach(source IN LISTS sources)
    math(EXPR k "${position} / ${PBXCON_UNITY_BATCH}")
    file(RELATIVE_PATH path ${dir} ${source})
    string(APPEND content${k} "#include \"${path}\"\n")
    math(EXPR position "${position} + 1")
  endforeach()
  math(EXPR last "(${position} - 1) / ${PBXCON_UNITY_BATCH}")
  set(batches "")
  foreach(k RANGE ${last})
    file(CONFIGURE OUTPUT ${dir}/batch${k}.cpp CONTENT "${content${k}}" @ONLY)
    list(APPEND batches ${dir}/batch${k}.cpp)
  endforeach()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# One test program per folder of tests/: every .cpp in the folder belongs to it.
# With PBXCON_UNITY_TESTS its files compile in batches (pbxcon_unity_batches):
# every test file is written so that it can share a translation unit with the
# others of its folder.
function(pbxcon_tests name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(PBXCON_UNITY_TESTS)
    pbxcon_unity_batches(sources ${sources})
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testSupport GTest::gtest GTest::gmock GTest::gtest_main)
  # GoogleTest and the common standard headers, precompiled once (see
  # tests/CMakeLists.txt).
  pbxcon_use_precompiled(${name} testPch)
  set(properties "")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  if(PBXCON_SANITIZE)
    # Leaks of system libraries (tests/lsan.supp) are not ours to mend.
    list(APPEND properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
