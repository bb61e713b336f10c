// The partner module on a prepared data root whose partner database holds partners made by the
// tests (with invoice addresses, blocked and passive ones), a recording stand-in for the invoice
// module's front (module id 106) and the status lines and messages the forms show.
#pragma once
#include <QApplication>
#include <QTimer>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/records/partner.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/partner/partnerkeresesform.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/services/DBWPartner.h"

namespace partnertest {

// Runs the partner forms without their real surroundings and keeps what they send out for the
// tests to compare. Start creates the module with the chosen switches and has to come before every
// helper that reaches the module or its service. Partners or Company then stores rows through that
// service, and OpenSearch or LoadEditor opens a form through the module's front. Status reports
// and messages collect in statusSlots, requests to the invoice front in invoices, both in order of
// arrival.
class StatusSlots : public FormSlots {
public:
    std::vector<std::array<int, 3>> statuses;
    void showStatus(int op, int state, int count, DbFormConnector*) override { statuses.push_back({op, state, count}); }
    // Gives {0, 0, 0} before the first report, so a test can compare without checking for an empty
    // list.
    std::array<int, 3> last() const { return statuses.empty() ? std::array<int, 3>{0, 0, 0} : statuses.back(); }
    void showNotImplemented(const AnsiString&, const AnsiString& note) override { add("notimpl " + note.str()); }
    // the messages' second texts, in order
    void showMessage(const AnsiString& title, const AnsiString& text, const char* detail) override {
        // The base still gets the message, as Messages() reads the calls list and nothing here
        // adds a message to it.
        FormSlots::showMessage(title, text, detail);
        // A null detail is kept as an empty text, so details has one entry for each message.
        details.push_back(detail ? detail : "");
    }
    std::vector<std::string> details;
    bool askLoseData(const AnsiString&, const char*) override {
        // Answers at once from loseData, which a test sets beforehand, and counts how often the
        // question came.
        ++loseDataAsked;
        return loseData;
    }
    int loseDataAsked = 0;
    bool loseData = true;
};

// One call the invoice front received, with the request's fields as they were at the call.
struct InvoiceCall {
    // The tests fill this by position, so the field order matters: {1, 4, 1, 0, 0, 2, 0, ...}
    // means index 1, mode 4, padKind 1, formKind 2. Fields a call doesn't set keep their defaults
    // and still count in the comparison.
    int index = -1;
    int mode = 0;
    int32_t padKind = 0, pad = 0, serial = 0;
    int formKind = 0;
    int searchKey = 0;
    std::string code, name;
    bool operator==(const InvoiceCall&) const = default;
};

// The invoice module's front as far as the partner forms call it.
class FakeInvoiceFront : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    bool CallFunc(int index, void* argument) override {
        InvoiceCall c;
        c.index = index;
        // The index alone tells which structure the untyped argument points to; every index but
        // the search's is read as an invoice-making request, and neither branch accepts null.
        if (index == sfSzamlaKereses) {
            auto* r = static_cast<SzamlaKeresesFuncParams*>(argument);
            c.mode = r->mode;
            c.padKind = r->allomanyjelleg;
            c.searchKey = r->kulcsmezo;
            c.code = r->vevokod;
        } else {
            auto* r = static_cast<SzamlaKeszitesFuncParams*>(argument);
            c.mode = r->mode;
            c.padKind = r->allomanyjelleg;
            c.pad = r->allomanykod;
            c.serial = r->tetelszam;
            c.formKind = r->tombtipus;
            c.code = r->vevokod;
            c.name = r->vevonev;
        }
        calls.push_back(c);
        return true;
    }
    std::vector<InvoiceCall> calls;
};

inline const ModuleEntry kModuleTable[] = {
    {103, "FEL", "felugyelet"}, {104, "TOR", "torzs"},   {105, "PAR", "partner"},
    {106, "SZA", "szamla"},     {108, "PEN", "penzugy"}, {111, "KES", "keszlet"}, {0, "", ""},
};

// A partner as the tests make it: active unless told, with an optional invoice address.
struct PartnerRow {
    const char* kod;
    const char* nev;
    const char* varos = "";
    bool passziv = false;
    bool tiltott = false;
    const char* email = "";
    // Null stores no address row at all, while an empty text stores one with an empty name.
    // szlaVaros counts only when this is set.
    const char* szlaNev = nullptr;
    const char* szlaVaros = nullptr;
};

class PartnerFixture : public FelugyeletFixture {
protected:
    void SetUp() override {
        FelugyeletFixture::SetUp();
        // Destroys the old form center before the new one is built, so the two never exist
        // together.
        formCenter.reset();
        formCenter = std::make_unique<FormCenter>(&statusSlots);
        session->busyRetryPauseMs = 1;
        host->SetModuleTable(kModuleTable);
        context.publics = &publics;
    }
    void TearDown() override {
        // The form goes while its module still exists; deleting null is harmless when no window
        // was opened.
        delete PartnerKeresesForm;
        partner.reset();
        FelugyeletFixture::TearDown();
    }
    // Start({49}) gives the switches of variant 6 with 2 and 49 turned on as well.
    void Start(std::vector<int> on = {}) {
        NimbrelComplexity s;
        FillFeatureSwitchesForVariant(s, 6);
        s.GetSwitch(2) = 1;
        for (int i : on) s.GetSwitch(i) = 1;
        // The switches must be in the context before Init receives it.
        s.WriteTo(context.generalParams);
        partner = std::make_unique<PartnerGuiModule>("");
        ASSERT_TRUE(partner->Init(context));
        publics.Publish("szamla", &invoices);
        partner->OnNotify(2, nullptr);
    }
    // Valid only after Start, as partner is null until then.
    DBWPartner* Service() { return partner->GetDMod()->GetPartner(); }
    RDMDb* PartnerDb() { return Service()->GetPartnerDb(); }
    // Stores each partner (with its invoice address) through the service's save.
    void Partners(const std::vector<PartnerRow>& rows) {
        for (const PartnerRow& r : rows) {
            // New datasets for each partner, so one save carries one partner and at most one
            // address.
            TDBWPartnerCDS ds(nullptr);
            ds.CreateDataSet();
            TDBWSzlacimCDS addresses(nullptr);
            addresses.CreateDataSet();
            partner_rec p;
            DBWPartner::NewPartnerRecord(p);
            std::strncpy(p.partnerkod, r.kod, sizeof p.partnerkod - 1);
            std::strncpy(p.partnernev, r.nev, sizeof p.partnernev - 1);
            std::strncpy(p.varos, r.varos, sizeof p.varos - 1);
            ds.Append();
            ds.writeRecord(&p, 0);
            // Set after writeRecord, so the record's own values cannot replace them, and before
            // Post closes the row.
            ds.email->SetAsString(r.email);
            ds.passziv->SetAsBoolean(r.passziv);
            ds.tiltva->SetAsBoolean(r.tiltott);
            ds.Post();
            if (r.szlaNev) {
                // Zeroed first, so the copies below, each one byte short of its field, stay
                // terminated.
                szlacim_rec a{};
                std::strncpy(a.partnerkod, r.kod, sizeof a.partnerkod - 1);
                std::strncpy(a.nev1, r.szlaNev, sizeof a.nev1 - 1);
                // The town goes into the address line: "Debrecen" here is what an invoice town
                // search for "Deb" finds.
                std::strncpy(a.cim1, r.szlaVaros ? r.szlaVaros : "", sizeof a.cim1 - 1);
                addresses.Append();
                addresses.writeRecord(&a, 0);
                addresses.Post();
            }
            // A failed save ends this method at once, so the later rows are not stored, but the
            // calling test runs on.
            ASSERT_EQ(Service()->InsertPartnerKapcs(&ds, &addresses, nullptr, nullptr, nullptr, true), 0) << r.kod;
        }
    }
    // A small company: three active partners (one blocked), two passive ones, invoice addresses.
    void Company() {
        // The tests rely on overlaps in these values: "eg" as a town finds both Szeged and Eger,
        // and "Al" as a name finds Alfa and Alma.
        Partners({
            {"AB001", "Alfa Kft", "Budapest", false, false, "alfa@pelda.hu", "Alfa Számla"_cp, "Győr"_cp},
            {"AB002", "Alma Bt", "Szeged", false, true, "", nullptr, nullptr},
            {"BC001", "Béta Zrt"_cp, "Budaörs"_cp, true, false, "", "Béta Központ"_cp, "Debrecen"},
            {"CD001", "Cédrus Kft"_cp, "Pécs"_cp, true, false, "a@b.hu?x=y", nullptr, nullptr},
            {"DE001", "Delta Kft", "Eger", false, false, "a@b.hu;c@d.hu", nullptr, nullptr},
        });
    }
    TPartnerKeresesForm* OpenSearch(PartnerKeresesFuncParams* request = nullptr) {
        partner->Front()->CallFunc(pfPartnerKereses, request);
        // Lets queued events run, so the caller sees the window after them.
        QApplication::processEvents();
        return PartnerKeresesForm;
    }
    // The module's editor on the partner of the code (mode 8).
    TPartnerKeszitesForm* LoadEditor(const char* code) {
        PartnerKeszitesFuncParams r;
        r.mode = 8;
        std::strncpy(r.kod, code, sizeof r.kod - 1);
        partner->Front()->CallFunc(pfPartnerKeszites, &r);
        QApplication::processEvents();
        return PartnerKeszitesForm;
    }
    static std::vector<std::string> Codes(TPartnerKeresesForm* f) {
        std::vector<std::string> out;
        // The walk moves the list's cursor, so the current row is remembered and restored, unless
        // there was none.
        const int at = f->list->RecNo();
        for (f->list->First(); !f->list->Eof(); f->list->Next()) out.push_back(f->list->partnerkod->AsString().c_str());
        if (at > 0) f->list->SetRecNo(at);
        return out;
    }
    // Makes the partner's row current, which the form's commands then act on; false when the list
    // lacks the code.
    static bool Go(TPartnerKeresesForm* f, const char* code) {
        return f->list->Locate("partnerkod", Variant(AnsiString(code)), {});
    }
    static void Shot(TForm* f, const char* name, int width, int height) {
        f->SetWindowState(wsNormal);
        f->SetBounds(0, 0, width, height);
        QApplication::processEvents();
        SaveScreenshot(f->WindowWidget(), name);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        // Keeps the calls that begin with "message " and cuts those 8 characters, leaving the text
        // alone.
        for (const std::string& c : statusSlots.calls)
            if (c.rfind("message ", 0) == 0) out.push_back(c.substr(8));
        return out;
    }
    // Runs `act` once the private select-mode search runs its modal loop with its search done.
    static void WhenSelecting(std::function<void(TPartnerKeresesForm*)> act) {
        // Passes the variable's address, not its value, because the form is created only after
        // this call.
        WhenPrivateFormSelecting(&PartnerKeresesForm, act);
    }
    static TPartnerKeresesForm* SelectForm() { return PrivateForm(PartnerKeresesForm); }

    StatusSlots statusSlots;
    UIPublicsStore publics;
    FakeInvoiceFront invoices;
    // Declared last, so it is destroyed before the recorders and the store it uses.
    std::unique_ptr<PartnerGuiModule> partner;
};

}  // namespace partnertest
