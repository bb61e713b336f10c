/*
 * Decides which stock list a print job means and runs it with the matching form, printer
 * orientation and output target. SetupPrint first turns the job's parameters into three option
 * numbers; Choose then maps the list code and these options to a form section, a title, a query
 * class name and some flags. Choose is called anew for the form setup, for the title and in
 * RunQuery, so the options must be set first and stay unchanged in between. It also looks at the
 * current output target and settings, so its answer can change when those do.
 */
#include "tervix/lists/anyprintwin.h"

#include <cstdio>

#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprofile.h"
#include "platform/sys/literal.h"
#include "platform/sys/profile.h"
#include "tervix/lists/modulquery.h"

namespace {

constexpr long kStockModule = 7;

TAnyListChoice row(const char* section, int titleId, const char* title, const char* query) {
    return ListChoice<TAnyListChoice>(section, titleId, title, query);
}

}  // namespace

TAnyPrintWindow::TAnyPrintWindow(TWindow* parent, const char* handOverFolder, const char* jobSection,
                                 TPrintInfo* info, TModule* module)
    : TQueryPrintWindow(parent, handOverFolder, jobSection, info, module) {}

// Reads from the ANYAGLST section; the settings taken from there pick between variants of one
// list.
int TAnyPrintWindow::AnyagLst(const char* key, int def) {
    return static_cast<int>(ModulSetting("ANYAGLST", key, def));
}

// SetupPrinter must come before SetupForm, because Choose works from the options it sets.
// ApplyForm in turn needs the section SetupForm has stored.
int TAnyPrintWindow::SetupPrint() {
    if (!TQueryPrintWindow::SetupPrint()) return 0;
    if (!SetupPrinter()) return RefuseJob(kStockModule);
    SetupForm();
    std::snprintf(formFileName, sizeof formFileName, "%s", "anyaglst.ini");
    return ApplyForm(formFileName, formSection, Choose().title);
}

// Returns 0 for a job it cannot take, which makes SetupPrint refuse it. A job of another module
// keeps its list code, while an unknown stock list gets -1.
int TAnyPrintWindow::SetupPrinter() {
    if (Modul() != kStockModule) return 0;
    int kind = ListCode();
    if (kind < 701 || kind > 725 || kind == 723) {
        SetListCode(-1);
        return 0;
    }
    TListProfile& p = *ListProfile();
    // Reset for each job, since many branches below set only some of the options.
    firstOption = secondOption = 0;
    thirdOption = 0;
    switch (kind) {
    case 701:
        // A PARAM1 of -1 overrides PARAM5 and leads to the stocktaking journal, option 5.
        firstOption = p.GetLong("PARAM1", 1) == -1 ? 5 : p.GetInt("PARAM5", 1);
        secondOption = firstOption == 3 ? p.GetInt("PARAM9", 0) : 0;
        break;
    case 702:
        firstOption = p.GetInt("PARAM5", 1);
        // The second option comes from the settings here, not from the job, and counts only for
        // forms 1 and 5; Choose uses it to replace the usual list with a special one.
        secondOption = firstOption == 1 ? AnyagLst("NYILVANTARTAS", 0)
                                        : (firstOption == 5 ? AnyagLst("KARTONBIZOMANYOS", 0) : 0);
        break;
    case 703:
    case 704:
        firstOption = p.GetInt("PARAM5", 1);
        secondOption = p.GetInt("PARAM2", 1);
        break;
    case 705:
        firstOption = p.GetInt("PARAM2", 1);
        secondOption = firstOption == 2 ? p.GetInt("PARAM4", 0) : (firstOption == 3 ? p.GetInt("PARAM6", 0) : 0);
        break;
    case 706: firstOption = p.GetInt("PARAM4", 3); break;
    case 707:
        firstOption = p.GetInt("PARAM5", 1);
        if (firstOption == 1) {
            secondOption = p.GetInt("PARAM8", 1);
            // Out-of-range values fall back to the plain stock list. For the other forms the
            // option stays 0.
            if (secondOption < 1 || secondOption > 4) secondOption = 1;
        }
        break;
    case 708: firstOption = AnyagLst("TERMEKSPEC", 0) ? 2 : 1; break;
    case 709: firstOption = p.GetInt("PARAM2", 1); break;
    case 710: {
        firstOption = p.GetInt("PARAM2", 1);
        secondOption = static_cast<int>(p.GetLong("PARAM4", 0));
        // PARAM5 matters only for form 2, where 2, 5 and 6 lead to labels and other values to a
        // delivery note.
        int p5 = p.GetInt("PARAM5", 1);
        // The flag is inverted: 1 stands for the ordinary document and 0 for the special one.
        if (firstOption == 1) thirdOption = AnyagLst("BIZONYLATSPEC", 0) ? 0 : 1;
        else if (firstOption == 2) thirdOption = (p5 == 2 || p5 == 5 || p5 == 6) ? 0 : 1;
        break;
    }
    case 717:
        firstOption = p.GetInt("PARAM3", 1);
        secondOption = p.GetInt("PARAM2", 1);
        break;
    case 721:
        firstOption = p.GetInt("MOD", 1);
        secondOption = p.GetInt("IRANY", 1);
        // Kept as a long because Choose takes digits from it for the export file's name.
        thirdOption = p.GetLong("DATUM1", 1);
        break;
    default: firstOption = 1; break;
    }
    return 1;
}

// False without print information, for targets other than preview and printer, and when there is
// no printer object.
bool TAnyPrintWindow::Landscape() const {
    if (!Info || (Info->GetTarget() != ptPreview && Info->GetTarget() != ptPrinter)) return false;
    TXyPrinter* printer = Info->GetPrinterA();
    return printer && printer->IsLandscape();
}

// With always false a printer already in landscape is left alone; with true the orientation is set
// again regardless.
void TAnyPrintWindow::SwitchToLandscape(bool always) {
    TXyPrinter* printer = Info ? Info->GetPrinterA() : nullptr;
    if (!printer || (!always && printer->IsLandscape())) return;
    printer->SetOrientation(TDevMode::Landscape);
}

// Each assignment from row replaces the whole choice, so flags and file names have to be set after
// it. Options that match no branch end at the fallback at the bottom.
TAnyListChoice TAnyPrintWindow::Choose() {
    const int f = firstOption, s = secondOption;
    const long t = thirdOption;
    TAnyListChoice c;
    c.title = "Ismeretlen lista";
    switch (ListCode()) {
    case 701:
        if (f == 1) c = row("NAPLO_TETELES", 2111, "Tételes lista"_cp, "TAnyagNaploTetelesQuery");
        else if (f == 2) c = row("NAPLO_MOZGASNEM", 2112, "Mozgásnem összesítő lista"_cp, "TAnyagNaploMozgasQuery");
        else if (f == 3 && !s) c = row("NAPLO_MENNYISEG", 2113, "Mennyiségi összesítő lista"_cp, "TAnyagNaploMennyQuery");
        else if (f == 3) {
            // The export variant needs both the setting and an export target. RunQuery therefore
            // has to call Choose before it changes the target, or the other query would be picked.
            bool exportIt = AnyagLst("NAPLOMENNYISEGLELTAR", 0) && Info && Info->GetTarget() == ptExport;
            c = row("NAPLO_MENNYISEG_EGYEDI", 2113, "Mennyiségi összesítő lista"_cp,
                    exportIt ? "TAnyagNaploMennyEgyediExportQuery" : "TAnyagNaploMennyEgyediQuery");
            if (exportIt) c.targetBefore = ptNoOutput;
        } else if (f == 4) c = row("NAPLO_ELADAS", 2114, "Eladási összesítő lista"_cp, "TAnyagNaploEladasQuery");
        else if (f == 5) c = row("NAPLO_LELTAR", 2115, "Leltár felvétel napló lista"_cp, "TAnyagNaploLeltarQuery");
        break;
    case 702: {
        switch (f) {
        case 1:
            c = s ? row("KARTON_NYILV", 2308, "Nyilvántartás"_cp, "TAnyagKartonNyilvQuery")
                  : row("KARTON_TETELES", 2302, "Tételes lista"_cp, "TAnyagKartonTetelesQuery");
            break;
        case 2: c = row("KARTON_KIVONAT", 2303, "Kivonat lista", "TAnyagKartonKivonatQuery"); break;
        case 3: c = row("KARTON_PARTNER_KIVONAT", 2304, "Partner kivonat lista", "TAnyagKartonPrtKivonatQuery"); break;
        case 4: c = row("KARTON_TETELES", 2305, "Partner tételes lista"_cp, "TAnyagKartonPrtTetelesQuery"); break;
        case 5:
            c = s ? row("KARTON_BIZOMANYOS", 2307, "Bizományos elszámolás"_cp, "TAnyagKartonBizomanyosQuery")
                  : row("KARTON_FORGALOM", 2306, "Forgalom lista", "TAnyagKartonForgalomQuery");
            break;
        case 6: c = row("KARTON_JOVEDEKI_TETELES", 2309, "Jövedéki nyilvántartás"_cp, "TAnyagKartonJovedekiTetelesQuery"); break;
        case 7: c = row("KARTON_JOVEDEKI_IMPORT", 2311, "Import jövedéki nyilvántartás"_cp, "TAnyagKartonImportJovedekiQuery"); break;
        case 8: c = row("KARTON_JOVEDEKI_KIVONAT", 2310, "Jövedéki nyilvántartás(kivonat)"_cp, "TAnyagKartonJovedekiKivonatQuery"); break;
        case 9: c = row("KARTON_EU_IMPORT", 2312, "EU-s jövedéki nyilvántartás"_cp, "TAnyagKartonEUJovedekiQuery"); break;
        case 10: c = row("KARTON_EU_IMPORT_KULON", 2313, "EU-s jövedéki adó levezetés"_cp, "TAnyagKartonEUJovedekiKulonQuery"); break;
        default: break;
        }
        // Common to the five excise lists: they switch to landscape and report whether the form
        // has a footer. Only 7, 9 and 10 are also told the orientation.
        if (f >= 6 && f <= 10) {
            c.switchLandscape = 1;
            c.footerArg = true;
            c.landscapeArg = f == 7 || f == 9 || f == 10;
        }
        break;
    }
    case 703:
    case 704: {
        static const char* const sections[] = {"GYUJTO_TETELES", "GYUJTO_MENNYISEG", "GYUJTO_IDOSZAK", "GYUJTO_HAVI"};
        static const char* const titles[] = {"Tételes lista"_cp, "Mennyiségi összesítő lista"_cp,
                                             "Időszaki érték kivonat lista"_cp, "Havi érték kivonat lista"_cp};
        static const char* const partner[] = {"TAnyagPartnerTetelesQuery", "TAnyagPartnerMennyQuery",
                                              "TAnyagPartnerIdoszakQuery", "TAnyagPartnerHaviQuery"};
        static const char* const gyujto[] = {"TAnyagGyujtoTetelesQuery", "TAnyagGyujtoMennyQuery",
                                             "TAnyagGyujtoIdoszakQuery", "TAnyagGyujtoHaviQuery"};
        // List 704 uses the partner queries regardless of s; list 703 does so only when s is not
        // 0.
        bool partnerFamily = ListCode() == 704 || s;
        // The range test guards the array index f - 1. The title numbers run in step with it: form
        // 3 gives 2173 for list 703 and 2183 for list 704.
        if (f >= 1 && f <= 4)
            c = row(sections[f - 1], (ListCode() == 704 ? 2181 : 2171) + f - 1, titles[f - 1],
                    partnerFamily ? partner[f - 1] : gyujto[f - 1]);
        else if (ListCode() == 703 && !s && f == 5) {
            c = row("GYUJTO_ELSZAMOLOAR", 2175, "Elszámolóár különbözet"_cp, "TAnyagElszamoloArQuery");
            // The value 2 makes RunQuery set landscape even if the printer reports it already.
            c.switchLandscape = 2;
        }
        break;
    }
    case 706:
        if (f == 1) c = row("KIERT_IV", 2143, "Leltár felvételi ív"_cp, "TAnyagKiertIvQuery");
        else if (f == 2) c = row("KIERT_FELVET", 2142, "Felvett leltár lista"_cp, "TAnyagKiertFelvetQuery");
        else if (f == 3) c = row("KIERT_LELTAR", 2141, "Leltár kiértékelés lista"_cp, "TAnyagKiertQuery");
        break;
    case 707:
        if (f == 1) {
            if (s == 1) c = row("LELTAR_LISTA", 2131, "Leltár lista"_cp, "TAnyagLeltarQuery");
            else if (s == 2) c = row("LELTAR_LISTA", 2138, "Leltár lista (fkv-i. számla)"_cp, "TAnyagLeltarFkvQuery");
            else if (s == 3) c = row("LELTAR_LISTA", 2139, "Leltár lista (összes raktár)"_cp, "TAnyagLeltarFullQuery");
            else if (s == 4) c = row("LELTAR_KESZLET", 2137, "Leltár lista (azonosító)"_cp, "TAnyagLeltarKeszletQuery");
            // The first three variants share the section LELTAR_LISTA, whose version number
            // RunQuery passes to the query.
            c.formVersionArg = s >= 1 && s <= 3;
        } else if (f == 2) c = row("LELTAR_SZABAD", 2132, "Szabadkészlet lista"_cp, "TAnyagLeltarSzabadQuery");
        else if (f == 3) c = row("LELTAR_RENDELES", 2133, "Rendelés lista"_cp, "TAnyagLeltarRendQuery");
        else if (f == 4) c = row("LELTAR_MINIMUM", 2134, "Minimum lista", "TAnyagLeltarMinQuery");
        else if (f == 5) c = row("LELTAR_ARRES", 2135, "Árrés lista"_cp, "TAnyagLeltarArresQuery");
        else if (f == 6) c = row("LELTAR_ERTEK", 2136, "Érték lista"_cp, "TAnyagLeltarErtekQuery");
        break;
    case 708:
        c = f == 2 ? row("TERMEK_ADATOK_PLUS", 2160, "Termék adatok lista"_cp, "TAnyagTermekSpecQuery")
                   : row("TERMEK_ADATOK", 2160, "Termék adatok lista"_cp, "TAnyagTermekQuery");
        break;
    case 709:
        if (f == 1) c = row("ADO_FOGYASZTASI", 2151, "Fogyasztási adó lista"_cp, "TAnyagFogyAdoQuery");
        else if (f == 2) c = row("ADO_TERMEK", 2152, "Termékadó lista"_cp, "TAnyagTermekAdoQuery");
        break;
    case 710:
        if (f == 1) {
            c = t ? row("BIZONYLAT", 2201, "Bizonylat", "TAnyagBizonylatQuery")
                  : row("BIZONYLAT_SPEC", 2201, "Bizonylat", "TAnyagBizonylatSpecQuery");
        } else if (f == 2 && t) {
            // Two independent choices give four sections: s selects the pair without or with
            // prices, and the setting, on by default, selects the newer form of the pair.
            bool newForm = AnyagLst("SZALLITOFORMA", 1) != 0;
            const char* section = s == 1283 ? (newForm ? "SZALLITO_AR_NELKUL_2" : "SZALLITO2")
                                            : (newForm ? "SZALLITO_ARRAL_2" : "SZALLITO");
            c = row(section, 2202, "Szállítólevél"_cp, "TAnyagSzallitoQuery");
        } else if (f == 2) {
            c = row("CIMKE", 2203, "Címke (Zweckform 6003)"_cp, "TAnyagCimkeQuery");
        } else if (f == 3) {
            c = row("BIZONYLAT2", 2201, "Bizonylat", "TAnyagBizonylatQuery");
        } else if (f == 4) {
            c = row("DEFAULT", 2201, "Bizonylat", "TAnyagBizonylatTxtQuery");
            c.targetAtSetup = ptExport;
            // The folder is joined without a separator, so DataFolder has to end with one.
            c.file = AnsiString(DataFolder()) + "TEXT\\BIZEXP.TXT";
            // The job is set up as an export, but the target is switched to no output just before
            // the query runs.
            c.targetBefore = ptNoOutput;
        }
        break;
    case 711: c = row("ARLISTA", 2210, "Árlista"_cp, "TAnyagArlistaQuery"); break;
    case 712: c = row("FOGLALAS", 2220, "Anyagfoglalási lista"_cp, "TAnyagFoglalasQuery"); break;
    case 713: c = row("FORGAS", 2230, "Forgási sebesség lista"_cp, "TAnyagForgasQuery"); break;
    case 714: c = row("INKURRENS", 2260, "Inkurrencia lista", "TAnyagInkurrensQuery"); break;
    case 715: c = row("RENDELES", 2270, "Rendelés lista"_cp, "TAnyagRendelesQuery"); break;
    case 716:
        c = row("ARUTORZS", 2241, "Anyag/áru törzsadat lista"_cp, "TAnyagAruTorzsQuery");
        c.landscapeArg = true;
        c.targetAfter = ptNoOutput;
        // Limits the change of target after the run to jobs whose target is then ptExport.
        c.after4Only = true;
        break;
    case 717:
        // The first option separates tariff lists from currency lists; in both, a second option of
        // 1 means itemised and anything else the summary.
        if (f == 1)
            c = s == 1 ? row("TARIFA_TETELES", 2281, "Tarifaszám tételes lista"_cp, "TAnyagTarifaTetelesQuery")
                       : row("TARIFA_KIVONAT", 2282, "Tarifaszám kivonat lista"_cp, "TAnyagTarifaKivonatQuery");
        else
            c = s == 1 ? row("DEVIZA_TETELES", 2286, "Devizanem tételes lista"_cp, "TAnyagDevizaTetelesQuery")
                       : row("DEVIZA_KIVONAT", 2287, "Devizanem kivonat lista", "TAnyagDevizaKivonatQuery");
        break;
    case 718: c = row("LEJARAT", 2250, "Lejárati idő lista"_cp, "TAnyagLejaratQuery"); break;
    case 719: c = row("SZURO", 2251, "Cikkszám/gyűjtőkód szűrő lista"_cp, "TAnyagSzuroQuery"); break;
    case 720: c = row("KISKER", 2252, "Kisker. eladás"_cp, "TAnyagKiskerTetelesQuery"); break;
    case 721:
        if (f == 1) c = row("INTRASTAT", 2291, "INTRASTAT tételes lista"_cp, "TAnyagINTRASTATTetelesQuery");
        else if (f == 2) c = row("INTRASTAT", 2292, "INTRASTAT kivonat lista", "TAnyagINTRASTATKivonatQuery");
        else if (f == 3) c = row("INTRASTAT", 2293, "INTRASTAT bevallás lista"_cp, "TAnyagINTRASTATJelentesQuery");
        else if (f == 4) {
            c = row("DEFAULT", 2294, "INTRASTAT e-bevallás export"_cp, "TAnyagINTRASTATExportQuery");
            c.targetAtSetup = ptExport;
            // Outside 1 to 4 no file name is built and the file stays as row left it.
            if (s >= 1 && s <= 4) {
                char name[300];
                // The last part is three digits of t padded to four: t = 1234567 gives 12345, then
                // 345, printed as 0345. With s = 2 the name is 20110345.CSV.
                std::snprintf(name, sizeof name, "%sTEXT\\201%d%04ld.CSV", DataFolder(), s - 1, (t / 100) % 1000);
                c.file = name;
            }
            c.fileArg = true;
            // Unlike targetBefore, this takes effect after the query has run, so the export target
            // still holds during it.
            c.targetAfter = ptNoOutput;
        } else if (f == 5) c = row("INTRASTAT_ELLENORZES", 2295, "INTRASTAT ellenőrzés"_cp, "TAnyagINTRASTATEllenorzesQuery");
        break;
    case 722: c = row("KISKER", 2253, "Napi kisker. eladás"_cp, "TAnyagKiskerNapiQuery"); break;
    case 724:
        c = row("DEFAULT", 2254, "Eladás tábla"_cp, "TAnyagSpecForgalomExportQuery");
        c.targetBefore = ptNoOutput;
        break;
    case 725: c = row("KT-ADAT", 2300, "Környezetvédelmi-termékdíj adatok"_cp, "TAnyagKTQuery"); break;
    default: break;
    }
    // Catches list codes and options without a match. The form can still be set up under DEFAULT,
    // but the null query makes RunQuery return kListNoQuery.
    if (!c.query) c = row("DEFAULT", 2200, "Ismeretlen lista", nullptr);
    return c;
}

void TAnyPrintWindow::SetupForm() {
    TAnyListChoice c = Choose();
    std::snprintf(formSection, sizeof formSection, "%s", c.section);
    titleId = c.titleId;
    // Target and file are set together, and only for lists that fix their output; other jobs keep
    // what the print information already holds.
    if (c.targetAtSetup && Info) {
        Info->SetTarget(c.targetAtSetup);
        Info->SetFile(c.file.c_str());
    }
}

// Collects the arguments the chosen list asks for, adjusts printer and target, and runs the query
// by its class name. The status returned is the query's own; the change of target afterwards does
// not affect it.
int TAnyPrintWindow::RunQuery(TAbortWindow* abort, TPrnOut* stream) {
    TAnyListChoice c = Choose();
    if (!c.query) return kListNoQuery;
    ListQueryArgs args;
    args.window = this;
    args.abort = abort;
    args.handOverFolder = HandOverFolder();
    args.jobSection = JobSection();
    args.stream = stream;
    // Read before the switch below, so the query learns the orientation the printer had at the
    // start, not the one set for it.
    args.landscape = Landscape() ? 1 : 0;
    if (c.switchLandscape) SwitchToLandscape(c.switchLandscape == 2);
    if (c.footerArg && Info) {
        char footer[129] = {};
        // Looks in the form section of the job; a first footer line that is missing or empty gives
        // 0.
        TXyProfile form(Info->GetFormFileSection(), Info->GetFormFile());
        form.GetString("FOOTER#1", footer, sizeof footer, "");
        args.footer = footer[0] ? 1 : 0;
    }
    // Lists that do not ask for the orientation get 0, whatever the printer reports.
    if (!c.landscapeArg) args.landscape = 0;
    if (c.formVersionArg && Info) {
        TXyProfile form("LELTAR_LISTA", Info->GetFormFile());
        args.formVersion = static_cast<float>(form.GetDouble("Version", 0));
    }
    if (c.fileArg) args.file = c.file;
    // Comes after Choose and Landscape, which both look at the target and would answer differently
    // once it is changed.
    if (c.targetBefore && Info) Info->SetTarget(c.targetBefore);
    int status = RunListQuery(c.query, args);
    // The target is tested as it stands after the run, so a change made by targetBefore counts
    // here.
    if (c.targetAfter && Info && (!c.after4Only || Info->GetTarget() == ptExport)) Info->SetTarget(c.targetAfter);
    return status;
}
