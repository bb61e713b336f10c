// The invoice maintenance window: the tasks by switch, the deletion of a pad's documents with the
// payments of invoice pads only and in one transaction, the recomputation of foreign-currency
// totals, and the correction of the printed and cancelled marks alone.
#include <QApplication>
#include <cstring>

#include "szamlafixture.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/szamla/szamlakarbantart.h"
#include "tervix/services/DBWPenzugy.h"
#include "vclkit/Qzdbedit.h"

namespace szamlatest {
namespace {

// Owns the maintenance form and the sample data. The private helpers read the database directly,
// so a test compares what is stored with what the form reported.
class KarbantartTest : public SzamlaModuleTest {
protected:
    // The form was built on module->Front(), so it goes before the base class tears down the rest.
    // Deleting nullptr is harmless, which covers a test that has already deleted its form.
    void TearDown() override {
        delete form;
        form = nullptr;
        SzamlaModuleTest::TearDown();
    }
    // Value-initialised, so a field not set here is zero. The printed number is built from pad and
    // serial: pad 1, serial 7 gives "1/7". Pass an ertek of 0 where a test must see a total being
    // computed.
    static szamlafej_rec Fej(int jelleg, int kod, int serial, double ertek = 100) {
        szamlafej_rec f{};
        f.allomanyjelleg = jelleg;
        f.allomanykod = kod;
        f.tetelszam = serial;
        PutText(f.szamlaszam, (std::to_string(kod) + "/" + std::to_string(serial)).c_str());
        PutText(f.vevokod, "A1");
        PutText(f.vevonev, "Alfa Kft.");
        f.teljesites = f.kelt = 20100301;
        f.hatarido = 20100309;
        f.fizmodkod = 2;
        f.ertek = ertek;
        f.arfolyam = 1;
        return f;
    }
    RDMDb* Szamla() { return DMod()->szamla->GetSzamlaDb(); }
    RDMDb* Penzugy() { return DMod()->penzugy->GetPenzugyDb(); }
    // Invoices 5..9 of pad {1, 1} with a payment on invoice 6, delivery notes 1..2 of pad {8, 1}.
    void Company() {
        // Set before Start(), because the two tasks behind switch 7 (the recomputation and the
        // correction) are missing from the form without it and their frames are used by later
        // tests.
        SetSwitch(7, true);
        Start();
        std::vector<szamlafej_rec> rows;
        for (int s = 5; s <= 9; ++s) rows.push_back(Fej(1, 1, s));
        rows.push_back(Fej(8, 1, 1));
        rows.push_back(Fej(8, 1, 2));
        PutRecords(Szamla(), dbrec::szamla::SZAMLAFEJ, rows);
        // The document the payment below belongs to: both carry bizjellegkod 8, bizadatbaziskod 1
        // and tetelszam 1. Change these in both records or in neither.
        bizonylatfej_rec doc{};
        doc.bizjellegkod = 8;
        doc.bizadatbaziskod = 1;
        doc.tetelszam = 1;
        doc.mozgasiranykod = 1;
        doc.kiallitva = 20100310;
        doc.ertek = 100;
        PutRecords(Penzugy(), dbrec::penzugy::BIZONYLATFEJ, std::vector<bizonylatfej_rec>{doc});
        // Proves that the 100 read later comes from the record added below. A failed ASSERT_
        // leaves just Company(); the calling test still goes on.
        ASSERT_EQ(Payments(), 0) << "the sample company has no payments";
        kivezetes_rec paid{};
        paid.szamlajelleg = 1;
        paid.szamlaallomany = 1;
        paid.szamlasorszam = 6;
        paid.kivezeteskod = 1;
        paid.ft_ertek = paid.dev_ertek = 100;
        paid.bizjellegkod = 8;
        paid.bizadatbaziskod = 1;
        paid.tetelszam = 1;
        PutRecords(Penzugy(), dbrec::penzugy::KIVEZETES, std::vector<kivezetes_rec>{paid});
    }
    // Sums what is paid on invoice 6 of pad {1, 1}, the one invoice Company() puts a payment on.
    // The cast cuts off fractions, so keep sample payments whole.
    int Payments() {
        double paid = 0, paid2 = 0;
        char currency[5] = {};
        int32_t latest = 0;
        DBWPenzugy p(&session);
        p.AttachSession();
        p.SumSzamlaKiegyenlites(paid, currency, paid2, latest, 1, 1, 6, true);
        return static_cast<int>(paid);
    }
    // Derived from the first and last serial and not from counting rows: 5..9 gives 9 - 5 + 1 = 5.
    // A gap in the serials would be counted too, so the sample serials must be contiguous. A first
    // serial of 0 stands for an empty pad.
    int Count(int jelleg, int kod) {
        int32_t first = 0, last = 0;
        DMod()->szamla->GetElsoUtolsoSzamla(&first, &last, jelleg, kod, true);
        return first == 0 ? 0 : last - first + 1;
    }
    // EXPECT_ and not ASSERT_, since a fatal assertion cannot be used in a function that returns a
    // value. After a failed read the caller still gets a record, with the failure already logged.
    szamlafej_rec Stored(int jelleg, int kod, int serial) {
        dbw::Long3 k{jelleg, kod, serial};
        szamlafej_rec h{};
        EXPECT_EQ(Szamla()->findRead(dbrec::szamla::K_SZAMLAFEJ_AZON, &k, &h), 0);
        return h;
    }
    // Starts the module when Company() has not done so. The pointer in form is overwritten, so a
    // test that opens twice must delete the first form itself.
    TSzamlaKarbantartForm* Open() {
        if (!module) Start();
        // Without an owner, nothing but this fixture deletes the form.
        form = new TSzamlaKarbantartForm(nullptr, module->Front());
        form->SetBounds(0, 0, 900, 560);
        form->Show();
        QApplication::processEvents();
        form->runFrames();
        return form;
    }
    // Pages count from 0 and the task codes from 1, so page 2 goes with code 3. Both are set,
    // otherwise the picture would show a page beside another task's highlighted row.
    void Shot(int page, const char* name) {
        form->funcList->Locate("kod", Variant(page + 1), {});
        form->pageFunc.SetActivePageIndex(page);
        QApplication::processEvents();
        SaveScreenshot(form->Widget(), name);
    }

    // Owned here. A test that deletes the form must also set this to nullptr, or TearDown() would
    // delete it twice.
    TSzamlaKarbantartForm* form = nullptr;
};

TEST_F(KarbantartTest, TasksFollowTheSwitch) {
    // Each pass builds a new module and form after setting the switch, so the second pass cannot
    // inherit the first one's task list.
    for (bool on : {false, true}) {
        SetSwitch(7, on);
        Start();
        Open();
        std::vector<std::string> titles;
        for (form->funcList->First(); !form->funcList->Eof(); form->funcList->Next())
            titles.push_back(S(form->funcList->FieldByName("nev")->AsString()));
        std::vector<std::string> want = {"Ismertetés", "Számlák törlése", "Szállítólevelek törlése",
                                         "Egyéb bizonylatok törlése"};
        // The four tasks above are expected either way; the switch appends two at the end, so the
        // order is checked along with the presence.
        if (on) {
            want.push_back("Devizás számla összeg újraszámítás");
            want.push_back("Számla javítása");
        }
        EXPECT_EQ(titles, want) << on;
        // The tabs stay hidden with the switch on or off.
        for (int i = 0; i < form->pageFunc.PageCount(); ++i) EXPECT_FALSE(form->pageFunc.Page(i).sheet->TabVisible());
        // Same order as in TearDown(): the form first, then the module it was built on.
        delete form;
        form = nullptr;
        module.reset();
    }
}

// Deleting a delivery-note pad leaves the payments of the invoice pad of the same code; the
// questions name the count and the pad.
TEST_F(KarbantartTest, DeliveryNotePadDeletionKeepsInvoicePayments) {
    Company();
    Open();
    TSzlatombTorlesFrame* f = form->szallitoTorles;
    ASSERT_GT(f->pads->RecordCount(), 0);
    ASSERT_TRUE(f->pads->Locate("allomanykod", Variant(1), {}));
    // Drops boxes shown while the window opened, so that index 0 below is the deletion's first
    // question.
    shown.shown.clear();
    EXPECT_EQ(f->btnSzamlatetelTorlesClick(), 0);
    EXPECT_EQ(Count(8, 1), 0);
    EXPECT_EQ(Count(1, 1), 5);
    EXPECT_EQ(Payments(), 100) << "the invoice pad's payment stays";
    // Guards the indexing below: two questions and the closing message make at least three boxes.
    ASSERT_GE(shown.shown.size(), 3u);
    EXPECT_EQ(shown.shown[0], "yesno Valóban törölni akarja a tömbben levő összes bizonylatot?|2 db. bizonylat van a tömbben!");
    // rfind with position 0 tests whether the text starts with the prefix; the rest of the wording
    // is left open.
    EXPECT_EQ(shown.shown[1].rfind("yesno Egészen biztosan törli a ", 0), 0u) << shown.shown[1];
    EXPECT_EQ(shown.last().rfind("success ", 0), 0u) << shown.last();
    Shot(2, "szamla_karbantart_szallitotorles");
}

// Answers the first questions yes and the rest no.
class YesThenNo : public BoxSlots {
public:
    // Counted down at each question. With 1, the first call compares 1 > 0 and says yes, the
    // second compares 0 > 0 and says no.
    int yesAnswers = 1;
    bool askYesNo(const AnsiString& t, const char* text, const char* detail) override {
        // Called for its recording of the box; its own answer is dropped.
        BoxSlots::askYesNo(t, text, detail);
        return yesAnswers-- > 0;
    }
};

// One outcome of the deletion. documents and payments are what Count(1, 1) and Payments() must
// return afterwards: 5 and 100 when nothing was deleted, 0 and 0 when both went.
struct EraseCase {
    const char* name;
    bool secondAnswer;
    int injected;  // the status after the documents' deletion, 0 none
    int documents, payments;
    const char* box;  // the last box's kind
};

class EraseTest : public KarbantartTest, public ::testing::WithParamInterface<EraseCase> {};

// The invoices and their payments go together: both on success, neither when the second question
// is declined or a failure comes after the documents' deletion.
TEST_P(EraseTest, InvoicesAndPaymentsGoTogether) {
    const EraseCase& c = GetParam();
    Company();
    Open();
    TSzlatombTorlesFrame* f = form->szamlaTorles;
    ASSERT_TRUE(f->pads->Locate("allomanykod", Variant(1), {}));
    // The hook's return value takes the place of a status after the documents are deleted, which
    // is the moment when a missing rollback would show. It stays unset for 0.
    if (c.injected) f->afterErase = [&] { return c.injected; };
    YesThenNo answers;
    // The deletion asks twice, so two yes answers let it through and one declines the second
    // question.
    answers.yesAnswers = c.secondAnswer ? 2 : 1;
    // answers is a local object, so the fixture's slots must be put back before the test returns.
    // Just EXPECT_ checks stand in between: a failing ASSERT_ there would return early and leave
    // center with a dangling pointer.
    center->setSlots(&answers);
    f->btnSzamlatetelTorlesClick();
    EXPECT_EQ(Count(1, 1), c.documents);
    EXPECT_EQ(Payments(), c.payments);
    center->setSlots(&shown);
    ASSERT_FALSE(answers.shown.empty());
    // Compares the kind at the start of the box text. In the declined case no further box follows,
    // so the last one is the question itself.
    EXPECT_EQ(answers.last().substr(0, std::strlen(c.box)), c.box) << answers.last();
}

// The failure case answers yes twice and then injects -100: 5 documents and the payment of 100
// must be back, although the documents had already been deleted when the failure came.
INSTANTIATE_TEST_SUITE_P(Outcomes, EraseTest,
                         ::testing::Values(EraseCase{"Deleted", true, 0, 0, 0, "success"},
                                           EraseCase{"Declined", false, 0, 5, 100, "yesno"},
                                           EraseCase{"FailureAfterTheDocuments", true, -100, 5, 100, "error"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty pad needs no deletion.
TEST_F(KarbantartTest, EmptyPadIsNotAsked) {
    Company();
    Open();
    // Company() stores invoices and delivery notes but nothing of this frame's kind, so its pad 1
    // is empty.
    TSzlatombTorlesFrame* f = form->egyebTorles;
    ASSERT_TRUE(f->pads->Locate("allomanykod", Variant(1), {}));
    shown.shown.clear();
    EXPECT_EQ(f->btnSzamlatetelTorlesClick(), 0);
    // Comparing the whole list also proves that no question was asked before the message.
    EXPECT_EQ(shown.shown, (std::vector<std::string>{"message Ebben a tömbben nincs bizonylat, így nincs szükség törlésre!"}));
    Shot(1, "szamla_karbantart_szamlatorles");
    Shot(0, "szamla_karbantart_ismertetes");
    Shot(3, "szamla_karbantart_egyebtorles");
}

// The marked foreign-currency pads get their totals recomputed from the lines; unmarked pads stay.
TEST_F(KarbantartTest, ForeignCurrencyTotalsRecomputed) {
    Company();
    // Pad {1, 1} serves as a template, so the new pads differ from a working one just in the
    // fields changed below.
    dbw::Long2 key{1, 1};
    szamlaallomany_rec pad{};
    ASSERT_EQ(Szamla()->findRead(dbrec::szamla::K_SZAMLAALLOMANY_AZON, &key, &pad), 0);
    for (int kod : {2, 3}) {
        szamlaallomany_rec p = pad;
        p.allomanykod = kod;
        // Sets the lowest bit and keeps the others. The cast is there because the | yields an int.
        p.azonnalnyomtat = static_cast<int16_t>(p.azonnalnyomtat | 1);  // a foreign-currency pad
        p.kerekertek = 0;                                                  // rounding nothing to whole units
        PutText(p.nev, kod == 2 ? "Euró tömb" : "Dollár tömb");
        PutRecords(Szamla(), dbrec::szamla::SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{p});
        // The header starts with a total of 0, so a nonzero value later can come from nothing but
        // the recomputation.
        PutRecords(Szamla(), dbrec::szamla::SZAMLAFEJ, std::vector<szamlafej_rec>{Fej(1, kod, 1, 0)});
        szamlatetel_rec t{};
        t.allomanyjelleg = 1;
        t.allomanykod = kod;
        t.tetelszam = 1;
        t.tetelsorszam = 1;
        PutText(t.arukod, "A");
        // 2 pieces at 10 make 20, and 27 percent on top adds 5.4: the 25.4 expected below.
        t.mennyiseg = 2;
        t.kialar = 10;
        t.afakulcs = 27;
        PutRecords(Szamla(), dbrec::szamla::SZAMLATETEL, std::vector<szamlatetel_rec>{t});
    }
    Open();
    TDevszlaOsszegFrame* f = form->devszlaOsszeg;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pads->RecordCount(), 2) << "foreign-currency pads only";
    // Marking first gives the unmarking something to undo.
    f->setAll(true);
    f->setAll(false);
    for (f->pads->First(); !f->pads->Eof(); f->pads->Next()) EXPECT_FALSE(f->checked->AsBoolean());
    shown.shown.clear();
    // Starting with nothing marked is a success, not an error.
    EXPECT_EQ(f->btnDevszlaosszegStartClick(), 0) << "no pad marked";
    EXPECT_EQ(shown.last(), "success A művelet sikeresen lefutott!");
    ASSERT_TRUE(f->pads->Locate("allomanykod", Variant(2), {}));
    // Acts on the current row, hence the Locate() before it; the loop above had run to the end of
    // the list.
    f->toggleCurrent();
    EXPECT_EQ(f->btnDevszlaosszegStartClick(), 0);
    EXPECT_DOUBLE_EQ(Stored(1, 2, 1).ertek, 25.4);
    // Pad 3 has the same line as pad 2, so it would also read 25.4 if the mark were ignored.
    EXPECT_DOUBLE_EQ(Stored(1, 3, 1).ertek, 0) << "an unmarked pad is not touched";
    Shot(4, "szamla_karbantart_devizas");
}

// "Rögzítés" rewrites the printed mark, the cancelled mark and the canceller's serial and
// nothing else of the stored header, whatever else the loaded row holds.
TEST_F(KarbantartTest, CorrectionChangesOnlyTheThreeMarks) {
    Company();
    Open();
    TSzamlaJavitasFrame* f = form->javitas;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->header->allomanyjelleg->AsInteger(), 1);
    // Changing the kind must clear pad and serial, or the old key could point to a document of the
    // other kind.
    f->kindChanged(8);
    EXPECT_EQ(f->header->allomanykod->AsInteger(), 0);
    EXPECT_EQ(f->header->tetelszam->AsInteger(), 0);
    ASSERT_GT(f->pads->RecordCount(), 0);
    EXPECT_EQ(f->pads->allomanyjelleg->AsInteger(), 8) << "the delivery-note pads are listed";
    f->kindChanged(1);
    EXPECT_EQ(f->btnStartClick(), -1) << "no complete key";
    ASSERT_TRUE(f->load(1, 1, 7));
    EXPECT_EQ(S(f->header->szamlaszam->AsString()), "1/7");
    // Read from the database and not from the form, as the reference for the comparison at the
    // end.
    const szamlafej_rec before = Stored(1, 1, 7);
    f->header->Edit();
    f->header->nyomtatott->SetAsBoolean(true);
    f->header->ervenytelenitve->SetAsBoolean(true);
    f->header->stornosorszam->SetAsInteger(9);
    // Name and amount are changed as bait: the row now differs from the stored header in fields
    // the button must not write.
    f->header->vevonev->SetAsString("Átírt név");
    f->header->ertek->SetAsFloat(1);
    f->header->Post();
    shown.shown.clear();
    EXPECT_EQ(f->btnStartClick(), 0);
    EXPECT_EQ(shown.last(), "success A művelet sikeresen lefutott!");
    szamlafej_rec after = Stored(1, 1, 7);
    EXPECT_NE(static_cast<int>(after.nyomtatva), 0);
    // Just the lowest bit is checked as the cancelled mark.
    EXPECT_EQ(after.sztornirozva & 1, 1);
    EXPECT_EQ(static_cast<int32_t>(after.stornosorszam), 9);
    // everything else as it was
    after.nyomtatva = before.nyomtatva;
    after.sztornirozva = before.sztornirozva;
    after.stornosorszam = before.stornosorszam;
    // Once the three marks are copied back, the records must match byte for byte. This catches a
    // change in fields the test does not name, the bait included.
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
    Shot(5, "szamla_karbantart_javitas");
    // without the right nothing is written
    host->rights.level = 8;
    // The mark is still set in the database from the save above, so a write that slipped through
    // would turn it to 0 and be seen below.
    f->header->Edit();
    f->header->nyomtatott->SetAsBoolean(false);
    f->header->Post();
    EXPECT_EQ(f->btnStartClick(), -1);
    EXPECT_NE(static_cast<int>(Stored(1, 1, 7).nyomtatva), 0);
}

}  // namespace
}  // namespace szamlatest
