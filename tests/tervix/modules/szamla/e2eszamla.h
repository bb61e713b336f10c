// What the invoicing days of the end-to-end runs share: the fixture of a run of the whole program on
// a freshly prepared data root, the list jobs' dialogs answered and the message boxes of the road
// kept, with the first day's master-data steps; and the typing of a document line on the issuing
// form.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/lists/listconn/szamlalistconnector.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/modules/felugyelet/cegform.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "tervix/modules/torzs/termekform.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"
#include "tervix/modules/szamla/ngmszamlaexpform.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/dbmaintaincds.h"
#include "platform/sys/files.h"
#include "tests/testpaths.h"
#include <cstdlib>
#include "tests/tervix/modules/szamla/pdftext.h"
#include <QCheckBox>
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tests/tervix/forms/listjob/listjob.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tests/tervix/modules/e2ewidgets.h"
#include "vclkit/Messageboxform.h"
#include "vclkit/Qzdbedit.h"

class InvoicingRunFixture : public ProgramRunFixture {
protected:
    void SetUp() override {
        ProgramRunFixture::SetUp();
        if (HasFatalFailure()) return;
        listjob::AnswerDialogs(true);
    }
    void TearDown() override {
        listjob::AnswerDialogs(false);
        SetMessageboxSink(nullptr);
        ProgramRunFixture::TearDown();
    }
    // Every message box of the run is kept as "headline|text" and answered yes.
    void KeepBoxes() {
        SetMessageboxSink([this](TFormMessagebox& box) {
            boxes.push_back(e2e::U(box.labTitle->Caption()) + "|" + e2e::U(box.labBody->Caption()));
            return kAnswerYes;
        });
    }
    // The program run from its first login, `road` once the stock module is up, every box kept.
    void RunDay(const std::function<void()>& road) {
        KeepBoxes();
        EXPECT_TRUE(RunAfterFirstLogin(
            root,
            [] {
                KeszletGuiModule* k = GetKeszletGuiModule();
                return k && k->GetDMod() && k->GetDMod()->GetAnyag();
            },
            road));
    }
    // The stock of `code` in the warehouse (by default "Központi raktár"), as the stock module reads it.
    static double Stock(const char* code, int warehouse = 1) {
        double q = 0;
        GetKeszletGuiModule()->GetDMod()->GetAnyag()->GetKeszlet(warehouse, code, &q, true);
        return q;
    }
    // The toolbar's "Nyomtatás" into the PDF printer: the text of the one new PDF, empty when
    // there is none.
    std::string PrintedText() {
        const auto before = e2e::Pdfs(root);
        QZForm->DataSetPrint->Execute();
        QApplication::processEvents();
        const std::string pdf = e2e::NewPdf(before, e2e::Pdfs(root));
        return pdf.empty() ? std::string() : PdfText(pdf);
    }
    // A pad for invoices in `currency` made in "Számlatömbök" and saved: named, "Devizás" ticked
    // (a currency pad keeps cents, so no whole-unit rounding box is left ticked) and the currency
    // chosen; `more` ticks what else the pad does before the save. `shot` names its screenshot.
    void NewCurrencyPad(const char* name, const AnsiString& currency, const std::string& shot,
                        const std::function<void(TSzamlaAllomanyForm&)>& more = nullptr) {
        using namespace e2e;
        ASSERT_TRUE(RunMenu(QZForm, "Számlatömbök"_a));
        ASSERT_NE(SzamlaAllomanyForm, nullptr);
        TSzamlaAllomanyForm& pads = *SzamlaAllomanyForm;
        Key(pads.edNev, Qt::Key_F3);  // "Új"
        ASSERT_EQ(pads.getMode(), 4) << lastBox();
        Type(pads.edNev, name);
        Tick(pads.chkDevizas);
        ASSERT_TRUE(pads.detail->devizas->AsBoolean());
        ASSERT_TRUE(Choose(pads.cbDeviza, currency));
        for (TWinControl* box : {static_cast<TWinControl*>(pads.chkKerekNetto),
                                 static_cast<TWinControl*>(pads.chkKerekAFA),
                                 static_cast<TWinControl*>(pads.chkKerekOsszeg)})
            EXPECT_FALSE(static_cast<QCheckBox*>(box->Widget())->isChecked()) << U(box->Name);
        if (more) more(pads);
        if (!shot.empty()) SaveShot(&pads, shot);
        Key(pads.edNev, Qt::Key_F2);
        ASSERT_EQ(pads.getState(), esClean) << lastBox();
        EXPECT_EQ(pads.detail->devizanem->AsString().str(), currency.str());
        pads.Close();
        QApplication::processEvents();
    }
    std::string lastBox() const { return boxes.empty() ? std::string() : boxes.back(); }
    std::vector<std::string> boxes;

    struct Partner {
        const char *code, *name, *postal, *town, *street, *kind, *number, *tax;
    };
    struct Product {
        const char *code, *name, *unit;
        const char* vat;  // the VAT key's text in the list
        bool service;
        const char* price;  // the consumer (gross) price
    };
    struct Received {
        const char *code, *quantity, *price;
    };
    // A receipt ("Bevételezés") of the lines at their book prices made in "Új könyvelés" and saved
    // with the toolbar's "Mentés"; into the warehouse named `warehouse` when one is given.
    void BookReceipt(const std::vector<Received>& lines, const std::string& shot,
                     const AnsiString& warehouse = AnsiString()) {
        using namespace e2e;
        ASSERT_TRUE(RunMenu(QZForm, "Új könyvelés"_a));
        ASSERT_NE(RaktarikonyvKeszitesForm, nullptr);
        TRaktarikonyvKeszitesForm& r = *RaktarikonyvKeszitesForm;
        if (!warehouse.IsEmpty()) {
            ASSERT_TRUE(Choose(r.cbRaktar, warehouse));
        }
        Choose(r.cbMozgasnem, "Bevételezés"_a);
        for (const Received& l : lines) {
            Type(r.edCikkszam, l.code);
            Type(r.edMenny, l.quantity);
            Type(r.edNyilvar, l.price);
            Key(r.edMenny, Qt::Key_F11);
        }
        EXPECT_EQ(r.tetelek->RecordCount(), static_cast<int>(lines.size()));
        if (!shot.empty()) SaveShot(&r, shot);
        QZForm->DataSetPost->Execute();  // the toolbar's "Mentés"
        QApplication::processEvents();
        EXPECT_EQ(r.getMode(), 8) << lastBox();
    }
    // The own company filled in "Saját cég(ek)" and saved; `shot` names its screenshot (none when empty).
    void FillOwnCompany(const std::string& shot) {
        using namespace e2e;
        ASSERT_TRUE(RunMenu(QZForm, "Saját cég(ek)"_a));
        ASSERT_NE(CegForm, nullptr);
        TCegForm& ceg = *CegForm;
        Type(ceg.edNev, "Első Lépés Kft.");
        Type(ceg.edIrszam, "6720");
        Type(ceg.edVaros, "Szeged");
        Type(ceg.edUtca, "Kárász");
        Type(ceg.edKozttipus, "utca");
        Type(ceg.edHazszam, "5");
        Type(ceg.edAdoszam, "12345676-2-06");
        Type(ceg.edBankszla1, "11773016");
        Type(ceg.edBankszla2, "01234567");
        if (!shot.empty()) SaveShot(&ceg, shot);
        Key(ceg.edNev, Qt::Key_F2);
        EXPECT_EQ(ceg.getState(), esClean) << lastBox();
        ASSERT_EQ(U(ceg.list->FieldByName("adoszam")->AsString()), "12345676-2-06") << lastBox();
    }
    // A partner paying by transfer made in "Új partner" and saved.
    void NewPartner(const Partner& p, const std::string& shot) {
        using namespace e2e;
        ASSERT_TRUE(RunMenu(QZForm, "Új partner"_a));
        ASSERT_NE(PartnerKeszitesForm, nullptr);
        TPartnerKeszitesForm& e = *PartnerKeszitesForm;
        Type(e.edKod, p.code);
        Type(e.edNev, p.name);
        Type(e.edIrszam, p.postal);
        Type(e.edVaros, p.town);
        Type(Named(&e, "edUtca"), p.street);
        Type(Named(&e, "edUtcatipus"), p.kind);
        Type(Named(&e, "edHazszam"), p.number);
        Type(e.edAdoszam, p.tax);
        Choose(e.cbFizetesimod, "Átutalás"_a);
        if (!shot.empty()) SaveShot(&e, shot);
        Key(e.edNev, Qt::Key_F2);
        EXPECT_EQ(e.getState(), esClean) << p.code << " " << lastBox();
    }
    // A product made in "Új termék" with its consumer price, and saved.
    void NewProduct(const Product& p, const std::string& shot) {
        using namespace e2e;
        ASSERT_TRUE(RunMenu(QZForm, "Új termék"_a));
        ASSERT_NE(TermekForm, nullptr);
        TTermekForm& f = *TermekForm;
        Type(f.edKod, p.code);
        Type(f.edNev, p.name);
        Pick(f.cbEgyseg, p.unit);
        Choose(f.cbAfakulcs, AnsiString(p.vat));
        if (p.service) Choose(f.cbTermektipus, "Szolgáltatás"_a);
        Choose(f.cbArforma, "Fogyasztói ár"_a);
        Type(f.edEladasiar, p.price);
        Click(f.btnArAdd);
        if (!shot.empty()) SaveShot(&f, shot);
        Key(f.edNev, Qt::Key_F2);
        EXPECT_EQ(f.getState(), esClean) << p.code << " " << lastBox();
    }
    // The month's invoice data file of the 2013 layout for the pad named `pad`, made in
    // "Adóhatósági ellenőrzési adatszolgáltatás" by the invoice dates from `from` to `to`
    // (YYYYMMDD) into the data root: its text, empty when the export failed. The file validates
    // against the tax authority's schema.
    std::string Export2013(const AnsiString& pad, int32_t from, int32_t to, const std::string& name) {
        using namespace e2e;
        if (!GetSzamlaGuiModule()->Front()->CallFunc(sfNavExport, nullptr)) return {};
        QApplication::processEvents();
        TNGMSzamlaExpForm* f = NGMSzamlaExpForm;
        if (!f) return {};
        EXPECT_TRUE(f->pads->Locate("nev", Variant(pad), TLocateOptions())) << pad.str();
        const std::string file = std::string(root.c_str()) + "/" + name + ".xml";
        f->params->Edit();
        f->params->tipus->SetAsInteger(0);
        f->params->datumtol->SetAsDateTime(LongToDate(from));
        f->params->datumig->SetAsDateTime(LongToDate(to));
        f->params->fajlnev->SetAsString(AnsiString(file.c_str()));
        f->params->Post();
        SaveShot(f, name);
        const int status = f->Export();
        f->Close();
        QApplication::processEvents();
        EXPECT_EQ(status, 0) << lastBox();
        std::string text;
        if (status != 0 || !sys::ReadFileBytes(AnsiString(file.c_str()), text)) return {};
        const std::string schema = std::string(TERVIX_SOURCE_DIR) + "/tests/tervix/modules/szamla/data/szamla-2013.xsd";
        const std::string cmd = "xmllint --noout --schema '" + schema + "' '" + file + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "the file validates against the schema";
        return text;
    }
    // The invoices of a 2013 export in file order, each as "number type net VAT gross" (the
    // totals as written).
    static std::vector<std::string> ExportedInvoices(const std::string& xml) {
        auto field = [](const std::string& s, const char* tag) {
            const std::string open = std::string("<") + tag + ">", close = std::string("</") + tag + ">";
            const size_t a = s.find(open), b = s.find(close);
            return a == std::string::npos || b == std::string::npos ? std::string()
                                                                   : s.substr(a + open.size(), b - a - open.size());
        };
        std::vector<std::string> out;
        for (size_t at = xml.find("<szamla>"); at != std::string::npos; at = xml.find("<szamla>", at + 1)) {
            const std::string one = xml.substr(at, xml.find("</szamla>", at) - at);
            std::string row = field(one, "szlasorszam");
            for (const char* tag : {"szlatipus", "nettoarossz", "afaertekossz", "bruttoarossz"}) row += " " + field(one, tag);
            out.push_back(row);
        }
        return out;
    }
    // The master data of a short first day: the own company, the buyer VEVO1 paying by transfer,
    // the bread KENYER (5 %, 367,5 Ft gross, 350 net) and 50 loaves received at 200.
    void BreadFirstDay() {
        ASSERT_NO_FATAL_FAILURE(FillOwnCompany(""));
        ASSERT_NO_FATAL_FAILURE(NewPartner(
            {"VEVO1", "Gyümölcsös Bt.", "6000", "Kecskemét", "Rákóczi", "út", "12", "23456789-2-03"}, ""));
        ASSERT_NO_FATAL_FAILURE(NewProduct({"KENYER", "Félbarna kenyér", "db", "5", false, "367,5"}, ""));
        ASSERT_NO_FATAL_FAILURE(BookReceipt({{"KENYER", "50", "200"}}, ""));
    }
    // A new document opened from the main menu's `menu` item (its form in `form`), the buyer's
    // code typed and the name field clicked, which fills the buyer.
    void NewDocument(const AnsiString& menu, TSzamlaKeszitesForm*& form, const char* buyer) {
        using namespace e2e;
        ASSERT_TRUE(RunMenu(QZForm, menu));
        ASSERT_NE(form, nullptr);
        Type(form->edVevoKod, buyer);
        ClickInto(form->edVevoNev);
    }
};

// A line of the document typed in its entry row at a net unit price: the product code, the
// quantity, the row switched to net prices ("Egységárak nettóban"), the price and Enter.
inline void TypeNetLine(TSzamlaKeszitesForm& f, const char* code, const char* quantity, const char* price) {
    e2e::Type(f.edArukod, code);
    e2e::ClickInto(f.edMennyiseg);
    e2e::Type(f.edMennyiseg, quantity);
    e2e::PopupItem(f.arMenu, "Egységárak nettóban");
    EXPECT_TRUE(f.labNetto->Visible());
    e2e::Type(f.edAr, price);
    e2e::Key(f.edAr, Qt::Key_Return);
}

// A line of the document typed in its entry row: the product code, the quantity and Enter.
inline void TypeLine(TSzamlaKeszitesForm& f, const char* code, const char* quantity) {
    e2e::Type(f.edArukod, code);
    e2e::ClickInto(f.edMennyiseg);
    e2e::Type(f.edMennyiseg, quantity);
    e2e::Key(f.edMennyiseg, Qt::Key_Return);
}
