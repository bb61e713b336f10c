# Helpers shared by every folder's CMakeLists.txt.

# tervix_library(<target> [STATIC] [DIR <folder>] [EXCLUDE <regex>] [LIBS <libs...>])
# One shared library from every .cpp/.c below the folder (default: the current one). Every
# library of the project is shared, so each exists once in a process however many libraries and
# programs link it (a static library linked into a shared one and into the program, too, would be
# there twice: two sets of globals, two runs of its static constructors). STATIC only for a
# library that no shared library links. SHARED is still accepted and changes nothing. The
# libraries are found from the build folder through the build tree's RPATH.
function(tervix_library target)
  cmake_parse_arguments(ARG "SHARED;STATIC" "DIR;EXCLUDE" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(ARG_STATIC)
    add_library(${target} STATIC ${srcs})
  else()
    add_library(${target} SHARED ${srcs})
    tervix_shared_options(${target})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# tervix_shared_options(<target>): what every shared library of the project is linked with. A
# symbol the library uses must come from the library itself or from one it links (no reliance on
# the program having loaded it); not under the sanitizers, whose runtime only the program holds.
function(tervix_shared_options target)
  if(NOT TERVIX_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
endfunction()

# tervix_test(<name> SOURCES <files...> LIBS <libs...> [DATA_DIR <dir>])
# One GoogleTest executable registered with ctest; every test runs with
# TERVIX_SOURCE_DIR (the repository) and TERVIX_TEST_DATA (this folder) in its environment.
function(tervix_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    TERVIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TERVIX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
  include(GoogleTest)
  # A parameterised case is named by its table's name generator alone, not with a dump of its
  # parameter's bytes behind it.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TERVIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# tervix_bench(<name> SOURCES <files...> LIBS <libs...>): a Google Benchmark program, built, not run.
function(tervix_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
