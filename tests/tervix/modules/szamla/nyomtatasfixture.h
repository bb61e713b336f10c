// Printing invoices on the prepared company: three stored invoices of the sample invoice pad, the
// hand-over file in a temporary configuration folder, and a list connector that records each
// job it is asked to run (the hand-over section as it stood then) instead of printing it.
#pragma once
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/sys/inifiles.h"
#include "szamlafixture.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/szamla.h"
#include "tervix/lists/listconn/szamlalistconnector.h"
#include "tervix/forms/listconnector.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/szamla/szamlanyomtatas.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWSzamla.h"
#include "tests/tervix/forms/listjob/listjob.h"

namespace szamlatest {

// A store of whole records, handed to the invoice service's writers.
class Rows : public RecStore {
public:
    Rows(int type, int size) : RecStore(type, size) {}
    template <class R>
    void add(const R& r) {
        rows.emplace_back(reinterpret_cast<const char*>(&r), sizeof(R));
    }
    bool receive(const void* record, int) override {
        rows.emplace_back(static_cast<const char*>(record), static_cast<size_t>(recordSize_));
        return true;
    }
    bool first() override {
        pos = 0;
        return !rows.empty();
    }
    bool next() override { return ++pos < rows.size(); }
    bool hasRow() override { return pos < rows.size(); }
    bool fillRecord(void* record, int) override {
        if (pos >= rows.size()) return false;
        std::memcpy(record, rows[pos].data(), static_cast<size_t>(recordSize_));
        return true;
    }
    std::vector<std::string> rows;
    size_t pos = 0;
};

// The jobs the recording connector was asked to run: the hand-over section of each.
struct RecordedJobs {
    static inline std::vector<std::map<std::string, std::string>> jobs;
    static inline bool succeed = true;
    // The user answers "Vissza" in the print question: the job stops before its list.
    static inline bool cancel = false;
    static inline AnsiString file;
    static inline AnsiString section;
};

class RecordingConnector : public DBWListConnector {
public:
    bool run() override {
        std::map<std::string, std::string> keys;
        sys::IniData ini;
        ini.Load(RecordedJobs::file);
        for (const AnsiString& k : ini.Keys(RecordedJobs::section.view())) {
            AnsiString v;
            ini.Read(RecordedJobs::section.view(), k.view(), v);
            keys[k.str()] = v.str();
        }
        // A job answered "Vissza", or whose step before the list refused, makes no list.
        cancelled_ = RecordedJobs::cancel;
        if (cancelled_) return false;
        if (beforeList_ && !beforeList_()) return false;
        RecordedJobs::jobs.push_back(keys);
        return RecordedJobs::succeed;
    }
    bool cancelled() const override { return cancelled_; }
    bool cancelled_ = false;

protected:
    TWindow* createPrintWindow(TWindow*, const char*, const char*, TPrintInfo*, TModule*) override { return nullptr; }
    void deletePrintWindow(TWindow*) override {}
    TPrnList* createList(TWindow*, TPrintInfo*, TWindow*) override { return nullptr; }
    void deleteList(TPrnList*) override {}
};

// The main window's printer box as the central GUI service offers it.
class FakeCentral : public CentralGuiBase {
public:
    int Reserved() override { return 0; }
    bool CallFunc(int, void*) override { return false; }
    bool SelectPrinter(int, void* request) override {
        selected.push_back(static_cast<PrinterRequest*>(request)->name);
        current = selected.back();
        return true;
    }
    void GetSelectedPrinter(PrinterRequest& out) override { out.FillIdText(0, current.c_str()); }
    std::vector<std::string> selected;
    std::string current = "Irodai";
};

// Keeps the error boxes with their details.
class DetailSink : public RecordingSink {
public:
    struct Error {
        std::string text, details;
    };
    std::vector<Error> errors;
    int errorBox(const char* h, const char* t, const char* d) override {
        errors.push_back({t ? t : "", d ? d : ""});
        return RecordingSink::errorBox(h, t, d);
    }
};

class NyomtatasTest : public SzamlaModuleTest {
protected:
    void SetUp() override {
        SzamlaModuleTest::SetUp();
        if (HasFatalFailure()) return;
        config = dir + "/cfg";
        ASSERT_TRUE(sys::ForceDirectories(config));
        setenv("TERVIX_CONFIG", sys::ToOsPath(config).c_str(), 1);
        host->GetUserDbSession().user = "PROBA";
        publics.Publish("CentralGui", &central);
        context.messageBoxes = &sink;
        context.userCfgDir = dir;
        RecordedJobs::jobs.clear();
        RecordedJobs::succeed = true;
        RecordedJobs::cancel = false;
        RecordedJobs::file = sys::JoinPath(config, "dbwprint.ini");
        RecordedJobs::section = "PROBA";
        RegisterListConnectorMaker(6, []() -> DBWListConnector* { return new RecordingConnector; });
        Start();
    }
    void TearDown() override {
        RegisterSzamlaListConnector();
        publics.Unpublish("CentralGui", &central);
        unsetenv("TERVIX_CONFIG");
        SzamlaModuleTest::TearDown();
    }
    // Changes the seller block of the invoices StoreInvoices makes (name, address, tax number).
    std::function<void(szlaceg_rec&)> seller;
    // Changes the headers StoreInvoices makes (kind, the serial it names, dates).
    std::function<void(szamlafej_rec&)> header;
    // Changes the line StoreInvoices gives each invoice.
    std::function<void(szamlatetel_rec&)> line;
    // Stores `count` invoices in the pad {1, 1}; their serials.
    std::vector<int> StoreInvoices(int count, int pad = 1, int kind = 1) {
        std::vector<int> serials;
        for (int i = 0; i < count; ++i) {
            Rows fej(dbrec::szamla::SZAMLAFEJ, sizeof(szamlafej_rec)), tetelek(dbrec::szamla::SZAMLATETEL, sizeof(szamlatetel_rec)),
                cim(dbrec::szamla::SZAMLACIM, sizeof(szamlacim_rec)), ceg(dbrec::szamla::SZLACEG, sizeof(szlaceg_rec)),
                penz(dbrec::szamla::SZLAPENZKONTIR, sizeof(szlapenzkontir_rec)),
                anyag(dbrec::szamla::SZLAANYAGKONTIR, sizeof(szlaanyagkontir_rec));
            szamlafej_rec h{};
            h.allomanyjelleg = kind;
            h.allomanykod = pad;
            std::strcpy(h.vevonev, "Kovács Bt."_cp);
            std::strcpy(h.vevokod, vevokod.c_str());
            h.kelt = h.teljesites = h.hatarido = 20260105;
            h.fizmodkod = 2;
            if (header) header(h);
            fej.add(h);
            szamlatetel_rec t{};
            std::strcpy(t.arukod, "A1");
            std::strcpy(t.megnevezes, "Alma csomag");
            t.mennyiseg = 2;
            t.kialar = 1000;
            if (line) line(t);
            tetelek.add(t);
            cim.add(szamlacim_rec{});
            szlaceg_rec c{};
            std::strcpy(c.cegnev, "Minta Kft.");
            std::strcpy(c.iranyitoszam, "6720");
            std::strcpy(c.varos, "Szeged");
            std::strcpy(c.utca, "Kárász"_cp);
            std::strcpy(c.adoszam, "12345676-2-06");
            if (seller) seller(c);
            ceg.add(c);
            penz.add(szlapenzkontir_rec{});
            anyag.add(szlaanyagkontir_rec{});
            int32_t serial = 0;
            EXPECT_EQ(DMod()->szamla->InsertSzamla(fej, tetelek, &cim, ceg, nullptr, penz, anyag, serial, true), 0);
            serials.push_back(serial);
        }
        return serials;
    }
    szamlafej_rec Head(int serial, int pad = 1, int kind = 1) {
        szamlafej_rec h{};
        TypedSingleRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> store(&h);
        EXPECT_EQ(DMod()->szamla->ReadSzamla(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             SzamlaKulcs{kind, pad, serial}, 0),
                  0);
        return h;
    }
    int Printed(int serial) { return Head(serial).nyomtatva; }
    // The code of the first program user of the system database (0 when there is none).
    int32_t FirstUserId() {
        RDMDb* users = DMod()->biltosys ? DMod()->biltosys->GetBiltosysDb() : nullptr;
        felhasznalo_rec user{};
        if (!users || users->recFirst(dbrec::biltosys::FELHASZNALO) != 0 || users->recRead(user) != 0) return 0;
        return user.felhasznalokod;
    }
    // The name of the program user who saved the invoice (CP1250), "" when none is found.
    std::string SaverName(int serial) {
        const int32_t id = Head(serial).rogzitette;
        felhasznalo_rec user{};
        RDMDb* users = DMod()->biltosys ? DMod()->biltosys->GetBiltosysDb() : nullptr;
        if (!users || users->findRead(dbrec::biltosys::K_FELHASZNALO_FELHASZNALOKOD, &id, &user) != 0) return "";
        return std::string(user.felhasznalonev, strnlen(user.felhasznalonev, sizeof user.felhasznalonev));
    }
    SzamlaNyomtatasFuncParams Request(int from, int to = 0, int pad = 1, int kind = 1) {
        SzamlaNyomtatasFuncParams r;
        r.lista.Allomanyjelleg = kind;
        r.lista.Allomanykod = pad;
        r.lista.Sorszamtol = from;
        r.lista.Sorszamig = to ? to : from;
        return r;
    }
    SzamlaPrintResult Print(SzamlaNyomtatasFuncParams r) {
        module->Front()->BizonylatKinyomtatas(sfBizonylatKinyomtatas, &r);
        return static_cast<SzamlaPrintResult>(r.eredmeny);
    }
    SzamlaPrintResult Print(int from, int to = 0) { return Print(Request(from, to)); }
    // A switch (logical) parameter of the invoice group.
    void SetFlag(int index, bool on) {
        str50param_rec r{};
        r.kod = 6000 + index;
        r.rogzitette = 6;
        r.rogzitesdatum = 5;
        r.rogzitesido = on ? 1 : 0;
        TypedSingleRecStore<str50param_rec, dbrec::param::STR50PARAM> store(&r);
        ASSERT_EQ(DMod()->param->UpdateParam(store, true), 0);
    }
    void SetText(int group, int index, const char* text) {
        ASSERT_EQ(DMod()->param->SetParamStr(text, group, index, true), 0);
    }

    // A pad of the kind with the code, type (2 normal, 4 simplified, 6 proforma), name and
    // rounding flags (1 item nets, 2 VAT, 4 the total to whole units).
    void AddPad(int kind, int code, int type, const char* name, int rounding = 0) {
        szamlaallomany_rec p{};
        p.allomanyjelleg = kind;
        p.allomanykod = code;
        p.rogzitette = 1;
        std::memcpy(&p.modositasdatum, "2026", 4);
        std::strncpy(p.nev, name, sizeof p.nev - 1);
        std::strcpy(p.szamlajel, "P");
        p.azonnalnyomtat = static_cast<int16_t>(type);
        p.raktarkod = 1;
        p.kerekertek = static_cast<int16_t>(rounding);
        TypedSingleRecStore<szamlaallomany_rec, dbrec::szamla::SZAMLAALLOMANY> store(&p);
        ASSERT_EQ(DMod()->szamla->InsertSzamlaallomany(store, "", true), 0);
    }
    // The keys of the user's hand-over section.
    std::map<std::string, std::string> HandOver() {
        sys::IniData ini;
        ini.Load(RecordedJobs::file);
        std::map<std::string, std::string> keys;
        for (const AnsiString& k : ini.Keys("PROBA")) {
            AnsiString v;
            ini.Read("PROBA", k.view(), v);
            keys[k.str()] = v.str();
        }
        return keys;
    }
    // The configuration folder made a file's child: nothing can be written into it.
    void BreakHandOver() {
        ASSERT_TRUE(sys::AtomicWriteFile(dir + "/nofolder", "x"));
        setenv("TERVIX_CONFIG", sys::ToOsPath(dir + "/nofolder/cfg").c_str(), 1);
    }
    void RepairHandOver() { setenv("TERVIX_CONFIG", sys::ToOsPath(config).c_str(), 1); }

    AnsiString config;
    FakeCentral central;
    DetailSink sink;
    std::string vevokod;
};

// The print tests over the program's own list side on the company's data root; the print
// library's start question is answered `startAnswer` (1 go, 2 "Vissza").
class RealListSideTest : public NyomtatasTest {
protected:
    void SetUp() override {
        NyomtatasTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterSzamlaListConnector();
        ::setenv("TERVIX_DATA", root.c_str(), 1);
        listjob::AnswerDialogs(true, startAnswer);
    }
    void TearDown() override {
        listjob::AnswerDialogs(false);
        ::unsetenv("TERVIX_DATA");
        NyomtatasTest::TearDown();
    }
    int startAnswer = 1;
};

}  // namespace szamlatest
