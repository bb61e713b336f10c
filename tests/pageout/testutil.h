// Helpers of the print library's tests: a private temporary folder and file contents.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sys/files.h"

namespace pagetest {

// A temporary folder, removed with everything in it at the end of the test. It is also the
// configuration folder, so WIN.INI and bare ini names land in it.
class TempFolder {
public:
    TempFolder() {
        char tmpl[] = "/tmp/pageout_test_XXXXXX";
        char* d = mkdtemp(tmpl);
        if (d) path_ = d;
        oldConfig_ = getenv("TERVIX_CONFIG") ? getenv("TERVIX_CONFIG") : "";
        hadConfig_ = getenv("TERVIX_CONFIG") != nullptr;
        setenv("TERVIX_CONFIG", path_.c_str(), 1);
    }
    ~TempFolder() {
        if (hadConfig_) setenv("TERVIX_CONFIG", oldConfig_.c_str(), 1);
        else unsetenv("TERVIX_CONFIG");
        if (!path_.empty()) sys::RemoveDirTree(AnsiString(path_));
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string oldConfig_;
    bool hadConfig_ = false;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string goldenPath(const std::string& name) { return std::string(TERVIX_TEST_DATA) + "/golden/" + name; }

// Compares a written file with its golden copy byte for byte. With TERVIX_UPDATE_GOLDEN set the
// golden copy is written instead (to be reviewed before it is kept).
inline void expectGolden(const std::string& written, const std::string& name) {
    std::string actual = readFile(written);
    if (getenv("TERVIX_UPDATE_GOLDEN")) {
        writeFile(goldenPath(name), actual);
        return;
    }
    std::string expected = readFile(goldenPath(name));
    ASSERT_FALSE(expected.empty()) << "missing golden file " << name;
    EXPECT_EQ(actual, expected) << "differs from golden " << name;
}

}  // namespace pagetest
