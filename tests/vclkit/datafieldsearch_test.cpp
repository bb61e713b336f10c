// The data-field search over a small table of codes: Down typed into the edit opens the list
// (or not, by the least length), the close-up writes the chosen row or only restores focus and
// the exit handler, the exit lookup with its not-found mark, clearing and the edit-state rule
// (browse, insert, the text in another dataset).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kittestutil.h"
#include "platform/sys/literal.h"
#include "vclkit/Datafieldsearch.h"
#include "vclkit/Vclhelper.h"

namespace {

// Reads a fixed table of {code, name} by exact code (or name) and by prefix.
class TableSearch : public DatafieldSearch {
public:
    using DatafieldSearch::DatafieldSearch;
    std::vector<std::pair<const char*, const char*>> table = {
        {"K1", "Kék"_cp}, {"K2", "Kávé"_cp}, {"L1", "Liszt"}};
    int lookups = 0;
    int exactLookup(TField* field) override {
        ++lookups;
        const bool byText = field == textField_;
        for (auto& [code, name] : table)
            if (field->AsString() == (byText ? name : code)) {
                add(code, name);
                return 0;
            }
        return 2;
    }
    int fillList(TField* field) override {
        for (auto& [code, name] : table)
            if (AnsiString(field == textField_ ? name : code).Pos(field->AsString()) == 1) add(code, name);
        return 0;
    }

private:
    void add(const char* code, const char* name) {
        listDataSet_->AppendRecord({Variant(code), Variant(name)});
    }
};

class DatafieldSearchTest : public ::testing::Test, protected KitInit {
protected:
    void SetUp() override {
        for (TClientDataSet* ds : {&edited, &list, &other}) {
            ds->FieldDefs()->Add("kod", ftString, 10);
            ds->FieldDefs()->Add("nev", ftString, 30);
            ds->CreateDataSet();
        }
        edited.Append();
        edited.Post();
        other.Append();
        other.Post();
        src.SetDataSet(&edited);
        edited.AfterPost = [this](TDataSet*) { ++posts; };
        form.SetClientWidth(300);
        form.SetClientHeight(120);
        keyEdit = edit(10, "kod");
        textEdit = edit(100, "nev");
        after = edit(220, "nev");
        combo = newDropDownCombo(&form, 5);
    }
    TDBEdit* edit(int left, const char* field) {
        auto* e = new TDBEdit(&form);
        e->SetParent(&form);
        e->SetBounds(left, 20, 80, 21);
        e->SetDataSource(&src);
        e->SetDataField(field);
        return e;
    }
    std::unique_ptr<TableSearch> make(TField* text, TDBEdit* te) {
        return std::make_unique<TableSearch>(&form, combo, list.FieldByName("kod"), list.FieldByName("nev"),
                                             edited.FieldByName("kod"), text, true, false, keyEdit, te, 0);
    }
    void set(const char* field, const char* value) {
        edited.Edit();
        edited.FieldByName(field)->SetAsString(value);
        edited.Post();
    }
    std::string value(TDataSet& ds, const char* field) {
        TField* f = ds.FieldByName(field);
        return f->IsNull() ? "<null>" : f->AsString().c_str();
    }
    void down(DatafieldSearch& s, TDBEdit* e) {
        WORD k = VK_DOWN;
        s.OnKeyDown(e, k, 0);
    }

    TForm form{nullptr};
    TClientDataSet edited{nullptr}, list{nullptr}, other{nullptr};
    TDataSource src{nullptr};
    TDBEdit *keyEdit = nullptr, *textEdit = nullptr, *after = nullptr;
    TDBLookupComboBox* combo = nullptr;
    int posts = 0;
};

TEST_F(DatafieldSearchTest, TypedDownOpensTheListAndTheChoiceIsWritten) {
    auto s = make(edited.FieldByName("nev"), textEdit);
    int changes = 0;
    s->OnChange = [&](TObject*) { ++changes; };
    form.Show();
    form.Widget()->activateWindow();
    QApplication::setActiveWindow(form.Widget());
    keyEdit->SetFocus();
    QApplication::processEvents();
    Type(keyEdit->Widget(), QStringLiteral("K"));
    PressKey(keyEdit->Widget(), Qt::Key_Down);
    EXPECT_EQ(value(edited, "kod"), "K") << "Down posts what was typed";
    EXPECT_EQ(list.RecordCount(), 2);
    EXPECT_TRUE(combo->Visible());
    EXPECT_EQ(combo->Left(), keyEdit->Left()) << "placed over the edit Down was pressed in";
    EXPECT_EQ(combo->Width(), keyEdit->Width());
    EXPECT_EQ(s->Opener(), keyEdit);
    EXPECT_TRUE(combo->KeyValue().IsNull());

    combo->SelectListRow(1);
    combo->CloseUp(false);
    EXPECT_EQ(value(edited, "kod"), "K2");
    EXPECT_EQ(value(edited, "nev"), std::string("Kávé"_cp));
    EXPECT_EQ(edited.State(), dsBrowse);
    EXPECT_FALSE(combo->Visible());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(keyEdit->OnExit) << "the exit handler is given back";

    // leaving the key edit by focus looks the code up
    // (the offscreen display leaves the closed list's window active)
    form.Widget()->activateWindow();
    QApplication::setActiveWindow(form.Widget());
    QApplication::processEvents();
    EXPECT_EQ(form.ActiveControl(), keyEdit) << "the opener is the active control again";
    set("kod", "L1");
    keyEdit->SetFocus();
    QApplication::processEvents();
    if (!keyEdit->Focused()) GTEST_SKIP() << "no keyboard focus on this display";
    after->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(value(edited, "kod"), "L1") << "a late report of the closed list writes nothing";
    EXPECT_EQ(value(edited, "nev"), "Liszt");
    EXPECT_FALSE(combo->Enabled()) << "the exit disables the drop-down; the next Down enables it";
}

TEST_F(DatafieldSearchTest, TheLeastLengthAndEmptyValues) {
    auto s = make(edited.FieldByName("nev"), textEdit);
    struct Case {
        int least;
        const char* typed;
        bool opens;
    } cases[] = {{1, "", false}, {2, "K", false}, {2, "K1", true}, {0, "K", true}, {0, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " least " + std::to_string(c.least));
        s->minSearchLength = c.least;
        set("kod", c.typed);
        down(*s, keyEdit);
        EXPECT_EQ(s->Opener() != nullptr, c.opens);
        if (s->Opener()) combo->CloseUp(false);
    }
    // Down in the text edit searches by the text
    set("nev", "L");
    s->minSearchLength = 1;
    down(*s, textEdit);
    EXPECT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(s->Opener(), textEdit);
    EXPECT_FALSE(textEdit->OnExit);
    combo->CloseUp(false);
    // other keys and other senders are ignored
    WORD up = VK_UP;
    s->OnKeyDown(keyEdit, up, 0);
    WORD dn = VK_DOWN;
    s->OnKeyDown(after, dn, 0);
    EXPECT_EQ(s->Opener(), nullptr);
}

TEST_F(DatafieldSearchTest, ExitLookupMarkClearAndEditStates) {
    auto s = make(edited.FieldByName("nev"), textEdit);
    // not found: the mark, or with notFoundMode 0 the text stays
    set("kod", "X9");
    s->OnExit(keyEdit);
    EXPECT_EQ(value(edited, "nev"), "-?-");
    s->notFoundMode = 0;
    set("nev", "marad");
    s->OnExit(keyEdit);
    EXPECT_EQ(value(edited, "nev"), "marad");

    // an emptied code clears the text, unless keepOtherOnClear; a null text is not touched
    set("kod", "");
    s->keepOtherOnClear = true;
    s->OnExit(keyEdit);
    EXPECT_EQ(value(edited, "nev"), "marad");
    s->keepOtherOnClear = false;
    s->OnExit(keyEdit);
    EXPECT_EQ(value(edited, "nev"), "<null>");
    posts = 0;
    s->OnExit(keyEdit);
    EXPECT_EQ(posts, 0);

    // a found code whose key and text already match writes nothing
    set("kod", "K1");
    set("nev", "Kék"_cp);
    posts = 0;
    s->OnExit(keyEdit);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(edited.State(), dsBrowse);

    // a record in insert state stays inserting through the exit lookup; the close-up posts it
    edited.Append();
    edited.FieldByName("kod")->SetAsString("L1");
    s->OnExit(keyEdit);
    EXPECT_EQ(edited.State(), dsInsert);
    EXPECT_EQ(value(edited, "nev"), "Liszt");
    edited.FieldByName("kod")->SetAsString("K");
    down(*s, keyEdit);
    EXPECT_EQ(edited.State(), dsBrowse) << "Down posted the typed code";
    edited.Edit();
    combo->SelectListRow(0);
    combo->CloseUp(false);
    EXPECT_EQ(edited.State(), dsBrowse);
    EXPECT_EQ(value(edited, "nev"), std::string("Kék"_cp));
}

TEST_F(DatafieldSearchTest, CloseWithoutChoiceAndOneEditOnly) {
    auto s = make(edited.FieldByName("nev"), textEdit);
    int changes = 0;
    s->OnChange = [&](TObject* sender) { changes += sender == combo ? 1 : 100; };
    set("kod", "K");
    set("nev", "eredeti");
    down(*s, keyEdit);
    combo->CloseUp(false);
    EXPECT_EQ(value(edited, "kod"), "K");
    EXPECT_EQ(value(edited, "nev"), "eredeti");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(combo->Visible());
    EXPECT_TRUE(keyEdit->OnExit);
    // Down twice while the list is open keeps the parked exit handler
    down(*s, keyEdit);
    down(*s, keyEdit);
    combo->CloseUp(false);
    EXPECT_TRUE(keyEdit->OnExit);
    changes = 1;
    // a second report of the same close, with a row still shown, changes nothing
    combo->SetKeyValue(Variant("K1"));
    combo->CloseUp(false);
    EXPECT_EQ(value(edited, "kod"), "K");
    EXPECT_EQ(changes, 1);

    // only a key edit: no exit handler is bound, Down still lists
    TDBEdit* lone = edit(10, "kod");
    lone->SetTop(60);
    TDBLookupComboBox* box2 = newDropDownCombo(&form, 5);
    TableSearch single(&form, box2, list.FieldByName("kod"), list.FieldByName("nev"), edited.FieldByName("kod"),
                       nullptr, true, false, lone, nullptr, 0);
    EXPECT_FALSE(lone->OnExit);
    set("kod", "L");
    WORD k = VK_DOWN;
    single.OnKeyDown(lone, k, 0);
    box2->SelectListRow(0);
    box2->CloseUp(false);
    EXPECT_EQ(value(edited, "kod"), "L1");
}

TEST_F(DatafieldSearchTest, TheChosenRowIsWrittenWhenSeveralRowsShareItsCode) {
    // Several villages share one postal code: the row the user picks is the one written.
    auto s = make(edited.FieldByName("nev"), textEdit);
    s->table = {{"7838", "Vajszló"_cp}, {"7838", "Páprád"_cp}, {"7838", "Besence"}, {"7839", "Zaláta"_cp}};
    for (int row : {1, 2, 0}) {
        SCOPED_TRACE(row);
        set("kod", "783");
        down(*s, keyEdit);
        ASSERT_EQ(list.RecordCount(), 4);
        combo->SelectListRow(row);
        EXPECT_EQ(std::string(combo->Text().c_str()), s->table[static_cast<size_t>(row)].second);
        combo->CloseUp(false);
        EXPECT_EQ(value(edited, "kod"), "7838");
        EXPECT_EQ(value(edited, "nev"), std::string(s->table[static_cast<size_t>(row)].second));
    }
}

TEST_F(DatafieldSearchTest, TextInAnotherDataset) {
    TableSearch s(&form, combo, list.FieldByName("kod"), list.FieldByName("nev"), edited.FieldByName("kod"),
                  other.FieldByName("nev"), true, false, keyEdit, textEdit, 150);
    EXPECT_EQ(combo->Width(), 150);
    set("kod", "K2");
    s.OnExit(keyEdit);
    EXPECT_EQ(value(other, "nev"), std::string("Kávé"_cp));
    EXPECT_EQ(other.State(), dsBrowse);
    EXPECT_EQ(edited.State(), dsBrowse);
    // the other field of a form's own check receives the mark
    set("kod", "X");
    s.findFieldData(edited.FieldByName("kod"), other.FieldByName("kod"), false);
    EXPECT_EQ(value(other, "kod"), "-?-");
}

}  // namespace
