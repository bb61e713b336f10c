// The product-fee data of the goods: the KT-code operations as one table, and the list of kind
// 725 on seeded goods and fee records against its golden queues (golden/ktadat_<case>.que).
#include <chrono>
#include <string>
#include <vector>

#include "listfixture.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagtermekdij.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

// Checks the product-fee codes in two layers: first the text functions on their own, against
// tables of inputs and expected texts, then the list of goods on a seeded company. The seeded fee
// records draw on the same ranges as the tables, including kinds that have no text. One company is
// kept for the whole suite, and two further tests on the same fixture run the list without a
// parameter, one for the title of a currency warehouse and one for the waiting on a locked
// warehouse.
TEST(KTCodes, CategoryUnitAndMarks) {
    // The first character picks the category. After a 4 the second decides too: a letter, as in
    // 4B8123, makes it commercial packaging, a digit, as in 49A123, plain packaging. Pieces need B
    // or O followed by 9, in either case for the B, so 4b9123 counts and 4B8123 or 4P9 doesn't.
    // The type adds its mark to the name even when there is no category: 3100 with type 1 is just
    // "H".
    const struct {
        const char* code;
        int16_t type;
        const char* category;
        const char* name;
        bool pieces;
    } cases[] = {
        {"4b9123", 1, "kereskedelmi csomagolás"_cp, "kereskedelmi csomagolásH"_cp, true},
        {"4O9", 0, "kereskedelmi csomagolás"_cp, "kereskedelmi csomagolás"_cp, true},
        {"4B8123", 2, "kereskedelmi csomagolás"_cp, "kereskedelmi csomagolásE1"_cp, false},
        {"49A123", 2, "csomagolás"_cp, "csomagolásE1"_cp, false},
        {"41", 0, "csomagolás"_cp, "csomagolás"_cp, false},
        {"4A", 0, "kereskedelmi csomagolás"_cp, "kereskedelmi csomagolás"_cp, false},
        {"4P9", 0, "kereskedelmi csomagolás"_cp, "kereskedelmi csomagolás"_cp, false},
        {"3100", 1, "", "H", false},
        {"7100", 0, "", "", false},
        {"5123", 3, "akkumulátor"_cp, "akkumulátorE2"_cp, false},
        {"5123", 4, "akkumulátor"_cp, "akkumulátor"_cp, false},
        {"1", 0, "elektromos és elektronikai berendezés"_cp, "elektromos és elektronikai berendezés"_cp, false},
        {"2", 0, "gumiabroncs", "gumiabroncs", false},
        {"6", 0, "egyéb kőolajtermékek"_cp, "egyéb kőolajtermékek"_cp, false},
        {"8", 0, "hűtőközeg"_cp, "hűtőközeg"_cp, false},
        {"9", 0, "reklámhordozó papír"_cp, "reklámhordozó papír"_cp, false},
        {"", 0, "", "", false},
    };
    // The code is streamed into each message, since all the rows share one test and a failure
    // would not otherwise tell which row it was.
    for (const auto& c : cases) {
        EXPECT_STREQ(KTKategoria(c.code), c.category) << c.code;
        EXPECT_STREQ(KTMegnevezes(c.code, c.type), c.name) << c.code << " " << c.type;
        EXPECT_EQ(KTDarabos(c.code), c.pieces) << c.code;
    }
    // A null code is treated like an empty one: no category and not counted in pieces.
    EXPECT_STREQ(KTKategoria(nullptr), "");
    EXPECT_FALSE(KTDarabos(nullptr));
    // Types outside 1 to 3, negative ones included, give an empty string and never null, so the
    // mark can be appended without a test.
    const struct {
        int16_t type;
        const char* mark;
    } marks[] = {{1, "H"}, {2, "E1"}, {3, "E2"}, {0, ""}, {4, ""}, {-1, ""}};
    for (const auto& m : marks) EXPECT_STREQ(KTTipusJel(m.type), m.mark) << m.type;
    // Unlike the marks, an unknown kind gives a null pointer, while kind 0 gives an empty text. A
    // caller has to test the result before using it as a string.
    const struct {
        long kind;
        const char* text;
    } kinds[] = {{0, ""},
                 {1, "nincs mentesség/kedvezmény"_cp},
                 {2, "kedvezményben részesül"_cp},
                 {3, "részben mentes"_cp},
                 {4, "hasznosítási díj megfizetve"_cp},
                 {5, "hasznosítási díj részben megfizetve"_cp},
                 {6, "első forgalomba hozatalkor megfizetve"_cp},
                 {7, "termékdíj megfizetésre került"_cp},
                 {8, "fizetés átvállalásra került"_cp},
                 {9, nullptr},
                 {-1, nullptr}};
    for (const auto& k : kinds) {
        if (k.text)
            EXPECT_STREQ(KTDijfajta(k.kind), k.text) << k.kind;
        else
            EXPECT_EQ(KTDijfajta(k.kind), nullptr) << k.kind;
    }
}

arutermekdij_rec Fee(const char* item, const char* kt, double menny, double ar, int32_t kind, double kedv,
                     const char* partner, unsigned char type) {
    // The braces zero the whole record, so a field that isn't set here is 0 and not leftover
    // memory.
    arutermekdij_rec r{};
    Text(r.cikkszam, item);
    Text(r.ktkod, kt);
    r.menny = menny;
    r.ar = ar;
    r.dijfajta = kind;
    r.kedv = kedv;
    Text(r.partner, partner);
    r.tipus = type;
    return r;
}

struct KTCase {
    const char* name;
    const char* job;  // after LISTAKOD=725
    int status;
};
void PrintTo(const KTCase& c, std::ostream* os) { *os << c.name; }

class KTListTest : public ::testing::TestWithParam<KTCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        StockCompany& c = *company_;
        raktar_rec currency = Warehouse(2, "Deviza raktár"_cp, 1, 2);
        // Only this mark tells the second warehouse's kind from the first's. The title test below
        // relies on it.
        currency.devizas = 1;
        c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2), currency});
        c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{Item("AKKU-12", "Akkumulátor 12 V 60 Ah"_cp),
                                                       Item("DOB-1", "Gyűjtődoboz"_cp),
                                                       Item("SZEG-1", "Szeg díj nélkül"_cp)});
        // AKKU-12 has three fee records, DOB-1 one and SZEG-1 none, so the list meets goods with
        // several, one and no records. Kinds 9 and -1 are numbers for which KTDijfajta gives null,
        // and types 3, 1, 2 and 0 cover each mark and its absence.
        c.Stock(a::ARUTERMEKDIJ,
                std::vector<arutermekdij_rec>{
                    Fee("AKKU-12", "5123", 14.2, 57, 1, 0, "P001", 3),
                    Fee("AKKU-12", "4b9111", 1, 19, 9, 12.5, "", 1),
                    // A recovery organisation that is not among the partners.
                    Fee("AKKU-12", "41", 0.35, 19, -1, 0, "NINCS", 2),
                    Fee("DOB-1", "4B8123", 0.12, 19, 0, 100, "P001", 0),
                });
        // P001 is the only partner stored, so the fee records naming NINCS or nobody have no
        // partner name to find.
        partner_rec p{};
        Text(p.partnerkod, "P001");
        Text(p.partnernev, "Hasznosító Koordináló Szervezet Nonprofit Kft."_cp);
        c.Partner(dbrec::partner::PARTNER, std::vector<partner_rec>{p});
    }
    // The parameterized cases and the plain tests form two suites on this class, so the company is
    // built and deleted once for each. Setting the pointer to null keeps a deleted company from
    // being used in between.
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* KTListTest::company_ = nullptr;

TEST_P(KTListTest, QueueAsGolden) {
    const KTCase& c = GetParam();
    RegisterAnyagKTQueries();
    // Warehouse 1 is fixed here and the cases add only the range and the pattern. The plain tests
    // below can't call GetParam, as they have no parameter, and write out the whole job.
    ListRun run = RunStockList(*company_, std::string("LISTAKOD=725\nPARAM1=1\n") + c.job);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("ktadat_") + c.name + ".que");
}

// The case name is also part of the golden file's name, so renaming a case means renaming its
// file. NoGoods ends with 103 because no seeded code lies between X and XZ.
INSTANTIATE_TEST_SUITE_P(
    Lists, KTListTest,
    ::testing::Values(KTCase{"All", "PARAM2=A\nPARAM3=ZZZ\n", 0},
                      // An empty last code lists the first code's item alone.
                      KTCase{"OneItem", "PARAM2=DOB-1\nPARAM3=\n", 0},
                      KTCase{"Pattern", "PARAM2=A\nPARAM3=ZZZ\nPARAM4=D****\n", 0},
                      KTCase{"NoGoods", "PARAM2=X\nPARAM3=XZ\n", 103}),
    [](const ::testing::TestParamInfo<KTCase>& i) { return std::string(i.param.name); });

// A currency warehouse is named in the title as any other, without a mark.
TEST_F(KTListTest, ACurrencyWarehouseIsNamedWithoutAMark) {
    // Repeated in each test, since any of them may be run alone.
    RegisterAnyagKTQueries();
    ListRun run = RunStockList(*company_, "LISTAKOD=725\nPARAM1=2\nPARAM2=A\nPARAM3=ZZZ\n");
    ASSERT_EQ(run.status, 0) << run.queue;
    const std::string title = "anyag / "_a.str() + "Deviza raktár"_cp;
    const size_t at = run.queue.find(title);
    ASSERT_NE(at, std::string::npos) << run.queue;
    // The character right after the name is compared, so a mark such as the asterisk the stock
    // query base adds for a foreign warehouse would fail here.
    EXPECT_EQ(run.queue.substr(at + title.size(), 1), "\x7F") << "the cell ends after the name";
}

// The warehouse is locked with a group of five tries: a lock another task keeps is waited for
// through the pauses between them before the run gives up.
TEST_F(KTListTest, TheWarehouseLockIsTriedFiveTimes) {
    RegisterAnyagKTQueries();
    RAKTAR held;
    // The second task lives until the end of the test, so the lock is never released during the
    // run and all the tries must fail.
    SecondTask other(company_->StockDb(), held);
    // A steady clock is used because a change of the system time would distort the measured wait.
    const auto start = std::chrono::steady_clock::now();
    ListRun run = RunStockList(*company_, "LISTAKOD=725\nPARAM1=1\nPARAM2=A\nPARAM3=ZZZ\n");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 601);
    // four pauses of 50 ms at the least between five tries; a single try does not pause
    EXPECT_GE(waited, std::chrono::milliseconds(190));
}

}  // namespace
