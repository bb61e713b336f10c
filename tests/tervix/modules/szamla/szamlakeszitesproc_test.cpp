// Workstations saving invoices from the issuing form in processes of their own on one company:
// two at once get every serial of the pad once, without a gap; one killed at random moments
// leaves every invoice whole (header, lines, address, seller block, note and stock-document
// link) or absent.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <random>

#include "tests/tervix/modules/szamla/szamlakeszitesfixture.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/blobstore.h"

namespace szamlatest {
namespace {

constexpr int kLinesPerInvoice = 3;
const char* const kNote = "Fizetés 8 napon belül";

class ProcessTest : public IssuingDocumentTest {
protected:
    // No window, module or engine connection crosses a fork.
    void CloseAll() {
        delete form;
        form = nullptr;
        center->closeAll();
        QApplication::processEvents();
        module.reset();
        session.closeAll();
        while (session.isOpen()) session.close();
    }
    bool Reopen() {
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (session.open() && session.openModuleDb(0, 0) && session.loadCatalogue()) return true;
            session.closeAll();
            while (session.isOpen()) session.close();
            usleep(10000);
        }
        return false;
    }
    // One workstation: its own session and form, `count` invoices of three lines with an invoice
    // address and a note (with the link, each to the stock document numbered like its serial), a
    // save tried again while the other holds the pad; a byte to the progress pipe after each
    // stored one. The exit code says where it stopped (0: all stored).
    int Workstation(int who, int count, int progress, bool link) {
        if (!Reopen()) return 10;
        Start();
        std::minstd_rand pause(static_cast<unsigned>(who + 7));
        // The form is never shown here: painting would wait for the drawing threads of the
        // parent, which a forked process does not have.
        // A first show while the other workstation writes the pad finds no pads: the user opens
        // the form again.
        for (int attempt = 0; attempt < 200; ++attempt) {
            delete form;
            form = new TSzamlaKeszitesForm(nullptr, &cell, module->Front(), TSzamlaKeszitesForm::kSzamla);
            form->SetBounds(0, 0, 1280, 800);
            form->initForm();
            if (form->tombok->RecordCount() > 0) break;
            usleep(1000 + pause() % 5000);
        }
        if (form->tombok->RecordCount() == 0 || !form->newRec()) return 11;
        const std::string name = "Gép " + std::to_string(who);
        for (int n = 0; n < count; ++n) {
            if (n > 0 && !form->newRec()) return 12;
            Buyer(name.c_str());
            TDBWSzamlacimCDS* cim = form->szamlacim;
            if (cim->RecordCount() == 0) cim->Append();
            else cim->Edit();
            cim->FieldByName("nev1")->SetAsString(sys::FromUtf8(name + " pénzügy").c_str());
            cim->FieldByName("iranyitoszam")->SetAsString("1051");
            cim->FieldByName("varos")->SetAsString("Budapest");
            cim->Post();
            TClientDataSet* note = form->megj->DataSet();
            if (note->RecordCount() == 0) note->Append();
            else note->Edit();
            form->megj->BlobField()->SetAsString(sys::FromUtf8(kNote).c_str());
            note->Post();
            Add("A1", 1 + n % 3);
            Add("B2", 2);
            Add("A1", 4);
            bool stored = false;
            for (int attempt = 0; attempt < 20000 && !stored; ++attempt) {
                if (link) {
                    int32_t first = 0, last = 0;
                    DMod()->szamla->GetElsoUtolsoSzamla(&first, &last, 1, form->fej->allomanykod->AsInteger(), true);
                    TDBWSzlaanyagkontirCDS* l = EditStockRow();
                    l->anyagtetelszam->SetAsString(AnsiString::Format("(R1-%d)", last + 1));
                    l->Post();
                }
                int reason = 0;
                stored = form->commitRec(reason);
                if (!stored) usleep(100 + pause() % 500);
            }
            if (!stored) return 20;
            const char b = 1;
            if (progress >= 0 && write(progress, &b, 1) != 1) progress = -1;  // nobody listens any more
        }
        return 0;
    }
    // The stored invoice {1, pad, serial} whole: header, lines, address, seller block, note,
    // and (with the link) its reference and the stock document pointing back at it.
    void ExpectWhole(int pad, int serial, bool link) {
        SCOPED_TRACE("serial " + std::to_string(serial));
        LocalCds<TDBWSzamlafejCDS> fej;
        LocalCds<TDBWSzamlatetelCDS> lines;
        LocalCds<TDBWSzamlacimCDS> cim;
        LocalCds<TDBWSzlacegCDS> ceg;
        LocalCds<TDBWSzlaanyagkontirCDS> kontir;
        TBlobSegmentCDS megj;
        megj.DataSet()->CreateDataSet();
        CDSRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> fs(fej.get());
        CDSRecStore<szamlatetel_rec, dbrec::szamla::SZAMLATETEL> ts(lines.get());
        CDSRecStore<szamlacim_rec, dbrec::szamla::SZAMLACIM> cs(cim.get());
        CDSRecStore<szlaceg_rec, dbrec::szamla::SZLACEG> gs(ceg.get());
        CDSRecStore<szlaanyagkontir_rec, dbrec::szamla::SZLAANYAGKONTIR> ks(kontir.get());
        BlobRecStore<szmegj_rec, dbrec::szamla::SZMEGJ> ms(&megj);
        ASSERT_EQ(DMod()->szamla->ReadSzamla(&fs, &ts, &cs, &gs, &ms, nullptr, &ks, {1, pad, serial}, 0), 0);
        ASSERT_EQ(fej->RecordCount(), 1);
        fej->First();
        EXPECT_EQ(fej->tetelszam->AsInteger(), serial);
        EXPECT_EQ(S(fej->vevonev->AsString()).rfind("Gép ", 0), 0u);
        int goods = 0;
        for (lines->First(); !lines->Eof(); lines->Next()) goods += !lines->arukod->AsString().IsEmpty();
        EXPECT_EQ(goods, kLinesPerInvoice);
        EXPECT_EQ(cim->RecordCount(), 1);
        EXPECT_EQ(ceg->RecordCount(), 1);
        megj.DataSet()->First();
        EXPECT_EQ(S(megj.BlobField()->AsString()), kNote);
        if (!link) return;
        ASSERT_EQ(kontir->RecordCount(), 1);
        kontir->First();
        EXPECT_EQ(S(kontir->anyagtetelszam->AsString()), "(R1-" + std::to_string(serial) + ")");
        anyagfej_rec doc{};
        dbw::Long2 k{1, serial};
        ASSERT_EQ(DMod()->anyag->GetAnyagDb()->findRead(dbrec::anyag::K_ANYAGFEJ_AZON, &k, &doc), 0);
        EXPECT_EQ(doc.rogzitesdatum, pad);
        EXPECT_EQ(doc.rogzitesido, serial);
    }
    // The pad a new invoice of the form starts in.
    int Pad() {
        Issue(sfSzamlaKeszites);
        return form ? form->fej->allomanykod->AsInteger() : 0;
    }
};

TEST_F(ProcessTest, TwoWorkstationsSavingAtOnceGetEverySerialOnce) {
    constexpr int kEach = 6;
    const int pad = Pad();
    CloseAll();
    pid_t kids[2];
    for (int who = 0; who < 2; ++who) {
        pid_t p = fork();
        ASSERT_GE(p, 0);
        if (p == 0) _exit(Workstation(who, kEach, -1, false));
        kids[who] = p;
    }
    for (pid_t p : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(p, &status, 0), p);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ASSERT_TRUE(Reopen());
    Start();
    EXPECT_EQ(LastSerial(pad), 2 * kEach);
    EXPECT_EQ(Count(pad), 2 * kEach);
    std::map<std::string, int> perStation;
    for (int serial = 1; serial <= 2 * kEach; ++serial) {
        ExpectWhole(pad, serial, false);
        LocalCds<TDBWSzamlafejCDS> fej;
        CDSRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> fs(fej.get());
        ASSERT_EQ(DMod()->szamla->ReadSzamla(&fs, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {1, pad, serial}, 0),
                  0);
        fej->First();
        ++perStation[S(fej->vevonev->AsString())];
    }
    EXPECT_EQ(perStation["Gép 0"], kEach);
    EXPECT_EQ(perStation["Gép 1"], kEach);
}

TEST_F(ProcessTest, AKilledSaveLeavesEveryInvoiceWholeOrAbsent) {
    constexpr int kDocuments = 80;
    const int pad = Pad();
    {
        std::vector<anyagfej_rec> docs;
        for (int n = 1; n <= kDocuments; ++n) {
            anyagfej_rec h{};
            h.raktarkod = 1;
            h.tetelszam = n;
            h.mozgasnem = 3;
            h.datum = DateToLong(Date());
            docs.push_back(h);
        }
        Put(DMod()->anyag->GetAnyagDb(), dbrec::anyag::ANYAGFEJ, docs);
    }
    CloseAll();
    std::minstd_rand random(20261217);
    int kills = 0;
    for (int round = 0; round < 8; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGPIPE, SIG_IGN);
            close(pipeFds[0]);
            _exit(Workstation(0, 40, pipeFds[1], true));
        }
        close(pipeFds[1]);
        // Let it store one or two, then kill it somewhere inside the next save.
        for (int wait = 1 + static_cast<int>(random() % 2); wait > 0; --wait) {
            char b;
            if (read(pipeFds[0], &b, 1) != 1) break;
        }
        usleep(random() % 60000);
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == 0) {
            kill(child, SIGKILL);
            ++kills;
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        close(pipeFds[0]);

        ASSERT_TRUE(Reopen());
        Start();
        const int last = LastSerial(pad);
        EXPECT_EQ(Count(pad), last);
        for (int serial = 1; serial <= last; ++serial) ExpectWhole(pad, serial, true);
        // No stock document beyond the stored invoices points at an invoice.
        for (int n = last + 1; n <= kDocuments; ++n) {
            anyagfej_rec doc{};
            dbw::Long2 k{1, n};
            ASSERT_EQ(DMod()->anyag->GetAnyagDb()->findRead(dbrec::anyag::K_ANYAGFEJ_AZON, &k, &doc), 0);
            EXPECT_EQ(doc.rogzitesido, 0) << "document " << n;
        }
        if (HasFailure()) break;
        CloseAll();
    }
    EXPECT_GT(kills, 0);
}

}  // namespace
}  // namespace szamlatest
