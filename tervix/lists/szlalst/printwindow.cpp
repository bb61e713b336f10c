/*
 * Turns the parameters of a print job into a running list for list codes 601 to 613. SetupPrint
 * comes first: SetupPrinter reads the parameters into the option fields, SetupForm derives form
 * section, title and orientation from them, and the form is then applied. Later
 * TSzamlaList::MakeQuery calls RunList, which picks a query class by name from the same fields,
 * through InvoiceQuery for 601 and Choose for the others. The print target held in Info is shared
 * by these steps, which both read and change it, so their order matters. When the window of an
 * error-free 601 run is destroyed, the outside programs are started.
 */
#include "tervix/lists/szlalst/printwindow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "pageout/msgdlg.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprofile.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/lists/modulquery.h"
#include "tervix/lists/outsideprograms.h"

namespace {

constexpr long kInvoiceModule = 6;
constexpr char kReceiptDriver[] = "DP8340/SP300 blokk";

bool characterTarget(int t) { return t == ptCharPort || t == ptCharDriver; }
// SetupForm can turn ptRawPort into ptRawDriver, so the choice of a receipt query has to accept
// both, or it would change between set-up and run.
bool receiptTarget(int t) { return t == ptRawPort || t == ptRawDriver; }

TSzamlaListChoice row(const char* section, int titleId, const char* title, const char* query) {
    return ListChoice<TSzamlaListChoice>(section, titleId, title, query);
}

// The size is deduced from the array, so it cannot disagree with the buffer. Longer text is cut
// and still terminated; null becomes an empty string, which SetupForm relies on when Choose finds
// no row and leaves the section unset.
template <size_t N>
void copyTo(char (&out)[N], const char* text) {
    std::snprintf(out, N, "%s", text ? text : "");
}

}  // namespace

// The object lives inside the function, so it is created on the first call and shared by the whole
// process. The request counts as open while pending is not 0.
TPendingCashPrint& PendingCashPrint() {
    static TPendingCashPrint pending;
    return pending;
}

// ---- TSzamlaList ----

TSzamlaList::TSzamlaList(TWindow* parent, TPrintInfo* info, TPrintWindow* window)
    : TList(parent, info, window), printWindow_(window) {}

// Without a print window there are no options to choose a query from, so the status is
// kListNoQuery.
int TSzamlaList::MakeQuery() { return printWindow_ ? printWindow_->RunList(AbortDlg, PrnOut, this) : kListNoQuery; }

int TSzamlaList::MakeList() {
    // severalInvoices is set by SetupPrinter, so this test and IsSeries give the right answer only
    // after SetupPrint has run.
    if (printWindow_ && printWindow_->severalInvoices) return MakeQuery();
    return TPrnList::MakeList();
}

bool TSzamlaList::IsSeries() const { return printWindow_ && printWindow_->severalInvoices; }

// ---- TPrintWindow ----

TPrintWindow::TPrintWindow(TWindow* parent, const char* handOverFolder, const char* jobSection, TPrintInfo* info,
                           TModule* module)
    : TQueryPrintWindow(parent, handOverFolder, jobSection, info, module) {}

// The body runs before the base part is destroyed, so the list code, job section and folder can
// still be read here. A run that ended with an error starts nothing, and a pending cash document
// then stays pending.
TPrintWindow::~TPrintWindow() {
    if (ErrorStatus() == 0 && ListCode() == 601) StartOutsidePrograms();
}

int TPrintWindow::Setting(const char* key, int def) { return static_cast<int>(ModulSetting("SZLALST", key, def)); }

long TPrintWindow::SettingLong(const char* key, long def) { return ModulSetting("SZLALST", key, def); }

// The order is fixed: SetupPrinter fills the options that SetupForm reads, and SetupForm fills the
// file name, section and titleId that ApplyForm and Title601 need. A 0 from SetupPrinter refuses
// the job before a form is touched. For codes other than 601 Choose is asked again for the title,
// possibly with a target that SetupForm has changed.
int TPrintWindow::SetupPrint() {
    if (!TQueryPrintWindow::SetupPrint()) return 0;
    if (!SetupPrinter()) return RefuseJob(kInvoiceModule);
    SetupForm();
    return ApplyForm(formFileName, formSection, ListCode() == 601 ? Title601() : Choose().title);
}


// The three names are cleared first, so a job without USER_PRINTER cannot keep names from an
// earlier read.
void TPrintWindow::ReadUserPrinter() {
    TListProfile& p = *ListProfile();
    printerDriver[0] = printerDevice[0] = printerPort[0] = 0;
    userPrinter = p.GetInt("USER_PRINTER", 0);
    if (!userPrinter) return;
    p.GetString("NYOMTATO_VEZERLO", printerDriver, sizeof printerDriver, "");
    p.GetString("NYOMTATO_ESZKOZ", printerDevice, sizeof printerDevice, "");
    p.GetString("NYOMTATO_PORT", printerPort, sizeof printerPort, "");
}

// Does nothing unless the job names a device and Info has a printer. The comparison is by device
// name alone: when the current printer already has that name, its set-up is kept as it is and the
// driver and port texts are not used.
void TPrintWindow::SetupUserPrinter() {
    TXyPrinter* printer = Info ? Info->GetPrinterA() : nullptr;
    if (!userPrinter || !printer || !printerDevice[0]) return;
    if (std::strcmp(printer->GetSetup().GetDeviceName(), printerDevice) != 0)
        printer->SetupPrinter(printerDriver, printerDevice, printerPort, nullptr);
}

// For 601 SetupForm calls this after SetupUserPrinter, so that the orientation goes to the printer
// the user chose and not to the one it replaces.
void TPrintWindow::SwitchToLandscape() {
    TXyPrinter* printer = Info ? Info->GetPrinterA() : nullptr;
    if (printer) printer->SetOrientation(TDevMode::Landscape);
}

// Reads the job's parameters into the option fields; 0 means that the job is refused. The same
// field is fed from different parameters depending on the list code: firstOption is PARAM1 for
// 602, but PARAM3 for 604. A change to a field must therefore be checked against each code that
// uses it.
int TPrintWindow::SetupPrinter() {
    if (Modul() != kInvoiceModule) return 0;
    int code = ListCode();
    if (code < 601 || code > 613) {
        // With -1 as the list code, RunList's range check and the destructor's test for 601 both
        // fail, so a refused job neither runs a query nor starts programs.
        SetListCode(-1);
        return 0;
    }
    TListProfile& p = *ListProfile();
    // The target is read once, before the cases below change it through SetTarget. Preview and
    // export do not count as printer targets, so they are not diverted to the receipt printer by
    // format 6 or PARAM12.
    const int target = Info ? Info->GetTarget() : 0;
    const bool printerTarget = target == ptPrinter || target == ptCharPort || target == ptCharDriver;
    switch (code) {
    case 601: {
        // asRead keeps PARAM1 as the job gave it, while kind is rewritten step by step. Later
        // rules test asRead on purpose: with PARAM1 = 8 and format 6 on a printer, kind becomes 2,
        // yet the test for the wine document still sees 8.
        const int asRead = p.GetInt("PARAM1", 1);
        int kind = asRead;
        firstOption = p.GetInt("PARAM3", 0);
        const int format = p.GetInt("PARAM7", 1);
        if (printerTarget && (kind == 1 || kind == 64 || kind == 8) && format == 6) kind = 2;
        // Only a job that asked for kind 8 can get the second receipt layout; InvoiceQuery picks
        // its class by receiptVariant.
        if (printerTarget && asRead == 8 && p.GetInt("PARAM12", 0)) {
            receiptVariant = 1;
            kind = 2;
        }
        specialA = format == 8;
        landscapeFixedPitch = format == 10 && Setting("VARNIKO", 0);
        specialC = format == 11;
        specialD = format == 13;
        vetOrder = format == 14;
        if (asRead == 8) wineDocument = SettingLong("BORKISERO", 0) == p.GetLong("PARAM2", 1);
        // These rules run after the receipt rules and override them: PARAM1 = 1 with format 6
        // first gives kind 2, but 4 if NORMALSZAMLAMINTDEVIZAS is set. The next rule tests kind
        // and not asRead, so it also catches a job that asked for 4 itself. With both settings on,
        // PARAM1 = 1 goes from 1 to 4 and back to 1.
        if ((asRead == 1 || asRead == 64) && Setting("NORMALSZAMLAMINTDEVIZAS", 0)) kind = 4;
        else if ((asRead == 1 || asRead == 64 || asRead == 8) && format == 12) kind = 4;
        if (kind == 4 && Setting("DEVIZASSZAMLAMINTNORMAL", 0)) kind = 1;
        // Has to follow the rules above, since it needs the final kind. Testing asRead as well
        // keeps out a job that asked for 4 and was turned into 1.
        dualCurrency = format == 10 && Setting("KETTOSDEVIZANEM", 0) && kind == 1 && asRead == 1;
        if (kind == 2) {
            // ptRawPort is provisional here: SetupForm, which runs next, either swaps it for
            // ptRawDriver or gives Info the port read below. severalInvoices keeps its default, so
            // a receipt run is not treated as a range.
            if (Info) Info->SetTarget(ptRawPort);
            p.GetString("PARAM10", receiptPort, sizeof receiptPort, "USB001");
        } else {
            long first = p.GetLong("SORSZAM1", 1), last = p.GetLong("SORSZAM2", 1);
            // A preview or a reversed range shrinks to the first invoice. Serials 5 to 9 on a
            // printer make a range; 5 to 9 in preview, or 5 to 3, leave only 5 and severalInvoices
            // false.
            if (target == ptPreview || last < first) last = first;
            severalInvoices = first != last;
        }
        // For 601 this field reflects the two ESZAMLA switches and makes SetupForm leave the
        // character targets. For 605 the same field selects another query, so its meaning depends
        // on the list code.
        alternate = kind != 2 && p.GetInt("ESZAMLA", 0) && !p.GetInt("ESZAMLA_MASOLAT", 0);
        // Only read here. SetupForm applies the printer for 601, whereas 602 and 606 apply it at
        // once.
        ReadUserPrinter();
        secondOption = kind;
        break;
    }
    case 602:
        firstOption = p.GetInt("PARAM1", 0);
        // A receipt job skips the user's printer. Choose later recognises the receipt form of the
        // VAT summary by the target set here.
        if (p.GetInt("PARAM2", 0)) {
            p.GetString("PARAM3", receiptPort, sizeof receiptPort, "LPT2");
            if (Info) Info->SetTarget(ptRawPort);
        } else {
            ReadUserPrinter();
            SetupUserPrinter();
        }
        break;
    case 603:
        firstOption = p.GetInt("PARAM1", 2);
        secondOption = p.GetInt("PARAM2", 0);
        break;
    case 604:
    case 605:
        // The parameters are crossed compared with 603: PARAM3 gives the first option and PARAM1
        // the second.
        firstOption = p.GetInt("PARAM3", 1);
        secondOption = p.GetInt("PARAM1", 1);
        if (code == 605) alternate = Setting("ARUFORGALOMCIKKCSOPORT", 0) != 0;
        break;
    case 606:
        firstOption = p.GetInt("PARAM3", 2);
        // PARAM5 narrows the list only for other first options; with 1 it is ignored, whatever the
        // job holds.
        secondOption = firstOption == 1 ? 0 : p.GetInt("PARAM5", 0);
        if (p.GetInt("PARAM4", 0)) {
            p.GetString("PARAM7", receiptPort, sizeof receiptPort, "LPT2");
            if (Info) Info->SetTarget(ptRawPort);
        } else {
            ReadUserPrinter();
            SetupUserPrinter();
        }
        break;
    case 607:
    case 608:
    case 613: firstOption = p.GetInt("PARAM1", 1); break;
    case 609: firstOption = Setting("BANKLISTA", 0); break;
    case 610:
        firstOption = Setting("SZEDESILISTASZALLCIKK", 0) != 0;
        secondOption = Setting("SZEDESILISTAAZONOSITO", 1) != 0;
        break;
    // 611 and 612 read no options and arrive here; they are valid jobs and return 1 like the
    // others.
    default: break;
    }
    return 1;
}

// vetOrder is tested before wineDocument, in keeping with SetupForm, where the section of vetOrder
// is assigned last and wins. titleId is set by SetupForm, so this must be called after it; 1603
// takes the default title.
const char* TPrintWindow::Title601() const {
    if (vetOrder) return "Állatorvosi megrendelő"_cp;
    if (wineDocument) return "Borkísérő okmány"_cp;
    switch (titleId) {
    case 1604: return "Számla/Szállítólevél nyomtatás"_cp;
    case 1605: return "Devizás számla nyomtatás"_cp;
    case 1606: return "Szállítólevél nyomtatás"_cp;
    default: return "Számla nyomtatás"_cp;
    }
}

// Chooses the form section and titleId and settles the final target. For 601 the section name is
// put together from kind, target and orientation; for the other codes it comes from the row that
// Choose returns.
void TPrintWindow::SetupForm() {
    copyTo(formFileName, "szlalst.ini");
    const int code = ListCode();
    if (code == 601) {
        TListProfile& p = *ListProfile();
        const bool landscape = p.GetInt("PARAM7", 1) == 10;
        // This has to come before `character` is computed, otherwise the character section would
        // be chosen for a job that goes to the graphic printer.
        if (alternate && Info && characterTarget(Info->GetTarget())) Info->SetTarget(ptPrinter);
        const bool character = Info && characterTarget(Info->GetTarget());
        std::string section;
        switch (secondOption) {
        case 2: section = "DEFAULT", titleId = 1604; break;
        case 4:
            section = character ? "SZAMLA_DEVIZAS_KARAKTERES" : (landscape ? "SZAMLA_DEVIZAS_FEKVO" : "SZAMLA_DEVIZAS_GRAFIKUS");
            titleId = 1605;
            break;
        case 8:
            section = character ? "SZAMLA_KARAKTERES" : (landscape ? "SZAMLA_FEKVO" : "SZAMLA_GRAFIKUS");
            titleId = 1606;
            break;
        default:
            // Kinds 1 and 64 end up here. A character target wins over landscape. In landscape the
            // suffixes add up: with both dualCurrency and landscapeFixedPitch set the section is
            // SZAMLA_FEKVO_DEV_COURIER, so the form file needs a section for each combination.
            if (character) section = "SZAMLA_KARAKTERES";
            else if (landscape) section = std::string("SZAMLA_FEKVO") + (dualCurrency ? "_DEV" : "") + (landscapeFixedPitch ? "_COURIER" : "");
            else section = "SZAMLA_GRAFIKUS";
            titleId = 1603;
            break;
        }
        SetupUserPrinter();
        if (landscape) {
            SwitchToLandscape();
        } else {
            // Only portrait forms get these suffixes, and in this order. A graphic invoice of kind
            // 1 with SORSZAMOZAS set and BRUTTO at its default of 1 uses SZAMLA_GRAFIKUS_NUM_BRT.
            TXyProfile job(JobSection(), (AnsiString(HandOverFolder()) + "DBWPRINT.INI").c_str());
            if (job.GetInt("SORSZAMOZAS", 0)) section += "_NUM";
            if (Setting("BRUTTO", 1)) section += "_BRT";
        }
        // From here on the whole name is replaced, so the suffixes added above are lost. The last
        // match wins. The special formats exclude one another, as they come from different values
        // of PARAM7, but wineDocument does not depend on the format and can replace a special
        // section.
        if (specialA) section = "SZAMLA_EGYEDI_DUVA";
        if (specialC) section = "SZAMLA_EGYEDI_QUAV";
        if (specialD) section = "SZAMLA_EGYEDI_OPTIK";
        if (wineDocument) section = "BORKISERO", titleId = 1666;
        if (vetOrder) section = "ALLATORVOSI_MEGRENDELO", titleId = 1669;
        if (!vetOrder && Info) {
            Info->InitialStatus(Setting("INITDIALOG", 0) != 0);
            // The flags are set unless PRINTCONTROL is turned off. vetOrder jobs get neither these
            // flags nor the INITDIALOG status.
            if (Setting("PRINTCONTROL", 1)) Info->SetFlag(pfPrintControl | pfNoCancel);
        }
        copyTo(formSection, section.c_str());
    } else {
        TSzamlaListChoice c = Choose();
        if (code == 605 && firstOption == 4 && c.section && std::strcmp(c.section, "JOVEDEKI_LISTA_VTSZ") == 0)
            SwitchToLandscape();
        // Changed only after Choose has been called above, because Choose reads the target.
        // RunList calls Choose again and then sees ptNoOutput.
        if (code == 609 && firstOption && Info) Info->SetTarget(ptNoOutput);
        copyTo(formSection, c.section);
        titleId = c.titleId;
        // The goods sales' six amount columns take amounts of a million and more only across
        // a landscape page.
        if (code == 605 && c.section && std::strcmp(c.section, "ARU_ELADAS") == 0) SwitchToLandscape();
    }
    // Stays last, since it acts on the target that the steps above have settled. The user's own
    // ini decides, or BILTO.INI in the hand-over folder when the user has none. With TXT_WIN set
    // the Windows driver is used and receiptPort is not needed; otherwise Info gets the receipt
    // driver and that port.
    if (Info && Info->GetTarget() == ptRawPort) {
        char userIni[300];
        GetUserIni(ListUser(), userIni);
        AnsiString ini = userIni[0] ? AnsiString(userIni) : AnsiString(HandOverFolder()) + "BILTO.INI";
        TXyProfile modules("MODULOK", ini.c_str());
        if (modules.GetInt("TXT_WIN", 0)) {
            Info->SetTarget(ptRawDriver);
        } else {
            Info->SetDriver(kReceiptDriver);
            Info->SetPortA(receiptPort);
        }
    }
}

// The tests run by priority: the special formats come before the kind, and landscapeFixedPitch
// before the plain test for 1 and 64, which would otherwise catch those jobs first. A kind that
// matches nothing gives null, and RunList then returns 0 without running a query.
const char* TPrintWindow::InvoiceQuery() const {
    const int kind = secondOption;
    if (specialA) return "TSzamlaSpecQuery";
    if (specialC) return "TSzamlaSpec3Query";
    if (vetOrder) return "TAllatorvosiMegrendeloQuery";
    if (specialD) return "TSzamlaSpec4Query";
    if ((kind == 1 || kind == 64) && landscapeFixedPitch) return "TSzamlaSpec2Query";
    if (kind == 1 || kind == 64) return "TSzamlaQuery";
    if (kind == 2) return receiptVariant ? "TSzamlaVelkoBlockQuery" : "TSzamlaBlockQuery";
    if (kind == 4) return "TSzamlaDevizasQuery";
    if (kind == 8) return wineDocument ? "TSzamlaKiseroQuery" : "TSzamlaSzallitoQuery";
    return nullptr;
}

// Works out the row from the options, the current target and, for one 605 list, the form file. It
// changes no state, so SetupForm, SetupPrint and RunList can each call it. Since the target may
// change between those calls, a condition on the target can turn out differently. Options that
// match no row leave the query null, which RunList checks.
TSzamlaListChoice TPrintWindow::Choose() {
    const int f = firstOption, s = secondOption;
    const int target = Info ? Info->GetTarget() : 0;
    TSzamlaListChoice c;
    switch (ListCode()) {
    case 602:
        if (f == 1 && receiptTarget(target)) c = row("DEFAULT", 1618, "ÁFA kivonat lista"_cp, "TAFAKivonatBlockListaQuery");
        else if (f == 1) c = row("AFA_KIVONAT", 1618, "ÁFA kivonat lista"_cp, "TAFA2009KivonatQuery");
        else c = row("AFA_TETELES", 1617, "ÁFA tételes lista"_cp, "TAFA2009TetelesQuery");
        break;
    case 603:
        // For options 1 and 2 the second option swaps the query class only; form section and title
        // stay the same, so both classes must fit the same form.
        if (f == 1) c = row("KONTIR_TETELES", 1622, "Kontír tételes lista"_cp, s ? "TKontirTetelesGyujtoListaQuery" : "TKontirTetelesListaQuery");
        else if (f == 2) c = row("KONTIR_KIVONAT", 1623, "Kontír kivonat lista"_cp, s ? "TKontirKivonatGyujtoListaQuery" : "TKontirKivonatListaQuery");
        else if (f == 3) c = row("KONTIR_NEM", 1624, "Nem kontírozott tételek lista"_cp, "TNemKontirozottListaQuery");
        break;
    case 604:
        if (f == 1 && s == 1) c = row("ARUPARTNER_TETELES", 1643, "Áru/Partner tételek lista"_cp, "TTetelAruTetelesListaQuery");
        else if (f == 1 && s == 2) c = row("PARTNERARU_TETELES", 1641, "Partner/Áru tételek lista"_cp, "TTetelPartnerTetelesListaQuery");
        else if (f == 2 && s == 1) c = row("ARUPARTNER_KIVONAT", 1644, "Áru/Partner kivonat lista"_cp, "TTetelAruKivonatListaQuery");
        else if (f == 2 && s == 2) c = row("PARTNERARU_KIVONAT", 1642, "Partner/Áru kivonat lista"_cp, "TTetelPartnerKivonatListaQuery");
        else if (f == 3) c = row("TETEL_FORGALOM", 1645, "Forgalom lista", "TTetelOsszesitoForgalomQuery");
        break;
    case 605:
        if (f == 1 && s == 1) c = row("ARUPARTNER_TETELES", 1633, "Áru/Partner tételek lista"_cp, "TAruTetelesListaQuery");
        else if (f == 1 && s == 2) c = row("PARTNERARU_TETELES", 1631, "Partner/Áru tételek lista"_cp, "TPartnerTetelesListaQuery");
        else if (f == 2 && s == 1) c = row("ARUPARTNER_KIVONAT", 1634, "Áru/Partner kivonat lista"_cp, "TAruKivonatListaQuery");
        else if (f == 2 && s == 2) c = row("PARTNERARU_KIVONAT", 1632, "Partner/Áru kivonat lista"_cp, "TPartnerKivonatListaQuery");
        else if (f == 3 && s == 1)
            c = row("ARU_FORGALOM", 1635, "Áru forgalom lista"_cp, alternate ? "TAruOsszesitoForgalomSpecQuery" : "TAruOsszesitoForgalomQuery");
        else if (f == 3 && s == 2) c = row("ARU_FORGALOM", 1636, "Partner/áru forgalom lista"_cp, "TPartnerForgalomQuery");
        else if (f == 4) {
            // The form itself decides the layout: if DATA#1 in the section JOVEDEKI_LISTA_VTSZ has
            // text, that section is used, otherwise JOVEDEKI_LISTA. The query learns of the
            // decision through the flag.
            char data[16] = {};
            // Before the set-up has added the file name the job's form file is still its folder.
            std::string formFile = Info ? Info->GetFormFile() : "";
            if (!formFile.empty() && (formFile.back() == '\\' || formFile.back() == '/')) formFile += formFileName;
            TXyProfile form("JOVEDEKI_LISTA_VTSZ", formFile.c_str());
            form.GetString("DATA#1", data, sizeof data, "");
            const bool tariff = data[0] != 0;
            const bool exportIt = target == ptExport && Setting("JOVEDEKIEXPORT", 0);
            c = row(tariff ? "JOVEDEKI_LISTA_VTSZ" : "JOVEDEKI_LISTA", 1637, "Jövedéki lista"_cp,
                    exportIt ? "TJovedekiExportQuery" : "TJovedekiListaQuery");
            // RunList sets this target before the query starts, so for the whole export run Info
            // no longer says ptExport.
            if (exportIt) c.targetBefore = ptNoOutput;
            c.flag = tariff;
        } else if (f == 5) c = row("UGYNOKI_ELADAS", 1665, "Ügynöki eladások kimutatása"_cp, "TUgynokiEladasQuery");
        else if (f == 6 && s == 1) c = row("ARU_ELADAS", 1638, "Áru eladás lista"_cp, "TSzamlaAruEladasAruQuery");
        else if (f == 6 && s == 2) c = row("ARU_ELADAS", 1639, "Partner/áru eladás lista"_cp, "TSzamlaAruEladasPartnerQuery");
        break;
    case 606:
        if (f == 1 && receiptTarget(target)) c = row("DEFAULT", 1612, "Összesítő számla lista"_cp, "TSzamlaOsszesitoBlockListaQuery");
        else if (f == 1) c = row("SZLA_OSSZESITO", 1612, "Összesítő számla lista"_cp, "TSzamlaOsszesitoListaQuery");
        else if (f == 2) {
            // 2, 3 and the default differ here in the title alone; 4 also has a query of its own.
            switch (s) {
            case 2: c = row("SZLA_TETELES", 1610, "Nem nyomtatott számlák"_cp, "TSzamlaTetelesListaQuery"); break;
            case 3: c = row("SZLA_TETELES", 1611, "Egyéb számla lista"_cp, "TSzamlaTetelesListaQuery"); break;
            case 4: c = row("SZLA_TETELES", 1613, "Nem számlázott szállítólevelek"_cp, "TSzamlaNonInvoiceQuery"); break;
            default: c = row("SZLA_TETELES", 1609, "Teljes számla lista"_cp, "TSzamlaTetelesListaQuery"); break;
            }
        } else if (f == 3) {
            c = row("ZWECKFORM_3422", 1664, "Cimlista (ZWECKFORM 3422)", "TCimkeQuery");
            c.targetAfter = ptNoOutput;
        }
        break;
    case 607: c = row("TETELKOD", 1650, "Tételkód lista"_cp, "TTetelkodQuery"); break;
    case 608: {
        const bool exportIt = target == ptExport && Setting("ELADASEXPORT", 0);
        c = row("ELADAS_OSSZESITO", 1660, "Eladás összesítő"_cp, exportIt ? "TExportQuery" : "TEladasQuery");
        if (exportIt) c.targetAfter = ptNoOutput;
        break;
    }
    case 609:
        c = f ? row("ATUTALAS_LISTA", 1662, "Beszedési állomány készítés"_cp, "TBankListTextQuery")
              : row("ATUTALAS_LISTA", 1661, "Banki átutalás lista"_cp, "TBankListQuery");
        // The flag tells the query that it is exporting. When such an export ends, afterAlways
        // makes RunList set ptNoOutput even if the query has changed the target meanwhile.
        c.flag = target == ptExport;
        if (!f && c.flag) c.targetAfter = ptNoOutput, c.afterAlways = true;
        break;
    case 610:
        // The first option wins: the second one, SZEDESILISTAAZONOSITO, matters only when the
        // first is 0.
        c = row("RAKTAR_LISTA", 1663, "Szedési lista"_cp, f ? "TRaktar2Query" : (s ? "TRaktarQuery" : "TRaktarRootQuery"));
        break;
    case 611:
        c = row("ZWECKFORM_3422", 1664, "Cimlista (ZWECKFORM 3422)", "TCimkeQuery");
        c.targetAfter = ptNoOutput;
        break;
    case 612: c = row("TERMEKDIJ", 1667, "Termékdíj részletezés"_cp, "TTermekdijQuery"); break;
    case 613:
        c = row("TERMEKDIJ_LIST", 1668, "Termékdíj lista"_cp, f == 1 ? "TTermekdijListQuery" : "TTermekdijKivonatListQuery");
        break;
    default: break;
    }
    return c;
}

// Runs the query for the list code and returns its status. A code outside 601 to 613 gives
// kListNoQuery, while a known code without a matching query gives 0. SetupPrint must have run
// before, because the options and the form are taken as it left them.
int TPrintWindow::RunList(TAbortWindow* abort, TPrnOut* stream, TSzamlaList* list) {
    const int code = ListCode();
    if (code < 601 || code > 613) return kListNoQuery;
    ListQueryArgs args;
    args.window = this;
    args.abort = abort;
    args.handOverFolder = HandOverFolder();
    args.jobSection = JobSection();
    args.stream = stream;
    args.list = list;
    // Taken before targetBefore is applied below. An export query of 605 is thus still told
    // ptExport in its arguments although Info has already been switched to ptNoOutput.
    args.target = Info ? Info->GetTarget() : 0;
    if (code == 601) {
        const char* query = InvoiceQuery();
        return query ? RunListQuery(query, args) : 0;
    }
    TSzamlaListChoice c = Choose();
    if (!c.query) return 0;  // a known list code whose options match no row
    args.flag = c.flag;
    // Looks into the section and file the job finally uses, so the form must have been applied.
    // Any text in FOOTER#1 counts as a footer.
    if (code == 605 && firstOption == 4 && Info) {
        char footer[16] = {};
        TXyProfile form(Info->GetFormFileSection(), Info->GetFormFile());
        form.GetString("FOOTER#1", footer, sizeof footer, "");
        args.footer = footer[0] != 0;
    }
    if (c.targetBefore && Info) Info->SetTarget(c.targetBefore);
    int status = RunListQuery(c.query, args);
    // Without afterAlways the target is replaced only if it is still ptExport after the run; a
    // target the query has set itself is left alone.
    if (c.targetAfter && Info && (c.afterAlways || Info->GetTarget() == ptExport)) Info->SetTarget(c.targetAfter);
    return status;
}

void TPrintWindow::StartOutsidePrograms() {
    // The programs receive the job section by name as their second argument, so they all refer to
    // the same job.
    const std::vector<std::string> args = {"DBWPRINT_CALL", JobSection()};
    if (Setting("PACK", 0)) StartOutsideProgram(HandOverFolder(), "billpack.exe", args);
    if (Setting("LEVEL", 0)) StartOutsideProgram(HandOverFolder(), "billnote.exe", args);
    TXyProfile winIni("SZEDESILISTA", nullptr);
    if (winIni.GetInt("START", 0) > 0) StartOutsideProgram(HandOverFolder(), "billpick.exe", args);
    TPendingCashPrint& cash = PendingCashPrint();
    if (cash.pending) {
        TListProfile& p = *ListProfile();
        // Written into the profile from which this window read its own parameters, so the invoice
        // job's MODUL, LISTAKOD and serials are gone afterwards. Nothing may read them as invoice
        // options after this point. Both serials get the same number, which makes a range of one
        // document.
        p.WriteLong("MODUL", 2);
        p.WriteLong("ADATBAZIS", cash.financeDb);
        p.WriteLong("LISTAKOD", 210);
        p.WriteLong("KARAKTERES", cash.character ? 1 : 0);
        p.WriteLong("SORSZAM1", cash.serial);
        p.WriteLong("SORSZAM2", cash.serial);
        p.WriteLong("PARAM1", cash.division);
        p.WriteLong("PARAM2", cash.cashDesk);
        p.WriteLong("PARAM3", cash.posted);
        p.WriteLong("PARAM4", cash.copies);
        // The request is kept until its print program has started; the user learns that the cash
        // document was not printed, and why.
        const char* program = "dbwprint.exe";
        if (StartOutsideProgram(HandOverFolder(), program, args)) {
            cash.pending = 0;
        } else {
            // The file is looked for only after the start has failed, to tell a missing program
            // from one that would not start. pending stays set, so the next error-free invoice
            // window closed in this process tries again.
            const bool present = sys::FileExists(sys::JoinPath(HandOverFolder(), program));
            char text[300];
            std::snprintf(text, sizeof text,
                          "A számla pénztárbizonylata nem lett kinyomtatva:\na nyomtatóprogram (%s) %s.\n"
                          "A kérés megmarad, a következő számlanyomtatás újra megpróbálja."_cp,
                          program, present ? "nem indult el"_cp : "nem található"_cp);
            ErrorMessageBox(nullptr, "Számla nyomtatás"_cp, text);
        }
    }
}
