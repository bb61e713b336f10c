// The program keeps its texts in CP1250 (AnsiString): a non-ASCII string literal is written with
// the CP1250 suffix (_a, _cp) or is plainly UTF-8 on purpose (u8, a QString made from UTF-8, the
// command-line tools that write to the terminal). A bare UTF-8 literal that reaches an AnsiString
// shows as mojibake ("NagyitĂˇs"), so none may stand in the sources.
#include <gtest/gtest.h>

#include <string>

#include "sourcescan.h"

namespace {

bool NonAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    std::string t = s;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether a literal group is a bare UTF-8 text where a CP1250 one belongs.
bool BareUtf8(const sourcescan::Literal& l) {
    if (!NonAscii(l.text)) return false;
    if (l.suffix == "_a" || l.suffix == "_cp") return false;
    if (!l.prefix.empty()) return false;
    for (const char* utf8Call : {"fromUtf8(", "QStringLiteral(", "QString(", "tr("})
        if (EndsWith(l.before, utf8Call)) return false;
    return true;
}

// Folders whose programs write UTF-8 to the terminal, not into AnsiString.
bool TerminalTool(const std::string& path) { return path.rfind("platform/rdm/tools/", 0) == 0; }

struct Case {
    const char* name;
    const char* code;
    int bare;  // how many bare UTF-8 literals the code holds
};

class BareUtf8Literals : public testing::TestWithParam<Case> {};

TEST_P(BareUtf8Literals, AreFoundAndOnlyThose) {
    int bare = 0;
    for (const auto& l : sourcescan::Literals(GetParam().code)) bare += BareUtf8(l);
    EXPECT_EQ(bare, GetParam().bare);
}

const Case kCases[] = {
    {"PlainUtf8", "s = \"Nagyitás\";", 1},
    {"SnprintfFormat", "snprintf(b, n, \"Lapok: %d   Nagyitás:%d%%\", a, z);", 1},
    {"AnsiSuffix", "s = \"Nagyitás\"_a;", 0},
    {"CpSuffix", "const char* p = \"Nagyitás\"_cp;", 0},
    {"AsciiOnly", "s = \"Lapok: %d\";", 0},
    {"Utf8Prefix", "auto p = u8\"Nagyitás\";", 0},
    {"WidePrefix", "auto p = L\"Nagyitás\";", 0},
    {"QStringFromUtf8", "QString::fromUtf8(\"Hálózati kommunikáció\");", 0},
    {"InLineComment", "// \"Nagyitás\"\nint x;", 0},
    {"InBlockComment", "/* \"Nagyitás\" */ int x;", 0},
    {"JoinedWithSuffix", "s = \"Első sor\\n\"\n    \"Második sor\"_cp;", 0},
    {"JoinedWithoutSuffix", "s = \"Első sor\\n\"\n    \"Második sor\";", 1},
    {"AfterCharQuote", "c = '\"'; s = \"Új\";", 1},
    {"EscapedQuote", "s = \"a\\\"b\" \"Új\"_a;", 0},
    {"RawLiteral", "s = R\"(Új \"x\")\";", 1},
    {"TableOfTexts", "{\"Mentés\", \"Mentés (F2)\"_cp},", 1},
};

INSTANTIATE_TEST_SUITE_P(Scanner, BareUtf8Literals, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(SourceLiterals, NoBareUtf8LiteralInTheProgram) {
    const std::filesystem::path root = TERVIX_SOURCE_DIR;
    const auto files = sourcescan::ProgramSources(root);
    ASSERT_GT(files.size(), 100u);
    std::string found;
    for (const auto& rel : files) {
        const std::string path = rel.generic_string();
        if (TerminalTool(path)) continue;
        for (const auto& l : sourcescan::Literals(sourcescan::ReadFile(root / rel)))
            if (BareUtf8(l)) found += path + ":" + std::to_string(l.line) + ": \"" + l.text.substr(0, 60) + "\"\n";
    }
    EXPECT_EQ(found, "") << "Non-ASCII literals without _a/_cp:\n" << found;
}

}  // namespace
