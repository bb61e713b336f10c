// The invoice settlement form on a company with an invoice pad and three invoices: numbering in
// the pad's register, what is still payable, the checks of a save, correcting and deleting (in one
// transaction), choosing another invoice while typing, navigation, and two recorders at once.
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/penzugy/bizonylatfejcds.h"
#include "tests/tervix/services/szamlatest.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/modules/penzugy/kiegyenliteskeresesform.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/torzs/gyujtokodparams.h"
#include "platform/vcl/menus.h"
#include "vclkit/Dropdownbutton.h"
#include "platform/sys/inifiles.h"
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"
#include "tervix/modules/szamla/szamlaparams.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"

namespace {

using szamlatest::Header;
using szamlatest::Invoice;
using szamlatest::Pad;

// The pad's "Kiegyenlítés kezelés" flag among its flag bits.
constexpr int16_t kKiegyenlitesKezeles = 1 << 7;

const ModuleEntry kModules[] = {
    {103, "FEL", "felugyelet"}, {104, "TOR", "torzs"},   {105, "PAR", "partner"},
    {106, "SZA", "szamla"},     {108, "PEN", "penzugy"}, {111, "KES", "keszlet"}, {0, "", ""},
};

// The invoice module's front as the settlement form calls it: the chooser answers with the
// invoice it is told to.
class FakeInvoiceFront : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    bool CallFunc(int index, void* argument) override {
        calls.push_back(index);
        // Index 0 is the invoice chooser. The request is copied before it is overwritten, so a
        // test can compare what the form asked with what it was told.
        if (index == 0) {
            auto* r = static_cast<SzamlaKeresesFuncParams*>(argument);
            asked = *r;
            // With answerPad 0 the kind and the pad both come back as 0, which stands for nothing
            // chosen although the call still returns true.
            r->allomanyjelleg = answerPad ? 1 : 0;
            r->allomanykod = answerPad;
            r->tetelszam = answerSerial;
        }
        return true;
    }
    std::vector<int> calls;
    SzamlaKeresesFuncParams asked;
    int answerPad = 0, answerSerial = 0;
};

// A form whose settlement-line delete fails after the document is gone.
class FailingDeleteForm : public TSzamlaKiegyenlitesForm {
public:
    using TSzamlaKiegyenlitesForm::TSzamlaKiegyenlitesForm;

protected:
    // Replaces the second step of a delete with a failure. The 5 is expected to come out as
    // deleteRec's reason.
    int deleteLine(int32_t, int32_t, int32_t) override { return 5; }
};

// One payment row of invoice {1, 1, serial} on a day of March 2010.
void Payment(TDBWKiegyenlitesCDS* row, int serial, double value, int day, const char* number) {
    row->Append();
    // Kind 8 and register 1 form the key {8, 1} under which BalanceAndSum reads the register, so
    // these payments add up in that balance.
    row->bizjellegkod->SetAsInteger(8);
    row->bizadatbaziskod->SetAsInteger(1);
    row->ertek->SetAsFloat(value);
    row->kiallitva->SetAsDateTime(TDateTime(2010, 3, day));
    row->bizonylatszam->SetAsString(number);
    row->szamlajelleg->SetAsInteger(1);
    row->szamlaallomany->SetAsInteger(1);
    row->szamlasorszam->SetAsInteger(serial);
    row->Post();
}

// One recorder of its own session: `count` payments of the invoice, a refused lock (the other
// recorder writing) tried again; 0 when every payment was stored, else the failing status.
int RecordAlone(const std::string& root, int serial, double value, int count) {
    // Works on its own session and not on the fixture's, so two calls can run in two threads or
    // two child processes.
    DKYSession s;
    s.setup(root.c_str(), "", "INTERNAL");
    s.busyRetryPauseMs = 1;
    // 100 marks a failed setup and differs from the retry status 5. It also fits into the exit
    // status by which a child process reports it.
    if (!s.open() || !s.openModuleDb(0, 0) || !s.loadCatalogue()) return 100;
    int companies[kModuleCount] = {};
    s.moduleCompanies(companies, 1);
    for (int m : {2, 6, 1, 11}) s.openModuleDb(m, companies[m]);
    int result = 0;
    {
        // The service points at the session, so the enclosing block ends its life before the
        // session is closed.
        DBWPenzugy svc(&s);
        for (int i = 0; i < count && result == 0; ++i) {
            LocalCds<TDBWKiegyenlitesCDS> row;
            Payment(row.get(), serial, value, 5, "T");
            CDSRecStore<kiegyenlites_rec, 0> store(row.get());
            int32_t item = 0, line = 0;
            // Starting at 5 lets the loop run at least once. Each further 5 is followed by a 2 ms
            // sleep, so 500 tries sleep for at least a second before the recorder gives up and
            // returns 5.
            int status = 5;
            for (int tries = 0; tries < 500 && status == 5; ++tries) {
                status = svc.InsertSzamlaKiegyenlites(store, 1, serial, &item, &line, true);
                if (status == 5) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // A status other than 0 ends the outer loop too, so the first payment that fails
            // decides what the caller sees.
            result = status;
        }
    }
    s.closeAll();
    s.close();
    return result;
}

class KiegyenlitesTest : public FelugyeletFixture {
protected:
    void SetUp() override {
        FelugyeletFixture::SetUp();
        // The center made by the base fixture goes first, then one that reports to slots_ takes
        // its place; Errors reads the messages from there.
        formCenter.reset();
        formCenter = std::make_unique<FormCenter>(&slots_);
        session->busyRetryPauseMs = 1;
        host->SetModuleTable(kModules);
        context.publics = &publics;
        SetSwitches(true, -1, 45);
        penzugy = std::make_unique<PenzugyGuiModule>("");
        ASSERT_TRUE(penzugy->Init(context));
        // The fake front is published before the notification. The test that adds a second front
        // sends the same notification again after publishing it.
        publics.Publish("szamla", &invoices);
        penzugy->OnNotify(2, nullptr);
        // The tables are emptied so that numbering starts at 1, which the tests rely on when they
        // name invoices 1 to 3 and payments by number.
        Clear(InvoiceDb(), dbrec::szamla::SZAMLAALLOMANY);
        Clear(InvoiceDb(), dbrec::szamla::SZAMLAFEJ);
        for (int t : {dbrec::penzugy::BIZONYLATFEJ, dbrec::penzugy::KIVEZETES, dbrec::penzugy::BIZADATBAZIS})
            Clear(FinanceDb(), t);
        Clear(ParamDb(), dbrec::param::GYUJTOKOD);
        szamlaallomany_rec pad = Pad(1, 1);
        // Without this bit a save on the pad is refused, as the test of a plain pad shows.
        pad.folyoszamlara |= kKiegyenlitesKezeles;
        ASSERT_EQ(InvoiceDb()->fillNew(dbrec::szamla::SZAMLAALLOMANY, &pad), 0);
        // Issued in this order, the invoices get the serials 1, 2 and 3. Tests count on invoice 1
        // being worth 1000, invoice 2 worth 2000 and invoice 3 worth 500.
        for (double value : {1000.0, 2000.0, 500.0}) Issue(value);
        gyujtokod_rec code{};
        code.gyujtotipuskod = 5;
        // The same code stands on the invoices as the customer's, so a new settlement that takes
        // it over passes the check for an existing collector code.
        std::strcpy(code.gyujtokod, "V1");
        std::strcpy(code.gyujtonev, "Vevő"_cp);
        ASSERT_EQ(ParamDb()->fillNew(dbrec::param::GYUJTOKOD, &code), 0);
    }
    void TearDown() override {
        // Forms are deleted before the module they were opened by, and the module before the base
        // fixture clears up.
        delete KiegyenlitesKeresesForm;
        delete SzamlaKiegyenlitesForm;
        penzugy.reset();
        FelugyeletFixture::TearDown();
    }
    // Asks the current module on each call, since some tests replace it. It must not be used while
    // penzugy is empty, as during the two-process test.
    TShellDMod* D() { return penzugy->GetDMod(); }
    RDMDb* InvoiceDb() { return D()->GetSzamla()->GetSzamlaDb(); }
    RDMDb* FinanceDb() { return D()->GetPenzugy()->GetPenzugyDb(); }
    RDMDb* ParamDb() { return D()->GetParam()->GetParamDb(); }
    static void Clear(RDMDb* db, int type) {
        // Starts again from the first record after each delete, so it does not depend on where a
        // delete leaves the cursor. A failed assertion leaves this helper but not the calling
        // test.
        for (int s = db->recFirst(type); s == 0; s = db->recFirst(type)) ASSERT_EQ(db->deleteRec(), 0);
    }
    void Issue(double value) {
        szamlafej_rec h = Header(1, 1);
        h.ertek = value;
        std::strcpy(h.vevokod, "V1");
        Invoice inv;
        inv.add(h);
        int32_t serial = 0;
        ASSERT_EQ(inv.insert(*D()->GetSzamla(), serial), 0);
    }
    // Mode 4 opens a new settlement for the invoice and mode 8 its stored ones. The result is the
    // module's global form pointer, so callers take it afresh after each call.
    TSzamlaKiegyenlitesForm* Open(int mode, int serial, int pad = 1) {
        KiegyenlitesKeszitesFuncParams r;
        r.mode = mode;
        r.szamlajelleg = 1;
        r.szamlaallomany = pad;
        r.szamlasorszam = serial;
        penzugy->Front()->CallFunc(pzKiegyenlitesKeszites, &r);
        QApplication::processEvents();
        return SzamlaKiegyenlitesForm;
    }
    // Writes into the edit dataset directly. The date always becomes 5 March 2010, replacing the
    // default of today, and a null code leaves the collector code as the form filled it.
    static void Type(TSzamlaKiegyenlitesForm* f, double value, const char* number, const char* code = nullptr) {
        f->edit->Edit();
        f->edit->ertek->SetAsFloat(value);
        f->edit->kiallitva->SetAsDateTime(TDateTime(2010, 3, 5));
        f->edit->bizonylatszam->SetAsString(number);
        if (code) f->edit->gyujtokod->SetAsString(code);
        f->edit->Post();
    }
    // The register's balance and the sum of the settlements stored for the pad.
    std::pair<double, double> BalanceAndSum() {
        bizadatbazis_rec reg{};
        dbw::Long2 key{8, 1};
        // A register that does not exist yet counts as balance 0, which matches an empty sum.
        double balance = FinanceDb()->findRead(dbrec::penzugy::K_BIZADATBAZIS_AZON, &key, &reg) == 0 ? reg.egyenleg : 0;
        double sum = 0;
        kivezetes_rec k{};
        // Adds up all settlement rows without looking at their pad, so it equals the balance only
        // while payments are on pad 1. A row that cannot be read is left out and shows up as a
        // difference.
        for (int s = FinanceDb()->recFirst(dbrec::penzugy::KIVEZETES); s == 0; s = FinanceDb()->recNext())
            if (FinanceDb()->recRead(k) == 0) sum += k.ft_ertek;
        return {balance, sum};
    }
    // After ten payments of 10 and ten of 1 on the pad: twenty distinct item numbers 1 to 20, and
    // the register's balance and the settlements' sum both 110.
    void ExpectTwentyNumbersAndTheirSum() {
        // A set drops repeats, so a number given out twice leaves fewer than twenty entries.
        // Twenty different numbers from 1 upwards with 20 as the largest leave no gap.
        std::set<int32_t> items;
        bizonylatfej_rec h{};
        for (int s = FinanceDb()->recFirst(dbrec::penzugy::BIZONYLATFEJ); s == 0; s = FinanceDb()->recNext())
            if (FinanceDb()->recRead(h) == 0) items.insert(h.tetelszam);
        ASSERT_EQ(items.size(), 20u);
        EXPECT_EQ(*items.rbegin(), 20);
        const auto [balance, sum] = BalanceAndSum();
        // Ten payments of 10 make 100 and ten of 1 make 10. An update lost between the two
        // recorders would leave the balance below 110.
        EXPECT_DOUBLE_EQ(balance, 110);
        EXPECT_DOUBLE_EQ(sum, 110);
    }
    // Payments of an invoice recorded through the service, numbered "N1", "N2" ...
    void Record(int serial, int count, double value = 10) {
        for (int i = 0; i < count; ++i) {
            LocalCds<TDBWKiegyenlitesCDS> row;
            // The counter runs on across calls, so 30 payments and then 25 are numbered N1 to N55.
            // The day goes from 1 to 28 and starts over: i = 27 gives day 28 and i = 28 gives day
            // 1.
            Payment(row.get(), serial, value, 1 + i % 28, ("N" + std::to_string(++recorded_)).c_str());
            {
                // The inner block finishes this edit before the store is built on the row.
                LocalCdsEdit e(row.get());
                row->gyujtokod->SetAsString("V1");
            }
            CDSRecStore<kiegyenlites_rec, 0> store(row.get());
            int32_t item = 0, line = 0;
            ASSERT_EQ(D()->GetPenzugy()->InsertSzamlaKiegyenlites(store, 1, serial, &item, &line, true), 0);
        }
    }
    int recorded_ = 0;
    // Counts the finance records of one type, whichever pad or invoice they belong to.
    int Stored(int type) {
        int n = 0;
        for (int s = FinanceDb()->recFirst(type); s == 0; s = FinanceDb()->recNext()) ++n;
        return n;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        // The log grows over the whole test, so a test that compares the complete list clears
        // slots_.calls first.
        for (const std::string& c : slots_.calls)
            if (c.rfind("error ", 0) == 0) out.push_back(c);
        return out;
    }

    FormSlots slots_;
    UIPublicsStore publics;
    FakeInvoiceFront invoices;
    std::unique_ptr<PenzugyGuiModule> penzugy;
};

// Invoice 1 goes from 1000 to 700 with a payment of 300, and invoice 2 from 2000 to 0 with one of
// 2000. The shared register then stands at 2300.
TEST_F(KiegyenlitesTest, NewSettlementsShareTheRegistersNumbersAndLowerWhatIsPayable) {
    TSzamlaKiegyenlitesForm* f = Open(4, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_EQ(f->edit->tetelszam->AsInteger(), 1) << "an empty register starts at 1";
    EXPECT_EQ(f->edit->gyujtokod->AsString().str(), "V1") << "the customer's code";
    EXPECT_DOUBLE_EQ(f->Payable(), 1000) << "nothing paid yet";
    EXPECT_EQ(f->edit->kiallitva->AsDateTime(), Date()) << "a new payment is dated today";
    Type(f, 300, "P-1");
    int reason = -1;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // A successful save turns the new settlement into a loaded one, so a further save would
    // correct it and newRec is needed to add another.
    EXPECT_EQ(f->getMode(), 8);
    EXPECT_DOUBLE_EQ(f->Paid(), 300);
    EXPECT_DOUBLE_EQ(f->Payable(), 700);
    EXPECT_EQ(f->edFizetendo->Text().str(), "700,00");
    EXPECT_EQ(f->kiegyenlitesek->RecordCount(), 1);

    // another invoice of the pad continues the register's numbering
    f = Open(4, 2);
    EXPECT_EQ(f->edit->tetelszam->AsInteger(), 2);
    Type(f, 2000, "P-2");
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_DOUBLE_EQ(f->Payable(), 0);
    const auto [balance, sum] = BalanceAndSum();
    EXPECT_DOUBLE_EQ(balance, 2300);
    EXPECT_DOUBLE_EQ(sum, 2300);
    // A fixed window size keeps the screenshot's dimensions the same from run to run.
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 800, 560);
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), "penzugy_kiegyenlites");
}

// A save needs the mandatory fields, an existing collector code and an invoice.
TEST_F(KiegyenlitesTest, TheChecksOfASave) {
    TSzamlaKiegyenlitesForm* f = Open(4, 1);
    ASSERT_NE(f, nullptr);
    int reason = -1;
    EXPECT_FALSE(f->commitRec(reason)) << "no value, date or number";
    Type(f, 100, "P-1", "ZZ");
    EXPECT_FALSE(f->commitRec(reason)) << "an unknown collector code";
    // The log was not cleared between the two refusals, so both are there in the order in which
    // they happened.
    ASSERT_EQ(Errors().size(), 2u);
    // Compares from the bar onwards, which is the detail; the heading in front of it is left open.
    EXPECT_EQ(Errors()[0].substr(Errors()[0].find('|')), "|Új kiegyenlítés rögzítéséhez új módba kell lépni!"_cp);
    EXPECT_EQ(Errors()[1].back(), '|') << "an empty detail";
    EXPECT_EQ(Stored(dbrec::penzugy::BIZONYLATFEJ), 0);

    // opened from the menu there is no invoice
    delete SzamlaKiegyenlitesForm;
    // A null argument is what the menu sends. The form then opens in mode 4 with no invoice behind
    // it.
    penzugy->Front()->CallFunc(pzKiegyenlitesKeszites, nullptr);
    QApplication::processEvents();
    f = SzamlaKiegyenlitesForm;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getMode(), 4);
    Type(f, 100, "P-1");
    // Drops the two earlier errors so that the list below can be compared as a whole.
    slots_.calls.clear();
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_EQ(Errors(), std::vector<std::string>{"error Így nem lehet kiegyenlítésket rögzíteni!|Számla nem található!"_cp});
    EXPECT_EQ(Stored(dbrec::penzugy::BIZONYLATFEJ), 0);
}

// On the invoice of 1000, payments of 300 and 200 leave 500. Correcting the first to 350 leaves
// 450, and deleting the second leaves 650. The register follows with 550 and then 350.
TEST_F(KiegyenlitesTest, CorrectingAndDeletingKeepTheBalanceEqualToTheSettlements) {
    TSzamlaKiegyenlitesForm* f = Open(4, 1);
    ASSERT_NE(f, nullptr);
    Type(f, 300, "P-1");
    int reason = -1;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // Saving left the form in mode 8; this returns it to mode 4 with the next free number.
    ASSERT_TRUE(f->newRec());
    EXPECT_EQ(f->edit->tetelszam->AsInteger(), 2);
    EXPECT_FALSE(f->deleteRec(reason)) << "nothing to delete in mode 4";
    // Reason 2 stands for the wrong mode here, unlike the 5 that a failing delete step gives.
    EXPECT_EQ(reason, 2);
    Type(f, 200, "P-2");
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_DOUBLE_EQ(f->Payable(), 500);

    // the first payment corrected
    ASSERT_TRUE(f->kiegyenlitesek->Locate("bizonylatszam", Variant(AnsiString("P-1")), {}));
    // Moving the cursor in the list loads that payment for editing, so the save below corrects
    // item 1 and adds no third payment.
    EXPECT_EQ(f->docItem, 1);
    Type(f, 350, "P-1");
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_DOUBLE_EQ(f->Payable(), 450);
    // Not const, because std::tie assigns both values again after the delete.
    auto [balance, sum] = BalanceAndSum();
    EXPECT_DOUBLE_EQ(balance, 550);
    EXPECT_DOUBLE_EQ(sum, 550);

    // the second deleted
    ASSERT_TRUE(f->kiegyenlitesek->Locate("bizonylatszam", Variant(AnsiString("P-2")), {}));
    ASSERT_TRUE(f->deleteRec(reason)) << reason;
    EXPECT_EQ(f->kiegyenlitesek->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(f->Payable(), 650);
    std::tie(balance, sum) = BalanceAndSum();
    EXPECT_DOUBLE_EQ(balance, 350);
    EXPECT_DOUBLE_EQ(sum, 350);
    EXPECT_EQ(Stored(dbrec::penzugy::BIZONYLATFEJ), 1);

    // read back afresh
    EXPECT_TRUE(f->refreshRec(0));
    // The list was right before the refresh as well; repeating the check shows that the stored
    // data agrees with what the form had kept in memory.
    EXPECT_EQ(f->kiegyenlitesek->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(f->Paid(), 350);
}

TEST_F(KiegyenlitesTest, AFailingSecondDeleteStepChangesNothing) {
    TSzamlaKiegyenlitesForm* f = Open(4, 1);
    ASSERT_NE(f, nullptr);
    Type(f, 300, "P-1");
    int reason = -1;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // The payment had to be stored by the ordinary form first, so that there is something for the
    // failing one to delete.
    delete SzamlaKiegyenlitesForm;
    auto* failing = new FailingDeleteForm(penzugy->Front()->Owner(), nullptr, penzugy.get());
    // Built here and not by the module's front, so showing it and handing it the request is up to
    // the test.
    failing->Show();
    QApplication::processEvents();
    KiegyenlitesKeszitesFuncParams r;
    r.mode = 8;
    r.szamlajelleg = 1;
    r.szamlaallomany = 1;
    r.szamlasorszam = 1;
    ASSERT_TRUE(failing->applyRequest(&r));
    ASSERT_EQ(failing->kiegyenlitesek->RecordCount(), 1);
    EXPECT_FALSE(failing->deleteRec(reason));
    // The status of the overridden deleteLine reaches the caller unchanged.
    EXPECT_EQ(reason, 5);
    EXPECT_EQ(failing->kiegyenlitesek->RecordCount(), 1);
    EXPECT_EQ(Stored(dbrec::penzugy::BIZONYLATFEJ), 1) << "the document is back";
    EXPECT_EQ(Stored(dbrec::penzugy::KIVEZETES), 1);
    // Document, settlement line and balance are all checked, because a partial rollback could
    // restore one and leave another changed.
    const auto [balance, sum] = BalanceAndSum();
    EXPECT_DOUBLE_EQ(balance, 300);
    EXPECT_DOUBLE_EQ(sum, 300);
    delete failing;
}

TEST_F(KiegyenlitesTest, ChoosingAnotherInvoiceKeepsWhatWasTyped) {
    TSzamlaKiegyenlitesForm* f = Open(4, 1);
    ASSERT_NE(f, nullptr);
    Type(f, 123, "P-9");
    // The fake chooser will answer with invoice 3 of the same pad.
    invoices.answerPad = 1;
    invoices.answerSerial = 3;
    f->chooseInvoice();
    EXPECT_EQ(invoices.calls, std::vector<int>{0});
    EXPECT_EQ(invoices.asked.kulcsmezo, 16046);
    EXPECT_EQ(invoices.asked.mode, 64);
    // The chooser is asked with the invoice shown at that moment, which is still number 1.
    EXPECT_EQ(invoices.asked.tetelszam, 1);
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_EQ(f->invSerial, 3);
    EXPECT_DOUBLE_EQ(f->edit->ertek->AsFloat(), 123);
    EXPECT_EQ(f->edit->bizonylatszam->AsString().str(), "P-9");
    EXPECT_EQ(f->edit->szamlasorszam->AsInteger(), 3);
    int reason = -1;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // Invoice 3 is worth 500 and the 123 typed before the choice was stored on it: 500 - 123 =
    // 377.
    EXPECT_DOUBLE_EQ(f->Payable(), 377);
    // nothing chosen: nothing changes
    invoices.answerPad = 0;
    f->chooseInvoice();
    EXPECT_EQ(f->invSerial, 3);
}

TEST_F(KiegyenlitesTest, NavigatesFirstPriorNextLast) {
    TSzamlaKiegyenlitesForm* f = Open(8, 2);
    ASSERT_NE(f, nullptr);
    struct Step {
        int op;
        int serial;
    } steps[] = {{8, 1}, {9, 1}, {10, 2}, {11, 3}, {9, 2}};
    // Starting from invoice 2, 8 goes to the first, 9 one back, 10 one on and 11 to the last. The
    // second step asks for the one before the first: it stays on 1 and still returns true.
    for (const Step& s : steps) {
        EXPECT_TRUE(f->navigateRec(s.op)) << s.op;
        EXPECT_EQ(f->szamla->tetelszam->AsInteger(), s.serial) << s.op;
        EXPECT_EQ(f->getMode(), 8);
    }
}

// Two recorders on one pad at once: every payment gets its own item number and the register's
// balance is the sum of what was recorded.
TEST_F(KiegyenlitesTest, TwoRecordersAtOnceGetDistinctNumbers) {
    auto record = [this](int serial, double value, int count) { EXPECT_EQ(RecordAlone(root, serial, value, count), 0); };
    // The payments total 100 on invoice 1 and 10 on invoice 2, well within what is payable. Both
    // invoices are on pad 1, so the threads compete for one register.
    std::thread a(record, 1, 10.0, 10), b(record, 2, 1.0, 10);
    a.join();
    b.join();
    ExpectTwentyNumbersAndTheirSum();
}

// The same with two processes: nothing of this process's engine crosses the fork, so the module
// and the session close first and open again for the check.
TEST_F(KiegyenlitesTest, TwoProcessesRecordingOnePadGetDistinctNumbers) {
    // Forms and module have to go before the session is closed, as they work through it.
    delete KiegyenlitesKeresesForm;
    delete SzamlaKiegyenlitesForm;
    penzugy.reset();
    session->closeAll();
    session->close();
    pid_t kids[2];
    for (int who = 0; who < 2; ++who) {
        pid_t p = fork();
        ASSERT_GE(p, 0);
        // _exit ends the child without running the test framework's clean-up or flushing output
        // buffers copied from the parent. The recorder's status travels as the exit code.
        if (p == 0) _exit(RecordAlone(root, who + 1, who == 0 ? 10.0 : 1.0, 10));
        kids[who] = p;
    }
    for (pid_t p : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(p, &status, 0), p);
        // The exit code has a meaning only after a normal exit, so a child killed by a signal is
        // caught first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    OpenSession();
    // The session is a new object after reopening, so the host must be given the new pointer
    // before the module is initialised again.
    host->SetDbSession(session.get());
    penzugy = std::make_unique<PenzugyGuiModule>("");
    ASSERT_TRUE(penzugy->Init(context));
    penzugy->OnNotify(2, nullptr);
    ExpectTwentyNumbersAndTheirSum();
}

TEST_F(KiegyenlitesTest, TheSearchListsTheLastFiftyOfThePad) {
    szamlaallomany_rec other = Pad(1, 2);
    other.azonnalnyomtat = 4;  // a pad of type 4 is never offered
    ASSERT_EQ(InvoiceDb()->fillNew(dbrec::szamla::SZAMLAALLOMANY, &other), 0);
    // Thirty and twenty-five payments share the pad's numbering and get the items 1 to 55, so the
    // last fifty are 6 to 55.
    Record(1, 30);
    Record(2, 25);
    penzugy->Front()->CallFunc(pzKiegyenlitesKereses, nullptr);
    QApplication::processEvents();
    TKiegyenlitesKeresesForm* f = KiegyenlitesKeresesForm;
    ASSERT_NE(f, nullptr);
    // Two pads are stored, but the one of type 4 is left out of the list.
    EXPECT_EQ(f->tombok->RecordCount(), 1);
    ASSERT_EQ(f->talalatok->RecordCount(), 50);
    EXPECT_EQ(f->talalatok->tetelszam->AsInteger(), 55) << "the cursor on the last row";
    f->talalatok->First();
    EXPECT_EQ(f->talalatok->tetelszam->AsInteger(), 6);
    EXPECT_EQ(f->talalatok->VevonevFld->AsString().str(), "Vevő Kft."_cp) << "the customer's name";
    EXPECT_EQ(f->feltetel->bizadatbaziskod->AsInteger(), 1);
    EXPECT_EQ(f->talalatok->ertek->DisplayFormat.str(), "#,##0.00");

    // item 0 behaves as -50; a number search of 50 rows marks the limit
    struct Case {
        int item;
        int rows, first;
    } cases[] = {{0, 50, 6}, {3, 50, 3}, {40, 16, 40}};
    // With items 1 to 55 stored, a search from 3 stops at fifty rows with item 52, and one from 40
    // reaches the end after 55 - 40 + 1 = 16 rows. Item 0 gives the last fifty, from 6 on.
    for (const Case& c : cases) {
        KiegyenlitesKeresesFuncParams r;
        r.mode = 2;
        r.kulcs = 30;
        r.bizjelleg = 8;
        r.allomany = 1;
        r.tetelszam = c.item;
        f->applyRequest(&r);
        EXPECT_EQ(f->talalatok->RecordCount(), c.rows) << c.item;
        f->talalatok->First();
        EXPECT_EQ(f->talalatok->tetelszam->AsInteger(), c.first) << c.item;
    }
    // Enter in the date edit clears the other criteria and searches from that date
    {
        LocalCdsEdit e(f->feltetel);
        // Item and number are filled in so that the checks below can see them being cleared.
        f->feltetel->tetelszam->SetAsInteger(7);
        f->feltetel->bizonylatszam->SetAsString("N1");
        f->feltetel->kiallitva->SetAsDateTime(TDateTime(2010, 3, 27));
    }
    f->criteriaEnter(f->edKiallitva);
    EXPECT_TRUE(f->feltetel->tetelszam->IsNull());
    EXPECT_EQ(f->feltetel->bizonylatszam->AsString().str(), "");
    // The number searches above sent 30; the changed key shows that the search went by date.
    EXPECT_EQ(f->kept.kulcs, 37);
    for (f->talalatok->First(); !f->talalatok->Eof(); f->talalatok->Next())
        EXPECT_GE(f->talalatok->kiallitva->AsDateTime(), TDateTime(2010, 3, 27));
    // The loop above would pass on an empty list, so rows are required here. The first thirty
    // payments include one on the 27th and one on the 28th, while the other twenty-five end on the
    // 25th.
    EXPECT_GT(f->talalatok->RecordCount(), 0);
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 820, 520);
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), "penzugy_kiegyenlites_kereses");

    // a double click opens the settlement form on the row's invoice
    f->talalatok->First();
    f->select();
    ASSERT_NE(SzamlaKiegyenlitesForm, nullptr);
    EXPECT_EQ(SzamlaKiegyenlitesForm->invSerial, f->talalatok->szamlasorszam->AsInteger());
    EXPECT_EQ(SzamlaKiegyenlitesForm->getMode(), 8);
}

TEST_F(KiegyenlitesTest, ARoundedPadShowsNoDecimalsAndTheChooserOffersOnlyItsEntries) {
    // The pad is stored anew so that its rounding can be set before any payment is recorded on it.
    Clear(InvoiceDb(), dbrec::szamla::SZAMLAALLOMANY);
    szamlaallomany_rec pad = Pad(1, 1);
    pad.folyoszamlara |= kKiegyenlitesKezeles;
    ASSERT_EQ(InvoiceDb()->fillNew(dbrec::szamla::SZAMLAALLOMANY, &pad), 0);
    {
        LocalCds<TDBWSzamlaallomanyCDS> pads;
        SzamlaallomanyCDSStore store(pads.get());
        ASSERT_EQ(D()->GetSzamla()->ReadSzamlaallomanyok(store, 1, true), 0);
        ASSERT_EQ(pads->RecordCount(), 1);
        // The rounding is switched on by reading the pad through the service and writing it back,
        // so the form meets it as the service stores it.
        pads->Edit();
        pads->kerekvegosszeg->SetAsBoolean(true);
        pads->Post();
        SzamlaallomanyCDSStore back(pads.get());
        // Selects the pad to update by its kind 1 and number 1.
        SzamlaallomanySelector sel(dbw::Long2{1, 1});
        ASSERT_EQ(D()->GetSzamla()->UpdateSzamlaallomany(back, "", sel, true), 0);
    }
    Record(1, 3);
    KiegyenlitesKeresesFuncParams r;
    r.select = 1;
    r.mode = 64;
    r.kulcs = 30;
    r.bizjelleg = 8;
    r.allomany = 1;
    // A negative item asks for the last rows. The pad has three payments, so all of them are
    // listed.
    r.tetelszam = -50;
    std::vector<std::string> entries;
    std::string format;
    // Registered before the call, because the chooser blocks CallFunc until it is closed. The
    // lambda reads the menu and the format while the form exists and then accepts the first row.
    WhenPrivateFormSelecting<TKiegyenlitesKeresesForm>(&KiegyenlitesKeresesForm, [&](TKiegyenlitesKeresesForm* f) {
        for (int i = 0; i < f->popup->Items()->Count(); ++i) entries.push_back(f->popup->Items()->Items(i)->Caption.str());
        format = f->talalatok->ertek->DisplayFormat.str();
        f->talalatok->First();
        f->SetModalResult(mrOk);
    });
    EXPECT_TRUE(penzugy->Front()->CallFunc(pzKiegyenlitesKereses, &r));
    EXPECT_EQ(entries, (std::vector<std::string>{"Kiválasztás"_cp, "-", "&Utolsó tételek"_cp}));
    // The unrounded pad of the previous test showed "#,##0.00" in the same column.
    EXPECT_EQ(format, "#,##0");
    // r went in with -50, so the 1 can only have been written by the chooser.
    EXPECT_EQ(r.tetelszam, 1) << "the chosen row comes back";
    EXPECT_EQ(r.szamlasorszam, 1);
}

TEST_F(KiegyenlitesTest, TheSearchedPadIsRememberedInTheUsersFileForTheNextStart) {
    szamlaallomany_rec other = Pad(1, 2);
    ASSERT_EQ(InvoiceDb()->fillNew(dbrec::szamla::SZAMLAALLOMANY, &other), 0);
    Record(1, 3);
    penzugy->Front()->CallFunc(pzKiegyenlitesKereses, nullptr);
    QApplication::processEvents();
    TKiegyenlitesKeresesForm* f = KiegyenlitesKeresesForm;
    ASSERT_NE(f, nullptr);
    // with no stored pad the newest pad is searched
    EXPECT_EQ(f->feltetel->bizadatbaziskod->AsInteger(), 2);
    EXPECT_EQ(f->talalatok->RecordCount(), 0);
    // the "Egyéb" drop-down's face runs "&Utolsó tételek" on the pad chosen
    {
        LocalCdsEdit e(f->feltetel);
        // Changing the pad alone does not list its payments here; the click on the button below
        // does that.
        f->feltetel->bizadatbaziskod->SetAsInteger(1);
    }
    EXPECT_EQ(f->btnFunc->Caption().str(), "&Utolsó tételek"_cp);
    EXPECT_EQ(f->dropFunc->PopupMenu, f->popup);
    f->btnFunc->OnClick(f->btnFunc);
    ASSERT_EQ(f->talalatok->RecordCount(), 3);
    // Kind and pad joined by a colon, here "8:1", which is the form in which the file keeps the
    // pad.
    const std::string written = std::to_string(f->talalatok->bizjellegkod->AsInteger()) + ":" +
                                std::to_string(f->talalatok->bizadatbaziskod->AsInteger());
    const AnsiString file = context.userCfgDir + "/tervix/penzugy.ini";
    {
        TMemIniFile ini(file);
        // Read while the module is still alive, so the pad is written when it is searched and not
        // at shutdown.
        EXPECT_EQ(ini.ReadString("options", "KiegyenlitesAllomany", "").str(), written);
        // the next start finds pad 2 in the file
        ini.WriteString("options", "KiegyenlitesAllomany", "8:2");
        // TMemIniFile keeps changes in memory; without this call the file would still name pad 1.
        ini.UpdateFile();
    }
    delete KiegyenlitesKeresesForm;
    // A new module on the same context plays the next start and reads the file that was just
    // changed.
    penzugy = std::make_unique<PenzugyGuiModule>("");
    ASSERT_TRUE(penzugy->Init(context));
    penzugy->OnNotify(2, nullptr);
    penzugy->Front()->CallFunc(pzKiegyenlitesKereses, nullptr);
    QApplication::processEvents();
    ASSERT_NE(KiegyenlitesKeresesForm, nullptr);
    EXPECT_EQ(KiegyenlitesKeresesForm->feltetel->bizadatbaziskod->AsInteger(), 2);
    // All three payments were recorded on pad 1, so the remembered pad 2 has none to list.
    EXPECT_EQ(KiegyenlitesKeresesForm->talalatok->RecordCount(), 0);
}

// "XLS export" offers "kiegyenlites.xlsx", writes the file the user names and offers to open it;
// an empty list exports nothing.
TEST_F(KiegyenlitesTest, XlsExportAsksForTheFileWritesItAndOffersToOpenIt) {
    Record(1, 3);
    penzugy->Front()->CallFunc(pzKiegyenlitesKereses, nullptr);
    QApplication::processEvents();
    TKiegyenlitesKeresesForm* f = KiegyenlitesKeresesForm;
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->talalatok->RecordCount(), 3);
    // The entry is looked up by its caption, so the test does not depend on its place in the menu.
    TMenuItem* xls = nullptr;
    for (int i = 0; i < f->popup->Items()->Count(); ++i)
        if (f->popup->Items()->Items(i)->Caption.str() == "XLS export") xls = f->popup->Items()->Items(i);
    ASSERT_NE(xls, nullptr);
    const std::string chosen = dir / "kiegyenlitesek.xlsx";
    FileDialogRecorder files(chosen);
    // Answers the question whether the file should be opened; the recorder then notes the opening.
    boxes.answer = kAnswerYes;
    xls->OnClick(xls);
    EXPECT_EQ(files.offered, (std::vector<std::string>{"kiegyenlites.xlsx"}));
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_GT(std::filesystem::file_size(chosen), 0u);
    EXPECT_EQ(files.opened, (std::vector<std::string>{chosen}));
    EXPECT_FALSE(std::filesystem::exists("kiegyenlites.xls")) << "nothing in the working folder";
    // nothing to export: no dialog
    f->talalatok->EmptyDataSet();
    xls->OnClick(xls);
    // Still the one offer from the first export, so the second click never reached the file
    // dialog.
    EXPECT_EQ(files.offered.size(), 1u);
}

// The master-data front that answers the collector-code chooser with "V2".
class FakeTorzsFront : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    bool CallFunc(int index, void* argument) override {
        calls.push_back(index);
        auto* r = static_cast<GyujtokodokFuncParams*>(argument);
        // The request is kept before the answer is written into the same structure.
        asked = *r;
        std::strcpy(r->kod, "V2");
        std::strcpy(r->nev, "Bolt");
        return true;
    }
    std::vector<int> calls;
    GyujtokodokFuncParams asked;
};

// A payment in euros lowers what is payable of a forint invoice by its forint worth, and a
// euro pad's invoice by its euros; the payment is stored in the currency it was typed in.
TEST_F(KiegyenlitesTest, AForeignCurrencyPaymentCountsAsMuchAsItPays) {
    szamlaallomany_rec eurPad = Pad(1, 2, {.szamlajel = "E", .tombtipus = 3});
    // This pad needs the flag as well, or the payments on it would be refused.
    eurPad.folyoszamlara |= kKiegyenlitesKezeles;
    ASSERT_EQ(InvoiceDb()->fillNew(dbrec::szamla::SZAMLAALLOMANY, &eurPad), 0);
    struct Case {
        const char* what;
        int pad;
        double value;  // in the currency the invoice is kept in
        const char* paidIn;
        double paid;
        double payable;
        // The thousands separator is the single byte A0. The literals are split behind it because
        // a hex escape would otherwise swallow the digits that follow.
        const char* shown;
    } cases[] = {
        {"euros on a forint invoice", 1, 121520, "EUR", 150, 62697.5, "62\xA0" "697,50"},
        {"forints on a forint invoice", 1, 121520, "HUF", 150, 121370, "121\xA0" "370,00"},
        {"euros on a euro invoice", 2, 310, "EUR", 150, 160, "160,00"},
        {"forints on a euro invoice", 2, 310, "HUF", 39215, 210, "210,00"},
    };
    // On the forint invoice 150 euros count as 150 * 392.15 = 58822.5, and 121520 - 58822.5 =
    // 62697.5. On the euro invoice 39215 forints count as 39215 / 392.15 = 100, and 310 - 100 =
    // 210.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        szamlafej_rec h = Header(1, c.pad);
        h.ertek = c.value;
        std::strcpy(h.vevokod, "V1");
        std::strcpy(h.mnbkod, "EUR");
        // The invoice carries its own rate. A forint payment is typed with rate 0, so on the euro
        // invoice the conversion has to use this one.
        h.arfolyam = 392.15;
        Invoice inv;
        inv.add(h);
        int32_t serial = 0;
        ASSERT_EQ(inv.insert(*D()->GetSzamla(), serial), 0);
        TSzamlaKiegyenlitesForm* f = Open(4, serial, c.pad);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->invPad, c.pad);
        Type(f, c.paid, "D-1");
        {
            // Type does not set currency and rate, so they are added in a second edit before the
            // save.
            LocalCdsEdit e(f->edit);
            f->edit->mnbkod->SetAsString(c.paidIn);
            f->edit->arfolyam->SetAsFloat(std::string(c.paidIn) == "EUR" ? 392.15 : 0);
        }
        int reason = -1;
        ASSERT_TRUE(f->commitRec(reason)) << reason;
        EXPECT_DOUBLE_EQ(f->Payable(), c.payable);
        EXPECT_EQ(f->edFizetendo->Text().str(), c.shown);
        f->kiegyenlitesek->Last();
        EXPECT_DOUBLE_EQ(f->kiegyenlitesek->ertek->AsFloat(), c.paid) << "stored as typed";
        // The next case works on another invoice and maybe another pad, and starts with a newly
        // built form.
        delete SzamlaKiegyenlitesForm;
        QApplication::processEvents();
    }
}

// A pad without "Kiegyenlítés kezelés" keeps no payments: the save says so and stores nothing.
TEST_F(KiegyenlitesTest, APadThatKeepsNoPaymentsRefusesTheSaveWithTheReason) {
    // Pad sets no payment flag here, unlike the fixture's pad, to which it is added by hand.
    szamlaallomany_rec plain = Pad(1, 3, {.szamlajel = "K"});
    ASSERT_EQ(InvoiceDb()->fillNew(dbrec::szamla::SZAMLAALLOMANY, &plain), 0);
    szamlafej_rec h = Header(1, 3);
    h.ertek = 1000;
    std::strcpy(h.vevokod, "V1");
    Invoice inv;
    inv.add(h);
    int32_t serial = 0;
    ASSERT_EQ(inv.insert(*D()->GetSzamla(), serial), 0);
    TSzamlaKiegyenlitesForm* f = Open(4, serial, 3);
    ASSERT_NE(f, nullptr);
    Type(f, 100, "K-1");
    slots_.calls.clear();
    int reason = -1;
    EXPECT_FALSE(f->commitRec(reason));
    ASSERT_EQ(Errors().size(), 1u);
    // The message must hold both the reason and the name of the setting that would allow payments.
    EXPECT_NE(Errors()[0].find("A tömbhöz nincsenek engedélyezve a kiegyenlítések!"_cp), std::string::npos);
    EXPECT_NE(Errors()[0].find("Kiegyenlítés kezelés"_cp), std::string::npos);
    EXPECT_EQ(Stored(dbrec::penzugy::BIZONYLATFEJ), 0);
}

TEST_F(KiegyenlitesTest, TheRateOfTheDayAndTheCollectorCodeAreFetchedIntoTheSettlement) {
    arfolyam_rec rate{};
    std::strcpy(rate.mnbkod, "EUR");
    rate.ervenyes = DateToLong(TDateTime(2026, 3, 2));
    // Buying and selling rates differ, so the expected 390.5 also shows which of the two was
    // taken.
    rate.vetel = 390.5;
    rate.eladas = 410.25;
    ASSERT_EQ(ParamDb()->fillNew(dbrec::param::ARFOLYAM, &rate), 0);
    FakeTorzsFront torzs;
    publics.Publish("torzs", &torzs);
    // Sent a second time so that the module learns of the front published after SetUp.
    penzugy->OnNotify(2, nullptr);
    TSzamlaKiegyenlitesForm* f = Open(4, 1);
    ASSERT_NE(f, nullptr);
    // the buying rate of the day or the latest earlier one; none before the first
    struct Case {
        const char* currency;
        TDateTime day;
        double expected;
    } cases[] = {{"EUR", TDateTime(2026, 3, 2), 390.5},
                 {"EUR", TDateTime(2026, 3, 9), 390.5},
                 {"EUR", TDateTime(2026, 3, 1), 0},
                 {"USD", TDateTime(2026, 3, 9), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        {
            LocalCdsEdit e(f->edit);
            f->edit->mnbkod->SetAsString(c.currency);
            f->edit->kiallitva->SetAsDateTime(c.day);
            // A value that no case expects: a rate left untouched would show as 999, so the
            // expected 0 means that the field was really overwritten.
            f->edit->arfolyam->SetAsFloat(999);
        }
        f->labArfolyam->OnClick(f->labArfolyam);
        EXPECT_DOUBLE_EQ(f->edit->arfolyam->AsFloat(), c.expected);
    }
    // the collector code is chosen among the customer codes (type 5) of the master-data module
    f->resetState();
    // The state was reset just before, so the esChanged found below comes from the choice and not
    // from the edits above.
    f->labGykod->OnClick(f->labGykod);
    ASSERT_EQ(torzs.calls.size(), 1u);
    EXPECT_EQ(torzs.asked.tipus, 5);
    EXPECT_EQ(torzs.asked.select, 1);
    EXPECT_EQ(f->edit->gyujtokod->AsString().str(), "V2");
    EXPECT_EQ(f->getState(), esChanged);
    // The fake is a local object and publics outlives it, so the pointer is withdrawn before the
    // fake is destroyed.
    publics.Unpublish("torzs", &torzs);
}

}  // namespace
