/*
 * Carries a list job from its hand-over section to a finished list or an error text. The window
 * reads the job's module, list code and output target first; when that succeeds, a list object is
 * run whose query calls back into the window's RunQuery. The two share the failure detail kept in
 * the window: the query side sets a file name and a reason, and the error lines show them. Set-up
 * failures take another way, through IniError and a message box, and no list runs.
 */
#include "tervix/lists/listcore/printwin.h"

#include <cstdio>
#include <cstring>

#include "optbase/optset.h"
#include "pageout/msgdlg.h"
#include "pageout/printinfo.h"
#include "pageout/xyprofile.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"

namespace {

// A null text gives an empty line, and a text longer than the line is cut, still with its closing
// zero.
void setLine(char* line, const char* text) {
    std::snprintf(line, TPrnList::LineSize, "%s", text ? text : "");
}

// An empty folder stays empty: a lone separator would turn the file names joined to it into paths
// from the root of the drive.
AnsiString withSeparator(const char* folder) {
    AnsiString f = folder ? folder : "";
    return f.IsEmpty() ? f : sys::IncludeTrailingPathDelimiter(f);
}

}  // namespace

// The buffer must hold 300 bytes; a null one is handed back untouched.
char* ModulIniPath(const char* handOverFolder, long module, char* buffer) {
    if (!buffer) return buffer;
    // Modules 1 to 16 have their short names in options 121 to 136, so module 7 reads option 127;
    // other numbers skip the lookup and end as "LISTA".
    const char* shortName = module >= 1 && module <= 16 ? GetOPTSETString(120 + static_cast<int>(module), nullptr) : nullptr;
    AnsiString name = shortName && *shortName ? AnsiString(shortName).UpperCase() : AnsiString("LISTA");
    std::snprintf(buffer, 300, "%s%s.INI", withSeparator(handOverFolder).c_str(), name.c_str());
    return buffer;
}

char* FormSettingsPath(const char* dataFolder, char* buffer) {
    if (buffer) std::snprintf(buffer, 300, "%sFORM\\listform.ini", withSeparator(dataFolder).c_str());
    return buffer;
}

// ---- TList ----

TList::TList(TWindow* parent, TPrintInfo* info, TQueryPrintWindow* window) : TPrnList(parent, info), window_(window) {}

// The detail is cleared before each run, otherwise a file named by an earlier failure would appear
// under this run's status.
int TList::MakeQuery() {
    if (!window_) return plUnderDevelopment;
    window_->SetStatusDetail({}, {});
    return window_->RunQuery(AbortDlg, PrnOut);
}

int TList::MakeForm(char*, char*) { return 0; }

// Known statuses fill the third and fourth lines, leaving the second and fifth for the file and
// the reason; the first is not touched here. A status without a text of its own goes on to the
// base class.
void TList::SetQueryErrorText(int code, char* l1, char* l2, char* l3, char* l4, char* l5) {
    const char* a = nullptr;
    const char* b = nullptr;
    switch (code) {
        case 103: a = "Nincs listázható adat!"_cp; break;
        case 110: a = "Az export file nem hozható"_cp, b = "létre!"_cp; break;
        case 111: a = "A bevallás 9999-nél több sort"_cp, b = "tartalmazna, nem készült el!"_cp; break;
        case 401: a = "A nyomtatási paraméterek hiányoznak!"_cp; break;
        case 402: a = "A nyomtatási feladat nem ehhez"_cp, b = "a modulhoz tartozik!"_cp; break;
        case 403: a = "A listakódhoz nem tartozik lista!"_cp; break;
        case 490: a = "Az ideiglenes adatbázist nem"_cp, b = "lehet létrehozni vagy megnyitni!"_cp; break;
        case 501: a = "A rendszer adatbázis"_cp, b = "nem nyitható meg!"_cp; break;
        case 502: a = "A paraméter adatbázis"_cp, b = "nem nyitható meg!"_cp; break;
        case 505: a = "A számla adatbázis"_cp, b = "nem nyitható meg!"_cp; break;
        case 506: a = "A partner adatbázis"_cp, b = "nem nyitható meg!"_cp; break;
        case 507: a = "Az anyag adatbázis"_cp, b = "nem nyitható meg!"_cp; break;
        case kNoModuleDatabase: a = "A lista adatbázisa nem szerepel"_cp, b = "a cég adatbázisai között!"_cp; break;
        case 542: a = "A cégnek nincs"_cp, b = "paraméter adatbázisa!"_cp; break;
        case kUnsafeDatabasePath: a = "Az adatbázis elérési útja"_cp, b = "nem a rendszer mappájába mutat!"_cp; break;
        case 545: a = "Nincs számla adatbázis!"_cp; break;
        case 547: a = "Nincs anyag adatbázis!"_cp; break;
        case 601: a = "Az adatok zárolása nem sikerült!"_cp, b = "Próbálja meg később!"_cp; break;
        default: break;
    }
    if (a) {
        setLine(l3, a);
        setLine(l4, b);
        // The file the status is about above it, the system's reason below it.
        if (window_ && !window_->StatusFile().empty())
            std::snprintf(l2, LineSize, "A(z) %.58s", window_->StatusFile().c_str());
        if (window_ && !window_->StatusReason().empty()) setLine(l5, window_->StatusReason().c_str());
        return;
    }
    // These statuses share one text that shows the number itself, so 623 ends in "(623)!".
    if (code >= 620 && code <= 630) {
        setLine(l3, "Az adatbázis kapcsolat beállítása"_cp);
        std::snprintf(l4, LineSize, "nem sikerült (%d)!"_cp, code);
        return;
    }
    TPrnList::SetQueryErrorText(code, l1, l2, l3, l4, l5);
}

// ---- TQueryPrintWindow ----

TQueryPrintWindow::TQueryPrintWindow(TWindow* parent, const char* handOverFolder, const char* jobSection,
                                     TPrintInfo* info, TModule* module)
    : TPrnWin(parent, info, module), handOver_(withSeparator(handOverFolder)), section_(jobSection ? jobSection : "") {
    // The window owns the profile and deletes it in its destructor. The folder already ends in a
    // separator here, so the file name can be joined directly.
    profile_ = new TListProfile(section_.c_str(), (handOver_ + "DBWPRINT.INI").c_str());
    try {
        dataFolder_ = sys::IncludeTrailingPathDelimiter(sys::DataRoot());
    } catch (const std::exception&) {
        // Without a data root the forms and settings are looked for under the hand-over folder,
        // and the window can still be built.
        dataFolder_ = handOver_;
    }
}

TQueryPrintWindow::~TQueryPrintWindow() { delete profile_; }

char* TQueryPrintWindow::ModulINIPath(char* buffer) const { return FormSettingsPath(dataFolder_.c_str(), buffer); }

long TQueryPrintWindow::ModulSetting(const char* section, const char* key, long def) const {
    char ini[300];
    TXyProfile p(section, ModulINIPath(ini));
    return p.GetLong(key, def);
}

// Relies on the module number SetupPrint has read. The 0 lets a caller pass the refusal on as its
// own failed set-up.
int TQueryPrintWindow::RefuseJob(long ownModule) {
    IniError(modul_ == ownModule ? kIniListCode : kIniOtherModule);
    return 0;
}

// Call it after SetupPrint, which sets the form folder that the file name is appended to.
int TQueryPrintWindow::ApplyForm(const char* formFile, const char* section, const char* title) {
    if (Info) {
        Info->AddFormFile(formFile);
        Info->SetFormFileSection(section);
        Info->SetFunctionName(title);
    }
    return 1;
}

int TQueryPrintWindow::SetupPrint() {
    // A missing section or key reads as 0, which the test below turns into status 401.
    modul_ = profile_->GetLong("MODUL", 0);
    listCode_ = profile_->GetInt("LISTAKOD", 0);
    if (modul_ <= 0 || section_.IsEmpty()) {
        IniError(kIniMissing);
        return 0;
    }
    if (Info) {
        Info->SetFormFile((dataFolder_ + "FORM\\").c_str());
        // The job's output ("CEL"): 0 prints on the printer, 1 composes the preview, 2 writes the
        // text file (the export target, on which the sales, excise and bank lists write their
        // files); a job that names none of them keeps the target it was given.
        switch (profile_->GetInt("CEL", -1)) {
            case 0: Info->SetTarget(ptPrinter); break;
            case 1: Info->SetTarget(ptPreview); break;
            case 2: Info->SetTarget(ptExport); break;
            default: break;
        }
    }
    return 1;
}

// The window closes on both paths. After a failed set-up the list status keeps its earlier value,
// and the cause is in the error status.
void TQueryPrintWindow::RunPrintFunc() {
    if (SetupPrint()) {
        TList list(this, Info, this);
        listStatus_ = list.Run();
    }
    CloseWindow(0);
}

int TQueryPrintWindow::RunQuery(TAbortWindow*, TPrnOut*) { return plUnderDevelopment; }

void TQueryPrintWindow::IniError(int code) {
    // Stored before the box is shown; any code other than 402 and 403 gets the text for missing
    // parameters.
    errorStatus_ = code;
    const char* text;
    switch (code) {
        case kIniOtherModule: text = "\nA nyomtatási feladat\nnem ehhez a modulhoz tartozik!\n"_cp; break;
        case kIniListCode: text = "\nA megadott listakódhoz\nnem tartozik lista!\n"_cp; break;
        default:
            text = "\nA nyomtatás paramétereit tartalmazó\n'INI' file nem létezik,\nvagy hibás adatokat tartalmaz!\n"_cp;
            break;
    }
    ErrorMessageBox(this, nullptr, text);
}
