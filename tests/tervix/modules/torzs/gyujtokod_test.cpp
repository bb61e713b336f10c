// The collector-code and collector-type windows: the first load, the searches the filter asks for,
// "&Mind", the switches that hide types, deleting (refused while locking is on, a partner code
// asked twice and taken with its partner), the rights of a save, the lookups through the front.
#include "tests/tervix/modules/torzs/termekfixture.h"
#include "tervix/db/datasets/biltosys/gyujtotipuscds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/modules/torzs/gyujtokodbrowser.h"
#include "tervix/modules/torzs/gyujtokodform.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/menus.h"
#include "tervix/modules/partner/partnerkeresesform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/partner/partnerparams.h"
#include "tests/fieldtext.h"

namespace {

// Only GyujtokodPartnerTest installs this table, so the other tests run with whatever the base
// fixture set up.
const ModuleEntry kPartnerTable[] = {
    {104, "TOR", "torzs"}, {105, "PAR", "partner"}, {0, "", ""},
};


// A test calls Begin first, because Begin empties the code and type tables; rows added before it
// would be lost. Code then adds collector codes and Open shows the window over them. What the
// window asks or reports through the form center is collected in rec, where Calls picks it out by
// kind.
class GyujtokodTest : public TermekFixture {
protected:
    void SetUp() override {
        TermekFixture::SetUp();
        // The old form center is destroyed before the new one is built. A plain assignment would
        // construct the second while the first still exists.
        formCenter.reset();
        formCenter = std::make_unique<FormCenter>(&rec);
        // Message boxes get Yes here, while the questions that reach rec have their own answer. A
        // test can therefore refuse the question about the partner and leave the ordinary
        // confirmation at Yes.
        boxes.answer = kAnswerYes;
    }
    // The windows are deleted before the base fixture takes down what they were opened on. A test
    // that opened none deletes a null pointer, which does nothing.
    void TearDown() override {
        delete GyujtokodForm;
        delete GyujtotipusForm;
        TermekFixture::TearDown();
    }
    // The two lists hold switch numbers to turn off and on, as in Begin({8}) for a test that has
    // to delete. Start must come first, since the tables cleared and filled below are reached
    // through what it sets up. Five types are then present in each test, with 5 being the partner
    // type.
    void Begin(std::vector<int> off = {}, std::vector<int> on = {}) {
        Start(off, on);
        Clear(Param(), dbrec::param::GYUJTOKOD);
        Clear(SystemDb(), dbrec::biltosys::GYUJTOTIPUS);
        for (auto [code, name] : std::vector<std::pair<int, const char*>>{
                 {1, "Munkaszám"_cp}, {3, "Költséghely"_cp}, {5, "Partner"}, {7, "Árbevétel"_cp}, {1999, "Zárolt"_cp}})
            Type(code, name);
    }
    // A failing ASSERT leaves this helper but not the test that called it, so a type that could
    // not be stored is reported here and the test still runs on.
    void Type(int32_t code, const char* name) {
        gyujtotipus_rec r{};
        r.gyujtotipuskod = code;
        FieldText(r.gyujtotipusnev, name);
        ASSERT_EQ(SystemDb()->fillNew(dbrec::biltosys::GYUJTOTIPUS, &r), 0);
    }
    // This writes the collector code row alone and no partner record, even for type 5. A test that
    // needs both has to save through the window.
    void Code(int32_t type, const char* code, const char* name) {
        gyujtokod_rec r{};
        r.gyujtotipuskod = type;
        FieldText(r.gyujtokod, code);
        FieldText(r.gyujtonev, name);
        ASSERT_EQ(Param()->fillNew(dbrec::param::GYUJTOKOD, &r), 0);
    }
    // The company number is read from the running module's own table, so this works only after
    // Begin has started torzs.
    RDMDb* Partners() { return session->getModuleDb(11, torzs->GetDMod()->GetModCeg()[11]); }
    // The key buffer is zeroed and at most six characters are copied, so it always ends in a zero
    // byte; a longer code would be looked up by its first six characters. A result of 0 from
    // findRead means the record was found.
    bool HasPartner(const char* code) {
        char key[7] = {};
        std::strncpy(key, code, 6);
        partner_rec p{};
        return Partners()->findRead(dbrec::partner::K_PARTNER_PARTNERKOD, key, &p) == 0;
    }
    bool HasCode(const char* code) {
        char key[7] = {};
        std::strncpy(key, code, 6);
        gyujtokod_rec r{};
        return Param()->findRead(dbrec::param::K_GYUJTOKOD_GYUJTOKOD, key, &r) == 0;
    }
    // The result is the global window pointer and is null when the opening was refused, so callers
    // check it before use. Pending events are processed first so that the window is returned after
    // its queued work has run.
    TGyujtokodForm* Open(GyujtokodokFuncParams* r = nullptr) {
        torzs->Front()->CallFunc(tzGyujtokodok, r);
        QApplication::processEvents();
        return GyujtokodForm;
    }
    // Reading the list moves its cursor, and the final First puts it on the first row. A call
    // therefore also changes the current row, the one that CurrentKey and deleteRec work from.
    static std::vector<std::string> Listed(TGyujtokodForm* f) {
        std::vector<std::string> out;
        TDBWGyujtokodCDS* l = f->codes();
        for (l->First(); !l->Eof(); l->Next()) out.push_back(l->gyujtokod->AsString().str());
        l->First();
        return out;
    }
    // Unlike Listed, this leaves the cursor past the last row.
    static std::vector<int> Types(TDBWGyujtotipusCDS* t) {
        std::vector<int> out;
        for (t->First(); !t->Eof(); t->Next()) out.push_back(t->gyujtotipuskod->AsInteger());
        return out;
    }
    // This fills in the filter without searching; the list changes only when the test calls
    // refreshRec, listAll or filterEnter afterwards. Type 0 stands for all types. The guard is
    // held over the three assignments so that they form one edit.
    static void Filter(TGyujtokodForm* f, const char* code, const char* name, int type) {
        LocalCdsEdit e(f->filter);
        f->filter->gyujtokod->SetAsString(code);
        f->filter->gyujtonev->SetAsString(name);
        f->filter->gyujtotipuskod->SetAsInteger(type);
    }
    // The window is brought to a fixed size and its events are processed before the picture is
    // taken, so the picture shows the finished layout.
    static void Shot(TGyujtokodForm* f, const char* name) {
        f->SetWindowState(wsNormal);
        f->SetBounds(0, 0, 760, 560);
        QApplication::processEvents();
        SaveScreenshot(f->WindowWidget(), name);
    }
    // rfind with start position 0 can match only at the beginning of the string, so this is a
    // prefix test. The prefix includes its trailing space, as in "error ", and the calls keep the
    // order in which they were made.
    std::vector<std::string> Calls(const char* prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : rec.calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    // The form center receives this object's address in SetUp, so it must outlive the windows that
    // ask through it.
    QuestionSlots rec;
};

TEST_F(GyujtokodTest, FirstLoadListsFiftyPartnerCodesInCodeOrder) {
    Begin();
    // The codes are stored backwards, from P054 for i = 0 down to P000 for i = 54, so the order
    // seen in the list cannot come from the order of insertion. With 55 rows and a limit of 50,
    // the list has to end at P049.
    for (int i = 0; i < 55; ++i) {
        char code[7];
        std::snprintf(code, sizeof code, "P%03d", 54 - i);
        Code(5, code, (std::string("Partner ") + code).c_str());
    }
    // A01 sorts before each of the P codes, so it would be the first row if the first load did not
    // keep to type 5.
    Code(7, "A01", "Bolt");
    TGyujtokodForm* f = Open();
    ASSERT_NE(f, nullptr);
    const auto listed = Listed(f);
    ASSERT_EQ(listed.size(), 50u);
    EXPECT_EQ(listed.front(), "P000");
    EXPECT_EQ(listed.back(), "P049");
    // The last number is the count of rows listed. The middle one is 3 when the limit cut the
    // list, 1 after the unlimited listing of 60 rows and 2 when nothing was found, as the test of
    // "&Mind" shows.
    EXPECT_EQ(rec.lastSearch(), (std::array<int, 3>{3, 3, 50})) << "the limit was reached";
    EXPECT_EQ(f->codes()->gyujtotipusnev->AsString().str(), "Partner");
    EXPECT_EQ(f->getMode(), 8);
    EXPECT_EQ(f->CurrentKey().text.str(), "P000");
    Shot(f, "torzs_gyujtokod");
}

// The filter's code, name and type choose the key: a code over every type (2007) or within the
// type (2009), a name alone over every type (2008) or within it (2010).
TEST_F(GyujtokodTest, TheFilterChoosesTheSearch) {
    Begin();
    Code(5, "AB1", "Alfa");
    Code(5, "AB2", "Béta"_cp);
    Code(7, "AB3", "Alma");
    Code(7, "XY1", "Alfa bolt");
    TGyujtokodForm* f = Open();
    ASSERT_NE(f, nullptr);
    // Each case gives the filter, the codes expected and the key the search should leave in
    // stored.kulcs. For "AB" with type 7 the prefix fits three codes, but AB1 and AB2 are of type
    // 5, so AB3 remains and the key is 2009. The lower-case "ab" must find the same codes as "AB".
    struct Case {
        const char* code;
        const char* name;
        int type;
        std::vector<std::string> listed;
        int key;
    } cases[] = {
        {"AB", "", 0, {"AB1", "AB2", "AB3"}, 2007},
        {"AB", "", 7, {"AB3"}, 2009},
        {"", "Alf", 0, {"AB1", "XY1"}, 2008},
        {"", "Al", 7, {"AB3", "XY1"}, 2010},
        {"ab", "zzz", 5, {"AB1", "AB2"}, 2009},  // the code wins over the name
        {"Q", "", 5, {}, 2009},
    };
    for (const Case& c : cases) {
        Filter(f, c.code, c.name, c.type);
        EXPECT_TRUE(f->refreshRec(0));
        auto listed = Listed(f);
        // The name searches may return rows in name order, where "Alfa bolt" (XY1) precedes "Alma"
        // (AB3). Sorting by code lets one expected list serve both kinds of key.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.listed) << c.code << "/" << c.name << "/" << c.type;
        EXPECT_EQ(f->stored.kulcs, c.key) << c.code << "/" << c.name << "/" << c.type;
    }
    // Enter in the name filter empties the code filter before searching
    Filter(f, "XY", "Alm", 0);
    // Had the code filter stayed, it would have won over the name and listed XY1. Finding AB3,
    // whose name is "Alma", shows that the name was used.
    f->filterEnter(f->edNevFilter);
    EXPECT_EQ(f->filter->gyujtokod->AsString().str(), "");
    EXPECT_EQ(Listed(f), std::vector<std::string>{"AB3"});
}

TEST_F(GyujtokodTest, MindListsEveryCodeOfTheTypeAndNeedsAType) {
    Begin();
    // Sixty rows are more than the 50 a normal search returns, so a limit still in force would
    // show in the count.
    for (int i = 0; i < 60; ++i) {
        char code[7];
        std::snprintf(code, sizeof code, "K%02d", i);
        Code(7, code, "Kód");
    }
    TGyujtokodForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(Listed(f).empty()) << "the first load shows type 5";
    // As a prefix, "K1" fits just K10 to K19. The 60 rows expected below show that the listing
    // ignores it.
    Filter(f, "K1", "", 7);
    f->listAll(nullptr);
    EXPECT_EQ(Listed(f).size(), 60u) << "no row limit";
    EXPECT_EQ(f->filter->gyujtokod->AsString().str(), "") << "the code filter is emptied";
    EXPECT_FALSE(f->stored.osszes);
    EXPECT_EQ(rec.lastSearch(), (std::array<int, 3>{3, 1, 60}));

    // With no type chosen the request is refused, and the 60 rows from before must not stay in the
    // list. The error list is compared as a whole, so it also proves that the first listing raised
    // none.
    Filter(f, "", "", 0);
    f->listAll(nullptr);
    EXPECT_TRUE(Listed(f).empty());
    EXPECT_EQ(Calls("error "), std::vector<std::string>{"error Gyűjtőtípust kötelező megadni!|"_cp});
    EXPECT_EQ(rec.lastSearch(), (std::array<int, 3>{3, 2, 0}));
}

// Types 1 and 3 are offered only with the grouped types (switch 9), type 1999 not while codes are
// locked instead of deleted (switch 8); the filter adds "Összes típus" and starts on type 5.
TEST_F(GyujtokodTest, TheSwitchesChooseTheTypesOffered) {
    // The expected types follow from the two switches: in the last case 9 is off, which drops 1
    // and 3, and 8 is on, which drops 1999, leaving 5 and 7. The button panel is visible exactly
    // when switch 9 is on.
    struct Case {
        std::vector<int> off, on;
        std::vector<int> types;
        bool buttons;
    } cases[] = {
        {{8, 9}, {}, {5, 7, 1999}, false},
        {{8}, {9}, {1, 3, 5, 7, 1999}, true},
        {{9}, {8}, {5, 7}, false},
    };
    for (const Case& c : cases) {
        Begin(c.off, c.on);
        TGyujtokodForm* f = Open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(Types(f->tipusok), c.types);
        std::vector<int> withAll{0};  // "Összes típus" first in type order
        withAll.insert(withAll.end(), c.types.begin(), c.types.end());
        EXPECT_EQ(Types(f->filterTipusok), withAll);
        EXPECT_EQ(f->filter->gyujtotipuskod->AsInteger(), 5);
        EXPECT_EQ(f->panButtons->Visible(), c.buttons);
        // The window is deleted while its module still exists, then the module itself, so the next
        // round starts a new one with its own switches.
        delete GyujtokodForm;
        torzs.reset();
    }
}

TEST_F(GyujtokodTest, APartnerCodeIsSavedWithItsPartnerAndDeletedWithItAfterTwoQuestions) {
    Begin({8});
    // With the partner table emptied, a VEV1 found there later can come only from the save in this
    // test.
    Clear(Partners(), dbrec::partner::PARTNER);
    TGyujtokodForm* f = Open();
    ASSERT_NE(f, nullptr);
    GyujtokodokFuncParams fresh;
    fresh.mode = 4;
    fresh.tipus = 5;
    f->applyRequest(&fresh);
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_FALSE(f->Edit("edKod")->ReadOnly()) << "the code is typed only for a new one";
    // The changes are posted to the edit dataset before commitRec is called, which then writes
    // them to the database.
    f->edit->Edit();
    f->edit->FieldByName("gyujtokod")->SetAsString("VEV1");
    f->edit->FieldByName("gyujtonev")->SetAsString("Vevő Kft."_cp);
    f->edit->Post();
    int reason = -1;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_TRUE(HasCode("VEV1"));
    EXPECT_TRUE(HasPartner("VEV1"));
    EXPECT_EQ(Listed(f), std::vector<std::string>{"VEV1"});
    EXPECT_EQ(f->codes()->gyujtotipusnev->AsString().str(), "Partner") << "the type name of the new row";
    EXPECT_TRUE(f->Edit("edKod")->ReadOnly());

    // the second question answered No keeps both
    rec.answer = kAnswerNo;
    // The box confirmation is answered Yes, so the refusal here comes from rec's No to the partner
    // question. Both records must survive it.
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(Calls("question "), std::vector<std::string>{"question Valóban törölni akarja a gyűjtőkódot és a partnert is?"_cp});
    EXPECT_EQ(rec.defaults, std::vector<int>{kAnswerNo}) << "No preselected";
    EXPECT_TRUE(HasCode("VEV1"));
    rec.answer = kAnswerYes;
    EXPECT_TRUE(f->deleteRec(reason));
    EXPECT_FALSE(HasCode("VEV1"));
    EXPECT_FALSE(HasPartner("VEV1"));
    EXPECT_TRUE(Listed(f).empty());

    // a code of another type is asked once
    Code(7, "B1", "Bolt");
    Filter(f, "B", "", 7);
    f->refreshRec(0);
    // The partner question was recorded twice above, once for No and once for Yes. Without this
    // the check for no further question would fail.
    rec.calls.clear();
    EXPECT_TRUE(f->deleteRec(reason));
    EXPECT_TRUE(Calls("question ").empty());
    EXPECT_FALSE(HasCode("B1"));
}

TEST_F(GyujtokodTest, LockingRefusesEveryDelete) {
    Begin({}, {8});
    Code(5, "P1", "Partner egy");
    TGyujtokodForm* f = Open();
    ASSERT_NE(f, nullptr);
    int reason = -1;
    EXPECT_FALSE(f->deleteRec(reason));
    const auto warnings = Calls("warning ");
    ASSERT_EQ(warnings.size(), 1u);
    // The recorded text holds the message and its details separated by "|", so the message is
    // compared up to that sign and the details are searched on their own.
    EXPECT_EQ(warnings[0].substr(0, warnings[0].find('|')), "warning Törlés helyett zárolni kell a gyűjtőkódot!"_cp);
    EXPECT_NE(warnings[0].find("majd a karbantartásnál"_cp), std::string::npos);
    EXPECT_TRUE(HasCode("P1"));
    EXPECT_TRUE(Calls("question ").empty());
}

// Saving and deleting check the right of the mode: a user who may only look is refused.
TEST_F(GyujtokodTest, ALookingUserIsRefusedSaveAndDelete) {
    Begin({8});
    Code(7, "B1", "Bolt");
    // Right 8 is needed to open the window at all. It is lowered to 1 once the row is loaded, so
    // that the refusals come from the save and the delete themselves.
    rights.level = 8;
    TGyujtokodForm* f = Open();
    ASSERT_NE(f, nullptr);
    Filter(f, "B", "", 7);
    f->refreshRec(0);
    rights.level = 1;
    f->edit->Edit();
    f->edit->FieldByName("gyujtonev")->SetAsString("Más");
    f->edit->Post();
    int reason = -1;
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_TRUE(HasCode("B1"));
    char key[7] = "B1";
    gyujtokod_rec r{};
    // The record is read back from the database because the window's own dataset already holds the
    // new name.
    ASSERT_EQ(Param()->findRead(dbrec::param::K_GYUJTOKOD_GYUJTOKOD, key, &r), 0);
    EXPECT_STREQ(r.gyujtonev, "Bolt");
    const auto kinds = BoxKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "accessDenied"), 2);
    // opening needs right 8
    delete GyujtokodForm;
    Open();
    EXPECT_EQ(GyujtokodForm, nullptr);
}

// The lookup opens the chooser within the type: the code text as a prefix; OK hands the current
// row back into the fields, a cancelled run nothing.
TEST_F(GyujtokodTest, TheBrowserAndTheFrontLookupChooseWithinTheType) {
    Begin();
    Code(5, "AB1", "Alfa");
    Code(7, "AB2", "Alma");
    Code(7, "AB3", "Ananász"_cp);
    // This stands in for the caller's record. The browser takes the search text from its two
    // fields and writes the chosen row back into them.
    auto row = std::make_unique<TDBWGyujtokodCDS>(nullptr);
    row->CreateDataSet();
    row->Append();
    row->gyujtokod->SetAsString("AB");
    row->Post();
    // The two components serve as identities: passing one to Browse tells it whether to search by
    // code or by name.
    TComponent codeEdit(nullptr), nameEdit(nullptr);
    GyujtokodBrowser b(torzs->Front(), row->gyujtokod, row->gyujtonev, &codeEdit, &nameEdit, nullptr, nullptr);
    std::vector<std::string> seen;
    // This prepares the answer for the next chooser, so it is called before each Browse or
    // SelectGyujtokod. The handler runs after choose has returned, which is why ok and moveTo are
    // captured by value; seen belongs to the test and can be taken by reference.
    auto choose = [&](bool ok, const char* moveTo) {
        WhenPrivateFormSelecting<TGyujtokodForm>(&GyujtokodForm, [&, ok, moveTo](TGyujtokodForm* f) {
            seen = Listed(f);
            if (moveTo) f->codes()->Locate("gyujtokod", Variant(AnsiString(moveTo)), {});
            f->SetModalResult(ok ? mrOk : mrCancel);
        });
    };
    choose(true, "AB3");
    EXPECT_TRUE(b.Browse(&codeEdit, 7));
    // AB1 also begins with "AB" but is of type 5, so it is not offered.
    EXPECT_EQ(seen, (std::vector<std::string>{"AB2", "AB3"}));
    EXPECT_EQ(row->gyujtokod->AsString().str(), "AB3");
    EXPECT_EQ(row->gyujtonev->AsString().str(), "Ananász"_cp);
    choose(false, nullptr);
    EXPECT_FALSE(b.Browse(&codeEdit, 7));
    EXPECT_EQ(row->gyujtokod->AsString().str(), "AB3") << "a cancelled run writes nothing";
    // by name, type 0 meaning the partner codes
    {
        LocalCdsEdit e(row.get());
        row->gyujtonev->SetAsString("Al");
    }
    choose(true, nullptr);
    // "Al" fits both Alfa (AB1, type 5) and Alma (AB2, type 7). Type 0 narrows Browse to type 5,
    // whereas SelectGyujtokod further down treats 0 as every type.
    EXPECT_TRUE(b.Browse(&nameEdit, 0));
    EXPECT_EQ(seen, std::vector<std::string>{"AB1"});
    EXPECT_EQ(b.request.kulcs, 2010);

    AnsiString code, name;
    choose(true, "AB2");
    EXPECT_TRUE(torzs->Front()->SelectGyujtokod(7, "", "Al", code, name));
    EXPECT_EQ(code.str() + "|" + name.str(), "AB2|Alma");
    choose(true, nullptr);
    EXPECT_TRUE(torzs->Front()->SelectGyujtokod(0, "AB", "", code, name));
    EXPECT_EQ(seen, (std::vector<std::string>{"AB1", "AB2", "AB3"})) << "every type by code";
    choose(false, nullptr);
    EXPECT_FALSE(torzs->Front()->SelectGyujtokod(7, "AB", "", code, name));
    EXPECT_EQ(GyujtokodForm, nullptr) << "the chooser is a private window";
}

TEST_F(GyujtokodTest, TheTypeWindowSavesAndNeverDeletes) {
    Begin();
    torzs->Front()->CallFunc(tzGyujtotipusok, nullptr);
    QApplication::processEvents();
    TGyujtotipusForm* f = GyujtotipusForm;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->list->RecordCount(), 5);
    ASSERT_TRUE(f->newRec());
    f->edit->Edit();
    f->edit->FieldByName("gyujtotipuskod")->SetAsInteger(9);
    f->edit->FieldByName("gyujtotipusnev")->SetAsString("Projekt");
    f->edit->Post();
    int reason = -1;
    EXPECT_TRUE(f->commitRec(reason)) << reason;
    gyujtotipus_rec r{};
    int32_t key = 9;
    EXPECT_EQ(SystemDb()->findRead(dbrec::biltosys::K_GYUJTOTIPUS_GYUJTOTIPUSKOD, &key, &r), 0);
    // A refused delete has to leave the record as well, hence the second read of type 9.
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(SystemDb()->findRead(dbrec::biltosys::K_GYUJTOTIPUS_GYUJTOTIPUSKOD, &key, &r), 0);
    // a save without a name is refused by the check
    ASSERT_TRUE(f->newRec());
    f->edit->Edit();
    f->edit->FieldByName("gyujtotipuskod")->SetAsInteger(11);
    f->edit->Post();
    EXPECT_FALSE(f->commitRec(reason));
    // One error in the whole test means that it came from the save without a name, and that the
    // refused delete reported none.
    EXPECT_EQ(Calls("error ").size(), 1u);
}

// The partner search of a partner code runs in the partner module, reached through the front the
// framework bound (the partner module builds on this one).
class PartnerSearchFront : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    // The argument is copied because it belongs to the caller, and the test reads it after the
    // call has returned.
    bool CallFunc(int index, void* argument) override {
        indexes.push_back(index);
        if (argument) last = *static_cast<PartnerKeresesFuncParams*>(argument);
        return true;
    }
    std::vector<int> indexes;
    PartnerKeresesFuncParams last;
};

class GyujtokodPartnerTest : public GyujtokodTest {
protected:
    // The base SetUp runs first; the module table and the store of published fronts are then in
    // place before Begin starts the module.
    void SetUp() override {
        GyujtokodTest::SetUp();
        host->SetModuleTable(kPartnerTable);
        context.publics = &publics;
    }
    UIPublicsStore publics;
};

TEST_F(GyujtokodPartnerTest, PartnerSearchOfAPartnerCodeOpensThePartnerModulesSearch) {
    Begin();
    Code(5, "VEV1", "Vevő Kft."_cp);
    Code(7, "B1", "Bolt");
    PartnerSearchFront fake;
    publics.Publish("partner", &fake);
    // The notification comes after the change in the store, so that torzs picks up the front that
    // is published now. The same order is kept at each later change.
    torzs->OnNotify(2, nullptr);
    TGyujtokodForm* f = Open();
    ASSERT_NE(f, nullptr);
    // The item is found by its caption, not its position, and false means that the menu has no
    // such item.
    auto run = [&](TPopupMenu* menu) {
        for (int i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Caption == "Partner keresése"_a) {
                menu->Items()->Items(i)->OnClick(nullptr);
                return true;
            }
        return false;
    };
    Filter(f, "VEV", "", 5);
    f->refreshRec(0);
    ASSERT_EQ(Listed(f), std::vector<std::string>{"VEV1"});
    ASSERT_TRUE(run(f->popupGrid));
    ASSERT_EQ(fake.indexes, std::vector<int>{0});
    EXPECT_EQ(fake.last.select, 0);
    EXPECT_EQ(fake.last.mode, 64);
    EXPECT_EQ(fake.last.kulcs, 12006);
    EXPECT_STREQ(fake.last.kod, "VEV1");
    ASSERT_TRUE(run(f->popupFunc));
    EXPECT_EQ(fake.indexes.size(), 2u);
    // a code of another type searches nothing
    Filter(f, "B", "", 7);
    f->refreshRec(0);
    ASSERT_EQ(Listed(f), std::vector<std::string>{"B1"});
    ASSERT_TRUE(run(f->popupGrid));
    EXPECT_EQ(fake.indexes.size(), 2u);
    EXPECT_TRUE(Calls("notimpl").empty());

    // through the running partner module: its search window opens on the code
    publics.Unpublish("partner", &fake);
    PartnerGuiModule partner("");
    ASSERT_TRUE(partner.Init(context));
    publics.Publish("partner", partner.Front());
    torzs->OnNotify(2, nullptr);
    Filter(f, "VEV", "", 5);
    f->refreshRec(0);
    ASSERT_TRUE(run(f->popupGrid));
    QApplication::processEvents();
    ASSERT_NE(PartnerKeresesForm, nullptr);
    EXPECT_TRUE(PartnerKeresesForm->Visible());
    // The partner module is a local of this test and is destroyed at its end. Its window goes
    // before it, and its front is withdrawn and torzs notified, so neither keeps a pointer to it.
    delete PartnerKeresesForm;
    publics.Unpublish("partner", partner.Front());
    torzs->OnNotify(2, nullptr);
}

}  // namespace
