// The item labels of a stock document: as many labels of each line as its quantity rounded to a
// whole number, three in a row, nine rows on a sheet.
#include <array>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "tervix/lists/anyagdoc.h"

using namespace pageout;

namespace {

constexpr int kLabelFields = 4;
constexpr int kLabelsInRow = 3;
constexpr int kRowsOnSheet = 9;
// Counted in char elements of the string; cut passes a shorter text through whole.
constexpr size_t kLabelChars = 30;

using Label = std::array<std::string, kLabelFields>;

std::string cut(const std::string& t) { return t.substr(0, kLabelChars); }

}  // namespace

void TAnyagCimkeQuery::ReadParams() { ReadDocumentParams(); }

int TAnyagCimkeQuery::QueryFilterData() { return fej && lab ? fej->FirstANYAGLAB(*lab).Status() : 2; }

int TAnyagCimkeQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    // The query's record pointers are valid only while this object lives, so it stands before Run
    // and outlasts it.
    Records common(*this);
    return Run();
}

void TAnyagCimkeQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(aru, csoport, fej, lab, nullptr); }

int TAnyagCimkeQuery::PrintList() {
    int st = FindDocument();
    if (st != 0) return st;
    *prnOut << header << footer << data;
    if (Cancelled()) return kListStopped;
    if (labels() != 0) return kListStopped;
    return Cancelled() ? kListStopped : 0;
}

int TAnyagCimkeQuery::labels() {
    TPrnOut& out = *prnOut;
    std::array<Label, kLabelsInRow> row{};
    int used = 0, rows = 0;
    // Prints the row field by field, the first field of all three labels side by side, then the
    // second, so one label reads downwards.
    auto printRow = [&] {
        out << linefeed;
        for (int k = 0; k < kLabelFields; ++k) {
            out << form(k + 1);
            for (int i = 0; i < kLabelsInRow; ++i) {
                // Unused places and empty fields still take a cell, which keeps the labels to
                // their right in their columns.
                if (i < used && !row[i][k].empty())
                    out << row[i][k];
                else
                    out << blank;
            }
            out << linefeed;
        }
        out << linefeed(2);
        row = {};
        used = 0;
        if (++rows == kRowsOnSheet) {
            out << formfeed << linefeed(2);
            rows = 0;
        }
    };
    out << linefeed(2);
    int status = 0;
    ForEachLine([&](const anyaglab_rec& l) {
        // ForEachLine cannot be left early, so after a cancel the remaining lines are passed over
        // here.
        if (status) return;
        Label label;
        label[0] = cut(FieldText(l.cikkszam));
        // Without an article the name and group stay empty, but the labels are still placed.
        if (FindArticle(label[0].c_str())) {
            label[1] = cut(FieldText(aru->rec.nev));
            if (FindItemGroup(aru->rec.cikkcsoport)) label[2] = cut(FieldText(csoport->rec.nev));
        }
        label[3] = cut(FieldText(fej->rec.bizonylatszam));
        // A quantity of 2.6 gives three labels; zero or a negative quantity gives none, as the
        // loop never starts.
        const long n = static_cast<long>(Round(l.mozgas, 0));
        for (long i = 0; i < n; ++i) {
            row[used++] = label;
            if (used == kLabelsInRow) printRow();
            // A cancel stops the placing at once: a line of a million labels must not run on.
            if (Cancelled()) {
                status = kListStopped;
                return;
            }
        }
    });
    if (status) return status;
    // With seven labels the loop prints two full rows, and the seventh goes out here beside two
    // blank places.
    if (used > 0) printRow();
    return 0;
}
