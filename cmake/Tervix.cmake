# Helpers shared by every folder's CMakeLists.txt.

# tervix_library(<target> [SHARED] [DIR <folder>] [EXCLUDE <regex>] [LIBS <libs...>])
# One library from every .cpp/.c below the folder (default: the current one).
function(tervix_library target)
  cmake_parse_arguments(ARG "SHARED" "DIR;EXCLUDE" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(ARG_SHARED)
    add_library(${target} SHARED ${srcs})
  else()
    add_library(${target} STATIC ${srcs})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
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
