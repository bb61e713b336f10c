// Screenshots (build/…/screenshots, looked at, not compared): a sample data form with every data
// control bound to one dataset, and a list grid of 100 000 rows scrolled to its last row. Also
// what the grid shows: plain texts (no markup), the current row following the dataset.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>

#include "kittestutil.h"
#include "platform/vcl/dbctrls.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzcheckbox.h"
#include "vclkit/Qzdatetimepicker.h"
#include "vclkit/Qzdbcheckbox.h"
#include "vclkit/Qzdbcombobox.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Qzdbgrid.h"
#include "vclkit/Qzdblistbox.h"
#include "vclkit/Qzdbmemo.h"
#include "vclkit/Qzdbradiogroup.h"
#include "vclkit/Qzgroupbox.h"
#include "vclkit/Vclhelper.h"

namespace {

// Builds a form and a grid over one in-memory dataset, checks what the bound controls show and
// write back, and saves pictures of both. SetUp defines the fields and connects the data source,
// and Fill then adds as many rows as a test needs. The first test binds single-value controls
// through a table and a lookup box through its own setup call, then adds a small grid. The second
// scrolls a large grid through the dataset and moves the dataset through the grid. Row contents
// follow from the row number, so the expected texts can be worked out from it.
class ScreenTest : public ::testing::Test, protected KitInit {
protected:
    void SetUp() override {
        items.FieldDefs()->Add("cikkszam", ftInteger);
        items.FieldDefs()->Add("megnevezes", ftString, 40);
        items.FieldDefs()->Add("egysegar", ftCurrency);
        items.FieldDefs()->Add("keszlet", ftFloat);
        items.FieldDefs()->Add("datum", ftDate);
        items.FieldDefs()->Add("afakulcs", ftInteger);
        items.FieldDefs()->Add("aktiv", ftBoolean);
        items.FieldDefs()->Add("megjegyzes", ftMemo);
        items.FieldDefs()->Add("egyseg", ftString, 6);
        items.FieldDefs()->Add("tipus", ftString, 2);
        items.CreateDataSet();
        const char* labels[][2] = {{"cikkszam", "Cikkszám"}, {"megnevezes", "Megnevezés"}, {"egysegar", "Egységár"},
                                   {"keszlet", "Készlet"}, {"aktiv", "Aktív"}};
        // The labels are set after CreateDataSet because the field objects are looked up by name
        // and must exist first.
        for (auto& l : labels) items.FieldByName(l[0])->SetDisplayLabel(Cp(l[1]));
        src.SetDataSet(&items);
    }
    void Fill(int n) {
        // With the controls disabled, attached controls do not refresh at each append, which
        // matters when 100 000 rows are added.
        items.DisableControls();
        const char* names[] = {"Tűzifa, bükk, hasított", "Árvíztűrő tükörfúrógép", "Őszibarack befőtt <b>üveg</b>",
                               "Csavar M8 & anya"};
        // Values stand in the order of the field definitions. Row 2 gets names[2], price
        // 1234569.5, stock 1, 3 May 2016, VAT 27 and active; row 3 gets VAT 5 because 3 divides
        // it. The day is 1 + i % 28, so it stays within 1 to 28.
        for (int i = 1; i <= n; ++i)
            items.AppendRecord({Variant(i), Variant(Cp(names[i % 4])), Variant(1234567.5 + i), Variant(i * 0.5),
                                Variant(EncodeDate(2016, 5, 1 + i % 28)), Variant(i % 3 == 0 ? 5 : 27),
                                Variant(i % 2 == 0), Variant(Cp("Megjegyzés a tételhez")), Variant(Cp("db")),
                                Variant("T")});
        items.EnableControls();
        items.First();
    }
    // Declared before src, so the data source is destroyed first and does not outlive its dataset.
    TClientDataSet items{nullptr};
    TDataSource src{nullptr};
};

TEST_F(ScreenTest, SampleFormWithEveryDataControl) {
    Fill(3);
    TClientDataSet vat(nullptr);
    vat.FieldDefs()->Add("kulcs", ftInteger);
    vat.FieldDefs()->Add("szoveg", ftString, 20);
    vat.CreateDataSet();
    // The order of these rows matters: list row 1, chosen further down, is the one with key 5.
    vat.AppendRecord({Variant(27), Variant(Cp("27% ÁFA"))});
    vat.AppendRecord({Variant(5), Variant(Cp("5% kedvezményes"))});
    vat.AppendRecord({Variant(0), Variant(Cp("Tárgyi adómentes"))});
    // Has no dataset yet; it is handed to setupDBLookupComboBox together with vat. Both are
    // declared before the form, so the lookup box that uses them is destroyed first.
    TDataSource vatSrc(nullptr);

    TForm form(nullptr);
    form.SetCaption(Cp("Cikk adatai"));
    form.SetClientWidth(640);
    form.SetClientHeight(470);
    int y = 10;
    auto label = [&](const char* text, int top) {
        auto* l = new TLabel(&form);
        l->SetParent(&form);
        l->SetCaption(Cp(text));
        l->SetBounds(12, top + 3, 110, 17);
    };
    // Stacks label and control at the running position y and moves y on by the height plus a gap
    // of 6: the first edit is at 10 with height 22, so the next starts at 38.
    auto place = [&](TControl* c, const char* text, int w, int h) {
        label(text, y);
        c->SetParent(&form);
        c->SetBounds(130, y, w, h);
        y += h + 6;
    };
    auto* code = new TQzDBEdit(&form);
    place(code, "Cikkszám:", 90, 22);
    auto* name = new TQzDBEdit(&form);
    place(name, "Megnevezés:", 300, 22);
    auto* price = new TQzDBEdit(&form);
    price->Precision = 2;
    place(price, "Egységár:", 140, 22);
    auto* stock = new TQzDBEdit(&form);
    stock->Precision = 2;
    place(stock, "Készlet:", 140, 22);
    auto* date = new TQzDBEdit(&form);
    place(date, "Dátum:", 100, 22);
    auto* shown = new TDBText(&form);
    place(shown, "Kijelzett név:", 300, 20);
    auto* vatBox = new TDBLookupComboBox(&form);
    place(vatBox, "ÁFA-kulcs:", 200, 22);
    auto* unit = new TQzDBComboBox(&form);
    unit->Items().Add("db");
    unit->Items().Add("kg");
    unit->Items().Add(Cp("méter"));
    place(unit, "Egység:", 100, 22);
    auto* active = new TQzDBCheckBox(&form);
    active->SetCaption(Cp("Aktív cikk"));
    place(active, "", 200, 20);
    auto* kind = new TQzDBRadioGroup(&form);
    kind->SetCaption(Cp("Típus"));
    kind->SetColumns(3);
    addRadioValue(kind, 0, Cp("Termék").c_str());
    addRadioValue(kind, 1, Cp("Szolgáltatás").c_str());
    addRadioValue(kind, 2, Cp("Göngyöleg").c_str());
    // Values pairs with the captions by position, so these three must stay in the order of the
    // buttons. The field holds "T" in each row, which selects index 0.
    kind->Values().Clear();
    kind->Values().Add("T");
    kind->Values().Add("S");
    kind->Values().Add("G");
    place(kind, "", 420, 46);
    auto* note = new TQzDBMemo(&form);
    place(note, "Megjegyzés:", 300, 44);
    auto* units = new TQzDBListBox(&form);
    units->Items().Add("db");
    units->Items().Add("kg");
    units->SetParent(&form);
    // This list and the date picker bypass place and form a second column at 450, to the right of
    // the widest edits, which end at 430.
    units->SetBounds(450, 10, 170, 70);
    auto* picker = new TQzDateTimePicker(&form);
    picker->SetParent(&form);
    picker->SetBounds(450, 90, picker->Width(), 22);
    picker->SetDate(EncodeDate(2016, 5, 31));

    // The empty last entry ends the table. Two pairs of controls share a field, megnevezes and
    // egyseg. The lookup box is absent because it is bound separately, with a key and a display
    // field.
    FieldBind table[] = {{code, items.FieldByName("cikkszam")},   {name, items.FieldByName("megnevezes")},
                         {price, items.FieldByName("egysegar")},  {stock, items.FieldByName("keszlet")},
                         {date, items.FieldByName("datum")},      {shown, items.FieldByName("megnevezes")},
                         {unit, items.FieldByName("egyseg")},     {active, items.FieldByName("aktiv")},
                         {kind, items.FieldByName("tipus")},      {note, items.FieldByName("megjegyzes")},
                         {units, items.FieldByName("egyseg")},    {}};
    bindFields(&src, table);
    setupDBLookupComboBox(vatBox, "afakulcs", &src, &vat, &vatSrc, "kulcs", "szoveg", nullptr);

    // None of these types is set by hand: bindFields derives them from the field types integer,
    // currency, date and string.
    EXPECT_EQ(code->EditType, etNumber);
    EXPECT_EQ(price->EditType, etMoney);
    EXPECT_EQ(date->EditType, etDate);
    EXPECT_EQ(name->EditType, etText);
    // Moving the dataset must refresh the bound controls. The values expected below are those Fill
    // gives row 2.
    items.SetRecNo(2);
    EXPECT_EQ(name->Text(), Cp("Őszibarack befőtt <b>üveg</b>")) << "texts are shown as they are";
    EXPECT_EQ(shown->Caption(), name->Text());
    EXPECT_EQ(vatBox->Text(), Cp("27% ÁFA"));
    EXPECT_TRUE(active->Checked());
    EXPECT_EQ(kind->ItemIndex(), 0);

    // choosing in the lookup box writes the key into the bound field
    vatBox->SelectListRow(1);
    // The key was 27 before the choice. It is already in the field here, while the record is still
    // being edited; Post then stores it.
    EXPECT_EQ(items.FieldByName("afakulcs")->AsInteger(), 5);
    items.Post();

    auto* grid = new TQzDBGrid(&form);
    grid->SetParent(&form);
    // The grid takes the space left below the stacked controls: y is 360 by now, so its height is
    // 470 - 360 - 8 = 102.
    grid->SetBounds(10, y, 620, 470 - y - 8);
    GridCustomizer gc(grid, clNone, clNone);
    gc.addColumn("cikkszam", 70, true, 1);
    gc.addColumn("megnevezes", 100, false, 2);
    gc.addColumn("egysegar", 110, true);
    gc.addColumn("aktiv", 50, true);
    // Column indexes count from 0 in the order of the addColumn calls, so 3 is aktiv. A column
    // inserted before it shifts this number.
    gc.addColAttr(3, GridCustomizer::boolCheck);
    grid->SetDataSource(&src);
    SetupGridLook(&gc, 2, 15333114, clBlue);
    form.Show();
    SaveShot(form.Widget(), "vclkit_dataform");
}

TEST_F(ScreenTest, HundredThousandRowsScrolledToTheEnd) {
    Fill(100000);
    TForm form(nullptr);
    form.SetCaption(Cp("Cikkek"));
    form.SetClientWidth(640);
    form.SetClientHeight(360);
    auto* grid = new TQzDBGrid(&form);
    grid->SetParent(&form);
    grid->SetAlign(alClient);
    grid->SetDataSource(&src);
    GridCustomizer gc(grid, clNone, clNone);
    gc.addColumn("cikkszam", 70, true, 1);
    gc.addColumn("megnevezes", 150, false, 2);
    gc.addColumn("egysegar", 120, true);
    gc.addColumn("keszlet", 80, true);
    gc.addColumn("aktiv", 50, true);
    gc.addColAttr(4, GridCustomizer::boolCheck);
    SetupGridLook(&gc, 1, 15333114, clBlue);
    form.Show();
    items.Last();
    // Lets Qt handle the events queued by showing and scrolling before the view is questioned.
    QApplication::processEvents();
    auto* view = static_cast<QTableView*>(grid->Widget());
    EXPECT_EQ(view->model()->rowCount(), 100000);
    EXPECT_EQ(view->currentIndex().row(), 99999) << "the grid follows the dataset's row";
    // Leaves two rows of slack for partly visible ones: with 14 visible rows the top record number
    // must be above 99984.
    EXPECT_GT(grid->TopRecNo(), 100000 - grid->VisibleRowCount() - 2) << "the last rows are in view";
    // Model rows count from 0, so 99997 is row 99998 of Fill; 99998 % 4 is 2, which picks the name
    // with the markup characters.
    EXPECT_EQ(view->model()->data(view->model()->index(99997, 1)).toString(),
              QString::fromUtf8("Őszibarack befőtt <b>üveg</b>"));
    SaveShot(form.Widget(), "vclkit_grid_100000");
    // choosing a row in the grid moves the dataset
    view->setCurrentIndex(view->model()->index(5, 0));
    // Model row 5 is record 6, because RecNo counts from 1.
    EXPECT_EQ(items.RecNo(), 6);
}

}  // namespace
