// The itemised stock card over 20 000 items and 200 000 lines of one warehouse, and the itemised
// excise register over a year of 50 000 documents, each against a bare walk of the same heads and
// lines in the same database, measured in the same run (target: each within 5 times its walk; the
// ratio is the counter "ratio" of each benchmark).
#include "benchlist.h"
#include "tervix/lists/anyagjovedeki.h"
#include "tervix/lists/anyagkarton.h"

namespace {

using namespace benchlist;

constexpr int32_t kWarehouse = 1;
constexpr int kItems = 20000;
constexpr int kCardDocuments = 20000;
constexpr int kCardLines = 10;
constexpr int kExciseDocuments = 50000;

// Kinds 2 and 5 carry direction 1 and kind 3 carries -1. The fill functions use just these codes,
// so a new kind there needs its record here.
void movementTypes() {
    MOZGASTIPUS t;
    t.rec.mozgastipuskod = 1;
    text(t.rec.nev, "Rakt\xE1ri");
    t.NewObj();
    for (auto [code, direction] : {std::pair{2, 1}, std::pair{3, -1}, std::pair{5, 1}}) {
        MOZGASNEM k;
        k.rec.mozgasnemkod = code;
        k.rec.mozgastipuskod = 1;
        // The field is unsigned, so -1 is kept as 255, the value that document also writes into
        // beki for kind 3.
        k.rec.irany = static_cast<unsigned char>(static_cast<signed char>(direction));
        text(k.rec.nev, "Mozg\xE1s");
        k.NewObj();
    }
    RAKTAR w;
    w.rec.raktarkod = kWarehouse;
    text(w.rec.nev, "K\xF6zponti rakt\xE1r");
    w.rec.tizedes = 2;
    w.rec.artipus = 5;
    w.NewObj();
}

// itemOf is a plain function pointer, so only lambdas without captures can be passed. Its result
// has to be below the count given to items, or the line names goods that were not stored.
void document(int32_t number, int32_t kind, int32_t date, int lines, int itemOf(int32_t, int)) {
    ANYAGFEJ h;
    h.rec.raktarkod = kWarehouse;
    h.rec.tetelszam = number;
    h.rec.mozgastipus = 1;
    h.rec.mozgasnem = kind;
    h.rec.beki = static_cast<unsigned char>(kind == 3 ? 255 : 1);
    h.rec.datum = date;
    h.rec.konyvmod = 1;
    text(h.rec.bizonylatszam, "B-2009");
    h.NewObj();
    char code[32];
    for (int l = 1; l <= lines; ++l) {
        std::snprintf(code, sizeof code, "CIKK-%05d", itemOf(number, l));
        AddDocumentLine(h, kWarehouse, number, l, code, l, 12.5);
    }
}

void items(int count, bool excise) {
    char code[32];
    for (int i = 0; i < count; ++i) {
        ARUTORZS a;
        std::snprintf(code, sizeof code, "CIKK-%05d", i);
        text(a.rec.cikkszam, code);
        text(a.rec.nev, "Csavar horganyzott");
        text(a.rec.mennyegyseg, "db");
        a.rec.specialis = excise ? 2 : 0;
        a.NewObj();
    }
}

// Numbers 1 to count spread over the twelve months, on days 1 to 28. Dividing by count + 1 keeps
// the last number in December: 20000 of 20000 gives month step 11 and day step 8, so 20091209.
int32_t dateOf(int number, int count) { return 20090101 + (number * 12 / (count + 1)) * 100 + number % 28; }

// Every item gets exactly ten lines, one for each l, because 7 and 20 000 have no common factor. A
// document's items lie far apart: document 1 takes 2010, 4013 and so on.
void fillCard() {
    movementTypes();
    items(kItems, false);
    for (int d = 1; d <= kCardDocuments; ++d)
        document(d, d % 3 == 0 ? 3 : 2, dateOf(d, kCardDocuments), kCardLines,
                 [](int32_t n, int l) { return static_cast<int>((n * 7 + l * 2003) % kItems); });
}

// One line per document, so each of the 200 goods gets 250 lines.
void fillExcise() {
    movementTypes();
    items(200, true);
    for (int d = 1; d <= kExciseDocuments; ++d)
        document(d, d % 3 == 0 ? 3 : 5, dateOf(d, kExciseDocuments), 1,
                 [](int32_t n, int) { return static_cast<int>(n % 200); });
}

#pragma pack(push, 1)
// Packed because the key is handed over as raw bytes with its sizeof: 29 bytes, where normal
// alignment would put three bytes of padding after cikkszam.
struct ItemLineKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t tetelszam, tetelsorszam;
};
struct DateKey {
    int32_t raktarkod, datum, tetelszam;
};
#pragma pack(pop)

// The card's lines walked bare in item order, each with its document head.
class CardWalk : public TAnyagQuery {
public:
    using TAnyagQuery::TAnyagQuery;
    int Execute() override {
        ANYAGFEJ fej;
        ANYAGLAB lab{KeyObj(dbrec::anyag::K_ANYAGLAB_CIKKSZAM, nullptr)};
        // The lowest key of the warehouse. No stored line has exactly this key, so a status of 2
        // with an address is the normal start; 2 without an address ends the walk with no lines.
        ItemLineKey from{kWarehouse, {}, 0, 0};
        lines = 0;
        int st = lab.Find(KeyObj(dbrec::anyag::K_ANYAGLAB_CIKKSZAM, &from, sizeof from));
        if (st == 2 && lab.Addr() != 0) st = 0;  // on the first line after the key
        for (; st == 0; st = lab.Goto(NavNext)) {
            // The key order goes on into the next warehouse, so the walk has to stop itself.
            if (lab.rec.raktarkod != kWarehouse) break;
            lab.ToANYAGFEJ(fej);
            lines += static_cast<long>(fej.IsOk());
        }
        return 0;
    }
    long lines = 0;
};

// The year's document heads walked bare in date order, each with its lines.
class ExciseWalk : public TAnyagQuery {
public:
    using TAnyagQuery::TAnyagQuery;
    int Execute() override {
        ANYAGFEJ fej{KeyObj(dbrec::anyag::K_ANYAGFEJ_DATUM, nullptr)};
        ANYAGLAB lab;
        ARUTORZS aru;
        // Date 0 lies before every document, so the walk takes all dates of the warehouse;
        // fillExcise gives only those of 2009.
        DateKey from{kWarehouse, 0, 0};
        lines = 0;
        int st = fej.Find(KeyObj(dbrec::anyag::K_ANYAGFEJ_DATUM, &from, sizeof from));
        if (st == 2 && fej.Addr() != 0) st = 0;  // on the first head after the key
        for (; st == 0; st = fej.Goto(NavNext)) {
            if (fej.rec.raktarkod != kWarehouse) break;
            for (fej.FirstANYAGLAB(lab); lab.IsOk(); lab[NavNext])
                lines += static_cast<long>(FindArticleRecord(aru, lab.rec.cikkszam));
        }
        return 0;
    }
    long lines = 0;
};

// List and walk run on the same company, and the pause keeps the walk out of the framework's time.
// The ratio is taken from the two sums, which gives the same as the averages.
template <class Query, class Walk>
void compare(benchmark::State& state, const std::function<void()>& fill, const char* job) {
    Company c(fill, [] {}, job);
    if (!c.ok) {
        state.SkipWithError("the company could not be made");
        return;
    }
    double walk = 0, list = 0;
    for (auto _ : state) {
        list += runOnce<Query>(c, state);
        state.PauseTiming();
        walk += runOnce<Walk>(c, state);
        state.ResumeTiming();
    }
    state.counters["walk_s"] = walk / static_cast<double>(state.iterations());
    state.counters["ratio"] = walk > 0 ? list / walk : 0;
}

void BM_StockCardItemised(benchmark::State& state) {
    compare<TAnyagKartonTetelesQuery, CardWalk>(
        state, fillCard, "LISTAKOD=702\nPARAM1=1\nPARAM3=~~~~~~~~~~~~~~~~\nPARAM5=1\nSORSZAM1=1\nSORSZAM2=99999\n");
}
BENCHMARK(BM_StockCardItemised)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ExciseRegisterItemised(benchmark::State& state) {
    // The two dates enclose all that dateOf can give, 20090101 to 20091228.
    compare<TAnyagKartonJovedekiTetelesQuery, ExciseWalk>(
        state, fillExcise, "LISTAKOD=702\nPARAM1=1\nPARAM5=6\nDATUM1=20090101\nDATUM2=20091231\n");
}
BENCHMARK(BM_ExciseRegisterItemised)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
