// The parameter service: typed module parameters by group and index, the setters, the home
// currency, collection codes by key, the mandatory-field checks, exchange rates, ledger-account
// descriptions, the VAT table and the small helpers.
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/vcl/dbclient.h"
#include "servicetest.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "platform/rdm/rdm.h"
#include "tervix/db/records/inmemory.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/services/DBWParam.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::param;

// Runs DBWParam against the fixture's databases and checks both the status of a call and what it
// stored or delivered. Small builders make records that go in through put or through the service,
// and the results come back by key, by collector or by dataset. The read-ahead tests compare the
// answers given while a ParamReadAhead object lives with those read directly, and bring in a
// second user to test its lock. The ledger test passes selectors and stores to the service, with
// this seven-byte text as the key of the head record. The static helpers at the end need no
// database.
struct dbw_text7 {
    char text[7];
};

// The field names do not match their use here: rogzitesdatum holds the value kind, rogzitesido the
// integer value and modositasido the right level. The code is group * 1000 + index, so 7010 is
// group 7, index 10, and integer division gives the group back. In these tests kind 1 is text, 3
// an integer, 5 a switch, 6 a number with four decimals and 11 a date.
str50param_rec Param(int kod, int kind, int32_t value, const char* text = "", int jog = 0) {
    str50param_rec r{};
    r.kod = kod;
    r.rogzitette = kod / 1000;
    r.rogzitesdatum = kind;
    r.rogzitesido = value;
    r.modositasido = jog;
    SVC_TEXT(r, adat, text);
    return r;
}

class ParamTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        svc = std::make_unique<DBWParam>(&session);
    }
    // A missing key is reported but does not stop the test, so after such a failure the returned
    // record means nothing. recRead takes no key and relies on the keyFind just before it.
    str50param_rec storedParam(int kod) {
        str50param_rec r{};
        EXPECT_EQ(param->keyFind(K_STR50PARAM_KOD, &kod), 0) << kod;
        EXPECT_EQ(param->recRead(r), 0);
        return r;
    }
    std::unique_ptr<DBWParam> svc;
};

TEST_F(ParamTest, TypedParametersByGroupAndIndex) {
    // 5999 and 7001 sit just outside group 6, and 6999 is its last possible code, so an error at
    // either end of the range shows up.
    put<str50param_rec>(param, STR50PARAM,
                        {Param(6001, 3, 42), Param(6002, 1, 0, "Fejléc"), Param(6003, 5, 1), Param(6004, 6, 123456),
                         Param(6005, 11, 20261216), Param(6999, 3, -7), Param(7001, 3, 9), Param(5999, 3, 8),
                         Param(6006, 5, 0)});
    auto group6 = CollectOf<str50param_rec>(STR50PARAM);
    EXPECT_EQ(svc->ReadParamok(*group6, 6), 0);
    std::vector<int> kods;
    for (size_t i = 0; i < group6->rows.size(); ++i) kods.push_back(Val(group6->row<str50param_rec>(i).kod));
    // The rows come in code order, not in the order they were put: 6006 was stored last but is
    // delivered before 6999.
    EXPECT_EQ(kods, (std::vector<int>{6001, 6002, 6003, 6004, 6005, 6006, 6999}));

    // Each index is read by all three getters. Reading a parameter as the wrong type is no error:
    // the status stays 0 and the integer is 0 or the switch false. As text, every kind is
    // formatted, so the stored 123456 of kind 6 becomes "12,3456" and the date 20261216 becomes
    // "2026.12.16".
    struct Case {
        int index;
        int status;
        int integer;
        bool flag;
        const char* text;
    } cases[] = {
        {1, 0, 42, false, "42"},         {2, 0, 0, false, "Fejléc"},       {3, 0, 0, true, "True"},
        {4, 0, 0, false, "12,3456"},     {5, 0, 0, false, "2026.12.16"},   {6, 0, 0, false, "False"},
        {999, 0, -7, false, "-7"},       {500, 2, -1, false, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The starting values differ from what a wrong-type read gives, so the row for index 500
        // proves that a missing parameter leaves the integer and the text untouched.
        int i = -1;
        bool b = false;
        AnsiString t = "(none)";
        EXPECT_EQ(svc->GetParamInt(i, 6, c.index, true), c.status);
        EXPECT_EQ(svc->GetParamBool(b, 6, c.index, false), c.status);
        EXPECT_EQ(svc->GetParamStr(t, 6, c.index, true), c.status);
        EXPECT_EQ(i, c.integer);
        EXPECT_EQ(b, c.flag);
        EXPECT_EQ(t, AnsiString(c.text));
    }
    int d = 0;
    // The default is filled in, yet the status is still 2, so a caller that treats every nonzero
    // status as a failure would throw the default away.
    EXPECT_EQ(svc->GetParamIntDef(d, 6, 500, 77, true), 2) << "missing: the default";
    EXPECT_EQ(d, 77);
    EXPECT_EQ(svc->GetParamIntDef(d, 6, 1, 77, true), 0);
    EXPECT_EQ(d, 42);
}

TEST_F(ParamTest, SettersCreateOrReplaceTheParameter) {
    // The seeded row has text and right level 63, so the later checks can tell a full replacement
    // from a change of the value alone.
    put<str50param_rec>(param, STR50PARAM, {Param(7010, 1, 0, "regi", 63)});
    EXPECT_EQ(svc->SetParamInt(1234, 7, 11, true), 0) << "missing: created";
    str50param_rec r = storedParam(7011);
    EXPECT_EQ(Val(r.rogzitette), 7);
    EXPECT_EQ(Val(r.rogzitesdatum), 3);
    EXPECT_EQ(Val(r.rogzitesido), 1234);
    int i = 0;
    EXPECT_EQ(svc->GetParamInt(i, 7, 11, true), 0);
    EXPECT_EQ(i, 1234);

    // The setter replaces the whole record: the kind goes from 1 to 3, the text is emptied and the
    // right level drops from 63 to 0.
    EXPECT_EQ(svc->SetParamInt(5, 7, 10, true), 0) << "a text parameter becomes an integer";
    r = storedParam(7010);
    EXPECT_EQ(Val(r.rogzitesdatum), 3);
    EXPECT_EQ(Val(r.rogzitesido), 5);
    EXPECT_EQ(Val(r.modositasido), 0) << "the right level is replaced";
    EXPECT_STREQ(r.adat, "");

    // The two lengths stand on either side of the limit: 50 characters are stored whole, and 51
    // are refused rather than cut.
    std::string fifty(50, 'a'), longer(51, 'b');
    EXPECT_EQ(svc->SetParamStr(fifty.c_str(), 7, 10, true), 0);
    r = storedParam(7010);
    EXPECT_EQ(Val(r.rogzitesdatum), 1);
    EXPECT_EQ(Val(r.rogzitesido), 0);
    EXPECT_EQ(std::string(r.adat), fifty);
    EXPECT_EQ(svc->SetParamStr(longer.c_str(), 7, 10, true), -100) << "too long for its column: refused";
    EXPECT_EQ(std::string(storedParam(7010).adat), fifty);
    // Index 12 does not exist yet, so this covers the creating path, while the call before covered
    // replacing. The count of 2 stands for 7010 and 7011.
    EXPECT_EQ(svc->SetParamStr(longer.c_str(), 7, 12, true), -100);
    EXPECT_EQ(countOf(param, STR50PARAM), 2) << "nothing created for the refused text";

    // rows of a store: overwritten when present, created when not
    auto rows = CollectOf<str50param_rec>(STR50PARAM, {Param(7010, 3, 99), Param(7020, 5, 1)});
    // One call does both: 7010 is overwritten with 99 and 7020 is created.
    EXPECT_EQ(svc->UpdateParam(*rows, true), 0);
    EXPECT_EQ(Val(storedParam(7010).rogzitesido), 99);
    EXPECT_EQ(Val(storedParam(7020).rogzitesdatum), 5);
    auto more = CollectOf<str50param_rec>(STR50PARAM, {Param(7030, 3, 1)});
    EXPECT_EQ(svc->CreateParam(*more, 0, true), 0);
    EXPECT_EQ(svc->CreateParam(*more, 0, true), 3) << "the key exists";

    // a value kind that no parameter has is refused by both writers, for the whole store
    for (int kind : {0, 2, 4, 7, 12, -1}) {
        SCOPED_TRACE(kind);
        // The valid row 7040 comes before the odd one. It must not be stored either, so the kinds
        // of the whole store have to be checked before anything written can remain.
        auto odd = CollectOf<str50param_rec>(STR50PARAM, {Param(7040, 3, 1), Param(7041, kind, 1)});
        EXPECT_EQ(svc->CreateParam(*odd, 0, true), -100);
        EXPECT_EQ(svc->UpdateParam(*odd, true), -100);
        // No transaction is open here, and the flag is clear; the bad kind is still reported as
        // -100.
        EXPECT_EQ(svc->UpdateParam(*odd, false), -100);
    }
    // The four rows are 7010, 7011, 7020 and 7030; neither 7040 nor 7041 was left behind by any
    // kind in the loop.
    EXPECT_EQ(countOf(param, STR50PARAM), 4);
}

// The groups of the modules that start together, a few parameters each (group 3 has none).
std::vector<str50param_rec> StartGroups() {
    std::vector<str50param_rec> rows;
    // A group gets 5 + group rows, so group 0 has 5 and group 11 has 16. The value is group * 100
    // + index, which makes 7012 hold 712, so a value from the wrong row is recognised.
    for (int group : {0, 1, 2, 6, 7, 11})
        for (int index = 1; index <= 5 + group; ++index) rows.push_back(Param(group * 1000 + index, 3, group * 100 + index));
    // This text row at the last code of group 6 brings that group to 11 + 1 = 12 rows.
    rows.push_back(Param(6999, 1, 0, "utolso"));
    // Group 12 is not among those read at the start, so this row must not turn up in any answer.
    rows.push_back(Param(12001, 3, 1));
    return rows;
}

// What the reads of the modules' start answer: each group's rows (bytes) and single values.
struct StartAnswers {
    // The position follows the order of reading, not the group number: entry 3 is group 3, but
    // entry 4 is group 6.
    std::vector<std::vector<std::string>> groups;
    std::vector<std::pair<int, int>> singles;  // status, value
    bool operator==(const StartAnswers&) const = default;
};
// Makes the same seven group reads and five single reads each time, so that two results can be
// compared whole.
StartAnswers ReadAtStart(DBWParam& svc) {
    StartAnswers out;
    for (int group : {0, 1, 2, 3, 6, 7, 11}) {
        auto rows = CollectOf<str50param_rec>(STR50PARAM);
        EXPECT_EQ(svc.ReadParamok(*rows, group), 0) << group;
        out.groups.push_back(rows->rows);
    }
    // The pairs cover the edges: 6999 is text and reads as 0, 7012 is the last row of its group
    // and gives 712, 7013 is missing, 3001 lies in an empty group and 1001 gives 101. For the
    // missing ones the status is 2 and the value stays -1.
    for (auto [group, index] : {std::pair{6, 999}, {7, 12}, {7, 13}, {3, 1}, {1, 1}}) {
        int value = -1;
        const int status = svc.GetParamInt(value, group, index, true);
        out.singles.emplace_back(status, value);
    }
    return out;
}

TEST_F(ParamTest, ModulesStartingTogetherReadEveryGroupOnce) {
    put<str50param_rec>(param, STR50PARAM, StartGroups());
    // The direct answers are taken before any read-ahead exists, and serve as the reference for
    // the later comparisons.
    const StartAnswers alone = ReadAtStart(*svc);
    ASSERT_EQ(alone.groups[3].size(), 0u) << "group 3 is empty";
    ASSERT_EQ(alone.groups[4].size(), 12u) << "group 6 with its last code";
    // The counter is sampled after the reference reads, so their round trips do not count.
    const long long before = rdm_server_round_trips();
    StartAnswers together;
    {
        // The service is not told about this object; it takes effect for reads of the same
        // database while it lives. The inner block ends it before the trips are counted, so
        // releasing the lock is counted too.
        ParamReadAhead ahead(param);
        EXPECT_TRUE(ahead.serving());
        together = ReadAtStart(*svc);
    }
    const long long trips = rdm_server_round_trips() - before;
    EXPECT_EQ(together, alone) << "the same rows and values as each module's own read";
    // One walk of every group under one lock and its release; a walk (or a lock) per group or
    // per value breaks it. The files count none.
    if (serverrun::OnServer()) {
        // There are twelve reads, seven groups and five values, so even one trip for each would
        // exceed the limit of 8.
        EXPECT_LE(trips, 8) << "round trips of seven groups and five values";
    }
    // After it, each read goes to the database again.
    EXPECT_EQ(ReadAtStart(*svc), alone);
}

TEST_F(ParamTest, AWriteDuringTheModulesStartIsSeenByTheNextRead) {
    put<str50param_rec>(param, STR50PARAM, StartGroups());
    ParamReadAhead ahead(param);
    ASSERT_TRUE(ahead.serving());
    // An empty group gets its defaults, as a module's start writes them, and an existing value
    // changes: the reads after it see both.
    auto defaults = CollectOf<str50param_rec>(STR50PARAM, {Param(3001, 3, 31), Param(3002, 3, 32)});
    // StartGroups leaves group 3 empty, so CreateParam finds no existing key and must succeed.
    ASSERT_EQ(svc->CreateParam(*defaults, 0, true), 0);
    // The first write ends the serving although the object is still alive, so what was read ahead
    // can no longer hide a change.
    EXPECT_FALSE(ahead.serving());
    auto group3 = CollectOf<str50param_rec>(STR50PARAM);
    EXPECT_EQ(svc->ReadParamok(*group3, 3), 0);
    EXPECT_EQ(group3->rows.size(), 2u);
    ASSERT_EQ(svc->SetParamInt(77, 6, 1, true), 0);
    int value = 0;
    // 6001 started as 6 * 100 + 1 = 601; getting that instead of 77 would mean an outdated answer.
    EXPECT_EQ(svc->GetParamInt(value, 6, 1, true), 0);
    EXPECT_EQ(value, 77);
}

TEST_F(ParamTest, TheModulesStartHoldsOffAnotherUsersWriteOfParameters) {
    put<str50param_rec>(param, STR50PARAM, StartGroups());
    auto other = otherUser();
    RDMDb* theirs = other->getModuleDb(1, 1);
    ASSERT_NE(theirs, nullptr);
    DBWParam their(other.get());
    // Makes a new request for their write lock on each call, because the test asks twice: once to
    // be refused and once to hold it.
    auto theirWrite = [theirs] {
        auto request = std::make_unique<RDMLocks>();
        request->reset(theirs);
        request->add('w', STR50PARAM);
        return request;
    };
    // What they wrote before is what the start reads.
    ASSERT_EQ(their.SetParamInt(555, 7, 1, true), 0);
    {
        ParamReadAhead ahead(param);
        ASSERT_TRUE(ahead.serving());
        int value = 0;
        EXPECT_EQ(svc->GetParamInt(value, 7, 1, true), 0);
        EXPECT_EQ(value, 555);
        // While it answers, nobody else can write what it read.
        EXPECT_FALSE(theirs->lock(*theirWrite())) << "their write lock is refused while the start reads";
    }
    // The inner block has ended, and with it the lock. If it were kept any longer, this write
    // would be refused with 5.
    EXPECT_EQ(their.SetParamInt(556, 7, 1, true), 0) << "and granted once it is over";
    int value = 0;
    EXPECT_EQ(svc->GetParamInt(value, 7, 1, true), 0);
    EXPECT_EQ(value, 556);

    // Another user's write lock held when the start begins: nothing is read ahead, each read
    // asks for its own lock and is refused, as without it.
    const auto write = theirWrite();
    // The request is kept in a variable because unlock at the end needs the same object that took
    // the lock.
    ASSERT_TRUE(theirs->lock(*write));
    {
        ParamReadAhead ahead(param);
        EXPECT_FALSE(ahead.serving());
        auto rows = CollectOf<str50param_rec>(STR50PARAM);
        // The refusal has to reach the caller as 5. An empty result with status 0 would look like
        // a group without parameters.
        EXPECT_EQ(svc->ReadParamok(*rows, 6), 5);
    }
    ASSERT_TRUE(theirs->unlock(*write));
}

TEST_F(ParamTest, HomeCurrencyAndValueKinds) {
    struct Case {
        const char* stored;  // null: no parameter 1001
        int status;
        const char* code;
    } cases[] = {{nullptr, 2, "Ft"}, {"EUR", 0, "EUR"}, {"ABCDEF", 0, "ABCD"}};
    // The order of the cases matters: the null case must run first, while parameter 1001 is not
    // stored. SetParamStr with group 1 and index 1 then writes that very row, and the third case
    // overwrites it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        if (c.stored) {
            ASSERT_EQ(svc->SetParamStr(c.stored, 1, 1, true), 0);
        }
        Collect got(0, 48);
        // Even with status 2 a row is delivered, holding the default "Ft". A longer code is cut to
        // four characters, so "ABCDEF" comes back as "ABCD".
        EXPECT_EQ(svc->GetAlapDeviza(got, true), c.status);
        EXPECT_EQ(CodeRows(got), (std::vector<std::string>{std::string("1 ") + c.code}));
    }
    Collect kinds(0, 48);
    EXPECT_EQ(svc->ListParamTipusok(kinds), 0);
    // The comparison covers the order too: the kinds are not listed by number.
    EXPECT_EQ(CodeRows(kinds), (std::vector<std::string>{"5 Kapcsoló"_cp, "1 Szöveg"_cp, "3 Egész"_cp, "6 Szám"_cp}));
    Collect rates(0, 48);
    EXPECT_EQ(svc->ListArfolyamTipusok(rates), 0);
    EXPECT_EQ(CodeRows(rates), (std::vector<std::string>{"1 Vételi"_cp, "0 Eladási"_cp, "2 MNB Közép"_cp}));
}

// The price forms as rows of a record dataset (code and name only).
class ArformaRows : public TStructCDS<arforma_rec, ARFORMA> {
public:
    ArformaRows() : TStructCDS(nullptr) {
        addField(NewIntegerField("arformakod", 0, this), 24, 0, 0, "Kód"_a);
        addField(NewStringField("arformanev", 31, this), 28, 31, 1, "Név"_a);
        // The dataset is created last because CreateDataSet builds it from the fields defined so
        // far.
        CreateDataSet();
    }
};

TEST_F(ParamTest, PriceFormsIntoADataset) {
    arforma_rec a{}, b{}, c{};
    a.arformakod = 3;
    SVC_TEXT(a, arformanev, "Nagyker");
    b.arformakod = 1;
    SVC_TEXT(b, arformanev, "Lista");
    // This form gets no name, to show that an empty text still produces a row, expected below as
    // "2 " with nothing after the space.
    c.arformakod = 2;
    put<arforma_rec>(param, ARFORMA, {a, b, c});
    ArformaRows ds;
    // The forms were put as 3, 1, 2 and must arrive sorted by code.
    EXPECT_EQ(svc->ReadArformak(&ds, true), 0);
    std::vector<std::string> rows;
    for (ds.First(); !ds.Eof(); ds.Next())
        rows.push_back(ds.Fields(0)->AsString().str() + " " + ds.Fields(1)->AsString().str());
    EXPECT_EQ(rows, (std::vector<std::string>{"1 Lista", "2 ", "3 Nagyker"}));
}

gyujtokod_rec Code(int tipus, const char* kod, const char* nev) {
    gyujtokod_rec g{};
    g.gyujtotipuskod = tipus;
    SVC_TEXT(g, gyujtokod, kod);
    SVC_TEXT(g, gyujtonev, nev);
    return g;
}

TEST_F(ParamTest, CollectionCodesByKey) {
    put<gyujtokod_rec>(param, GYUJTOKOD,
                       {Code(3, "AB1", "Alma"), Code(3, "AB2", "Barack"), Code(3, "CD1", "Alsó"_cp),
                        Code(4, "AB3", "Alma fa"), Code(2, "AB0", "Cseresznye")});
    // The key number selects both filter and order. 2007 goes by code over all types, so its type
    // 0 is not used; 2008 goes by name over all types; 2009 takes one type by code and 2010 one
    // type by name. The text is a prefix, matched without regard to case: "ab" finds AB1 and AB2.
    // No match is status 0 with no rows, but the unknown key 2011 gives 2.
    struct Case {
        int key;
        int tipus;
        const char* text;
        std::vector<std::string> codes;
        int status;
    } cases[] = {
        {2009, 3, "", {"AB1", "AB2", "CD1"}, 0},
        {2009, 3, "AB", {"AB1", "AB2"}, 0},
        {2009, 3, "ab", {"AB1", "AB2"}, 0},
        {2009, 4, "", {"AB3"}, 0},
        {2009, 5, "", {}, 0},
        {2007, 0, "AB", {"AB0", "AB1", "AB2", "AB3"}, 0},
        {2007, 0, "", {"AB0", "AB1", "AB2", "AB3", "CD1"}, 0},
        {2007, 0, "AB1xxxxxxxxx", {}, 0},  // cut to the key's six characters: "AB1xxx"
        {2007, 0, "AB1", {"AB1"}, 0},
        {2008, 0, "Al", {"AB1", "AB3", "CD1"}, 0},  // Alma, Alma fa, Alsó
        {2010, 3, "Al", {"AB1", "CD1"}, 0},
        {2010, 3, "", {"AB1", "CD1", "AB2"}, 0},
        {2011, 3, "", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.text);
        auto got = CollectOf<gyujtokod_rec>(GYUJTOKOD);
        EXPECT_EQ(svc->ReadGyujtokodok(*got, c.key, c.tipus, c.text, true), c.status);
        std::vector<std::string> codes;
        for (size_t i = 0; i < got->rows.size(); ++i) codes.push_back(got->row<gyujtokod_rec>(i).gyujtokod);
        EXPECT_EQ(codes, c.codes);
    }
    auto nulltext = CollectOf<gyujtokod_rec>(GYUJTOKOD);
    // A null text counts as an empty prefix, so type 4 delivers its single row, AB3.
    EXPECT_EQ(svc->ReadGyujtokodok(*nulltext, 2009, 4, nullptr, true), 0);
    EXPECT_EQ(nulltext->rows.size(), 1u);
}

// A one-row dataset of the named fields (integer fields for the names ending in "kod" but not
// holding a code text).
struct CheckRow {
    TClientDataSet ds{nullptr};
    // Each label is "L_" plus the field name, so the expected lists show that the checks report
    // display labels and not field names. With a null integer name the row has text fields only.
    CheckRow(std::initializer_list<const char*> texts, const char* integer) {
        for (const char* t : texts) NewStringField(t, 31, &ds)->SetDisplayLabel(AnsiString("L_") + t);
        if (integer) NewIntegerField(integer, 0, &ds)->SetDisplayLabel(AnsiString("L_") + integer);
        ds.CreateDataSet();
        // The row is appended but not posted, so set can still assign values, and a field that is
        // never set stays null.
        ds.Append();
    }
    void set(const char* field, const char* text) { ds.FieldByName(field)->SetAsString(text); }
    void set(const char* field, int v) { ds.FieldByName(field)->SetAsInteger(v); }
};

TEST_F(ParamTest, MandatoryFieldChecks) {
    ConfigData texts;
    texts.Open(root + "/felugyelet.txr");
    // The stored text has quotation marks around it, while the expected message further down has
    // none.
    texts.WriteString("msg_mandatory_fields", "\"Kötelező mezők!\""_a);
    // The modes are 4 for insert, 8 for modify and 16 for delete. Insert and modify need the code,
    // the name and a nonzero type, and a failure names all three labels whichever is missing.
    // Delete needs the code alone. Any other mode passes, even with an empty row.
    struct Case {
        const char* name;
        const char* kod;
        const char* nev;
        int tipus;  // -1: null
        int mode;
        bool ok;
        const char* fields;
    } cases[] = {
        {"insert, name empty", "K1", "", 3, 4, false, "L_gyujtokod, L_gyujtonev, L_gyujtotipuskod"},
        {"insert, all there", "K1", "Név", 3, 4, true, ""},
        {"modify, type 0", "K1", "N", 0, 8, false, "L_gyujtokod, L_gyujtonev, L_gyujtotipuskod"},
        {"modify, type null", "K1", "N", -1, 8, false, "L_gyujtokod, L_gyujtonev, L_gyujtotipuskod"},
        {"delete, code there", "K1", "", -1, 16, true, ""},
        {"delete, code empty", "", "N", 3, 16, false, "L_gyujtokod"},
        {"other mode", "", "", -1, 1, true, ""},
    };
    for (bool withTexts : {false, true}) {
        // With no message source the check still fails and lists the fields, but leaves the
        // message as the caller set it.
        svc->messages = withTexts ? &texts : nullptr;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withTexts ? " (texts)" : ""));
            CheckRow row({"gyujtokod", "gyujtonev"}, "gyujtotipuskod");
            row.set("gyujtokod", c.kod);
            row.set("gyujtonev", c.nev);
            if (c.tipus >= 0) row.set("gyujtotipuskod", c.tipus);
            AnsiString message = "eredeti", fields;
            EXPECT_EQ(svc->CheckGyujtokod(&row.ds, message, fields, c.mode), c.ok);
            EXPECT_EQ(fields, AnsiString(c.fields));
            EXPECT_EQ(message, (!c.ok && withTexts) ? "Kötelező mezők!"_a : AnsiString("eredeti"));
        }
    }
    // The service outlives the local texts object, so the pointer is cleared before the test ends.
    svc->messages = nullptr;
    // Type 0 is accepted on insert but refused on modify, and the name is not needed for a delete.
    struct TypeCase {
        int kod;
        const char* nev;
        int mode;
        bool ok;
    } types[] = {{0, "Név", 4, true}, {0, "Név", 8, false}, {5, "Név", 8, true}, {5, "", 4, false}, {5, "", 16, true}};
    for (const TypeCase& c : types) {
        CheckRow row({"gyujtotipusnev"}, "gyujtotipuskod");
        row.set("gyujtotipuskod", c.kod);
        row.set("gyujtotipusnev", c.nev);
        AnsiString message, fields;
        EXPECT_EQ(svc->CheckGyujtotipus(&row.ds, message, fields, c.mode), c.ok) << c.kod << " " << c.mode;
        if (!c.ok) {
            // This list is joined by a bare comma, while CheckGyujtokod puts a space after it.
            EXPECT_EQ(fields, "L_gyujtotipuskod,L_gyujtotipusnev");
        }
    }
    CheckRow account({"fkvszamlaszam", "fkvszamlanev"}, nullptr);
    // The account name is left null, which fails the insert below; the delete passes because the
    // number alone is enough.
    account.set("fkvszamlaszam", "311");
    AnsiString message, fields;
    EXPECT_FALSE(svc->CheckFkvszamla(&account.ds, message, fields, 4));
    EXPECT_EQ(fields, "L_fkvszamlaszam,L_fkvszamlanev");
    EXPECT_TRUE(svc->CheckFkvszamla(&account.ds, message, fields, 16));
}

arfolyam_rec Rate(const char* mnb, int32_t date, double vetel, double eladas = 0) {
    arfolyam_rec r{};
    SVC_TEXT(r, mnbkod, mnb);
    r.ervenyes = date;
    r.vetel = vetel;
    r.eladas = eladas;
    return r;
}

TEST_F(ParamTest, ExchangeRates) {
    // The negative rates are there to show that the sign is dropped on storing.
    auto rows = CollectOf<arfolyam_rec>(ARFOLYAM, {Rate("EUR", 20260110, -310.5, -312), Rate("EUR", 20260201, 320),
                                                   Rate("USD", 20260105, 290), Rate("CHF", 20260301, 350)});
    EXPECT_EQ(svc->updateArfolyam(*rows, true), 0);
    auto again = CollectOf<arfolyam_rec>(ARFOLYAM, {Rate("EUR", 20260110, 999)});
    // The call returns 0 although it wrote nothing for the existing key, so the status does not
    // tell a caller that the new rate 999 was ignored.
    EXPECT_EQ(svc->updateArfolyam(*again, true), 0) << "an existing rate stays";
    EXPECT_EQ(countOf(param, ARFOLYAM), 4);

    // The result starts with the latest rate on or before the date and runs on through the later
    // ones of that currency. For EUR on 20260115 the start is 20260110; on 20261231 only 20260201
    // is left. With no earlier rate it starts at the first later one, and an unknown currency
    // gives no rows with status 0.
    struct Case {
        const char* mnb;
        int32_t date;
        std::vector<int32_t> dates;
    } cases[] = {
        {"EUR", 20260115, {20260110, 20260201}},  // between two rates: the earlier first
        {"EUR", 20260110, {20260110, 20260201}},
        {"EUR", 20260101, {20260110, 20260201}},  // before the first rate: that one first
        {"EUR", 20261231, {20260201}},
        {"USD", 20260301, {20260105}},            // never a rate of another currency
        {"CHF", 20260101, {20260301}},
        {"GBP", 20260101, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mnb) + " " + std::to_string(c.date));
        auto got = CollectOf<arfolyam_rec>(ARFOLYAM);
        EXPECT_EQ(svc->ReadArfolyamok(*got, c.mnb, c.date), 0);
        std::vector<int32_t> dates;
        for (size_t i = 0; i < got->rows.size(); ++i) {
            auto r = got->row<arfolyam_rec>(i);
            EXPECT_STREQ(r.mnbkod, c.mnb);
            dates.push_back(Val(r.ervenyes));
            if (r.ervenyes == 20260110) {
                EXPECT_EQ(Val(r.vetel), 310.5) << "stored as its absolute value";
                EXPECT_EQ(Val(r.eladas), 312.0);
            }
        }
        EXPECT_EQ(dates, c.dates);
    }
}

TEST_F(ParamTest, VatTable) {
    // The rows exchanged here have another layout than the stored afatorzs_rec, and the service
    // converts between the two.
    auto empty = CollectOf<ervenyesafakulcs_rec>(0);
    EXPECT_EQ(svc->ReadAfatorzs(*empty), 0);
    EXPECT_TRUE(empty->rows.empty());
    auto none = CollectOf<ervenyesafakulcs_rec>(0);
    EXPECT_EQ(svc->CreateAfatorzs(*none), 0) << "no row: nothing written";

    ervenyesafakulcs_rec row{};
    // The three rates move round by one place on storing: 27, 5, 18 in the row become 5, 18, 27 in
    // the record. The fourth, 99, is given only to show that it is lost.
    row.ervenyes = 20120101;
    row.afa1 = 27;
    row.afa2 = 5;
    row.afa3 = 18;
    row.afa4 = 99;
    auto one = CollectOf<ervenyesafakulcs_rec>(0, {row});
    EXPECT_EQ(svc->CreateAfatorzs(*one), 0);
    afatorzs_rec stored{};
    int32_t date = 20120101;
    // The table lives in the biltosys database, not in the parameter database, and is found by its
    // starting date.
    ASSERT_EQ(biltosys->keyFind(dbrec::biltosys::K_AFATORZS_ERVENYES, &date), 0);
    ASSERT_EQ(biltosys->recRead(stored), 0);
    EXPECT_EQ(Val(stored.afa1), 5.0);
    EXPECT_EQ(Val(stored.afa2), 18.0);
    EXPECT_EQ(Val(stored.afa3), 27.0) << "the first rate of a row is the record's third";

    // The earlier date is written second, yet must be read back first, so the order comes from the
    // date.
    row.ervenyes = 20060901;
    row.afa1 = 20;
    auto older = CollectOf<ervenyesafakulcs_rec>(0, {row});
    EXPECT_EQ(svc->CreateAfatorzs(*older), 0);
    auto read = CollectOf<ervenyesafakulcs_rec>(0);
    EXPECT_EQ(svc->ReadAfatorzs(*read), 0);
    ASSERT_EQ(read->rows.size(), 2u);
    auto first = read->row<ervenyesafakulcs_rec>(0);
    EXPECT_EQ(first.ervenyes, 20060901);
    // Reading turns the rates back to the row's order, so 20, stored as the third, is the first
    // again.
    EXPECT_EQ(first.afa1, 20.0);
    EXPECT_EQ(first.afa2, 5.0);
    EXPECT_EQ(first.afa3, 18.0);
    EXPECT_EQ(first.afa4, 0.0) << "not stored";

    row.ervenyes = 20120101;
    row.afa1 = 25;
    auto change = CollectOf<ervenyesafakulcs_rec>(0, {row});
    // The second argument is the date of the record to change, here the same as in the row. A date
    // with no record, such as 19990101, gives 2.
    EXPECT_EQ(svc->UpdateAfatorzs(*change, 20120101), 0);
    ASSERT_EQ(biltosys->keyFind(dbrec::biltosys::K_AFATORZS_ERVENYES, &date), 0);
    ASSERT_EQ(biltosys->recRead(stored), 0);
    EXPECT_EQ(Val(stored.afa3), 25.0);
    EXPECT_EQ(svc->UpdateAfatorzs(*change, 19990101), 2);
    EXPECT_EQ(svc->NoOp(), 0);
}

// The copy leaves out the closing zero; the zeroed record supplies it, which the reading side
// needs to find the end of the text. The text must therefore be shorter than the field.
fkvszlaleiras_rec Segment(const char* text) {
    fkvszlaleiras_rec s{};
    std::memcpy(s.szegmens, text, std::strlen(text));
    return s;
}

TEST_F(ParamTest, LedgerAccountDescriptions) {
    fkvszlaleirasfej_rec head{};
    SVC_TEXT(head, fkvszamlaszam, "311");
    // The key is zeroed before the copy, so the bytes after "311" are defined when all seven are
    // compared.
    dbw_text7 key{};
    std::strcpy(key.text, "311");
    using HeadSel =
        TypedSingleRecSelector<dbw_text7, FKVSZLALEIRASFEJ, K_FKVSZLALEIRASFEJ_FKVSZAMLASZAM, ByteStructManipS<7>>;
    // Owner selector, owner store, set and members are built anew for each call; the flag picks
    // creating or updating with otherwise equal arguments.
    auto write = [&](std::vector<const char*> texts, bool create) {
        HeadSel owner(key);
        TypedSingleRecStore<fkvszlaleirasfej_rec, FKVSZLALEIRASFEJ> ownerStore(&head);
        SetSelector set(FKVSZLALEIRASFEJ, S_FKVSZLALEIRASFEJLEIRAS);
        auto members = CollectOf<fkvszlaleiras_rec>(FKVSZLALEIRAS);
        for (const char* t : texts) members->add(Segment(t));
        return create ? svc->createFkvszlaleiras(owner, ownerStore, set, *members)
                      : svc->updateFkvszlaleiras(owner, ownerStore, set, *members);
    };
    // The segments are returned and the status goes out through the reference, so the caller can
    // check both after one read.
    auto read = [&](int& status) {
        HeadSel owner(key);
        fkvszlaleirasfej_rec got{};
        TypedSingleRecStore<fkvszlaleirasfej_rec, FKVSZLALEIRASFEJ> ownerStore(&got);
        SetSelector set(FKVSZLALEIRASFEJ, S_FKVSZLALEIRASFEJLEIRAS);
        auto members = CollectOf<fkvszlaleiras_rec>(FKVSZLALEIRAS);
        status = svc->ReadFkvszlaleiras(owner, ownerStore, set, *members);
        std::vector<std::string> out;
        for (size_t i = 0; i < members->rows.size(); ++i)
            out.emplace_back(reinterpret_cast<const char*>(members->row<fkvszlaleiras_rec>(i).szegmens));
        return out;
    };
    EXPECT_EQ(write({"első rész"_cp, "második"_cp}, true), 0);
    int status = -1;
    EXPECT_EQ(read(status), (std::vector<std::string>{"első rész"_cp, "második"_cp}));
    EXPECT_EQ(status, 0);
    // Updating replaces the member list instead of adding to it: two segments go in, one comes
    // back, and the head record stays single.
    EXPECT_EQ(write({"csak egy"}, false), 0);
    EXPECT_EQ(read(status), (std::vector<std::string>{"csak egy"}));
    EXPECT_EQ(countOf(param, FKVSZLALEIRAS), 1) << "the old segments are gone";
    EXPECT_EQ(countOf(param, FKVSZLALEIRASFEJ), 1);
}

TEST(ParamHelpers, PackKodTruncAndBankAccount) {
    // The packed code is the kind shifted by 24 bits, the count by 12, and the index in the low 12
    // bits: 1, 3 and 1 give 0x01001003. A count of 0 or below is taken as 1, so 2, 5 and -3 give
    // 0x02001005. A count of 4096, an index of 0x1000 or a kind of 0x10 gives 0, while kind 0x1F
    // keeps only its low four bits.
    struct Pack {
        unsigned kind, index;
        int count;
        uint32_t expect;
    } packs[] = {{1, 3, 1, 0x01001003}, {1, 3, 0, 0x01001003}, {1, 3, 4096, 0},     {0x10, 3, 1, 0},
                 {1, 0x1000, 1, 0},     {0x1F, 0xFFF, 4095, 0x0FFFFFFF},      {2, 5, -3, 0x02001005}};
    for (const Pack& p : packs)
        EXPECT_EQ(DBWParam::PackKod(static_cast<unsigned char>(p.kind), static_cast<uint16_t>(p.index), p.count),
                  p.expect)
            << p.kind << " " << p.index << " " << p.count;

    // The fraction is cut towards zero, so -1.9 gives -1 and not -2. Values that do not fit in 64
    // bits, infinity and not-a-number all give 0, which a caller cannot tell from a real zero.
    struct Trunc {
        double in;
        int64_t out;
    } truncs[] = {{45291.75, 45291}, {-1.9, -1}, {0.0, 0}, {1e30, 0}, {std::nan(""), 0},
                  {std::numeric_limits<double>::infinity(), 0}};
    for (const Trunc& t : truncs) EXPECT_EQ(DBWParam::TruncToInt64(t.in), t.out) << t.in;

    // Only the 24-digit number is split here, into three groups of eight. The 16-digit one is also
    // accepted with true, but comes back without dashes.
    AnsiString out;
    EXPECT_TRUE(DBWParam::FormatBankszamlaszam("117730160123456700000000", out));
    EXPECT_EQ(out, "11773016-01234567-00000000");
    EXPECT_TRUE(DBWParam::FormatBankszamlaszam("1177301601234567", out));
    EXPECT_EQ(out, "1177301601234567");
}

}  // namespace
