/*
 * Asks the user for the document data that is entered by hand and hands it to the print run.
 * Start-up code registers the dialog template and installs a callback in
 * TSzamlaKiseroQuery::setup; the callback shows the dialog and reports whether it closed with
 * result 1. SetupWindow fills in today's date and the remembered place of issue. CmOk checks both
 * dates before it writes to the caller's KiseroAdat, so a cancelled or refused dialog leaves that
 * data untouched.
 */
#include "tervix/lists/szlalst/szlaborkiserodlg.h"

#include <cstdio>
#include <ctime>

#include "platform/owl/profile.h"
#include "platform/owl/validate.h"
#include "platform/sys/literal.h"

namespace {

constexpr int kOk = 10, kCancel = 12;
constexpr int kDate1 = 112, kPlace = 117, kDate2 = 118;
// A date with a four-digit or a two-digit year, the points filled in as it is typed.
constexpr const char* kDatePicture = "####.##.##,##.##.##";

// The edits in order with the text each holds (its field without the terminating zero).
struct Field {
    int id;
    int chars;
};
// The order is that of the labels in RegisterKiseroSetupDialog, which pairs the two by index. Text
// limits are one below the size of the target array, as 9 for the 10 bytes of rendszam; the dates
// take 10 characters and are stored as numbers.
constexpr Field kFields[] = {{111, 23}, {112, 10}, {113, 23}, {114, 23}, {115, 23},
                             {116, 9},  {117, 23}, {118, 10}, {119, 41}, {120, 23}};

// Gives 0 for an id that is not in the table.
int limitOf(int id) {
    for (const Field& f : kFields)
        if (f.id == id) return f.chars;
    return 0;
}

// Cuts the text to N - 1 characters, so the field is terminated whatever its length.
template <size_t N>
void copyField(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%.*s", static_cast<int>(N - 1), text.c_str());
}

// Full centuries are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Initialising this constant runs the registration during start-up, so no other code has to call
// it. The comma expression merely supplies a value.
const bool kRegistered = (RegisterKiseroSetupDialog(), true);

}  // namespace

void RegisterKiseroSetupDialog() {
    static bool done = false;
    // The function is public and also runs at start-up; a second call must not register the
    // template again.
    if (done) return;
    done = true;
    std::vector<TDlgItem> items;
    const char* labels[] = {"Számla/Szállítólevél száma:"_cp,
                            "Számla/Szállítólevél kelte:"_cp,
                            "Szállítmányozó:"_cp,
                            "",
                            "",
                            "Szállítójármű forgalmi rendszáma:"_cp,
                            "Kiadás helye:"_cp,
                            "Kiadás ideje:"_cp,
                            "Rendeltetési hely:"_cp,
                            "Mennyiség:"_cp};
    int y = 10;
    for (int i = 0; i < 10; ++i, y += 15) {
        // An empty label leaves out the static text but not the edit, so the three carrier lines
        // stand under one label.
        if (labels[i][0]) items.push_back({TDlgItem::Static, 201 + i, labels[i], 10, y + 2, 120, 10, 0, nullptr});
        items.push_back({TDlgItem::Edit, kFields[i].id, "", 132, y, kFields[i].id == 119 ? 168 : 110, 12, 0, nullptr});
    }
    // After ten rows of 15 units y is 160, which puts the divider at 162, the buttons at 170 and
    // the dialog's height at 202. Another row moves them all down.
    items.push_back({TDlgItem::Divider, 230, "", 0, y + 2, 310, 2, 0, nullptr});
    items.push_back({TDlgItem::DefButton, kOk, "&O", 95, y + 10, 37, 25, 0, "btn_10.png"});
    items.push_back({TDlgItem::Button, kCancel, "&M", 175, y + 10, 44, 25, 0, "btn_12.png"});
    owl::RegisterDialogTemplate({"KISERO", "Borkísérő okmány"_cp, 30, 30, 310, y + 42, items});
    // The lambda captures nothing, which lets it convert to the plain function pointer. Result 1
    // comes from CmOk; CmCancel closes with 2, which becomes false.
    TSzamlaKiseroQuery::setup = [](TWindow* window, KiseroAdat& data, const char* folder) {
        TKiseroSetupDialog d(window, &data, folder);
        return d.Execute() == 1;
    };
}

TKiseroSetupDialog::TKiseroSetupDialog(TWindow* parent, KiseroAdat* data, const char* folder)
    : TDialog(parent, "KISERO"), data_(data) {
    if (folder && *folder) {
        iniPath_ = folder;
        // A separator is added only where the folder lacks one, so "data" and "data/" both give
        // "data/KISERO.INI".
        if (iniPath_.back() != '\\' && iniPath_.back() != '/') iniPath_ += '/';
        iniPath_ += "KISERO.INI";
    }
}

void TKiseroSetupDialog::SetupWindow() {
    TDialog::SetupWindow();
    Center();
    // The limits keep typed text within what copyField can store without cutting.
    for (const Field& f : kFields) SetItemLimit(f.id, f.chars);
    SetItemValidator(kDate1, new TPictureValidator(kDatePicture, true));
    SetItemValidator(kDate2, new TPictureValidator(kDatePicture, true));
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char today[40];
    std::snprintf(today, sizeof today, "%04d.%02d.%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    for (const Field& f : kFields) SetDlgItemText(f.id, "");
    SetDlgItemText(kDate1, today);
    SetDlgItemText(kDate2, today);
    if (!iniPath_.empty()) {
        char place[128] = {};
        TProfile ini("DATA", iniPath_.c_str());
        // With no stored place the default is empty, and the field stays blank.
        ini.GetString("KIADASHELYE", place, sizeof place, "");
        // The stored value is cut to what the field can hold.
        SetDlgItemText(kPlace, std::string(place).substr(0, static_cast<size_t>(limitOf(kPlace))).c_str());
    }
}

// Reads the three numbers, completes a short year and checks the day against its month. "24.5.7"
// gives 20240507, while "2023.02.29" gives 0.
long TKiseroSetupDialog::ParseDate(const char* text) {
    unsigned y = 0, m = 0, d = 0;
    int used = 0;
    // %n stores where reading ended and is not counted in the result, hence the 3. Anything left
    // after the day makes the text invalid.
    if (!text || std::sscanf(text, "%u.%2u.%2u%n", &y, &m, &d, &used) != 3 || text[used] != 0) return 0;
    if (y < 100) y += y >= 50 ? 1900 : 2000;
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y > 9999 || m < 1 || m > 12 || d < 1) return 0;
    // February gains its 29th day in leap years, so the year must have been completed before this
    // test.
    if (d > days[m - 1] + (m == 2 && leap(y) ? 1 : 0)) return 0;
    return static_cast<long>(y) * 10000 + m * 100 + d;
}

void TKiseroSetupDialog::CmOk() {
    // Both dates first: a bad one keeps the dialog open with the focus on it.
    const long noteDate = ParseDate(GetDlgItemText(kDate1).c_str());
    const long issueDate = ParseDate(GetDlgItemText(kDate2).c_str());
    if (!noteDate || !issueDate) {
        // When both dates are bad the first one gets the focus.
        SetFocusItem(noteDate ? kDate2 : kDate1);
        return;
    }
    KiseroAdat& a = *data_;
    copyField(a.bizonylatszam, GetDlgItemText(111));
    a.bizonylatkelte = noteDate;
    copyField(a.szallitmanyozo1, GetDlgItemText(113));
    copyField(a.szallitmanyozo2, GetDlgItemText(114));
    copyField(a.szallitmanyozo3, GetDlgItemText(115));
    copyField(a.rendszam, GetDlgItemText(116));
    copyField(a.kiadashelye, GetDlgItemText(kPlace));
    a.kiadasideje = issueDate;
    copyField(a.rendeltetesihely, GetDlgItemText(119));
    copyField(a.osszmennyiseg, GetDlgItemText(120));
    if (!iniPath_.empty()) {
        TProfile ini("DATA", iniPath_.c_str());
        // A failed write is reported but does not hold up the run: the data is already filled in
        // and the dialog still closes with OK.
        if (!ini.WriteString("KIADASHELYE", a.kiadashelye))
            std::fprintf(stderr, "KISERO.INI: %s could not be written\n", iniPath_.c_str());
    }
    CloseWindow(1);
}

void TKiseroSetupDialog::CmCancel() { CloseWindow(2); }

void TKiseroSetupDialog::EvChildNotify(int id, int code) {
    if (code != EN_KILLFOCUS || (id != kDate1 && id != kDate2)) return;
    // A bad date keeps the focus when it moves to another field of the dialog; Cancel, and a
    // focus that left the dialog, are let go.
    const int to = GetFocusItem();
    // Checking on the way to Cancel would trap a user who wants to leave with a bad date in the
    // field.
    if (to == 0 || to == kCancel || to == id) return;
    if (!ParseDate(GetDlgItemText(id).c_str())) SetFocusItem(id);
}

void TKiseroSetupDialog::EvCommand(int id) {
    // IDOK and IDCANCEL are what Windows dialogs send for Enter and Escape; they are treated like
    // the two buttons.
    if (id == kOk || id == IDOK) CmOk();
    else if (id == kCancel || id == IDCANCEL) CmCancel();
}

bool TKiseroSetupDialog::EvClose() {
    CmCancel();
    // CmCancel has already closed the dialog with result 2, so closing the window counts as
    // cancelling.
    return false;
}
