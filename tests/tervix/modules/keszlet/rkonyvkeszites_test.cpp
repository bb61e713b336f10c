// The stock-posting editor: warehouses and movement types offered, the reactions to a movement
// type or warehouse change, line entry and numbering, line values and totals, the line checks,
// saving (numbers, reversal, copy, modify with re-posting, refused locks), navigation and the
// clean-document rule.
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tervix/modules/keszlet/keszletfixture.h"
#include "tests/tervix/modules/keszlet/printhook.h"
#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "platform/sys/inifiles.h"
#include "tervix/lists/anyagdoc.h"
#include "tervix/lists/anyprintwinmaker.h"
#include "tervix/modules/keszlet/anyaglistconn.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/modules/keszlet/mozgasnemform.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/services/QzKeszletezes.h"
#include "vclkit/Qzdbedit.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/vcldbutil.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace keszlettest;

// Drives the stock-posting editor through its datasets and handlers and checks the result both on
// the form and in the stored data. A request goes through the module's front to open the form,
// lines are typed into the one-record edit line `tetel`, and `lineOperation` moves them into the
// document's lines `tetelek`. `fej` holds the document head with its number and total. Save
// commits the whole document, after which the tests read stored heads and stock quantities. The
// fixture keeps one piece of state of its own, the reason left by the latest save.
class EditorTest : public KeszletFixture {
protected:
    // A null request leaves the starting warehouse, movement type and mode to the editor. Pending
    // events are processed before the global form pointer is read, and that pointer may still be
    // null, so several tests assert it first.
    TRaktarikonyvKeszitesForm* Open(RaktariKonyvKeszitesFuncParams* request = nullptr) {
        keszlet->Front()->CallFunc(kfRaktariKonyvKeszites, request);
        QApplication::processEvents();
        return RaktarikonyvKeszitesForm;
    }
    // Types a line into the edit line and adds it (F11 through the operation).
    bool AddLine(TRaktarikonyvKeszitesForm* f, const char* code, double qty, double price = -1, double sale = -1) {
        // The order matters: the code is posted first, then `fillFromArticle` brings the name, the
        // unit and a price. The quantity and prices of the caller are written after the fill,
        // which would otherwise put its own price over them.
        f->tetel->Edit();
        f->tetel->cikkszam->SetAsString(code);
        f->tetel->Post();
        f->fillFromArticle();
        f->tetel->Edit();
        f->tetel->mozgas->SetAsFloat(qty);
        // A negative price means "keep what the article fill gave". Zero is a real price and is
        // written.
        if (price >= 0) f->tetel->mozgasiar->SetAsFloat(price);
        if (sale >= 0) f->tetel->eladasiar->SetAsFloat(sale);
        f->tetel->Post();
        // The result is false when the line check refuses the line, for example on a shortage in
        // stock mode 1, and then no line is added.
        return f->lineOperation(TRaktarikonyvKeszitesForm::loNew);
    }
    // The drop-down is selected by row and not by code, so the row is counted while walking the
    // dataset behind it. This relies on both having the same order, and it moves the cursor of
    // `mozgasnemek`. When the type is missing the test is marked as failed but runs on with the
    // old selection.
    void ChooseMovementType(TRaktarikonyvKeszitesForm* f, int type) {
        f->mozgasnemek->First();
        for (int row = 0; !f->mozgasnemek->Eof(); ++row, f->mozgasnemek->Next())
            if (f->mozgasnemek->FieldByName("mozgasnemkod")->AsInteger() == type) {
                f->cbMozgasnem->SelectListRow(row);
                return;
            }
        ADD_FAILURE() << "no movement type " << type;
    }
    // Returns the numbers in the dataset's own order and leaves the cursor of `tetelek` past the
    // last line, so a test that needs a current line must position it again.
    std::vector<int> LineNumbers(TRaktarikonyvKeszitesForm* f) {
        std::vector<int> out;
        for (f->tetelek->First(); !f->tetelek->Eof(); f->tetelek->Next())
            out.push_back(f->tetelek->tetelsorszam->AsInteger());
        return out;
    }
    bool Save(TRaktarikonyvKeszitesForm* f) {
        // Cleared before each commit, so a reason left by an earlier refused save cannot be taken
        // for the result of this one.
        lastReason = 0;
        return f->commitRec(lastReason);
    }
    // Gives the reason of the latest Save. The form passed in is not looked at, so with two forms
    // in play it does not tell them apart.
    int reasonOf(TRaktarikonyvKeszitesForm*) const { return lastReason; }
    int lastReason = 0;
};

TEST_F(EditorTest, WarehousesOfferedAndTheOneWarehouseSwitch) {
    Start();
    Company();
    TRaktarikonyvKeszitesForm* f = Open();
    ASSERT_NE(f, nullptr);
    std::vector<int> codes;
    for (f->raktarak->First(); !f->raktarak->Eof(); f->raktarak->Next())
        codes.push_back(f->raktarak->raktarkod->AsInteger());
    EXPECT_EQ(codes, (std::vector<int>{1, 2}));  // no auxiliary journal, nothing from 40960 on
    std::vector<int> types;
    for (f->mozgasnemek->First(); !f->mozgasnemek->Eof(); f->mozgasnemek->Next())
        types.push_back(f->mozgasnemek->FieldByName("mozgasnemkod")->AsInteger());
    EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 5}));
    // Mode 4 is a new document and mode 8 a stored one. Without a request the editor starts a new
    // document in warehouse 1 with movement type 2.
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_EQ(f->fej->raktarkod->AsInteger(), 1);
    EXPECT_EQ(f->fej->mozgasnem->AsInteger(), 2);
    keszlet->CloseWindows();

    // With 28 in the start list the editor offers a single warehouse. Two are created here, 5 and
    // 7, and just the first is listed and also put into the edit line.
    Start({28});
    Warehouse(5, "Első"_cp);
    Warehouse(7, "Második"_cp);
    f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->raktarak->RecordCount(), 1);
    EXPECT_EQ(f->raktarak->raktarkod->AsInteger(), 5);
    EXPECT_EQ(f->tetel->raktarkod->AsInteger(), 5);
}

TEST_F(EditorTest, MovementTypesChangedElsewhereShowWhenTheEditorIsActivated) {
    Start();
    Company();
    TRaktarikonyvKeszitesForm* f = Open();
    ASSERT_NE(f, nullptr);
    // another window renames the sale and removes the second receipt type
    mozgasnem_rec m{};
    int32_t code = 3;
    // The read comes first because `recWrite` and `deleteRec` are given no key: they work on the
    // record that was just found. The same pair of steps is repeated for type 5 below.
    ASSERT_EQ(Stock()->findRead(dbrec::anyag::K_MOZGASNEM_MOZGASNEMKOD, &code, &m), 0);
    std::strcpy(m.nev, "Értékesítés"_cp);
    ASSERT_EQ(Stock()->recWrite(&m), 0);
    code = 5;
    ASSERT_EQ(Stock()->findRead(dbrec::anyag::K_MOZGASNEM_MOZGASNEMKOD, &code, &m), 0);
    ASSERT_EQ(Stock()->deleteRec(), 0);
    // back from the movement-type window
    keszlet->Front()->CallFunc(kfMozgasnem, nullptr);
    QApplication::processEvents();
    ASSERT_NE(MozgasnemForm, nullptr);
    // Both activations are called by hand in the order a user would cause them: first the
    // movement-type window, then the return to the editor, which is the moment its list has to be
    // read again.
    MozgasnemForm->activated();
    f->activated();
    std::vector<std::string> names;
    for (f->mozgasnemek->First(); !f->mozgasnemek->Eof(); f->mozgasnemek->Next())
        names.push_back(f->mozgasnemek->FieldByName("mozgasnemkod")->AsString().str() + " " +
                        f->mozgasnemek->FieldByName("nev")->AsString().str());
    EXPECT_EQ(names.size(), 3u);
    EXPECT_NE(std::find(names.begin(), names.end(), "3 " + std::string("Értékesítés"_cp)), names.end());
    // Checked apart from the dataset, since the drop-down could still hold the four old rows after
    // the dataset has been reloaded with three.
    EXPECT_EQ(f->cbMozgasnem->ListCount(), 3) << "the drop-down shows the list read anew";
}

TEST_F(EditorTest, MovementTypeChangeKeepsOrEmptiesTheLines) {
    Start();
    Company();
    struct Row {
        int from, to;
        bool kept;
    };
    // Types 2 and 5 are both receipts, so changing between them keeps the line in either
    // direction. Types 1 and 3 both take from the stock, yet going from 1 to 3 empties the lines,
    // so an equal stock sign alone is not enough to keep them.
    for (const Row& r : {Row{2, 5, true}, Row{1, 3, false}, Row{2, 1, false}, Row{5, 2, true}}) {
        RaktariKonyvKeszitesFuncParams req;
        req.mode = 4;
        req.raktarkod = 1;
        req.mozgasnem = r.from;
        TRaktarikonyvKeszitesForm* f = Open(&req);
        ASSERT_NE(f, nullptr);
        // The form is already open at this point, so its own copy of the stock mode is set along
        // with the parameter. Mode 3 is needed because warehouse 1 holds no stock: the rounds that
        // start from type 1 could not add their line under mode 1.
        SetParam(7, 4, 3);
        f->stockMode = 3;
        ASSERT_TRUE(AddLine(f, "A1", 1, 100, 120)) << LastShown();
        ChooseMovementType(f, r.to);
        EXPECT_EQ(f->fej->mozgasnem->AsInteger(), r.to);
        EXPECT_EQ(f->tetelek->RecordCount(), r.kept ? 1 : 0) << r.from << " -> " << r.to;
        // the head follows the movement type's kind and stock sign
        EXPECT_EQ(f->fej->beki->AsInteger(), DBWAnyag::GetKeszletElojel(r.to) < 0 ? 255 : 1);
        // prices open by movement type: the book price on receipts, the selling price on sales
        EXPECT_EQ(f->edNyilvar->ReadOnly(), !(r.to == 2 || r.to == 5));
        EXPECT_EQ(f->edEladasiar->ReadOnly(), r.to != 3);
        // The price form belongs to the selling price, so its drop-down opens with type 3 only,
        // together with the selling price edit.
        EXPECT_EQ(f->cbArforma->Enabled(), r.to == 3);
    }
}

TEST_F(EditorTest, WarehouseChangeOnlyInANewDocument) {
    Start();
    Company();
    const int32_t n = Post(1, 2, {{"A1", 5, 100}});
    RaktariKonyvKeszitesFuncParams req;
    req.mode = 8;
    req.raktarkod = 1;
    req.tetelszam = n;
    TRaktarikonyvKeszitesForm* f = Open(&req);
    ASSERT_EQ(f->getMode(), 8);
    // Rows count from 0, so row 1 is warehouse 2. In a stored document the choice must be refused
    // with a message and the head must keep warehouse 1. After `newRec` the very same selection
    // goes through.
    f->cbRaktar->SelectListRow(1);
    // The recorded text of a box is its kind, a blank, the message, a bar and then the detail
    // text. Here the detail is empty, so the string ends with the bar.
    EXPECT_EQ(LastShown(), "error " + std::string("Raktárat csak új, üres tételben lehet váltani!") + "|");
    EXPECT_EQ(f->fej->raktarkod->AsInteger(), 1);
    f->newRec();
    ASSERT_EQ(f->getMode(), 4);
    f->cbRaktar->SelectListRow(1);
    EXPECT_EQ(f->fej->raktarkod->AsInteger(), 2);
    // Numbers run separately in each warehouse, so the change of warehouse also has to renew the
    // proposed number: 2 in warehouse 1 becomes 1 here.
    EXPECT_EQ(f->fej->tetelszam->AsInteger(), 1);  // warehouse 2 has no document yet
    EXPECT_EQ(f->valueDecimals, 0);                 // round values in warehouse 2
}

TEST_F(EditorTest, LineNumberingDeleteAndCancel) {
    Start();
    Company();
    TRaktarikonyvKeszitesForm* f = Open();
    // Del on an empty grid deletes nothing and only clears the edit line
    f->tetel->Edit();
    f->tetel->cikkszam->SetAsString("A1");
    f->tetel->Post();
    // Deleting with no lines still reports success. The edit line loses its article code but gets
    // its warehouse code again, as a line without a warehouse would be incomplete.
    EXPECT_TRUE(f->lineOperation(TRaktarikonyvKeszitesForm::loDelete));
    EXPECT_EQ(f->tetelek->RecordCount(), 0);
    EXPECT_TRUE(f->tetel->cikkszam->AsString().IsEmpty());
    EXPECT_EQ(f->tetel->raktarkod->AsInteger(), 1);
    for (const char* code : {"A1", "A2", "B1"}) ASSERT_TRUE(AddLine(f, code, 1, 10)) << LastShown();
    // number the lines 1, 2, 5 and add one more
    f->tetelek->Last();
    f->tetelek->Edit();
    // The third line goes from 3 to 5 to leave a gap. The next line must then become 6, which a
    // number taken from the count of lines (3 + 1 = 4) would miss.
    f->tetelek->tetelsorszam->SetAsInteger(5);
    f->tetelek->Post();
    ASSERT_TRUE(AddLine(f, "A1", 2, 10));
    EXPECT_EQ(LineNumbers(f), (std::vector<int>{1, 2, 5, 6}));
    // Three lines of 1 x 10 and one of 2 x 10 make 50. The renumbering has no effect on the total.
    EXPECT_DOUBLE_EQ(f->fej->ertek->AsFloat(), 50);
    // the quantity defaults to 1 for a line with a code (moving in the grid filled the edit line)
    f->clearEditLine();
    f->tetel->Edit();
    f->tetel->cikkszam->SetAsString("A2");
    f->tetel->mozgasiar->SetAsFloat(3);
    f->tetel->Post();
    ASSERT_TRUE(f->lineOperation(TRaktarikonyvKeszitesForm::loNew));
    ASSERT_TRUE(f->tetelek->Locate("tetelsorszam", Variant(7), {}));
    EXPECT_DOUBLE_EQ(f->tetelek->mozgas->AsFloat(), 1);
    // Escape clears the edit line
    f->tetel->Edit();
    f->tetel->cikkszam->SetAsString("B1");
    f->tetel->Post();
    // The handler takes the key by reference, so it needs a variable, and a handler may change it.
    // That is why the variable is set anew before the Delete key below.
    WORD key = VK_ESCAPE;
    f->edCikkszam->OnKeyDown(f->edCikkszam, key, {});
    EXPECT_TRUE(f->tetel->cikkszam->AsString().IsEmpty());
    EXPECT_EQ(f->tetelek->RecordCount(), 5);
    // Del in the grid deletes the current line
    key = VK_DELETE;
    f->grid->OnKeyDown(f->grid, key, {});
    EXPECT_EQ(f->tetelek->RecordCount(), 4);
}

TEST_F(EditorTest, LineValuesAndTotals) {
    Start();
    Company();
    // The prepared warehouses are replaced by one with 0 quantity decimals and 3 price decimals.
    // This happens before the editor opens, so that it starts with these settings.
    Clear(Stock(), dbrec::anyag::RAKTAR);
    Warehouse(1, "Pontos", 0, 3);
    TRaktarikonyvKeszitesForm* f = Open();
    ASSERT_EQ(f->quantityDecimals, 0);
    ASSERT_EQ(f->priceDecimals, 3);
    f->tetel->Edit();
    f->tetel->cikkszam->SetAsString("A1");
    f->tetel->mozgas->SetAsFloat(2);
    f->tetel->mozgasiar->SetAsFloat(10.555);
    f->tetel->eladasiar->SetAsFloat(10.555);
    f->tetel->Post();
    f->recalcLines(f->tetel);
    EXPECT_NEAR(f->tetel->mozgasiertek->AsFloat(), 21.110, 1e-9);
    EXPECT_NEAR(f->tetel->eladasiertek->AsFloat(), 21.11, 1e-9);
    // totals round each line to the value decimals, then the sum
    struct Row {
        double qty, price;
    };
    // The lines are written straight into the dataset here, past the line check and the article
    // fill, so that only `recalcTotals` decides the result. The line numbers have to be given by
    // hand for the same reason.
    f->tetelek->EmptyDataSet();
    int n = 0;
    for (Row r : {Row{1, 0.125}, Row{1, 0.125}, Row{3, 1.005}}) {
        f->tetelek->Append();
        f->tetelek->tetelsorszam->SetAsInteger(++n);
        f->tetelek->mozgas->SetAsFloat(r.qty);
        f->tetelek->mozgasiar->SetAsFloat(r.price);
        f->tetelek->Post();
    }
    f->recalcTotals();
    EXPECT_NEAR(f->fej->ertek->AsFloat(), 0.13 + 0.13 + 3.02, 1e-9);
}

TEST_F(EditorTest, GrossPriceFormConvertsToNet) {
    Start();
    Company();
    TRaktarikonyvKeszitesForm* f = Open();
    // a gross price form of 2 decimals for item group 0
    f->cikkarformak->SetFiltered(false);
    f->cikkarformak->Append();
    f->cikkarformak->cikkcsoportkod->SetAsInteger(0);
    f->cikkarformak->arforma->SetAsInteger(9);
    f->cikkarformak->brutto->SetAsBoolean(true);
    f->cikkarformak->pontossag->SetAsInteger(2);
    f->cikkarformak->Post();
    f->cikkarformak->SetFiltered(true);
    struct Row {
        const char* code;
        int form;
        double entered, expected;
    };
    // The net price depends on the article's tax rate: 1270 / 1.27 = 1000 for A1 and 1180 / 1.18 =
    // 1000 for A2. With form 0, which is not a gross form, the entered 1270 must stay as it is.
    for (Row r : {Row{"A1", 9, 1270, 1000}, Row{"A2", 9, 1180, 1000}, Row{"A1", 0, 1270, 1270}}) {
        f->tetel->Edit();
        f->tetel->cikkszam->SetAsString(r.code);
        f->tetel->FieldByName("arforma")->SetAsInteger(r.form);
        f->tetel->eladasiar->SetAsFloat(r.entered);
        f->tetel->Post();
        f->convertGrossPrice();
        EXPECT_NEAR(f->tetel->eladasiar->AsFloat(), r.expected, 1e-9) << r.code << " " << r.form;
    }
}

TEST_F(EditorTest, ArticleFillByMovementTypeAndServiceRule) {
    Start();
    Company();
    // Both flags are set before the editor opens. With them on, A1 fills with 90 for the receipt
    // types 2 and 5 and with 100 for types 1 and 3, and a service article is refused.
    SetFlag(7, 8, true);
    SetFlag(7, 7, true);
    struct Row {
        int type;
        double price;
    };
    for (Row r : {Row{2, 90}, Row{5, 90}, Row{1, 100}, Row{3, 100}}) {
        RaktariKonyvKeszitesFuncParams req;
        req.mode = 4;
        req.raktarkod = 1;
        req.mozgasnem = r.type;
        TRaktarikonyvKeszitesForm* f = Open(&req);
        f->tetel->Edit();
        f->tetel->cikkszam->SetAsString("A1");
        f->tetel->Post();
        f->fillFromArticle();
        EXPECT_DOUBLE_EQ(f->tetel->mozgasiar->AsFloat(), r.price) << r.type;
        EXPECT_EQ(f->tetel->megnevezes->AsString(), AnsiString("alma"));
        EXPECT_DOUBLE_EQ(f->tetel->mozgas->AsFloat(), 1);
    }
    TRaktarikonyvKeszitesForm* f = RaktarikonyvKeszitesForm;
    // The loop left the edit line filled with A1. Without the clearing, its name would still be
    // there and the check for an empty name after the refused service could not hold.
    f->clearEditLine();
    f->tetel->Edit();
    f->tetel->cikkszam->SetAsString("S1");
    f->tetel->Post();
    f->fillFromArticle();
    EXPECT_EQ(LastShown(), "warning " + std::string("Szolgáltatás raktári könyvelése nem lehetséges!") + "|" +
                               "Erről a Készletkezelés beállításainál lehet rendelkezni.");
    EXPECT_TRUE(f->tetel->megnevezes->AsString().IsEmpty());
    // with the rule off a service fills like any article
    f->noServices = false;
    f->fillFromArticle();
    EXPECT_EQ(f->tetel->megnevezes->AsString(), AnsiString("szállítás"_cp));
}

TEST_F(EditorTest, CheckFindingsToTexts) {
    Start();
    Company();
    TRaktarikonyvKeszitesForm* f = Open();
    f->tetel->Edit();
    f->tetel->cikkszam->SetAsString("X9");
    f->tetel->Post();
    struct Row {
        int code;
        std::string shown;
    };
    // `showCheckResult` only turns a finding into a message and checks nothing itself, so X9 need
    // not suffer from these faults. Findings 6 and 7 share one text. The quantity 2.5 appears for
    // finding 8 only, written with a decimal comma and two decimals.
    const std::vector<Row> rows = {
        {3, "error Hibás cikkszám: X9!|"},
        {4, "error Tiltott cikkszám: X9!|"},
        {5, "error Szolgáltatás nem könyvelhető: X9|"},
        {6, "error Hibás a raktárkód egy sorban!|"},
        {7, "error Hibás a raktárkód egy sorban!|"},
        {8, "error Nincs elég készlet a kért termékből! (X9)|A szabad készlet jelenleg 2,50."},
        {9, "error Hibás a gyűjtőkód egy sorban (0)!|"},
        {10, "error Hibás, hiányzó vagy tiltott partner!|"},
        {1, "error Hibás vagy hiányos a könyvelési tétel kitöltése!|Ellenőrizendők: cikkszám, eladásnál az eladási "
            "ár és vevő, dátum, mennyiségi egység, gyűjtőkód."},
    };
    for (const Row& r : rows) {
        f->showCheckResult(r.code, f->tetel, 0, 2.5);
        EXPECT_EQ(LastShown(), r.shown) << r.code;
    }
    // Finding 0 means nothing is wrong, so the count of shown boxes must not grow. Comparing the
    // last text would not tell, since the box of the previous finding is still the last one.
    const size_t before = Shown().size();
    f->showCheckResult(0, f->tetel, 0, 0);
    EXPECT_EQ(Shown().size(), before);
}

TEST_F(EditorTest, ShortageByStockMode) {
    Start();
    Company();
    Post(1, 2, {{"A1", 5, 100}});
    struct Row {
        int mode;
        bool taken;
        std::string kind;  // the box shown, "" for none
    };
    // There are 5 pieces in stock and 8 are taken, so each round is short by 3. Mode 1 refuses the
    // line with an error, mode 2 warns but takes it, mode 3 takes it without a word.
    for (const Row& r : {Row{1, false, "error"}, Row{2, true, "warning"}, Row{3, true, ""}}) {
        // Set before the editor opens, so the form's own copy of the mode needs no separate
        // change. The windows are closed at the end of each round for the same reason.
        SetParam(7, 4, r.mode);
        RaktariKonyvKeszitesFuncParams req;
        req.mode = 4;
        req.raktarkod = 1;
        req.mozgasnem = 1;
        TRaktarikonyvKeszitesForm* f = Open(&req);
        const size_t before = Shown().size();
        EXPECT_EQ(AddLine(f, "A1", 8), r.taken) << r.mode;
        EXPECT_EQ(f->tetelek->RecordCount(), r.taken ? 1 : 0);
        if (r.kind.empty()) {
            EXPECT_EQ(Shown().size(), before) << r.mode;
        } else {
            ASSERT_GT(Shown().size(), before);
            // `rfind` with position 0 tests whether the text begins this way. The rest names the
            // article and the free stock and is left out of the comparison.
            EXPECT_EQ(LastShown().rfind(r.kind + " Nincs elég készlet", 0), 0u) << LastShown();
        }
        keszlet->CloseWindows();
    }
}

TEST_F(EditorTest, SaveNumbersAndOtherUsersNumber) {
    Start();
    Company();
    // Eleven postings take the numbers 1 to 11, so the editor proposes 12.
    for (int i = 0; i < 11; ++i) Post(1, 2, {{"A1", 1, 100}});
    TRaktarikonyvKeszitesForm* f = Open();
    ASSERT_EQ(f->fej->tetelszam->AsInteger(), 12);
    ASSERT_TRUE(AddLine(f, "A1", 3, 100));
    ASSERT_TRUE(AddLine(f, "A2", 2, 200));
    // another user saves number 12 first
    EXPECT_EQ(Post(1, 2, {{"B1", 1, 50}}), 12);
    // The proposed number is not reserved while the document is being edited. Number 12 has been
    // taken in the meantime, so the save must move on to 13 and carry the new number into the head
    // on screen, the current key and the stored record, leaving the other user's document alone.
    ASSERT_TRUE(Save(f)) << LastShown();
    EXPECT_EQ(f->getMode(), 8);
    EXPECT_EQ(f->fej->tetelszam->AsInteger(), 13);
    EXPECT_EQ(f->currentKey.tetelszam, 13);
    EXPECT_FALSE(f->isEditing());
    EXPECT_EQ(Head(1, 13).tetelszam, 13);
    // 3 x 100 + 2 x 200 = 700.
    EXPECT_DOUBLE_EQ(Head(1, 13).ertek, 700);
    EXPECT_DOUBLE_EQ(Quantity(1, "A1"), 11 + 3);
    EXPECT_DOUBLE_EQ(Quantity(1, "A2"), 2);
}

TEST_F(EditorTest, ReversalMarksItsSourceAndCopyKeepsTheLines) {
    Start();
    Company();
    const int32_t n = Post(1, 2, {{"A1", 4, 100}, {"A2", 1, 200}});
    RaktariKonyvKeszitesFuncParams req;
    req.mode = 4;
    req.raktarkod = 1;
    req.forrasraktar = 1;
    req.forrastetelszam = n;
    req.forrasfajta = rkfMasolat;
    TRaktarikonyvKeszitesForm* f = Open(&req);
    ASSERT_EQ(f->tetelek->RecordCount(), 2);
    EXPECT_TRUE(f->isEditing());
    EXPECT_EQ(f->getMode(), 4);
    ASSERT_TRUE(Save(f)) << LastShown();
    // The copy is a receipt of its own with the same lines, so 4 + 4 = 8 pieces are in stock. The
    // reversal below takes its 4 away again.
    EXPECT_DOUBLE_EQ(Quantity(1, "A1"), 8);

    req.forrasfajta = rkfStorno;
    req.mozgasnem = 0;
    f = Open(&req);
    ASSERT_EQ(f->tetelek->RecordCount(), 2);
    // The editor remembers which document is being reversed, because only the save may mark that
    // source as cancelled. Until then the source stays as it was.
    EXPECT_EQ(f->cancelledKey.tetelszam, n);
    EXPECT_TRUE(f->fej->ervenytelenito->AsBoolean());
    ASSERT_TRUE(Save(f)) << LastShown();
    // The lowest bit of `modositasido` marks a cancelled document, so it is tested as a bit and
    // not compared as a whole value.
    EXPECT_NE(Head(1, n).modositasido & 1, 0);  // the source is cancelled
    EXPECT_DOUBLE_EQ(Quantity(1, "A1"), 4);
}

TEST_F(EditorTest, ModifySaveFollowsWithStockOnlyWithTheSwitches) {
    for (bool allowed : {false, true}) {
        Start({}, allowed ? std::vector<int>{7} : std::vector<int>{});
        Company();
        if (allowed) SetFlag(7, 5, true);
        const int32_t n = Post(1, 2, {{"A1", 4, 100}});
        // An issue after the receipt gives the change something to affect: 4 - 1 = 3 pieces before
        // it and 10 - 1 = 9 after it. Saving a changed receipt therefore means posting the later
        // movements again too.
        Post(1, 1, {{"A1", 1, 0}});
        RaktariKonyvKeszitesFuncParams req;
        req.mode = 8;
        req.raktarkod = 1;
        req.tetelszam = n;
        TRaktarikonyvKeszitesForm* f = Open(&req);
        ASSERT_EQ(f->tetelek->RecordCount(), 1);
        f->tetelek->First();
        f->tetelek->Edit();
        f->tetelek->mozgas->SetAsFloat(10);
        f->tetelek->Post();
        // The quantity was changed in the dataset and not typed into an edit, so the form is told
        // by hand that the document is being edited.
        f->markEditing(f, true);
        const bool saved = Save(f);
        EXPECT_EQ(saved, allowed) << LastShown() << " " << reasonOf(f);
        if (!allowed) {
            // Without the switches the save is refused as a whole: the stock stays at 3 and the
            // document stays under edit, so the user's change is still on the screen.
            EXPECT_EQ(LastShown(), "notimpl");
            EXPECT_DOUBLE_EQ(Quantity(1, "A1"), 3);
            EXPECT_TRUE(f->isEditing());
        } else {
            EXPECT_DOUBLE_EQ(Quantity(1, "A1"), 9);
            const raktartorzs_rec after = StockOf(1, "A1");
            // the same as a fresh re-posting of the warehouse
            int32_t first = 0, last = 0;
            // Posting the whole range of the warehouse again gives the reference result. The save
            // has to arrive at the same book price and quantity by itself, or the stock would
            // depend on whether someone ran the re-posting later.
            Anyag()->GetElsoUtolsoSorszam(&first, &last, 1, true);
            ASSERT_EQ(Anyag()->Ujrakonyveles(1, first, last, false, true), 0);
            const raktartorzs_rec fresh = StockOf(1, "A1");
            EXPECT_DOUBLE_EQ(after.nyilvar, fresh.nyilvar);
            EXPECT_DOUBLE_EQ(Quantity(1, "A1"), 9);
        }
        keszlet->CloseWindows();
    }
}

TEST_F(EditorTest, RefusedLockKeepsTheDocumentEdited) {
    Start();
    Company();
    TRaktarikonyvKeszitesForm* f = Open();
    ASSERT_TRUE(AddLine(f, "A1", 3, 100));
    {
        // The lock lives until the end of this block, so the first save meets it and the second
        // does not. `held` is asserted because without a real lock the refused save would prove
        // nothing.
        OtherUserLock lock(root, 7, DMod()->GetModCeg()[7], 'w', dbrec::anyag::ANYAGFEJ);
        ASSERT_TRUE(lock.held);
        EXPECT_FALSE(Save(f));
    }
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_TRUE(f->isEditing());
    EXPECT_EQ(f->tetelek->RecordCount(), 1);
    EXPECT_EQ(f->fej->tetelszam->AsInteger(), 1);
    ASSERT_TRUE(Save(f)) << LastShown();
    // The refused attempt used up no number: the document is still saved as 1.
    EXPECT_EQ(f->fej->tetelszam->AsInteger(), 1);
}

TEST_F(EditorTest, DeleteNeverDeletesAndNavigationAtBothEnds) {
    Start();
    Company();
    for (int i = 0; i < 3; ++i) Post(1, 2, {{"A1", 1, 100}});
    RaktariKonyvKeszitesFuncParams req;
    req.mode = 8;
    req.raktarkod = 1;
    req.tetelszam = 2;
    TRaktarikonyvKeszitesForm* f = Open(&req);
    int reason = 0;
    // Deleting is refused with a message and reported as a failure, and the stored document must
    // still be there afterwards.
    EXPECT_FALSE(f->deleteRec(reason)) << "nothing deleted is no success";
    EXPECT_EQ(LastShown(), "notimpl");
    EXPECT_EQ(Head(1, 2).tetelszam, 2);
    struct Step {
        int op, number, mode;
    };
    // past either end the neighbour is read again: the first and the last stay shown
    for (Step s : {Step{8, 1, 8}, Step{9, 1, 8}, Step{10, 2, 8}, Step{11, 3, 8}, Step{10, 3, 8}, Step{9, 2, 8}}) {
        f->navigateRec(s.op);
        EXPECT_EQ(f->getMode(), s.mode) << s.op;
        EXPECT_EQ(f->fej->tetelszam->AsInteger(), s.number) << s.op;
    }
    // an empty warehouse starts a new document
    ASSERT_EQ(Anyag()->EraseRaktariKonyveles(1, 0, 0, true), 0);
    f->navigateRec(10);
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_EQ(f->fej->tetelszam->AsInteger(), 1);
}

TEST_F(EditorTest, OtherEntriesNeedACleanDocument) {
    Start();
    Company();
    const int32_t n = Post(1, 2, {{"A1", 1, 100}});
    TRaktarikonyvKeszitesForm* f = Open();
    // The editor has just opened with a new document that is not stored, so there is nothing to
    // copy and the request is refused with a message.
    f->copyCurrent(rkfMasolat);
    EXPECT_EQ(LastShown(), "error msg_func_not_here|Csak rögzített, változatlan tétellel lehetséges.");
    RaktariKonyvKeszitesFuncParams req;
    req.mode = 8;
    req.raktarkod = 1;
    req.tetelszam = n;
    // The request is applied to the open form directly. It loads the stored document unchanged,
    // which is the state the copy needs, and the copy then turns it into a new document with the
    // same line.
    f->applyRequest(&req);
    f->copyCurrent(rkfMasolat);
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_EQ(f->tetelek->RecordCount(), 1);
    // invoicing a saved clean document asks the invoice module for a new invoice
    f->applyRequest(&req);
    f->invoiceDocument(1);
    ASSERT_FALSE(invoices.calls.empty());
    // The fixture records what is asked of the invoice module. The last call must ask for a new
    // document, mode 4, and name the posting by warehouse and number so that the invoice can be
    // built from it.
    const FrontCall c = invoices.calls.back();
    EXPECT_EQ(c.index, sfSzamlaKeszites);
    EXPECT_EQ(c.mode, 4);
    EXPECT_EQ(c.padKind, 1);
    EXPECT_EQ(c.warehouse, 1);
    EXPECT_EQ(c.number, n);
    EXPECT_EQ(c.sourceKind, 5);
}

TEST_F(EditorTest, ArticleRequestFillsTheEditLine) {
    Start();
    Company();
    RaktariKonyvKeszitesFuncParams req;
    req.mode = 4;
    req.raktarkod = 1;
    // An article in the request works like a code typed into the edit line followed by the article
    // fill: name and price are there at once. The request sets no movement type here.
    std::strcpy(req.cikkszam, "A2");
    TRaktarikonyvKeszitesForm* f = Open(&req);
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_EQ(f->tetel->cikkszam->AsString(), AnsiString("A2"));
    EXPECT_EQ(f->tetel->megnevezes->AsString(), AnsiString("almalé"_cp));
    EXPECT_DOUBLE_EQ(f->tetel->mozgasiar->AsFloat(), 200);
}

TEST_F(EditorTest, Screenshot) {
    Start();
    Company();
    TRaktarikonyvKeszitesForm* f = Open();
    f->fej->Edit();
    f->fej->partner1->SetAsString("P0001");
    f->fej->bizonylatszam->SetAsString("BE-2026/001");
    f->fej->szoveg->SetAsString("Beszállítás"_cp);
    f->fej->Post();
    // Writing the partner code into the head brings no name by itself, so the lookup is called as
    // if the user had left the field.
    f->lookupPartner();
    ASSERT_TRUE(AddLine(f, "A1", 12.5, 100));
    ASSERT_TRUE(AddLine(f, "A2", 3, 200));
    ASSERT_TRUE(AddLine(f, "B1", 40, 45.5));
    f->SetWindowState(wsNormal);
    // A normal window of fixed size keeps the picture independent of the screen the test runs on.
    f->SetBounds(0, 0, 1024, 640);
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), "keszlet_konyveles_szerkeszto");
}

// Down in the article, partner and collector edits drops a list of what starts with the typed
// text; the chosen row fills the line or the head as a lookup does.
TEST_F(EditorTest, DownDropsTheFieldSearchesAndTheChoiceFillsTheDocument) {
    Start();
    Company();
    RaktariKonyvKeszitesFuncParams req;
    req.mode = 4;
    req.raktarkod = 1;
    req.mozgasnem = 2;
    TRaktarikonyvKeszitesForm* f = Open(&req);
    ASSERT_NE(f, nullptr);
    f->SetBounds(0, 0, 1024, 640);
    // The key goes to the real widget, so it takes the same path as a user's key press. The text
    // searched for must already be in the dataset, which is why each search posts its field first.
    auto down = [](TQzDBEdit* edit) {
        if (edit->CanFocus()) edit->SetFocus();
        QTest::keyClick(edit->Widget(), Qt::Key_Down);
        QApplication::processEvents();
    };
    // Counts the rows up to the wanted key, because the list is selected by row, then closes it
    // with the choice accepted. If the key is not in the list the row ends up equal to the number
    // of rows, so callers check the record count first.
    auto choose = [](TDBLookupComboBox* box, const AnsiString& key, TClientDataSet* list, const char* field) {
        int row = 0;
        for (list->First(); !list->Eof() && list->FieldByName(field)->AsString() != key; list->Next()) ++row;
        box->SelectListRow(row);
        box->CloseUp(true);
        QApplication::processEvents();
    };
    // the article: "A" lists A1 and A2 of the warehouse, the choice fills name, unit and price
    f->tetel->Edit();
    f->tetel->cikkszam->SetAsString("A");
    f->tetel->Post();
    down(f->edCikkszam);
    EXPECT_EQ(f->cikkek->RecordCount(), 2);
    EXPECT_TRUE(f->cbCikkList->Visible());
    SaveScreenshot(f->WindowWidget(), "keszlet_konyveles_cikk_lenyilo");
    choose(f->cbCikkList, "A2", f->cikkek, "cikkszam");
    EXPECT_EQ(f->tetel->cikkszam->AsString(), AnsiString("A2"));
    EXPECT_EQ(f->tetel->megnevezes->AsString(), AnsiString("almalé"_cp));
    // No price flag is set in this test, so even a receipt takes the registered price of the
    // article.
    EXPECT_DOUBLE_EQ(f->tetel->mozgasiar->AsFloat(), 200) << "the registered price";
    // the other keys of the line stay the editor's: F11 adds the line
    QTest::keyClick(f->edCikkszam->Widget(), Qt::Key_F11);
    EXPECT_EQ(f->tetelek->RecordCount(), 1);
    // the partner: "P" lists both, the choice brings its name
    {
        // The block ends the life of the edit helper before Down is pressed. It stands in for the
        // Edit and Post pair used on the edit line.
        LocalCdsEdit e(f->fej);
        f->fej->partner1->SetAsString("P");
    }
    down(f->edPartnerkod);
    EXPECT_EQ(f->partnerek->RecordCount(), 2);
    choose(f->cbPartnerList, "P0002", f->partnerek, "partnerkod");
    EXPECT_EQ(f->fej->partner1->AsString(), AnsiString("P0002"));
    EXPECT_EQ(f->fej->FieldByName("partnernev")->AsString(), AnsiString("Partner Kettő Bt"_cp));
    // the first collector code within its type
    f->tetel->Edit();
    f->tetel->gyujtokod1->SetAsString("M");
    f->tetel->Post();
    down(f->edGyujto1);
    // The collector lists are held in an array that counts from 0, so the first collector edit
    // uses entry 0 and the second, further down, entry 1.
    ASSERT_EQ(f->gyujtokodok[0]->RecordCount(), 1);
    choose(f->cbGyujto1List, "MSZ1", f->gyujtokodok[0], "gyujtokod");
    EXPECT_EQ(f->tetel->gyujtokod1->AsString(), AnsiString("MSZ1"));
    // nothing typed: no list
    f->tetel->Edit();
    f->tetel->gyujtokod2->Clear();
    f->tetel->Post();
    down(f->edGyujto2);
    // An empty search text must not match everything: the list stays empty where "starts with
    // nothing" would otherwise bring all the codes.
    EXPECT_EQ(f->gyujtokodok[1]->RecordCount(), 0);
}

// A sale built from a stored invoice takes the invoice's warehouse lines with their selling
// prices; an invoice whose stock link names a posting already warns and the new posting is
// still saved.
TEST_F(EditorTest, ASaleBuiltFromAnInvoiceTakesItsLinesAndWarnsWhenItWasPostedBefore) {
    Start();
    Company();
    Post(1, 2, {{"A1", 10, 100}, {"B1", 10, 45}});
    InvoicePad();
    // The first invoice has no stock link and must open without any message. The second names a
    // posting already and must warn.
    for (const char* link : {"", "(R1-7)"}) {
        SCOPED_TRACE(link);
        const int32_t serial = IssueInvoice({{"A1", 2, 250}, {"B1", 1, 60}}, link);
        ASSERT_GT(serial, 0);
        RaktariKonyvKeszitesFuncParams req;
        req.mode = 4;
        req.raktarkod = 1;
        req.mozgasnem = 3;
        req.forrasfajta = rkfSzamla;
        req.szamlajelleg = 1;
        req.szamlaallomany = 1;
        req.szamlatetelszam = serial;
        // Read again in every round, since each saved sale takes 2 pieces: the stock goes from 10
        // to 8 and then to 6.
        const double before = Quantity(1, "A1");
        // Cleared before opening, because the warning comes while the document is being built from
        // the invoice. Clearing afterwards would lose it.
        formSlots.calls.clear();
        TRaktarikonyvKeszitesForm* f = Open(&req);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->tetelek->RecordCount(), 2);
        f->tetelek->First();
        EXPECT_EQ(f->tetelek->cikkszam->AsString(), AnsiString("A1"));
        EXPECT_DOUBLE_EQ(f->tetelek->mozgas->AsFloat(), 2);
        EXPECT_DOUBLE_EQ(f->tetelek->eladasiar->AsFloat(), 250);
        EXPECT_EQ(f->fej->biztetelszam->AsInteger(), serial);
        EXPECT_TRUE(f->isEditing());
        if (*link) {
            EXPECT_EQ(LastShown().rfind("warning A számlához/szállítólevélhez már volt készletkezelés!", 0), 0u)
                << LastShown();
        } else {
            EXPECT_TRUE(formSlots.calls.empty()) << LastShown();
        }
        // The warning only informs. Both rounds, with and without the link, must end in a saved
        // posting.
        ASSERT_TRUE(Save(f)) << LastShown();
        EXPECT_DOUBLE_EQ(Quantity(1, "A1"), before - 2);
    }
}

// F11 adds the line from every field of the edit line, the read-only value and unit fields too.
TEST_F(EditorTest, F11AddsTheLineFromEveryFieldOfTheEditLine) {
    Start();
    Company();
    TRaktarikonyvKeszitesForm* f = Open();
    ASSERT_NE(f, nullptr);
    f->SetWindowState(wsNormal);
    // The fields can take the keyboard focus only in a window that is shown, and the key press
    // below is meant to reach the focused field.
    f->Show();
    QApplication::processEvents();
    const struct {
        const char* name;
        TQzDBEdit* edit;
    } fields[] = {{"Megnevezés", f->edCikknev}, {"Kód", f->edCikkszam},     {"Mennyiség", f->edMenny},
                  {"Egység", f->edEgyseg},      {"Nyilv. ár", f->edNyilvar}, {"Nyilv. érték", f->edSorertek},
                  {"Eladási ár", f->edEladasiar}};
    int lines = 0;
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        f->tetel->Edit();
        f->tetel->cikkszam->SetAsString("A1");
        f->tetel->Post();
        f->fillFromArticle();
        f->tetel->Edit();
        f->tetel->mozgas->SetAsFloat(1);
        f->tetel->Post();
        field.edit->SetFocus();
        QApplication::processEvents();
        QTest::keyClick(field.edit->Widget(), Qt::Key_F11);
        QApplication::processEvents();
        // The expected count rises by one per field. A field that ignores F11 fails here, and so
        // does one that adds the line twice.
        EXPECT_EQ(f->tetelek->RecordCount(), ++lines);
    }
}

// "Nyomtatás" prints the stored document's voucher through the stock document list: its
// hand-over names the document, and the list composes that document; a document not yet saved
// is refused with a message.
TEST_F(EditorTest, PrintPrintsTheStoredDocumentsVoucher) {
    Start();
    Company();
    RegisterAnyPrintWindowMaker();
    RegisterAnyagDokumentumQueries();
    const std::string folder = (dir / "handover").c_str();
    std::filesystem::create_directories(folder);
    ::setenv("TERVIX_CONFIG", folder.c_str(), 1);
    ::setenv("TERVIX_DATA", root.c_str(), 1);
    // The program's folders are pointed at the test's own directories before the editor opens, so
    // the print hand-over and the data come from there and not from an installed setup.
    SetOPTSETString(7, (root + "/").c_str());
    TRaktarikonyvKeszitesForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(AddLine(f, "A1", 3, 100));
    // Not saved yet: nothing to print.
    const size_t before = Shown().size();
    // The document has a line but is not stored, so the button must answer with a message instead
    // of printing.
    f->btnNyomtatas->Click();
    ASSERT_GT(Shown().size(), before);
    EXPECT_NE(LastShown().find("Csak rögzített bizonylat nyomtatható!"), std::string::npos) << LastShown();
    ASSERT_TRUE(Save(f)) << LastShown();
    // Taken after the save, since only then is the number final. It is compared with the number in
    // the hand-over below.
    const int32_t number = f->currentKey.tetelszam;
    std::vector<std::string> dialogs;
    // Print dialogs are collected in the vector instead of stopping the test. The capture is
    // switched off right after the click, so it keeps no pointer to a local variable once the test
    // ends.
    CapturePrintDialogs(&dialogs);
    f->btnNyomtatas->Click();
    CapturePrintDialogs(nullptr);
    QApplication::processEvents();
    // The hand-over of the voucher.
    sys::IniData ini;
    ASSERT_TRUE(ini.Load(AnsiString((folder + "/dbwprint.ini").c_str())));
    const AnsiString user = host->GetUserDbSession().user;
    // Reads one value of the hand-over from the section named after the current user. A missing
    // key cannot match, as every expected value is non-empty text.
    const auto key = [&](const char* k) {
        AnsiString v;
        ini.Read(user.view(), k, v);
        return v.str();
    };
    EXPECT_EQ(key("LISTAKOD"), "710");
    EXPECT_EQ(key("CEL"), "0");
    EXPECT_EQ(key("PARAM1"), "1");
    EXPECT_EQ(key("SORSZAM1"), std::to_string(number));
    EXPECT_EQ(key("PARAM2"), "1");
    // What the print side composes from it: the voucher of this document.
    AnyagListConnector* c = NewAnyagListConnector();
    // The connector gets only the folder and the user name, so what it composes can come only from
    // the hand-over just checked and the stored data, not from the open form.
    c->attach(nullptr, folder.c_str(), user.c_str());
    ASSERT_TRUE(c->preview());
    std::ifstream in(c->JobInfo()->GetQueueFile(), std::ios::binary);
    std::stringstream queue;
    queue << in.rdbuf();
    EXPECT_NE(queue.str().find("Section : BIZONYLAT"), std::string::npos) << queue.str();
    // "alma" is the name of article A1, the document's single line, so its presence shows that the
    // lines were composed and not just an empty section.
    EXPECT_NE(queue.str().find("alma"), std::string::npos) << queue.str();
    c->close();
    c->release();
    ::unsetenv("TERVIX_CONFIG");
    ::unsetenv("TERVIX_DATA");
}

// The posting line's quantity and prices are number edits: a price typed with a blank between its
// thousands is read as that number, never handed to the field as a text it cannot take.
TEST_F(EditorTest, ThePostingLinesNumbersAreNumberEdits) {
    Start();
    Company();
    TRaktarikonyvKeszitesForm* f = Open();
    ASSERT_NE(f, nullptr);
    // Type 2 is a receipt, which opens the book price for typing. With an issue the edit would be
    // read-only and the typed keys would be lost.
    ChooseMovementType(f, 2);
    f->Show();
    QApplication::processEvents();
    for (TQzDBEdit* e : {f->edMenny, f->edNyilvar, f->edEladasiar})
        EXPECT_EQ(e->EditType, etNumber) << e->Name.c_str();
    f->tetel->Edit();
    f->tetel->cikkszam->SetAsString("A1");
    f->tetel->Post();
    f->fillFromArticle();
    // Blanks are dropped wherever they stand, so "1500015 000" is read as 1500015000. A lone minus
    // sign is no number yet and counts as 0.
    const struct {
        const char* typed;
        double price;
    } cases[] = {{"15 000", 15000}, {"1500015 000", 1500015000}, {"-", 0}};
    for (const auto& c : cases) {
        formSlots.calls.clear();
        // The focus goes to the quantity and then back to the price, so every round enters the
        // price edit afresh. Selecting the whole text makes the typed keys replace the old price
        // instead of adding to it.
        f->edMenny->SetFocus();
        QApplication::processEvents();
        f->edNyilvar->SetFocus();
        QApplication::processEvents();
        static_cast<QLineEdit*>(f->edNyilvar->Widget())->selectAll();
        QTest::keyClicks(f->edNyilvar->Widget(), c.typed);
        f->edMenny->SetFocus();  // leaving the price writes it
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(f->tetel->mozgasiar->AsFloat(), c.price) << c.typed;
        // A field that refused the text would show a message box, and the recorder was cleared at
        // the start of the round, so an empty list means the value went in quietly.
        EXPECT_TRUE(formSlots.calls.empty()) << LastShown();
    }
}

}  // namespace
