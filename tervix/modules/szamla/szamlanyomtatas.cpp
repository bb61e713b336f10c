/*
 * Prints a range of invoices from one pad and books them on the way. Print checks the order of
 * printing and the issuer's data, builds the job's row, writes it to the hand-over folder and has
 * the list connector print it. The booking is passed to the connector as a callback, so it runs
 * inside the print and not before it. After a successful print the settings are saved and a copy
 * may go to a second printer. PrintSimplified only settles printer, format and layout keys and
 * then calls Print. lastStatus_ carries the database status from one step to the next.
 */
#include "tervix/modules/szamla/szamlanyomtatas.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/outside/numbers.h"
#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/vcl/controls.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/rdmerrortext.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/forms/listconnector.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/core/guimodule.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/lstprintparams.h"

namespace {

constexpr int kInvoicePrintList = 601;
// Section of the settings file that LoadSettings and SaveSettings share.
constexpr const char* kSettings = "szamlanyomtatas";

// The texts of the print procedure's boxes that the module's table does not hold.
const char* const kJobFailed = "A számla nyomtatása nem sikerült!"_cp;
// Starts with a blank because it is appended straight to the invoice number.
const char* const kJobFailedDetail = " számla könyvelve és nyomtatottnak jelölve maradt; újra nyomtatható."_cp;
const char* const kNoListSide = "A számlák listázó része nincs betöltve."_cp;

// The size is deduced from the array, so this works for real arrays and not for pointers. A longer
// text is cut: a field of 9 characters takes 8 and the closing zero. strncpy also fills the unused
// rest with zeros.
template <size_t N>
void CopyText(char (&out)[N], const AnsiString& text) {
    std::strncpy(out, text.c_str(), N - 1);
    out[N - 1] = 0;
}

// Null when the module, the register or the central object is missing, or when the object found is
// of another type. Callers treat null as having no printer selection.
CentralGuiBase* CentralService(const QzGuiModule* module) {
    if (!module || !module->Context().publics) return nullptr;
    return dynamic_cast<CentralGuiBase*>(module->Context().publics->Find("CentralGui", '+', 0));
}

// Tries to make a connector and gives it back at once. Print uses the answer only to add a
// sentence to its failure box.
bool listSideLoaded() {
    DBWListConnector* c = MakeListConnector(6);
    if (c) c->release();
    return c != nullptr;
}

}  // namespace

// ---- the hand-over ----------------------------------------------------------------------------

AnsiString SzamlaHandOverFolder() { return DBWPrintParams::DefaultFolder(); }

// The writer of the job and the connector that reads it both take their section name from here; if
// they differed, the connector would look for the job in the wrong place. Without a user name the
// section is DBWLIST.
AnsiString SzamlaJobSection(const QzGuiModule* module) {
    const AnsiString user = module ? module->UserSession().user : AnsiString();
    return user.IsEmpty() ? AnsiString("DBWLIST") : user;
}

// Without a data module both company numbers are 0. Slot 6 is also the one makeCopy uses to find
// the folder name.
void SetSzamlaJobSection(SzlalstParams& params, const QzGuiModule* module, const TSzamlaDMod* dmod) {
    params.SetSection(SzamlaJobSection(module), dmod ? dmod->companyId : 0, dmod ? dmod->moduleCompanies[6] : 0);
}

bool WriteInvoicePrintJob(SzlalstParams& params, TDBWSzamlanyomtatasParamCDS* row) {
    FillSzamlaNyomtatasParams(&params, row, kInvoicePrintList);
    return params.Save();
}

// The caller must release the connector; runJob does so through its smart pointer. A null control
// is allowed and attaches no widget. Null comes back when the list side cannot be made.
DBWListConnector* CreateSzamlaListConnector(const QzGuiModule* module, TWinControl* control) {
    DBWListConnector* c = MakeListConnector(6);
    if (!c) return nullptr;
    const AnsiString folder = SzamlaHandOverFolder();
    const AnsiString name = SzamlaJobSection(module);
    c->attach(control ? control->Widget() : nullptr, folder.c_str(), name.c_str());
    return c;
}

AnsiString SelectedPrinterName(const QzGuiModule* module) {
    CentralGuiBase* central = CentralService(module);
    if (!central) return AnsiString();
    PrinterRequest r;
    central->GetSelectedPrinter(r);
    return AnsiString(r.name);
}

// False without the central service; otherwise the service's own answer.
bool SelectPrinterByName(const QzGuiModule* module, const AnsiString& name) {
    CentralGuiBase* central = CentralService(module);
    if (!central) return false;
    PrinterRequest r;
    r.FillIdText(-1, name.c_str());
    return central->SelectPrinter(0, &r);
}

// ---- precisions and names -------------------------------------------------------------------

int PadPrecision(bool rounds, bool foreignCurrency, int invoicePrecision, int foreignPrecision) {
    // Rounding wins over currency. With invoice precision 2 and foreign precision 4, a rounding
    // pad gives 0 in either case, a foreign pad that does not round gives 4 and a home currency
    // pad gives 2.
    if (rounds) return 0;
    return foreignCurrency ? foreignPrecision : invoicePrecision;
}

void ReadInvoicePrecisions(const TSzamlaDMod* dmod, int& invoicePrecision, int& foreignPrecision) {
    // Set first so that both values are usable when there is no parameter service; the reads below
    // name the same default of 2.
    invoicePrecision = foreignPrecision = 2;
    if (!dmod || !dmod->param) return;
    dmod->param->GetParamIntDef(invoicePrecision, 6, 11, 2, true);
    dmod->param->GetParamIntDef(foreignPrecision, 6, 12, 2, true);
}

void SetPadPrecisions(TDataSet* row, const TDBWSzamlaallomanyCDS* pad, int invoicePrecision, int foreignPrecision) {
    // A pad that is missing, closed or empty counts as no pad, and all three fields then get the
    // plain invoice precision.
    const bool havePad = pad && pad->Active() && pad->RecordCount() > 0;
    const bool foreign = havePad && pad->devizas->AsBoolean();
    // The field pointer is touched only when there is a pad, which is why the calls below may pass
    // null.
    auto prec = [&](TBooleanField* rounds) {
        return havePad ? PadPrecision(rounds->AsBoolean(), foreign, invoicePrecision, foreignPrecision) : invoicePrecision;
    };
    // Total, line and tax amounts each follow their own rounding flag. For a foreign pad that
    // rounds only the total, with precisions 2 and 4, the fields become 0, 4 and 4.
    row->FieldByName("OsszegPrec")->SetAsInteger(prec(havePad ? pad->kerekvegosszeg : nullptr));
    row->FieldByName("TetelPrec")->SetAsInteger(prec(havePad ? pad->kerekadoalap : nullptr));
    row->FieldByName("AFAPrec")->SetAsInteger(prec(havePad ? pad->kerekafa : nullptr));
}

AnsiString SafeJobFileName(const AnsiString& text) {
    std::string s = text.str();
    for (char& c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The test for control characters must come first: strchr also matches the closing zero of
        // its list, so a zero character is already dealt with by the first test.
        if (u < 32 || std::strchr("\\/:*?\"<>|", c)) c = '_';
    }
    // Only pairs of dots are replaced, a single dot stays. The text "a/../b" is "a_.._b" after the
    // loop above and "a____b" after this one.
    for (size_t at = s.find(".."); at != std::string::npos; at = s.find("..", at)) s[at] = s[at + 1] = '_';
    return AnsiString(s);
}

// ---- settings --------------------------------------------------------------------------------

SzamlaModuleIni::SzamlaModuleIni(const QzGuiModule* module) {
    // The module's own settings object is preferred. Only when there is none is the user's
    // szamla.ini opened, and without a module, host or acceptable user name get() gives null,
    // which the callers check.
    if (!module) return;
    ini_ = module->Settings();
    if (ini_) return;
    ModuleManager* host = module->ModuleHost();
    if (!host) return;
    const AnsiString user = host->GetUserDbSession().user;
    // The user name becomes a folder in the path below, so a name that fails this test gets no
    // settings file.
    if (!IsPlainUserName(user)) return;
    own_ = std::make_unique<TMemIniFile>(
        sys::JoinPath(sys::JoinPath(module->Context().userCfgDir, user), AnsiString("szamla.ini")));
    // own_ keeps the object alive and ini_ merely points to it; for the module's settings own_
    // stays empty, so those are not deleted here.
    ini_ = own_.get();
}

SzamlaModuleIni::~SzamlaModuleIni() = default;

bool SzamlaModuleIni::save() const {
    if (!ini_) return false;
    try {
        // The folder is made only for the file opened here, as it may not exist before the user's
        // first save.
        if (own_) sys::ForceDirectories(sys::ExtractFileDir(own_->FileName()));
        ini_->UpdateFile();
    } catch (const std::exception&) {
        // A write error becomes a plain false, so no exception reaches a print that has already
        // finished.
        return false;
    }
    return true;
}

// Each field has a default, so the record is complete even without a settings file. Keys and
// defaults must be kept in step with SaveSettings.
void SzamlaPrinter::LoadSettings(szlalstszamla_rec& r) const {
    SzamlaModuleIni file(module_);
    TMemIniFile* ini = file.get();
    auto integer = [&](const char* key, int def) { return ini ? ini->ReadInteger(kSettings, key, def) : def; };
    r.Cikkszammal = integer("cikkszammal", 0) != 0;
    r.Nyomtatasimod = integer("nyomtatasimod", 1);
    r.Peldanyszam = integer("peldanyszam", 1);
    r.Uressorok = integer("uressorok", 1);
    r.Formatum = integer("formatum", 1);
    CopyText(r.Nyelv, ini ? ini->ReadString(kSettings, "nyelv", "magyar") : AnsiString("magyar"));
    r.OsszegPrec = integer("osszegprec", 2);
    // Any value but 0 means yes, so the default of 2 counts the same as the 1 that SaveSettings
    // writes.
    r.Szallitoar = integer("szallitoar", 2) != 0;
}

// Takes the values from the job's row and not from the request, so the defaults Print filled in
// are saved too.
void SzamlaPrinter::SaveSettings(TDBWSzamlanyomtatasParamCDS* row) const {
    SzamlaModuleIni file(module_);
    TMemIniFile* ini = file.get();
    if (!ini || !row) return;
    ini->WriteInteger(kSettings, "cikkszammal", row->Cikkszammal->AsBoolean() ? 1 : 0);
    ini->WriteInteger(kSettings, "nyomtatasimod", row->Nyomtatasimod->AsInteger());
    ini->WriteInteger(kSettings, "peldanyszam", row->Peldanyszam->AsInteger());
    ini->WriteInteger(kSettings, "uressorok", row->Uressorok->AsInteger());
    ini->WriteInteger(kSettings, "formatum", row->Formatum->AsInteger());
    ini->WriteString(kSettings, "nyelv", row->Nyelv->AsString());
    ini->WriteInteger(kSettings, "osszegprec", row->OsszegPrec->AsInteger());
    ini->WriteInteger(kSettings, "szallitoar", row->Szallitoar->AsBoolean() ? 1 : 0);
    // The settings only prefill the next print; a file that cannot be written leaves the print
    // that is done as it is.
    file.save();
}

// ---- parameters ------------------------------------------------------------------------------

bool SzamlaPrinter::paramText(int group, int index, AnsiString& out) const {
    // Cleared first, so that a failed read does not leave the caller's earlier text in place.
    out = AnsiString();
    return dmod_ && dmod_->param && dmod_->param->GetParamStr(out, group, index, true) == 0;
}

// A parameter that cannot be read counts as off.
bool SzamlaPrinter::paramFlag(int group, int index) const {
    bool on = false;
    return dmod_ && dmod_->param && dmod_->param->GetParamBool(on, group, index, true) == 0 && on;
}

// Decides whether the document is an electronic invoice and, if so, redirects the record to the
// printer set for these. Switch 43 and parameter 6/14 must both be on. The pad is asked first, and
// its yes is enough.
bool SzamlaPrinter::ApplyESzamla(szlalstszamla_rec& r, const AnsiString& partnerCode) const {
    if (!module_ || !dmod_ || !module_->Switches().IsOn(43)) return false;
    if (!paramFlag(6, 14)) return false;
    bool answer = false;
    if (dmod_->szamla) {
        LocalCds<TDBWSzamlaallomanyCDS> pad;
        SzamlaallomanyCDSStore store(pad.get());
        if (dmod_->szamla->ReadSzamlaallomany(store, r.Allomanyjelleg, r.Allomanykod, true) == 0 && pad->RecordCount() > 0) {
            pad->First();
            answer = pad->eszamla->AsBoolean();
        }
    }
    // The partner is read only when the pad did not say yes and a partner code is given. A failed
    // read of either one counts as no.
    if (!answer && !partnerCode.Trim().IsEmpty() && dmod_->partner) {
        LocalCds<TDBWPartnerCDS> partner;
        CDSRecStore<partner_rec, dbrec::partner::PARTNER> store(partner.get());
        if (dmod_->partner->ReadPartner(&store, nullptr, nullptr, nullptr, nullptr, partnerCode.c_str(), true) == 0 &&
            partner->RecordCount() > 0) {
            partner->First();
            answer = partner->eszamla->AsBoolean();
        }
    }
    AnsiString printer;
    // The port belongs to the printer chosen before, so it is emptied along with the change. When
    // the printer parameter cannot be read, the record keeps its printer and the answer is still
    // yes.
    if (answer && paramText(6, 13, printer)) {
        CopyText(r.Nyomtato, printer);
        r.Port[0] = 0;
    }
    return answer;
}

// ---- printing --------------------------------------------------------------------------------

void SzamlaPrinter::error(const AnsiString& text, const AnsiString& detail) const {
    if (MessageboxMachine* boxes = module_ ? module_->MessageBoxes() : nullptr)
        boxes->errorBox(module_->GetText("szamlamsg_SzamlaNyomtatas").c_str(), text.c_str(),
                        detail.IsEmpty() ? nullptr : detail.c_str());
}

// Writes the row as a job into the section the connector will read. Print asks for the failure
// box, which shows the file's path in brackets; the copy passes false and fails quietly.
bool SzamlaPrinter::handOver(TDBWSzamlanyomtatasParamCDS* row, bool reportFailure) {
    SzlalstParams params(SzamlaHandOverFolder());
    SetSzamlaJobSection(params, module_, dmod_);
    if (WriteInvoicePrintJob(params, row)) return true;
    if (reportFailure)
        error(module_ ? module_->GetText("szamlamsg_stop_print_dberr") : AnsiString(),
              (module_ ? module_->GetText("szamlamsg_stop_print_dberr_desc") : AnsiString()) + " (" + params.path() + ")");
    return false;
}

// Reads every serial of the range and stops with a box at the first document whose issuer data is
// incomplete. It uses dmod_ and its invoice service without a test, so it may run only after the
// checks at the start of Print.
bool SzamlaPrinter::sellerComplete(const szlalstszamla_rec& r) {
    // Fixed-size record fields may be full to the last character without a closing zero, hence the
    // bounded length.
    auto blank = [](const char* text, size_t size) { return AnsiString(text, strnlen(text, size)).Trim().IsEmpty(); };
    // The currency layout (format 12 of an invoice or a delivery note) prints the own company's
    // EU tax number for a buyer whose tax number is of a member state.
    const int mode = r.Nyomtatasimod == 0 ? 1 : r.Nyomtatasimod;
    // Printing mode 0 is treated as 1 here because Print later puts 1 in its place. At first this
    // only says that the number is needed; the company record then decides whether it is missing.
    bool euMissing = r.Formatum == 12 && (mode == 1 || mode == 64 || mode == 8);
    if (euMissing) {
        ceg_rec company{};
        RDMDb* system = dmod_->biltosys ? dmod_->biltosys->GetBiltosysDb() : nullptr;
        const int32_t code = dmod_->companyId;
        // A failed read empties the record, so a company that cannot be read counts as one without
        // an EU tax number.
        if (system && dbw::Read(system, true, {dbrec::biltosys::CEG}, [&](RDMDb& d) {
                return d.findRead(dbrec::biltosys::K_CEG_CEGKOD, &code, &company);
            }) != 0)
            company = ceg_rec{};
        euMissing = blank(company.euadoszam, sizeof company.euadoszam);
    }
    RDMDb* partners = dmod_->partner ? dmod_->partner->GetPartnerDb() : nullptr;
    // A buyer who cannot be read counts as not being from a member state, so this check does not
    // hold up the document.
    auto euBuyer = [&](const szamlafej_rec& head) {
        partner_rec buyer{};
        return partners && dbw::Read(partners, true, {dbrec::partner::PARTNER}, [&](RDMDb& d) {
                   return d.findRead(dbrec::partner::K_PARTNER_PARTNERKOD, head.vevokod, &buyer);
               }) == 0 && EUTax(buyer.adoszam) != 0;
    };
    // Guarantees at least one serial: from 12 to 0 checks just 12, and from 12 to 14 checks 12, 13
    // and 14.
    const int last = std::max(r.Sorszamtol, r.Sorszamig);
    for (int serial = r.Sorszamtol; serial <= last; ++serial) {
        szamlafej_rec head{};
        szlaceg_rec seller{};
        TypedSingleRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> headStore(&head);
        TypedSingleRecStore<szlaceg_rec, dbrec::szamla::SZLACEG> sellerStore(&seller);
        const SzamlaKulcs key{r.Allomanyjelleg, r.Allomanykod, serial};
        if (dmod_->szamla->ReadSzamla(&headStore, nullptr, nullptr, &sellerStore, nullptr, nullptr, nullptr, key, 0) != 0)
            continue;  // a serial that holds no document prints nothing either
        const AnsiString number = AnsiString(head.szamlaszam, strnlen(head.szamlaszam, sizeof head.szamlaszam)).Trim();
        const bool noAddress = blank(seller.iranyitoszam, sizeof seller.iranyitoszam) ||
                               blank(seller.varos, sizeof seller.varos) || blank(seller.utca, sizeof seller.utca);
        // Name, address and tax number come before the EU number, so a document lacking both gets
        // only this box.
        if (blank(seller.cegnev, sizeof seller.cegnev) || noAddress || blank(seller.adoszam, sizeof seller.adoszam)) {
            error("A(z) "_a + number + " bizonylat nem nyomtatható: hiányzik a kiállító neve, címe vagy adószáma."_a,
                  "A saját cég nevét, címét és adószámát a \"Karbantartás\" menü \"Saját cég(ek)\" ablakában kell "
                  "kitölteni; az utána készített bizonylatok már ezekkel az adatokkal készülnek."_a);
            return false;
        }
        if (euMissing && euBuyer(head)) {
            error("A(z) "_a + number + " bizonylat nem nyomtatható: hiányzik a kiállító EU adószáma."_a,
                  "A devizás számlakép közösségi vevőnek a saját cég EU adószámát nyomtatja: a \"Karbantartás\" › "
                  "\"Saját cég(ek)\" ablakban az \"EU adószám\" mezőt kell kitölteni."_a);
            return false;
        }
    }
    return true;
}

// The smart pointer releases the connector on every way out. The callback has to be set before
// print, which is where the connector uses it. A null callback, as makeCopy passes, means there is
// nothing to book.
SzamlaPrinter::JobOutcome SzamlaPrinter::runJob(std::function<bool()> beforeList) {
    std::unique_ptr<DBWListConnector, void (*)(DBWListConnector*)> c(CreateSzamlaListConnector(module_, nullptr),
                                                                    [](DBWListConnector* p) {
                                                                        if (p) p->release();
                                                                    });
    if (!c) return JobOutcome::Failed;
    c->setBeforeList(std::move(beforeList));
    if (c->print(1, 1, 0, 0, false)) return JobOutcome::Printed;
    if (c->cancelled()) return JobOutcome::Cancelled;
    // FailedShown tells Print that the user has already seen a box about this failure.
    return c->outcomeShown() ? JobOutcome::FailedShown : JobOutcome::Failed;
}

// Finds a user's code by short name; 0 stands for an empty name, an unknown user or a failed read.
int32_t UserCode(TSzamlaDMod* dmod, const AnsiString& rovidnev) {
    RDMDb* users = dmod && dmod->biltosys ? dmod->biltosys->GetBiltosysDb() : nullptr;
    if (!users || rovidnev.IsEmpty()) return 0;
    // Room for 8 characters and the closing zero; a longer name is cut. The zero fill provides the
    // terminator that strncpy leaves out for a full field.
    char key[9] = {};
    std::strncpy(key, rovidnev.c_str(), sizeof key - 1);
    felhasznalo_rec user{};
    const int s = dbw::Read(users, true, {dbrec::biltosys::FELHASZNALO}, [&](RDMDb& d) {
        return d.findRead(dbrec::biltosys::K_FELHASZNALO_ROVIDNEV, key, &user);
    });
    return s == 0 ? user.felhasznalokod : 0;
}

// Builds the explanation for a refused print: which invoice has to be printed first and who saved
// it. An empty text means that nothing could be named, and the box then appears without details.
AnsiString UnprintedInvoiceDetail(TSzamlaDMod* dmod, int jelleg, int kod, int32_t lastPrinted) {
    if (!dmod || !dmod->szamla) return {};
    szamlafej_rec head{};
    TypedSingleRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> headStore(&head);
    // The search starts one past the last printed serial: after 14 it starts at 15.
    const SzamlaKulcs next{jelleg, kod, lastPrinted + 1};
    // Here the last argument is 1, not 0 as in the exact reads elsewhere, and the record found may
    // have another key. The test therefore drops a document of another pad or one that is not
    // later than the last printed.
    if (dmod->szamla->ReadSzamla(&headStore, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, next, 1) != 0 ||
        head.allomanyjelleg != jelleg || head.allomanykod != kod || head.tetelszam <= lastPrinted)
        return {};
    const AnsiString number = AnsiString(head.szamlaszam, strnlen(head.szamlaszam, sizeof head.szamlaszam)).Trim();
    // Who saved it: the program user's name, else the short name, else the user's code.
    AnsiString who = head.rogzitette != 0 ? "a(z) "_a + IntToStr(head.rogzitette) + ". kódú felhasználó"_a
                                          : AnsiString("ismeretlen felhasználó"_a);
    RDMDb* users = dmod->biltosys ? dmod->biltosys->GetBiltosysDb() : nullptr;
    felhasznalo_rec user{};
    const int32_t id = head.rogzitette;
    // If the user cannot be read, the text built above from the code stays in use.
    if (users && dbw::Read(users, true, {dbrec::biltosys::FELHASZNALO}, [&](RDMDb& d) {
            return d.findRead(dbrec::biltosys::K_FELHASZNALO_FELHASZNALOKOD, &id, &user);
        }) == 0) {
        const AnsiString name = AnsiString(user.felhasznalonev, strnlen(user.felhasznalonev, sizeof user.felhasznalonev)).Trim();
        const AnsiString shortName = AnsiString(user.rovidnev, strnlen(user.rovidnev, sizeof user.rovidnev)).Trim();
        if (!name.IsEmpty()) who = name;
        else if (!shortName.IsEmpty()) who = shortName;
    }
    return "A(z) "_a + number + " számla még nincs nyomtatva (rögzítette: "_a + who +
           "). A tömb számlái csak sorrendben nyomtathatók: előbb ezt kell kinyomtatni."_a;
}

// Runs the whole print. The order of steps matters: the checks come before anything is written,
// the job is written before anything is booked, and the booking comes before the list is made.
SzamlaPrintResult SzamlaPrinter::Print(SzamlaNyomtatasFuncParams& request) {
    lastStatus_ = 0;
    szlalstszamla_rec& r = request.lista;
    if (!module_ || !dmod_ || !dmod_->szamla || !dmod_->szamlazas) {
        error(module_ ? module_->GetText("szamlamsg_stop_print_dberr") : AnsiString(), AnsiString());
        return SzamlaPrintResult::Failed;
    }
    // 1. An invoice after an unprinted one of its pad is refused. Where the caller has just found
    // every invoice before the range's first printed, that is not read again.
    int32_t last = r.Sorszamtol - 1, date = 0;
    // When the read is skipped, last stays one below the first serial and so passes the test that
    // follows.
    if (!request.earlierPrinted(r.Allomanyjelleg, r.Allomanykod, r.Sorszamtol)) {
        lastStatus_ = dmod_->szamla->GetUtolsoNyomtatottSzamla(last, date, r.Allomanyjelleg, r.Allomanykod, true);
        if (lastStatus_ != 0) {
            error(module_->GetText("szamlamsg_stop_print_dberr"), RDMErrorText(lastStatus_));
            return SzamlaPrintResult::Failed;
        }
    }
    // Only a gap is refused. For a range starting at 15, a last printed serial of 14 passes and 12
    // is refused; a reprint from 10 passes as well, because 14 is not below 9.
    if (last < r.Sorszamtol - 1) {
        if (MessageboxMachine* boxes = module_->MessageBoxes())
        {
            const AnsiString detail = UnprintedInvoiceDetail(dmod_, r.Allomanyjelleg, r.Allomanykod, last);
            boxes->errorBox(module_->GetText("szamlamsg_SzamlaNyomtatas").c_str(),
                            module_->GetText("szamlamsg_szamla_visszasorszamozas").c_str(),
                            detail.IsEmpty() ? nullptr : detail.c_str());
        }
        return SzamlaPrintResult::Refused;
    }
    // A document must name its issuer: nothing is printed or booked while the seller block of a
    // document of the range lacks the name, the address or the tax number.
    if (!sellerComplete(r)) return SzamlaPrintResult::Refused;
    // 2.-4. The job's row.
    r.Kozvetlen = 1;
    // The job's row lives until the end of Print, since the booking, the saved settings and the
    // copy all read from it.
    LocalCds<TDBWSzamlanyomtatasParamCDS> row;
    row->Append();
    row->writeRecord(&r, 0);
    // These three booking choices stand beside the list record in the request, so writeRecord does
    // not bring them and they are set one by one.
    row->Keszletcsokkentes->SetAsBoolean(request.raktarikonyveles != 0);
    row->NegativKeszlet->SetAsInteger(request.negativkeszlet);
    row->PenzugyiFeladas->SetAsInteger(request.penzugyikonyveles);
    row->Post();
    row->Edit();
    row->lst.Cel->SetAsInteger(0);
    // Zero or empty values are replaced in the row only; the request's record keeps what the
    // caller gave.
    if (row->Nyomtatasimod->AsInteger() == 0) row->Nyomtatasimod->SetAsInteger(1);
    if (row->Nyelv->AsString().IsEmpty()) row->Nyelv->SetAsString("magyar");
    if (row->Formatum->AsInteger() == 0) row->Formatum->SetAsInteger(1);
    row->Post();
    // 5. Nothing is booked while the list side cannot read the job.
    if (!handOver(row.get(), true)) return SzamlaPrintResult::Failed;
    // 6. Booking and print marks, one invoice at a time in its own transaction, once the user
    // accepted the print question: a print answered "Vissza" books and marks nothing. The list
    // prints only marked invoices, so the marks come before the list is made. No warehouse is
    // given (0): each invoice books from the warehouse its lines name, the pad's when none.
    const int first = row->range.Sorszamtol->AsInteger();
    const SzamlaKulcs key{row->range.Allomanyjelleg->AsInteger(), row->range.Allomanykod->AsInteger(), first};
    int count = 0;
    // Separates a booking that ran from one that was never asked for, as lastStatus_ is 0 both
    // after a success and before the first call.
    bool booked = false;
    // The callback captures Print's local variables by reference. That holds because runJob
    // finishes with the connector before Print returns; do not keep the callback longer.
    auto book = [&] {
        // The fourth argument is 2 when the row asks for the stock to be reduced and 1 otherwise.
        // The service reports through count, which later decides on the copy.
        lastStatus_ = dmod_->szamlazas->NyomtatSzamla(key, row->range.Sorszamig->AsInteger(), count,
                                                      row->Keszletcsokkentes->AsBoolean() ? 2 : 1,
                                                      row->NegativKeszlet->AsInteger(), 0, true);
        booked = true;
        if (lastStatus_ == dbw::kLockRefused)
            // Another workstation holds the data the booking reads or writes: nothing was booked or
            // marked, and the same print can be started again.
            error("Az adatok zárolása nem sikerült!"_a,
                  "Egy másik munkahely éppen ugyanezeket az adatokat használja; semmi sem lett könyvelve vagy "
                  "nyomtatottnak jelölve. Próbálja meg később!"_a);
        else if (lastStatus_ != 0)
            error(module_->GetText("szamlamsg_stop_print_dberr"), RDMErrorText(lastStatus_));
        return lastStatus_ == 0;
    };
    // 7. The list engine prints the job to the hand-over's target.
    const JobOutcome outcome = runJob(book);
    // A failed booking is tested before the print's outcome: its box has already been shown, so
    // the user gets no second one about the failed list.
    if (booked && lastStatus_ != 0) return SzamlaPrintResult::Failed;
    if (outcome == JobOutcome::Cancelled) return SzamlaPrintResult::Cancelled;
    if (outcome != JobOutcome::Printed) {
        // A refusal the list driver told in its own box gets no second one.
        if (outcome == JobOutcome::Failed) {
            // The message names the first invoice of the range by its printed number; if that
            // cannot be read, the bare serial is used.
            szamlafej_rec head{};
            TypedSingleRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> headStore(&head);
            const int headStatus =
                dmod_->szamla->ReadSzamla(&headStore, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, key, 0);
            const AnsiString number = headStatus == 0 ? AnsiString(head.szamlaszam).Trim() : IntToStr(first);
            error(kJobFailed,
                  "A(z) "_a + number + kJobFailedDetail + (listSideLoaded() ? AnsiString() : " " + AnsiString(kNoListSide)));
        }
        return SzamlaPrintResult::Failed;
    }
    // Must come before makeCopy, which changes the row's printer and may change its format; those
    // values belong to the copy and not to the user's next print.
    SaveSettings(row.get());
    // 8. The PDF copy of a first print. Its failure never touches the print that is done.
    if (count == 1 && paramFlag(6, 16)) makeCopy(row.get(), request);
    // The result is Printed even when the copy left a read error in lastStatus_, so callers must
    // go by the result and not by the status.
    return SzamlaPrintResult::Printed;
}

// Sends the invoice once more, to the printer named in parameter 6/15, under a job name made of
// the company folder and the invoice number. Without such a printer there is no copy.
void SzamlaPrinter::makeCopy(TDBWSzamlanyomtatasParamCDS* row, SzamlaNyomtatasFuncParams& request) {
    // Format 6 is the receipt layout, and a copy uses format 1 instead. The request and the row
    // hold the format separately, so the row is changed further down as well.
    if (request.lista.Formatum == 6) request.lista.Formatum = 1;
    AnsiString printer;
    if (!paramText(6, 15, printer) || printer.Trim().IsEmpty()) return;
    const SzamlaKulcs key{row->range.Allomanyjelleg->AsInteger(), row->range.Allomanykod->AsInteger(),
                          row->range.Sorszamtol->AsInteger()};
    szamlafej_rec head{};
    TypedSingleRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> headStore(&head);
    const int s = dmod_->szamla->ReadSzamla(&headStore, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, key, 0);
    if (s != 0) {
        lastStatus_ = s;
        return;
    }
    AnsiString folder;
    if (dmod_->session) dmod_->session->dbFolderName(folder, 6, dmod_->moduleCompanies[6]);
    std::string f = folder.str();
    // Path separators become underscores, which turns the folder into a plain prefix. Folder "a\b"
    // and invoice number "12/3" give the job name "a_b_12_3".
    for (char& c : f)
        if (c == '\\' || c == '/') c = '_';
    const AnsiString job = SafeJobFileName(AnsiString(f) + "_" + AnsiString(head.szamlaszam).Trim());
    row->Edit();
    row->lst.Nyomtato->SetAsString(printer);
    row->lst.KellJobnev->SetAsBoolean(true);
    row->lst.Fajlnev->SetAsString(job);
    if (row->Formatum->AsInteger() == 6) row->Formatum->SetAsInteger(1);
    row->Post();
    // The null callback keeps the copy from booking the invoice a second time. The outcome is not
    // looked at, because the main print is already complete.
    if (handOver(row, false)) runJob(nullptr);
}

// Prepares a simplified invoice and then prints it through Print, so the same checks and booking
// apply. The pad decides between the receipt layout and the ordinary one.
SzamlaPrintResult SzamlaPrinter::PrintSimplified(SzamlaNyomtatasFuncParams& request) {
    szlalstszamla_rec& r = request.lista;
    // Set here whatever the caller gave: a simplified invoice goes out in home currency and
    // directly.
    r.Devizas = 0;
    r.Egyszerusitett = 1;
    r.Kozvetlen = 1;
    bool receipt = false;
    if (dmod_ && dmod_->szamla) {
        LocalCds<TDBWSzamlaallomanyCDS> pad;
        SzamlaallomanyCDSStore store(pad.get());
        // If the pad cannot be read, receipt stays false and the ordinary layout is used.
        if (dmod_->szamla->ReadSzamlaallomany(store, r.Allomanyjelleg, r.Allomanykod, true) == 0 && pad->RecordCount() > 0) {
            pad->First();
            receipt = pad->blokknyomtatas->AsBoolean();
        }
    }
    AnsiString printer;
    if (receipt) {
        // A receipt goes to the printer of parameter 0/2 and any other document to the one
        // selected in the program. When neither source is available, the printer already in the
        // request stays.
        if (paramText(0, 2, printer)) CopyText(r.Nyomtato, printer);
    } else if (CentralService(module_)) {
        CopyText(r.Nyomtato, SelectedPrinterName(module_));
    }
    r.Formatum = receipt ? 6 : 1;
    // The receipt layout's keys of the form settings, each only when its parameter is set.
    if (dmod_ && dmod_->session) {
        const AnsiString forms = sys::JoinPath(dmod_->session->dataPath(), "FORM");
        AnsiString text;
        // A parameter that cannot be read leaves the file untouched, so a key written earlier
        // keeps its value.
        if (paramText(6, 17, text))
            sys::UpdateIniFile(sys::JoinPath(forms, "listform.ini"), [&](sys::IniData& ini) {
                ini.Write("SZLALST", "BLOKKARULISTA", "1");
                ini.Write("SZLALST", "BLOKKARULISTAPARTNER", HandOverValue(text).view());
            });
        AnsiString caption, numberCaption;
        // Both parameters are read before the file is opened, so it is updated once at most, and
        // each key only when its own parameter was read.
        const bool haveCaption = paramText(6, 18, caption), haveNumber = paramText(6, 19, numberCaption);
        if (haveCaption || haveNumber)
            sys::UpdateIniFile(sys::JoinPath(forms, "devszla.ini"), [&](sys::IniData& ini) {
                if (haveCaption) ini.Write("magyar", "BLOKK_SZAMLA", HandOverValue(caption).view());
                if (haveNumber) ini.Write("magyar", "BLOKK_SZAMLASZAM", HandOverValue(numberCaption).view());
            });
    }
    // Called last, so that printer, format and layout keys are in place before the list side
    // starts.
    return Print(request);
}
