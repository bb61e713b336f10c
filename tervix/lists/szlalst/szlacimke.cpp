/*
 * Writes the addresses of a serial number range either as labels, three across and eight down a
 * sheet, or as rows of a tab-separated file. Execute reads the settings, locks the records and
 * opens the file if one is wanted; PrintList then walks the range and takes each address from
 * CurrentAddress, which relies on the flags set by QueryNonFilterData. Labels collect in the
 * shared array until a row of three is full, and PrintLabelRow prints and clears it, using
 * lineCounter to find the row's place on the sheet.
 */
#include "tervix/lists/szlalst/szlacimke.h"

#include <cerrno>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"
#include "tervix/lists/szlalst/szamlaparts.h"
#include "tervix/lists/szlalst/szlautalas.h"

using namespace pageout;

namespace {

// The line counter value at which each of the eight label rows of a sheet starts.
constexpr int kRowFirstLine[8] = {1, 10, 18, 26, 34, 43, 51, 59};
// Three columns times the eight rows of kRowFirstLine; the position arithmetic in PrintList
// depends on both.
constexpr int kLabelsPerSheet = 24;
constexpr size_t kLabelChars = 31;

template <size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Prepares a value for a file whose columns are separated by tabs.
std::string Cell(const std::string& s) { return ExportCell(s, "\t"); }

}  // namespace

TCimkeQuery::TCimkeQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                         TPrnOut* stream)
    : TSzlaListQuery(window, abort, handOverFolder, jobSection, stream) {
    needsPartnerDb = true;
}

TCimkeQuery::~TCimkeQuery() = default;

// Loads the records that go with the current note. Both flags are set afresh for each note, so
// CurrentAddress cannot take data left from the one before.
int TCimkeQuery::QueryNonFilterData() {
    partnerFound = false;
    // The partner supplies the contact's name and position, which are needed on labels with a
    // contact and in the file.
    if (partner && (withContact || toFile)) {
        char key[7] = {};
        // Six characters are copied, and the seventh byte stays zero to end the key.
        std::memcpy(key, fej->rec.vevokod, sizeof key - 1);
        partnerFound = partner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) == 0 &&
                       std::strncmp(partner->rec.partnerkod, key, sizeof key) == 0;
    }
    // Delivery data is looked up for kind 4 alone; other kinds use the address in the header.
    devadatFound = kind == 4 && devadat && FirstSZAMLADEVADAT(*fej, *devadat) == 0;
    return 0;
}

int TCimkeQuery::FilterFunc() {
    QueryNonFilterData();
    return 1;
}

// Fills the seven parts in the order of the file's column heads. Parts without a source stay
// empty, such as the country when there is no delivery data.
TCimkeQuery::Address TCimkeQuery::CurrentAddress() const {
    Address a;
    const szamlafej_rec& h = fej->rec;
    if (devadatFound) {
        const szamladevadat_rec& d = devadat->rec;
        a.line[0] = text(d.atvevonev), a.line[3] = text(d.atvevovaros), a.line[4] = text(d.atvevoutca);
        a.line[5] = text(d.atvevoirszam), a.line[6] = text(d.atvevoorszag);
    } else {
        // The whole street line (street, kind, number, building ... door), as the invoice prints it.
        a.line[0] = text(h.vevonev), a.line[3] = text(h.varos), a.line[4] = szamlaparts::StreetLine(h);
        a.line[5] = text(h.iranyitoszam);
    }
    if (partnerFound) a.line[1] = text(partner->rec.ugyintezo), a.line[2] = text(partner->rec.beosztas);
    return a;
}

int TCimkeQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    kind = ParamLong("PARAM1", 1);
    number = ParamLong("PARAM2", 1);
    firstSerial = ParamLong("SORSZAM1", 1);
    // Without an upper number the range is the first note alone.
    lastSerial = ParamLong("SORSZAM2", firstSerial);
    startPosition = ParamInt("ETIKETT_START", 1);
    // A start outside 1 to 24 falls back to the first label of the sheet.
    if (startPosition < 1 || startPosition > kLabelsPerSheet) startPosition = 1;
    withContact = ParamInt("UGYINTEZOVEL", 0) != 0;
    toFile = ParamInt("CEL", 1) == 2;
    fileName.clear();
    if (toFile && listProfile) {
        char name[128];
        listProfile->GetString("EXPORTNEV", name, sizeof name, "DBWTEXT.EXP");
        fileName = name;
    }
    MakeCurrent();
    MakeRecords(dbrec::szamla::K_SZAMLAFEJ_AZON);
    devadat = std::make_unique<SZAMLADEVADAT>(SetObj(dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT));
    if (partnerDbOpen && (withContact || toFile)) {
        partner = std::make_unique<PARTNER>();
        partner->BindDb(task.partner);
    }
    // The delivery record joins the lock only for kind 4, matching the condition for its lookup.
    int status = ReadLock({fej.get(), kind == 4 ? devadat.get() : nullptr, partner.get()});
    if (status == 0) {
        if (toFile) {
            // A file that cannot be made ends the run: nothing is printed in its place, and the
            // user is told the file and why.
            errno = 0;
            out.OpenTextOutput(fileName.c_str(), "w");
            // Saved at once, as later calls may change errno. It was zeroed before opening so that
            // an older error is not reported.
            const int err = errno;
            if (!out.is_open() || !out.good()) {
                DiscardTextOutput(out);
                ReportFileFailure(fileName.c_str(), err);
                status = kListExportFailed;
            } else {
                const char* const heads[7] = {"NÉV"_cp,   "ÜGYINTÉZÖ"_cp,    "BEOSZTÁS"_cp, "VÁROS"_cp,
                                              "UTCA"_cp, "IRÁNYÍTÓSZÁM"_cp, "ORSZÁG"_cp};
                // The tab goes before each head but the first, so no row ends in an empty column.
                for (int i = 0; i < 7; ++i) out << (i ? "\t" : "") << heads[i];
                out << "\r\n";
            }
        }
        if (status == 0) {
            FetchList();
            MakeCurrent();
            status = PrintList();
            TerminateList();
            if (toFile) {
                // Only a whole file takes its name.
                if (status != 0) out.setstate(std::ios::failbit);
                // A failed close turns a good run into a failed export, but an earlier status is
                // kept because it tells the first cause.
                if (out.CloseTextOutput() != 0 && status == 0) status = kListExportFailed;
            }
        }
        Unlock();
    }
    partner.reset();
    devadat.reset();
    FreeRecords();
    return status;
}

void TCimkeQuery::ClearLabels() {
    for (auto& label : labels)
        for (std::string& l : label) l.clear();
}

// Moves down to the row's first line and prints the three labels side by side. A row takes 7
// lines: the first starts at 1 and ends with the counter at 8, so two feeds lead to the second at
// 10.
void TCimkeQuery::PrintLabelRow(int row) {
    for (; lineCounter < kRowFirstLine[row]; ++lineCounter) *prnOut << linefeed;
    for (int line = 0; line < 6; ++line) {
        *prnOut << form(line);
        // Without a contact the cells are left out but the line feed stays, so the lines below
        // keep their place.
        if (line != 1 || withContact)
            for (auto& label : labels) *prnOut << label[line].c_str();
        *prnOut << linefeed;
        ++lineCounter;
        // One more empty line separates the name and contact from the address.
        if (line == 1) {
            *prnOut << linefeed;
            ++lineCounter;
        }
    }
    // A following row that is only partly filled must not repeat these labels.
    ClearLabels();
}

int TCimkeQuery::PrintList() {
    int st = WalkBySerial(kind, number, firstSerial, lastSerial);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    if (!toFile) *prnOut << data << size(70) << counter(0) << autopage(true);
    ClearLabels();
    lineCounter = 0;
    int position = startPosition;
    bool stopped = false, pending = false;
    while (st == 0) {
        if (Stopped()) {
            stopped = true;
            break;
        }
        const Address a = CurrentAddress();
        if (toFile) {
            // The file gets the full values; only labels are cut to 31 characters.
            for (int i = 0; i < 7; ++i) out << (i ? "\t" : "") << Cell(a.line[i]);
            out << "\r\n";
        } else {
            const int column = (position - 1) % 3, row = (position - 1) / 3;
            std::string* label = labels[column];
            label[0] = a.line[0].substr(0, kLabelChars);
            if (withContact) label[1] = a.line[1].substr(0, kLabelChars);
            label[2] = a.line[3].substr(0, kLabelChars);
            label[3] = a.line[4].substr(0, kLabelChars);
            label[4] = a.line[5].substr(0, kLabelChars);
            if (devadatFound) label[5] = a.line[6].substr(0, kLabelChars);
            pending = true;
            ++position;
            if (column == 2) {
                PrintLabelRow(row);
                pending = false;
            }
            // After label 24 the sheet is ejected, and both counters restart as for a fresh one.
            if (position > kLabelsPerSheet) {
                *prnOut << formfeed;
                lineCounter = 0;
                position = 1;
            }
        }
        st = GetNextObj();
    }
    // A stopped run ends here, without printing labels still waiting in the array.
    if (stopped) return kListStopped;
    // The position has already moved on, yet the row is still right because the last label was not
    // in the third column: after label 4 the position is 5, and both give row 1.
    if (pending) PrintLabelRow((position - 1) / 3);
    return st == 2 ? 0 : st;
}

namespace {
// Registers the class under its name during start-up, so the query can be made from that name.
const bool kRegistered = (RegisterListQueryClass<TCimkeQuery>("TCimkeQuery"), true);
}
