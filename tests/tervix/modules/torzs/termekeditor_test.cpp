// The product editor: mandatory fields, the record written from the form's fields, the SZJ
// default of the group, re-keying with DbEditor, the tab layout by switch, F4, the prices with
// their check and rounding, characteristics, attachments, the description, and a save that fails
// half-way leaving nothing of itself.
#include <fstream>
#include <filesystem>
#include <unistd.h>

#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/shell.h"
#include "tests/casename.h"
#include "tests/tervix/modules/torzs/termekfixture.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/services/DBWAnyag.h"

namespace {

// Exercises the product form against stored records: the form's datasets are filled as its edits
// would fill them, a button method or commitRec is called, and the outcome is read back from the
// tables, the form's state and the collected error boxes. Most tests call Start, then Company for
// the common data, then OpenWith to show one product. The helpers share the form and the stock
// database of the fixture, so data has to be stored before the form shows the product, unless the
// test plays another user's change.
class TermekEditorTest : public TermekFixture {
protected:
    // Lists the products without a filter and moves to the one asked for. Null means the form did
    // not open; a code that is not found fails the test, but the form is still returned.
    TTermekForm* OpenWith(const char* code) {
        TTermekForm* f = Open();
        if (!f) return nullptr;
        f->panDetail->SetVisible(true);
        f->listAll(false);
        EXPECT_TRUE(Go(f, code)) << code;
        return f;
    }
    // Appends only when the dataset is empty and otherwise edits the current row, so repeated
    // calls on a one-row dataset do not add rows.
    static void Set(TDataSet* ds, const char* field, const AnsiString& value) {
        if (ds->RecordCount() == 0) ds->Append();
        else ds->Edit();
        ds->FieldByName(field)->SetAsString(value);
        ds->Post();
    }
    // The edit row of the prices with a price form and a price, then the button.
    static bool PriceRow(TTermekForm* f, int form, double price, int operation) {
        f->arEdit->Edit();
        f->arEdit->arforma->SetAsInteger(form);
        f->arEdit->ar->SetAsFloat(price);
        f->arEdit->Post();
        return f->priceButton(operation);
    }
    // Works like PriceRow: the typed values are posted into the edit row before the button is
    // used, and the button's answer tells whether the row was taken.
    static bool CharacteristicRow(TTermekForm* f, int type, const char* value, int operation) {
        f->jellemzoEdit->Edit();
        f->jellemzoEdit->jellemzokod->SetAsInteger(type);
        f->jellemzoEdit->jellemzoertek->SetAsString(value);
        f->jellemzoEdit->Post();
        return f->characteristicButton(operation);
    }
    // Reads the stored characteristics of one product, keyed by type code, including the types
    // that the form shows elsewhere or not at all.
    std::map<int, std::string> Characteristics(const char* code) {
        std::map<int, std::string> out;
        arujellemzo_rec r{};
        for (int s = Stock()->recFirst(dbrec::anyag::ARUJELLEMZO); s == 0; s = Stock()->recNext())
            if (Stock()->recRead(r) == 0 && std::strcmp(r.cikkszam, code) == 0) out[static_cast<int>(r.jellemzokod)] = r.jellemzoertek;
        return out;
    }
    // Writes characteristics through the service, past the form, so a test can prepare them or
    // play another user who stores them while the form is open. The other data of the product are
    // passed as null. The list is the full set wanted: adding type 2 to type 1 means passing both.
    void StoreCharacteristics(const char* code, std::vector<std::pair<int, const char*>> rows) {
        TDBWArujellemzoCDS all(nullptr);
        all.CreateDataSet();
        for (auto& [type, value] : rows) {
            all.Append();
            all.cikkszam->SetAsString(code);
            all.jellemzokod->SetAsInteger(type);
            all.jellemzoertek->SetAsString(value);
            all.Post();
        }
        CDSRecStore<arujellemzo_rec, dbrec::anyag::ARUJELLEMZO> store(&all);
        ASSERT_EQ(torzs->GetDMod()->GetAnyag()->WriteAruAdat(code, nullptr, &store, nullptr, nullptr, nullptr, true), 0);
    }
    // The out record doubles as the read buffer of the walk, so after false it may hold some other
    // product's record. Check the result before using it.
    bool StockRecordOf(int32_t warehouse, const char* code, raktartorzs_rec& out) {
        for (int s = Stock()->recFirst(dbrec::anyag::RAKTARTORZS); s == 0; s = Stock()->recNext())
            if (Stock()->recRead(out) == 0 && out.raktarkod == warehouse && std::strcmp(out.cikkszam, code) == 0)
                return true;
        return false;
    }
};

struct MandatoryCase {
    const char* name;
    const char* code;
    const char* nev;
    const char* unit;
    int kind;
    const char* missing;  // null: saved
};

class MandatoryTest : public TermekEditorTest, public ::testing::WithParamInterface<MandatoryCase> {};

TEST_P(MandatoryTest, FirstMissingFieldIsNamed) {
    Start();
    Company();
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->newRec());
    const MandatoryCase& c = GetParam();
    f->product->Edit();
    f->product->cikkszam->SetAsString(c.code);
    f->product->nev->SetAsString(c.nev);
    f->product->mennyegyseg->SetAsString(c.unit);
    f->product->termek->SetAsInteger(c.kind);
    f->product->Post();
    int reason = 0;
    const bool saved = f->commitRec(reason);
    EXPECT_EQ(saved, c.missing == nullptr) << reason;
    const auto errors = ErrorBoxes();
    if (c.missing) {
        ASSERT_EQ(errors.size(), 1u);
        // An entry holds the title, a bar and the text; what follows the bar must be the field's
        // name alone.
        EXPECT_EQ(errors[0].substr(errors[0].find('|') + 1), std::string(c.missing));
        EXPECT_EQ(f->getState(), esChanged) << "the form stays edited";
    } else {
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(std::string(Stored(c.code).nev), c.nev);
    }
}

// The first case leaves code, name and unit empty, yet only the code is named, so the check stops
// at the first missing field. Kind 2 is saved without a unit, while kind 0 is refused without one.
INSTANTIATE_TEST_SUITE_P(
    Fields, MandatoryTest,
    ::testing::Values(MandatoryCase{"Nothing", "", "", "", 0, "Cikkszám"_cp},
                      MandatoryCase{"NoName", "N1", "", "db", 0, "Név"_cp},
                      MandatoryCase{"NoUnit", "N1", "körte"_cp, "", 0, "Mennyiségi egység"_cp},
                      MandatoryCase{"ServiceWithoutUnit", "N1", "fuvar", "", 2, nullptr},
                      MandatoryCase{"Goods", "N1", "körte"_cp, "db", 0, nullptr}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The record holds the VAT rate of the chosen key and the flag bytes of the check boxes.
TEST_F(TermekEditorTest, NewProductRecordMatchesAHandMadeOne) {
    Start();
    Company();
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->newRec());
    // Locate leaves the key list on the 18 % row. Its code goes into the product, and its printed
    // form is compared with the saved list row at the end.
    ASSERT_TRUE(f->afakulcsok->Locate("kulcs", 18.0, {})) << "the VAT keys in force list 18 %";
    const AnsiString key18 = f->afakulcsok->kod->AsString();
    f->product->Edit();
    f->product->cikkszam->SetAsString("K1");
    f->product->nev->SetAsString("körte"_a);
    f->product->idegennev->SetAsString("pear");
    f->product->mennyegyseg->SetAsString("kg");
    f->product->afakod->SetAsString(key18);
    f->product->cikkcsoport->SetAsInteger(2);
    f->product->itj->SetAsString("0808");
    f->product->specialisaru->SetAsBoolean(true);
    f->product->egyediazonositos->SetAsBoolean(true);
    f->product->ketegyseg->SetAsBoolean(true);
    f->product->szamlalo->SetAsFloat(2);
    f->product->nevezo->SetAsFloat(3);
    f->product->Post();
    // the prices of a new product get its code in every row
    EXPECT_TRUE(PriceRow(f, 2, 10.5, roAdd));
    EXPECT_TRUE(PriceRow(f, 1, 12, roAdd));
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // The rows were entered before the product had a stored record and in the order 2, 1. Both
    // must be found under the new code in warehouse 1.
    EXPECT_EQ(Prices(1, "K1"), (std::map<int, double>{{1, 12}, {2, 10.5}}));
    arutorzs_rec want = Item("K1", "körte"_cp, "kg", 2, 18);
    std::strcpy(want.idegennev, "pear");
    std::strcpy(want.itj, "0808");
    want.specialis = 1;
    want.egyediazonosito = 1;
    want.ketegyseges = 1;
    want.szamlalo = 2;
    want.nevezo = 3;
    const arutorzs_rec got = Stored("K1");
    // The comparison starts at the product code and runs to the end of the record, leaving out
    // whatever stands before it. It is byte by byte, so stray bytes behind a text's closing zero
    // would fail it too.
    const size_t from = offsetof(arutorzs_rec, cikkszam);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&got) + from, reinterpret_cast<const char*>(&want) + from,
                          sizeof want - from),
              0);
    EXPECT_EQ(f->getMode(), 8);
    EXPECT_TRUE(Go(f, "K1")) << "the new product is in the list";
    EXPECT_EQ(f->list->afaprint->AsString(), f->afakulcsok->afaprint->AsString());
}

TEST_F(TermekEditorTest, GroupFillsAnEmptySzjOnly) {
    Start();
    Company();
    TTermekForm* f = OpenWith("A1");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->product->itj->AsString(), "");
    f->product->Edit();
    f->product->cikkcsoport->SetAsInteger(1);
    f->product->Post();
    EXPECT_EQ(f->product->itj->AsString(), "2202");
    f->product->Edit();
    f->product->itj->SetAsString("1111");
    // The group has to leave 1 and return to it, since setting the group it already has would be
    // no change. By the time it comes back to 1, the typed 1111 stands in the field and must win
    // over the group's 2202.
    f->product->cikkcsoport->SetAsInteger(2);
    f->product->Post();
    f->product->Edit();
    f->product->cikkcsoport->SetAsInteger(1);
    f->product->Post();
    EXPECT_EQ(f->product->itj->AsString(), "1111") << "a filled SZJ stays";
}

TEST_F(TermekEditorTest, DbEditorRekeysByTheOldCode) {
    // Start takes the switches to turn off first and those to turn on second; here 7 is on, which
    // lets the code of a shown product be edited.
    Start({}, {7});
    Company();
    TTermekForm* f = OpenWith("A2");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->edKod->ReadOnly());
    f->product->Edit();
    f->product->cikkszam->SetAsString("A9");
    f->product->Post();
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_EQ(std::string(Stored("A9").nev), "almalé"_cp);
    arutorzs_rec gone{};
    // The product must have moved, not been copied: the name is found under A9 and the old code
    // finds nothing.
    EXPECT_NE(Stock()->findRead(dbrec::anyag::K_ARUTORZS_CIKKSZAM, "A2", &gone), 0);
    EXPECT_EQ(f->shownCode(), "A9");
    // without the switch the code of a shown product is read-only
    delete TermekForm;
    torzs.reset();
    Start({7});
    TTermekForm* g = OpenWith("A1");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->edKod->ReadOnly());
    // A new product needs a code, so the field opens even without the switch.
    g->newRec();
    EXPECT_FALSE(g->edKod->ReadOnly());
}

// F4 asks, and on Yes warns that deleting is not available; either way the product stays and the
// result is false, so no "deleted" status follows.
struct DeleteAnswerCase {
    const char* name;
    int answer;
    bool warned;
};

class DeleteAnswerTest : public TermekEditorTest, public ::testing::WithParamInterface<DeleteAnswerCase> {};

TEST_P(DeleteAnswerTest, KeepsTheProductAndReportsNothingDeleted) {
    const DeleteAnswerCase& c = GetParam();
    Start();
    Company();
    TTermekForm* f = OpenWith("A1");
    ASSERT_NE(f, nullptr);
    // The same answer is set in both places a question can reach, the message boxes and the status
    // slots.
    boxes.answer = c.answer;
    statusSlots.answer = c.answer;
    int reason = 0;
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(std::string(Stored("A1").nev), "alma");
    bool notImplemented = false;
    // The "notimpl" call is the trace of the warning. It must come after Yes and stay away after
    // No.
    for (const auto& call : statusSlots.calls) notImplemented = notImplemented || call == "notimpl";
    EXPECT_EQ(notImplemented, c.warned);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteAnswerTest,
                         ::testing::Values(DeleteAnswerCase{"Yes", kAnswerYes, true},
                                           DeleteAnswerCase{"No", kAnswerNo, false}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

struct TabCase {
    const char* name;
    std::vector<int> on;
    bool detailsTab;
    std::vector<std::string> tabs;  // shown tabs of "Részletes jellemzők"
};

class TabLayoutTest : public TermekEditorTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabLayoutTest, SwitchesShowTheirTabs) {
    // The seven switches are turned off first and the case's own turned on after, so a case does
    // not depend on their default values.
    Start({13, 14, 15, 16, 17, 30, 33}, GetParam().on);
    Company();
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sheetReszletes->TabVisible(), GetParam().detailsTab);
    // Only visible tabs are collected, in page order. That is why the case with switches 15 and 33
    // expects the assembly tab before the excise one.
    std::vector<std::string> tabs;
    for (int i = 0; i < f->pageEgyeb->PageCount(); ++i)
        if (f->pageEgyeb->Pages(i)->TabVisible()) tabs.push_back(f->pageEgyeb->Pages(i)->Caption().c_str());
    EXPECT_EQ(tabs, GetParam().tabs);
}

// Switch 17 alone shows the details sheet but none of its inner tabs. With 13 beside it two tabs
// appear, the characteristics' own and the special one.
INSTANTIATE_TEST_SUITE_P(
    Switches, TabLayoutTest,
    ::testing::Values(TabCase{"None", {}, false, {}},
                      TabCase{"CharacteristicsAlone", {17}, true, {}},
                      TabCase{"CharacteristicsAndSpecial", {17, 13}, true,
                              {"Egyedi jellemzők"_cp, "Speciális tulajdonságok"_cp}},
                      TabCase{"ExciseAndAssembly", {15, 33}, true, {"Összeszerelés/Recept"_cp, "Jövedéki adatok"_cp}}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

struct RoundCase {
    double price;
    // Decimals to keep; a negative value rounds to the left of the decimal point, so -2 gives
    // whole hundreds.
    int precision;
    double rounded;
};

class PriceRoundTest : public TermekEditorTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(PriceRoundTest, PriceIsRoundedToItsFormsPrecision) {
    Start();
    Warehouse(1, "K");
    PriceForm(1, "P", GetParam().precision);
    Product(Item("A1", "alma"));
    TTermekForm* f = OpenWith("A1");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(PriceRow(f, 1, GetParam().price, roAdd));
    // Rounding happens when the row is added, so the list already holds the rounded price and no
    // save is needed to see it.
    ASSERT_EQ(f->arak->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(f->arak->ar->AsFloat(), GetParam().rounded);
}

// Halves go away from zero: 1250 at -2 becomes 1300, -1234.5 at 0 becomes -1235 and 0.125 at 2
// becomes 0.13. A precision of 7 is treated as two decimals, so 1234.567 becomes 1234.57.
INSTANTIATE_TEST_SUITE_P(Rounding, PriceRoundTest,
                         ::testing::Values(RoundCase{1234.5, -2, 1200}, RoundCase{1234.5, 0, 1235},
                                           RoundCase{-1234.5, 0, -1235}, RoundCase{1234.567, 7, 1234.57},
                                           RoundCase{1250, -2, 1300}, RoundCase{0.125, 2, 0.13}),
                         [](const auto& info) {
                             return casename::Make(info.index, info.param.price, info.param.precision);
                         });

TEST_F(TermekEditorTest, PriceRowsRefuseASecondPriceOfAFormAndZero) {
    Start();
    Company();
    TTermekForm* f = OpenWith("A1");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->arak->RecordCount(), 2);
    statusSlots.calls.clear();
    // a second price of price form 1 is not added; nothing shows
    EXPECT_FALSE(PriceRow(f, 1, 300, roAdd));
    EXPECT_EQ(f->arak->RecordCount(), 2);
    EXPECT_TRUE(ErrorBoxes().empty());
    // a price of 0 is not added
    EXPECT_FALSE(PriceRow(f, 3, 0, roAdd));
    // a row modified to 0 passes the check but the row editor refuses it
    f->arak->First();
    // Copies the list's current row into the edit row, as a modification starts from an existing
    // row. The list cursor is put on the first row beforehand so that it is clear which price is
    // changed.
    f->priceRowToEdit();
    EXPECT_FALSE(PriceRow(f, 1, 0, roModify));
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(ErrorBoxes()[0].substr(0, ErrorBoxes()[0].find('|')), "error " + std::string("Ár megadása nem sikerült!"_cp));
    EXPECT_NE(ErrorBoxes()[0].find("Egy árformával csak egy árat lehet felvenni."_cp), std::string::npos);
    f->arak->First();
    EXPECT_DOUBLE_EQ(f->arak->ar->AsFloat(), 250) << "the list row is cancelled";
    // a row modified to the price form another row has: the unique index refuses it
    f->arak->First();
    f->priceRowToEdit();
    EXPECT_FALSE(PriceRow(f, 2, 260, roModify));
    // The calls were not cleared since the refused zero, so two boxes mean exactly one more.
    EXPECT_EQ(ErrorBoxes().size(), 2u);
    EXPECT_EQ(f->arEdit->arforma->AsInteger(), 2) << "the edit row keeps what was typed";
    // a new price and a saved change
    EXPECT_TRUE(PriceRow(f, 3, 1234.5, roAdd));
    EXPECT_EQ(f->getState(), esChanged);
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // The third price was typed as 1234.5 and is stored as 1200, rounded by its price form. The
    // first two are as they were before the refused changes.
    EXPECT_EQ(Prices(1, "A1"), (std::map<int, double>{{1, 250}, {2, 199.5}, {3, 1200}}));
    EXPECT_EQ(Prices(2, "A1"), (std::map<int, double>{{1, 260}})) << "other warehouses keep theirs";
    // The product list has a price column for price form 3, and the save must refresh it in the
    // row shown.
    EXPECT_DOUBLE_EQ(f->list->FieldByName("ar3")->AsFloat(), 1200);
    Shot(f, "torzs_termek_prices");
}

TEST_F(TermekEditorTest, InventoryPriceEditableOnlyWithoutOne) {
    Start();
    Company();
    TTermekForm* f = OpenWith("A2");  // no stock record in warehouse 1
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->edNyilvar->Enabled());
    f->raktartorzs->Edit();
    f->raktartorzs->nyilvar->SetAsFloat(120);
    f->raktartorzs->Post();
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    raktartorzs_rec r{};
    ASSERT_TRUE(StockRecordOf(1, "A2", r));
    EXPECT_DOUBLE_EQ(r.nyilvar, 120);
    // Going to another product and back makes the form read A2 again. It now has a stored book
    // price, so the field is closed.
    Go(f, "A1");
    Go(f, "A2");
    EXPECT_FALSE(f->edNyilvar->Enabled());
    f->newRec();
    EXPECT_TRUE(f->edNyilvar->Enabled());
}

// The card's stock value is the chosen warehouse's own quantity at its own book price, whichever
// warehouse the search lists; the amounts show with thousands apart, in the warehouse's decimals.
TEST_F(TermekEditorTest, TheStockValueIsTheChosenWarehousesQuantityAtItsBookPrice) {
    // Set before Start, so that the form is built with the display formats whose texts are
    // compared below.
    context.formats = DisplayFormats().Profile();  // the program's display formats
    Start();
    Company();
    StockRecord(2, "A1", 6600);
    // Gives A1 a received quantity of 12 in warehouse 1 and 5 in warehouse 2. With differing
    // quantities and book prices, a mix of the two warehouses would give a wrong product.
    for (auto [warehouse, quantity] : {std::pair{1, 12.0}, std::pair{2, 5.0}}) {
        halmozas_rec h{};
        h.raktarkod = warehouse;
        // The record starts zeroed and one byte less than the field's size is copied, so the code
        // keeps its closing zero.
        std::strncpy(h.cikkszam, "A1", sizeof h.cikkszam - 1);
        h.mozgastipus = 1;
        h.bevetelmenny = quantity;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::HALMOZAS, &h), 0);
    }
    TTermekForm* f = OpenWith("A1");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->filterWarehouse(), 1);
    // The thousands separator comes from the settings in force, so the expected texts follow it;
    // the decimal comma is fixed.
    const std::string sep(1, sys::DefaultFormatSettings().ThousandSeparator);
    const struct {
        int32_t warehouse;
        double value;
        std::string nyilvar, keszletertek;
    } cases[] = {
        // warehouse 1 keeps book prices with two decimals, warehouse 2 in whole forints
        {2, 5 * 6600.0, "6" + sep + "600", "33" + sep + "000"},
        {1, 12 * 100.0, "100,00", "1" + sep + "200,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warehouse);
        f->cbRaktar->SetKeyValue(c.warehouse);
        f->warehouseChanged();
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(f->raktartorzs->keszletertek->AsFloat(), c.value);
        // The formatting shows only in the edits' texts, not in the dataset's numbers, so the
        // edits are looked up by name and read directly.
        auto* nyilvar = dynamic_cast<TQzDBEdit*>(f->FindComponent("edNyilvar"));
        auto* value = dynamic_cast<TQzDBEdit*>(f->FindComponent("edKeszletertek"));
        ASSERT_TRUE(nyilvar && value);
        EXPECT_EQ(std::string(nyilvar->Text().c_str()), c.nyilvar);
        EXPECT_EQ(std::string(value->Text().c_str()), c.keszletertek);
    }
    Shot(f, "torzs_termek_keszletertek");
}

TEST_F(TermekEditorTest, CharacteristicRowsAndWhatASaveKeeps) {
    Start();
    Company();
    // The four types part ways when loaded: 1 goes to the general list, 20001 to the excise list
    // and 20100 to the first attachment. 20500 stands for a type that none of these shows and that
    // a save still has to keep.
    StoreCharacteristics("A1", {{1, "piros"}, {20001, "jöv"}, {20100, "%A1_img1.jpg"}, {20500, "egyéb"}});
    TTermekForm* f = OpenWith("A1");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->jellemzok->RecordCount(), 1);
    EXPECT_EQ(f->jovedekiJellemzok->RecordCount(), 1);
    EXPECT_EQ(f->csatolasok[0].row->jellemzoertek->AsString(), "%A1_img1.jpg");
    statusSlots.calls.clear();
    EXPECT_FALSE(CharacteristicRow(f, 1, "kék"_cp, roAdd)) << "a type twice";
    EXPECT_FALSE(CharacteristicRow(f, 2, "", roAdd)) << "no value";
    ASSERT_EQ(ErrorBoxes().size(), 2u);
    EXPECT_NE(ErrorBoxes()[0].find("Áru jellemző megadása nem sikerült!"_cp), std::string::npos);
    EXPECT_TRUE(CharacteristicRow(f, 2, "XL", roAdd));
    // The two refused rows count for nothing here; it is the accepted "XL" row that marks the
    // characteristics as changed.
    EXPECT_TRUE(f->characteristicsChanged());
    EXPECT_EQ(f->jellemzok->RecordCount(), 2);
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // the excise characteristic and the dedicated one of another code survive the save
    EXPECT_EQ(Characteristics("A1"), (std::map<int, std::string>{{1, "piros"},
                                                                 {2, "XL"},
                                                                 {20001, "jöv"},
                                                                 {20100, "%A1_img1.jpg"},
                                                                 {20500, "egyéb"}}));
}

TEST_F(TermekEditorTest, DescriptionAloneLeavesTheCharacteristics) {
    Start();
    Company();
    StoreCharacteristics("A1", {{1, "piros"}});
    TTermekForm* f = OpenWith("A1");
    ASSERT_NE(f, nullptr);
    // a characteristic stored meanwhile by somebody else
    StoreCharacteristics("A1", {{1, "piros"}, {2, "M"}});
    Set(f->leiras->DataSet(), "BlobFld", "Friss, ropogós alma."_a);
    EXPECT_FALSE(f->characteristicsChanged());
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // With nothing changed among the characteristics, the save leaves them out. Had it written the
    // form's older list, type 2 would be lost.
    EXPECT_EQ(Characteristics("A1"), (std::map<int, std::string>{{1, "piros"}, {2, "M"}}));
    // Moving away and back makes the form load the description from the store instead of showing
    // the one just typed.
    Go(f, "A2");
    Go(f, "A1");
    EXPECT_EQ(f->leiras->DataSet()->FieldByName("BlobFld")->AsString(), "Friss, ropogós alma."_a);
}

TEST_F(TermekEditorTest, AttachmentLinks) {
    Start({}, {21, 13});
    Company();
    Product(Item("ABC", "abc"));
    TTermekForm* f = OpenWith("ABC");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> opened;
    vcl::SetShellOpenHook([&](const AnsiString& target, bool) {
        opened.push_back(target.c_str());
        return true;
    });
    // An empty attachment gets a default name built from the product code. The leading percent
    // sign stands for the attachment folder of the products, as the path opened below shows.
    f->attachmentName(0);
    EXPECT_EQ(f->csatolasok[0].row->jellemzoertek->AsString(), "%ABC_img1.jpg");
    EXPECT_TRUE(f->characteristicsChanged());
    const std::string data = session->dataPath().c_str();
    const std::string folder = data + "/001/csatolas/termek";
    f->attachmentView(0);
    // The folder and the file are created only after this first try, so the same stored value is
    // tested both without and with its file.
    EXPECT_TRUE(opened.empty()) << "a missing file is not handed to the opener";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/ABC_img1.jpg") << "jpg";
    f->attachmentView(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0]).lexically_normal(),
              std::filesystem::path(folder + "/ABC_img1.jpg").lexically_normal());
    // chosen files: inside the data folder relative, outside with the path, too long refused
    std::string chosen;
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        path = chosen.c_str();
        return true;
    });
    std::filesystem::create_directories(data + "/kepek");
    std::ofstream(data + "/kepek/Abc.pdf") << "pdf";
    chosen = data + "/kepek/Abc.pdf";
    f->attachmentChoose(2);
    // The chosen Abc.pdf lies under the data folder, so the value loses that folder's path; it is
    // also kept in lower case.
    EXPECT_EQ(f->csatolasok[2].row->jellemzoertek->AsString(), "kepek/abc.pdf");
    opened.clear();
    f->attachmentView(2);
    ASSERT_EQ(opened.size(), 1u) << "a relative value resolves against the data folder";
    EXPECT_EQ(std::filesystem::path(opened[0]).lexically_normal(),
              std::filesystem::path(data + "/kepek/abc.pdf").lexically_normal());
    chosen = "/tmp/x/b.jpg";
    f->attachmentChoose(1);
    EXPECT_EQ(f->csatolasok[1].row->jellemzoertek->AsString(), "/tmp/x/b.jpg");
    statusSlots.calls.clear();
    // This path has 38 characters and the field holds 30. The choice is refused whole, not cut,
    // and the earlier value of the attachment stays.
    chosen = "/tmp/egy/nagyon/hosszu/utvonal/kep.jpg";
    f->attachmentChoose(1);
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_NE(ErrorBoxes()[0].find("Fájlnév túl hosszú, nem lehet tárolni!"_cp), std::string::npos);
    EXPECT_NE(ErrorBoxes()[0].find("Maximum 30 "), std::string::npos) << ErrorBoxes()[0];
    EXPECT_EQ(f->csatolasok[1].row->jellemzoertek->AsString(), "/tmp/x/b.jpg");
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // An attachment's type code is 20100 plus its index, so indexes 0, 1 and 2 are stored as
    // 20100, 20101 and 20102.
    EXPECT_EQ(Characteristics("ABC"), (std::map<int, std::string>{{20100, "%ABC_img1.jpg"},
                                                                  {20101, "/tmp/x/b.jpg"},
                                                                  {20102, "kepek/abc.pdf"}}));
    // a name typed into the edit after a reload is saved as well
    Go(f, "A1");
    Go(f, "ABC");
    EXPECT_FALSE(f->characteristicsChanged());
    // Writes the row as typing into the edit does, without attachmentChoose. The form must notice
    // the change from the row itself.
    Set(f->csatolasok[1].row, "jellemzoertek", "kepek/kicsi.jpg");
    EXPECT_TRUE(f->characteristicsChanged());
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_EQ(Characteristics("ABC")[20101], "kepek/kicsi.jpg");
    f->pageReszlet->SetActivePage(f->sheetReszletes);
    Shot(f, "torzs_termek_jellemzok");
    f->pageEgyeb->SetActivePage(f->sheetArukonyveles);
    Shot(f, "torzs_termek_specialis");
    f->pageReszlet->SetActivePage(f->sheetLeiras);
    Shot(f, "torzs_termek_leiras");
    // The hooks refer to local variables of this test, so they are removed before those go out of
    // scope.
    vcl::SetShellOpenHook(nullptr);
    vcl::SetDialogHook(nullptr);
}

// Attachment values that would hand the desktop's opener something else than a document: a
// value that climbs out of its folder, a program, a launcher (also behind a link). Each names a file that
// exists; a plain absolute document is opened.
TEST_F(TermekEditorTest, AttachmentThatClimbsOutOrRunsIsNotOpened) {
    Start({}, {21, 13});
    Company();
    Product(Item("ABC", "abc"));
    TTermekForm* f = OpenWith("ABC");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> opened;
    vcl::SetShellOpenHook([&](const AnsiString& target, bool) {
        opened.push_back(target.c_str());
        return true;
    });
    namespace fs = std::filesystem;
    const fs::path data = session->dataPath().c_str();
    // The inner folder is real, so a value that passes through it and climbs back resolves to an
    // existing file. The refusal then cannot be explained by a missing path.
    fs::create_directories(data / "001/csatolas/termek/a");
    std::ofstream(data / "kint.pdf") << "pdf";
    std::ofstream(data.parent_path() / "kint.pdf") << "pdf";
    // mkdtemp replaces the six X characters in place, so the name has to be a writable array. The
    // name is 13 characters long, and with "/x.desktop" it comes to 23.
    char outside[] = "/tmp/tvXXXXXX";  // absolute values fit the 30 characters of the field
    ASSERT_NE(::mkdtemp(outside), nullptr);
    const fs::path abs = outside;
    std::ofstream(abs / "a.pdf") << "pdf";
    std::ofstream(abs / "run.sh") << "#!/bin/sh\n";
    // Gives the script its execute permission, which makes it a program and not just a text file.
    fs::permissions(abs / "run.sh", fs::perms::owner_all);
    std::ofstream(abs / "x.desktop") << "[Desktop Entry]\nExec=sh\n";
    std::ofstream(abs / "X.DESKTOP") << "[Desktop Entry]\nExec=sh\n";
    // The link's own name ends in .pdf while its target is a launcher, so the name alone does not
    // tell what would be opened.
    fs::create_symlink(abs / "x.desktop", abs / "l.pdf");
    struct Case { std::string value; bool opens; };
    // From data/001/csatolas/termek three steps up reach the data folder, so the first value names
    // the kint.pdf there; the second does the same through folder a. The plain "../kint.pdf" names
    // the copy beside the data folder. The last two values are the counterparts that must open,
    // one absolute and one relative to the data folder.
    const Case cases[] = {
        {"%../../../kint.pdf", false}, {"%a/../../../../kint.pdf", false}, {"../kint.pdf", false},
        {"..\\kint.pdf", false},       {(abs / "run.sh").string(), false},  {(abs / "x.desktop").string(), false},
        {(abs / "X.DESKTOP").string(), false}, {(abs / "l.pdf").string(), false},
        {(abs / "a.pdf").string(), true},  {"kint.pdf", true},
    };
    for (const Case& c : cases) {
        // Both lists are emptied for each value, so the counts below belong to that value alone.
        opened.clear();
        statusSlots.calls.clear();
        Set(f->csatolasok[2].row, "jellemzoertek", c.value.c_str());
        f->attachmentView(2);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.value;
        if (!c.opens) {
            ASSERT_EQ(ErrorBoxes().size(), 1u) << c.value;
            EXPECT_NE(ErrorBoxes()[0].find("A csatolt fájl nem nyitható meg!"_cp), std::string::npos) << c.value;
        }
    }
    vcl::SetShellOpenHook(nullptr);
    // This folder lies outside the test's data root, so the test removes it itself.
    fs::remove_all(abs);
}

// Another user holds the write lock on the sale prices: the save fails with 5 and leaves the
// product, its characteristics and its warehouse record as they were.
TEST_F(TermekEditorTest, LateFailureLeavesNothingOfTheSave) {
    Start();
    Company();
    StoreCharacteristics("A1", {{1, "piros"}});
    TTermekForm* f = OpenWith("A1");
    ASSERT_NE(f, nullptr);
    // Three kinds of data are edited, the name, a characteristic and the book price. Each belongs
    // to another table, so a save that is only partly undone would show in one of them.
    f->product->Edit();
    f->product->nev->SetAsString("alma új"_a);
    f->product->Post();
    EXPECT_TRUE(CharacteristicRow(f, 2, "XL", roAdd));
    f->raktartorzs->Edit();
    f->raktartorzs->nyilvar->SetAsFloat(999);
    f->raktartorzs->Post();
    // No price is edited in this test, yet the save needs the sale price table and fails on the
    // lock with 5.
    auto lock = LockByOtherUser('w', dbrec::anyag::ELADASIAR);
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_EQ(reason, 5);
    EXPECT_EQ(f->getState(), esChanged);
    // The lock is released before the tables are read back, and it must be gone for the second
    // save as well.
    lock.reset();
    EXPECT_EQ(std::string(Stored("A1").nev), "alma");
    EXPECT_EQ(Characteristics("A1"), (std::map<int, std::string>{{1, "piros"}}));
    raktartorzs_rec r{};
    ASSERT_TRUE(StockRecordOf(1, "A1", r));
    EXPECT_DOUBLE_EQ(r.nyilvar, 100);
    // the form kept the edit: a second try goes through
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_EQ(std::string(Stored("A1").nev), "alma új"_cp);
    ASSERT_TRUE(StockRecordOf(1, "A1", r));
    EXPECT_DOUBLE_EQ(r.nyilvar, 999);
}

}  // namespace
