// Key ranges and prefix walks over Hungarian names follow the key order of the walked
// database's task: the shipped country table when the task loads it, CP1250 bytes otherwise.
#include <cstring>
#include <string>
#include <vector>

#include "dbtest.h"
#include "platform/vcl/dbclient.h"
#include "tervix/db/engine/rdmcmp.h"
#include "tervix/db/engine/recselector.h"
#include "tests/casename.h"

namespace {

using NevSel = TypedRecSelector<char[17], kTetel, kNev, ByteStructManipS<17>, true, true>;

// The names of the test, and two in lower case that byte order puts after every capital.
const std::vector<std::string>& names() {
    static const std::vector<std::string> n = {
        "Abel",     "Ábel"_cp,  "Ágnes"_cp, "Béla"_cp, "Csaba", "Cukor", "Olga",  "Oszkár"_cp,
        "Ödön"_cp, "Őri"_cp, "Ugor", "Úr"_cp,   "Zoltán"_cp, "ablak", "zab"};
    return n;
}

// A data root holding the test database; with the shipped country table when asked.
class NameDb {
public:
    explicit NameDb(bool withTable) {
        RDMErrorLogPath() = root.path + "/log/rdmerr.log";
        AnsiString name = root.makeDb("proba", "proba", "proba.dbd");
        if (withTable) {
            EXPECT_TRUE(sys::CopyFile(AnsiString(TERVIX_SOURCE_DIR) + "/data/vista.ctb", root.path + "/vista.ctb", true));
            session.ctbPath = root.path;
        }
        session.taskFilePath = root.path + "/vista.taf";
        EXPECT_TRUE(session.open());
        EXPECT_EQ(session.getCmp()->loaded(), withTable);
        db = session.openDb(name.c_str(), nullptr, true);
        EXPECT_NE(db, nullptr);
        EXPECT_TRUE(session.beginTrans("fill"));
        int num = 0;
        for (const std::string& n : names()) {
            tetel_rec r = Tetel(1, ++num, n.c_str());
            EXPECT_EQ(db->fillNew(kTetel, &r), 0);
        }
        EXPECT_TRUE(session.commitTrans());
    }
    ~NameDb() {
        session.close();
        RDMErrorLogPath() = AnsiString();
    }
    // The names in the order of the key walked with d_keynext.
    std::vector<std::string> keyOrder() {
        std::vector<std::string> out;
        char key[RDM_MAXKEYLEN] = {};
        for (int st = db->keyFirst(kNev); st == 0; st = db->keyNext(kNev)) {
            EXPECT_EQ(db->keyRead(key), 0);
            out.emplace_back(key);
        }
        return out;
    }
    std::vector<std::string> walk(RecSelector& sel) {
        auto store = VecStore::of<tetel_rec>(kTetel);
        EXPECT_EQ(RecSelector::select(sel, *store, true, db), 0);
        std::vector<std::string> out;
        for (size_t i = 0; i < store->rows.size(); ++i) out.emplace_back(store->row<tetel_rec>(i).nev);
        return out;
    }

    TempRoot root;
    RDMSession session;
    RDMDb* db = nullptr;
};

struct Key17 {
    char text[17] = {};
    explicit Key17(const char* s) { std::strncpy(text, s, sizeof text - 1); }
};

struct WalkCase {
    const char* what;
    bool withTable;
    bool ignoreCase;
    const char* lower;
    const char* upper;  // null: a prefix walk of the lower text
    std::vector<std::string> expected;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.what; }

class TextWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TextWalkTest, DeliversTheKeysOfTheRangeInKeyOrder) {
    const WalkCase& c = GetParam();
    NameDb d(c.withTable);
    Key17 lo(c.lower), up(c.upper ? c.upper : "");
    NevSel sel(&lo.text, c.upper ? &up.text : nullptr);
    sel.ignoreCase = c.ignoreCase;
    if (!c.upper) sel.setPrefixMode(true, 0);
    EXPECT_EQ(d.walk(sel), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWalkTest,
    ::testing::Values(
        WalkCase{"A..Bz with the table", true, true, "A", "Bz", {"Abel", "ablak", "Ábel"_cp, "Ágnes"_cp, "Béla"_cp}},
        WalkCase{"A..Bz with the table, letter case kept", true, false, "A", "Bz",
                 {"Abel", "ablak", "Ábel"_cp, "Ágnes"_cp, "Béla"_cp}},
        WalkCase{"O..Öz", true, true, "O", "Öz"_cp, {"Olga", "Oszkár"_cp, "Ödön"_cp}},
        WalkCase{"Ö..Őz", true, true, "Ö"_cp, "Őz"_cp, {"Ödön"_cp, "Őri"_cp}},
        WalkCase{"U..Úz", true, true, "U", "Úz"_cp, {"Ugor", "Úr"_cp}},
        WalkCase{"accented bounds", true, true, "Ábel"_cp, "Ágnes"_cp, {"Ábel"_cp, "Ágnes"_cp}},
        WalkCase{"prefix A", true, true, "A", nullptr, {"Abel", "ablak"}},
        WalkCase{"prefix Á", true, true, "Á"_cp, nullptr, {"Ábel"_cp, "Ágnes"_cp}},
        WalkCase{"prefix c", true, true, "c", nullptr, {"Csaba", "Cukor"}},
        WalkCase{"prefix Cs", true, false, "Cs", nullptr, {"Csaba"}},
        // Without a table the keys are in byte order: lower case after every capital, the
        // accented capitals after both. A case-insensitive range stops at its last key anyway.
        WalkCase{"A..Zz by bytes, letter case ignored", false, true, "A", "Zz",
                 {"Abel", "Béla"_cp, "Csaba", "Cukor", "Olga", "Oszkár"_cp, "Ugor", "Zoltán"_cp}},
        WalkCase{"A..Zz by bytes", false, false, "A", "Zz",
                 {"Abel", "Béla"_cp, "Csaba", "Cukor", "Olga", "Oszkár"_cp, "Ugor", "Zoltán"_cp}},
        WalkCase{"A..Bz by bytes (é is above z)", false, true, "A", "Bz", {"Abel"}},
        WalkCase{"prefix A by bytes", false, true, "A", nullptr, {"Abel"}},
        WalkCase{"prefix Á by bytes", false, true, "Á"_cp, nullptr, {"Ábel"_cp, "Ágnes"_cp}}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.what);
    });

TEST(TextOrder, TheKeyOrderOfTheShippedTableAndOfBytes) {
    const std::vector<std::string> hungarian = {
        "Abel", "ablak", "Ábel"_cp, "Ágnes"_cp, "Béla"_cp, "Csaba", "Cukor", "Olga",
        "Oszkár"_cp, "Ödön"_cp, "Őri"_cp, "Ugor", "Úr"_cp, "zab", "Zoltán"_cp};
    const std::vector<std::string> bytes = {
        "Abel", "Béla"_cp, "Csaba", "Cukor", "Olga", "Oszkár"_cp, "Ugor", "Zoltán"_cp,
        "ablak", "zab", "Ábel"_cp, "Ágnes"_cp, "Őri"_cp, "Ödön"_cp, "Úr"_cp};
    EXPECT_EQ(NameDb(true).keyOrder(), hungarian);
    EXPECT_EQ(NameDb(false).keyOrder(), bytes);
}

// The engine's keys under the shipped country table and the client dataset's text indexes
// give the same order, so a list read by key and sorted again in a grid stays as it was.
TEST(TextOrder, TheEngineKeysAndTheDatasetIndexesAgree) {
    const std::vector<std::string> keys = NameDb(true).keyOrder();
    ASSERT_EQ(keys.size(), names().size());
    for (TIndexOptions options : {TIndexOptions(0), TIndexOptions(ixCaseInsensitive)}) {
        TClientDataSet ds(nullptr);
        ds.FieldDefs()->Add("nev", ftString, 16);
        ds.CreateDataSet();
        for (auto it = names().rbegin(); it != names().rend(); ++it) {
            ds.Append();
            ds.FieldByName("nev")->SetAsString(AnsiString(*it));
            ds.Post();
        }
        ds.IndexDefs()->Add("ix", "nev", options);
        ds.SetIndexName("ix");
        std::vector<std::string> rows;
        for (ds.First(); !ds.Eof(); ds.Next()) rows.push_back(ds.FieldByName("nev")->AsString().str());
        EXPECT_EQ(rows, keys) << options;
    }
}

}  // namespace
