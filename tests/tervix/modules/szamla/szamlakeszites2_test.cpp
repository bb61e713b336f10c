// The issuing form's documents made from other documents and its header handlers, on a prepared
// company through the real services: the save of an invoice with its stock-document link, copies
// and cancellations with their refusals, the billing of delivery notes and proformas, the deadline
// from the payment method, and the buyer taken over from the partner master.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "tests/tervix/modules/fixturehelpers.h"
#include "tests/tervix/modules/szamla/nyomtatasfixture.h"
#include "tests/tervix/modules/szamla/szamlakeszitesfixture.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "vclkit/Dropdownbutton.h"

namespace szamlatest {
namespace {

// Fixture for tests that start from a stored document. The helpers that enter or save act on the
// form the inherited form pointer names, while Read, MarkPrinted, InEuros and the stock helpers go
// to the data module's services and tables behind the form's back. A test therefore calls
// refreshRec(0) before it expects the form to show what such a helper wrote. ASSERT in a void
// helper ends only that helper, so a test that depends on it has to check for a fatal failure
// itself.
class DocumentsTest : public IssuingDocumentTest {
protected:
    // A stored invoice of the lines (code, quantity) for the buyer; its serial.
    int StoreInvoice(std::initializer_list<std::pair<const char*, double>> lines, const char* buyer = "Kovács Bt.") {
        // The first call opens the issuing form and later calls start a new record on the same
        // form. Two calls thus store two invoices in a row and leave the form standing on the
        // second.
        if (!form) Issue(sfSzamlaKeszites);
        else form->newRec();
        Buyer(buyer);
        for (const auto& [code, qty] : lines) Add(code, qty);
        // EXPECT, because ASSERT needs a function that returns void. After a failed save the
        // function goes on and returns whatever serial the form holds.
        EXPECT_TRUE(Save()) << shown.last();
        return form->currentSerial;
    }
    // Reads the header now on the form, so its result follows every load and every swap of the
    // form pointer. Tests keep the value in a local before they move on.
    int Pad() const { return form->fej->allomanykod->AsInteger(); }
    // The stored invoice made one that names the euro at 392.15.
    void InEuros(int pad, int serial) {
        szamlafej_rec h{};
        const dbw::Long3 key{1, pad, serial};
        RDMDb* invoices = DMod()->szamla->GetSzamlaDb();
        // The key is the pad kind 1, the pad and the serial. The whole record is read first and
        // written back after the two changes, so its other fields keep their stored values.
        ASSERT_EQ(invoices->findRead(dbrec::szamla::K_SZAMLAFEJ_AZON, &key, &h), 0);
        std::strcpy(h.mnbkod, "EUR");
        h.arfolyam = 392.15;
        ASSERT_EQ(invoices->recWrite(&h), 0);
    }
    // The stored header of {k, c, serial} (empty when missing).
    struct Stored {
        // Each result owns its datasets, so a test can hold the original, the copy and the
        // cancelling invoice side by side and compare them.
        LocalCds<TDBWSzamlafejCDS> fej;
        LocalCds<TDBWSzamlatetelCDS> tetelek;
        LocalCds<TDBWSzlaanyagkontirCDS> link;
        // Stays -1 until the service has answered; 0 means the document was read. Tests check it
        // before they touch the datasets.
        int status = -1;
    };
    // Reads a document through the service, not from the form, so a test sees what was really
    // stored. The parts passed as nullptr are not asked for; only the header, the lines and the
    // stock links are filled.
    std::unique_ptr<Stored> Read(int k, int c, int serial) {
        auto s = std::make_unique<Stored>();
        CDSRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> fs(s->fej.get());
        CDSRecStore<szamlatetel_rec, dbrec::szamla::SZAMLATETEL> ts(s->tetelek.get());
        CDSRecStore<szlaanyagkontir_rec, dbrec::szamla::SZLAANYAGKONTIR> ls(s->link.get());
        s->status = DMod()->szamla->ReadSzamla(&fs, &ts, nullptr, nullptr, nullptr, nullptr, &ls, {k, c, serial}, 0);
        // Only the header is placed on its first row. A caller that reads fields of the lines or
        // links positions those datasets itself.
        if (s->status == 0) s->fej->First();
        return s;
    }
    // Marks the invoices of the pad up to the serial printed, as the print run does.
    void MarkPrinted(int k, int c, int serial) {
        // The range starts at serial 1, so earlier unprinted invoices of the pad are marked as
        // well. The form is not told: a test that goes on with the marked invoice refreshes it
        // first.
        int counter = 0;
        ASSERT_EQ(DMod()->szamlazas->NyomtatSzamla({k, c, 1}, serial, counter, QzSzamlazas::kNemKonyvel, 0, 0, true),
                  0);
    }
    // A stock document of warehouse 1 with the number.
    void StockDocument(int32_t number) {
        // The fields not set here stay zero, among them rogzitette, rogzitesdatum and rogzitesido,
        // in which the tests later look for the key of the linked invoice. A fresh stock document
        // therefore counts as not yet invoiced.
        anyagfej_rec h{};
        h.raktarkod = 1;
        h.tetelszam = number;
        h.mozgasnem = 3;
        h.datum = DateToLong(Date());
        Put(DMod()->anyag->GetAnyagDb(), dbrec::anyag::ANYAGFEJ, std::vector<anyagfej_rec>{h});
    }
    anyagfej_rec ReadStockDocument(int32_t number) {
        anyagfej_rec h{};
        dbw::Long2 k{1, number};
        // A failed read is reported here and gives back a record of zeros, so the comparisons in
        // the caller fail too instead of reading garbage.
        EXPECT_EQ(DMod()->anyag->GetAnyagDb()->findRead(dbrec::anyag::K_ANYAGFEJ_AZON, &k, &h), 0);
        return h;
    }
    // Writes the reference into the document's stock row. The form "(R1-77)" names document 77 of
    // warehouse 1. The row is written through the dataset, so the form's state is set to changed
    // by hand.
    void LinkTo(const char* reference) {
        TDBWSzlaanyagkontirCDS* l = EditStockRow();
        l->anyagtetelszam->SetAsString(reference);
        l->Post();
        form->setState(esChanged);
    }
    // Joins the message boxes recorded so far, one to a line, as the explanation of a failed
    // check.
    std::string Boxes() {
        std::string out;
        for (const std::string& s : shown.shown) out += s + "\n";
        return out;
    }
    // The open document printed from the printing screen it opens, into a recording list
    // connector: the seller block completed first (a document is printed only when it names the
    // issuer whole).
    void PrintFromThePrintingScreen() {
        {
            RDMDb* sys = DMod()->biltosys->GetBiltosysDb();
            ceg_rec c{};
            int32_t code = DMod()->companyId;
            // The company record is read and rewritten inside one transaction, which is committed
            // before the form is asked to print.
            ASSERT_TRUE(session.beginTrans("ceg"));
            ASSERT_EQ(sys->findRead(dbrec::biltosys::K_CEG_CEGKOD, &code, &c), 0);
            Text(c.iranyitoszam, "6720");
            Text(c.varos, "Szeged");
            Text(c.utca, "Kárász");
            Text(c.adoszam, "12345676-2-06");
            ASSERT_EQ(sys->recWrite(&c), 0);
            ASSERT_TRUE(session.commitTrans());
        }
        // The printer settings go to a directory under the test's own one, and the environment
        // variable points there only until the end of the helper.
        const AnsiString config = dir + "/cfg";
        ASSERT_TRUE(sys::ForceDirectories(config));
        setenv("TERVIX_CONFIG", sys::ToOsPath(config).c_str(), 1);
        // The recorded jobs are static and outlive a test, so jobs left by an earlier one would
        // spoil the count below.
        RecordedJobs::jobs.clear();
        RecordedJobs::succeed = true;
        RecordedJobs::file = sys::JoinPath(config, "dbwprint.ini");
        RegisterListConnectorMaker(6, []() -> DBWListConnector* { return new RecordingConnector; });
        // Printing from the form only opens the printing screen on the invoice. The job itself
        // comes from printRec below, which stands for the screen's own button.
        form->print(false);
        ASSERT_NE(SzamlaNyomtatasForm, nullptr);
        // EXPECT, so that a failed print still reaches the lines below that put back the usual
        // list connector and the environment.
        EXPECT_TRUE(SzamlaNyomtatasForm->printRec(0, 0, 0, 0, -2, 0)) << Boxes();
        // Lets queued events run before the jobs are counted and before the test looks at the open
        // document.
        QApplication::processEvents();
        EXPECT_EQ(RecordedJobs::jobs.size(), 1u);
        RegisterSzamlaListConnector();
        unsetenv("TERVIX_CONFIG");
    }
};

// ---- the save with the stock-document link ----

TEST_F(DocumentsTest, AFailedLinkTakesTheInvoiceBackAndTheNextSaveStoresItOnce) {
    Issue(sfSzamlaKeszites);
    const int pad = Pad();
    const int before = Count(pad);
    Buyer();
    Add("A1", 2);
    // The stock document named by the link does not exist: the link write fails after the insert.
    LinkTo("(R1-77)");
    // The number shown before the save is provisional. It has to survive the failed save, since no
    // invoice has used it up.
    const int provisional = form->fej->tetelszam->AsInteger();
    EXPECT_FALSE(Save());
    // The count is back to its old value although the invoice had already been inserted when the
    // link failed, so the insert and the link stand or fall together.
    EXPECT_EQ(Count(pad), before);
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->getState(), esChanged);
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), provisional);
    // 0 means the form stands on no stored document. A serial left here after the failure would
    // make the form take the document for a stored one.
    EXPECT_EQ(form->currentSerial, 0);
    // With the stock document there the next save stores the invoice once, with its link.
    StockDocument(77);
    // Nothing is entered again between the two saves, so this one succeeds only if the failed save
    // left buyer, lines and link on the form.
    ASSERT_TRUE(Save()) << shown.last();
    EXPECT_EQ(Count(pad), before + 1);
    const int serial = form->currentSerial;
    EXPECT_EQ(serial, LastSerial(pad));
    const anyagfej_rec doc = ReadStockDocument(77);
    // The link is also written into the stock document, in fields whose names say something else:
    // rogzitette holds the pad kind, rogzitesdatum the pad, rogzitesido the serial, and
    // szallitoszam the invoice number as text.
    EXPECT_EQ(doc.rogzitette, 1);
    EXPECT_EQ(doc.rogzitesdatum, pad);
    EXPECT_EQ(doc.rogzitesido, serial);
    EXPECT_EQ(std::string(doc.szallitoszam), std::string(form->fej->szamlaszam->AsString().c_str()));
    auto stored = Read(1, pad, serial);
    ASSERT_EQ(stored->status, 0);
    ASSERT_EQ(stored->link->RecordCount(), 1);
    stored->link->First();
    EXPECT_EQ(S(stored->link->anyagtetelszam->AsString()), "(R1-77)");
}

TEST_F(DocumentsTest, AReferenceWithoutParenthesesIsNoLink) {
    Issue(sfSzamlaKeszites);
    Buyer();
    Add("A1", 1);
    // No stock document 78 exists. Were the text taken for a link, the save would fail as it does
    // for the missing document 77, so a successful save proves that it was ignored.
    LinkTo("R1-78");
    ASSERT_TRUE(Save()) << shown.last();
    EXPECT_EQ(Count(Pad()), 1);
}

TEST_F(DocumentsTest, ThePadsWriteLockHeldElsewhereRefusesTheSaveAndKeepsTheDocument) {
    Issue(sfSzamlaKeszites);
    const int pad = Pad();
    Buyer();
    Add("A1", 1);
    {
        // The lock is held under another user's name for the length of this block. Its destructor
        // releases it at the closing brace, which lets the second save through.
        OtherUserLock other(std::string(root.c_str()), 6, DMod()->moduleCompanies[6], 'w',
                            dbrec::szamla::SZAMLAALLOMANY);
        ASSERT_TRUE(other.held);
        // The refusal must leave a new, changed document. The save after the block uses the same
        // buyer and line without any new entry.
        EXPECT_FALSE(Save());
        EXPECT_EQ(Count(pad), 0);
        EXPECT_EQ(form->getMode(), fmNew);
        EXPECT_EQ(form->getState(), esChanged);
    }
    ASSERT_TRUE(Save()) << shown.last();
    EXPECT_EQ(Count(pad), 1);
}

// ---- copies and cancellations ----

TEST_F(DocumentsTest, CopyAsNewIsAChangedNewDocumentThatIsStoredOnce) {
    const int first = StoreInvoice({{"A1", 2}, {"B2", 3}});
    const int pad = Pad();
    const std::string lines = Numbers();  // with the cash-rounding line of the cash payment
    const double total = form->fej->ertek->AsFloat();
    // The copy is only a filled form so far: currentSerial is 0 and the number shown is the next
    // one of the pad, so with the source at serial 1 the form shows 2. Nothing is stored until
    // Save.
    ASSERT_TRUE(form->copyCurrent());
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->getState(), esChanged);
    EXPECT_EQ(form->currentSerial, 0);
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), first + 1);
    EXPECT_EQ(S(form->fej->vevonev->AsString()), "Kovács Bt.");
    EXPECT_EQ(Numbers(), lines);
    EXPECT_FALSE(form->fej->nyomtatott->AsBoolean());
    ASSERT_TRUE(Save()) << shown.last();
    EXPECT_EQ(Count(pad), 2);
    auto copy = Read(1, pad, first + 1);
    ASSERT_EQ(copy->status, 0);
    // Both counts include the rounding line, so it must be neither lost nor added a second time
    // when the copy is saved.
    EXPECT_EQ(copy->tetelek->RecordCount(), form->tetelek->RecordCount());
    EXPECT_DOUBLE_EQ(copy->fej->ertek->AsFloat(), total);
}

TEST_F(DocumentsTest, CopyAndCancelNeedAStoredUnchangedDocument) {
    Issue(sfSzamlaKeszites);
    Buyer();
    // Cleared so that the count of two below holds just one box for the copy and one for the
    // cancellation.
    shown.shown.clear();
    EXPECT_FALSE(form->copyCurrent());
    EXPECT_FALSE(form->cancelCurrent());
    ASSERT_EQ(shown.shown.size(), 2u);
    EXPECT_EQ(shown.last(), "error " + S(module->GetMessage("msg_func_not_here")) +
                                "|Csak rögzített, változatlan bizonylattal lehetséges.");
    EXPECT_EQ(S(form->fej->vevonev->AsString()), "Kovács Bt.");
}

TEST_F(DocumentsTest, CancellationOfAPrintedInvoiceNegatesItsLinesAndMarksItOnSave) {
    const int first = StoreInvoice({{"A1", 2}, {"B2", 4}});
    const int pad = Pad();
    MarkPrinted(1, pad, first);
    // The print mark was written by the service, so the form must read the invoice again. Without
    // this it would still see an unprinted invoice, which cannot be cancelled.
    ASSERT_TRUE(form->refreshRec(0));
    ASSERT_TRUE(form->cancelCurrent()) << Boxes();
    EXPECT_EQ(form->getMode(), fmNew);
    // Code 2 marks a cancelling invoice; a fresh ordinary document carries 1. stornosorszam points
    // back to the serial of the cancelled one.
    EXPECT_EQ(form->fej->nyomtatasmodkod->AsInteger(), 2);
    EXPECT_EQ(form->fej->stornosorszam->AsInteger(), first);
    // Entry of lines is switched off, since the lines must stay the exact negative of the
    // original's.
    EXPECT_FALSE(form->panTetelsorInput->Enabled());
    // A1 comes to 1270 and B2 to 262.5 a piece, so 2540 + 1050 = 3590 and the cancelling invoice
    // is worth -3590.
    EXPECT_DOUBLE_EQ(form->fej->ertek->AsFloat(), -(2 * 1270 + 4 * 262.5));
    ASSERT_TRUE(Save()) << shown.last();
    const int cancelling = form->currentSerial;
    EXPECT_EQ(cancelling, first + 1);
    auto original = Read(1, pad, first);
    ASSERT_EQ(original->status, 0);
    EXPECT_TRUE(original->fej->ervenytelenitve->AsBoolean());
    // The counterpart field opens the cancelled invoice, and its own field the cancelling one.
    Shot("szamla_keszites_ervenytelenito");
    // The same call works in both directions: from the cancelling invoice it opens the cancelled
    // one in modify mode, and from there it leads back.
    ASSERT_TRUE(form->openCounterpart());
    EXPECT_EQ(form->currentSerial, first);
    EXPECT_EQ(form->getMode(), fmModify);
    ASSERT_TRUE(form->openCounterpart());
    EXPECT_EQ(form->currentSerial, cancelling);
}

// The rate of a euro invoice's cancellation is the cancelled invoice's; a copy takes the rate
// stored for the day, and the copied invoice's when none is stored.
TEST_F(DocumentsTest, ACancellationKeepsTheRateAndACopyTakesTheDaysRate) {
    // One round of the test: whether the invoice is cancelled or copied, whether a rate is stored
    // for the day, and the rate the new document must carry.
    struct Case {
        const char* what;
        bool cancel;
        bool dayRate;  // a rate of 400 is stored for the day
        double rate;
    } cases[] = {
        {"copy without a rate of the day", false, false, 392.15},
        {"copy with a rate of the day", false, true, 400},
        {"cancellation without a rate of the day", true, false, 392.15},
        {"cancellation with a rate of the day", true, true, 392.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RDMDb* params = DMod()->param->GetParamDb();
        // Deletes the rates of the earlier rounds. Each step asks for the first record again
        // rather than the next one, because the record it stood on has just gone.
        for (int st = params->recFirst(dbrec::param::ARFOLYAM); st == 0; st = params->recFirst(dbrec::param::ARFOLYAM))
            ASSERT_EQ(params->deleteRec(), 0);
        if (c.dayRate) {
            arfolyam_rec r{};
            std::strcpy(r.mnbkod, "EUR");
            // The rate is valid from a day long past, and the form still takes it as the rate of
            // the day, so the test does not depend on when it runs.
            r.ervenyes = 20000101;
            r.vetel = r.eladas = 400;
            r.rogzitesido = 400000;
            Put(params, dbrec::param::ARFOLYAM, std::vector<arfolyam_rec>{r});
        }
        const int serial = StoreInvoice({{"A1", 2}});
        const int pad = Pad();
        // The order matters: the stored invoice gets its currency and rate, then its print mark,
        // and only then is it read into the form. The mark is needed because an unprinted invoice
        // cannot be cancelled.
        InEuros(pad, serial);
        MarkPrinted(1, pad, serial);
        ASSERT_TRUE(form->refreshRec(0));
        // Makes sure the form starts from 392.15. Otherwise a 392.15 after the fill would prove
        // nothing about where the rate came from.
        ASSERT_DOUBLE_EQ(form->fej->arfolyam->AsFloat(), 392.15);
        ASSERT_TRUE(c.cancel ? form->cancelCurrent() : form->copyCurrent()) << Boxes();
        EXPECT_EQ(S(form->fej->mnbkod->AsString()), "EUR");
        EXPECT_DOUBLE_EQ(form->fej->arfolyam->AsFloat(), c.rate);
        // The filled document is never saved. Its changed state is dropped so that StoreInvoice in
        // the next round can start a new record on the same form.
        form->resetState();
    }
}

// A saved document names the user who saved it, and printing past it while it is unprinted is
// refused with a box that names it and that user.
TEST_F(DocumentsTest, PrintingPastAnUnprintedInvoiceNamesItAndWhoSavedIt) {
    // logged in as the first program user
    RDMDb* users = DMod()->biltosys->GetBiltosysDb();
    felhasznalo_rec loggedIn{};
    ASSERT_EQ(users->recFirst(dbrec::biltosys::FELHASZNALO), 0);
    ASSERT_EQ(users->recRead(loggedIn), 0);
    // The user must be set before the first save, because the saver is stored with the invoice at
    // that moment.
    host->GetLoginInfo().user = AnsiString(loggedIn.rovidnev);
    const int first = StoreInvoice({{"A1", 1}});
    // Leaves the form on the second invoice while the first is still unprinted, which is the
    // situation the print must refuse.
    ASSERT_GT(StoreInvoice({{"A1", 2}}), first);
    const int pad = Pad();
    // The object Read returns is a temporary that lives to the end of this statement, so the value
    // has to be copied out here.
    const int32_t saver = Read(1, pad, first)->fej->FieldByName("rogzitette")->AsInteger();
    ASSERT_EQ(saver, loggedIn.felhasznalokod) << "the saver is stored";
    const felhasznalo_rec& user = loggedIn;
    shown.shown.clear();
    EXPECT_FALSE(form->print(false));
    const std::string number = S(Read(1, pad, first)->fej->szamlaszam->AsString().Trim());
    EXPECT_NE(shown.last().find("Korábban készített számla még nincs nyomtatva!"), std::string::npos) << shown.last();
    EXPECT_NE(shown.last().find("A(z) " + number + " számla még nincs nyomtatva (rögzítette: " +
                                S(AnsiString(user.felhasznalonev).Trim()) + ")"),
              std::string::npos)
        << shown.last();
}

// The refusals of a fill: the box, then a fresh new document.
struct RefusalCase {
    const char* name;
    // 1 asks for a copy and 2 for a cancellation of the source.
    int sourceKind;
    bool printed;    // the source is printed first
    bool cancelled;  // and cancelled
    // Chooses which of the pair the request names: the cancelling invoice when true, the cancelled
    // one otherwise. It has an effect only together with cancelled.
    bool sourceIsCancelling;
    // The complete recorded text: the kind of the box, its title, a bar and then the message,
    // which may be missing.
    std::string box;
};

class FillRefusalTest : public DocumentsTest, public ::testing::WithParamInterface<RefusalCase> {};

// Brings a source invoice into the state of the case, asks for the forbidden fill and checks two
// things: the exact box, and that the form ends on an empty ordinary document and not on a
// half-filled one.
TEST_P(FillRefusalTest, RefusedFillShowsItsTextAndStartsANewDocument) {
    const RefusalCase& c = GetParam();
    // Not const, since a case may replace it with the serial of the cancelling invoice.
    int source = StoreInvoice({{"A1", 1}});
    const int pad = Pad();
    if (c.printed) MarkPrinted(1, pad, source);
    if (c.cancelled) {
        ASSERT_TRUE(form->refreshRec(0));
        ASSERT_TRUE(form->cancelCurrent());
        ASSERT_TRUE(Save()) << shown.last();
        if (c.sourceIsCancelling) source = form->currentSerial;
    }
    shown.shown.clear();
    // The second argument is the way of filling and follows the source kind: 2 for a cancellation,
    // 1 for a copy. The billing tests pass 4.
    SzamlaKeszitesFuncParams r = form->fillRequest(c.sourceKind, c.sourceKind == 2 ? 2 : 1, {1, pad, source});
    form->request = r;
    EXPECT_FALSE(form->load(form->request));
    EXPECT_EQ(shown.last(), c.box);
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->tetelek->RecordCount(), 0);
    // Back to 1 with line entry enabled: the refused fill must not leave behind the settings of a
    // cancelling invoice.
    EXPECT_EQ(form->fej->nyomtatasmodkod->AsInteger(), 1);
    EXPECT_TRUE(form->panTetelsorInput->Enabled());
}

// In the first case the source is printed, then cancelled, and the request names the cancelling
// invoice. The second names the invoice already cancelled. The third leaves the source unprinted,
// which gives a text of its own under the same title.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillRefusalTest,
    ::testing::Values(RefusalCase{"CopyOfACancellingInvoice", 1, true, true, true,
                                  "error Érvénytelenítő számlát nem lehet másolni!|"},
                      RefusalCase{"CancelAgain", 2, true, true, false,
                                  "error Ezt a bizonylatot nem lehet érvényteleníteni!|"
                                  "Még nem nyomtatott vagy már érvénytelenített ill. érvénytelenítő\n"
                                  "számlát és szállítólevelet nem lehet érvényteleníteni!"},
                      RefusalCase{"CancelUnprinted", 2, false, false, false,
                                  "error Ezt a bizonylatot nem lehet érvényteleníteni!|"
                                  "Csak olyan bizonylatot lehet érvényteleníteni, ami már volt nyomtatva.\n"
                                  "A még nem nyomtatott bizonylatot egyszerűen módosíthatja."}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// ---- billing delivery notes and proformas ----

struct BillingCase {
    const char* name;
    int function;    // the issuing function of the source
    // 8 is the pad kind of delivery notes and 64 that of proformas. It is also the first part of
    // the key under which the source is read back.
    int sourcePad;   // its pad kind
    int sourceKind;  // of the request
};

class BillingTest : public DocumentsTest, public ::testing::WithParamInterface<BillingCase> {};

// Saves a source document on its own form, bills it on the invoice form and reads the source back
// to see the mark. The same request is then loaded a second time and must be refused, so a source
// cannot be billed twice.
TEST_P(BillingTest, SourceIsBilledOnceByAnInvoice) {
    const BillingCase& c = GetParam();
    // The source document, saved on its own form.
    EXPECT_TRUE(module->Front()->CallFunc(c.function, nullptr));
    QApplication::processEvents();
    TSzamlaKeszitesForm* source = c.sourcePad == 8 ? SzallitolevelKeszitesForm : EgyebbizKeszitesForm;
    ASSERT_NE(source, nullptr);
    // Buyer, Add, Save and Pad work on the form pointer, so the source's form is swapped in for
    // the entry and swapped out afterwards. Its pad and serial must be read before the swap back.
    std::swap(form, source);
    Buyer("Szállító Kft.");
    Add("A1", 3);
    ASSERT_TRUE(Save()) << shown.last();
    const int sourceCode = Pad(), sourceSerial = form->currentSerial;
    std::swap(form, source);
    // The invoice from it.
    Issue(sfSzamlaKeszites);
    const int pad = Pad();
    SzamlaKeszitesFuncParams r = form->fillRequest(c.sourceKind, 4, {c.sourcePad, sourceCode, sourceSerial});
    form->request = r;
    ASSERT_TRUE(form->load(form->request)) << Boxes();
    EXPECT_EQ(form->getMode(), fmNew);
    // The new document belongs to the invoice pad, whatever pad the source came from.
    EXPECT_EQ(form->fej->allomanyjelleg->AsInteger(), 1);
    EXPECT_EQ(form->fej->allomanykod->AsInteger(), pad);
    EXPECT_EQ(form->fej->vegjelleg->AsInteger(), c.sourcePad);
    // Until the save the link is the negative serial of the source, so source 1 gives -1. After
    // the save the source itself carries the positive serial of the invoice.
    EXPECT_EQ(form->fej->vegtetelszam->AsInteger(), -sourceSerial);
    EXPECT_EQ(S(form->fej->vevonev->AsString()), "Szállító Kft.");
    EXPECT_EQ(form->tetelek->RecordCount(), 2);  // the line and the reference line
    ASSERT_TRUE(Save()) << shown.last();
    auto billed = Read(c.sourcePad, sourceCode, sourceSerial);
    ASSERT_EQ(billed->status, 0);
    EXPECT_TRUE(billed->fej->vegszamlazva->AsBoolean());
    // The mark and the serial are written to the source by the save of the invoice; loading the
    // request alone stores nothing.
    EXPECT_EQ(billed->fej->vegtetelszam->AsInteger(), form->currentSerial);
    // A second invoice of the same source is refused.
    shown.shown.clear();
    // The request is set again from the untouched copy, so that the second load asks for exactly
    // the same source.
    form->request = r;
    EXPECT_FALSE(form->load(form->request));
    // rfind with position 0 looks at the start only, so this checks the title and leaves the rest
    // of the message open.
    EXPECT_EQ(shown.last().rfind("error Ezt a számlát nem lehet még egyszer kiállítani!|", 0), 0u) << shown.last();
    EXPECT_EQ(form->tetelek->RecordCount(), 0);
    delete source;
}

INSTANTIATE_TEST_SUITE_P(Cases, BillingTest,
                         ::testing::Values(BillingCase{"DeliveryNote", sfSzallitoLevelKeszites, 8, 3},
                                           BillingCase{"Proforma", sfEgyebbizKeszites, 64, 4}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST_F(DocumentsTest, AnInvoiceFromAStockDocumentIsLinkedToItOnSaveAndOnlyOnce) {
    StockDocument(91);
    std::vector<anyaglab_rec> rows;
    for (auto [code, qty, price] : std::vector<std::tuple<const char*, double, double>>{{"A1", 2, 1000}, {"B2", 4, 250}}) {
        anyaglab_rec l{};
        l.raktarkod = 1;
        l.tetelszam = 91;
        // The size is taken before the row is added, so the lines are numbered 1 and 2.
        l.tetelsorszam = static_cast<int32_t>(rows.size()) + 1;
        l.datum = DateToLong(Date());
        Text(l.cikkszam, code);
        l.mozgas = qty;
        l.eladasiar = price;
        rows.push_back(l);
    }
    Put(DMod()->anyag->GetAnyagDb(), dbrec::anyag::ANYAGLAB, rows);
    Issue(sfSzamlaKeszites);
    const int pad = Pad();
    ASSERT_TRUE(form->fillFromStockDocument(1, 91)) << Boxes();
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->getState(), esChanged);
    // The two entries take five characters each, so the first ten are compared and a rounding line
    // after them does not matter.
    EXPECT_EQ(Numbers().substr(0, 10), "1:A1 2:B2 ");
    ASSERT_EQ(form->anyagkontir->RecordCount(), 1);
    form->anyagkontir->First();
    // The fill writes the reference in the same form a user would type, so the save links the
    // invoice by the ordinary way.
    EXPECT_EQ(S(form->anyagkontir->anyagtetelszam->AsString()), "(R1-91)");
    // The stock document made here names no buyer, so one is entered before the save.
    Buyer();
    ASSERT_TRUE(Save()) << shown.last();
    const anyagfej_rec doc = ReadStockDocument(91);
    EXPECT_EQ(doc.rogzitette, 1);
    EXPECT_EQ(doc.rogzitesdatum, pad);
    EXPECT_EQ(doc.rogzitesido, form->currentSerial);
    // The linked document cannot be invoiced again.
    shown.shown.clear();
    EXPECT_FALSE(form->fillFromStockDocument(1, 91));
    // The refusal rests on the link the save wrote into the stock document. The form is left
    // without lines and the pad still holds one invoice.
    EXPECT_EQ(shown.last(), "error A megadott könyvelési tétel nem lehet újra számlázni!|"
                            "A könyvelési tétel már kapcsolódik egy korábbi számlához!");
    EXPECT_EQ(form->tetelek->RecordCount(), 0);
    EXPECT_EQ(Count(pad), 1);
}

// ---- the header ----

struct DeadlineCase {
    const char* name;
    // 1 opens the delivery note form, anything else the invoice form.
    int kind;
    // Set on the pad: the performance date then follows the payment deadline and not the issue
    // date.
    bool continuous;
    int days;  // of the payment method; -1 the method is not in the list
    // Dates as yyyymmdd numbers, where 0 means that the field must be empty.
    int32_t kelt, hatarido, teljesites;
};

class DeadlineTest : public DocumentsTest, public ::testing::WithParamInterface<DeadlineCase> {};

// Sets the payment method and the issue date straight in the datasets and calls the form's
// handlers by hand, in the order a user would leave the fields. The same form then gets a typed
// deadline, to see whether the performance date moves with it.
TEST_P(DeadlineTest, DeadlineAndPerformanceDateFollowTheIssueDate) {
    const DeadlineCase& c = GetParam();
    EXPECT_TRUE(module->Front()->CallFunc(c.kind == 1 ? sfSzallitoLevelKeszites : sfSzamlaKeszites, nullptr));
    QApplication::processEvents();
    form = c.kind == 1 ? SzallitolevelKeszitesForm : SzamlaKeszitesForm;
    ASSERT_NE(form, nullptr);
    PadSetting([&](TDBWSzamlaallomanyCDS* p) { p->folyamatostelj->SetAsBoolean(c.continuous); });
    TDBWFizetesimodCDS* m = form->fizmodok;
    ASSERT_GT(m->RecordCount(), 0);
    m->First();
    // A case with negative days takes a code outside the list and changes no method. The others
    // take the first method and give it the days of the case.
    const int method = c.days < 0 ? 9999 : m->fizetesimodkod->AsInteger();
    if (c.days >= 0) {
        m->Edit();
        m->fizetesihatarido->SetAsInteger(c.days);
        m->Post();
    }
    TDBWSzamlafejCDS* h = form->fej;
    h->Edit();
    h->fizmodkod->SetAsInteger(method);
    // Emptied first, so that a date found here later can only come from the handler.
    h->teljesites->Clear();
    TDateTime kelt;
    ASSERT_TRUE(LongToDateChecked(kelt, c.kelt));
    h->kelt->SetAsDateTime(kelt);
    h->Post();
    form->issueDateEntered();
    // Turns an empty field into 0, so one comparison covers both the dates and the cleared fields.
    auto date = [](TField* f) { return f->IsNull() ? 0 : DateToLong(f->AsDateTime()); };
    EXPECT_EQ(date(h->hatarido), c.hatarido);
    EXPECT_EQ(date(h->teljesites), c.teljesites);
    // A deadline typed by hand moves the performance date of a continuous pad.
    TDateTime typed;
    ASSERT_TRUE(LongToDateChecked(typed, 20130701));
    h->Edit();
    h->hatarido->SetAsDateTime(typed);
    h->Post();
    form->deadlineEntered();
    // On a continuous pad the performance date moves to the typed deadline. On the others it keeps
    // what the issue date gave it, or stays empty on a delivery note.
    EXPECT_EQ(date(h->teljesites), c.continuous ? 20130701 : c.teljesites);
}

// With 8 days, 28 May leads to 5 June because May has 31 days. The continuous pad uses that day
// for the performance date too. An unknown method gives no deadline but still a performance date,
// and the delivery note gets a deadline but no performance date.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeadlineTest,
    ::testing::Values(DeadlineCase{"EightDays", 0, false, 8, 20130528, 20130605, 20130528},
                      DeadlineCase{"ContinuousPad", 0, true, 8, 20130528, 20130605, 20130605},
                      DeadlineCase{"UnknownMethodClearsTheDeadline", 0, false, -1, 20130528, 0, 20130528},
                      DeadlineCase{"DeliveryNoteKeepsItsPerformanceDateEmpty", 1, false, 8, 20130528, 20130605, 0}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST_F(DocumentsTest, PaymentMethodChosenRecomputesTheDeadline) {
    Issue(sfSzamlaKeszites);
    TDBWFizetesimodCDS* m = form->fizmodok;
    ASSERT_GT(m->RecordCount(), 0);
    m->Last();
    const int method = m->fizetesimodkod->AsInteger();
    m->Edit();
    m->fizetesihatarido->SetAsInteger(15);
    m->Post();
    // The method's days are changed in the form's own list before the call, so the deadline must
    // be worked out from that list: the issue date plus 15 days.
    form->applyPayment(method);
    EXPECT_EQ(form->fej->fizmodkod->AsInteger(), method);
    EXPECT_EQ(DateToLong(form->fej->hatarido->AsDateTime()), DateToLong(form->fej->kelt->AsDateTime() + 15));
}

// A foreign buyer: the invoice takes the partner's country; a postal code the list does not hold,
// or none, leaves the typed town on the buyer's and the invoice address.
TEST_F(DocumentsTest, AForeignBuyerKeepsItsTownAndCountry) {
    Issue(sfSzamlaKeszites);
    {
        LocalCds<TDBWPartnerCDS> partner;
        partner->Append();
        partner->FieldByName("partnerkod")->SetAsString("DE1");
        partner->FieldByName("partnernev")->SetAsString("Muster GmbH");
        partner->FieldByName("iranyitoszam")->SetAsString("10115");
        partner->FieldByName("varos")->SetAsString("Berlin");
        partner->FieldByName("orszag")->SetAsString(sys::FromUtf8("Németország").c_str());
        partner->FieldByName("aktiv")->SetAsInteger(1);
        partner->Post();
        // Stored through the service before the buyer's code is entered, because reloadBuyer takes
        // the data from the partner master.
        ASSERT_EQ(DMod()->partner->InsertPartnerKapcs(partner.get(), nullptr, nullptr, nullptr, nullptr, true), 0);
    }
    TDBWSzamlafejCDS* h = form->fej;
    h->Edit();
    h->vevokod->SetAsString("DE1");
    h->Post();
    form->reloadBuyer();
    EXPECT_EQ(S(h->vevonev->AsString()), "Muster GmbH");
    EXPECT_EQ(S(h->orszag->AsString()), "Németország");
    EXPECT_EQ(S(h->varos->AsString()), "Berlin");
    // Edits and posts through the dataset that owns the field, so the same helper serves the
    // header and the invoice address.
    auto set = [](TField* f, const char* text) {
        f->DataSet()->Edit();
        f->SetAsString(sys::FromUtf8(text).c_str());
        f->DataSet()->Post();
    };
    // The address fields can only be edited on an existing row, and the partner was stored without
    // an invoice address.
    if (form->szamlacim->RecordCount() == 0) {
        form->szamlacim->Append();
        form->szamlacim->Post();
    }
    struct Address {
        TQzDBEdit* edit;
        TField* code;
        TField* town;
    };
    // Both addresses have a postal code edit of their own with its own handler, so each is tried
    // with every case.
    const Address addresses[] = {{form->edVevoIrszam, h->iranyitoszam, h->varos},
                                 {form->edSzamlaIrszam, form->szamlacim->FieldByName("iranyitoszam"),
                                  form->szamlacim->FieldByName("varos")}};
    const struct {
        const char *code, *town;
    } cases[] = {{"", "Wien"}, {"A-1010", "Wien"}, {"10115", "Berlin"}};
    // The town goes in first and the code second, then the code's exit handler runs. If that
    // handler cleared or replaced the town on a code it cannot find, the comparison below would
    // show it.
    for (const Address& a : addresses)
        for (const auto& c : cases) {
            set(a.town, c.town);
            set(a.code, c.code);
            // A missing handler must end the test here and not be called on the next line.
            ASSERT_TRUE(static_cast<TWinControl*>(a.edit)->OnExit);
            static_cast<TWinControl*>(a.edit)->OnExit(a.edit);
            EXPECT_EQ(S(a.town->AsString()), c.town) << a.code->FieldName.c_str() << " " << c.code;
        }
}

TEST_F(DocumentsTest, BuyerReloadTakesThePartnersDataAddressPriceFormAndPayment) {
    // The partner with an invoice address, a price form and a payment method of its own.
    TDBWFizetesimodCDS* methods = nullptr;
    Issue(sfSzamlaKeszites);
    methods = form->fizmodok;
    methods->Last();
    // An existing method of the form's list. The partner gets it below, so that the reload has
    // something to carry into the header.
    const int method = methods->fizetesimodkod->AsInteger();
    {
        LocalCds<TDBWPartnerCDS> partner;
        partner->Append();
        partner->FieldByName("partnerkod")->SetAsString("P1");
        partner->FieldByName("partnernev")->SetAsString(sys::FromUtf8("Partner Zrt.").c_str());
        partner->FieldByName("iranyitoszam")->SetAsString("6720");
        partner->FieldByName("varos")->SetAsString("Szeged");
        partner->FieldByName("utca")->SetAsString(sys::FromUtf8("Kárász").c_str());
        partner->FieldByName("aktiv")->SetAsInteger(1);
        partner->FieldByName("arforma")->SetAsInteger(1);
        partner->FieldByName("fizetesimodkod")->SetAsInteger(method);
        partner->Post();
        LocalCds<TDBWSzlacimCDS> address;
        address->Append();
        address->FieldByName("partnerkod")->SetAsString("P1");
        address->FieldByName("nev1")->SetAsString(sys::FromUtf8("Partner Zrt. könyvelés").c_str());
        address->FieldByName("iranyitoszam")->SetAsString("1051");
        address->FieldByName("varos")->SetAsString("Budapest");
        address->FieldByName("utca")->SetAsString("Nádor");
        address->Post();
        // Partner and invoice address are handed over in one call; they belong together by the
        // shared partner code.
        ASSERT_EQ(DMod()->partner->InsertPartnerKapcs(partner.get(), address.get(), nullptr, nullptr, nullptr, true), 0);
    }
    TDBWSzamlafejCDS* h = form->fej;
    h->Edit();
    h->vevokod->SetAsString("P1");
    // Typed before the reload and absent from the partner record, so it shows whether the reload
    // empties fields it has no value for.
    h->lepcsohaz->SetAsString("B");
    h->Post();
    form->reloadBuyer();
    EXPECT_EQ(S(h->vevonev->AsString()), "Partner Zrt.");
    EXPECT_EQ(S(h->varos->AsString()), "Szeged");
    EXPECT_EQ(S(h->utca->AsString()), "Kárász");
    EXPECT_EQ(S(h->lepcsohaz->AsString()), "B");  // kept: not part of the partner's copy
    ASSERT_EQ(form->szamlacim->RecordCount(), 1);
    EXPECT_EQ(S(form->szamlacim->FieldByName("nev1")->AsString()), "Partner Zrt. könyvelés");
    EXPECT_EQ(S(form->szamlacim->FieldByName("iranyitoszam")->AsString()), "1051");
    EXPECT_EQ(h->fizmodkod->AsInteger(), method);
    // The price form goes to the entry row and not to the header, so it takes effect on the lines
    // entered next.
    EXPECT_EQ(form->tetel->arforma->AsInteger(), 1);
    // A new document for the buyer of a request takes the same data.
    SzamlaKeszitesFuncParams r;
    r.mode = fmNew;
    r.allomanyjelleg = 1;
    std::strcpy(r.vevokod, "P1");
    // A name that differs from the stored one on purpose. The check below expects "Partner Zrt.",
    // so the code decides and the name in the request is overwritten from the partner master.
    std::strcpy(r.vevonev, "P");
    form->request = r;
    ASSERT_TRUE(form->load(form->request));
    EXPECT_EQ(S(h->vevonev->AsString()), "Partner Zrt.");
    EXPECT_EQ(S(form->szamlacim->FieldByName("varos")->AsString()), "Budapest");
}

TEST_F(DocumentsTest, PadNoteAndClearNoteChangeTheDocument) {
    Issue(sfSzamlaKeszites);
    form->resetState();
    form->clearNote();
    EXPECT_EQ(form->getState(), esChanged);
    // Reset between the two calls, so that each of them has to set the changed state by itself.
    form->resetState();
    form->padNote();
    EXPECT_EQ(form->getState(), esChanged);
}

TEST_F(DocumentsTest, PadChangeOnlyInANewDocument) {
    StoreInvoice({{"A1", 1}});
    shown.shown.clear();
    // The form stands on a stored invoice here, so the handler must answer with a box. The second
    // call, on a new document, must show nothing and keep the provisional number, as the pad is
    // still the same.
    form->padChanged();
    EXPECT_EQ(shown.last(), "error Tömböt csak új, üres tételben lehet váltani!|");
    ASSERT_TRUE(form->newRec());
    const int serial = form->fej->tetelszam->AsInteger();
    shown.shown.clear();
    form->padChanged();
    EXPECT_TRUE(shown.shown.empty()) << shown.last();
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), serial);
}

// The pad combo is writable while a new document has no lines, and the pad chosen in it (found by
// its id, whatever row the pad list stands on) sets the document up with its currency.
TEST_F(DocumentsTest, APadIsChosenInTheComboOfANewEmptyDocument) {
    szamlaallomany_rec eur{};
    eur.allomanyjelleg = 1;
    eur.allomanykod = 2;
    eur.rogzitette = 1;
    // These two integer fields carry text in their bytes. "2026" fills all four, and "EUR" fills
    // three, with the zero of the cleared record behind it. The currency is the one the header
    // must show once the pad is chosen.
    std::memcpy(&eur.modositasdatum, "2026", 4);
    std::memcpy(&eur.modositasido, "EUR", 3);
    std::strcpy(eur.nev, "Euro tomb");
    std::strcpy(eur.szamlajel, "E");
    eur.azonnalnyomtat = 2 | 1;  // an invoice pad in foreign currency
    eur.raktarkod = 1;
    TypedSingleRecStore<szamlaallomany_rec, dbrec::szamla::SZAMLAALLOMANY> store(&eur);
    ASSERT_EQ(DMod()->szamla->InsertSzamlaallomany(store, "", true), 0);
    Issue(sfSzamlaKeszites);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->tombok->RecordCount(), 2);
    // Picks a row of the combo the way a user would and lets the events run, so the form's own
    // handler does the pad change.
    auto choose = [this](const char* name) {
        TDBLookupComboBox* combo = form->cbAllomany;
        // The list is built again first, so that the rows searched are those of the current pad
        // list.
        combo->RebuildList();
        for (int i = 0; i < combo->ListCount(); ++i)
            if (combo->ListText(i).Pos(name) == 1) {
                combo->SelectListRow(i);
                QApplication::processEvents();
                return;
            }
        // Reached only when no row begins with the name. The loop returns at the first match.
        ADD_FAILURE() << "no pad " << name;
    };
    EXPECT_FALSE(form->cbAllomany->ReadOnly()) << "a new document without lines";
    // The cursor stands on the first pad while the second is chosen. A handler that took the pad
    // from the cursor would set pad 1 and fail the check for 2.
    form->tombok->First();  // the pad list stays where it is
    choose("Euro tomb");
    EXPECT_EQ(Pad(), 2);
    EXPECT_EQ(S(form->fej->mnbkod->AsString()), "EUR");
    // The number starts with the mark of the new pad, so the provisional number was made again
    // after the change and not kept from the old pad.
    EXPECT_EQ(S(form->fej->szamlaszam->AsString()).rfind("E", 0), 0u) << S(form->fej->szamlaszam->AsString());
    Buyer();
    form->fej->Edit();
    form->fej->arfolyam->SetAsFloat(400);
    form->fej->Post();
    Add("A1", 1, 2.5);
    ASSERT_EQ(form->tetelek->RecordCount(), 1) << shown.last();
    EXPECT_TRUE(form->cbAllomany->ReadOnly()) << "a document with lines keeps its pad";
    // The document has a single line, so deleting it makes the document empty and the combo must
    // open again.
    form->lineOperation(TSzamlaKeszitesForm::opTorol);
    EXPECT_FALSE(form->cbAllomany->ReadOnly()) << "its lines deleted, the pad may change again";
    Add("A1", 1, 2.5);
    ASSERT_TRUE(Save()) << shown.last();
    EXPECT_TRUE(form->cbAllomany->ReadOnly()) << "a stored document keeps its pad";
    EXPECT_EQ(Pad(), 2);
    ASSERT_TRUE(form->newRec());
    EXPECT_FALSE(form->cbAllomany->ReadOnly());
}

// ---- printing ----

TEST_F(DocumentsTest, PrintNeedsAStoredUnchangedDocumentAndThePadsOrder) {
    Issue(sfSzamlaKeszites);
    Buyer();
    Add("A1", 1);
    shown.shown.clear();
    // Refused because the document is not stored yet. The later refusal has another reason, the
    // earlier unprinted invoice of the same pad.
    EXPECT_FALSE(form->print(false));
    EXPECT_EQ(shown.last(), "error Nyomtatás nem elérhető!|Nyomtatni csak rögzített, változatlan bizonylatot lehet.");
    ASSERT_TRUE(Save());
    const int first = form->currentSerial;
    StoreInvoice({{"A1", 1}});
    // The second invoice cannot be printed while the first is not.
    shown.shown.clear();
    EXPECT_FALSE(form->print(false));
    // (no program user is logged in here: the saver is unknown)
    EXPECT_EQ(shown.last(), "error Korábban készített számla még nincs nyomtatva!|A(z) " +
                                S(Read(1, Pad(), first)->fej->szamlaszam->AsString().Trim()) +
                                " számla még nincs nyomtatva (rögzítette: ismeretlen felhasználó). A tömb számlái "
                                "csak sorrendben nyomtathatók: előbb ezt kell kinyomtatni.");
    // With the first printed the request reaches the front: the print opens the printing screen
    // on the invoice, the preview hands the invoice's job to the list connector at once.
    MarkPrinted(1, Pad(), first);
    const AnsiString config = dir + "/cfg";
    ASSERT_TRUE(sys::ForceDirectories(config));
    setenv("TERVIX_CONFIG", sys::ToOsPath(config).c_str(), 1);
    RecordedJobs::jobs.clear();
    RecordedJobs::file = sys::JoinPath(config, "dbwprint.ini");
    RegisterListConnectorMaker(6, []() -> DBWListConnector* { return new RecordingConnector; });
    shown.shown.clear();
    // The two recorders are checked separately below, so both have to start empty.
    boxes.boxes.clear();
    form->print(false);
    EXPECT_TRUE(shown.shown.empty()) << shown.last();
    // The text after << is evaluated only when the check fails, so the first element is not
    // touched while the list is empty.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].kind;
    ASSERT_NE(SzamlaNyomtatasForm, nullptr);
    // The lower end of the screen's range must be the second invoice, the one open on the form,
    // and not the first of the pad.
    EXPECT_EQ(SzamlaNyomtatasForm->params->range.Sorszamtol->AsInteger(), form->currentSerial);
    EXPECT_TRUE(RecordedJobs::jobs.empty()) << "the print waits for the screen's button";
    // The preview needs no button on the screen: one job must be recorded as soon as the call
    // returns.
    form->print(true);
    EXPECT_TRUE(shown.shown.empty()) << shown.last();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].kind;
    EXPECT_EQ(RecordedJobs::jobs.size(), 1u);
    // The screen is removed and its events are run before the usual connector is registered again,
    // so nothing of this test is left open for the next.
    delete SzamlaNyomtatasForm;
    QApplication::processEvents();
    RegisterSzamlaListConnector();
    unsetenv("TERVIX_CONFIG");
}

TEST_F(DocumentsTest, APrintFromThePrintingScreenShowsThePrintMarkInTheOpenDocument) {
    StoreInvoice({{"A1", 1}});
    ASSERT_FALSE(form->fej->nyomtatott->AsBoolean());
    // An ASSERT that fails inside the helper only leaves the helper. The wrapper ends the test as
    // well, which would otherwise go on to check a document that was not printed.
    ASSERT_NO_FATAL_FAILURE(PrintFromThePrintingScreen());
    EXPECT_TRUE(form->fej->nyomtatott->AsBoolean());
    EXPECT_TRUE(form->chkNyomtatva->Checked());
    // Showing the mark must not count as a change, or the form would take the freshly printed
    // invoice for an edited one.
    EXPECT_EQ(form->getState(), esClean);
}

TEST_F(DocumentsTest, ThePrintedDocumentShownAgainKeepsTheEntryRowAsTheUserSetIt) {
    StoreInvoice({{"A1", 1}});
    const int warehouse = form->tetel->raktarkod->AsInteger();
    ASSERT_GT(warehouse, 0);
    // another price form than the buyer's and the pad's, chosen for the next line
    const int priceForm = form->tetel->arforma->AsInteger() + 1;
    form->tetel->Edit();
    form->tetel->arforma->SetAsInteger(priceForm);
    form->tetel->Post();
    ASSERT_NO_FATAL_FAILURE(PrintFromThePrintingScreen());
    EXPECT_TRUE(form->fej->nyomtatott->AsBoolean());
    EXPECT_EQ(form->tetel->raktarkod->AsInteger(), warehouse);
    EXPECT_EQ(form->tetel->arforma->AsInteger(), priceForm) << "the print kept the buyer and the pad";
    EXPECT_EQ(form->tetelek->RecordCount(), 1);
    EXPECT_EQ(form->getState(), esClean);
}

TEST_F(DocumentsTest, PrintOfAnInvoiceDatedBeforeThePrintedOneMovesItsDateAndRefuses) {
    const int first = StoreInvoice({{"A1", 1}});
    MarkPrinted(1, Pad(), first);
    StoreInvoice({{"A1", 1}});
    // Back-dated behind the printed one, as an older stored invoice could be.
    const TDateTime printedDate = form->fej->kelt->AsDateTime();
    // Only makes sure the invoice is stored. The date is changed below in the form's dataset and
    // not in the table.
    auto stored = Read(1, Pad(), form->currentSerial);
    ASSERT_EQ(stored->status, 0);
    {
        form->fej->Edit();
        form->fej->kelt->SetAsDateTime(printedDate - 3);
        form->fej->Post();
        // Printing is refused for a changed document. The state is reset so that the call gets as
        // far as the check of the date.
        form->resetState();
    }
    shown.shown.clear();
    EXPECT_FALSE(form->print(false));
    EXPECT_EQ(shown.last(), "error Nem szabad a korábbiakhoz képest visszadátumozni!|");
    // The refused print also corrects the date: three days back on the form, it is moved up again
    // to the day of the printed invoice. Both were issued on the same day, so the date saved from
    // the second one serves for the comparison.
    EXPECT_EQ(DateToLong(form->fej->kelt->AsDateTime()), DateToLong(printedDate));
}

TEST_F(DocumentsTest, SelectRunHandsTheSavedKeyBack) {
    SzamlaKeszitesFuncParams r;
    // Asks for a modal run that hands the key of the saved document back in this same structure.
    r.select = 1;
    r.mode = fmNew;
    r.allomanyjelleg = 1;
    int savedSerial = 0;
    bool ran = false;
    std::function<void()> poll;
    // The modal call below does not return until the form closes, so the entry is done from a
    // timer inside its event loop. The function sets itself up again every 5 ms until the form is
    // there.
    poll = [&] {
        TSzamlaKeszitesForm* f = nullptr;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* k = dynamic_cast<TSzamlaKeszitesForm*>(Screen->Forms(i)); k && k->modal) f = k;
        // A modal form may exist before its document is loaded, so this also waits for the header
        // row and the new mode.
        if (!f || f->fej->RecordCount() == 0 || f->getMode() != fmNew) {
            QTimer::singleShot(5, poll);
            return;
        }
        ran = true;
        // Puts the modal form where the helpers look for it, and takes it out again after the
        // save.
        std::swap(form, f);
        Buyer();
        Add("A1", 1);
        // No other step closes the form, so the save itself must end the modal run.
        EXPECT_TRUE(Save()) << shown.last();
        savedSerial = form->currentSerial;
        std::swap(form, f);
    };
    QTimer::singleShot(5, poll);
    EXPECT_TRUE(module->Front()->CallFunc(sfSzamlaKeszites, &r));
    EXPECT_TRUE(ran);
    EXPECT_GT(savedSerial, 0);
    // The structure passed in is also the result: it now holds the serial that was read inside the
    // timer.
    EXPECT_EQ(r.tetelszam, savedSerial);
    EXPECT_EQ(r.allomanyjelleg, 1);
    EXPECT_EQ(SzamlaKeszitesForm, nullptr);  // the module's own form is untouched
}

// ---- validation rules at saving ----

struct EInvoiceCase {
    const char* name;
    // Either of the two makes the document an e-invoice, the buyer's own setting or that of the
    // pad.
    bool partnerEInvoice, padEInvoice;
    const char* email;
    bool saved;
};

class EInvoiceTest : public DocumentsTest, public ::testing::WithParamInterface<EInvoiceCase> {};

TEST_P(EInvoiceTest, AnEInvoiceBuyerNeedsAnEmailAddress) {
    const EInvoiceCase& c = GetParam();
    {
        LocalCds<TDBWPartnerCDS> partner;
        partner->Append();
        partner->FieldByName("partnerkod")->SetAsString("E1");
        partner->FieldByName("partnernev")->SetAsString("E Kft.");
        partner->FieldByName("aktiv")->SetAsInteger(1);
        partner->eszamla->SetAsBoolean(c.partnerEInvoice);
        partner->email->SetAsString(c.email);
        partner->Post();
        ASSERT_EQ(DMod()->partner->InsertPartnerKapcs(partner.get(), nullptr, nullptr, nullptr, nullptr, true), 0);
    }
    Issue(sfSzamlaKeszites);
    PadSetting([&](TDBWSzamlaallomanyCDS* p) { p->eszamla->SetAsBoolean(c.padEInvoice); });
    Buyer("E Kft.");
    form->fej->Edit();
    // Ties the header to the stored partner by its code. The name alone would not lead the save to
    // the partner's settings and e-mail address.
    form->fej->vevokod->SetAsString("E1");
    form->fej->Post();
    Add("A1", 1);
    shown.shown.clear();
    EXPECT_EQ(Save(), c.saved) << shown.last();
    EXPECT_EQ(Count(Pad()), c.saved ? 1 : 0);
    if (!c.saved) {
        EXPECT_EQ(shown.last(), "error E-számla rögzítéséhez és nyomtatásához\n kötelező a vevőhöz e-mail címet megadni!|");
    }
}

// Without an address the save fails if the partner or the pad asks for an e-invoice. It passes
// when neither does, or when the partner has an address.
INSTANTIATE_TEST_SUITE_P(Cases, EInvoiceTest,
                         ::testing::Values(EInvoiceCase{"PlainBuyer", false, false, "", true},
                                           EInvoiceCase{"EInvoiceBuyerWithoutEmail", true, false, "", false},
                                           EInvoiceCase{"EInvoicePadWithoutEmail", false, true, "", false},
                                           EInvoiceCase{"EInvoiceBuyerWithEmail", true, false, "a@b.hu", true}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST_F(DocumentsTest, APrintedOrCancelledInvoiceIsNotModified) {
    const int printed = StoreInvoice({{"A1", 1}});
    const int pad = Pad();
    // Done before the second invoice is stored, so only the first one is marked printed.
    MarkPrinted(1, pad, printed);
    const int cancelled = StoreInvoice({{"B2", 1}});
    // Marked through the service, with no cancelling invoice made on the form. It stays unprinted,
    // so the box can only come from the cancellation.
    ASSERT_EQ(DMod()->szamla->StornoSzamla(1, pad, cancelled, 1, pad, 99, true), 0);
    for (auto [serial, box] : std::vector<std::pair<int, std::string>>{
             {printed, "error Nyomtatott számla már nem módosítható!|"},
             {cancelled, "error Érvénytelenített számla már nem módosítható!|"}}) {
        SzamlaKeszitesFuncParams r;
        r.mode = fmModify;
        r.allomanyjelleg = 1;
        r.allomanykod = pad;
        r.tetelszam = serial;
        form->request = r;
        // Opening such an invoice for modification is allowed; the refusal comes at the save.
        ASSERT_TRUE(form->load(form->request));
        Buyer("Más Bt.");
        shown.shown.clear();
        EXPECT_FALSE(Save());
        EXPECT_EQ(shown.last(), box);
        EXPECT_EQ(form->getMode(), fmModify);
        // The entry stays on the form as changed, while the stored invoice read below still has
        // its old buyer.
        EXPECT_EQ(form->getState(), esChanged);
        auto stored = Read(1, pad, serial);
        EXPECT_EQ(S(stored->fej->vevonev->AsString()), "Kovács Bt.");
    }
}

class SaveShortageTest : public DocumentsTest, public ::testing::WithParamInterface<ShortageCase> {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // tested before more work is done.
        if (HasFatalFailure()) return;
        SetSwitch(27, true);
        // The module is taken down and started again after the switch is set, so that it runs with
        // the new value from its start.
        module.reset();
        Start();
    }
};

TEST_P(SaveShortageTest, ModeDecidesOverTheSave) {
    const ShortageCase& c = GetParam();
    Issue(sfSzamlaKeszites);
    Buyer();
    Add("A1", 3);  // nothing was ever received; the pad does not post to stock yet
    ASSERT_EQ(form->tetelek->RecordCount(), 1);
    // Stock posting is turned on only after the line is in. The shortage is thus first met by the
    // save, which is the check meant here, and not by the entry of the line.
    PadSetting([](TDBWSzamlaallomanyCDS* p) { p->raktarikonyveles->SetAsBoolean(true); });
    form->stockShortageMode = c.mode;
    shown.shown.clear();
    EXPECT_EQ(Save(), c.accepted) << shown.last();
    EXPECT_EQ(Count(Pad()), c.accepted ? 1 : 0);
    // Tests the first character of the text: a case without one expects that no box appears at
    // all.
    if (*c.box) {
        EXPECT_EQ(shown.last().rfind(c.box, 0), 0u) << shown.last();
    } else {
        EXPECT_TRUE(shown.shown.empty()) << shown.last();
    }
}

// Mode 1 refuses the save, mode 2 warns with the same text and stores the invoice, and mode 3
// stores it in silence.
INSTANTIATE_TEST_SUITE_P(
    Modes, SaveShortageTest,
    ::testing::Values(
        ShortageCase{"Refuse", 1, false, "error Nincs elég készlet a kért termékből! (A1)|A szabad készlet jelenleg 0"},
        ShortageCase{"Warn", 2, true, "warning Nincs elég készlet a kért termékből! (A1)|A szabad készlet jelenleg 0"},
        ShortageCase{"Accept", 3, true, ""}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST_F(DocumentsTest, APadThatPrintsAtOnceSendsTheSavedInvoiceToThePrint) {
    Issue(sfSzamlaKeszites);
    PadSetting([](TDBWSzamlaallomanyCDS* p) { p->azonnalinyomtatas->SetAsBoolean(true); });
    Buyer();
    Add("A1", 1);
    boxes.boxes.clear();
    ASSERT_TRUE(Save()) << shown.last();
    // The print request opens the printing screen on the saved invoice.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].kind;
    // No print was asked for in this test, so the screen can only have been opened by the save.
    ASSERT_NE(SzamlaNyomtatasForm, nullptr);
    EXPECT_EQ(SzamlaNyomtatasForm->params->range.Sorszamtol->AsInteger(), form->currentSerial);
    delete SzamlaNyomtatasForm;
    QApplication::processEvents();
}

TEST_F(DocumentsTest, SelectRunClosedWithoutSavingHandsNothingBack) {
    SzamlaKeszitesFuncParams r;
    r.select = 1;
    r.mode = fmNew;
    r.allomanyjelleg = 1;
    // A value other than 0, so that the 0 at the end shows the field was really cleared and not
    // merely left alone.
    r.tetelszam = 5;
    std::function<void()> poll;
    poll = [&] {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* k = dynamic_cast<TSzamlaKeszitesForm*>(Screen->Forms(i)); k && k->modal && k->getMode() == fmNew) {
                // Ends the modal run without a save, so the call below returns and the result can
                // be checked.
                k->SetModalResult(mrCancel);
                return;
            }
        QTimer::singleShot(5, poll);
    };
    QTimer::singleShot(5, poll);
    EXPECT_TRUE(module->Front()->CallFunc(sfSzamlaKeszites, &r));
    EXPECT_EQ(r.tetelszam, 0);
}

TEST_F(DocumentsTest, OtherActionsMenuRunsItsCommands) {
    const int first = StoreInvoice({{"A1", 1}});
    TMenuItem* items = form->egyebMenu->Items();
    TMenuItem* copy = nullptr;
    // The command is looked up by its caption, so the order of the menu does not matter to the
    // test.
    for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i)->Caption == "Másolás újként"_a) copy = items->Items(i);
    ASSERT_NE(copy, nullptr);
    copy->OnClick(copy);
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), first + 1);
    EXPECT_EQ(form->getState(), esChanged);
    // An earlier document is chosen in the invoice search; closed without a choice, the new
    // document stays as it was.
    boxes.boxes.clear();
    bool searched = false;
    std::function<void()> poll;
    // The click below waits in the search screen. This timer finds the visible screen and cancels
    // it, and the flag proves that it was really opened.
    poll = [&] {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* k = dynamic_cast<TSzamlaKeresesForm*>(Screen->Forms(i)); k && k->Visible()) {
                searched = true;
                k->SetModalResult(mrCancel);
                return;
            }
        QTimer::singleShot(5, poll);
    };
    QTimer::singleShot(5, poll);
    form->btnEgyeb->btnDropdownButton->OnClick(form->btnEgyeb->btnDropdownButton);
    EXPECT_TRUE(searched);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].kind;
    EXPECT_EQ(form->getMode(), fmNew);
    EXPECT_EQ(form->fej->tetelszam->AsInteger(), first + 1);
}

// ---- end to end through the screen ----

TEST_F(DocumentsTest, IssueReopenCopyPrintAndCancelThroughTheScreen) {
    {
        LocalCds<TDBWPartnerCDS> partner;
        partner->Append();
        partner->FieldByName("partnerkod")->SetAsString("B1");
        partner->FieldByName("partnernev")->SetAsString(sys::FromUtf8("Bolt Kft.").c_str());
        partner->FieldByName("iranyitoszam")->SetAsString("7621");
        partner->FieldByName("varos")->SetAsString(sys::FromUtf8("Pécs").c_str());
        partner->FieldByName("utca")->SetAsString(sys::FromUtf8("Király").c_str());
        partner->FieldByName("aktiv")->SetAsInteger(1);
        partner->Post();
        ASSERT_EQ(DMod()->partner->InsertPartnerKapcs(partner.get(), nullptr, nullptr, nullptr, nullptr, true), 0);
    }
    // Saves through the form's connector if it has one and directly otherwise. The navigation
    // below goes the same way.
    auto commit = [this] {
        int reason = 0;
        DbFormConnector* c = form->getConnector();
        return c ? c->commit(reason) : form->commitRec(reason);
    };
    auto navigate = [this](int op) {
        DbFormConnector* c = form->getConnector();
        return c ? c->navigate(op) : form->navigateRec(op);
    };
    // Lists goods code and quantity of each line that has a code, which leaves out lines without
    // goods such as the cash rounding. It walks the form's own dataset and so moves its cursor.
    auto goods = [this] {
        std::string out;
        for (form->tetelek->First(); !form->tetelek->Eof(); form->tetelek->Next())
            if (!form->tetelek->arukod->AsString().IsEmpty())
                out += S(form->tetelek->arukod->AsString()) + "x" + std::to_string(form->tetelek->mennyiseg->AsInteger()) + " ";
        return out;
    };
    // An invoice of three lines for the stored buyer, taken over as the buyer search does.
    Issue(sfSzamlaKeszites);
    const int pad = Pad();
    form->fej->Edit();
    form->fej->vevokod->SetAsString("B1");
    form->fej->Post();
    form->reloadBuyer();
    EXPECT_EQ(S(form->fej->varos->AsString()), "Pécs");
    Add("A1", 2);
    Add("B2", 4);
    Add("A1", 1);
    ASSERT_TRUE(commit()) << shown.last();
    const int first = form->currentSerial;
    EXPECT_EQ(form->getMode(), fmModify);
    // Closed, opened again, walked back to it in the pad.
    form->Close();
    QApplication::processEvents();
    // The closed form is gone once the events have run, so the pointer is dropped here before
    // Issue sets it to the new form.
    form = nullptr;
    ASSERT_EQ(SzamlaKeszitesForm, nullptr);
    Issue(sfSzamlaKeszites);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->getMode(), fmNew);
    // From the new document this step lands on the only stored invoice of the pad.
    ASSERT_TRUE(navigate(11));
    EXPECT_EQ(form->currentSerial, first);
    EXPECT_EQ(goods(), "A1x2 B2x4 A1x1 ");
    EXPECT_EQ(S(form->fej->vevonev->AsString()), "Bolt Kft.");
    // Copied as new and saved.
    ASSERT_TRUE(form->copyCurrent());
    ASSERT_TRUE(commit()) << shown.last();
    const int second = form->currentSerial;
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(goods(), "A1x2 B2x4 A1x1 ");
    // The first printed by the print run, then cancelled on the screen.
    MarkPrinted(1, pad, first);
    // One step back from the copy to the first invoice. It is read again on the way, so the print
    // mark set by the service is visible without a refresh.
    ASSERT_TRUE(navigate(9));
    EXPECT_EQ(form->currentSerial, first);
    EXPECT_TRUE(form->fej->nyomtatott->AsBoolean());
    // Goes through the button and not through cancelCurrent, so the wiring of the button is tested
    // too.
    form->btnSztorno->OnClick(form->btnSztorno);
    EXPECT_EQ(form->getMode(), fmNew);
    ASSERT_TRUE(commit()) << shown.last();
    const int third = form->currentSerial;
    EXPECT_EQ(third, second + 1);
    // What is stored is what the services give: the numbers of the pad, the cancellation marks.
    LocalCds<TDBWSzamlaallomanyCDS> pads;
    SzamlaallomanyCDSStore ps(pads.get());
    ASSERT_EQ(DMod()->szamla->ReadSzamlaallomanyok(ps, 1, true), 0);
    bool found = false;
    for (pads->First(); !pads->Eof() && !found; pads->Next()) found = pads->allomanykod->AsInteger() == pad;
    pads->Prior();
    ASSERT_TRUE(found);
    for (int serial : {first, second, third}) {
        auto stored = Read(1, pad, serial);
        ASSERT_EQ(stored->status, 0);
        char number[17] = {};
        // Builds the expected number from the pad's own settings and the serial. The stored number
        // must match it for the original, the copy and the cancelling invoice alike.
        DBWSzamla::FormatSzamlaszam(number, pads->szamlaszamforma->AsInteger(), pads->szamlajel->AsString().c_str(),
                                    serial, pads->idoszak->AsString().c_str(), 1, pad, pads->tombtipus->AsInteger());
        EXPECT_EQ(S(stored->fej->szamlaszam->AsString()), S(number)) << serial;
        // None of the three came from a stock document, so there may be no link row, or one
        // without a reference.
        EXPECT_EQ(stored->link->RecordCount() == 0 || stored->link->anyagtetelszam->AsString().IsEmpty(), true);
    }
    auto cancelled = Read(1, pad, first);
    EXPECT_TRUE(cancelled->fej->ervenytelenitve->AsBoolean());
    EXPECT_TRUE(cancelled->fej->nyomtatott->AsBoolean());
    auto copy = Read(1, pad, second);
    EXPECT_FALSE(copy->fej->ervenytelenitve->AsBoolean());
    EXPECT_FALSE(copy->fej->nyomtatott->AsBoolean());
    EXPECT_DOUBLE_EQ(copy->fej->ertek->AsFloat(), cancelled->fej->ertek->AsFloat());
    auto cancelling = Read(1, pad, third);
    EXPECT_EQ(cancelling->fej->nyomtatasmodkod->AsInteger(), 2);
    EXPECT_EQ(cancelling->fej->stornosorszam->AsInteger(), first);
    EXPECT_FALSE(cancelling->fej->nyomtatott->AsBoolean());
    // The copy has the same value as the cancelled invoice and the cancelling one its negative, so
    // the original and its cancellation add up to zero.
    EXPECT_DOUBLE_EQ(cancelling->fej->ertek->AsFloat(), -cancelled->fej->ertek->AsFloat());
}

TEST_F(DocumentsTest, AmountStillToBePaidSubtractsTheSettlements) {
    Issue(sfSzamlaKeszites);
    PadSetting([](TDBWSzamlaallomanyCDS* p) { p->kiegyenlites->SetAsBoolean(true); });
    Buyer();
    ASSERT_TRUE(PayByTransfer());
    Add("A1", 2);
    ASSERT_TRUE(Save()) << shown.last();
    const int pad = Pad(), serial = form->currentSerial;
    const double total = form->fej->ertek->AsFloat();
    // With no payment recorded the amount still to be paid is the whole total.
    EXPECT_DOUBLE_EQ(form->fej->FieldByName("fizetendo")->AsFloat(), total);
    // One payment of the invoice recorded in the finance module, then the form read again.
    const auto pay = [&](double value, const char* currency, double rate) {
        LocalCds<TDBWKiegyenlitesCDS> row;
        row->Append();
        row->FieldByName("ertek")->SetAsFloat(value);
        row->FieldByName("mnbkod")->SetAsString(currency);
        row->FieldByName("arfolyam")->SetAsFloat(rate);
        row->FieldByName("kiallitva")->SetAsInteger(DateToLong(Date()));
        row->FieldByName("teljesitve")->SetAsInteger(DateToLong(Date()));
        row->FieldByName("szamlajelleg")->SetAsInteger(1);
        row->FieldByName("szamlaallomany")->SetAsInteger(pad);
        row->FieldByName("szamlasorszam")->SetAsInteger(serial);
        row->Post();
        CDSRecStore<kiegyenlites_rec, 0> store(row.get());
        int32_t document = 0, code = 0;
        ASSERT_EQ(DMod()->penzugy->InsertSzamlaKiegyenlites(store, pad, serial, &document, &code, true), 0);
        ASSERT_TRUE(form->refreshRec(0));
    };
    pay(1000, "", 0);
    EXPECT_DOUBLE_EQ(form->fej->FieldByName("fizetendo")->AsFloat(), total - 1000);

    // a payment of 2 euros on the invoice that names the euro's rate lowers it by their forints
    InEuros(pad, serial);
    pay(2, "EUR", 392.15);
    // 2 euros at 392.15 are 784.3, taken off on top of the 1000 paid before.
    EXPECT_DOUBLE_EQ(form->fej->FieldByName("fizetendo")->AsFloat(), total - 1000 - 784.3);
}

TEST_F(DocumentsTest, ReadAndCopiedDocumentsShowTheNamesOfTheirCollectorCodes) {
    StoreCollectorCode();
    Issue(sfSzamlaKeszites);
    Buyer();
    Add("A1", 1);
    TDBWSzlaanyagkontirCDS* l = EditStockRow();
    l->arugyujto1->SetAsString("M1");
    l->Post();
    ASSERT_TRUE(Save()) << shown.last();
    // The name stands in a dataset of its own, apart from the code in the stock row, so a load
    // must look it up separately. Index 1 belongs to arugyujto1.
    auto name = [this] { return S(form->gyujtokodok[1]->gyujtonev->AsString()); };
    EXPECT_EQ(name(), "Munka egy");
    form->gyujtokodok[1]->Edit();
    // Clears the name but not the code. The copy can show it again only by looking the code up,
    // not by keeping what was on the form.
    form->gyujtokodok[1]->gyujtonev->Clear();
    form->gyujtokodok[1]->Post();
    ASSERT_TRUE(form->copyCurrent());
    EXPECT_EQ(name(), "Munka egy");
}

// A load starts from empty datasets: a new document after one with collector codes shows no
// name of the codes it does not have.
TEST_F(DocumentsTest, ANewDocumentKeepsNoCodeNameOfTheDocumentBefore) {
    StoreCollectorCode();
    Issue(sfSzamlaKeszites);
    Buyer();
    Add("A1", 1);
    LinkTo("");
    form->anyagkontir->Edit();
    form->anyagkontir->arugyujto1->SetAsString("M1");
    form->anyagkontir->Post();
    ASSERT_TRUE(Save()) << shown.last();
    auto name = [this] {
        // The dataset may have no row at all for a document without codes, and that counts as no
        // name.
        return form->gyujtokodok[1]->RecordCount() == 0 ? std::string() : S(form->gyujtokodok[1]->gyujtonev->AsString());
    };
    // The name is shown after a load first, so that there is something the new document could
    // wrongly keep.
    ASSERT_TRUE(form->refreshRec(0));
    EXPECT_EQ(name(), "Munka egy");
    ASSERT_TRUE(form->newRec());
    EXPECT_EQ(S(form->anyagkontir->arugyujto1->AsString()), "");
    EXPECT_EQ(name(), "");
    EXPECT_EQ(form->getState(), esClean);
    // the name edit still takes a code's name
    form->gyujtokodok[1]->Edit();
    form->gyujtokodok[1]->gyujtonev->SetAsString("X");
    form->gyujtokodok[1]->Post();
    EXPECT_EQ(name(), "X");
}

// "Számlasorok" hides the footer and shrinks the header to its pad-and-number row; a second
// click brings both back.
TEST_F(DocumentsTest, TheLinesButtonTradesTheFooterAndHeaderForLines) {
    Issue(sfSzamlaKeszites);
    Buyer();
    Add("A1", 1);
    // The full height is kept so that the second click can be checked against it exactly.
    const int full = form->panHead->Height();
    ASSERT_TRUE(form->panFooter->Visible());
    form->btnReszletek->OnClick(form->btnReszletek);
    EXPECT_FALSE(form->panFooter->Visible());
    EXPECT_EQ(form->panHead->Height(), form->panSzamlaszam1->Height() + 10);
    EXPECT_GT(form->pageTetel->Height(), 0);
    Shot("szamla_keszites_szamlasorok");
    form->btnReszletek->OnClick(form->btnReszletek);
    EXPECT_TRUE(form->panFooter->Visible());
    EXPECT_EQ(form->panHead->Height(), full);
}

TEST_F(DocumentsTest, WithoutTheRightToCreateNothingOpensAndNothingIsStored) {
    const int first = StoreInvoice({{"A1", 1}});
    const int pad = Pad();
    Buyer("Más Bt.");
    form->setState(esChanged);
    // The right is taken away only after the invoice is stored and changed, so the refusals below
    // are due to the right alone.
    host->rights.level = 0;
    EXPECT_FALSE(Save());
    EXPECT_FALSE(form->newRec());
    // A changed document cannot be copied in any case. With the state reset, the missing right is
    // the only reason left for the refusal.
    form->resetState();
    EXPECT_FALSE(form->copyCurrent());
    EXPECT_EQ(form->getMode(), fmModify);
    EXPECT_EQ(Count(pad), 1);
    EXPECT_EQ(S(Read(1, pad, first)->fej->vevonev->AsString()), "Kovács Bt.");
    // The issuing function without a request opens no form.
    delete form;
    form = nullptr;
    ASSERT_EQ(SzamlaKeszitesForm, nullptr);
    // The call reports success although it opens nothing, so the missing form is the only sign of
    // the refusal.
    EXPECT_TRUE(module->Front()->CallFunc(sfSzamlaKeszites, nullptr));
    QApplication::processEvents();
    EXPECT_EQ(SzamlaKeszitesForm, nullptr);
}

TEST_F(DocumentsTest, AnInvoiceOfSeveralDeliveryNotesMarksEveryOneBilled) {
    EXPECT_TRUE(module->Front()->CallFunc(sfSzallitoLevelKeszites, nullptr));
    QApplication::processEvents();
    TSzamlaKeszitesForm* notes = SzallitolevelKeszitesForm;
    ASSERT_NE(notes, nullptr);
    std::swap(form, notes);
    std::vector<int> serials;
    for (const char* code : {"A1", "B2"}) {
        // The first note goes into the new document the form opened with; only the later ones need
        // a new record.
        if (!serials.empty()) {
            ASSERT_TRUE(form->newRec());
        }
        Buyer("Szállító Kft.");
        Add(code, 2);
        ASSERT_TRUE(Save()) << shown.last();
        serials.push_back(form->currentSerial);
    }
    const int notePad = Pad();
    std::swap(form, notes);
    Issue(sfSzamlaKeszites);
    SzamlaKeszitesFuncParams r = form->fillRequest(TSzamlaKeszitesForm::kForrasSzallitolevel, 4, {8, notePad, serials[0]});
    // The request's key names the first note only, and the text field lists all of them by serial,
    // such as "1,2". The save must mark every note in the list, not just the one in the key.
    const std::string list = std::to_string(serials[0]) + "," + std::to_string(serials[1]);
    std::strcpy(r.szoveg, list.c_str());
    form->request = r;
    ASSERT_TRUE(form->load(form->request)) << Boxes();
    ASSERT_TRUE(Save()) << shown.last();
    for (int serial : serials) {
        auto billed = Read(8, notePad, serial);
        ASSERT_EQ(billed->status, 0);
        EXPECT_TRUE(billed->fej->vegszamlazva->AsBoolean()) << serial;
        // Both notes point to the same invoice, so one invoice can close several delivery notes.
        EXPECT_EQ(billed->fej->vegtetelszam->AsInteger(), form->currentSerial) << serial;
    }
    delete notes;
}

}  // namespace
}  // namespace szamlatest
