// The stock query base on a small company: the stock database with the warehouse, headline date
// and temporary database of a run, unit conversions, prices by price form, the item code
// filter, movement values and the heading's warehouse suffix.
#include <cstring>
#include <functional>

#include "listtest.h"
#include "platform/sys/datetime.h"
#include "tervix/lists/anyagquery.h"
#include "tervix/lists/tempdb.h"

using namespace listtest;

namespace {

// Runs the stock query base for real and checks it from inside: StockProbe's Execute hands control
// to a body set by the test, so the expectations run in the middle of MakeQuery, while the
// databases of the run are open. StockBaseTest seeds the company those runs read, and what follows
// MakeQuery checks what the run left behind. The tests of the code mask, the movement value and
// the heading suffix open no database. The suffix test fills the heading itself and calls
// AddTitleSuffix without running the query.
class StockProbe : public TAnyagQuery {
public:
    using TAnyagQuery::TAnyagQuery;
    std::function<void(StockProbe&)> body;
    // An unset body is skipped, since calling an empty std::function throws. The run that must
    // fail on its missing stock database sets none.
    int Execute() override {
        if (body) body(*this);
        return 0;
    }
    int PrintList() override { return 0; }
};

// GoogleTest builds a new fixture for each test, so each one starts from its own freshly seeded
// company. An ASSERT inside a seeding lambda leaves only that lambda, but GoogleTest then skips
// the test body because SetUp recorded a fatal failure.
class StockBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.Standard();
        // The folder numbers 001/07/000 are the 1, 7, 0 the tests pass to Aim, which is how a run
        // comes to read these records.
        WithDb<ListDb::Stock>(data.Db("001/07/000", "anyag"), [](StoreDb&) {
            RAKTAR r1, r2;
            r1.rec.raktarkod = 1;
            std::strcpy(r1.rec.nev, "RAKTAR1");
            r1.rec.tizedes = 3;
            r1.rec.devizas = 1;
            r2.rec.raktarkod = 2;
            // Both hex escapes end where they should because the next letter, r, is no hex digit.
            // A letter from a to f there would be read as part of the escape.
            std::strcpy(r2.rec.nev, "F\xF5rakt\xE1r");
            ASSERT_EQ(r1.NewObj(), 0);
            ASSERT_EQ(r2.NewObj(), 0);
            struct Item {
                const char* code;
                int twoUnits;
                float num, den;
            };
            // One item for each way through UnitRatio: KET is marked as two-unit and gives 10 / 4
            // = 2.5, EGY has the same numbers without the mark, and NULLA has the mark but nothing
            // to divide by.
            for (Item i : {Item{"KET", 1, 10, 4}, Item{"EGY", 0, 10, 4}, Item{"NULLA", 1, 10, 0}}) {
                ARUTORZS a;
                std::strcpy(a.rec.cikkszam, i.code);
                a.rec.ketegyseges = static_cast<unsigned char>(i.twoUnits);
                a.rec.szamlalo = i.num;
                a.rec.nevezo = i.den;
                ASSERT_EQ(a.NewObj(), 0);
            }
            RAKTARTORZS t;
            t.rec.raktarkod = 1;
            std::strcpy(t.rec.cikkszam, "KET");
            // The three prices here and the 150 of the sales price record all differ, so a price
            // form that reads the wrong field shows up in the table of prices below.
            t.rec.nyilvar = 100;
            t.rec.utolsoftar = 110;
            t.rec.utolsodevar = 0.5;
            ASSERT_EQ(t.NewObj(), 0);
            ELADASIAR e;
            e.rec.raktarkod = 1;
            std::strcpy(e.rec.cikkszam, "KET");
            e.rec.arforma = 5;
            e.rec.ar = 150;
            ASSERT_EQ(e.NewObj(), 0);
        });
        WithDb<ListDb::Param>(data.Db("001/01/000", "param"), [](StoreDb&) {
            LONGPARAM p;
            p.rec.kod = 1;
            // A date stored as a plain yyyymmdd number. HeadlineDate returns it unchanged, but
            // only in a run that asked for the parameter database.
            p.rec.ertek = 20261130;
            ASSERT_EQ(p.NewObj(), 0);
        });
    }
    Companies data;
};

TEST_F(StockBaseTest, ARunWithWarehousePricesUnitsAndTheTemporaryDatabase) {
    StockProbe q(nullptr, nullptr, data.root.c_str(), "JOB", nullptr);
    Aim(q, data.root, 1, 7, 0);
    // Both flags must be set before MakeQuery, because the databases they ask for have to be open
    // by the time the body runs.
    q.needsParamDb = true;
    q.needsTempDb = true;
    struct Price {
        const char* item;
        int form;
        double price;
    };
    q.body = [&](StockProbe& s) {
        // Selecting the warehouse fills quantityDecimals and foreignWarehouse from its record and
        // extends the heading. The asterisk after RAKTAR1 comes from devizas being 1.
        EXPECT_EQ(s.SelectRaktar(1), 0);
        EXPECT_EQ(s.quantityDecimals, 3);
        EXPECT_EQ(s.foreignWarehouse, 1);
        EXPECT_STREQ(s.heading, "Anyag / RAKTAR1*");
        EXPECT_EQ(s.HeadlineDate(), 20261130);
        EXPECT_NE(TEMP_TASK::Instance().Db(), nullptr);
        EXPECT_DOUBLE_EQ(s.UnitRatio("KET"), 2.5);
        EXPECT_DOUBLE_EQ(s.UnitRatio("EGY"), 1.0);    // not marked as two-unit
        EXPECT_DOUBLE_EQ(s.UnitRatio("NULLA"), 1.0);  // zero denominator
        EXPECT_DOUBLE_EQ(s.UnitRatio("NINCS"), 1.0);
        // With 4 the quantity is divided by the unit ratio, 10 / 2.5 = 4, and with 3 it stays 10.
        // This holds only until unitMode is set to 0 further down.
        EXPECT_DOUBLE_EQ(s.ConvertQuantity("KET", 4, 10), 4.0);
        EXPECT_DOUBLE_EQ(s.ConvertQuantity("KET", 3, 10), 10.0);
        long codes[2] = {-1, -1};
        // Kind 11 takes the second pair of codes, 3 and 4, and kind 1 the first pair. The quantity
        // is 5 / 2.5 = 2.
        EXPECT_DOUBLE_EQ(s.ConvertQuantityByKind("KET", 4, 11, 5, 1, 2, 3, 4, codes), 2.0);
        EXPECT_EQ(codes[0], 3);
        EXPECT_EQ(codes[1], 4);
        s.ConvertQuantityByKind("KET", 4, 1, 5, 1, 2, 3, 4, codes);
        EXPECT_EQ(codes[0], 1);
        // From here on the conversion is reversed: 3 multiplies, 10 * 2.5 = 25, and 4 leaves the
        // quantity at 10. The first code is then 0, whichever pair was passed.
        s.unitMode = 0;
        EXPECT_DOUBLE_EQ(s.ConvertQuantityByKind("KET", 3, 1, 10, 1, 2, 3, 4, codes), 25.0);
        EXPECT_EQ(codes[0], 0);
        EXPECT_DOUBLE_EQ(s.ConvertQuantity("KET", 4, 10), 10.0);
        // Form 5 is found in the sales price record. Form 7 has no such record, and EGY has no
        // stock record in warehouse 1, so both give 0 and not an error.
        for (Price p : {Price{"KET", kArformaNyilvar, 100}, Price{"KET", kArformaUtolsoFt, 110},
                        Price{"KET", kArformaUtolsoDev, 0.5}, Price{"KET", kArformaNincs, 0}, Price{"KET", 5, 150},
                        Price{"KET", 7, 0}, Price{"EGY", kArformaNyilvar, 0}})
            EXPECT_DOUBLE_EQ(GetArformaAr(1, p.item, p.form), p.price) << p.item << " " << p.form;
    };
    EXPECT_EQ(q.MakeQuery(), 0);
    // TEMP_TASK is a single shared instance, so a database or path left in it would carry over
    // into the next run.
    EXPECT_EQ(TEMP_TASK::Instance().Db(), nullptr);
    EXPECT_TRUE(TEMP_TASK::Instance().BasePath().IsEmpty());
    EXPECT_TRUE(sys::ListDir(data.root, "dbwtemp*").empty());  // the run left no files behind
}

TEST_F(StockBaseTest, MissingStockDatabaseAndHeadlineDateWithoutParameter) {
    {
        StockProbe none(nullptr, nullptr, data.root.c_str(), "JOB", nullptr);
        Aim(none, data.root, 1, 11, 0);  // the partner folder holds no stock database
        EXPECT_EQ(none.MakeQuery(), kListStockDbFailed);
    }

    // SetUp did store a headline date, but needsParamDb stays unset here, so the run doesn't read
    // it.
    StockProbe noDate(nullptr, nullptr, data.root.c_str(), "JOB", nullptr);
    Aim(noDate, data.root, 1, 7, 0);  // no parameter database: the run date
    // Starting from 0 makes the comparison fail if the body never ran.
    long date = 0;
    noDate.body = [&](StockProbe& s) { date = s.HeadlineDate(); };
    EXPECT_EQ(noDate.MakeQuery(), 0);
    EXPECT_EQ(date, sys::DateToLong(Date()));
}

struct MaskCase {
    const char* name;
    const char* pattern;
    const char* code;
    int match;
};
// GoogleTest finds PrintTo by argument type and uses it to show the parameter. Without it the
// struct would be printed as raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }
class CodeMaskTest : public ::testing::TestWithParam<MaskCase> {};
// The star stands for exactly one character, so AB*D takes ABXD but not AXCD, whose second letter
// differs. Characters beyond the pattern are ignored, while a code shorter than the pattern fails.
TEST_P(CodeMaskTest, Matches) {
    unsigned char mask[16];
    BuildCodeMask(GetParam().pattern, mask);
    EXPECT_EQ(CodeMatchesMask(mask, GetParam().code, GetParam().pattern), GetParam().match);
}
INSTANTIATE_TEST_SUITE_P(Cases, CodeMaskTest,
                         ::testing::Values(MaskCase{"StarInTheMiddle", "AB*D", "ABCD", 1},
                                           MaskCase{"AnyCharacterAtTheStar", "AB*D", "ABXD", 1},
                                           MaskCase{"AnythingAfterThePattern", "AB*D", "ABCDEF", 1},
                                           MaskCase{"OtherCharacterBeforeTheStar", "AB*D", "AXCD", 0},
                                           MaskCase{"ShorterCode", "ABCD", "AB", 0},
                                           MaskCase{"EmptyPatternMatchesAll", "", "BARMI", 1},
                                           MaskCase{"LongCodesCutAt16", "0123456789ABCDEF", "0123456789ABCDEFXYZ", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Kinds 5 and 6 return the price itself when the quantity is 0, where kind 1 returns 0 * 12.5 = 0.
// With a quantity, kind 5 multiplies as usual: 2 * 12.5 = 25.
TEST(MovementValueTest, ZeroQuantityOfKinds5And6GivesThePrice) {
    EXPECT_DOUBLE_EQ(MovementValue(5, 0, 12.5), 12.5);
    EXPECT_DOUBLE_EQ(MovementValue(6, 0, 12.5), 12.5);
    EXPECT_DOUBLE_EQ(MovementValue(1, 0, 12.5), 0);
    EXPECT_DOUBLE_EQ(MovementValue(5, 2, 12.5), 25);
}

// The suffix is " / ", the text and an asterisk when the flag is set: 1 + 3 + 7 + 1 = 12. The
// heading stops at 63 characters, so one of 58 still gets " / HO", while one of 59 gets nothing at
// all.
struct SuffixCase {
    const char* name;
    int headingLength;
    const char* text;
    int flag;
    const char* expectedTail;
    int expectedLength;
};
void PrintTo(const SuffixCase& c, std::ostream* os) { *os << c.name; }
class TitleSuffixTest : public ::testing::TestWithParam<SuffixCase> {};
TEST_P(TitleSuffixTest, HeadingLine) {
    const SuffixCase& c = GetParam();
    StockProbe q(nullptr, nullptr, "", "JOB", nullptr);
    // The zeros behind the H characters end the string, so headingLength must stay below the size
    // of the heading.
    std::memset(q.heading, 0, sizeof q.heading);
    std::memset(q.heading, 'H', static_cast<size_t>(c.headingLength));
    q.AddTitleSuffix(c.text, c.flag);
    std::string h = q.heading;
    EXPECT_EQ(static_cast<int>(h.size()), c.expectedLength);
    EXPECT_EQ(h.substr(static_cast<size_t>(c.headingLength)), c.expectedTail);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleSuffixTest,
    ::testing::Values(SuffixCase{"ForeignWarehouse", 1, "RAKTAR1", 1, " / RAKTAR1*", 12},
                      SuffixCase{"CutAt63", 58, "HOSSZU RAKTARNEV", 0, " / HO", 63},
                      SuffixCase{"FullHeadingUnchanged", 59, "RAKTAR1", 1, "", 59},
                      SuffixCase{"EmptyTextUnchanged", 10, "", 1, "", 10}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
