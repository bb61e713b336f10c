// The price forms of an item group: reading them with the forms' settings, and writing forms
// together with the group's rules.
#include <algorithm>
#include <map>

#include "torzsadatoktest.h"
#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/services/QzTorzsadatok.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using dbrec::anyag::CIKKARFORMA;
using dbrec::param::ARFORMA;

// Checks that price forms, held in the parameter database, and a group's rules, held in module 7's
// database, are read as one joined dataset and written as one operation. Forma and Szabaly build
// the input records; formNames and rules read both tables back as maps, so results are compared by
// code and not by row order. The write cases run in sequence on the same tables, so each one
// expects what the earlier ones left plus its own changes. Both tests finish under a write lock on
// the rules, where the calls must return 5.
arforma_rec Forma(int32_t kod, const char* nev, int32_t pontossag = 0) {
    arforma_rec f{};
    f.arformakod = kod;
    f.rogzitesido = pontossag;
    SVC_TEXT(f, arformanev, nev);
    return f;
}

// The last field is the net flag, which the dataset shows inverted: netto 0 reads back as brutto
// true, the default 1 as false.
cikkarforma_rec Szabaly(int32_t csoport, int32_t forma, float konstans, unsigned char netto = 1) {
    return {csoport, forma, 0, 1.0f, konstans, netto};
}

class Cikkarforma : public TorzsadatokTest {
protected:
    std::map<int32_t, std::string> formNames() {
        std::map<int32_t, std::string> out;
        for (const auto& f : all<arforma_rec>(param, ARFORMA)) out[Val(f.arformakod)] = f.arformanev;
        return out;
    }
    // Keyed by group and form together, so {4, 3} and {6, 3} can stand side by side. Only the
    // constant is kept for comparison.
    std::map<std::pair<int32_t, int32_t>, float> rules() {
        std::map<std::pair<int32_t, int32_t>, float> out;
        for (const auto& r : all<cikkarforma_rec>(module(7), CIKKARFORMA))
            out[{Val(r.cikkcsoportkod), Val(r.arforma)}] = r.konstans;
        return out;
    }
};

TEST_F(Cikkarforma, ReadGivesOneRowPerPriceForm) {
    put(param, ARFORMA, std::vector<arforma_rec>{Forma(1, "Lista", 2), Forma(2, "Nagyker", 0), Forma(3, "Akció", 1)});
    // The rule of group 5 for form 1 must not reach group 4, whose row for form 1 is expected
    // bare, with constant 0.
    put(module(7), CIKKARFORMA,
        std::vector<cikkarforma_rec>{Szabaly(4, 2, 10.0f, 0), Szabaly(4, 9, 5.0f), Szabaly(5, 1, 7.0f)});
    struct Row {
        int32_t forma, pontossag;
        bool brutto;
        float konstans;
    };
    struct Case {
        int32_t csoport;
        std::vector<Row> rows;  // in the dataset's key order
    } cases[] = {
        {4, {{1, 2, false, 0}, {2, 0, true, 10.0f}, {3, 1, false, 0}, {9, 0, false, 5.0f}}},  // 9: its form is gone
        {6, {{1, 2, false, 0}, {2, 0, false, 0}, {3, 1, false, 0}}},                           // no rules: bare rows
    };
    for (const Case& c : cases) {
        LocalCds<TDBWCikkarformaCDS> ds;
        ASSERT_EQ(qz->ReadCikkarformak(ds, c.csoport), 0) << c.csoport;
        // A wrong count stops the test here, since the loop below steps by the expected rows and
        // does not look for the dataset's end.
        ASSERT_EQ(ds->RecordCount(), static_cast<int>(c.rows.size())) << c.csoport;
        ds->First();
        for (const Row& r : c.rows) {
            EXPECT_EQ(ds->cikkcsoportkod->AsInteger(), c.csoport);
            EXPECT_EQ(ds->arforma->AsInteger(), r.forma) << c.csoport;
            EXPECT_EQ(ds->pontossag->AsInteger(), r.pontossag) << c.csoport << "/" << r.forma;
            EXPECT_EQ(ds->brutto->AsBoolean(), r.brutto) << c.csoport << "/" << r.forma;
            EXPECT_FLOAT_EQ(static_cast<float>(ds->konstans->AsFloat()), r.konstans) << c.csoport << "/" << r.forma;
            ds->Next();
        }
    }
    // The same read of group 4 succeeded above, so the 5 comes from the lock alone.
    auto held = holdWriteLock(7, CIKKARFORMA);
    LocalCds<TDBWCikkarformaCDS> ds;
    EXPECT_EQ(qz->ReadCikkarformak(ds, 4), 5);
}

TEST_F(Cikkarforma, WritesFormsAndRulesTogether) {
    using Names = std::map<int32_t, std::string>;
    using Rules = std::map<std::pair<int32_t, int32_t>, float>;
    // Forms and rules pair up by position. The rules carry 0 for group and form, and the call
    // supplies both: the group from csoport, the form from the code its partner ends up with. In
    // the second case the highest code is 3, B2 uses up 4 while keeping 2, so D becomes 5 and its
    // constant 6.0 is stored under {4, 5}.
    struct Case {
        bool uj;
        std::vector<arforma_rec> forms;
        std::vector<cikkarforma_rec> rules;
        int32_t csoport;
        Names names;
        Rules stored;
    } cases[] = {
        // new forms on an empty table get 1, 2, 3; the rules are stored as given
        {true, {Forma(0, "A", 2), Forma(0, "B"), Forma(0, "C")},
         {Szabaly(0, 0, 1.006f), Szabaly(0, 0, 2.4f), Szabaly(0, 0, 3.0f)}, 4,
         {{1, "A"}, {2, "B"}, {3, "C"}}, {{{4, 1}, 1.006f}, {{4, 2}, 2.4f}, {{4, 3}, 3.0f}}},
        // an existing form is overwritten (a code is used up all the same), a new one takes the next code
        {true, {Forma(2, "B2"), Forma(0, "D")}, {Szabaly(0, 0, 5.0f), Szabaly(0, 0, 6.0f)}, 4,
         {{1, "A"}, {2, "B2"}, {3, "C"}, {5, "D"}}, {{{4, 1}, 1.006f}, {{4, 2}, 5.0f}, {{4, 3}, 3.0f}, {{4, 5}, 6.0f}}},
        // update keeps the rows' codes and adds the rule of another group
        {false, {Forma(3, "C2"), Forma(8, "H")}, {Szabaly(0, 0, 7.0f), Szabaly(0, 0, 8.0f)}, 6,
         {{1, "A"}, {2, "B2"}, {3, "C2"}, {5, "D"}, {8, "H"}},
         {{{4, 1}, 1.006f}, {{4, 2}, 5.0f}, {{4, 3}, 3.0f}, {{4, 5}, 6.0f}, {{6, 3}, 7.0f}, {{6, 8}, 8.0f}}},
    };
    for (const Case& c : cases) {
        auto forms = CollectOf(ARFORMA, c.forms);
        auto rows = CollectOf(CIKKARFORMA, c.rules);
        int status = c.uj ? qz->CreateCikkarforma(*rows, *forms, c.csoport)
                          : qz->UpdateCikkarforma(*rows, *forms, c.csoport);
        EXPECT_EQ(status, 0) << c.uj;
        EXPECT_EQ(formNames(), c.names) << c.uj;
        auto got = rules();
        // Equal sizes rule out extra rules. A missing key would make got[k] insert 0, which no
        // expected constant equals, so the loop catches that too.
        ASSERT_EQ(got.size(), c.stored.size()) << c.uj;
        for (const auto& [k, v] : c.stored) EXPECT_FLOAT_EQ(got[k], v) << k.first << "/" << k.second;
    }

    // a refused lock, or a failure in the rules' database, leaves nothing of the call
    const Names names = formNames();
    const auto before = rules();
    {
        // Only the rules are locked, yet the new form X must not stay behind either, although its
        // table is in the other database.
        auto held = holdWriteLock(7, CIKKARFORMA);
        auto forms = CollectOf(ARFORMA, std::vector<arforma_rec>{Forma(0, "X")});
        auto rows = CollectOf(CIKKARFORMA, std::vector<cikkarforma_rec>{Szabaly(0, 0, 1.0f)});
        EXPECT_EQ(qz->CreateCikkarforma(*rows, *forms, 4), 5);
        EXPECT_EQ(qz->UpdateCikkarforma(*rows, *forms, 4), 5);
    }
    EXPECT_EQ(formNames(), names);
    EXPECT_EQ(rules().size(), before.size());
}

}  // namespace
