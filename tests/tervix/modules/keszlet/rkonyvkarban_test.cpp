// The maintenance frames of the warehouse book: the posting counts, deleting, re-posting and the
// year opening with their questions and refusals, the movement-type repair kept only with the
// database editor, and the pad kinds of the invoice posting.

#include "platform/sys/codepage.h"
#include "tests/tervix/modules/keszlet/keszletfixture.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/modules/keszlet/rkonyvkarban.h"
#include "vclkit/Qzdbedit.h"

namespace {

using namespace keszlettest;

// The tests share one path: Start() and Company() set up the data, Post() writes postings, Open()
// brings up the window, and a frame's datasets and click handlers are then driven directly.
// Results are read from two sides, the dialogs recorded in formSlots and the stored data behind
// Count(), Quantity() and Head(). formSlots.answer stays as set until changed, and the recorded
// calls pile up until a test clears them.
class KarbanTest : public KeszletFixture {
protected:
    // Hands back the global form pointer, not a result of CallFunc, so a caller sees whatever
    // window that global names once the event queue has been drained.
    TKeszletKarbantartForm* Open() {
        keszlet->Front()->CallFunc(kfRaktariKonyvKarbantartas, nullptr);
        QApplication::processEvents();
        return KeszletKarbantartForm;
    }
    // warehouse code -> posting count as the grid shows it
    std::map<int, int> Counts(TRkonyvKarbanFrame* f) {
        // Leaves the cursor at the end of the grid's dataset, so a test has to Select() a row
        // again before the next click. The map sorts by code, so it says nothing about the order
        // of the rows.
        std::map<int, int> out;
        for (f->counts->First(); !f->counts->Eof(); f->counts->Next())
            out[f->counts->FieldByName("raktarkod")->AsInteger()] = f->counts->FieldByName("tetelszam")->AsInteger();
        return out;
    }
    // The button handlers work on the current row of the counts. ASSERT_TRUE needs a void function
    // and returns only from this helper: a missing code marks the test failed, but the caller runs
    // on.
    void Select(TRkonyvKarbanFrame* f, int warehouse) {
        ASSERT_TRUE(f->counts->Locate("raktarkod", Variant(warehouse), {}));
    }
    // Derives the count from the first and last serial: 1 and 2 give 2 - 1 + 1 = 2, and a last
    // serial of 0 means an empty warehouse. It relies on serials without gaps.
    int32_t Count(int32_t warehouse) {
        int32_t first = 0, last = 0;
        Anyag()->GetElsoUtolsoSorszam(&first, &last, warehouse, true);
        return last > 0 ? last - first + 1 : 0;
    }
    // True if one of the recorded dialogs begins with the prefix. An entry starts with its kind,
    // so "yesno" alone matches any question. Entries are converted to UTF-8 first, or the accented
    // letters of the literals would not compare equal.
    bool Asked(const std::string& prefix) {
        for (const std::string& s : Shown())
            if (sys::ToUtf8(std::string_view(s)).rfind(prefix, 0) == 0) return true;
        return false;
    }
};

TEST_F(KarbanTest, CountsAndDeletion) {
    Start();
    Company();
    // Two postings in warehouse 1 and one in warehouse 2. A1 lies in both, which later shows that
    // a deletion stays within its own warehouse.
    Post(1, 2, {{"A1", 5, 100}});
    Post(1, 2, {{"A2", 3, 50}});
    Post(2, 2, {{"A1", 1, 100}});
    TKeszletKarbantartForm* w = Open();
    ASSERT_NE(w, nullptr);
    TRkonyvKarbanFrame* f = w->rkonyvKarban;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->title, "Raktári könyvelés"_a);
    // the codes from 40960 on are not offered; a warehouse without postings shows 0
    EXPECT_EQ(Counts(f), (std::map<int, int>{{1, 2}, {2, 1}, {3, 0}}));
    EXPECT_EQ(f->params->FieldByName("raktarba")->AsInteger(), 1);
    // by code at first, by name after a click on its title
    auto order = [&]() {
        // Keeps the rows in cursor order, which the map of Counts() would hide.
        std::vector<int> out;
        for (f->counts->First(); !f->counts->Eof(); f->counts->Next())
            out.push_back(f->counts->FieldByName("raktarkod")->AsInteger());
        return out;
    };
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
    // The handler is called as the grid would call it, with the column object. Column 1 is the
    // name, and by name warehouse 2 comes before 1.
    f->gridRkonyvtorlesRaktar->OnTitleClick(f->gridRkonyvtorlesRaktar->Columns()->Items(1));
    EXPECT_EQ(f->sortKey, 2);
    EXPECT_EQ(order(), (std::vector<int>{2, 1, 3}));
    f->gridRkonyvtorlesRaktar->OnTitleClick(f->gridRkonyvtorlesRaktar->Columns()->Items(0));
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));

    // a "no" keeps everything
    formSlots.answer = kAnswerNo;
    // order() left the cursor at the end, so the row to delete has to be made current first.
    Select(f, 1);
    f->btnTorlesClick(nullptr);
    EXPECT_EQ(Count(1), 2);
    // a "yes" deletes the warehouse's postings and its stock, the counts show the new state
    formSlots.answer = kAnswerYes;
    Select(f, 1);
    f->btnTorlesClick(nullptr);
    EXPECT_EQ(LastShown(), "message Könyvelési tételek törlése megtörtént!");
    EXPECT_EQ(Count(1), 0);
    // The 5 pieces in warehouse 1 are gone, while the single A1 of warehouse 2 must survive.
    EXPECT_EQ(Quantity(1, "A1"), 0);
    EXPECT_EQ(Quantity(2, "A1"), 1);
    EXPECT_EQ(Counts(f), (std::map<int, int>{{1, 0}, {2, 1}, {3, 0}}));
    // deleting an empty warehouse still asks
    formSlots.calls.clear();
    // The answer is still "yes" here. The calls were cleared just before, so a question found now
    // can only come from this click.
    Select(f, 3);
    f->btnTorlesClick(nullptr);
    EXPECT_TRUE(Asked("yesno Valóban törölni akarja")) << LastShown();
}

// Warehouse 2 exists but holds no postings, and both handlers must stop there with one message.
TEST_F(KarbanTest, RepostAndYearOpeningNeedPostings) {
    Start();
    Company();
    TRkonyvKarbanFrame* f = Open()->rkonyvKarban;
    Select(f, 2);
    // Pointers to members let the same checks run over both handlers. A single recorded dialog
    // proves that no question came before the refusal.
    for (auto click : {&TRkonyvKarbanFrame::btnUjrakonyvelesClick, &TRkonyvKarbanFrame::btnEvnyitasClick}) {
        formSlots.calls.clear();
        (f->*click)(nullptr);
        EXPECT_EQ(Shown().size(), 1u);
        EXPECT_EQ(LastShown(),
                  "message Ehhez a raktárhoz nincs könyvelési bizonylat, így erre nincs szükség/lehetőség!");
    }
}

// Stock has to be computable from the postings alone: type 2 brings in 5, type 1 takes out 2, and
// 3 must come back.
TEST_F(KarbanTest, RepostRebuildsTheStock) {
    Start();
    Company();
    Post(1, 2, {{"A1", 5, 100}});
    Post(1, 1, {{"A1", 2, 100}});
    // Only the stock values and the accumulated figures are removed. The postings stay, so
    // Quantity() drops to 0 while there is still something to rebuild from.
    Anyag()->DeleteKeszletertekek(1, true);
    Anyag()->DeleteHalmozasok(1, true);
    ASSERT_EQ(Quantity(1, "A1"), 0);
    TRkonyvKarbanFrame* f = Open()->rkonyvKarban;
    Select(f, 1);
    f->btnUjrakonyvelesClick(nullptr);
    EXPECT_EQ(LastShown(), "message Könyvelési tételek újrarögzítése megtörtént!");
    EXPECT_EQ(Quantity(1, "A1"), 3);
}

TEST_F(KarbanTest, YearOpeningIntoTheSameAndAnotherWarehouse) {
    // One run of the year opening: the target warehouse, the question expected and the posting
    // counts afterwards.
    struct Case {
        int target;
        const char* question;
        std::map<int, int> counts;
    };
    // Opening into the same warehouse replaces its two postings by a single opening one, so 1 is
    // left. Opening into warehouse 2 keeps both postings of warehouse 1 and adds one to the
    // target.
    const Case cases[] = {
        {1, "yesno Indítja az évnyitást?", {{1, 1}, {2, 0}, {3, 0}}},
        {2, "yesno Indítja az évnyitást?", {{1, 2}, {2, 1}, {3, 0}}},
    };
    for (const Case& c : cases) {
        // Each round builds its data anew. The second case expects exactly two postings in
        // warehouse 1, which would not hold if the opening posting of the first round were still
        // there.
        Start();
        Company();
        Post(1, 2, {{"A1", 5, 100}});
        Post(1, 1, {{"A1", 2, 100}});
        TRkonyvKarbanFrame* f = Open()->rkonyvKarban;
        Select(f, 1);
        // The target and the date are read from the parameter row, so the edit has to be posted
        // before the click.
        f->params->Edit();
        f->params->FieldByName("raktarba")->SetAsInteger(c.target);
        f->params->FieldByName("datum")->SetAsDateTime(EncodeDate(2027, 1, 2));
        f->params->Post();
        formSlots.calls.clear();
        f->btnEvnyitasClick(nullptr);
        EXPECT_TRUE(Asked(c.question)) << c.target;
        EXPECT_EQ(LastShown(), "message Évnyitás sikeresen megtörtént!") << c.target;
        EXPECT_EQ(Counts(f), c.counts) << c.target;
        // The opening carries over the balance, 5 - 2 = 3, and not the separate movements.
        EXPECT_EQ(Quantity(c.target, "A1"), 3) << c.target;
        // the opening posting is the target's first, dated as given
        const anyagfej_rec h = Head(c.target, 1);
        EXPECT_EQ(sys::ToUtf8(std::string_view(h.bizonylatszam)), "Évnyitás") << c.target;
        // The head stores the date as a number in year, month, day order: 2 January 2027 becomes
        // 20270102.
        EXPECT_EQ(static_cast<int32_t>(h.datum), 20270102) << c.target;
        // The frame pointer of this round is not used past this point; the next round opens the
        // window again.
        keszlet->CloseWindows();
    }
}

// A posting exists, so the refusal cannot be the one for an empty warehouse. The unchanged count
// speaks for the deletion; re-posting would keep it at 1 anyway, and there the missing question is
// the evidence.
TEST_F(KarbanTest, RefusalsComeBeforeAnyQuestion) {
    Start({27});
    Company();
    Post(1, 2, {{"A1", 5, 100}});
    TRkonyvKarbanFrame* f = Open()->rkonyvKarban;
    Select(f, 1);
    for (auto click : {&TRkonyvKarbanFrame::btnTorlesClick, &TRkonyvKarbanFrame::btnUjrakonyvelesClick,
                       &TRkonyvKarbanFrame::btnEvnyitasClick}) {
        formSlots.calls.clear();
        (f->*click)(nullptr);
        EXPECT_FALSE(Asked("yesno")) << LastShown();
        EXPECT_EQ(Count(1), 1);
    }
}

// Started this way, both the counts and the warehouse list of the invoice frame shrink to a single
// row, warehouse 1.
TEST_F(KarbanTest, OneWarehouseWithoutTheSwitch) {
    Start({28});
    Company();
    TKeszletKarbantartForm* w = Open();
    EXPECT_EQ(Counts(w->rkonyvKarban), (std::map<int, int>{{1, 0}}));
    EXPECT_EQ(w->szamlakRaktariKonyv->raktarak->RecordCount(), 1);
}

// The test starts twice. With the default settings the frame pointer stays null; with 7 in the
// second list the frame is created and can be used.
TEST_F(KarbanTest, RepairFrameOnlyWithTheDatabaseEditor) {
    Start();
    Company();
    EXPECT_EQ(Open()->rkonyvtetelJavitas, nullptr);
    keszlet->CloseWindows();

    Start({}, {7});
    Company();
    Post(1, 2, {{"A1", 5, 100}});
    Post(1, 2, {{"A1", 1, 100}});
    TRKonyvtetelJavitasFrame* f = Open()->rkonyvtetelJavitas;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->title, "Könyvelés javítása"_a);
    // Code 0, "Mind", is offered only as the type to change from. The list of target types must
    // not have it, since a posting needs one definite type.
    EXPECT_TRUE(f->mozgasnemekrol->Locate("mozgasnemkod", Variant(0), {}));
    EXPECT_EQ(f->mozgasnemekrol->FieldByName("nev")->AsString(), "Mind"_a);
    EXPECT_TRUE(f->mozgasnemekrol->Locate("mozgasnemkod", Variant(-1), {}));
    EXPECT_FALSE(f->mozgasnemek->Locate("mozgasnemkod", Variant(0), {}));
    // the second posting from receipt to the other receipt type
    f->params->Edit();
    f->params->FieldByName("raktar")->SetAsInteger(1);
    // Both ends of the range are inclusive, so 2 to 2 picks exactly one posting.
    f->params->FieldByName("tetelszamtol")->SetAsInteger(2);
    f->params->FieldByName("tetelszamig")->SetAsInteger(2);
    f->params->FieldByName("mozgasnemrol")->SetAsInteger(2);
    f->params->FieldByName("mozgasnemre")->SetAsInteger(5);
    f->params->Post();
    formSlots.calls.clear();
    f->btnRkonyvModositasClick(nullptr);
    EXPECT_FALSE(Asked("yesno"));
    EXPECT_EQ(LastShown(), "message Könyvelési tételek módosítása megtörtént!");
    // The first posting has the same source type 2 but lies outside the range, so it must keep it.
    EXPECT_EQ(Head(1, 1).mozgasnem, 2);
    EXPECT_EQ(Head(1, 2).mozgasnem, 5);
}

TEST_F(KarbanTest, InvoicePadKinds) {
    Start();
    Company();
    TSzamlakRaktariKonyvFrame* f = Open()->szamlakRaktariKonyv;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->title, "Számlák könyvelése"_a);
    // Collected into a map, so the check covers codes and names but not the order in which they
    // are offered.
    std::map<int, std::string> kinds;
    for (f->tombtipusok->First(); !f->tombtipusok->Eof(); f->tombtipusok->Next())
        kinds[f->tombtipusok->kod->AsInteger()] = sys::ToUtf8(std::string_view(f->tombtipusok->nev->AsString().str()));
    EXPECT_EQ(kinds, (std::map<int, std::string>{{1, "Számlák"}, {8, "Szállítólevelek"}}));
    EXPECT_EQ(f->params->FieldByName("szamlatipus")->AsInteger(), 1);
    // the chosen kind filters the pads and clears the number range
    f->params->Edit();
    f->params->FieldByName("szamlatipus")->SetAsInteger(8);
    f->params->FieldByName("tetelszamtol")->SetAsInteger(5);
    f->params->Post();
    // Called by hand after the row is posted, because the handler takes the chosen kind from the
    // parameters.
    f->padKindChosen();
    EXPECT_TRUE(f->params->FieldByName("tetelszamtol")->IsNull());
    for (f->tombok->First(); !f->tombok->Eof(); f->tombok->Next())
        EXPECT_EQ(f->tombok->FieldByName("allomanyjelleg")->AsInteger(), 8);
}

// "Könyvelés" posts the invoices of the range that have no stock reference yet, each as a sale
// of the chosen warehouse, and skips one posted before.
TEST_F(KarbanTest, InvoicesOfTheRangePostOnceIntoTheWarehouse) {
    Start();
    Company();
    InvoicePad();
    // Three invoices in sequence. The middle one gets a stock reference on issue and so counts as
    // posted already.
    const int32_t first = IssueInvoice({{"A1", 1, 300}});
    const int32_t posted = IssueInvoice({{"A1", 2, 300}}, "(R1-9)");
    const int32_t last = IssueInvoice({{"A1", 3, 300}, {"B1", 1, 60}});
    // The range below is given by numbers. Only with consecutive serials does it hold exactly the
    // referenced invoice and the last one, leaving the first outside.
    ASSERT_EQ(last, first + 2);
    TSzamlakRaktariKonyvFrame* f = Open()->szamlakRaktariKonyv;
    ASSERT_NE(f, nullptr);
    f->refreshFrame();
    f->params->Edit();
    f->params->FieldByName("raktar")->SetAsInteger(1);
    f->params->FieldByName("szamlatipus")->SetAsInteger(1);
    f->params->FieldByName("szamlatomb")->SetAsInteger(1);
    f->params->FieldByName("tetelszamtol")->SetAsInteger(posted);
    f->params->FieldByName("tetelszamig")->SetAsInteger(last);
    f->params->Post();
    // The quantities are noted before the run, so the checks compare differences and do not depend
    // on the starting stock.
    const double a1 = Quantity(1, "A1"), b1 = Quantity(1, "B1");
    f->btnKonyveles->Click();
    EXPECT_EQ(LastShown(), "message Számla készletcsökentés megtörtént!");
    // A1 falls by the 3 of the last invoice alone. The first, with 1, is out of range, and the
    // second, with 2, is skipped for its reference.
    EXPECT_DOUBLE_EQ(Quantity(1, "A1"), a1 - 3) << "only the invoice without a reference";
    EXPECT_DOUBLE_EQ(Quantity(1, "B1"), b1 - 1);
    // a second run finds it posted
    f->btnKonyveles->Click();
    EXPECT_DOUBLE_EQ(Quantity(1, "A1"), a1 - 3);
}

TEST_F(KarbanTest, InvoiceNumberLinksAskTheInvoiceSearch) {
    Start();
    Company();
    TSzamlakRaktariKonyvFrame* f = Open()->szamlakRaktariKonyv;
    // The serial is the number sent to the search, the result what the field holds afterwards.
    struct Case {
        int kind;
        const char* field;
        int current;  // 0: empty
        int chosen;   // what the search hands back; 0: nothing chosen
        int index, serial, result;
    };
    // An empty field asks with -50, a filled one with its own number. In the last case nothing is
    // chosen, and the field keeps its 4.
    const Case cases[] = {
        {1, "tetelszamtol", 0, 7, sfSzamlaKereses, -50, 7},
        {8, "tetelszamig", 5, 9, sfSzallitoLevelKereses, 5, 9},
        {1, "tetelszamig", 4, 0, sfSzamlaKereses, 4, 4},
    };
    for (const Case& c : cases) {
        f->params->Edit();
        f->params->FieldByName("szamlatipus")->SetAsInteger(c.kind);
        if (c.current) f->params->FieldByName(c.field)->SetAsInteger(c.current);
        else f->params->FieldByName(c.field)->Clear();
        f->params->Post();
        invoices.calls.clear();
        // Stands in for the invoice module. The choice comes back in the request structure itself,
        // so leaving it untouched means that nothing was picked, although the call still returns
        // true.
        invoices.answer = [&](int, void* argument) {
            if (c.chosen) static_cast<SzamlaKeresesFuncParams*>(argument)->tetelszam = c.chosen;
            return true;
        };
        f->browseNumber(c.field);
        ASSERT_EQ(invoices.calls.size(), 1u) << c.field;
        EXPECT_EQ(invoices.calls[0].index, c.index);
        EXPECT_EQ(invoices.calls[0].mode, 64);
        EXPECT_EQ(invoices.calls[0].padKind, c.kind);
        EXPECT_EQ(invoices.calls[0].serial, c.serial);
        EXPECT_EQ(f->params->FieldByName(c.field)->AsInteger(), c.result) << c.field;
    }
    // The function captured the loop's case by reference, so it must not outlive the loop.
    invoices.answer = nullptr;
}

TEST_F(KarbanTest, Screenshots) {
    // The repair page exists only with 7 in the second list; without it the null check below would
    // stop the test.
    Start({}, {7});
    Company();
    Post(1, 2, {{"A1", 5, 100}});
    TKeszletKarbantartForm* w = Open();
    w->SetWindowState(wsNormal);
    w->SetBounds(0, 0, 1000, 600);
    const std::pair<TQzKarbantartasFrame*, const char*> pages[] = {
        {w->rkonyvKarban, "keszlet_karbantartas_konyveles"},
        {w->rkonyvtetelJavitas, "keszlet_karbantartas_javitas"},
        {w->szamlakRaktariKonyv, "keszlet_karbantartas_szamlak"},
    };
    for (const auto& [frame, name] : pages) {
        ASSERT_NE(frame, nullptr) << name;
        // A frame does not know its page number, so the page is found by its sheet, which is the
        // frame's parent, and made active.
        for (int i = 0; i < w->pageFunc.PageCount(); ++i)
            if (w->pageFunc.Page(i).sheet == frame->Parent()) w->pageFunc.SetActivePageIndex(i);
        // Lets the page change take effect before the picture is taken.
        QApplication::processEvents();
        SaveScreenshot(w->WindowWidget(), name);
    }
}

}  // namespace
