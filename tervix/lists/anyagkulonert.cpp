/*
 * Writes the sale lines of one warehouse and period into a text table. Execute() reads the
 * warehouse, resolves the file name and opens the output before it takes the run's lock;
 * PrintList() then walks the document headers by date and sends each line through Row(). The
 * record objects are locals of Execute(), reached through member pointers that are valid during
 * that call only. The table is kept when the whole run ends with 0 and discarded otherwise.
 */
#include "tervix/lists/anyagkulonert.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

namespace {

namespace a = dbrec::anyag;

#pragma pack(push, 1)
// Packed, since its raw 12 bytes serve as the walk's key. The warehouse comes first, so a date
// range with one warehouse number stays inside that warehouse.
struct DateKey {
    int32_t raktarkod, datum, tetelszam;
};
#pragma pack(pop)

constexpr int kCannotOpen = 110;

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A tab or line break inside a text would shift the later columns of the table.
std::string cell(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

TAnyagSpecForgalomExportQuery::TAnyagSpecForgalomExportQuery(TWindow* window, TAbortWindow* abort,
                                                             const char* handOverFolder, const char* jobSection,
                                                             TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false) {
    needsPartnerDb = true;
}

void TAnyagSpecForgalomExportQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    headingRow = ParamInt("PARAM2", 1) != 0;
    firstDate = ParamLong("DATUM1", runDate_);
    lastDate = ParamLong("DATUM2", firstDate);
    // An end date of 0 means a single day: 20240115 with 0 becomes 20240115 to 20240115.
    if (lastDate == 0) lastDate = firstDate;
    exportName = ParamText("EXPORTNEV", 255, "DBWTEXT.EXP");
    currencyColumns = Setting("SPECEXPORTSPEC", 0) != 0;
}

std::string TAnyagSpecForgalomExportQuery::OutputPath() const {
    std::string name = exportName;
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.empty()) return "";
    const bool absolute = name[0] == '/';
    if (!absolute) {
        // A relative name stays inside the data folder.
        std::string piece;
        for (size_t at = 0; at <= name.size(); ++at) {
            // The loop runs one position past the end so that the last piece is tested too: "x/.."
            // splits into "x" and "..", and the second empties the result. Only an exact ".." is
            // refused; "..a" passes.
            if (at == name.size() || name[at] == '/') {
                if (piece == "..") return "";
                piece.clear();
            } else {
                piece += name[at];
            }
        }
        // The name is appended without a separator, so dataFolder has to end in one.
        return std::string(dataFolder.c_str()) + name;
    }
    return name;
}

int TAnyagSpecForgalomExportQuery::FetchList() {
    raktar_->clear();
    // Only a refused lock ends the run. After any other result the export goes on, with the record
    // cleared beforehand.
    return ReadRaktar(raktar_, warehouse) == kListLockRefused ? kListLockRefused : 0;
}

void TAnyagSpecForgalomExportQuery::AddDirectLocks(GroupLock& lock) {
    lock.AddRead(fej_, lab_, aru_, nullptr);
    lock.AddRead(csoport_, fifoki_, fifobe_, nullptr);
    if (partnerDbOpen) lock.AddRead(partner_, nullptr);
}

int TAnyagSpecForgalomExportQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    RAKTAR raktarObj;
    // The pointer leads to a local, so each return from here on has to null it first.
    raktar_ = &raktarObj;
    if (int st = FetchList()) {
        raktar_ = nullptr;
        return st;
    }
    const std::string path = OutputPath();
    if (path.empty()) {
        raktar_ = nullptr;
        return kCannotOpen;
    }
    TTextOut out(path.c_str(), "w");
    if (!out.good()) {
        out.DiscardTextOutput();
        raktar_ = nullptr;
        return kCannotOpen;
    }
    MakeCurrent();
    ANYAGFEJ fejObj{KeyObj(a::K_ANYAGFEJ_DATUM, nullptr)};
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    CIKKCSOPORT csoportObj;
    FIFOKI fifokiObj;
    FIFOBE fifobeObj;
    PARTNER partnerObj;
    fej_ = &fejObj, lab_ = &labObj, aru_ = &aruObj, csoport_ = &csoportObj, fifoki_ = &fifokiObj,
    fifobe_ = &fifobeObj, partner_ = &partnerObj, out_ = &out;
    // The warehouse was read above; the run's FetchList is not repeated.
    GroupLock& lock = QueryLock();
    // The run's lock object outlives this call. Its list is emptied before the local objects go in
    // and again after unlocking, before they are destroyed.
    lock.Clear();
    AddDirectLocks(lock);
    lock.Lock();
    // Preset to the refusal, so a lock that is not granted falls through to the common cleanup
    // below.
    int st = kListLockRefused;
    if (lock.GetLockStatus() == 2) {
        MakeCurrent();
        st = PrintList();
        TerminateList();
    }
    lock.Unlock();
    lock.Clear();
    // Only a whole table takes the export's name: a refused lock, an empty period or a stop
    // leaves an earlier export as it was.
    if (st != 0)
        out.DiscardTextOutput();
    else if (out.CloseTextOutput() != 0)
        st = kCannotOpen;
    fej_ = nullptr, lab_ = nullptr, aru_ = nullptr, csoport_ = nullptr, fifoki_ = nullptr, fifobe_ = nullptr,
    partner_ = nullptr, out_ = nullptr, raktar_ = nullptr;
    return st;
}

std::string TAnyagSpecForgalomExportQuery::Row() {
    const anyagfej_rec& h = fej_->rec;
    const anyaglab_rec& l = lab_->rec;
    const std::string code = FieldText(l.cikkszam);
    const bool goods = FindArticleRecord(*aru_, code.c_str());
    std::string group;
    if (goods) {
        csoport_->Find(&aru_->rec.cikkcsoport);
        if (csoport_->IsOk() && csoport_->rec.cikkcsoportkod == aru_->rec.cikkcsoport) group = FieldText(csoport_->rec.nev);
    }
    // The partner code stands in for the name when the partner database is closed or holds no
    // record with exactly this code.
    std::string customer = FieldText(h.partner1);
    if (partnerDbOpen && !customer.empty()) {
        char key[sizeof partner_->rec.partnerkod] = {};
        std::memcpy(key, customer.data(), std::min(customer.size(), sizeof key - 1));
        if (partner_->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) == 0 &&
            std::strncmp(partner_->rec.partnerkod, key, sizeof key) == 0)
            customer = FieldText(partner_->rec.partnernev);
    }
    // A zero nevezo would divide by zero, so such goods get no package weight. With szamlalo 9 and
    // nevezo 10 a package weighs 0.9 kg; 20 packages give k = 18.00, and at a price of 1500 t is
    // 30000.00, which makes 1667 per kilogram.
    const bool perPackage = goods && aru_->rec.nevezo != 0;
    const double kgPerPackage = perPackage ? static_cast<double>(aru_->rec.szamlalo) / aru_->rec.nevezo : 0;
    const double q = Round(l.mozgas, 2);
    const double k = perPackage ? Round(q * kgPerPackage, 2) : 0;
    const double p = Round(l.eladasiar, 2);
    const double t = Round(q * p, 2);
    // Small quantities can round k to 0 even with a package weight; the per-kilogram cells then
    // stay empty instead of dividing by zero.
    const bool perKg = goods && k != 0;
    char date[32];
    // Splits a YYYYMMDD number: 20240305 becomes 2024-03-05, and the month column below shows 3.
    std::snprintf(date, sizeof date, "%04ld-%02ld-%02ld", static_cast<long>(h.datum / 10000),
                  static_cast<long>(h.datum / 100 % 100), static_cast<long>(h.datum % 100));
    std::string row;
    auto put = [&](const std::string& text) {
        row += cell(text);
        row += '\t';
    };
    put(FieldText(h.bizonylatszam));
    put(date);
    put(std::to_string(h.datum / 100 % 100));
    put(customer);
    put(goods ? FieldText(aru_->rec.nev) : code);
    put(group);
    // Characters 9 to 11 of the item code: "ABCDEFGH012X" gives "012", and a code of eight
    // characters or fewer gives an empty cell.
    put(code.size() > 8 ? code.substr(8, 3) : std::string());
    put(perPackage ? fixed(kgPerPackage, 2) : std::string());
    put(fixed(q, 2));
    put(fixed(k, 2));
    put(fixed(p, 2));
    put(fixed(t, 2));
    put(perKg ? fixed(Round(t / k, 0), 2) : std::string());
    put(fixed(Round(l.mozgasiar, 2), 2));
    put(perKg ? fixed(Round(Round(Round(q * l.mozgasiar, 2), 2) / k, 0), 2) : std::string());
    if (currencyColumns) {
        // A rate that rounds to 0, such as 0.4, does not count as foreign. Both cells are still
        // put, empty, so the row keeps its 17 columns.
        const bool foreign = (raktar_ && raktar_->rec.devizas) || Round(h.arfolyam, 0) != 0;
        const double pd = Round(l.eladasiardev, 4);
        put(foreign ? fixed(pd, 4) : std::string());
        put(foreign ? fixed(Round(q * pd, 2), 2) : std::string());
    }
    // put() ends each cell with a tab; the last one is dropped so that no empty column follows.
    row.pop_back();
    return row + "\n";
}

int TAnyagSpecForgalomExportQuery::PrintList() {
    TQuery walk(this);
    DateKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(firstDate), 0};
    // Item number 0 up to INT32_MAX takes in all documents of the first and the last day.
    DateKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastDate), INT32_MAX};
    int st = walk.InitQuery(fej_, sizeof from, a::K_ANYAGFEJ_DATUM, &from, &to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    bool any = false;
    for (; st == 0; st = walk.GetNextObj()) {
        if (Cancelled()) return kListStopped;
        if (fej_->rec.mozgasnem != 3) continue;
        fej_->FirstANYAGLAB(*lab_);
        if (!lab_->IsOk()) continue;
        // The heading waits for the first sale with a line, so a period without one leaves the
        // table empty and ends in kListNothing.
        if (!any && headingRow) {
            static const char* const headings[] = {
                "számlaszám"_cp, "teljesítés időpontja"_cp, "hónap"_cp, "vevő"_cp, "termék"_cp, "termékcsoport"_cp,
                "kiszerelés (liter)"_cp, "kg/kiszerelés"_cp, "mennyiségi egység"_cp, "kg", "egységár"_cp,
                "összes ár"_cp, "eladási ár / kg"_cp, "beszerzési ár / kiszerelés"_cp, "beszerzési ár / kg"_cp,
                "devizás egységár"_cp, "devizás ár"_cp};
            // These counts have to match the cells Row() puts: 15, or 17 with the currency
            // columns.
            const int n = currencyColumns ? 17 : 15;
            for (int i = 0; i < n; ++i) *out_ << headings[i] << (i + 1 < n ? "\t" : "\n");
        }
        any = true;
        for (; lab_->IsOk(); (*lab_)[NavNext]) *out_ << Row();
    }
    // Status 2 is the normal end of the range; any other status goes back to Execute(), which then
    // discards the table.
    if (st != 2) return st;
    return any ? 0 : kListNothing;
}

void RegisterAnyagSpecForgalomQueries() {
    RegisterListQueryClass<TAnyagSpecForgalomExportQuery>("TAnyagSpecForgalomExportQuery");
}

namespace {
// The comma expression registers the class as a side effect of initialising this constant.
const bool registered = (RegisterAnyagSpecForgalomQueries(), true);
}
