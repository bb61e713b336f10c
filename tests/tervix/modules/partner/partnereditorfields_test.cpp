// The partner editor's field helpers: the postal-code and collection-code searches, the agent
// lookup through the partner search, the e-mail links, the panel keys, the number formats and
// the notes page's calendar.
#include "platform/sys/format.h"
#include "platform/vcl/shell.h"
#include "tests/casename.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tests/tervix/modules/partner/partnerfixture.h"
#include "tervix/db/records/irszam.h"
#include "tervix/db/records/param.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "vclkit/Qzdbedit.h"

namespace partnertest {
namespace {

class PartnerFieldsTest : public PartnerFixture {
protected:
    void TearDown() override {
        vcl::SetShellOpenHook(nullptr);
        delete PartnerKeszitesForm;
        PartnerFixture::TearDown();
    }
    TPartnerKeszitesForm* Load(const char* code) { return LoadEditor(code); }
    void Towns() {
        RDMDb* db = partner->GetDMod()->GetBiltosys()->GetIrszamDb();
        ASSERT_NE(db, nullptr);
        for (auto [code, town] : {std::pair{"7600", "Pécs"_cp}, std::pair{"9021", "Győr"_cp}}) {
            irszam_rec r{};
            std::strncpy(r.irszam, code, sizeof r.irszam - 1);
            std::strncpy(r.helyseg, town, sizeof r.helyseg - 1);
            ASSERT_EQ(db->fillNew(dbrec::irszam::IRSZAM, &r), 0);
        }
    }
    void Collector(const char* code, const char* name) {
        gyujtokod_rec r{};
        std::strncpy(r.gyujtokod, code, sizeof r.gyujtokod - 1);
        std::strncpy(r.gyujtonev, name, sizeof r.gyujtonev - 1);
        ASSERT_EQ(partner->GetDMod()->GetParam()->GetParamDb()->fillNew(dbrec::param::GYUJTOKOD, &r), 0);
    }
    static void Set(TField* field, const char* text) {
        field->DataSet()->Edit();
        field->SetAsString(text);
        field->DataSet()->Post();
    }
    std::vector<std::string> opened;
    void RecordOpens() {
        vcl::SetShellOpenHook([this](const AnsiString& target, bool) {
            opened.push_back(target.c_str());
            return true;
        });
    }
};

// Leaving a postal-code edit brings the town of the code, on the address page and on the
// invoice address; a foreign address, whose code the list does not hold or which has none, keeps
// the town as typed.
TEST_F(PartnerFieldsTest, PostalCodesBringTheirTown) {
    ASSERT_NE(session->openModuleDb(17, 0), nullptr);
    Start();
    Towns();
    Partners({{"AB001", "Alfa Kft", "Budapest", false, false, "", "Alfa Számla"_cp, "Győr"_cp}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    struct Case {
        TQzDBEdit* edit;
        TField* code;
        TField* town;
        const char* before;  // the town typed before the code
        const char* typed;
        const char* want;
    } cases[] = {
        {f->edIrszam, f->partner->iranyitoszam, f->partner->varos, "Berlin", "7600", "Pécs"_cp},
        {f->edSzlaIrszam, f->szlacim->iranyitoszam, f->szlacim->varos, "Berlin", "9021", "Győr"_cp},
        {f->edIrszam, f->partner->iranyitoszam, f->partner->varos, "Berlin", "10115", "Berlin"},
        {f->edSzlaIrszam, f->szlacim->iranyitoszam, f->szlacim->varos, "Berlin", "10115", "Berlin"},
        {f->edIrszam, f->partner->iranyitoszam, f->partner->varos, "Wien", "A-1010", "Wien"},
        {f->edIrszam, f->partner->iranyitoszam, f->partner->varos, "Wien", "", "Wien"},
        {f->edSzlaIrszam, f->szlacim->iranyitoszam, f->szlacim->varos, "Wien", "", "Wien"},
    };
    for (const Case& c : cases) {
        Set(c.town, c.before);
        Set(c.code, c.typed);
        ASSERT_TRUE(static_cast<TWinControl*>(c.edit)->OnExit);
        static_cast<TWinControl*>(c.edit)->OnExit(c.edit);
        EXPECT_EQ(std::string(c.town->AsString().c_str()), c.want) << c.typed;
    }
    // Down in the town edit lists the towns that start with the typed text in the drop-down
    Set(f->partner->varos, "Péc"_cp);
    f->Show();
    QApplication::processEvents();
    f->edVaros->SetFocus();
    WORD key = VK_DOWN;
    f->edVaros->OnKeyDown(f->edVaros, key, 0);
    ASSERT_GT(f->irszamok->RecordCount(), 0);
    EXPECT_TRUE(f->irszamok->Locate("irszam", Variant(AnsiString("7600")), {}));
    for (f->irszamok->First(); !f->irszamok->Eof(); f->irszamok->Next())
        EXPECT_EQ(f->irszamok->helyseg->AsString().SubString(1, 3), "Péc"_a);
    EXPECT_TRUE(f->cbIrszamList->Visible());
}

// The agent code: a typed collection code brings its name; F9 on the agent fields picks a partner
// in the modal search (by code or by name) and writes its code and name; a cancel keeps both.
TEST_F(PartnerFieldsTest, AgentFieldsLookUpCollectionCodesAndPartners) {
    Start();
    Collector("UG001", "Ügynök Béla"_cp);
    Partners({{"AB001", "Alfa Kft", "Budapest"}, {"UG001", "Ügynök Béla"_cp, "Pécs"_cp}, {"UG002", "Ügynök Anna"_cp}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edUgynoknev->Text(), "");
    Set(f->partner->kapcsolodo_partnerkod, "UG001");
    static_cast<TWinControl*>(f->edUgynokkod)->OnExit(f->edUgynokkod);
    EXPECT_EQ(f->ugynok->gyujtonev->AsString(), "Ügynök Béla"_cp);

    struct Case {
        TObject* control;
        TField* typedInto;  // null: nothing typed
        const char* typed;
        const char* choose;  // null: cancelled
        const char* code;
        const char* name;
    } cases[] = {
        {f->edUgynokkod, f->partner->kapcsolodo_partnerkod, "UG", "UG002", "UG002", "Ügynök Anna"_cp},
        {f->edUgynoknev, f->ugynok->gyujtonev, "Ügynök B"_cp, "UG001", "UG001", "Ügynök Béla"_cp},
        {f->labUgynokkod, nullptr, "", nullptr, "UG001", "Ügynök Béla"_cp},
    };
    for (const Case& c : cases) {
        if (c.typedInto) Set(c.typedInto, c.typed);
        WhenSelecting([&c](TPartnerKeresesForm* s) {
            if (c.choose) {
                EXPECT_TRUE(Go(s, c.choose));
                s->select();
            } else {
                s->SetModalResult(mrCancel);
            }
        });
        f->browseField(c.control);
        EXPECT_EQ(std::string(f->partner->kapcsolodo_partnerkod->AsString().c_str()), c.code);
        EXPECT_EQ(std::string(f->ugynok->gyujtonev->AsString().c_str()), c.name);
        EXPECT_EQ(f->loadedCode(), "AB001") << "the agent lookup never loads another partner";
    }
    // the agent is saved with the partner, and its name shows when the partner is loaded again
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason));
    Load("AB001");
    EXPECT_EQ(f->partner->kapcsolodo_partnerkod->AsString(), "UG001");
    EXPECT_EQ(f->edUgynoknev->Text(), "Ügynök Béla"_cp);
}

// The name link asks the search by the typed name and loads the partner chosen there.
TEST_F(PartnerFieldsTest, TheNameLinkLoadsTheChosenPartner) {
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}, {"BC001", "Beta Bt", "Szeged"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    Set(f->partner->partnernev, "Be");
    f->resetState();
    std::string asked;
    WhenSelecting([&asked](TPartnerKeresesForm* s) {
        asked = s->list->partnernev->AsString().c_str();
        Go(s, "BC001");
        s->select();
    });
    f->labNev->OnClick(f->labNev);
    EXPECT_EQ(asked, "Beta Bt");
    EXPECT_EQ(f->loadedCode(), "BC001");
}

// labEmail opens the partner's address, labUgyintezoMail that of the current contact; without
// an address the missing-address message names the partner or the contact.
TEST_F(PartnerFieldsTest, EmailLinksOpenThePartnersAndTheContactsAddress) {
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest", false, false, "alfa@pelda.hu"}, {"BC001", "Beta Bt", "Szeged"}});
    RecordOpens();
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    f->labEmail->OnClick(f->labEmail);
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:alfa@pelda.hu"}));
    // no contact yet: nothing happens
    f->labUgyintezoMail->OnClick(f->labUgyintezoMail);
    EXPECT_EQ(opened.size(), 1u);
    for (auto [name, mail] : {std::pair{"Kiss Anna", "anna@pelda.hu"}, std::pair{"Nagy Béla"_cp, ""}}) {
        Set(f->kapcsolatEdit->ugyintezonev, name);
        Set(f->kapcsolatEdit->email, mail);
        f->contactCommand(13);
    }
    f->kapcsolatok->First();
    f->labUgyintezoMail->OnClick(f->labUgyintezoMail);
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:alfa@pelda.hu", "mailto:anna@pelda.hu"}));
    f->kapcsolatok->Last();
    statusSlots.calls.clear();
    f->labUgyintezoMail->OnClick(f->labUgyintezoMail);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"E-mail küldés nem lehetséges cím nélkül!"_cp}));
    Load("BC001");
    statusSlots.calls.clear();
    f->labEmail->OnClick(f->labEmail);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"E-mail küldés nem lehetséges cím nélkül!"_cp}));
}

struct KeyCase {
    const char* name;
    bool onGrid;
    WORD key;
    TShiftState shift;
    const char* rows;     // the list's names after the key, current row marked with *
    const char* pending;  // the edit row's name after the key
    bool consumed;
};

class PanelKeyTest : public PartnerFieldsTest, public ::testing::WithParamInterface<KeyCase> {};

// Each key on the contact panel and on the site panel, from a list of "Egy", "Ketto" (current)
// with "Uj" typed into the edit row.
TEST_P(PanelKeyTest, KeysRunThePanelCommands) {
    const KeyCase& c = GetParam();
    Start({23, 26});
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    struct Panel {
        TClientDataSet* list;
        TClientDataSet* edit;
        TField* listName;
        TField* editName;
        TWinControl* grid;
        TWinControl* nameEdit;
        std::function<void(int)> command;
    } panels[] = {
        {f->kapcsolatok, f->kapcsolatEdit, f->kapcsolatok->ugyintezonev, f->kapcsolatEdit->ugyintezonev,
         f->gridKapcsolat, f->edKapcsolatNev, [f](int k) { f->contactCommand(k); }},
        {f->telephelyek, f->telephelyEdit, f->telephelyek->telephelynev, f->telephelyEdit->telephelynev,
         f->gridTelephely, f->edTelephelyNev, [f](int k) { f->siteCommand(k); }},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.list == f->kapcsolatok ? "contacts" : "sites");
        for (const char* n : {"Egy", "Ketto"}) {
            Set(p.editName, n);
            p.command(13);
        }
        p.list->Last();
        Set(p.editName, "Uj");
        f->resetState();
        TWinControl* target = c.onGrid ? p.grid : p.nameEdit;
        ASSERT_TRUE(target->OnKeyDown);
        WORD key = c.key;
        target->OnKeyDown(target, key, c.shift);
        EXPECT_EQ(key == 0, c.consumed);
        EXPECT_EQ(std::string(p.editName->AsString().c_str()), c.pending);
        std::string rows;
        const int at = p.list->RecNo();
        for (p.list->First(); !p.list->Eof(); p.list->Next())
            rows += std::string(rows.empty() ? "" : ",") + p.listName->AsString().c_str() + (p.list->RecNo() == at ? "*" : "");
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(f->editState == esChanged, c.consumed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PanelKeyTest,
    ::testing::Values(KeyCase{"F11Adds", false, VK_F11, 0, "Egy,Ketto,Uj*", "", true},
                      KeyCase{"CtrlF11Nothing", false, VK_F11, ssCtrl, "Egy,Ketto*", "Uj", false},
                      KeyCase{"EnterUpdates", false, VK_RETURN, 0, "Egy,Uj*", "", true},
                      KeyCase{"EscCancels", true, VK_ESCAPE, 0, "Egy,Ketto*", "", true},
                      KeyCase{"DeleteOnGrid", true, VK_DELETE, 0, "Egy*", "", true},
                      KeyCase{"DeleteInEditIsText", false, VK_DELETE, 0, "Egy,Ketto*", "Uj", false}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Discount and credit limit show without decimals, the interest with one; all three right-aligned.
TEST_F(PartnerFieldsTest, DiscountInterestAndCreditLimitFormats) {
    context.formats = DisplayFormats().Profile();
    Start({24});
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    f->partner->Edit();
    f->partner->engedmeny->SetAsFloat(12);
    f->partner->kesedelmikamat->SetAsFloat(7.25);
    f->partner->hitelkepesseg->SetAsFloat(1500000);
    f->partner->Post();
    const DisplayFormats& formats = partner->Formats();
    struct Case {
        TFloatField* field;
        AnsiString format;
    } cases[] = {{f->partner->engedmeny, formats.Get(12)},
                 {f->partner->kesedelmikamat, formats.Get(13)},
                 {f->partner->hitelkepesseg, formats.Get(0)}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.field->DisplayFormat, c.format) << c.field->FieldName.c_str();
        EXPECT_EQ(c.field->Alignment, taRightJustify) << c.field->FieldName.c_str();
    }
    EXPECT_FALSE(formats.Get(13).IsEmpty());
    EXPECT_EQ(std::string(f->partner->kesedelmikamat->DisplayText().c_str()),
              std::string(FormatFloat(formats.Get(13), 7.25).c_str()));
    EXPECT_EQ(std::string(f->edKamat->Text().c_str()).find("25"), std::string::npos) << "one decimal";
    EXPECT_EQ(std::string(f->partner->engedmeny->DisplayText().c_str()), "12");
    EXPECT_EQ(std::string(f->partner->hitelkepesseg->DisplayText().c_str()),
              std::string(FormatFloat(formats.Get(0), 1500000).c_str()));
}

// "Dátum" shows the calendar under the date edit; a double click hides it again and leaves the
// date edit as it was.
TEST_F(PartnerFieldsTest, TheNotesDateLinkShowsTheCalendar) {
    Start({25});
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    f->Show();
    f->pageReszlet->SetActivePage(f->sheetFeljegyzesek);
    QApplication::processEvents();
    EXPECT_FALSE(f->calendar->Visible());
    f->labEsemenyDatum->OnClick(f->labEsemenyDatum);
    EXPECT_TRUE(f->calendar->Visible());
    EXPECT_EQ(f->calendar->Top(), f->edEsemenyDatum->BoundsBottom());
    f->calendar->OnDblClick(f->calendar);
    EXPECT_FALSE(f->calendar->Visible());
    EXPECT_EQ(f->edEsemenyDatum->Text(), "");
}

// Each column of the contact and site lists ends where the next edit of the panel starts, so
// the columns stand over their edits, also after the form was shown.
TEST_F(PartnerFieldsTest, ListColumnsStandOverThePanelEdits) {
    Start({23, 26});
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    f->Show();
    QApplication::processEvents();
    struct Panel {
        TDBGrid* grid;
        std::vector<const char*> edits;
    } panels[] = {{f->gridKapcsolat, {"edKapcsolatNev", "edKapcsolatBeo", "edKapcsolatTel", "edKapcsolatMail"}},
                  {f->gridTelephely,
                   {"edTelephelyNev", "edTelephelyVaros", "edTelephelyIrszam", "edTelephelyUtca", "edTelephelyTel"}}};
    for (const Panel& p : panels) {
        auto* first = static_cast<TControl*>(f->FindComponent(p.edits[0]));
        int right = 0;
        for (size_t i = 0; i < p.edits.size(); ++i) {
            auto* e = static_cast<TControl*>(f->FindComponent(p.edits[i]));
            right += p.grid->Columns()->Items(static_cast<int>(i))->Width();
            EXPECT_EQ(right, e->BoundsRight() - first->Left() + (i + 1 < p.edits.size() ? 4 : 0)) << p.edits[i];
        }
    }
}

TEST_F(PartnerFieldsTest, DetailPagesScreenshots) {
    Start({23, 24, 25, 26});
    Partners({{"AB001", "Alfa Kft", "Budapest", false, false, "alfa@pelda.hu"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    for (auto [name, mail] : {std::pair{"Kiss Anna", "anna@pelda.hu"}, std::pair{"Nagy Béla"_cp, "bela@pelda.hu"}}) {
        Set(f->kapcsolatEdit->ugyintezonev, name);
        Set(f->kapcsolatEdit->email, mail);
        f->contactCommand(13);
    }
    Set(f->telephelyEdit->telephelynev, "Raktár"_cp);
    Set(f->telephelyEdit->varos, "Pécs"_cp);
    f->siteCommand(13);
    struct Page {
        TTabSheet* sheet;
        const char* shot;
    } pages[] = {{f->sheetJellemzok, "partner_adatlap_jellemzok"},
                 {f->sheetKapcsolatok, "partner_adatlap_kapcsolatok"},
                 {f->sheetTelephelyek, "partner_adatlap_telephelyek"},
                 {f->sheetFeljegyzesek, "partner_adatlap_feljegyzesek"}};
    for (const Page& p : pages) {
        f->pageReszlet->SetActivePage(p.sheet);
        Shot(f, p.shot, 800, 660);
    }
}

}  // namespace
}  // namespace partnertest
