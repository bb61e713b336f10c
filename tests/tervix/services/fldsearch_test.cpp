// The field lookups on a fixture company: for each of the five, Down in the key edit fills the
// list with the matching records, choosing a row writes key and text, and leaving the key edit
// brings the text of an existing code, marks a missing one "-?-" and clears the text of an
// emptied code. Then what each lookup reads differently (collection codes of one type, towns,
// the warehouse of the items, ledger accounts searched by number), the lookups without their
// database, a refused lock, and the screenshot of a partner field with its list dropped down.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "moduletest.h"
#include "platform/sys/codepage.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/irszam/irszamcds.h"
#include "tervix/db/datasets/param/fkvszamlacds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/irszam.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/FldSearch.h"
#include "vclkit/Vclhelper.h"

namespace {

using namespace svctest;
using Codes = std::vector<std::string>;

partner_rec Partner(const char* kod, const char* nev) {
    partner_rec p;
    DBWPartner::NewPartnerRecord(p);
    SVC_TEXT(p, partnerkod, kod);
    SVC_TEXT(p, partnernev, nev);
    return p;
}
fkvszamla_rec Account(const char* szam, const char* nev) {
    fkvszamla_rec a{};
    SVC_TEXT(a, fkvszamlaszam, szam);
    SVC_TEXT(a, fkvszamlanev, nev);
    return a;
}
gyujtokod_rec Collection(int32_t tipus, const char* kod, const char* nev) {
    gyujtokod_rec g{};
    g.gyujtotipuskod = tipus;
    SVC_TEXT(g, gyujtokod, kod);
    SVC_TEXT(g, gyujtonev, nev);
    return g;
}
irszam_rec Town(const char* kod, const char* helyseg) {
    irszam_rec r{};
    SVC_TEXT(r, megye, "");
    SVC_TEXT(r, irszam, kod);
    SVC_TEXT(r, helyseg, helyseg);
    return r;
}
arutorzs_rec Item(const char* code, const char* name) {
    arutorzs_rec r{};
    SVC_TEXT(r, cikkszam, code);
    SVC_TEXT(r, nev, name);
    SVC_TEXT(r, mennyegyseg, "db");
    return r;
}
raktartorzs_rec BlockedIn(int32_t wh, const char* code) {
    raktartorzs_rec r{};
    r.raktarkod = wh;
    SVC_TEXT(r, cikkszam, code);
    r.evzarastorles = 4;  // blocked in the warehouse
    return r;
}

// One data form with a coded field: the edited record (kod, nev, raktar), its two edits, the
// drop-down, the list dataset and the lookup.
struct Rig {
    TForm form{nullptr};
    TClientDataSet edited{nullptr};
    TDataSource source{nullptr};
    TDBEdit* keyEdit = nullptr;
    TDBEdit* textEdit = nullptr;
    TDBLookupComboBox* combo = nullptr;
    std::unique_ptr<TClientDataSet> list;
    std::unique_ptr<FldSearchBase> search;

    Rig() {
        edited.FieldDefs()->Add("kod", ftString, 20);
        edited.FieldDefs()->Add("nev", ftString, 40);
        edited.FieldDefs()->Add("raktar", ftInteger);
        edited.CreateDataSet();
        edited.Append();
        edited.Post();
        source.SetDataSet(&edited);
        form.SetClientWidth(420);
        form.SetClientHeight(240);
        keyEdit = new TDBEdit(&form);
        keyEdit->SetParent(&form);
        keyEdit->SetBounds(90, 40, 80, 21);
        keyEdit->SetDataSource(&source);
        keyEdit->SetDataField("kod");
        textEdit = new TDBEdit(&form);
        textEdit->SetParent(&form);
        textEdit->SetBounds(176, 40, 220, 21);
        textEdit->SetDataSource(&source);
        textEdit->SetDataField("nev");
        combo = newDropDownCombo(&form, 10);
    }
    TField* key() { return edited.FieldByName("kod"); }
    TField* text() { return edited.FieldByName("nev"); }
    // Creates the lookup over the list dataset's two fields.
    template <class Search>
    Search* make(std::unique_ptr<TClientDataSet> ds, const char* listKey, const char* listText, int width = 0) {
        list = std::move(ds);
        list->CreateDataSet();
        auto s = std::make_unique<Search>(&form, combo, list.get(), list->FieldByName(listKey),
                                          list->FieldByName(listText), key(), text(), keyEdit, textEdit, width);
        Search* raw = s.get();
        search = std::move(s);
        return raw;
    }
    void setKey(const char* v) {
        edited.Edit();
        key()->SetAsString(v);
    }
    void setText(const char* v) {
        edited.Edit();
        text()->SetAsString(v);
    }
    void down(TDBEdit* edit) {
        WORD k = VK_DOWN;
        search->OnKeyDown(edit, k, 0);
    }
    Codes listed(const char* field) {
        Codes out;
        for (list->First(); !list->Eof(); list->Next()) out.push_back(list->FieldByName(field)->AsString().c_str());
        return out;
    }
    std::string value(TField* f) { return f->IsNull() ? "<null>" : f->AsString().c_str(); }
};

class FldSearchFixture : public ModuleServiceTest {
protected:
    void SetUp() override {
        Application->Initialize();
        ModuleServiceTest::SetUp();
        if (HasFatalFailure()) return;
        openModules({{11, "partner"}, {7, "anyag"}});
        if (HasFatalFailure()) return;
        put(module(11), dbrec::partner::PARTNER,
            std::vector<partner_rec>{Partner("AB001", "Alfa Kft"), Partner("AB002", "Alma Bt"),
                                     Partner("CD001", "Cedrus Zrt")});
        put(param, dbrec::param::FKVSZAMLA,
            std::vector<fkvszamla_rec>{Account("311", "Vevok"), Account("3111", "Belfoldi vevok"),
                                       Account("454", "Szallitok")});
        put(param, dbrec::param::GYUJTOKOD,
            std::vector<gyujtokod_rec>{Collection(3, "KA1", "Keleti raktar"), Collection(3, "KA2", "Kozponti raktar"),
                                       Collection(4, "KA3", "Nyugati iroda"), Collection(3, "MM1", "Mobil")});
        put(irszam, dbrec::irszam::IRSZAM,
            std::vector<irszam_rec>{Town("1011", "Budapest"), Town("1012", "Budapest"), Town("6720", "Szeged"),
                                    Town("6721", "Szeged"), Town("7621", "Pecs")});
        put(module(7), dbrec::anyag::ARUTORZS,
            std::vector<arutorzs_rec>{Item("A100", "Alma"), Item("A200", "Ananasz"), Item("B100", "Banan")});
        partnerRef.bind(&partnerDb);
        paramRef.bind(&paramDb);
        partnerDb = module(11);
        paramDb = param;
        anyagSvc = std::make_unique<DBWAnyag>(&session);
        biltosysSvc = std::make_unique<DBWBiltosys>(&session);
    }
    void TearDown() override {
        anyagSvc.reset();
        biltosysSvc.reset();
        ModuleServiceTest::TearDown();
    }

    RDMDb* partnerDb = nullptr;
    RDMDb* paramDb = nullptr;
    DbRef partnerRef, paramRef;
    std::unique_ptr<DBWAnyag> anyagSvc;
    std::unique_ptr<DBWBiltosys> biltosysSvc;
};

// One lookup on the fixture: how to make it, what Down lists for a typed prefix, one existing
// code with its text and one missing code.
struct LookupCase {
    const char* name;
    std::function<void(Rig&, FldSearchFixture&)> make;
    const char* listKey;
    const char* prefix;
    Codes listed;
    const char* existing;
    const char* existingText;
    const char* missing;
};

class FldSearchTest : public FldSearchFixture, public ::testing::WithParamInterface<LookupCase> {
public:
    // The fixture's members for the case table.
    static DbRef& PartnerRef(FldSearchFixture& f) { return static_cast<FldSearchTest&>(f).partnerRef; }
    static DbRef& ParamRef(FldSearchFixture& f) { return static_cast<FldSearchTest&>(f).paramRef; }
    static DBWAnyag* Anyag(FldSearchFixture& f) { return static_cast<FldSearchTest&>(f).anyagSvc.get(); }
    static DBWBiltosys* Biltosys(FldSearchFixture& f) { return static_cast<FldSearchTest&>(f).biltosysSvc.get(); }
};

const LookupCase kCases[] = {
    {"Partner",
     [](Rig& r, FldSearchFixture& f) {
         r.make<PartnerFldSearch>(std::make_unique<TDBWPartnerCDS>(nullptr), "partnerkod", "partnernev")->db =
             &FldSearchTest::PartnerRef(f);
     },
     "partnerkod", "ab", {"AB001", "AB002"}, "CD001", "Cedrus Zrt", "ZZ999"},
    {"Fkvszam",
     [](Rig& r, FldSearchFixture& f) {
         r.make<FkvszamFldSearch>(std::make_unique<TDBWFkvszamlaCDS>(nullptr), "fkvszamlaszam", "fkvszamlanev")->db =
             &FldSearchTest::ParamRef(f);
     },
     "fkvszamlaszam", "31", {"311", "3111"}, "454", "Szallitok", "999"},
    {"Gyujtokod",
     [](Rig& r, FldSearchFixture& f) {
         r.make<GyujtokodFldSearch>(std::make_unique<TDBWGyujtokodCDS>(nullptr), "gyujtokod", "gyujtonev")->db =
             &FldSearchTest::ParamRef(f);
     },
     "gyujtokod", "ka", {"KA1", "KA2", "KA3"}, "MM1", "Mobil", "QQ1"},
    {"Irszam",
     [](Rig& r, FldSearchFixture& f) {
         r.make<IrszamFldSearch>(std::make_unique<TDBWIrszamCDS>(nullptr), "irszam", "helyseg")->biltosys =
             FldSearchTest::Biltosys(f);
     },
     "irszam", "672", {"6720", "6721"}, "7621", "Pecs", "9999"},
    {"Aru",
     [](Rig& r, FldSearchFixture& f) {
         r.make<AruFldSearch>(std::make_unique<TDBWRaktariaruCDS>(nullptr), "cikkszam", "nev")->anyag =
             FldSearchTest::Anyag(f);
     },
     "cikkszam", "A", {"A100", "A200"}, "B100", "Banan", "C999"},
};

TEST_P(FldSearchTest, DownListsChoosingWritesAndLeavingLooksTheCodeUp) {
    const LookupCase& c = GetParam();
    Rig r;
    c.make(r, *this);
    r.form.Show();

    // Down in the key edit: the matching records, the drop-down open over the key edit
    r.setKey(c.prefix);
    r.down(r.keyEdit);
    EXPECT_EQ(r.edited.State(), dsBrowse) << "Down posts what was typed";
    EXPECT_EQ(r.listed(c.listKey), c.listed);
    EXPECT_TRUE(r.combo->Visible());
    EXPECT_EQ(r.search->Opener(), r.keyEdit);
    EXPECT_FALSE(r.keyEdit->OnExit) << "the exit handling is parked while the list is open";
    EXPECT_EQ(r.combo->ListCount(), static_cast<int>(c.listed.size()));

    // choosing the second row writes its key and text
    r.combo->SelectListRow(1);
    r.combo->CloseUp(false);
    EXPECT_FALSE(r.combo->Visible());
    EXPECT_EQ(r.search->Opener(), nullptr);
    EXPECT_TRUE(r.keyEdit->OnExit);
    EXPECT_EQ(r.value(r.key()), c.listed[1]);
    EXPECT_FALSE(r.text()->IsNull());
    EXPECT_EQ(r.edited.State(), dsBrowse);

    // leaving the key edit: an existing code brings its text
    r.setKey(c.existing);
    r.edited.Post();
    r.search->OnExit(r.keyEdit);
    EXPECT_EQ(r.value(r.text()), c.existingText);
    EXPECT_EQ(r.edited.State(), dsBrowse);
    EXPECT_FALSE(r.combo->Enabled());

    // a missing code gets the not-found mark
    r.setKey(c.missing);
    r.edited.Post();
    r.search->OnExit(r.keyEdit);
    EXPECT_EQ(r.value(r.text()), "-?-");

    // an emptied code clears the text
    r.setKey("");
    r.edited.Post();
    r.search->OnExit(r.keyEdit);
    EXPECT_TRUE(r.text()->IsNull());
}

INSTANTIATE_TEST_SUITE_P(Lookups, FldSearchTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using FldSearchReads = FldSearchFixture;

TEST_F(FldSearchReads, CollectionCodesOfOneTypeFromTheTypedCodeOn) {
    std::vector<gyujtokod_rec> more;
    for (int i = 0; i < 20; ++i) {
        char kod[8];
        std::snprintf(kod, sizeof kod, "T%02d", i);
        more.push_back(Collection(3, kod, "Tipus harom"));
    }
    more.push_back(Collection(2, "T05X", "Masik tipus"));
    put(param, dbrec::param::GYUJTOKOD, more);

    Rig r;
    auto* s = r.make<GyujtokodFldSearch>(std::make_unique<TDBWGyujtokodCDS>(nullptr), "gyujtokod", "gyujtonev");
    s->db = &paramRef;
    s->tipus = 3;
    r.setKey("T05");
    r.down(r.keyEdit);
    Codes want;
    for (int i = 5; i < 20; ++i) want.push_back("T" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    EXPECT_EQ(r.listed("gyujtokod"), want) << "type 3 only, from T05 on past codes not starting with it, 15 rows";

    // a type field takes the place of the type value; type 4 has KA3 alone
    s->tipusField = r.edited.FieldByName("raktar");
    r.edited.Edit();
    s->tipusField->SetAsInteger(4);
    r.setKey("K");
    r.down(r.keyEdit);
    EXPECT_EQ(r.listed("gyujtokod"), (Codes{"KA3"}));

    // Down in the name edit: names that start with the text, whatever the type
    r.setText("K");
    r.down(r.textEdit);
    EXPECT_EQ(r.listed("gyujtokod"), (Codes{"KA1", "KA2"}));
}

TEST_F(FldSearchReads, LeavingACollectionCodeOfATypeLooksItUpInThatType) {
    // One code under two types; KA3 exists under type 4 only.
    put(param, dbrec::param::GYUJTOKOD,
        std::vector<gyujtokod_rec>{Collection(2, "X1", "Masodik tipus"), Collection(3, "X1", "Harmadik tipus")});
    Rig r;
    auto* s = r.make<GyujtokodFldSearch>(std::make_unique<TDBWGyujtokodCDS>(nullptr), "gyujtokod", "gyujtonev");
    s->db = &paramRef;
    struct Case {
        int tipus;           // the type value (0: none)
        int fieldType;       // the type field's value (-1: no type field)
        const char* code;
        const char* text;    // what leaving the key edit leaves in the text
    } cases[] = {{3, -1, "X1", "Harmadik tipus"}, {2, -1, "X1", "Masodik tipus"}, {3, -1, "KA3", "-?-"},
                 {4, -1, "KA3", "Nyugati iroda"}, {0, 3, "X1", "Harmadik tipus"}, {0, 3, "KA3", "-?-"},
                 {0, 0, "KA3", "Nyugati iroda"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " type " + std::to_string(c.tipus) + "/" + std::to_string(c.fieldType));
        s->tipus = c.tipus;
        s->tipusField = c.fieldType >= 0 ? r.edited.FieldByName("raktar") : nullptr;
        r.edited.Edit();
        if (c.fieldType >= 0) r.edited.FieldByName("raktar")->SetAsInteger(c.fieldType);
        r.text()->SetAsString("");
        r.key()->SetAsString(c.code);
        r.edited.Post();
        s->OnExit(r.keyEdit);
        EXPECT_EQ(r.value(r.text()), c.text);
    }
}

TEST_F(FldSearchReads, TownsAreListedButNotLookedUpOnLeaving) {
    Rig r;
    auto* s = r.make<IrszamFldSearch>(std::make_unique<TDBWIrszamCDS>(nullptr), "irszam", "helyseg");
    s->biltosys = biltosysSvc.get();
    r.setText("sze");
    r.down(r.textEdit);
    EXPECT_EQ(r.listed("helyseg"), (Codes{"Szeged", "Szeged"}));

    // leaving the town edit runs no lookup (its exit is not bound, and check text is off)
    r.setText("Nincsilyen");
    r.edited.Post();
    EXPECT_FALSE(r.textEdit->OnExit);
    s->OnExit(r.textEdit);
    EXPECT_EQ(r.value(r.text()), "Nincsilyen") << "the exit checks the code, which is empty";

    // the town lookup itself finds the first record of that town
    r.list->EmptyDataSet();
    r.setText("Szeged");
    r.edited.Post();
    EXPECT_EQ(s->exactLookup(r.text()), 0);
    EXPECT_EQ(r.listed("irszam"), (Codes{"6720"}));
    r.setText("Nincs");
    r.edited.Post();
    r.list->EmptyDataSet();
    EXPECT_EQ(s->exactLookup(r.text()), 2);
}

TEST_F(FldSearchReads, ASettlementSharingItsPostalCodeStaysChosen) {
    put(irszam, dbrec::irszam::IRSZAM,
        std::vector<irszam_rec>{Town("7838", "Vajszlo"), Town("7838", "Paprad"), Town("7838", "Besence")});
    Rig r;
    auto* s = r.make<IrszamFldSearch>(std::make_unique<TDBWIrszamCDS>(nullptr), "irszam", "helyseg");
    s->biltosys = biltosysSvc.get();
    r.setKey("7838");
    r.down(r.keyEdit);
    const Codes towns = r.listed("helyseg");
    ASSERT_EQ(towns.size(), 3u);
    r.combo->SelectListRow(1);
    r.combo->CloseUp(false);
    EXPECT_EQ(r.value(r.text()), towns[1]);
    // leaving the code: a settlement of that code is kept, another text gets the code's first
    struct Case {
        const char* code;
        std::string text;
        std::string left;
    } cases[] = {{"7838", towns[1], towns[1]}, {"7838", towns[2], towns[2]}, {"7838", "Szeged", towns[0]},
                 {"6721", "Budapest", "Szeged"}, {"7839", "Paprad", "-?-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.text);
        r.setKey(c.code);
        r.text()->SetAsString(c.text.c_str());
        r.edited.Post();
        s->OnExit(r.keyEdit);
        EXPECT_EQ(r.value(r.key()), c.code);
        EXPECT_EQ(r.value(r.text()), c.left);
    }
}

TEST_F(FldSearchReads, ItemsOfTheWarehouseAndAccountsByNumber) {
    put(module(7), dbrec::anyag::RAKTARTORZS, std::vector<raktartorzs_rec>{BlockedIn(2, "A100")});
    Rig r;
    auto* s = r.make<AruFldSearch>(std::make_unique<TDBWRaktariaruCDS>(nullptr), "cikkszam", "nev");
    s->anyag = anyagSvc.get();
    EXPECT_EQ(s->codeKey, 2006);
    r.setKey("A");
    r.down(r.keyEdit);
    EXPECT_EQ(r.listed("cikkszam"), (Codes{"A100", "A200"})) << "no warehouse field: warehouse 1";
    s->raktarField = r.edited.FieldByName("raktar");
    r.edited.Edit();
    s->raktarField->SetAsInteger(2);
    r.down(r.keyEdit);
    EXPECT_EQ(r.listed("cikkszam"), (Codes{"A200"})) << "A100 is blocked in warehouse 2";
    r.setKey("A100");
    r.edited.Post();
    s->OnExit(r.keyEdit);
    EXPECT_EQ(r.value(r.text()), "-?-");
    // by name in the name edit
    r.setText("Ban");
    r.down(r.textEdit);
    EXPECT_EQ(r.listed("cikkszam"), (Codes{"B100"}));

    Rig a;
    auto* f = a.make<FkvszamFldSearch>(std::make_unique<TDBWFkvszamlaCDS>(nullptr), "fkvszamlaszam", "fkvszamlanev");
    f->db = &paramRef;
    a.setKey("45");
    a.setText("Vev");
    a.down(a.textEdit);
    EXPECT_EQ(a.listed("fkvszamlaszam"), (Codes{"454"})) << "by number, though Down was in the name edit";
}

TEST_F(FldSearchReads, WithoutTheirDatabaseAndWithARefusedLock) {
    // no database member: found, nothing read; the "???" row of two lookups
    Rig r;
    r.make<FkvszamFldSearch>(std::make_unique<TDBWFkvszamlaCDS>(nullptr), "fkvszamlaszam", "fkvszamlanev");
    r.setKey("3");
    r.edited.Post();
    EXPECT_EQ(r.search->exactLookup(r.key()), 0);
    EXPECT_TRUE(r.list->IsEmpty());
    r.down(r.keyEdit);
    EXPECT_EQ(r.listed("fkvszamlanev"), (Codes{"???"}));

    Rig t;
    t.make<IrszamFldSearch>(std::make_unique<TDBWIrszamCDS>(nullptr), "irszam", "helyseg");
    t.setKey("1");
    t.down(t.keyEdit);
    EXPECT_EQ(t.listed("helyseg"), (Codes{"???"}));
    Rig p;
    p.make<PartnerFldSearch>(std::make_unique<TDBWPartnerCDS>(nullptr), "partnerkod", "partnernev");
    p.setKey("A");
    p.down(p.keyEdit);
    EXPECT_EQ(p.listed("partnerkod"), Codes{});

    // another user's write lock on the partners: the exact lookup is refused (5), which counts
    // as not found
    Rig q;
    auto* s = q.make<PartnerFldSearch>(std::make_unique<TDBWPartnerCDS>(nullptr), "partnerkod", "partnernev");
    s->db = &partnerRef;
    auto held = holdWriteLock(11, dbrec::partner::PARTNER);
    q.setKey("AB001");
    q.edited.Post();
    EXPECT_EQ(s->exactLookup(q.key()), 5);
    s->OnExit(q.keyEdit);
    EXPECT_EQ(q.value(q.text()), "-?-");
    q.setKey("AB");
    q.down(q.keyEdit);
    EXPECT_EQ(q.listed("partnerkod"), Codes{}) << "a refused list read leaves the list empty";
}

TEST_F(FldSearchReads, LeavingACodeWithoutTheLookupsDatabaseKeepsWhatWasTyped) {
    // The database member left unset: the lookup reads nothing, and the typed code and its text
    // stay as they are.
    const std::function<void(Rig&)> makes[] = {
        [](Rig& r) { r.make<PartnerFldSearch>(std::make_unique<TDBWPartnerCDS>(nullptr), "partnerkod", "partnernev"); },
        [](Rig& r) {
            r.make<FkvszamFldSearch>(std::make_unique<TDBWFkvszamlaCDS>(nullptr), "fkvszamlaszam", "fkvszamlanev");
        },
        [](Rig& r) { r.make<GyujtokodFldSearch>(std::make_unique<TDBWGyujtokodCDS>(nullptr), "gyujtokod", "gyujtonev"); },
        [](Rig& r) { r.make<IrszamFldSearch>(std::make_unique<TDBWIrszamCDS>(nullptr), "irszam", "helyseg"); },
        [](Rig& r) { r.make<AruFldSearch>(std::make_unique<TDBWRaktariaruCDS>(nullptr), "cikkszam", "nev"); },
    };
    for (size_t i = 0; i < std::size(makes); ++i) {
        SCOPED_TRACE(i);
        Rig r;
        makes[i](r);
        r.setKey("AB001");
        r.text()->SetAsString("Alfa Kft");
        r.edited.Post();
        r.search->OnExit(r.keyEdit);
        EXPECT_EQ(r.value(r.key()), "AB001");
        EXPECT_EQ(r.value(r.text()), "Alfa Kft");
    }
}

TEST_F(FldSearchReads, WidthOfTheDropDown) {
    Rig r;
    auto ds = [] { return std::make_unique<TDBWPartnerCDS>(nullptr); };
    r.list = ds();
    r.list->CreateDataSet();
    TField* lk = r.list->FieldByName("partnerkod");
    TField* lt = r.list->FieldByName("partnernev");
    struct Case {
        bool key, text;
        int width;
        int partner, fkvszam;  // the widths of the two kinds of lookup
    } cases[] = {
        {true, true, 0, 306, 306},   // from the key edit's left to the text edit's right
        {false, true, 0, 220, 100},  // one edit alone: its width (items and partners only)
        {true, false, 0, 80, 80},    // the key edit's width in any case
        {true, true, 150, 150, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TDBEdit* k = c.key ? r.keyEdit : nullptr;
        TDBEdit* t = c.text ? r.textEdit : nullptr;
        PartnerFldSearch p(&r.form, r.combo, r.list.get(), lk, lt, r.key(), r.text(), k, t, c.width);
        EXPECT_EQ(r.combo->Width(), c.partner);
        FkvszamFldSearch f(&r.form, r.combo, r.list.get(), lk, lt, r.key(), r.text(), k, t, c.width);
        EXPECT_EQ(r.combo->Width(), c.fkvszam);
    }
}

// The form with its list dropped down: the form and the open list composed into one picture.
void SaveDroppedDown(TForm& form, TDBLookupComboBox* combo, const char* name) {
    const QString dir = QString::fromUtf8(TERVIX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    QApplication::processEvents();
    QWidget* window = form.WindowWidget();
    QPixmap shot = window->grab();
    auto* box = static_cast<QComboBox*>(combo->Widget());
    QWidget* popup = box->view() ? box->view()->window() : nullptr;
    if (popup && popup->isVisible()) {
        const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        QPixmap list = popup->grab();
        QPixmap all(std::max(shot.width(), at.x() + list.width()), std::max(shot.height(), at.y() + list.height()));
        all.fill(Qt::white);
        QPainter p(&all);
        p.drawPixmap(0, 0, shot);
        p.drawPixmap(at, list);
        p.end();
        shot = all;
    }
    shot.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

TEST_F(FldSearchReads, ScreenshotOfADroppedDownPartnerLookup) {
    std::vector<partner_rec> more;
    const char* names[] = {"Alföldi Gabona Kft.", "Almási és Társa Bt.", "Árpád Fuvarozó Zrt.", "Ajkai Üveggyár Kft.",
                           "Abonyi Tüzép Bt."};
    for (int i = 0; i < 5; ++i) {
        char kod[8];
        std::snprintf(kod, sizeof kod, "AB%03d", 10 + i);
        more.push_back(Partner(kod, sys::FromUtf8(names[i]).c_str()));
    }
    put(module(11), dbrec::partner::PARTNER, more);

    Rig r;
    r.form.SetCaption(AnsiString(sys::FromUtf8("Számla fejadatai")));
    auto* label = new TLabel(&r.form);
    label->SetParent(&r.form);
    label->SetBounds(16, 43, 70, 16);
    label->SetCaption(AnsiString(sys::FromUtf8("Vevő:")));
    auto* s = r.make<PartnerFldSearch>(std::make_unique<TDBWPartnerCDS>(nullptr), "partnerkod", "partnernev");
    s->db = &partnerRef;
    r.form.Show();
    r.setKey("AB");
    r.down(r.keyEdit);
    ASSERT_EQ(r.combo->ListCount(), 7);
    EXPECT_EQ(r.combo->Width(), r.textEdit->BoundsRight() - r.keyEdit->Left());
    EXPECT_EQ(r.combo->Left(), r.keyEdit->Left());
    SaveDroppedDown(r.form, r.combo, "fldsearch_partner_dropdown");
    r.combo->CloseUp(false);
}

}  // namespace
