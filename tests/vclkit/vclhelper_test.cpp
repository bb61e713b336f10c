// The dataset, binding, text, layout and menu functions of the package.
#include <gtest/gtest.h>

#include "kittestutil.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

namespace {

// Exercises the helper functions on a dataset that has one field for each of ten types. SetUp
// defines the fields, lets createCDSWithDS create the data source, and appends a record that stays
// in insert state, so the tests start with null fields they can write to. From there the tests
// bind controls by table, collect and join field names and texts, and build drop-downs and menus
// on the shared form. Many of the calls take lists that a null pointer or an empty entry ends.
class HelperTest : public ::testing::Test, protected KitInit {
protected:
    void SetUp() override {
        const struct {
            const char* name;
            TFieldType type;
        } fields[] = {{"kis", ftSmallint}, {"egesz", ftInteger}, {"valos", ftFloat}, {"penz", ftCurrency},
                      {"nap", ftDate},     {"idopont", ftDateTime}, {"ora", ftTime}, {"nagy", ftLargeint},
                      {"bcd", ftBCD},      {"szoveg", ftString}};
        for (const auto& f : fields) ds.FieldDefs()->Add(f.name, f.type, f.type == ftString ? 10 : 0);
        TDataSource* made = nullptr;
        // The handler stays with the data source for the fixture's lifetime, so what it counts
        // must live as long.
        createCDSWithDS(&ds, made, [&](TObject*, TField*) { ++changes; }, &form);
        src = made;
        ds.Append();
    }
    // Declared ahead of form and ds, so it is destroyed after both.
    int changes = 0;
    TForm form{nullptr};
    TClientDataSet ds{nullptr};
    TDataSource* src = nullptr;
};

TEST_F(HelperTest, BindFieldsGivesTypedEditsTheirValueType) {
    // Large integers and BCD values are edited as text, and a date with time as a date. The last
    // name matches no field: its edit must stay a text edit, without an exception.
    const struct {
        const char* field;
        TQzEditType type;
    } cases[] = {{"kis", etNumber}, {"egesz", etNumber}, {"valos", etNumber}, {"penz", etMoney},
                 {"nap", etDate},   {"idopont", etDate}, {"ora", etTime},     {"nagy", etText},
                 {"bcd", etText},   {"szoveg", etText},  {"nincs_ilyen", etText}};
    std::vector<FieldBind> table;
    std::vector<TQzDBEdit*> edits;
    for (const auto& c : cases) {
        edits.push_back(new TQzDBEdit(&form));
        table.push_back(FieldBind(edits.back(), nullptr, c.field));
    }
    auto* check = new TDBCheckBox(&form);
    table.push_back(FieldBind(check, ds.FieldByName("szoveg")));
    // bindFields gets a bare pointer without a length, so this empty entry is what stops it.
    table.push_back(FieldBind());
    bindFields(src, table.data());
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(edits[i]->EditType, cases[i].type) << cases[i].field;
        EXPECT_EQ(edits[i]->DataSource(), src);
    }
    EXPECT_EQ(check->DataField(), "szoveg");
    bindFields(src, nullptr);
}

TEST_F(HelperTest, EmptyFieldsAndJoinedTexts) {
    ds.FieldByName("egesz")->SetAsInteger(3);
    ds.FieldByName("szoveg")->SetDisplayLabel("Megjegyzés"_a);
    // The prefix shows that names are appended to the text: no comma before the first name, one
    // between names.
    AnsiString names = "x:";
    EXPECT_FALSE(getEmptyFields(names, false, ds.FieldByName("egesz"), ds.FieldByName("kis"), ds.FieldByName("szoveg"),
                                static_cast<TField*>(nullptr)));
    EXPECT_EQ(names, "x:kis,szoveg");
    names = "";
    // With true the display label is reported instead of the field name.
    EXPECT_FALSE(getEmptyFields(names, true, ds.FieldByName("szoveg"), static_cast<TField*>(nullptr)));
    EXPECT_EQ(names, "Megjegyzés"_a);
    names = "marad";
    EXPECT_TRUE(getEmptyFields(names, false, ds.FieldByName("egesz"), static_cast<TField*>(nullptr)));
    EXPECT_EQ(names, "marad");

    // An empty part still gets its separator.
    EXPECT_EQ(concatWithSemicolon("a", ""), "a;");
    EXPECT_EQ(concatWithSemicolon("a", "b", "c"), "a;b;c");
    EXPECT_EQ(ConcatFieldNames(0, ds.FieldByName("kis"), ds.FieldByName("nap"), static_cast<TField*>(nullptr)), "kis;nap");
    EXPECT_EQ(ConcatFieldNames('|', ds.FieldByName("kis"), ds.FieldByName("nap"), static_cast<TField*>(nullptr)), "kis|nap");
    EXPECT_EQ(ConcatFieldNames(0, ds.FieldByName("kis"), ds.FieldByName("nap"), static_cast<TField*>(nullptr)), "kis|nap")
        << "a given separator stays the default";
    // The separator is remembered between calls, so this call without fields puts the semicolon
    // back for whatever runs next.
    ConcatFieldNames(';', static_cast<TField*>(nullptr));
    AnsiString text = ">";
    const AnsiString a = "1", b = "", c = "3";
    // A null separator means a comma, and the empty second text keeps its place, which gives two
    // commas in a row.
    concatStrings(text, 0, nullptr, &a, &b, &c, static_cast<const AnsiString*>(nullptr));
    EXPECT_EQ(text, ">1,,3");
    text = "";
    concatStrings(text, 0, " - ", &a, &c, static_cast<const AnsiString*>(nullptr));
    EXPECT_EQ(text, "1 - 3");
    EXPECT_EQ(FieldToAnsiString(ds.FieldByName("kis"), "nincs"), "nincs");
    EXPECT_EQ(FieldToAnsiString(nullptr, "nincs"), "nincs");
    AnsiString buffer;
    EXPECT_STREQ(FieldToc_str(ds.FieldByName("egesz"), buffer, nullptr), "3");
    // A null field with a null default gives an empty string, not a null pointer.
    EXPECT_STREQ(FieldToc_str(ds.FieldByName("kis"), buffer, nullptr), "");
    postCDSs(&ds, static_cast<TClientDataSet*>(nullptr));
    // Posting ends the insert that SetUp began.
    EXPECT_EQ(ds.State(), dsBrowse);
    emptyDataSets(&ds, static_cast<TClientDataSet*>(nullptr));
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_F(HelperTest, LayoutAndPopUps) {
    auto* first = new TEdit(&form);
    auto* second = new TEdit(&form);
    first->SetBounds(10, 0, 80, 20);
    second->SetBounds(100, 0, 80, 20);
    // From the left edge of the first control to one pixel short of the second: 100 - 10 - 1 = 89.
    EXPECT_EQ(AlignedWidth(first, second, nullptr), 89);
    // The third control stands in for a missing first one, so the result is the same.
    EXPECT_EQ(AlignedWidth(nullptr, second, first), 89);
    // Without any left control the distance is taken from 0: 100 - 0 - 1 = 99.
    EXPECT_EQ(AlignedWidth(nullptr, second, nullptr), 99);
    // With nothing to the right, the control's own width less one counts: 80 - 1 = 79.
    EXPECT_EQ(AlignedWidth(first, nullptr, nullptr), 79);
    EXPECT_EQ(AlignedWidth(nullptr, nullptr, first), 0);
    // A row count of 0 selects the default of 10.
    EXPECT_EQ(newDropDownCombo(&form, 0)->DropDownRows(), 10);
    EXPECT_EQ(newDropDownCombo(&form, 4)->DropDownRows(), 4);
    auto* model = new TDBEdit(&form);
    model->SetWidth(133);
    TDBLookupComboBox* drop = newDBDropDown(&form, model, nullptr, 0, 0);
    EXPECT_EQ(drop->Width(), 133);
    EXPECT_FALSE(drop->Visible());

    int clicked = 0;
    // The entry with the empty caption ends the table, so "Soha" behind it must not appear in
    // either menu. The last member is the flag that the second menu filters by, which leaves just
    // the first entry there.
    NotifyEventDesc table[] = {{"Első"_cp, nullptr, [&](TObject*) { clicked = 1; }, 11, true},
                               {"Második"_cp, nullptr, [&](TObject*) { clicked = 2; }, 12, false},
                               {"", nullptr, nullptr, 0, false},
                               {"Soha", nullptr, nullptr, 0, true}};
    TPopupMenu* all = createPopupMenuFunctions(table, &form, nullptr, false);
    ASSERT_EQ(all->Items()->Count(), 2);
    EXPECT_EQ(all->Items()->Items(1)->Tag, 12);
    TPopupMenu* flagged = createPopupMenuFunctions(table, &form, nullptr, true);
    EXPECT_EQ(flagged->Items()->Count(), 1);
    auto* button = new TDropdownButton(&form);
    // Gives the main button the caption and the handler of the chosen menu item.
    adaptPopupMenuFunction(all->Items()->Items(1), button);
    EXPECT_EQ(button->btnDropdownButton->Caption(), "Második"_a);
    button->btnDropdownButton->Click();
    EXPECT_EQ(clicked, 2) << "the main button repeats the chosen function";
    // Passing the main button as its own source must leave its caption alone.
    adaptPopupMenuFunction(button->btnDropdownButton, button);
    EXPECT_EQ(button->btnDropdownButton->Caption(), "Második"_a);

    TObject* list[] = {first, second, nullptr};
    EXPECT_TRUE(findObjArr(second, list));
    EXPECT_FALSE(findObjArr(model, list));
    EXPECT_TRUE(findObjList(first, second, first, static_cast<TObject*>(nullptr)));
    first->SetText("a");
    second->SetText("b");
    // The first argument is the edit to keep; the ones after it are cleared.
    clearOtherEdits(first, second, static_cast<TObject*>(nullptr));
    EXPECT_EQ(first->Text(), "a");
    EXPECT_EQ(second->Text(), "");
}

}  // namespace
