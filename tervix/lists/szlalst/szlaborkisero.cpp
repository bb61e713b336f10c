/*
 * Prints one accompanying document for each delivery note in a serial number range. MakeQuery runs
 * the set-up callback that fills kisero and reads the parameters again; Execute makes and locks
 * the records, and PrintList walks the notes, handing each to PrintDocument. The layout methods
 * share pageCounter, pageLimit and lineCounter: PrintPageHead sets the limit, the printing methods
 * add to the count, and PrintPageFooter zeroes it and moves on a page. A page break therefore
 * needs footer, page head and item head in that order.
 */
#include "tervix/lists/szlalst/szlaborkisero.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pageout/prnlist.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "tervix/lists/objcore/objcore.h"
#include "platform/sys/literal.h"

using namespace pageout;

namespace {

// Lines of a page above the footer, blank top lines included. PrintPageHead takes the top lines
// off, so 10 of them leave a limit of 52.
constexpr int kPageLines = 62;
// Height of the closing block in PrintDocument: 18 line feeds and one line separator. Change it
// together with that output, or the footer shifts.
constexpr int kClosingLines = 19;
constexpr int kRemarkRows = 5;
constexpr int kRemarkWidth = 40;

// The length is bounded by the array, so a field filled to its last byte without a terminating
// zero is still read correctly.
template <size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Negative settings become 0, and the ceiling of 16 keeps at least 46 of the 62 lines for content.
int clampTop(int lines) { return std::clamp(lines, 0, 16); }

// Items are read in key order, so the first one that fails this comparison ends the note.
bool sameNote(const szamlatetel_rec& t, const szamlafej_rec& h) {
    return t.allomanyjelleg == h.allomanyjelleg && t.allomanykod == h.allomanykod && t.tetelszam == h.tetelszam;
}

}  // namespace

TSzamlaKiseroQuery::TSzamlaKiseroQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                       const char* jobSection, TPrnOut* stream, TSzamlaList* list_, int target_)
    : TSzlaListQuery(window, abort, handOverFolder, jobSection, stream), target(target_), list(list_) {
    needsPartnerDb = true;
    ReadListParams();
}

TSzamlaKiseroQuery::~TSzamlaKiseroQuery() = default;

// A null pointer is constant initialisation, done before any dynamic initialiser runs, so it
// cannot overwrite a callback that another source file installs during start-up.
TSzamlaKiseroQuery::Setup TSzamlaKiseroQuery::setup = nullptr;

long TSzamlaKiseroQuery::MakeQuery() {
    if (!setup || !setup(window, kisero, dataFolder.c_str())) return kListStopped;
    // The parameters again: the list may have been aimed at its company after it was made.
    ReadListParams();
    return TSzlaListQuery::MakeQuery();
}

void TSzamlaKiseroQuery::ReadListParams() {
    kind = ParamLong("PARAM1", 1);
    number = ParamLong("PARAM2", 1);
    const int top = ParamInt("PARAM6", 0);
    topLinesFirst = clampTop(top);
    firstSerial = ParamLong("SORSZAM1", 1);
    lastSerial = ParamLong("SORSZAM2", 1);
    // Target 1 prints a single note. A reversed range such as 20 to 15 shrinks to note 20.
    if (target == 1 || lastSerial < firstSerial) lastSerial = firstSerial;
    topLinesLater = topLinesFirst;
    // A single note can have its own top margin from the second page on; in a series all pages use
    // PARAM6.
    if (firstSerial == lastSerial && modulProfile) topLinesLater = clampTop(modulProfile->GetInt("URESSOROK", top));
    remarks = Setting("ARUMEGJEGYZES", 0) != 0;
    char buffer[128] = {};
    std::fill(std::begin(groups), std::end(groups), 0L);
    groupCount = 0;
    if (modulProfile) modulProfile->GetString("BORKISEROCIKKCSOPORTSZURO", buffer, sizeof buffer, "");
    // Up to 16 comma-separated numbers are read, and reading stops at the first part that is no
    // number; slots not reached keep the 0 set above.
    const int read = std::sscanf(buffer, "%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld", &groups[0],
                                 &groups[1], &groups[2], &groups[3], &groups[4], &groups[5], &groups[6], &groups[7],
                                 &groups[8], &groups[9], &groups[10], &groups[11], &groups[12], &groups[13],
                                 &groups[14], &groups[15]);
    // An empty setting makes sscanf return -1, which counts as no groups; "12,15" gives 2.
    groupCount = read > 0 ? read : 0;
    firstCode[0] = lastCode[0] = 0;
    // The article code range is read only when the first group is 0, so a group list takes
    // precedence over it.
    if (groups[0] == 0 && modulProfile) {
        modulProfile->GetString("BORKISEROKEZDOCIKKSZAM", firstCode, sizeof firstCode, "");
        modulProfile->GetString("BORKISEROUTOLSOCIKKSZAM", lastCode, sizeof lastCode, "");
    }
    // The stock database is needed for remarks and for looking up an article's group. A code range
    // is compared with the item's own code and needs no lookup.
    needsStockDb = remarks || groups[0] != 0;
}

int TSzamlaKiseroQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    addressRecords = invoiceLevel > 199;
    MakeCurrent();
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_AZON);
    tetel = std::make_unique<SZAMLATETEL>(KeyObj(dbrec::szamla::K_SZAMLATETEL_AZON, nullptr));
    ceg = std::make_unique<SZLACEG>();
    if (addressRecords) cim = std::make_unique<SZAMLACIM>();
    if (task.partner) partner = std::make_unique<PARTNER>();
    const bool stock = task.stock != nullptr;
    if (stock && (remarks || groups[0] != 0)) goods = std::make_unique<ARUTORZS>();
    if (stock && remarks) goodsRemark = std::make_unique<ARUTORZSMEGJ>();
    // Records that were not made are passed as null pointers, so the list keeps one form for all
    // settings.
    int status = ReadLock({pad.get(), fej.get(), tetel.get(), ceg.get(), cim.get(), partner.get(), goods.get(),
                           goodsRemark.get()});
    if (status == 0) {
        // This sets quantityDecimals, which PrintItem uses for rounding, so it comes before
        // PrintList.
        FetchList();
        MakeCurrent();
        status = PrintList();
        TerminateList();
        MakeCurrent();
        Unlock();
    }
    goodsRemark.reset(), goods.reset(), partner.reset(), cim.reset(), ceg.reset();
    FreeRecords();
    return status;
}

int TSzamlaKiseroQuery::FetchList() {
    // Quantities get the decimals of the note's pad, or 2 when the pad is not found.
    quantityDecimals = FindPad(kind, number) ? pad->rec.mennytizedes : 2;
    return 0;
}

// No note is rejected here; the call serves to load the records that belong to the current one.
int TSzamlaKiseroQuery::FilterFunc() {
    QueryNonFilterData();
    return 1;
}

int TSzamlaKiseroQuery::QueryNonFilterData() {
    const szamlafej_rec& h = fej->rec;
    partnerFound = false;
    if (partner) {
        char key[7] = {};
        std::snprintf(key, sizeof key, "%s", h.vevokod);
        // A successful search counts only when the code read back equals the key.
        partnerFound = partner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) == 0 &&
                       std::strcmp(partner->rec.partnerkod, key) == 0;
        // PrintParties looks at these two fields, not at partnerFound. Without blanking them, a
        // note with an unknown partner would show the numbers of the partner before.
        if (!partnerFound) partner->rec.adoszam[0] = 0, partner->rec.jovedekiengedely[0] = 0;
    }
    if (cim) addressFound = FindSzamlaCim(*cim, h.allomanyjelleg, h.allomanykod, h.tetelszam) == 0;
    // Clearing keeps the previous note's seller from being printed when this note has none.
    if (FirstSZLACEG(*fej, *ceg) != 0) ceg->clear();
    return 0;
}

int TSzamlaKiseroQuery::PrintList() {
    int walk = WalkBySerial(kind, number, firstSerial, lastSerial);
    if (walk == 2) return kListNothing;
    if (walk != 0) return walk;
    const bool series = firstSerial != lastSerial;
    while (walk == 0) {
        if (Stopped()) return kListStopped;
        // In a series a new output is fetched for each note, which makes each document a print job
        // of its own.
        if (series && list) prnOut = list->InitList();
        if (!prnOut) return kListStopped;
        BeginDocument();
        PrintDocument();
        if (!series) return 0;
        // The read lock is given up while the finished job is handed over, and must be regained
        // before GetNextObj reads the next note.
        lock.Unlock();
        if (list) {
            if (classStatus_)
                list->AbortList();
            else
                list->PrintList();
        }
        MakeCurrent();
        int tries = 0;
        // Tries for the lock up to 50 times, ending early when the run is stopped.
        while (lock.Lock() != 0 && !Stopped() && ++tries < 50) {
        }
        if (lock.GetLockStatus() != 2) return kListLockRefused;
        walk = GetNextObj();
    }
    if (Stopped()) return kListStopped;
    // A walk result of 2 after at least one document means the range is used up, which is success;
    // before the first document it meant nothing to print.
    return walk == 2 ? 0 : walk;
}

void TSzamlaKiseroQuery::BeginDocument() {
    // PrintPageHead and PrintParties test for page 1, so the count must restart before each note
    // of a series.
    pageCounter = 1;
    prnOut->AddNumberofCopies(copies);
    *prnOut << data;
}

// Writes n empty lines and counts them. n must not be negative: nothing would be written, yet
// lineCounter would go down.
void TSzamlaKiseroQuery::LineFeeds(int n) {
    for (int i = 0; i < n; ++i) *prnOut << linefeed;
    lineCounter += n;
}

void TSzamlaKiseroQuery::PrintDocument() {
    lastItemPrinted = false;
    lineCounter = 0;
    const szamlafej_rec& h = fej->rec;
    // The document starts at the note's first item in key order, whatever its number.
    const int32_t key[4] = {h.allomanyjelleg, h.allomanykod, h.tetelszam, 0};
    // An exact hit is not required: item number 0 is just the lowest start, and a search that
    // landed on some record will do, as sameNote then checks that it belongs here.
    bool on = tetel->Find(KeyObj(dbrec::szamla::K_SZAMLATETEL_AZON, key, sizeof key)) == 0 || tetel->Addr() != 0;
    on = on && sameNote(tetel->rec, h);
    PrintPageHead();
    PrintParties();
    PrintItemHead();
    for (; on; on = tetel->Goto(NavNext) == 0 && sameNote(tetel->rec, h)) {
        // Checked before the item, so at least one line is free when PrintItem starts; its
        // continuation lines rely on that.
        if (lineCounter >= pageLimit) {
            PrintPageFooter();
            PrintPageHead();
            PrintItemHead();
        }
        PrintItem();
    }
    TPrnOut& out = *prnOut;
    if (pageLimit < lineCounter + kClosingLines) {
        out << form(0);
        LineFeeds(pageLimit - lineCounter);
        PrintPageFooter();
        PrintPageHead();
        PrintItemHead();
    }
    // Pushes the block to the foot of the page: after 30 lines of 62, 13 empty lines are added and
    // the block's 19 end exactly at the limit.
    LineFeeds(pageLimit - kClosingLines - lineCounter);
    out << form(0) << cellseparator << blank << blank << verticalline(0) << verticalline(0) << linefeed;
    out << form(11) << "Nettó tömeg:"_cp << "Bruttó tömeg:"_cp << "Mennyiség:"_cp << linefeed;
    out << form(12) << blank << blank << text(kisero.osszmennyiseg).c_str() << linefeed;
    out << form(0) << cellseparator << blank << verticalline(0) << linefeed;
    out << form(15) << "Igazolások:"_cp << "Ellenőrzés:"_cp << linefeed(2);
    out << form(0) << lineseparator;
    out << form(15) << "Eladás igazolása:"_cp << "Átvétel igazolása:"_cp << linefeed(2);
    out << "Bélyegző:"_cp << "Bélyegző:"_cp << linefeed(2) << linefeed;
    out << "Kiállító neve:"_cp << "Átvevő neve:"_cp << linefeed(2);
    out << "Kiállítás helye, ideje:"_cp << "Átvétel helye, ideje:"_cp << linefeed(2);
    out << "Kiállító aláírása:"_cp << "Átvevő aláírása:"_cp << linefeed(2) << linefeed;
    lineCounter += kClosingLines;
    PrintPageFooter();
}

void TSzamlaKiseroQuery::PrintPageHead() {
    const int top = pageCounter == 1 ? topLinesFirst : topLinesLater;
    // The top lines are taken off the limit here and therefore not added to lineCounter below. It
    // is worked out for each page, as later pages may have another margin.
    pageLimit = kPageLines - top;
    TPrnOut& out = *prnOut;
    for (int i = 0; i < top; ++i) out << linefeed;
    out << form(0) << cellseparator << linefeed;
    out << form(1) << "BORKÍSÉRŐ OKMÁNY"_cp << linefeed;
    out << form(0) << cellseparator;
    if (pageCounter == 1) out << verticalline(0);
    out << linefeed;
    lineCounter += 3;
}

// Joins postcode and city with a space, which is left out when the postcode is empty. The lengths
// 10 and 20 bound the reading of fields without a terminating zero.
std::string TSzamlaKiseroQuery::Place(const char* postcode, const char* city) const {
    std::string place;
    const std::string code(postcode, strnlen(postcode, 10));
    if (!code.empty()) place = code + " ";
    return place + std::string(city, strnlen(city, 20));
}

void TSzamlaKiseroQuery::PrintParties() {
    // Consignor and consignee stand on the first page alone; later pages gain these 23 lines for
    // items.
    if (pageCounter != 1) return;
    const szlaceg_rec& c = ceg->rec;
    const szamlafej_rec& h = fej->rec;
    // The separate address record is used only if it was made and found for this note; otherwise
    // the consignee comes from the note's header.
    const bool address = cim && addressFound;
    TPrnOut& out = *prnOut;
    const std::string sellerPlace = Place(c.iranyitoszam, c.varos), buyerPlace = Place(h.iranyitoszam, h.varos);
    out << form(2) << "Eladó(feladó):"_cp << "Bizonylat száma:"_cp << linefeed;
    out << form(3) << text(c.cegnev).c_str() << text(h.szamlaszam).c_str() << linefeed;
    out << form(4) << sellerPlace.c_str() << cellseparator << linefeed;
    out << form(5) << text(c.utca).c_str() << "Számla/Szállítólevél száma:"_cp << linefeed;
    out << form(6) << "Adóig.szám:"_cp << text(c.adoszam).c_str() << text(kisero.bizonylatszam).c_str() << linefeed;
    out << form(7) << "Jöv.eng.szám:"_cp << blank << cellseparator << linefeed;
    out << form(8) << cellseparator << "Számla/Szállítólevél kelte:"_cp << linefeed;
    // A date of 0 means not given and prints as an empty cell.
    const std::string noteDate = kisero.bizonylatkelte ? DateText(kisero.bizonylatkelte) : std::string();
    out << form(9) << "Vevő(címzett):"_cp << noteDate.c_str() << linefeed;
    out << form(4) << (address ? text(cim->rec.nev1) : text(h.vevonev)).c_str() << cellseparator << linefeed;
    out << form(5) << (address ? text(cim->rec.nev2) : buyerPlace).c_str() << "Szállítmányozó:"_cp << linefeed;
    out << form(3);
    if (!address) out << text(h.utca).c_str();
    out << text(kisero.szallitmanyozo1).c_str() << linefeed;
    out << form(3);
    if (!address) out << blank;
    out << text(kisero.szallitmanyozo2).c_str() << linefeed;
    out << form(3);
    if (address) out << text(cim->rec.iranyitoszam).c_str();
    else out << blank;
    out << text(kisero.szallitmanyozo3).c_str() << linefeed;
    out << form(4);
    if (address) out << text(cim->rec.orszag).c_str();
    else out << blank;
    out << cellseparator << linefeed;
    out << form(10) << "Adóig.szám:"_cp;
    if (partner && partner->rec.adoszam[0]) out << text(partner->rec.adoszam).c_str();
    else out << blank;
    out << "Szállítójármű forgalmi rendszáma:"_cp << linefeed;
    out << form(6) << "Jöv.eng.szám:"_cp;
    if (partner && partner->rec.jovedekiengedely[0]) out << text(partner->rec.jovedekiengedely).c_str();
    else out << blank;
    out << text(kisero.rendszam).c_str() << linefeed;
    out << form(0) << lineseparator;
    out << form(11) << "Kiadás helye:"_cp << "ideje:"_cp << "Szállításra történő átvétel igazolása:"_cp << linefeed;
    const std::string issueDate = kisero.kiadasideje ? DateText(kisero.kiadasideje) : std::string();
    out << form(12) << text(kisero.kiadashelye).c_str() << issueDate.c_str() << blank << linefeed;
    out << form(8) << cellseparator << blank << linefeed;
    out << form(11) << "Rendeltetési hely:"_cp << blank << blank << linefeed;
    out << form(12) << text(kisero.rendeltetesihely).c_str() << blank << blank << linefeed;
    out << form(0) << lineseparator;
    // 21 line feeds and two line separators. A row added above must be counted here too.
    lineCounter += 23;
}

void TSzamlaKiseroQuery::PrintItemHead() {
    *prnOut << form(13) << "Termékleírás (kiszerelés típusa, termékek azonosítása)"_cp << "Termékszám"_cp
            << "Mennyiség"_cp << "Egység"_cp << linefeed(2);
    lineCounter += 2;
}

// Decides whether an item belongs on the document. A code range, both ends included, is tried
// first, then the article's group; with neither set, nothing is listed.
bool TSzamlaKiseroQuery::Listed(const szamlatetel_rec& t) {
    if (!t.arukod[0]) return false;
    if (firstCode[0]) return rstrcmp(t.arukod, firstCode, 0) >= 0 && rstrcmp(t.arukod, lastCode, 0) <= 0;
    if (groups[0] == 0 || !goods) return false;
    char key[17] = {};
    std::snprintf(key, sizeof key, "%s", t.arukod);
    if (goods->Find(KeyObj(dbrec::anyag::K_ARUTORZS_CIKKSZAM, key, sizeof key)) != 0 ||
        std::strcmp(goods->rec.cikkszam, key) != 0) {
        // An article that is not found is cleared, so no data of another one stays in the record.
        goods->clear();
        return false;
    }
    // Only the group numbers given count: unused slots do not stand for group 0.
    return std::find(groups, groups + groupCount, static_cast<long>(goods->rec.cikkcsoport)) != groups + groupCount;
}

void TSzamlaKiseroQuery::PrintItem() {
    const szamlatetel_rec& t = tetel->rec;
    TPrnOut& out = *prnOut;
    out << form(14);
    const double q = Round(t.mennyiseg, quantityDecimals);
    // Tested after rounding, so 0.004 with two decimals counts as zero. Such an item is a text
    // line continuing the one above, printed only if that was printed; the flag stays set, so
    // several can follow.
    if (q == 0) {
        if (lastItemPrinted) {
            out << text(t.megnevezes).c_str() << linefeed;
            ++lineCounter;
        }
        return;
    }
    if (!Listed(t)) {
        // Text lines that follow an unlisted item are dropped with it.
        lastItemPrinted = false;
        return;
    }
    char block[kRemarkRows * (kRemarkWidth + 1)] = {};
    int rows = 0;
    if (goodsRemark && goods && task.stock && goods->Addr() != 0) {
        VariLenText remark(dbrec::anyag::S_ARUTORZSMEGJ, task.stock);
        remark.SetOwner(goods.get(), 1);
        const long length = remark.Length();
        if (length > 0) {
            const std::string body(remark.Buffer(), static_cast<size_t>(length));
            // Rows of 41 bytes: 40 characters and the terminating zero.
            rows = MakeUp(body.c_str(), kRemarkRows, kRemarkWidth + 1, block);
        }
    }
    if (lineCounter + 1 + rows > pageLimit) {
        PrintPageFooter();
        PrintPageHead();
        PrintItemHead();
        // The heads have switched to other forms, so the item form must be chosen again.
        out << form(14);
    }
    out << text(t.megnevezes).c_str() << blank;
    out.AddDouble(q, quantityDecimals, "-");
    out << text(t.egysegnev).c_str();
    for (int i = 0; i < rows; ++i) {
        // Row i starts at byte i * 41 of the block, so the third row begins at 82. The line feed
        // comes first because the item's own line is still open.
        out << linefeed << std::string(block + i * (kRemarkWidth + 1), strnlen(block + i * (kRemarkWidth + 1), kRemarkWidth)).c_str();
        ++lineCounter;
    }
    out << linefeed;
    ++lineCounter;
    lastItemPrinted = true;
}

void TSzamlaKiseroQuery::PrintPageFooter() {
    TPrnOut& out = *prnOut;
    out << form(0) << lineseparator;
    char line[160];
    // The version is held as one number with two decimal places: 1205 prints as 12.05.
    std::snprintf(line, sizeof line, "DavekBiltoWin+ %ld.%02ld [%03ld] %s", programVersion / 100, programVersion % 100,
                  registeredNumber, registeredName);
    out << form(16) << line;
    out.AddTotalPageNumber("@. példány - #. oldal"_cp);
    out << linefeed << formfeed;
    // From here on PrintPageHead uses the later top margin and PrintParties prints nothing.
    ++pageCounter;
    lineCounter = 0;
}
