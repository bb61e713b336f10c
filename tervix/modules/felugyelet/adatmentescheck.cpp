/*
 * Starts the check tool on one database and filters its captured output down to the lines worth
 * logging. Callers pass the output of RunDbCheck on to DbCheckFindings.
 */
#include "tervix/modules/felugyelet/adatmentescheck.h"

#include <QCoreApplication>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/sys/process.h"

namespace {

constexpr int kMaxFindings = 11;

}  // namespace

AnsiString DbCheckProgram() {
    return sys::JoinPath(sys::FromOsPath(QCoreApplication::applicationDirPath().toStdString()), "qzdbchk");
}

bool RunDbCheck(const AnsiString& program, const AnsiString& databasePath, const AnsiString& ctbFolder,
                AnsiString& output) {
    std::string bytes;
    int code = sys::RunCaptured({sys::ToOsPath(program), "-a", sys::ToOsPath(databasePath)},
                                {"CTBPATH=" + sys::ToOsPath(ctbFolder)}, &bytes);
    output = AnsiString(bytes.c_str());
    return code == 0;
}

std::vector<AnsiString> DbCheckFindings(const AnsiString& output) {
    std::vector<AnsiString> lines;
    std::string text = output.c_str();
    size_t start = 0;
    int found = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line such as "ab* text" is kept: index 2 holds the star. The size test comes first so
        // that the index exists.
        if (line.size() <= 3 || line[2] != '*') continue;
        // The twelfth finding is not added: the closing line takes its place and ends the scan, so
        // at most twelve lines return.
        if (found == kMaxFindings) {
            lines.push_back("és még további hibák is..."_a);
            break;
        }
        lines.push_back(AnsiString(line.c_str()));
        ++found;
    }
    return lines;
}
