/*
 * Turns a help topic into the path of an HTML page and hands that page to the desktop. The lookup
 * is a chain of checks on the name, the folder, the file and the resolved location, and a check
 * that fails yields an empty string, so callers need a single test. The folder lives in one static
 * string, written and read through a pair of functions.
 */
#include "tervix/forms/central/helpdocument.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/shell.h"
#include "vclkit/Msgbox.h"

namespace {

// A topic is a file name of the documentation folder, never a path or a command.
bool PlainTopic(const std::string& t) {
    if (t.empty() || t.size() > 200 || t[0] == '.' || t[0] == '-' || t[0] == ' ') return false;
    if (t.find("..") != std::string::npos) return false;
    // Reading the bytes as unsigned lets accented letters pass; as signed values they would be
    // negative and fall under the control character test.
    for (const unsigned char c : t)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            return false;
    return true;
}

}  // namespace

AnsiString HelpDocumentPath(const AnsiString& docFolder, const char* topic) {
    const std::string t = topic ? topic : "";
    if (!t.empty() && !PlainTopic(t)) return AnsiString();
    if (docFolder.IsEmpty() || !sys::DirectoryExists(docFolder)) return AnsiString();
    const AnsiString page = sys::JoinPath(docFolder, t.empty() ? AnsiString("index.html") : AnsiString(t.c_str()) + ".html");
    if (!sys::FileExists(page)) return AnsiString();
    // A link inside the folder that leads out of it is not one of the program's pages.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(sys::ToOsPath(sys::ResolvePath(docFolder)), ec);
    if (ec) return AnsiString();
    const std::filesystem::path file = std::filesystem::canonical(sys::ToOsPath(sys::ResolvePath(page)), ec);
    // Both sides are resolved, so a documentation folder that is itself a link still matches. The
    // parent must be equal, so a page that resolves into a subfolder is refused too.
    if (ec || file.parent_path() != folder) return AnsiString();
    return page;
}

bool OpenHelpDocument(const AnsiString& docFolder, const char* topic) {
    const AnsiString page = HelpDocumentPath(docFolder, topic);
    return !page.IsEmpty() && vcl::ShellOpen(page);
}

bool ShowHelp(TComponent* owner, const AnsiString& docFolder, const char* topic) {
    // An unknown topic ends at the index page like a missing one; the warning is left for a
    // missing index or a viewer that did not start.
    AnsiString page = topic && *topic ? HelpDocumentPath(docFolder, topic) : AnsiString();
    if (page.IsEmpty()) page = HelpDocumentPath(docFolder, nullptr);
    if (!page.IsEmpty() && vcl::ShellOpen(page)) return true;
    const char* why = page.IsEmpty() ? "A súgó oldalai nincsenek telepítve."_cp
                                     : "Ezen a gépen nincs beállítva program a weblapok megjelenítésére."_cp;
    const AnsiString where = page.IsEmpty() ? sys::JoinPath(docFolder, "index.html") : page;
    Warningbox(owner, "A súgó nem nyitható meg."_cp, why, where.c_str());
    return false;
}

namespace {
AnsiString& HelpFolderValue() {
    static AnsiString folder;
    return folder;
}
}  // namespace

void SetHelpFolder(const AnsiString& folder) { HelpFolderValue() = folder; }
const AnsiString& HelpFolder() { return HelpFolderValue(); }
