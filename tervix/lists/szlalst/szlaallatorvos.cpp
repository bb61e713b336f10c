/*
 * Prints one veterinary order form per invoice found in a serial range of one pad, onto a paged
 * output stream. Execute reads the parameters, fetches the pad, locks the invoice records and
 * hands over to PrintList, which walks the range and calls PrintOrder for the current invoice.
 * FilterFunc also loads the supplementary record that the head and footer print from. The page
 * layout rests on lineCounter: the printing methods add the lines they feed, and page breaks and
 * the footer's position are worked out from it, so feeds and counts must change together.
 */
#include "tervix/lists/szlalst/szlaallatorvos.h"

#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/listcore/printwin.h"
#include "tervix/lists/szlalst/printwindow.h"

using namespace pageout;

namespace {

// The head's lines, the line the footer starts on and the last item line of a page.
constexpr int kHeadLines = 22;
constexpr int kFooterLine = 57;
constexpr int kItemLimit = 71;

template <size_t N>
std::string text(const char (&field)[N]) {
    // A field filled to its last character has no terminator, so the length is capped at N: a
    // char[4] holding "1234" gives four characters.
    return std::string(field, strnlen(field, N));
}

// "<postcode> <town>, <street>"
std::string address(const std::string& postcode, const std::string& town, const std::string& street) {
    return postcode + " " + town + ", " + street;
}

}  // namespace

TAllatorvosiMegrendeloQuery::TAllatorvosiMegrendeloQuery(TWindow* window, TAbortWindow* abort,
                                                         const char* handOverFolder, const char* jobSection,
                                                         TPrnOut* stream, TSzamlaList* list)
    : TSzlaListQuery(window, abort, handOverFolder, jobSection, stream), list(list) {}

TAllatorvosiMegrendeloQuery::~TAllatorvosiMegrendeloQuery() = default;

void TAllatorvosiMegrendeloQuery::ReadParams() {
    // Execute calls this before FetchList, which looks the pad up by kind and number.
    kind = ParamLong("PARAM1", 1);
    number = ParamLong("PARAM2", 1);
    firstSerial = ParamLong("SORSZAM1", 1);
    lastSerial = ParamLong("SORSZAM2", 1);
    char buffer[130] = {};
    logoName.clear();
    distributor.clear();
    settingsPath.clear();
    if (modulProfile) {
        modulProfile->GetString("ALLATILOGO", buffer, 32, "");
        logoName = buffer;
        // An unset distributor leaves a dotted blank to be filled in by hand.
        modulProfile->GetString("ALLATIFORGALMAZO", buffer, 129, "....................");
        distributor = buffer;
    }
    if (!logoName.empty()) {
        char path[400];
        settingsPath = FormSettingsPath(dataFolder.c_str(), path);
    }
}

int TAllatorvosiMegrendeloQuery::FetchList() {
    MakeCurrent();
    recLock read(this, pad.get(), 'r');
    if (!read.ok()) return kListLockRefused;
    const int status = FindSzamlaAllomany(*pad, kind, number);
    // The pad sets how many decimals the quantities show; 2 stands in when it was not found.
    quantityDecimals = status == 0 ? pad->rec.mennytizedes : 2;
    return status;
}

int TAllatorvosiMegrendeloQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    ReadParams();
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_AZON);
    int status = FetchList();
    if (status == 0) {
        MakeCurrent();
        extra = std::make_unique<SZAMLADEVADAT>(SetObj(dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT));
        // The pad stays out of the walk's lock: it was read above.
        fileRecord = nullptr;
        status = ReadLock({fej.get(), tetel.get(), extra.get()});
        if (status == 0) {
            MakeCurrent();
            status = PrintList();
            Unlock();
        }
    }
    // Reached whether the fetch, the lock or the printing failed or not, so the records made above
    // are released on those paths too.
    extra.reset();
    FreeRecords();
    return status;
}

// The item test comes first, so an invoice without items never has its supplementary data looked
// up.
int TAllatorvosiMegrendeloQuery::FilterFunc() {
    return FirstTetel() && FirstSZAMLADEVADAT(*fej, *extra) == 0 ? 1 : 0;
}

void TAllatorvosiMegrendeloQuery::MakePageHead() {
    if (!logoName.empty() && !settingsPath.empty()) prnOut->AddImage(settingsPath.c_str(), logoName.c_str());
    MakeHeader("Anyag:", "Állatorvosi megrendelő"_cp);
    *prnOut << headline << footer << data;
}

int TAllatorvosiMegrendeloQuery::PrintList() {
    int walk = WalkBySerial(kind, number, firstSerial, lastSerial);
    // Here 2 means that the range gave no invoice at all, whereas after the loop the same value is
    // the normal end and becomes 0.
    if (walk == 2) return kListNothing;
    if (walk != 0) return walk;
    // A range printed on a printer from the printing screen: the list opens no job of its own,
    // each form gets one.
    const bool series = list && list->IsSeries();
    if (!series && !prnOut) return kListNothing;
    if (!series) MakePageHead();
    ResetLineCounter();
    bool first = true;
    while (walk == 0) {
        if (series) {
            // The stream is replaced for each form, so the page head has to be set up again on the
            // new one.
            prnOut = list->InitList();
            if (!prnOut) return kListStopped;
            MakePageHead();
            ResetLineCounter();
        } else if (!first) {
            // Each form is laid out from its own top line: the next one starts on a new page.
            *prnOut << formfeed;
        }
        first = false;
        PrintOrder();
        // The form's job is handed over before the stop test, so a stop takes effect between
        // forms.
        if (series) list->PrintList();
        if (Stopped()) return kListStopped;
        walk = GetNextObj();
    }
    return walk == 2 ? 0 : walk;
}

void TAllatorvosiMegrendeloQuery::PrintOrder() {
    PrintHead();
    PrintColumnHeads();
    PrintItems();
    if (lineCounter > kFooterLine) {
        ResetLineCounter();
        *prnOut << formfeed;
        PrintHead();
    }
    PrintFooter();
    ResetLineCounter();
}

void TAllatorvosiMegrendeloQuery::PrintHead() {
    const szamladevadat_rec& d = extra->rec;
    TPrnOut& out = *prnOut;
    out << linefeed(9);
    out << form(2) << "Magán-állatorvos neve:"_cp << text(d.rendelkezonev).c_str() << linefeed(2);
    out << "Székhelye:"_cp
        << address(text(d.rendelkezoirszam), text(d.rendelkezovaros), text(d.rendelkezoutca)).c_str() << linefeed(4);
    out << form(1) << "ÁLLATORVOSI MEGRENDELŐ"_cp << linefeed(4);
    char sentence[260];
    // snprintf cuts the sentence at 259 bytes if the two names are too long for the buffer.
    std::snprintf(sentence, sizeof sentence, "Megrendelem a %s a %s cég számára"_cp, distributor.c_str(),
                  text(fej->rec.vevonev).c_str());
    out << form(2) << sentence << linefeed << "az alábbi állatgyógyászati készítményeket:"_cp << linefeed(2);
    // The feeds above add up to this: 9 + 2 + 4 + 4 + 1 + 2 = 22.
    lineCounter += kHeadLines;
}

void TAllatorvosiMegrendeloQuery::PrintColumnHeads() {
    *prnOut << form(3) << "Gyógyszer megnevezése"_cp << "Megrendelt mennyiség"_cp << "Kiszerelés"_cp << linefeed(2);
    lineCounter += 2;
}

void TAllatorvosiMegrendeloQuery::PrintItems() {
    TPrnOut& out = *prnOut;
    out << form(4);
    bool on = FirstTetel();
    while (on) {
        const szamlatetel_rec& t = tetel->rec;
        const std::string name = text(t.megnevezes);
        // Items without a quantity or a name take no line and are not counted.
        if (t.mennyiseg != 0 && !name.empty()) {
            out << name.c_str() << real(t.mennyiseg, quantityDecimals, nullptr) << text(t.egysegnev).c_str()
                << linefeed;
            ++lineCounter;
        }
        on = NextTetel();
        // Rows start from a count of 24, so the 48th brings it to 72 and breaks the page. Testing
        // `on` first avoids a new page when no item is left.
        if (on && lineCounter > kItemLimit) {
            ResetLineCounter();
            out << formfeed;
            PrintHead();
            PrintColumnHeads();
            // The column heads leave their own form line: the items go on in theirs.
            out << form(4);
        }
    }
    out << linefeed(3);
    lineCounter += 3;
}

void TAllatorvosiMegrendeloQuery::PrintFooter() {
    const szamladevadat_rec& d = extra->rec;
    TPrnOut& out = *prnOut;
    // Fills the gap down to the footer line: ten rows leave the count at 37, so 20 lines are fed.
    // PrintOrder has already moved a count above 57 to a new page.
    if (lineCounter < kFooterLine) out << linefeed(kFooterLine - lineCounter);
    out << form(2) << "Hiány esetén kérek visszajelzést:     igen / nem"_cp << linefeed(2);
    out << "A felhasználás helye:"_cp << text(d.atvevonev).c_str() << linefeed;
    out << blank << address(text(d.atvevoirszam), text(d.atvevovaros), text(d.atvevoutca)).c_str() << linefeed(5);
    out << form(5) << "Kelt: ..........................................."
        << "................................................." << linefeed;
    out << blank << "állatorvos (aláírás,bélyegző)"_cp << linefeed;
}
