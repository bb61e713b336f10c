// The stock-posting search: which key a request searches by, the row limit of the number search,
// the warehouses and movement types offered, select mode, row colours, the title-click rule,
// the refusal of a posting invoiced before, the requests to the invoice module and a refused
// lock shown.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QTest>

#include "tests/tervix/modules/fixturehelpers.h"
#include "tests/tervix/modules/keszlet/keszletfixture.h"
#include "tervix/modules/keszlet/rkonyvkereses.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "vclkit/Qzdbedit.h"

namespace {

using namespace keszlettest;

// The tests open the search form through the front call, with or without a request, and then drive
// it by requests, filter edits or grid events. What they check is the form's list dataset: how
// many rows it holds, which comes first and which is current. Calls to the invoice module are
// recorded in invoices.calls, dialogs through LastShown(). Most of the row limits are checked
// against the fixed set of receipts made by Postings().
class SearchTest : public KeszletFixture {
protected:
    // A null request lets the form choose its own first listing. With a request in select mode the
    // result is written back into the same structure.
    TRaktariKonyvelesKeresesForm* Open(RaktariKonyvKeresesFuncParams* request = nullptr) {
        keszlet->Front()->CallFunc(kfRaktariKonyvKereses, request);
        QApplication::processEvents();
        return RaktariKonyvelesKeresesForm;
    }
    // Reads the whole list and then puts the cursor back, as the tests check the current row
    // afterwards. On an empty list there is no record number to return to, hence the test for a
    // positive one.
    std::vector<int> Numbers(TRaktariKonyvelesKeresesForm* f) {
        std::vector<int> out;
        const int at = f->list->RecNo();
        for (f->list->First(); !f->list->Eof(); f->list->Next()) out.push_back(f->list->tetelszam->AsInteger());
        if (at > 0) f->list->SetRecNo(at);
        return out;
    }
    // 130 receipts in warehouse 1: even numbers dated 2026-12-01 by P0001, odd ones 2026-12-02.
    void Postings() {
        // Number, type, partner and date are tied together so that counts can be worked out: 65
        // even numbers with the partner, 65 odd ones without, and type 5 on the multiples of 3.
        for (int i = 1; i <= 130; ++i) {
            // The number is padded to three digits, so the text order of the documents agrees with
            // the order of the serials.
            const AnsiString doc = AnsiString::Format("BIZ-%03d", i);
            Post(1, i % 3 == 0 ? 5 : 2, {{"A1", 1, 100}}, i % 2 == 0 ? "P0001" : "", doc.c_str(),
                 i % 2 == 0 ? 20261201 : 20261202);
        }
    }
};

TEST_F(SearchTest, RequestKeysAndRowLimits) {
    Start();
    Company();
    Postings();
    // The newest posting lies in another warehouse. The requests below ask for warehouse 1, so it
    // must not turn up in their lists.
    Post(2, 2, {{"A1", 1, 100}});
    TRaktariKonyvelesKeresesForm* f = Open();
    ASSERT_NE(f, nullptr);
    // without a request: the last 50 of the first warehouse, the last row current
    EXPECT_EQ(f->list->RecordCount(), 50);
    EXPECT_EQ(f->list->tetelszam->AsInteger(), 130);
    EXPECT_EQ(f->getMode(), 8);
    // One request and its outcome: the number of rows, the serial of the first row and that of the
    // row left current.
    struct Row {
        int key;
        int number;
        int date;
        const char* doc;
        const char* partner;
        int count;
        int first, current;
    };
    // With 130 postings, 120 gives 120 to 130, which is 11 rows, and 0 gives 81 to 130. The date
    // fits the 65 odd numbers, so 1 comes first. "P00" is only the beginning of a code and finds
    // the 65 even ones, from 2 on.
    const std::vector<Row> rows = {
        {kRkKeySorszam, 120, 0, "", "", 11, 120, 120},   // from 120 on
        {kRkKeySorszam, 10, 0, "", "", 50, 10, 10},      // at most 50
        {kRkKeySorszam, -5, 0, "", "", 5, 126, 130},     // the last 5, the last current
        {kRkKeySorszam, 0, 0, "", "", 50, 81, 130},      // 0: the last 50
        {kRkKeyDatum, 0, 20261202, "", "", 65, 1, 1},    // from the date on, no limit
        {kRkKeyBizonylat, 0, 0, "BIZ-125", "", 6, 125, 125},
        {kRkKeyPartner, 0, 0, "", "P00", 65, 2, 2},
    };
    for (const Row& r : rows) {
        // A new request for each row, so no key of the row before can linger in it.
        RaktariKonyvKeresesFuncParams req;
        req.mode = 64;
        req.kulcs = r.key;
        req.raktarkod = 1;
        req.tetelszam = r.number;
        req.datum = r.date;
        std::strcpy(req.bizonylatszam, r.doc);
        std::strcpy(req.partnerkod, r.partner);
        f->applyRequest(&req);
        // The cursor is back in its place after this, which the check of the current row below
        // relies on.
        const std::vector<int> n = Numbers(f);
        ASSERT_EQ(static_cast<int>(n.size()), r.count) << r.key << " " << r.number;
        EXPECT_EQ(n.front(), r.first) << r.key << " " << r.number;
        EXPECT_EQ(f->list->tetelszam->AsInteger(), r.current) << r.key << " " << r.number;
        // The list is also sorted by the key it was searched by.
        EXPECT_EQ(f->sortKey, r.key);
    }
    // the movement type narrows the list
    RaktariKonyvKeresesFuncParams req;
    req.mode = 64;
    req.kulcs = kRkKeyDatum;
    req.raktarkod = 1;
    req.datum = 20261202;
    // Type 5 went to the multiples of 3 and this date to the odd numbers, which leaves 3, 9, 15
    // and so on up to 129: (129 - 3) / 6 + 1 = 22 rows.
    req.mozgasnem = 5;
    f->applyRequest(&req);
    for (f->list->First(); !f->list->Eof(); f->list->Next()) EXPECT_EQ(f->list->mozgasnem->AsInteger(), 5);
    EXPECT_EQ(f->list->RecordCount(), 22);
    // the partner name column is filled from the names the service hands over with the heads
    req.kulcs = kRkKeyPartner;
    std::strcpy(req.partnerkod, "P0001");
    // The request is used again, so the type has to be set back to 0, meaning all. The later date
    // stays in it, yet the receipts of P0001 are dated a day earlier: a search by partner must not
    // filter by date.
    req.mozgasnem = 0;
    f->applyRequest(&req);
    EXPECT_EQ(f->list->FieldByName("partnernev")->AsString(), AnsiString("Partner Egy Kft"));
}

TEST_F(SearchTest, FilterEditsChooseTheKey) {
    Start();
    Company();
    Postings();
    TRaktariKonyvelesKeresesForm* f = Open();
    // The edit is held as a pointer to member, so the table can name it apart from any particular
    // form.
    struct Row {
        TQzDBEdit* TRaktariKonyvelesKeresesForm::*edit;
        const char* text;
        int key;
        int count;
    };
    // From 120 on there are 11 postings, from BIZ-128 on there are 3, and P0001 has the 65 even
    // ones.
    const std::vector<Row> rows = {
        {&TRaktariKonyvelesKeresesForm::edTetelszam, "120", kRkKeySorszam, 11},
        {&TRaktariKonyvelesKeresesForm::edBizonylat, "BIZ-128", kRkKeyBizonylat, 3},
        {&TRaktariKonyvelesKeresesForm::edPartnerkod, "P0001", kRkKeyPartner, 65},
    };
    for (const Row& r : rows) {
        TQzDBEdit* e = f->*r.edit;
        f->filter->Edit();
        // The field is looked up through the edit's own binding, so the test writes where typing
        // into that edit would.
        f->filter->FieldByName(e->DataField().c_str())->SetAsString(r.text);
        f->filter->Post();
        // The edit is passed as the sender, and the search key follows from which edit it is.
        f->filterEnter(e);
        EXPECT_EQ(f->ownRequest().kulcs, r.key) << r.text;
        EXPECT_EQ(f->list->RecordCount(), r.count) << r.text;
        // the other filter edits were emptied
        for (TQzDBEdit* other : {f->edTetelszam, f->edDatum, f->edBizonylat, f->edPartnerkod})
            if (other != e) {
                // Only one key may stay filled, otherwise the next search could not tell which one
                // was meant.
                EXPECT_TRUE(f->filter->FieldByName(other->DataField().c_str())->AsString().IsEmpty());
            }
    }
    // an empty filter lists the last 50 of the chosen warehouse
    f->filter->Edit();
    // The last round of the loop left a partner code in the filter; without it no key remains.
    f->filter->partner1->SetAsString("");
    f->filter->Post();
    f->refreshRec(0);
    EXPECT_EQ(f->list->RecordCount(), 50);
    EXPECT_EQ(f->list->tetelszam->AsInteger(), 130);
}

// Warehouse and type lists feed the choices of the filter. Here they must hold just two
// warehouses, and the types with an extra entry of code 0 for all of them.
TEST_F(SearchTest, WarehousesAndMovementTypesOffered) {
    Start();
    Company();
    TRaktariKonyvelesKeresesForm* f = Open();
    std::vector<int> codes, types;
    for (f->raktarak->First(); !f->raktarak->Eof(); f->raktarak->Next())
        codes.push_back(f->raktarak->raktarkod->AsInteger());
    for (f->mozgasnemek->First(); !f->mozgasnemek->Eof(); f->mozgasnemek->Next())
        types.push_back(f->mozgasnemek->FieldByName("mozgasnemkod")->AsInteger());
    // Sorted before comparing, since only the set of types matters here and not the order of the
    // list.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(codes, (std::vector<int>{1, 2}));
    EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_TRUE(f->mozgasnemek->Locate("mozgasnemkod", Variant(0), {}));
    EXPECT_EQ(f->mozgasnemek->FieldByName("nev")->AsString(), AnsiString("Mind"));
}

TEST_F(SearchTest, SelectModeReturnsTheRowOrZeros) {
    Start();
    Company();
    // Only the second posting has type 1, so the type handed back also proves that the right row
    // was returned.
    for (int i = 0; i < 3; ++i) Post(1, i == 1 ? 1 : 2, {{"A1", 1, 100}});
    for (bool choose : {true, false}) {
        RaktariKonyvKeresesFuncParams req;
        // This field turns the call into a selection: the row picked is returned in the request.
        req.select = 1;
        req.mode = 64;
        req.kulcs = kRkKeySorszam;
        req.raktarkod = 1;
        req.tetelszam = 2;
        // Set up before the call, because the form is closed from inside it. The flag is captured
        // by value, as the function runs later, from within the form.
        WhenPrivateFormSelecting<TRaktariKonyvelesKeresesForm>(&RaktariKonyvelesKeresesForm,
                                                               [choose](TRaktariKonyvelesKeresesForm* f) {
                                                                   EXPECT_EQ(f->list->tetelszam->AsInteger(), 2);
                                                                   // only the entries of select mode
                                                                   for (int i = 0; i < f->popupList->Items()->Count(); ++i)
                                                                       EXPECT_NE(f->popupList->Items()->Items(i)->Caption,
                                                                                 AnsiString("Másolás"_cp));
                                                                   if (choose) {
                                                                       // In select mode opening the row means choosing it.
                                                                       f->openSelected();
                                                                   } else {
                                                                       f->SetModalResult(mrCancel);
                                                                   }
                                                               });
        keszlet->Front()->CallFunc(kfRaktariKonyvKereses, &req);
        // The request went in with warehouse 1 and number 2. On cancel both must come back as 0,
        // so a caller cannot take its own input for a choice.
        EXPECT_EQ(req.raktarkod, choose ? 1 : 0);
        EXPECT_EQ(req.tetelszam, choose ? 2 : 0);
        if (choose) {
            EXPECT_EQ(req.mozgasnem, 1);
        }
    }
}

// Down in the partner-name edit drops the partners whose name begins with the text, as name and
// code; the chosen one's code and name become the filter's.
TEST_F(SearchTest, DownInThePartnerNameDropsThePartners) {
    Start();
    Company();
    // A third partner whose name does not begin with the typed text and who must therefore be
    // missing from the list.
    Partner("Q0001", "Quint Kft");
    TRaktariKonyvelesKeresesForm* f = Open();
    ASSERT_NE(f, nullptr);
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 920, 560);
    f->Show();
    QApplication::processEvents();
    f->partnerRow->Edit();
    // The name is typed into a row of its own, apart from the filter, which holds the partner
    // code.
    f->partnerRow->FieldByName("partnernev")->SetAsString("Partner");
    f->partnerRow->Post();
    // The key goes to the edit's widget, so the form is shown and the edit focused first, with the
    // events handled in between.
    f->edPartnernev->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(f->edPartnernev->Widget(), Qt::Key_Down);
    QApplication::processEvents();
    std::vector<std::string> offered;
    for (f->partners->First(); !f->partners->Eof(); f->partners->Next())
        offered.push_back(f->partners->partnerkod->AsString().str());
    // The two partners of the company fit "Partner"; Quint Kft does not.
    EXPECT_EQ(offered, (std::vector<std::string>{"P0001", "P0002"}));
    ASSERT_TRUE(f->cbPartnerList->Visible());
    {
        // the open list is a window of its own: painted over the form where it stands
        QTest::qWait(50);
        SaveShotWithOpenList(f->WindowWidget(), static_cast<QComboBox*>(f->cbPartnerList->Widget()),
                             QStringLiteral("keszlet_konyveles_kereses_partner_lenyilo"));
    }
    // Rows count from 0, so 1 is the second partner, P0002. Closing with true accepts the row.
    f->cbPartnerList->SelectListRow(1);
    f->cbPartnerList->CloseUp(true);
    QApplication::processEvents();
    // The choice lands in two places, the code in the filter and the full name in the row of the
    // name edit.
    EXPECT_EQ(f->filter->partner1->AsString().str(), "P0002");
    EXPECT_EQ(f->partnerRow->FieldByName("partnernev")->AsString().str(), "Partner Kettő Bt"_cp);
}

TEST_F(SearchTest, RowColoursAndTheNoSortFlag) {
    Start();
    Company();
    const int32_t n = Post(1, 2, {{"A1", 2, 100}});
    // Asks for a reversal: the source is the posting just made, and the new one goes into the same
    // warehouse.
    RaktariKonyvKeszitesFuncParams storno;
    storno.mode = 4;
    storno.raktarkod = 1;
    storno.forrasraktar = 1;
    storno.forrastetelszam = n;
    storno.forrasfajta = rkfStorno;
    storno.mozgasnem = 0;
    keszlet->Front()->CallFunc(kfRaktariKonyvKeszites, &storno);
    QApplication::processEvents();
    int reason = 0;
    // Saves the opened form directly, without a click. If it is refused, the dialog shown last
    // appears in the failure text.
    ASSERT_TRUE(RaktarikonyvKeszitesForm->commitRec(reason)) << LastShown();
    TRaktariKonyvelesKeresesForm* f = Open();
    ASSERT_EQ(f->list->RecordCount(), 2);
    // The original comes first and now counts as invalidated; the reversal follows, recognised by
    // its negative value.
    f->list->First();
    EXPECT_EQ(f->rowColor(), TRaktariKonyvelesKeresesForm::kErvenytelenitettColor);
    f->list->Next();
    EXPECT_LT(f->list->ertek->AsFloat(), 0);
    EXPECT_EQ(f->rowColor(), TRaktariKonyvelesKeresesForm::kStornoColor);
    // a double click sets the flag, and the title click completing it does not sort
    const int before = f->sortKey;
    // The flag swallows exactly one title click. The first click after it clears the flag and
    // leaves the key alone, the second one sorts by column 3, the date.
    f->grid->OnDblClick(f->grid);
    EXPECT_TRUE(f->skipTitleClick);
    f->grid->OnTitleClick(f->grid->Columns()->Items(3));
    EXPECT_FALSE(f->skipTitleClick);
    EXPECT_EQ(f->sortKey, before);
    f->grid->OnTitleClick(f->grid->Columns()->Items(3));
    EXPECT_EQ(f->sortKey, kRkKeyDatum);
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 1000, 600);
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), "keszlet_konyveles_kereses");
}

TEST_F(SearchTest, InvoicingRequestsAndTheInvoicedPosting) {
    Start({}, {35});
    Company();
    const int32_t n = Post(1, 3, {{"A1", 1, 100, 150}});
    TRaktariKonyvelesKeresesForm* f = Open();
    f->list->First();
    // Both calls work on the current row, once for each pad kind, and should lead to two different
    // functions of the invoice module.
    f->invoicePosting(1);
    f->invoicePosting(8);
    ASSERT_EQ(invoices.calls.size(), 2u);
    struct Expect {
        int index, padKind;
    };
    const Expect e[] = {{sfSzamlaKeszites, 1}, {sfSzallitoLevelKeszites, 8}};
    for (int i = 0; i < 2; ++i) {
        // Pad and serial are 0, as no invoice is named. The posting travels as the source instead,
        // by warehouse and number.
        const FrontCall& c = invoices.calls[static_cast<size_t>(i)];
        EXPECT_EQ(c.index, e[i].index);
        EXPECT_EQ(c.mode, 4);
        EXPECT_EQ(c.padKind, e[i].padKind);
        EXPECT_EQ(c.pad, 0);
        EXPECT_EQ(c.serial, 0);
        EXPECT_EQ(c.warehouse, 1);
        EXPECT_EQ(c.number, n);
        EXPECT_EQ(c.flag, 1);
        EXPECT_EQ(c.sourceKind, 5);
    }
    // a posting with an invoice link is not invoiced again
    anyagfej_rec h = Head(1, n);
    h.rogzitette = 1;
    h.rogzitesdatum = 1;
    h.rogzitesido = 7;
    AnyagfejKulcs k{1, n};
    ASSERT_EQ(Stock()->keyFind(dbrec::anyag::K_ANYAGFEJ_AZON, &k), 0);
    ASSERT_EQ(Stock()->recWrite(&h), 0);
    // The form judges by the row in its list, so the list has to be read again after the change
    // made behind it.
    f->refreshRec(0);
    f->invoicePosting(1);
    // Still the two calls from before: the refusal comes before the invoice module is reached.
    EXPECT_EQ(invoices.calls.size(), 2u);
    EXPECT_EQ(LastShown(), "error A tételt nem lehet újra számlázni!|A könyvelési tételről már készült számla vagy "
                           "szállítólevél!");
}

TEST_F(SearchTest, ARefusedLockIsShown) {
    Start();
    Company();
    Post(1, 2, {{"A1", 1, 100}});
    TRaktariKonyvelesKeresesForm* f = Open();
    {
        // The lock is held only to the end of this block, so the first reading meets it and the
        // one after the block does not.
        OtherUserLock lock(root, 7, DMod()->GetModCeg()[7], 'w', dbrec::anyag::ANYAGFEJ);
        // Without a lock really held, the reading would succeed and the test would prove nothing.
        ASSERT_TRUE(lock.held);
        f->lastPostings();
    }
    EXPECT_NE(f->lastStatus, 0);
    // Only the beginning is compared, as details of the failure may follow the sentence.
    EXPECT_EQ(LastShown().rfind("error A könyvelési tételek olvasása nem sikerült!", 0), 0u) << LastShown();
    // The status belongs to the last reading and is not kept: a successful one sets it back to 0
    // and fills the list.
    f->lastPostings();
    EXPECT_EQ(f->lastStatus, 0);
    EXPECT_EQ(f->list->RecordCount(), 1);
}

}  // namespace
