#include "szamlaprint_fixture.h"

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "tervix/lists/listcore/listcore.h"

namespace szamlaprint {

std::string Cp(const std::string& utf8) { return sys::FromUtf8(utf8); }
std::string Utf8(const char* cp1250) { return sys::ToUtf8(cp1250 ? cp1250 : ""); }

PrintSetup::PrintSetup() {
    sys::ForceDirectories(data.root + "FORM");
    for (const char* f : {"szlalst.ini", "devszla.ini"})
        EXPECT_TRUE(sys::CopyFile(AnsiString(ShippedData()) + "/form/" + f, data.root + "FORM/" + f, true));
    Job("");
    Settings("");
}

void PrintSetup::Job(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "DBWPRINT.INI", "[JOB]\n" + Cp(lines)));
}

void PrintSetup::Settings(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "FORM/listform.ini", "[SZLALST]\n" + Cp(lines)));
}

void PrintSetup::InvoiceIni(const std::string& lines) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "SZAMLA.INI", "[PARAMETEREK]\n" + Cp(lines)));
}

void PrintSetup::Captions(const std::string& text) {
    ASSERT_TRUE(sys::AtomicWriteFile(data.root + "FORM/devszla.ini", Cp(text)));
}

std::unique_ptr<TSzamlaRootQuery> PrintSetup::Query(int target) const {
    return std::make_unique<TSzamlaRootQuery>(nullptr, nullptr, data.root.c_str(), "JOB", nullptr, nullptr, target);
}

std::string PrintSetup::JobValue(const char* key) const {
    TListProfile p("JOB", (data.root + "DBWPRINT.INI").c_str());
    char buf[128];
    return p.GetString(key, buf, sizeof buf, "<none>");
}

}  // namespace szamlaprint
