# Build helpers shared by every folder.
#
# kovra_library(<target> [DELIVERABLE] [DEPS <targets...>] [PRIVATE_DEPS <targets...>]
#               [EXCLUDE <regex>])
#   A shared library made of every .cpp below the calling folder, except those
#   under tests/, testsupport/, fuzz/ and bench/ folders and those whose path
#   below the folder (written "/a/b.cpp") matches EXCLUDE (a module's own
#   sources). Headers are included from the repository root
#   ("platform/datetime/COleDateTime.h"). DELIVERABLE adds the generated
#   version information of the deliverable.
#
# kovra_module(<target> SOURCES <files...> [LIBS <targets...>])
#   A library the program loads with dlopen when it needs it (never linked),
#   built beside the calling folder's library and installed beside the others
#   in lib/kovra, so it is found next to the library that loads it.
#
# kovra_library_soname(<variable> <library file>)
#   The file name the dynamic loader knows a shared library by (its SONAME,
#   "libcurl.so.4"), for a library the program loads with dlopen when it first
#   needs it rather than links.
#
# kovra_tests(<target> LIBS <targets...> [EXCLUDE <regex>])
#   One GoogleTest executable made of every .cpp below tests/ folders of the
#   calling folder (but those matching EXCLUDE, which a test-support library
#   builds instead); each of its test cases is registered with CTest.
#
# kovra_unity_build(<target>)
#   Compiles the target's sources a batch at a time (see below).
#
# kovra_fuzz_targets(LIBS <targets...>)
#   One executable per .cpp below fuzz/ folders. With KOVRA_FUZZ they link
#   libFuzzer; otherwise they link a small driver that runs the input over the
#   files named on the command line (so they always compile, and ctest runs
#   them over their seed corpus in tests/data/fuzz/<name>/ when it exists).

include(GoogleTest)

set(KOVRA_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# Environment of every test: no display, the C locale, and in a thread
# sanitizer build the suppressions for uninstrumented libraries.
set(KOVRA_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C")
if(KOVRA_SANITIZE STREQUAL "thread")
  list(APPEND KOVRA_TEST_ENVIRONMENT "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan.supp")
endif()
set(KOVRA_GENERATED ${CMAKE_BINARY_DIR}/generated)

# A test source spends most of its compile time reading the same headers
# (GoogleTest, Qt, the system under test), so the test programs and the
# window demo are compiled as unity sources of this many files each: a cold
# build on a small machine costs far less. Names at file scope (anonymous
# namespaces included) must therefore be unique within such a target, not
# only within today's batches: configuring with a batch size of 0 (one
# unity source per target) shows every clash.
set(KOVRA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity source of the test programs (0: all)")
function(kovra_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KOVRA_UNITY_BATCH_SIZE})
endfunction()

# Every .cpp below <dir> whose path below it (written "/a/b.cpp") matches the
# INCLUDE regex (when given) and not the EXCLUDE regex (when given). The
# regexes never see the folders above <dir>, so a checkout under a folder
# named tests/, fuzz/ or bench/ builds the same targets as any other.
function(_kovra_glob out dir)
  cmake_parse_arguments(G "" "INCLUDE;EXCLUDE" "" ${ARGN})
  file(GLOB_RECURSE found RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(TRANSFORM found PREPEND "/")
  if(G_INCLUDE)
    list(FILTER found INCLUDE REGEX "${G_INCLUDE}")
  endif()
  if(G_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${G_EXCLUDE}")
  endif()
  list(TRANSFORM found PREPEND "${dir}")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_kovra_sources out dir)
  cmake_parse_arguments(S "" "EXCLUDE" "" ${ARGN})
  _kovra_glob(all ${dir} EXCLUDE "/(tests|testsupport|fuzz|bench)/")
  if(S_EXCLUDE)
    set(kept "")
    foreach(src IN LISTS all)
      file(RELATIVE_PATH below ${dir} ${src})
      if(NOT "/${below}" MATCHES "${S_EXCLUDE}")
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(all ${kept})
  endif()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The generated source that registers a deliverable's version information.
function(kovra_version_source name out)
  set(KOVRA_DELIVERABLE ${name})
  if(name STREQUAL "kovra")
    set(KOVRA_FILE_NAME ${name})
  else()
    set(KOVRA_FILE_NAME lib${name}.so)
  endif()
  string(MAKE_C_IDENTIFIER ${name} KOVRA_DELIVERABLE_ID)
  configure_file(${KOVRA_ROOT}/cmake/version_info.cpp.in
                 ${KOVRA_GENERATED}/${name}_version_info.cpp @ONLY)
  set(${out} ${KOVRA_GENERATED}/${name}_version_info.cpp PARENT_SCOPE)
endfunction()

function(kovra_library target)
  cmake_parse_arguments(K "DELIVERABLE" "EXCLUDE" "DEPS;PRIVATE_DEPS" ${ARGN})
  _kovra_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR} EXCLUDE "${K_EXCLUDE}")
  if(K_DELIVERABLE)
    kovra_version_source(${target} version_src)
    list(APPEND srcs ${version_src})
  endif()
  if(NOT srcs)
    set(empty ${KOVRA_GENERATED}/${target}_empty.cpp)
    file(WRITE ${empty} "// ${target}: no code yet\n")
    list(APPEND srcs ${empty})
  endif()
  add_library(${target} SHARED ${srcs})
  install(TARGETS ${target} LIBRARY DESTINATION lib/kovra)
  target_include_directories(${target} PUBLIC ${KOVRA_ROOT})
  target_link_libraries(${target} PUBLIC ${K_DEPS} Threads::Threads PRIVATE ${K_PRIVATE_DEPS})
  # A library's calls of its own functions are bound when it is linked, not
  # looked up by the dynamic loader at every start.
  target_link_options(${target} PRIVATE "LINKER:-Bsymbolic-functions")
  if(K_DELIVERABLE)
    target_link_libraries(${target} PUBLIC platform_version)
  endif()
endfunction()

# Links a program that starts the office program (the program itself, and
# the start-up benchmark's child, which must load as it does) on the shell,
# with every library it links loaded at start. Qt's libraries and the C++
# run-time come first in its list of needed libraries: the loader looks each
# symbol up through that list in order, and most of those it binds at start
# are Qt's (every widget class's virtual functions) or the run-time's, which
# then are not first asked of each of the program's own libraries.
# (Named ahead of the program's objects: its link libraries are ordered by
# their dependencies, which would put Qt after the program's own.)
function(kovra_link_shell target)
  target_link_libraries(${target} PRIVATE kovra_shell)
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed" $<TARGET_LINKER_FILE:Qt6::Widgets>
                      $<TARGET_LINKER_FILE:Qt6::Gui> $<TARGET_LINKER_FILE:Qt6::Core> -lstdc++)
endfunction()

function(kovra_module target)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${K_SOURCES})
  install(TARGETS ${target} LIBRARY DESTINATION lib/kovra)
  target_include_directories(${target} PRIVATE ${KOVRA_ROOT})
  target_link_libraries(${target} PRIVATE ${K_LIBS})
endfunction()

function(kovra_library_soname variable file)
  execute_process(COMMAND objdump -p ${file} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${header}")
  if(failed OR NOT found)
    message(FATAL_ERROR "no SONAME in ${file}")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(kovra_tests target)
  cmake_parse_arguments(K "" "EXCLUDE" "LIBS" ${ARGN})
  _kovra_glob(srcs ${CMAKE_CURRENT_SOURCE_DIR} INCLUDE "/tests/" EXCLUDE "${K_EXCLUDE}")
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  kovra_unity_build(${target})
  target_link_libraries(${target} PRIVATE ${K_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    KOVRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    KOVRA_SOURCE_ROOT="${KOVRA_ROOT}")
  # Every test case is a ctest test of its own, named "<Suite>.<Case>", so a
  # red run names the failing case, labelled with its executable's name
  # (ctest -L picks one program's cases). Listing and running both go
  # through env(1) with the test environment, so neither needs a display.
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR "/usr/bin/env;${KOVRA_TEST_ENVIRONMENT}")
  gtest_discover_tests(${target}
    EXTRA_ARGS --gtest_brief=1
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 900 LABELS ${target})
endfunction()

function(kovra_fuzz_targets)
  cmake_parse_arguments(K "" "" "LIBS" ${ARGN})
  _kovra_glob(srcs ${CMAKE_CURRENT_SOURCE_DIR} INCLUDE "/fuzz/")
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    set(target fuzz_${name})
    if(KOVRA_FUZZ)
      add_executable(${target} ${src})
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
      add_executable(${target} ${src} ${KOVRA_ROOT}/cmake/fuzz_driver.cpp)
      set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/fuzz/${name})
      if(EXISTS ${corpus})
        add_test(NAME ${target}_corpus COMMAND ${target} ${corpus})
        set_tests_properties(${target}_corpus PROPERTIES ENVIRONMENT "${KOVRA_TEST_ENVIRONMENT}")
      endif()
    endif()
    target_link_libraries(${target} PRIVATE ${K_LIBS})
  endforeach()
endfunction()
