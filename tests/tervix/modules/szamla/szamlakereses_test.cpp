// The invoice search on a company of six invoices of pad 1 and a delivery note: each search key
// from its filter edit, the rows found with their values, the 50-row limit, the row colours, the
// popup entries per kind and switch, the chooser that hands the key back, the issuing form opened
// on the chosen row and a refused read lock.
#include <QApplication>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "szamlafixture.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/services/DBWPartner.h"
#include "vclkit/Qzdbedit.h"
#include "platform/vcl/choicectrls.h"

namespace szamlatest {
namespace {

// A stored invoice of pad {1, 1}.
struct Row {
    // Counts from 1 without gaps in kRows, because a test finds a row's expected values at index
    // serial - 1.
    int32_t serial;
    int32_t teljesites;
    const char* vevokod;
    const char* ugynok;
    const char* vevonev;
    double ertek;
    // Stored as 1 or 0 in the header's sztornirozva.
    bool ervenytelen;
    int32_t hatarido;
    int fizmod;
};

// The values sit on the edges of the searches. 4001 and 5999 fall within the tolerance around 5000
// while 4000 does not; "ab3" and "alfa bt." test that case is ignored; two invoices share
// 20100310; the due date in 2099 keeps invoice 3 from being overdue. Adding or changing a row
// alters the expected serials of several tests.
const Row kRows[] = {
    {1, 20100301, "AB1", "P01", "Alfa Kft.", 4001, false, 20100309, 2},
    {2, 20100305, "AB2", "P02", "alfa bt.", 5999, true, 20100313, 2},
    {3, 20100310, "AC1", "P01", "Béta Zrt.", 4000, false, 20991231, 2},
    {4, 20100310, "BX", "Q1", "Gamma", -5999, false, 20100318, 2},
    {5, 20100320, "ab3", "P03", "Alfa Kft.", 5000, false, 20100328, 1},
    {6, 20100401, "Z9", "Q2", "Delta", 50000, false, 20100409, 2},
};

// Records the status line beside the boxes.
class StatusBoxes : public BoxSlots {
public:
    // One entry per search report, as operation, result and row count, with the newest at the
    // back.
    std::vector<std::array<int, 3>> status;
    void showStatus(int op, int result, int count, DbFormConnector*) override { status.push_back({op, result, count}); }
};

// Owns the search form under test, whether Open() built it or a test took it over from the global
// SzamlaKeresesForm.
class KeresesTest : public SzamlaModuleTest {
protected:
    void SetUp() override {
        SzamlaModuleTest::SetUp();
        // A failed ASSERT_ in the base SetUp() returns from that function alone, so without this
        // check the next line would run on a half-built fixture.
        if (HasFatalFailure()) return;
        // Replaces the base fixture's slots, so tests here read boxSlots, which also keeps the
        // status reports.
        center->setSlots(&boxSlots);
    }
    void TearDown() override {
        delete form;
        form = nullptr;
        SzamlaModuleTest::TearDown();
    }
    // Builds a header of pad 1 of the given kind, so the same Row can become an invoice (1), a
    // delivery note (8) or a document of kind 64. Issue date and delivery date are the same.
    static szamlafej_rec Header(int jelleg, const Row& r) {
        szamlafej_rec h{};
        h.allomanyjelleg = jelleg;
        h.allomanykod = 1;
        h.tetelszam = r.serial;
        PutText(h.szamlaszam, ("SZ-" + std::to_string(r.serial)).c_str());
        PutText(h.vevokod, r.vevokod);
        PutText(h.vevonev, r.vevonev);
        PutText(h.partnerkod, r.ugynok);
        PutText(h.mnbkod, "HUF");
        h.teljesites = r.teljesites;
        h.kelt = r.teljesites;
        h.hatarido = r.hatarido;
        h.ertek = r.ertek;
        h.fizmodkod = r.fizmod;
        h.sztornirozva = r.ervenytelen ? 1 : 0;
        h.nyomtatasmodkod = 1;
        // The sign of the amount decides this, so a negative amount in a Row makes it a cancelling
        // document. In kRows that is invoice 4, with -5999.
        if (r.ertek < 0) {
            // the canceller of the second, of the cancelling kind
            h.stornosorszam = 2;
            h.nyomtatasmodkod = 2;
        }
        return h;
    }
    // The six invoices, an address name on the sixth, a delivery note and two partners.
    void Company() {
        // The module may be running already; the database can be reached just through a started
        // one.
        if (!module) Start();
        std::vector<szamlafej_rec> rows;
        for (const Row& r : kRows) rows.push_back(Header(1, r));
        // Same pad code, serial, buyer and agent as invoice 1. A search that overlooked the kind
        // would return serial 1 twice.
        rows.push_back(Header(8, Row{1, 20100301, "AB1", "P01", "Alfa Kft.", 10, false, 20100301, 2}));
        PutRecords(DMod()->szamla->GetSzamlaDb(), dbrec::szamla::SZAMLAFEJ, rows);
        // The address name differs from "Delta" in the header of invoice 6, so "Címz" can be found
        // through the address alone.
        szamlacim_rec a{};
        a.allomanyjelleg = 1;
        a.allomanykod = 1;
        a.tetelszam = 6;
        PutText(a.nev1, "Címzett Kft.");
        PutRecords(DMod()->szamla->GetSzamlaDb(), dbrec::szamla::SZAMLACIM, std::vector<szamlacim_rec>{a});
        RDMDb* pdb = DMod()->partner->GetPartnerDb();
        ASSERT_TRUE(session.beginTrans("fill"));
        // The register deliberately disagrees with the invoices: AC1 is "Alfa Bt." here but "Béta
        // Zrt." on invoice 3. A search for "Alfa" thus gives {1, 3} through the register and {1,
        // 2, 5} through the name on the invoice.
        for (auto [kod, nev] : std::vector<std::pair<const char*, const char*>>{{"AB1", "Alfa Kft."}, {"AC1", "Alfa Bt."}}) {
            partner_rec p{};
            PutText(p.partnerkod, kod);
            PutText(p.partnernev, nev);
            ASSERT_EQ(pdb->fillNew(dbrec::partner::PARTNER, &p), 0);
            ASSERT_EQ(pdb->keyStore(dbrec::partner::K_PARTNER_PARTNERNEV), 0);
        }
        ASSERT_TRUE(session.commitTrans());
    }
    // Builds the window directly, without the front's function call, and gives it the fixture's
    // own cell in place of the global SzamlaKeresesForm.
    TSzamlaKeresesForm* Open(int kind) {
        if (!module) Start();
        form = new TSzamlaKeresesForm(nullptr, &cell, module->Front(), kind);
        form->SetBounds(0, 0, 1100, 620);
        form->Show();
        QApplication::processEvents();
        // Initialisation may or may not have run while the events were processed; it must have
        // been done before a test uses the filters, and not twice.
        if (!form->initialized) form->initForm();
        return form;
    }
    // Sorted, so the result says which rows were found and nothing about their order. The walk
    // moves the list's cursor and does not put it back.
    std::vector<int> Serials() {
        std::vector<int> out;
        for (form->list->First(); !form->list->Eof(); form->list->Next()) out.push_back(form->list->tetelszam->AsInteger());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Makes the row current for the calls that work on the current row. Returns false when the
    // serial is not listed, so callers assert it.
    bool Go(int serial) { return form->list->Locate("tetelszam", Variant(serial), {}); }
    void Shot(const char* name) { SaveScreenshot(form->Widget(), name); }

    StatusBoxes boxSlots;
    // Deleted in TearDown(). Tests that open through the module store the global window here so
    // that it is cleaned up too.
    TSzamlaKeresesForm* form = nullptr;
    TSzamlaKeresesForm* cell = nullptr;
};

// ---- searches from the filters ----

struct FilterCase {
    const char* name;
    const char* edit;  // the filter edit typed into
    const char* value;
    // Where a buyer name is looked up: 0 on the invoice, 1 in the partner register, 2 in the
    // invoice address. It matters for edVevonev.
    int radNev;
    // The search key the request must carry, which shows that the right index was used even where
    // two keys would find the same rows.
    int key;
    std::vector<int> serials;
};

class FilterTest : public KeresesTest, public ::testing::WithParamInterface<FilterCase> {};

// Enter in one filter edit searches by that edit's key alone; every row found carries the stored
// invoice's serial, date, buyer, agent, amount and cancelled mark.
TEST_P(FilterTest, EnterInAFilterSearchesByItsKey) {
    const FilterCase& c = GetParam();
    Company();
    Open(TSzamlaKeresesForm::kSzamla);
    // another filter left filled is emptied by the Enter
    form->filter->Edit();
    // Leaves a value behind in a filter that is not under test. Were it not emptied, "Q" would
    // stay visible beside the new result. For the agent case itself the buyer code takes that
    // part.
    form->filter->partnerkod->SetAsString(std::string(c.edit) == "edPartner" ? "" : "Q");
    if (std::string(c.edit) == "edPartner") form->filter->vevokod->SetAsString("Z");
    form->filter->Post();
    form->radNev->SetItemIndex(c.radNev);
    // The cases are built before any form exists, so they name the edit and the name is turned
    // into the widget here.
    std::map<std::string, TQzDBEdit*> edits = {{"edTetelszam", form->edTetelszam}, {"edTeljesites", form->edTeljesites},
                                               {"edVevokod", form->edVevokod},     {"edVevonev", form->edVevonev},
                                               {"edPartner", form->edPartner},     {"edErtek", form->edErtek}};
    TQzDBEdit* edit = edits.at(c.edit);
    form->filter->Edit();
    // Goes through the edit's own DataField, so the test also depends on the edit being bound to
    // the right filter field.
    TField* f = form->filter->FieldByName(edit->DataField().c_str());
    // The date field needs a date and not text: 20100310 is converted to the day it stands for.
    if (std::string(c.edit) == "edTeljesites") f->SetAsDateTime(sys::LongToDate(std::atoi(c.value)));
    else f->SetAsString(sys::FromUtf8(c.value).c_str());
    form->filter->Post();
    // Called directly in place of a key press. The filter row must be posted by then.
    form->filterEnter(edit);
    EXPECT_EQ(form->ownRequest().kulcsmezo, c.key);
    EXPECT_EQ(form->currentKey, c.key);
    EXPECT_EQ(Serials(), c.serials);
    for (TQzDBEdit* other : {form->edTetelszam, form->edTeljesites, form->edVevokod, form->edVevonev, form->edPartner,
                             form->edErtek}) {
        // The serial edit is left out of the check, so the test says nothing about what it holds
        // after a search by another key.
        if (other != edit && other != form->edTetelszam) {
            EXPECT_TRUE(form->filter->FieldByName(other->DataField().c_str())->AsString().IsEmpty()) << S(other->Name);
        }
    }
    for (form->list->First(); !form->list->Eof(); form->list->Next()) {
        // Works because kRows is in serial order starting at 1.
        const Row& r = kRows[form->list->tetelszam->AsInteger() - 1];
        EXPECT_EQ(S(form->list->szamlaszam->AsString()), "SZ-" + std::to_string(r.serial));
        EXPECT_EQ(sys::DateToLong(form->list->teljesites->AsDateTime()), r.teljesites);
        EXPECT_EQ(S(form->list->vevokod->AsString()), r.vevokod);
        // The name is the one on the invoice however the row was found: invoice 3, found as "Alfa
        // Bt." in the register, still shows "Béta Zrt.".
        EXPECT_EQ(S(form->list->vevonev->AsString()), r.vevonev);
        EXPECT_EQ(S(form->list->partnerkod->AsString()), r.ugynok);
        EXPECT_DOUBLE_EQ(form->list->ertek->AsFloat(), r.ertek);
        EXPECT_EQ(form->list->ervenytelenitve->AsBoolean(), r.ervenytelen);
        EXPECT_EQ(form->list->mnbkod->AsString(), form->pads->devizanem->AsString()) << "the pad's currency";
        // Header() stores type 2 for a negative amount and type 1 otherwise, so invoice 4 is the
        // one that must show the second name.
        EXPECT_EQ(S(form->tipusnev->AsString()), r.ertek < 0 ? "Érvénytelenítő" : "Normál")
            << "the new company's invoice types 1 and 2";
    }
}

// "Onward" cases take the value itself and what follows: from 20100310 that is invoices 3 and 4 of
// that day, then 5 and 6. The code "AB" also finds "ab3". For 5000 the hits are 4001, 5999 and
// 5000, while 4000, exactly 1000 away, and the negative -5999 stay out.
INSTANTIATE_TEST_SUITE_P(
    Keys, FilterTest,
    ::testing::Values(FilterCase{"SerialOnward", "edTetelszam", "3", 0, 16046, {3, 4, 5, 6}},
                      FilterCase{"DeliveryDateOnward", "edTeljesites", "20100310", 0, 16047, {3, 4, 5, 6}},
                      FilterCase{"BuyerCodePrefix", "edVevokod", "AB", 0, 16049, {1, 2, 5}},
                      FilterCase{"NameOnTheInvoice", "edVevonev", "alfa", 0, 16033, {1, 2, 5}},
                      FilterCase{"NameInThePartnerRegister", "edVevonev", "Alfa", 1, 16011, {1, 3}},
                      FilterCase{"NameInTheInvoiceAddress", "edVevonev", "Címz", 2, 29003, {6}},
                      FilterCase{"AgentCode", "edPartner", "P01", 0, 16050, {1, 3}},
                      FilterCase{"AmountWithinItsTolerance", "edErtek", "5000", 0, 16029, {1, 2, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// The cancelled and cancelling lists, and "Utolsó tételek".
TEST_F(KeresesTest, CancelledCancellingAndLastEntries) {
    Company();
    Open(TSzamlaKeresesForm::kSzamla);
    // Key 16036 finds the documents marked cancelled, which is invoice 2.
    form->ervenytelenitettek(16036);
    EXPECT_EQ(Serials(), (std::vector<int>{2}));
    // Key 16037 finds the cancelling documents, which is invoice 4 with its stornosorszam of 2.
    form->ervenytelenitettek(16037);
    EXPECT_EQ(Serials(), (std::vector<int>{4}));
    form->utolsoTetelek();
    EXPECT_EQ(Serials(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(form->list->tetelszam->AsInteger(), 6) << "the last rows are shown last row first";
    EXPECT_TRUE(form->filter->tetelszam->IsNull()) << "a negative serial shows as an empty filter";
}

// A new window without request shows the last 50 of the pad, positioned on the last; a serial
// search lists at most 50 from it on and flags a full list as possibly incomplete.
TEST_F(KeresesTest, FiftyRowLimitAndItsStatusFlag) {
    // Fills the pad without Company(), whose serials 1 to 6 would collide with these 60.
    Start();
    std::vector<szamlafej_rec> rows;
    for (int i = 1; i <= 60; ++i) rows.push_back(Header(1, Row{i, 20100301, "AB1", "P01", "Alfa", 100, false, 20100301, 2}));
    PutRecords(DMod()->szamla->GetSzamlaDb(), dbrec::szamla::SZAMLAFEJ, rows);
    ASSERT_TRUE(OpenSzamlaKereses(module->Front(), 0, 0, nullptr));
    ASSERT_NE(SzamlaKeresesForm, nullptr);
    // Taken over from the global so that TearDown() deletes it.
    form = SzamlaKeresesForm;
    EXPECT_EQ(form->list->RecordCount(), 50);
    EXPECT_EQ(form->list->tetelszam->AsInteger(), 60);
    ASSERT_FALSE(boxSlots.status.empty());
    // The triple is operation, result and count. The list is full with 50 rows, yet the result
    // stays 1, because the last rows were what was asked for.
    EXPECT_EQ(boxSlots.status.back(), (std::array<int, 3>{3, 1, 50})) << "a last-rows list is complete";
    form->filter->Edit();
    form->filter->tetelszam->SetAsInteger(5);
    form->filter->Post();
    form->filterEnter(form->edTetelszam);
    EXPECT_EQ(form->list->RecordCount(), 50);
    // The test does not rely on where the search left the cursor.
    form->list->First();
    EXPECT_EQ(form->list->tetelszam->AsInteger(), 5);
    // From serial 5 the list stops at 54 and leaves out 55 to 60; the result is 3 in place of 1.
    EXPECT_EQ(boxSlots.status.back(), (std::array<int, 3>{3, 3, 50}));
    form->filter->Edit();
    form->filter->tetelszam->SetAsInteger(20);
    form->filter->Post();
    form->filterEnter(form->edTetelszam);
    // From serial 20 there are 60 - 20 + 1 = 41 rows, below the limit, so the result is 1 again.
    EXPECT_EQ(boxSlots.status.back(), (std::array<int, 3>{3, 1, 41}));
}

// The simplified-invoice search (function 6) lists the simplified pads only and needs its feature.
TEST_F(KeresesTest, SimplifiedSearchListsSimplifiedPads) {
    // Has to come before Company(), which starts the module.
    SetSwitch(37, true);
    Company();
    // The stored pad {1, 1} is read as a template and saved again under code 2.
    dbw::Long2 key{1, 1};
    szamlaallomany_rec pad{};
    RDMDb* db = DMod()->szamla->GetSzamlaDb();
    ASSERT_EQ(db->findRead(dbrec::szamla::K_SZAMLAALLOMANY_AZON, &key, &pad), 0);
    pad.allomanykod = 2;
    pad.azonnalnyomtat = 4;  // pad type 4, not foreign-currency
    PutText(pad.nev, "Egyszerűsített");
    PutRecords(db, dbrec::szamla::SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{pad});
    // A copy of invoice 1 moved to pad 2, so both pads hold a serial 1.
    PutRecords(db, dbrec::szamla::SZAMLAFEJ, std::vector<szamlafej_rec>{[&] {
            szamlafej_rec h = Header(1, kRows[0]);
            h.allomanykod = 2;
            return h;
        }()});
    ASSERT_TRUE(module->Front()->CallFunc(sfEgyszeruSzamlaKereses, nullptr));
    ASSERT_NE(SzamlaKeresesForm, nullptr);
    form = SzamlaKeresesForm;
    std::vector<int> codes;
    for (form->pads->First(); !form->pads->Eof(); form->pads->Next()) codes.push_back(form->pads->allomanykod->AsInteger());
    EXPECT_EQ(codes, (std::vector<int>{2}));
    EXPECT_EQ(Serials(), (std::vector<int>{1}));
    // The serial alone would not tell the two copies apart; the pad code shows that the simplified
    // one was found.
    EXPECT_EQ(form->list->allomanykod->AsInteger(), 2);
    // The window goes before the module it works on.
    delete form;
    form = nullptr;
    // without the feature nothing opens
    module.reset();
    SetSwitch(37, false);
    Start();
    // The call reports true here as well, so its result does not tell whether a window opened; the
    // global pointer does.
    ASSERT_TRUE(module->Front()->CallFunc(sfEgyszeruSzamlaKereses, nullptr));
    EXPECT_EQ(SzamlaKeresesForm, nullptr);
}

// On an open window a request of mode 1 changes nothing and one of mode 2 only brings it forward;
// another mode searches.
TEST_F(KeresesTest, RequestsOnAnOpenWindow) {
    Company();
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaKereses, nullptr));
    ASSERT_NE(SzamlaKeresesForm, nullptr);
    form = SzamlaKeresesForm;
    EXPECT_EQ(Serials(), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "a new window shows the last rows";
    SzamlaKeresesFuncParams r;
    // This request would narrow the list to {1, 2, 5}, so an unchanged list of six proves that no
    // search ran.
    r.kulcsmezo = 16049;
    r.allomanyjelleg = 1;
    r.allomanykod = 1;
    std::strcpy(r.vevokod, "AB");
    for (int mode : {1, 2}) {
        r.mode = mode;
        ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaKereses, &r));
        EXPECT_EQ(SzamlaKeresesForm, form);
        EXPECT_EQ(Serials(), (std::vector<int>{1, 2, 3, 4, 5, 6})) << mode;
    }
    // The same request with just the mode changed now runs, which shows that the mode alone held
    // it back before.
    r.mode = 8;
    ASSERT_TRUE(module->Front()->CallFunc(sfSzamlaKereses, &r));
    EXPECT_EQ(Serials(), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(S(form->filter->vevokod->AsString()), "AB") << "the filter shows the request";
}

// ---- colours ----

TEST_F(KeresesTest, RowColoursFollowCancellationAndPayment) {
    // Needed for the settlement colours and set before Company() starts the module.
    SetSwitch(45, true);
    Company();
    Open(TSzamlaKeresesForm::kSzamla);
    struct Expect {
        int serial;
        TColor plain;     // pad without settlements
        TColor settled;   // pad with settlements
    };
    // Cancelled and cancelling rows keep their colour in both columns; the payment colours appear
    // with settlements alone. Invoice 1 was due on 20100309 and is unpaid, so it counts as
    // overdue; invoice 3 is unpaid too but due in 2099; invoice 5 has payment mode 1, cash.
    const Expect expected[] = {
        {1, clWindowText, TSzamlaKeresesForm::kHatralek},          // open and overdue
        {2, TSzamlaKeresesForm::kErvenytelenitve, TSzamlaKeresesForm::kErvenytelenitve},
        {3, clWindowText, clWindowText},                           // open, not due yet
        {4, TSzamlaKeresesForm::kErvenytelenites, TSzamlaKeresesForm::kErvenytelenites},
        {5, clWindowText, TSzamlaKeresesForm::kTulfizetes},        // cash: nothing to pay
    };
    for (bool settlements : {false, true}) {
        // the pad's switch as the pads window stores it: the search reads it at each search
        {
            // Taken from the pad the form stands on, so the change reaches the pad that the next
            // search uses.
            const int jelleg = form->pads->allomanyjelleg->AsInteger(), kod = form->pads->allomanykod->AsInteger();
            LocalCds<TDBWSzamlaallomanyCDS> pad;
            SzamlaallomanyCDSStore store(pad.get());
            // The whole pad is read, one field is edited and the pad is written back, so its other
            // settings survive the update.
            ASSERT_EQ(DMod()->szamla->ReadSzamlaallomany(store, jelleg, kod, true), 0);
            pad->First();
            pad->Edit();
            pad->kiegyenlites->SetAsBoolean(settlements);
            pad->Post();
            // Limits the update to this one pad.
            SzamlaallomanySelector one(dbw::Long2{jelleg, kod});
            ASSERT_EQ(DMod()->szamla->UpdateSzamlaallomany(store, pad->bankszamla->AsString().c_str(), one, true), 0);
        }
        // A new search is needed, since the open window would otherwise still show the previous
        // setting.
        form->utolsoTetelek();
        EXPECT_EQ(form->dueColumnOn(), settlements);
        // Found by position: reordering the grid's columns breaks this check.
        EXPECT_EQ(form->grid->Columns()->Items(7)->Visible(), settlements) << "the Fizetendő column";
        for (const Expect& e : expected) {
            ASSERT_TRUE(Go(e.serial)) << "status " << form->lastStatus() << " rows " << form->list->RecordCount();
            EXPECT_EQ(form->rowColor(), settlements ? e.settled : e.plain) << e.serial << " " << settlements;
        }
        // the drawing hook sets the text colour of a cell that is not selected only
        ASSERT_TRUE(Go(4));
        // Invoice 4 has the same colour with settlements on or off, so the drawing check holds in
        // both passes.
        TColumn* column = form->grid->Columns()->Items(1);
        form->grid->Canvas()->Font()->SetColor(clWindowText);
        form->grid->OnDrawColumnCell(form->grid, TRect(0, 0, 100, 18), 1, column, 0);
        EXPECT_EQ(form->grid->Canvas()->Font()->Color(), TSzamlaKeresesForm::kErvenytelenites);
        // A colour that no row uses in the expectations above. If it is still there after drawing
        // with gdSelected, the hook left the selected cell alone.
        form->grid->Canvas()->Font()->SetColor(TColor(0x123456));
        form->grid->OnDrawColumnCell(form->grid, TRect(0, 0, 100, 18), 1, column, gdSelected);
        EXPECT_EQ(form->grid->Canvas()->Font()->Color(), TColor(0x123456));
    }
    form->list->First();
    Shot("szamla_kereses_szamlak");
}

// ---- popup entries ----

struct PopupCase {
    const char* name;
    int kind;
    // The states of switch 45 and switch 49, in that order.
    bool settlements, xls;
    std::vector<std::string> captions;
};

class PopupTest : public KeresesTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupTest, EntriesFollowTheKindAndTheSwitches) {
    const PopupCase& c = GetParam();
    // Both switches are set before Open(), which starts the module in this test because Company()
    // is not called.
    SetSwitch(45, c.settlements);
    SetSwitch(49, c.xls);
    Open(c.kind);
    std::vector<std::string> got;
    // Separators are read as "-", so the grouping of the menu is compared along with its entries.
    for (int i = 0; i < form->popupMenu->Items()->Count(); ++i) got.push_back(S(form->popupMenu->Items()->Items(i)->Caption));
    EXPECT_EQ(got, c.captions);
    EXPECT_FALSE(form->btnElvet->Enabled()) << "Elvet only in a chooser";
}

// The part that the invoice and simplified kinds share. The cases append what the switches add.
const std::vector<std::string> kInvoiceEntries = {
    "Kiválasztás/Módosítás", "-", "Utolsó tételek", "Érvénytelenített számlák", "Érvénytelenítő számlák", "-",
    "Másolás újként", "Érvénytelenítés"};
// Takes the first list by value, so the shared constant is not changed by the appending.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Switch 45 adds "Kiegyenlítés" to the invoice menu, but the delivery notes have it on as well and
// get no such entry. Switch 49 adds the last group with the clipboard and the XLS export. The
// other documents have no entries for cancelled or cancelling ones.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PopupTest,
    ::testing::Values(
        PopupCase{"Invoices", 0, false, false, Join(kInvoiceEntries, {"-", "Nyomtatás", "Nyomtatási kép"})},
        PopupCase{"InvoicesWithSettlements", 0, true, false,
                  Join(kInvoiceEntries, {"Kiegyenlítés", "-", "Nyomtatás", "Nyomtatási kép"})},
        PopupCase{"SimplifiedUseTheInvoiceTable", 2, false, true,
                  Join(kInvoiceEntries, {"-", "Nyomtatás", "Nyomtatási kép", "-", "Vágólapra másol", "XLS export"})},
        PopupCase{"DeliveryNotes", 1, true, false,
                  {"Kiválasztás/Módosítás", "-", "&Utolsó tételek", "Érvénytelenített szállítólevelek",
                   "Érvénytelenítő szállítólevelek", "-", "Másolás újként", "Szállítólevél számlázása", "Érvénytelenítés",
                   "-", "Nyomtatás", "Nyomtatási kép"}},
        PopupCase{"OtherDocuments", 3, false, true,
                  {"Kiválasztás/Módosítás", "-", "&Utolsó tételek", "-", "Másolás újként", "Számlázás", "-", "Nyomtatás",
                   "Nyomtatási kép", "-", "Vágólapra másol", "XLS export"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- chooser, issuing and printing ----

// A select request runs a private modal copy with the select entries only; OK hands back the
// current row's key (for delivery notes the serials of the rows chosen), cancel clears the key.
TEST_F(KeresesTest, ChooserHandsTheKeyBack) {
    Company();
    std::vector<std::string> captions;
    // Runs one chooser from request to answer. act works on the open window, ok decides between
    // choosing and cancelling, and the request comes back as the window left it.
    auto choose = [&](int index, int jelleg, bool ok, std::function<void(TSzamlaKeresesForm*)> act) {
        SzamlaKeresesFuncParams r;
        r.select = 1;
        r.mode = 64;
        r.kulcsmezo = 16046;
        r.allomanyjelleg = jelleg;
        r.allomanykod = 1;
        // A negative serial asks for the last rows, here up to 50, so the chooser opens with
        // something to pick from.
        r.tetelszam = -50;
        // Set up before the window is opened, because the modal call below does not return until
        // this callback has closed it.
        WhenPrivateFormSelecting<TSzamlaKeresesForm>(&SzamlaKeresesForm, [&](TSzamlaKeresesForm* f) {
            // Filled anew in each run, so a later comparison concerns the latest chooser.
            captions.clear();
            for (int i = 0; i < f->popupMenu->Items()->Count(); ++i)
                captions.push_back(S(f->popupMenu->Items()->Items(i)->Caption));
            EXPECT_TRUE(f->btnElvet->Enabled());
            if (act) act(f);
            if (ok) f->valaszt();
            else f->SetModalResult(mrCancel);
        });
        OpenSzamlaKereses(module->Front(), 0, index, &r);
        return r;
    };
    SzamlaKeresesFuncParams got = choose(0, 1, true, [](TSzamlaKeresesForm* f) {
        f->list->Locate("tetelszam", Variant(3), {});
        SaveScreenshot(f->Widget(), "szamla_kereses_valaszto");
    });
    EXPECT_EQ(got.allomanyjelleg, 1);
    EXPECT_EQ(got.allomanykod, 1);
    EXPECT_EQ(got.tetelszam, 3);
    // The same beginning as the invoice menu of the browse window; copying, cancelling and
    // printing are gone.
    EXPECT_EQ(captions, (std::vector<std::string>{"Kiválasztás/Módosítás", "-", "Utolsó tételek",
                                                  "Érvénytelenített számlák", "Érvénytelenítő számlák"}));
    got = choose(0, 1, false, nullptr);
    // The request went in with serial -50 and kind 1, so the zeros show that it was cleared and
    // not merely left alone.
    EXPECT_EQ(got.tetelszam, 0);
    EXPECT_EQ(got.allomanyjelleg, 0);
    // several delivery notes chosen at once
    std::vector<szamlafej_rec> notes;
    // Serial 1 already exists from Company(), so these make four notes in a row.
    for (int s : {2, 3, 4}) notes.push_back(Header(8, Row{s, 20100301, "AB1", "P01", "Alfa", 10, false, 20100301, 2}));
    PutRecords(DMod()->szamla->GetSzamlaDb(), dbrec::szamla::SZAMLAFEJ, notes);
    got = choose(sfSzallitoLevelKereses, 8, true, [](TSzamlaKeresesForm* f) {
        EXPECT_EQ(f->formKind(), TSzamlaKeresesForm::kSzallitolevel);
        // Marked out of order on purpose. The serials come back sorted as "1,3,4", while tetelszam
        // is 3, the row that was current last.
        for (int s : {4, 1, 3}) {
            // The selection applies to the current row, so the cursor has to be moved first.
            f->list->Locate("tetelszam", Variant(s), {});
            f->grid->SelectedRows()->SetCurrentRowSelected(true);
        }
    });
    EXPECT_EQ(got.allomanyjelleg, 8);
    EXPECT_EQ(got.tetelszam, 3);
    EXPECT_STREQ(got.sorszamok, "1,3,4");
    EXPECT_EQ(SzamlaKeresesForm, nullptr) << "the chooser opens no browse window";
}

// "Kiválasztás/Módosítás" on a row opens that document in the issuing form of its kind.
TEST_F(KeresesTest, ChosenRowOpensInTheIssuingForm) {
    Company();
    Open(TSzamlaKeresesForm::kSzamla);
    form->utolsoTetelek();
    ASSERT_TRUE(Go(3));
    // The same call that hands back the key in a chooser opens the document here, because this
    // window was not opened for selecting.
    form->valaszt();
    // Lets pending events finish before the new window is looked at.
    QApplication::processEvents();
    ASSERT_NE(SzamlaKeszitesForm, nullptr);
    EXPECT_EQ(SzamlaKeszitesForm->fej->tetelszam->AsInteger(), 3);
    EXPECT_EQ(S(SzamlaKeszitesForm->fej->vevonev->AsString()), "Béta Zrt.");
    EXPECT_TRUE(form->skipTitleClick);
    // Not held by the fixture, so it is deleted by hand. The nullptr check at the end of the test
    // also relies on the global being reset by this.
    delete SzamlaKeszitesForm;
    // an empty list: the must-select message, nothing opens
    form->list->EmptyDataSet();
    // Cleared so that the message below must come from the copy call.
    boxSlots.shown.clear();
    form->masolasUjkent();
    EXPECT_EQ(boxSlots.last(), "mustselect");
    EXPECT_EQ(SzamlaKeszitesForm, nullptr);
}

// The print request of a row: the row's pad and serial, the invoice's kind, the preview's fixed
// settings.
TEST_F(KeresesTest, PrintRequestOfTheRow) {
    Company();
    Open(TSzamlaKeresesForm::kSzamla);
    form->utolsoTetelek();
    ASSERT_TRUE(Go(5));
    SzamlaNyomtatasFuncParams p;
    // false asks for the print request, true further down for the preview.
    form->fillPrintRequest(p, false);
    EXPECT_EQ(p.lista.Cel, 0);
    EXPECT_FALSE(p.lista.Kozvetlen);
    EXPECT_EQ(p.lista.Allomanyjelleg, 1);
    EXPECT_EQ(p.lista.Allomanykod, 1);
    // Start and end are the same serial, so the request covers this one document.
    EXPECT_EQ(p.lista.Sorszamtol, 5);
    EXPECT_EQ(p.lista.Sorszamig, 5);
    EXPECT_EQ(p.lista.Formatum, 1);
    EXPECT_EQ(p.lista.Nyomtatasimod, 1);
    // The same object is filled again, so the preview must overwrite Cel and Kozvetlen, which the
    // first call left at 0 and false.
    form->fillPrintRequest(p, true);
    EXPECT_EQ(p.lista.Id, 1);
    EXPECT_EQ(p.lista.Cel, 1);
    EXPECT_TRUE(p.lista.Kozvetlen);
    EXPECT_EQ(p.lista.Peldanyszam, 1);
    EXPECT_STREQ(p.lista.Nyelv, "magyar");
}

// A read lock another user refuses is reported, not shown as an empty result.
TEST_F(KeresesTest, RefusedLockIsReported) {
    Company();
    Open(TSzamlaKeresesForm::kSzamla);
    // Taken after the window is open, so the refusal hits the search below and not the opening. It
    // must stay in scope until that search is over.
    OtherUserLock other(S(root), 6, DMod()->moduleCompanies[6], 'w', dbrec::szamla::SZAMLAFEJ);
    // Without a lock really held, the search would succeed and the checks below would fail for a
    // misleading reason.
    ASSERT_TRUE(other.held);
    boxSlots.shown.clear();
    form->utolsoTetelek();
    EXPECT_EQ(form->lastStatus(), 5);
    // An empty list looks the same as a search without hits; the status and the box are what tell
    // them apart.
    EXPECT_EQ(form->list->RecordCount(), 0);
    EXPECT_EQ(boxSlots.last(), "error Az adatok zárolása nem sikerült!|Próbálja meg később!");
}

// The windows of the kinds with their rows, as the user sees them.
TEST_F(KeresesTest, ScreenshotsOfTheKinds) {
    Company();
    std::vector<szamlafej_rec> rows;
    // Kind 64 supplies the rows for the third window: three documents dated 20100302 to 20100304
    // with amounts of 1000, 2000 and 3000.
    for (int s = 1; s <= 3; ++s) rows.push_back(Header(64, Row{s, 20100301 + s, "AB1", "P01", "Alfa Kft.", 1000.0 * s, false, 20100310, 2}));
    PutRecords(DMod()->szamla->GetSzamlaDb(), dbrec::szamla::SZAMLAFEJ, rows);
    for (auto [kind, name] : std::vector<std::pair<int, const char*>>{{1, "szamla_kereses_szallitolevelek"},
                                                                      {2, "szamla_kereses_egyszerusitett"},
                                                                      {3, "szamla_kereses_proformak"}}) {
        Open(kind);
        form->utolsoTetelek();
        // Company() creates no simplified pad, so an empty list is acceptable for that kind.
        if (kind != 2) {
            EXPECT_GT(form->list->RecordCount(), 0) << name;
        }
        Shot(name);
        // Open() overwrites the pointer on the next pass, so the window is deleted here; the
        // module stays up for the next kind.
        delete form;
        form = nullptr;
    }
}

}  // namespace
}  // namespace szamlatest
