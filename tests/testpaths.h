// The folders and programs of this build that a test or benchmark program works with. Their values
// are known when the build is configured: the build generates one source file per program that
// defines those it was given (tervix_test_paths in cmake/Tervix.cmake), and the build includes
// this header in every source of the program. They are values rather than string literals so
// that no source's compile command holds an absolute folder: the compiler cache then hands a
// checkout in another folder the objects this one compiled.
#pragma once

namespace tervix_test_paths {
extern const char* const TERVIX_SOURCE_DIR;      // the repository
extern const char* const TERVIX_TEST_DATA;       // the suite's source folder
extern const char* const TERVIX_SCREENSHOT_DIR;  // <build>/screenshots
extern const char* const TERVIX_BUILD_DIR;       // the suite's build folder
extern const char* const TERVIX_PROGRAM;         // the program
extern const char* const QZDBCHK_PROGRAM;        // the database check
extern const char* const PWD_CHILD_PROGRAM;      // the framework tests' child program
extern const char* const OUTSIDE_FIXTURES;       // tests/platform/outside
}  // namespace tervix_test_paths

#define TERVIX_SOURCE_DIR (::tervix_test_paths::TERVIX_SOURCE_DIR)
#define TERVIX_TEST_DATA (::tervix_test_paths::TERVIX_TEST_DATA)
#define TERVIX_SCREENSHOT_DIR (::tervix_test_paths::TERVIX_SCREENSHOT_DIR)
#define TERVIX_BUILD_DIR (::tervix_test_paths::TERVIX_BUILD_DIR)
#define TERVIX_PROGRAM (::tervix_test_paths::TERVIX_PROGRAM)
#define QZDBCHK_PROGRAM (::tervix_test_paths::QZDBCHK_PROGRAM)
#define PWD_CHILD_PROGRAM (::tervix_test_paths::PWD_CHILD_PROGRAM)
#define OUTSIDE_FIXTURES (::tervix_test_paths::OUTSIDE_FIXTURES)
