/*
 * Turns the print job's settings and the module's form settings into the options of an invoice or
 * delivery note print, loads the captions of the chosen language and builds derived texts such as
 * discount offers, job names and payer codes. The constructor replaces the module profile and then
 * runs ReadSettings, which calls ReadCaptions once the options that captions depend on are known.
 * The option fields and the captions structure filled there are the shared state that the later
 * methods read. OpenModulDatabase settles one last option that has to wait for the stock database.
 * The free functions at the end keep no state and work from their arguments alone.
 */
#include "tervix/lists/szlalst/szamlarootquery.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "pageout/msgdlg.h"
#include "pageout/prnexfmt.h"
#include "pageout/prnutil.h"
#include "pageout/xyprofile.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/lists/listcore/printwin.h"

namespace {

// The lower bound is applied last, so it wins if the bounds are ever passed in the wrong order.
int clampTo(int value, int low, int high) { return std::max(low, std::min(high, value)); }

// Target codes for which CheckPrinted expects a positive printed count and for which ReadSettings
// allows a cash document; a new device target has to be added here to get both.
bool printsOnDevice(int target) {
    return target == 2 || target == 16 || target == 32 || target == 128 || target == 256;
}

// A null text becomes an empty string, and a text that is too long is cut so that the terminator
// still fits in size bytes.
void copyText(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

// Replaces the first `token` of `text` by `with`; false when there is none.
bool replaceFirst(std::string& text, const char* token, const std::string& with) {
    const size_t at = text.find(token);
    if (at == std::string::npos) return false;
    text.replace(at, std::strlen(token), with);
    return true;
}

// One row ties a key of the caption file to a character array inside TSzamlaCaptions, by byte
// offset and capacity. A null key marks a field that is filled elsewhere, and readCaptions skips
// it.
struct CaptionKey {
    const char* key;
    size_t offset;
    int size;
    const char* def;
};

// The capacity is taken from the member itself, so resizing an array in TSzamlaCaptions needs no
// change here. The member must be a real char array: for a pointer, sizeof would give the
// pointer's size.
#define CAPTION(member, key, def) {key, offsetof(TSzamlaCaptions, member), static_cast<int>(sizeof(TSzamlaCaptions::member)), def}

// Captions of the parties, dates and columns: not read for a pre-printed form.
const CaptionKey kGroupA[] = {
    CAPTION(szamla, "szamla", nullptr),
    CAPTION(szallito, "szallito", nullptr),
    CAPTION(fejlec, nullptr, nullptr),  // "fejlec#%02ld" of the print mode
    CAPTION(vevo, "vevo", nullptr),
    CAPTION(adoszam, "adoszam", nullptr),
    CAPTION(csoportosadoszam, "csoportosadoszam", "Csoport adószám:"_cp),
    CAPTION(szamlavezeto, "szamlavezeto", nullptr),
    CAPTION(jovedekiengszam, "jovedekiengszam", nullptr),
    CAPTION(mukodesiengszam, "mukodesiengszam", "Működési eng.sz.:"_cp),
    CAPTION(bankszamlaszam, "bankszamlaszam", nullptr),
    CAPTION(fizetesimod, "fizetesimod", nullptr),
    CAPTION(teljesites, "teljesites", nullptr),
    CAPTION(kiallitva, "kiallitva", nullptr),
    CAPTION(fizhatarido, "fizhatarido", nullptr),
    CAPTION(szamlaszam, "szamlaszam", nullptr),
    CAPTION(itj, "itj", nullptr),
    CAPTION(cikkszam, "cikkszam", nullptr),
    CAPTION(megnevezes, "megnevezes", nullptr),
    CAPTION(afa, "afa", nullptr),
    CAPTION(mennyiseg, "mennyiseg", nullptr),
    CAPTION(egyseg, "egyseg", nullptr),
    CAPTION(devizanem, "devizanem", "Deviza"),
    CAPTION(egysegar, "egysegar", nullptr),
    CAPTION(arfolyam, "arfolyam", "Árf."_cp),
    CAPTION(tetelertek, "tetelertek", nullptr),
    CAPTION(afaertek, "afaertek", nullptr),
    CAPTION(brutto, "brutto", "Bruttó"_cp),
    CAPTION(itj2, "itj2", nullptr),
    CAPTION(cikkszam2, "cikkszam2", nullptr),
    CAPTION(megnevezes2, "megnevezes2", nullptr),
    CAPTION(afa2, "afa2", nullptr),
    CAPTION(mennyiseg2, "mennyiseg2", nullptr),
    CAPTION(egyseg2, "egyseg2", nullptr),
    CAPTION(devizanem2, "devizanem2", nullptr),
    CAPTION(egysegar2, "egysegar2", nullptr),
    CAPTION(arfolyam2, "arfolyam2", nullptr),
    CAPTION(tetelertek2, "tetelertek2", nullptr),
    CAPTION(afaertek2, "afaertek2", nullptr),
    CAPTION(brutto2, "brutto2", nullptr),
    CAPTION(arformaar, "arformaar", nullptr),
    CAPTION(ugyintezo, "ugyintezo", nullptr),
    CAPTION(cimzett, "cimzett", nullptr),
    CAPTION(rendelkezo, "rendelkezo", nullptr),
    CAPTION(paritas, "paritas", nullptr),
    CAPTION(szallitasimod, "szallitasimod", nullptr),
    CAPTION(kotesszam, "kotesszam", nullptr),
    CAPTION(bankkod, "bankkod", "Swift kód:"_cp),
    CAPTION(felado, "felado", nullptr),
    CAPTION(celallomas, "celallomas", nullptr),
    CAPTION(euadoszam, "euadoszam", "EU adószám:"_cp),
    CAPTION(szallitolevel, "szallitolevel", "Szállítólevél"_cp),
    CAPTION(szallitolevelszam, "szallitolevelszam", "Szállítólevél szám"_cp),
    CAPTION(email, "email", "E-mail:"),
};

// Captions of the totals, VAT keys, copies and pages: always read (up to the month names).
const CaptionKey kGroupB[] = {
    CAPTION(afaosszesites, "afaosszesites", "ÁFA összesítés:"_cp),
    CAPTION(vegosszesites, "vegosszesites", "Összesen:"_cp),
    CAPTION(szamlaertek, "szamlaertek", "Számlaérték:"_cp),
    CAPTION(fizetendo, "fizetendo", nullptr),
    CAPTION(normalfizetendo, "normalfizetendo", nullptr),
    CAPTION(megjegyzes, "megjegyzes", nullptr),
    CAPTION(eredeti, "eredeti", "Eredeti"),
    CAPTION(masolat, "masolat", "Másolat"_cp),
    CAPTION(ujraEredeti, "!eredeti", "Másolat"_cp),
    CAPTION(eeredeti, "eeredeti", "Elektronikus formában kiállított számla"_cp),
    CAPTION(emasolat, "emasolat", "Elektronikus számla másolata"_cp),
    CAPTION(afatargyiadomentes, "afatargyiadomentes", "Tárgyi adómentes (tam)"_cp),
    CAPTION(afahatalyonkivul, "afahatalyonkivul", "ÁFA körön kívül (akk)"_cp),
    CAPTION(alanyiadomentes, "alanyiadomentes", "Alanyi adómentes (aam)"_cp),
    CAPTION(adomentes, "adomentes", "Mentes az adó alól"_cp),
    CAPTION(forditottadozasu, "forditottadozasu", "ÁFA trv. 142.§-a alapján az áfa-t a vevő fizeti"_cp),
    CAPTION(mentesadoalol, "mentesadoalol", "Mentes az adó alól (maa)"_cp),
    CAPTION(csoportosmentes, "csoportosmentes", "Mentes az adó alól (csm)"_cp),
    CAPTION(szallitocikkszam, "szallitocikkszam", nullptr),
    CAPTION(tam, "tam", "tam"),
    CAPTION(ahk, "ahk", "akk"),
    CAPTION(aam, "aam", "aam"),
    CAPTION(am, "am", nullptr),
    CAPTION(fad, "fad", "fa"),
    CAPTION(maa, "maa", "maa"),
    CAPTION(csm, "csm", "csm"),
};

// Read after the month names; the copy caption is made apart.
const CaptionKey kGroupC[] = {
    CAPTION(datumforma, "datumforma", "YYYY.MMDD."),
    CAPTION(oldal, "oldal", "#. oldal"),
    CAPTION(kedvezmeny, "kedvezmeny", nullptr),
    CAPTION(eloleg, "eloleg", nullptr),
    CAPTION(sconto, "sconto", "#1-ig történő fizetés esetén #2, azaz #3 kedvezményt adunk, vagyis #4 fizetendő!"_cp),
    CAPTION(folyamatos, "folyamatos", "folyamatos"),
    CAPTION(logo, "logo", nullptr),
    CAPTION(targy, "targy", "Tárgy:"_cp),
};

// Read when a subtotal mark is configured, so subtotalMark has to be set before ReadCaptions runs.
const CaptionKey kSubtotals[] = {
    CAPTION(reszosszeg1, "részösszeg1"_cp, "Áru összesen:"_cp),
    CAPTION(reszosszeg2, "részösszeg2"_cp, "Göngyöleg összesen:"_cp),
};

// Captions of the receipt layout, read when layoutKind is 2.
const CaptionKey kReceipt[] = {
    CAPTION(blokkSzallitoJoveng, "blokk_szallito_joveng", "Jöv.eng.:"_cp),
    CAPTION(blokkVevoJoveng, "blokk_vevo_joveng", "Jöv./Műk.eng.:"_cp),
    CAPTION(blokkSzamla, "blokk_szamla", nullptr),
    CAPTION(blokkSzamlaszam, "blokk_szamlaszam", nullptr),
};

// Read for every layout, pre-printed forms included.
const CaptionKey kGroupD[] = {
    CAPTION(garancialisvisszatartasmegj, "garancialisvisszatartasmegj", "(ÁFA körön kívül)"_cp),
};

const CaptionKey kGroupE[] = {
    CAPTION(adoalaposszeg, "adoalaposszeg", nullptr),
    CAPTION(afaosszeg, "afaosszeg", nullptr),
    CAPTION(ean, "ean", "EAN:"),
};

#undef CAPTION

// The position is the month number minus one and matches captions.honapok, which DateByTemplate
// indexes the same way. The spellings are lookup keys, not printed text.
const char* const kMonthKeys[12] = {"jan", "febr", "marc", "apr", "maj", "jun",
                                     "jul", "aug", "szept", "okt", "nov", "dec"};

// The array length is deduced from the table, so rows can be added without touching a count. Each
// value is written straight into the structure at the row's offset, limited by the row's size.
template <size_t N>
void readCaptions(const TListProfile& p, TSzamlaCaptions& c, const CaptionKey (&keys)[N]) {
    for (const CaptionKey& k : keys)
        if (k.key) p.GetString(k.key, reinterpret_cast<char*>(&c) + k.offset, k.size, k.def);
}

// Checks a date held as the number YYYYMMDD. For 20240229 the parts are 2024, 2 and 29, and the
// leap year raises February's limit to 29; 20230229 is refused because its limit stays 28.
bool validDate(long date) {
    const long y = date / 10000, m = date / 100 % 100, d = date % 100;
    // The month has to be checked before it is used as an index into the table of days.
    if (date <= 0 || m < 1 || m > 12 || d < 1) return false;
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

}  // namespace

// A null or empty text gives an empty code with flag 0; any other text sets flag to 1.
TCodeItem::TCodeItem(const char* text) {
    copyText(code, sizeof code, text);
    flag = code[0] ? 1 : 0;
}

TSzamlaRootQuery::TSzamlaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                   const char* jobSection, TPrnOut* stream, TSzamlaList* list_, int target_)
    : TSzamlaModulQuery(window, abort, handOverFolder, jobSection, stream), list(list_), target(target_) {
    // Invoices are printed one after the other all day: the task and its databases stay open
    // between the prints until the program releases its databases.
    keepTask = true;
    // The module list settings are the print window's "SZLALST" section of the form settings.
    char path[300];
    // settingsFile is kept as a member because the replaced profile is built from it and
    // ReadSettings also hands it on as the logo's file.
    settingsFile = FormSettingsPath(dataFolder.c_str(), path);
    // The profile set up earlier is freed before the pointer is overwritten. This has to happen
    // before ReadSettings, which reads through modulProfile.
    delete modulProfile;
    modulProfile = new TListProfile("szlalst", settingsFile.c_str());
    needsPartnerDb = true;
    needsParamDb = true;  // the payment methods
    ReadSettings();
    // The two buffers depend on flags that ReadSettings has just set, so they are created after
    // it. Where a buffer was not created, MakeDiscountLines and SplitNote test the pointer and
    // return.
    if (discountOn) discountLines = std::make_unique<std::string>();
    if (notes) invoiceNotes = std::make_unique<TNoteLines>();
}

TSzamlaRootQuery::~TSzamlaRootQuery() = default;

// L holds the settings of the current print job and M the lasting settings of the module. Many
// keys use a field's current value as their default, so the numbered steps can't be reordered
// freely: the format chosen in step 2 supplies defaults that step 6 may override.
void TSzamlaRootQuery::ReadSettings() {
    const TListProfile& L = *listProfile;
    TListProfile& M = *modulProfile;
    xmlFolderFirst[0] = 0;

    // 1. The pad, print mode, copies and empty lines; the format flags cleared.
    documentKind = L.GetLong("PARAM1", 1);
    padCode = L.GetLong("PARAM2", 1);
    withItemNumber = L.GetInt("PARAM3", 0);
    printMode = L.GetLong("PARAM4", 1);
    copies = std::max(1, L.GetInt("PARAM5", 1));
    emptyLines = clampTo(L.GetInt("PARAM6", 0), 0, 16);
    // Cleared on each run so that flags of an earlier format can't remain; the switch on the
    // format then sets those that apply.
    supplierCodeBlock = postalCheque = a5 = prePrinted = format10 = 0;
    sellerData = 1;

    // 2. Currency and layout kind, then the layout format's flags.
    const long format = L.GetLong("PARAM7", 1);
    const bool simplified = L.GetLong("EGYSZERUSITETT", 0) != 0 || format == 6;
    const bool foreign = L.GetLong("DEVIZAS", 0) != 0;
    // The values 1, 2 and 4 are single bits because step 8 masks them with the IBAN setting: its
    // default of 4 turns IBAN on for foreign currency invoices alone.
    currencyKind = simplified ? 2 : foreign ? 4 : 1;
    // The layout follows the currency kind except that a foreign currency invoice in format 1 uses
    // layout 1. A simplified invoice takes precedence over the foreign currency flag.
    layoutKind = simplified ? 2 : foreign ? (format == 1 ? 1 : 4) : 1;
    // Gives foreign currency invoices the normal layout while currencyKind stays 4, so the
    // language choice and the forint VAT option still treat them as foreign.
    if (currencyKind == 4 && M.GetInt("DEVIZASSZAMLAMINTNORMAL", 0)) layoutKind = 1;
    // Each format supplies starting values only; several of them serve below as defaults of module
    // keys and can be changed there. The A5 case relies on layoutKind being settled already.
    switch (format) {
    case 2: supplierCodeBlock = 1; break;
    case 3: postalCheque = documentKind == 1 || documentKind == 64; break;
    case 4: a5 = layoutKind == 1; break;
    case 5: prePrinted = 1, sellerData = 0; break;
    case 10: format10 = 1; break;
    default: break;
    }
    if (format == 6) layoutKind = 2;
    // Comes after the normal-layout setting and so overrides it. An invoice in domestic currency
    // also gets layout 4 here, while its currencyKind remains 1.
    if (format == 12) layoutKind = 4;

    // 3. The invoice parameters and the dual-currency codes.
    char folder[300];
    GetUserIniPath(window, folder);
    // The user's own folder is preferred and joined as it comes; the hand-over folder is the
    // fallback and gets a trailing delimiter first.
    invoiceIni = std::string(folder[0] ? folder : sys::IncludeTrailingPathDelimiter(handOverFolder).c_str()) + "SZAMLA.INI";
    // With neither folder known, the bare file name is used, whatever the delimiter call made of
    // an empty path.
    if (handOverFolder.IsEmpty() && !folder[0]) invoiceIni = "SZAMLA.INI";
    const TListProfile S("PARAMETEREK", invoiceIni.c_str());
    dualCurrencyCodes.clear();
    // Dual-currency codes are collected for format 10 in layout 1 and document kinds 1 and 64;
    // otherwise the list stays empty.
    if (format10 && M.GetInt("KETTOSDEVIZANEM", 0) && layoutKind == 1 && (documentKind == 1 || documentKind == 64)) {
        char codes[63];
        S.GetString("KELDORAN", codes, sizeof codes, nullptr);
        dualCurrencyCodes.reserve(2);
        // strtok cuts the buffer in place and skips empty parts, so "EUR;;USD" gives two codes.
        // The codes are copied into the vector because the buffer is local.
        for (char* part = std::strtok(codes, ",;"); part; part = std::strtok(nullptr, ",;")) {
            if (dualCurrencyCodes.size() == dualCurrencyCodes.capacity()) dualCurrencyCodes.reserve(dualCurrencyCodes.size() + 2);
            dualCurrencyCodes.emplace_back(part);
        }
    }

    // 4. The language.
    if (layoutKind == 2)
        copyText(language, sizeof language, "magyar");
    else if (currencyKind == 4) {
        // Foreign currency invoices have their own language key and fall back to "angol", the
        // others to "magyar". The receipt layout ignores both keys.
        L.GetString("PARAM8", language, 15, nullptr);
        if (!language[0]) copyText(language, sizeof language, "angol");
    } else {
        L.GetString("PARAM9", language, 15, nullptr);
        if (!language[0]) copyText(language, sizeof language, "magyar");
    }
    // Lowercasing has to come before the comparison below, which is case-sensitive. The same text
    // then names the section of the caption file.
    Hstrlwr(language);
    // A prefix test, so a name that continues after "magyar" also counts as Hungarian.
    // ReadCaptions can replace the result with the caption file's "lang" value.
    hungarian = std::strncmp(language, "magyar", 6) == 0;

    // 5. The range of invoices.
    firstSerial = L.GetLong("SORSZAM1", 1);
    lastSerial = L.GetLong("SORSZAM2", 1);
    // Target 1 takes just the first invoice of the range, and a reversed range shrinks to its
    // first number: 120 to 118 becomes 120 to 120.
    if (target == 1 || lastSerial < firstSerial) lastSerial = firstSerial;

    // 6. The keys in their order.
    vatExempt = L.GetInt("PARAM15", 0);
    gross = M.GetInt("BRUTTO", 1) ? 1 : 0;
    // The default depends on the gross setting read just before; a value outside 0 to 3 falls back
    // to 0.
    nameItemNumber = M.GetInt("MEGNEVEZESCIKKSZAM", gross ? 2 : 0);
    if (nameItemNumber < 0 || nameItemNumber > 3) nameItemNumber = 0;
    ownerLine = M.GetInt("TULAJDONOS", 1);
    footerCustomerCode = M.GetInt("VEVOKOD", 1);
    copyNumbering = M.GetInt("PELDANYSORSZAM", 1);
    copyCount = std::max(1, M.GetInt("PELDANYSZAM", 1));
    // For a single invoice the module's setting may replace the job's number of empty lines, which
    // serves as the default. The result is clamped again because the new value is unchecked.
    if (SingleInvoice()) emptyLines = clampTo(M.GetInt("URESSOROK", emptyLines), 0, 16);
    amountPrec = clampTo(L.GetInt("OSSZEGPREC", 2), -3, 4);
    itemPrec = L.GetInt("TETELPREC", 2);
    unitPrec = L.GetInt("UNITPREC", 2);
    itemVatPrec = M.GetInt("TETELAFAPONTOSSAG", 2);
    itemVatPrec = L.GetInt("TETELAFAPONTOSSAG", 2);
    // The module key can switch A5 on or off against the format's default, but only within layout
    // 1.
    a5 = layoutKind == 1 ? (M.GetInt("A5", a5) ? 1 : 0) : 0;
    postalCheque = M.GetInt("POSTAICSEKK", postalCheque) ? 1 : 0;
    // The postal cheque is dropped for A5, for document kinds other than 1 and 64 and for layouts
    // other than 1. This comes before the two payer settings, which are read only if the cheque
    // remains.
    if (a5 || !(documentKind == 1 || documentKind == 64) || layoutKind != 1) postalCheque = 0;
    payerCodeKind = postalCheque ? M.GetInt("POSTAICSEKKBEFIZETO", 0) : 0;
    payerWithCustomer = postalCheque ? M.GetInt("POSTAICSEKKBEFIZETOPARTNER", 1) : 0;
    prePrinted = M.GetInt("ELONYOMTATOTT", prePrinted) ? 1 : 0;
    // The default is the opposite of prePrinted, so the seller's data is left out on a pre-printed
    // form unless the module asks for it.
    sellerData = M.GetInt("SZALLITOIADATOK", prePrinted ? 0 : 1) ? 1 : 0;
    header = M.GetInt("FEJLEC", 1) ? 1 : 0;
    // The setting is subtracted from 16 and the result is used as a mask of document kinds.
    // Setting 0 gives 16, which matches none of the kinds 1, 2, 4, 8 and 64, so notes are off;
    // setting 1 gives 15 and turns them on for 1, 2, 4 and 8; setting 8 leaves kind 8 alone.
    itemNotes = (documentKind & (16 - M.GetInt("ARUMEGJEGYZES", 0))) != 0;
    supplierCodeBlock = L.GetInt("SZALLITOKOD", supplierCodeBlock) ? 1 : 0;
    secondUnit = M.GetInt("MENNYEGYSEG2", 0) ? 1 : 0;
    supplierName = supplierCodeBlock ? L.GetInt("SZALLITONEV", 0) : 0;
    characteristic = supplierCodeBlock ? L.GetLong("PARAM16", 0) : 0;
    characteristicName = characteristic > 0 ? (L.GetInt("PARAM17", 0) ? 1 : 0) : 0;
    // The supplier code block and the retailer block exclude each other, with the supplier block
    // winning. The item code swap below needs one of them, so it is read after both.
    retailerBlock = supplierCodeBlock ? 0 : (M.GetInt("METRO", 0) ? 1 : 0);
    itemCodeSwap = withItemNumber && (supplierCodeBlock || retailerBlock) ? M.GetInt("CIKKSZAMCSERE", 0) : 0;
    itemQuantity = M.GetInt("TETELMENNYISEG", 0) ? 1 : 0;
    unitPrice = M.GetInt("EGYSEGAR", 1) ? 1 : 0;
    // Only document kind 8 can be printed without prices; for the others the key is ignored.
    deliveryPrices = documentKind == 8 ? (L.GetInt("SZALLITOAR", 1) ? 1 : 0) : 1;
    zeroUnitPrice = M.GetInt("NULLAEGYSEGAR", 1) ? 1 : 0;
    hufVat = 0;
    // Forint VAT applies to foreign currency invoices that are not VAT exempt, and it makes the
    // finance database necessary.
    if (currencyKind == 4 && !vatExempt) {
        hufVat = M.GetInt("DEVIZASAFAFT", 1) ? 1 : 0;
        if (hufVat) needsFinanceDb = true;
    }
    hufInCurrency = currencyKind == 1 || documentKind == 64 ? (M.GetInt("FORINTOSAFADEVIZA", 0) ? 1 : 0) : 0;
    cashDocument = 0;
    // A cash document needs a printing device, a single invoice and a kind other than 8; otherwise
    // the job's request for one is ignored.
    if (printsOnDevice(target) && SingleInvoice() && documentKind != 8) {
        cashDocument = L.GetInt("PARAM11", 0) ? 1 : 0;
        if (cashDocument) needsFinanceDb = true;
    }
    receiptLicence = goodsReceipt = 0;
    goodsReceiptPartner[0] = 0;
    // The receipt layout replaces the copy and empty-line settings read above, so this block has
    // to stay after them. ReadCaptions uses the replaced values when it builds the copy caption.
    if (layoutKind == 2) {
        copyNumbering = M.GetInt("BLOKKPELDANYSORSZAM", 0);
        emptyLines = 0;
        copyCount = M.GetInt("BLOKKPELDANYSZAM", 1);
        receiptLicence = M.GetInt("BLOKKJOVEDEKIENG", 0);
        receiptSections = M.GetInt("BLOKKTAGOLAS", 1) == 1;
        goodsReceipt = M.GetInt("BLOKKARULISTA", 0) ? 1 : 0;
        if (goodsReceipt) M.GetString("BLOKKARULISTAPARTNER", goodsReceiptPartner, 32, "BOLMANDA");
    }
    customerReceipt = M.GetInt("VELKO", 0);
    transactionNumber = M.GetInt("TRANZAKCIOSZAM", 0);
    numbering = L.GetInt("SORSZAMOZAS", 0) ? 1 : 0;
    payableColour = M.GetInt("FIZETENDOSZIN", 0) == 42;
    char key[32];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(key, sizeof key, "SCONTO_KEDVEZMENY_%d", i + 1);
        discountPercent[i] = static_cast<float>(M.GetDouble(key, 0));
    }
    for (int i = 0; i < 3; ++i) {
        std::snprintf(key, sizeof key, "SCONTO_NAP_%d", i + 1);
        discountDays[i] = M.GetInt(key, 0);
    }
    continuous = M.GetInt("FOLYAMATOS_TELJESITES", 0) ? 1 : 0;
    notes = M.GetInt("MEGJEGYZESEK", 0) ? 1 : 0;
    itemBlocks = M.GetInt("SZAMLATAGOLAS", 0) ? 1 : 0;
    M.GetString("HUF", huf, sizeof huf, nullptr);
    swift[0] = 0;
    // The SWIFT text is stored per document kind and pad: kind 1 with pad 3 reads the key
    // "SWIFT-N3". A kind without a letter leaves swift empty.
    const char* kindLetter = documentKind == 1 || documentKind == 64 ? "N"
                             : documentKind == 2                     ? "K"
                             : documentKind == 4                     ? "D"
                             : documentKind == 8                     ? "S"
                                                                     : nullptr;
    if (kindLetter) {
        std::snprintf(key, sizeof key, "SWIFT-%s%ld", kindLetter, padCode);
        M.GetString(key, swift, sizeof swift, nullptr);
    }
    char mark[3];
    M.GetString("RESZOSSZEG", mark, sizeof mark, nullptr);
    // Only the first character counts. An empty setting gives 0, which also keeps ReadCaptions
    // from reading the subtotal captions.
    subtotalMark = mark[0];
    quantityTotal = M.GetInt("MENNYHALMOZAS", 0);
    emphasiseName = M.GetInt("NEVKIEMELES", 1) ? 1 : 0;
    retention = M.GetInt("GARANCIALISVISSZATARTAS", 0) ? 1 : 0;
    customerTaxNumber = M.GetInt("VEVOADOSZAM", 1);
    customerExcise = M.GetInt("VEVOJOVEDEKISZAM", 1);
    // The setting is a mask of document kinds. The default 79 is 64 + 8 + 4 + 2 + 1, so it covers
    // all of those kinds, and the field ends up holding the matching kind bit or 0.
    extraAddress = static_cast<int>(M.GetInt("EXTRAPARTNER", 79) & documentKind);
    accountGroups = M.GetInt("BANKSZLAFORMAZAS", 15);

    // 7. The format-10 layout forces its columns.
    if (format10) {
        // Format 10 overrides what the keys above have chosen, so this has to come after step 6.
        gross = numbering = 1;
        postalCheque = a5 = 0;
        payerCodeKind = payerWithCustomer = 0;
    }

    // 8. IBAN, e-invoice, job name, XML, captions, logo and the last flags.
    iban = (M.GetInt("IBAN", 4) & currencyKind) != 0;
    eInvoice = L.GetInt("ESZAMLA", 0) ? 1 : 0;
    printJobName = M.GetInt("PRINTJOBNAME", 1) ? 1 : 0;
    handedJobName[0] = 0;
    jobNameFromCustomer = 0;
    if (printJobName) {
        if (SingleInvoice()) {
            L.GetString("JOBNAME", handedJobName, sizeof handedJobName, nullptr);
            // The handed-over name is meant for one print. It is emptied in the job settings once
            // read, so a later print does not pick it up again.
            listProfile->WriteString("JOBNAME", "");
        }
        jobNameFromCustomer = L.GetInt("FILENAME_PARTNER", 0) ? 1 : 0;
    }
    // An e-invoice turns the XML export on by default, but the module key can still decide
    // otherwise.
    xmlExport = M.GetInt("XMLEXPORT", eInvoice ? 1 : 0) ? 1 : 0;
    xmlExportKind = M.GetInt("XMLEXPORTTIPUS", 4);
    xmlFolder[0] = 0;
    if (xmlExport) M.GetString("ESZAMLA_UTVONAL", xmlFolder, sizeof xmlFolder, nullptr);
    nationalTaxNumber = M.GetInt("NEMZETIADOSZAM", 0) ? 1 : 0;
    // Has to follow the language, prePrinted, subtotalMark, notes, layoutKind and copy settings,
    // which decide what is read. It has to precede the logo choice and the discount test, which
    // look at the captions.
    ReadCaptions();
    logoName[0] = 0;
    // The logo is chosen in order: one per company, where company 3 gives "LOGO3", then the name
    // from the language's captions, then the module's general setting.
    if (M.GetInt("CEGLOGO", 0) == 1)
        std::snprintf(logoName, sizeof logoName, "LOGO%ld", L.GetLong("CEG", 1));
    else if (captions.logo[0])
        copyText(logoName, sizeof logoName, captions.logo);
    else
        M.GetString("LOGO", logoName, sizeof logoName, nullptr);
    logoFile = logoName[0] ? settingsFile : std::string();
    remarksFirst = M.GetInt("CIKKMEGJEGYZESJELLEMZOELOTT", 0) ? 1 : 0;
    vatSummaryBreak = M.GetInt("AFAOSSZESITESSORTORES", 0) ? 1 : 0;
    multilingual = M.GetInt("TOBBNYELVU", 0) ? 1 : 0;
    threeDataSetting = M.GetInt("HAROMADATEGYSORBAN", 0) ? 1 : 0;

    // 9. Three data in one line needs the opened stock database (OpenModulDatabase).
    threeDataInOneLine = 0;

    // 10. The stock database is needed by the goods data of the items.
    needsStockDb = retailerBlock || itemNotes || supplierCodeBlock || secondUnit || multilingual || xmlExport ||
                   threeDataSetting;

    // 11. The e-invoice folder of the invoice parameters comes first.
    if (eInvoice) S.GetString("ESZAMLA_UTVONAL", xmlFolderFirst, sizeof xmlFolderFirst, nullptr);

    // The first tier decides whether discounts are offered at all: days or a percentage is enough.
    // Document kinds 2 and 8 never carry the offer, nor does a language without the sentence for
    // it.
    discountOn = (discountDays[0] || discountPercent[0] != 0) && documentKind != 8 && documentKind != 2;
    if (!captions.sconto[0]) discountOn = 0;
}

// The base class opens the databases first, because the test below needs to know whether the stock
// database is open and its level is at least 400. The result of the base call is passed on
// unchanged.
int TSzamlaRootQuery::OpenModulDatabase() {
    const int opened = TSzamlaModulQuery::OpenModulDatabase();
    threeDataInOneLine = threeDataSetting && stockDbOpen && stockLevel >= 400;
    return opened;
}

// Can be called again for an invoice whose print mode differs from the job's; mode 1 reads the key
// "fejlec#01". The old title is cleared first, so a pre-printed form or a missing language leaves
// it empty. It needs captionFile, which ReadCaptions sets.
void TSzamlaRootQuery::ReadTitleCaption(long mode) {
    captionPrintMode = mode;
    captions.fejlec[0] = 0;
    if (prePrinted || !language[0] || captionFile.empty()) return;
    const TListProfile p(language, captionFile.c_str());
    char key[24];
    std::snprintf(key, sizeof key, "fejlec#%02ld", mode);
    p.GetString(key, captions.fejlec, sizeof captions.fejlec, nullptr);
}

// An invoice's own print mode is used unless it is zero or its allomanyjelleg is 64; then the mode
// of the job applies.
long TSzamlaRootQuery::DocumentPrintMode(const szamlafej_rec& h) const {
    if (h.nyomtatasmodkod == 0 || h.allomanyjelleg == 64) return printMode;
    return h.nyomtatasmodkod;
}

void TSzamlaRootQuery::ReadCaptions() {
    // Clearing everything first means that groups skipped below, such as the party captions of a
    // pre-printed form, are empty rather than left over from another language.
    std::memset(&captions, 0, sizeof captions);
    std::memset(noteLines.text, 0, sizeof noteLines.text);
    noteLines.count = 0;
    if (!language[0]) return;
    captionFile = std::string(dataFolder.c_str()) + "FORM\\devszla.ini";
    const TListProfile p(language, captionFile.c_str());
    TSzamlaCaptions& c = captions;

    char lang[4];
    // The default "##" tells a missing key from an empty one. A missing key keeps the result of
    // the language name test, while an empty value, HU or HUN means Hungarian.
    p.GetString("lang", lang, sizeof lang, "##");
    if (std::strcmp(lang, "##") != 0)
        hungarian = !lang[0] || !strcasecmp(lang, "HU") || !strcasecmp(lang, "HUN");

    if (!prePrinted) readCaptions(p, c, kGroupA);
    ReadTitleCaption(printMode);
    readCaptions(p, c, kGroupB);
    for (int m = 0; m < 12; ++m) p.GetString(kMonthKeys[m], c.honapok[m], sizeof c.honapok[m], nullptr);
    readCaptions(p, c, kGroupC);
    if (subtotalMark) readCaptions(p, c, kSubtotals);
    if (layoutKind == 2) readCaptions(p, c, kReceipt);
    readCaptions(p, c, kGroupD);
    if (notes) {
        char key[24];
        for (int i = 0; i < TNoteLines::kLines; ++i) {
            std::snprintf(key, sizeof key, "megjegyzes%02d", i + 1);
            char* line = noteLines.text + i * TNoteLines::kWidth;
            p.GetString(key, line, 125, nullptr);
            if (line[0]) noteLines.count = i + 1;
        }
    }
    readCaptions(p, c, kGroupE);

    // The copy caption: "@" is where the outputs put the printed copy's number.
    p.GetString("peldanyszam", c.peldanyszam, sizeof c.peldanyszam,
                copyNumbering ? "#. példány"_cp : "# példány"_cp);
    std::string number;
    if (copyNumbering) {
        char roman[32];
        // The total is written in Roman numerals: with 3 copies "#. példány" becomes "@/III.
        // példány", and "@" stays in place for the outputs.
        number = std::string("@/") + NumtoRoman(copies, roman, sizeof roman);
    } else {
        number = std::to_string(copyCount);
    }
    std::string caption = c.peldanyszam;
    // A caption without "#" has no place for the number, so it is replaced by the number alone.
    if (!replaceFirst(caption, "#", number)) caption = number;
    copyText(c.peldanyszam, sizeof c.peldanyszam, caption.c_str());

    // This matters when captions are read again after the settings; within ReadSettings the flag
    // is computed later and tested there.
    if (!c.sconto[0]) discountOn = 0;
}

// Fills the caption file's date template. With "D MM YYYY" and the month name "March", 20240305
// gives "05 March 2024". An invalid date returns a fixed placeholder, which also keeps the month
// index within range.
std::string TSzamlaRootQuery::DateByTemplate(long date) const {
    if (!validDate(date)) return "- ? -";
    std::string text = captions.datumforma;
    const long year = date / 10000, month = date / 100 % 100, day = date % 100;
    char buf[32];
    // "DD" gives the day without a leading zero and a single "D" gives two digits. The day is
    // filled in before the month name, since a "D" inside that name could otherwise be taken for
    // the day's place.
    if (text.find("DD") != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%ld", day);
        replaceFirst(text, "DD", buf);
    } else {
        std::snprintf(buf, sizeof buf, "%02ld", day);
        replaceFirst(text, "D", buf);
    }
    replaceFirst(text, "MM", captions.honapok[month - 1]);
    std::snprintf(buf, sizeof buf, "%04ld", year);
    // The four-letter form is tried first because it also contains "YY"; the two-digit year is the
    // fallback.
    if (!replaceFirst(text, "YYYY", buf)) {
        std::snprintf(buf, sizeof buf, "%02ld", year % 100);
        replaceFirst(text, "YY", buf);
    }
    return text;
}

// An XML export name takes precedence, then the name handed over with the job, then the customer
// code or invoice number. With neither job names nor XML export enabled, jobName is left empty.
void TSzamlaRootQuery::MakeInvoiceJobName(const char* padMark, bool padIsInvoices, long serial,
                                          const char* invoiceNumber, const char* customerCode) {
    jobName[0] = 0;
    if (!printJobName && !xmlExport) return;
    std::string name;
    if (xmlExport) {
        // At most three characters of the pad mark are used, which with the five serial digits
        // makes no more than eight.
        const std::string prefix = padIsInvoices && padMark ? std::string(padMark).substr(0, 3) : std::string();
        const std::string number = invoiceNumber ? invoiceNumber : "";
        const std::string year = number.size() >= 2 ? number.substr(number.size() - 2) : number;
        char buf[64];
        if (!prefix.empty())
            std::snprintf(buf, sizeof buf, "%s%05ld", prefix.c_str(), serial % 100000);
        else
            std::snprintf(buf, sizeof buf, "%06ld", serial % 1000000);
        name = buf;
        // Fills the name up to eight characters from the last two characters of the invoice
        // number. With serial 123 and a number ending in 24, no prefix gives "00012324", "A" gives
        // "A0012324", "AB" gives "AB001234", and "ABC" gives "ABC00123" without a year.
        if (name.size() < 7)
            name += year;
        else if (name.size() == 7 && !year.empty())
            name += year.back();
    } else if (handedJobName[0]) {
        name = handedJobName;
    } else {
        name = jobNameFromCustomer ? (customerCode ? customerCode : "") : (invoiceNumber ? invoiceNumber : "");
    }
    copyText(jobName, sizeof jobName, SafeJobName(name.c_str()).c_str());
}

// Status 301 reports that a device target printed nothing. Other targets return 0 whatever the
// count, as no printed pages are expected of them. ShowPrintError turns the status into a message.
int TSzamlaRootQuery::CheckPrinted(int printedCount) const {
    return printsOnDevice(target) && printedCount <= 0 ? 301 : 0;
}

// Codes outside 301 to 305 show nothing, so a caller can pass a status of 0 without testing it.
void TSzamlaRootQuery::ShowPrintError(int status) {
    const char* text = nullptr;
    if (status == 301)
        text = "A nyomtatás alatt hiba történt,\nezért nem folytatható tovább!\nPróbálja meg újra a nyomtatást!"_cp;
    else if (status >= 302 && status <= 305)
        text = "A kinyomtatandó számla (szállítólevél) adatai\nmég nem kerültek át a pénzügy és/vagy anyag\n"
               " adatbázisba!\nA nyomtatás nem folytatható tovább, próbálja újra!"_cp;
    if (text) ErrorMessageBox(nullptr, "Számla nyomtatás"_cp, text);
}

int TSzamlaRootQuery::SplitNote(const char* note) {
    // When notes are enabled, noteLines holds the standing lines from the caption file, so the
    // invoice's own note goes into the separate buffer and does not overwrite them.
    TNoteLines* lines = notes ? invoiceNotes.get() : &noteLines;
    if (!lines) return 1;
    std::memset(lines->text, 0, sizeof lines->text);
    lines->count = MakeUp(note ? note : "", TNoteLines::kLines, TNoteLines::kWidth, lines->text);
    return 1;
}

// Builds the sentence for one tier from the caption's places #1 to #4. A total of 10000 at 2
// percent gives a discount of 200 and 9800 payable. The discount is rounded before it is
// subtracted, so the two printed amounts add up to the total.
std::string TSzamlaRootQuery::DiscountLine(long date, float percent, double total, const char* currency) const {
    const double discount = Round(total * percent * 0.01, wholeUnits ? 0 : 2);
    const double payable = total - discount;
    const std::string money = currency && *currency ? currency : "Ft";
    char buf[96];
    std::string text = captions.sconto;
    PrnExFormat fmt;
    replaceFirst(text, "#1", fmt.FormatDate(date, buf, 1, 0, 0));
    // The number is copied into a string before the next call reuses buf.
    replaceFirst(text, "#2", std::string(fmt.FormatDouble(percent, buf, 2, "")) + "%");
    replaceFirst(text, "#3", std::string(fmt.FormatDouble(discount, buf, 2, "")) + " " + money);
    replaceFirst(text, "#4", std::string(fmt.FormatDouble(payable, buf, 2, "")) + " " + money);
    // The line break keeps the tiers apart when MakeDiscountLines joins them into one text.
    return text + "\n";
}

// Offers the tiers whose dates fall before the due date. Issued on 20240301 and due on 20240331,
// tiers of 8, 14 and 30 days give 20240309 and 20240315; the third falls on the due date and is
// left out.
int TSzamlaRootQuery::MakeDiscountLines(long issued, long due, double total, const char* currency) {
    // Reset before any early return, so an invoice without an offer does not show the lines of the
    // one before.
    discountLineCount = 0;
    if (!discountOn || !discountLines || issued >= due) return 1;
    discountLines->clear();
    const auto tierDate = [&](int tier) {
        // The days are added in the date type, not to the YYYYMMDD number, so that month ends are
        // crossed correctly.
        return sys::DateToLong(sys::LongToDate(issued) + discountDays[tier]);
    };
    long date = tierDate(0);
    if (date >= due) return 1;
    std::string text = DiscountLine(date, discountPercent[0], total, currency);
    for (int tier = 1; tier < 3; ++tier) {
        // The first unused tier, or the first one that reaches the due date, ends the list; later
        // tiers are not looked at, so they have to be configured in ascending order.
        if (!discountDays[tier] && discountPercent[tier] == 0) break;
        date = tierDate(tier);
        if (date >= due) break;
        text += DiscountLine(date, discountPercent[tier], total, currency);
    }
    *discountLines = std::string(6 * TNoteLines::kWidth, '\0');
    // The string has just been sized to six zeroed lines, so MakeUp writes into storage it already
    // owns; the count tells how many of them are used.
    discountLineCount = MakeUp(text.c_str(), 6, TNoteLines::kWidth, discountLines->data());
    return 1;
}

// ---- free functions ----

int LuhnCheckDigit(const char* digits) {
    int sum = 0;
    bool twice = true;
    for (const char* p = digits + std::strlen(digits); p-- != digits;) {
        // Characters that are not digits are skipped without changing which of the digits is
        // doubled next.
        if (*p < '0' || *p > '9') continue;
        int d = *p - '0';
        if (twice) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
        twice = !twice;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

// Makes a code of at least 15 digits plus a check digit, filled with zeros on the right. Customer
// "42" and invoice "123/24" give 000042, 12324 and four zeros, then check digit 0. The longest
// result is 22 digits; out must hold 32 bytes.
char* MakePayerCode(char* out, const char* customerCode, const char* invoiceNumber, int withCustomer) {
    std::string code;
    const auto digitsOf = [](const char* text, size_t limit) {
        std::string d;
        for (size_t i = 0; text && text[i] && i < limit; ++i)
            if (text[i] >= '0' && text[i] <= '9') d += text[i];
        return d;
    };
    if (withCustomer) {
        // The limit of 6 counts characters, not digits, so digits beyond the sixth character of
        // the customer code are ignored. Padding on the left keeps this part six digits wide.
        const std::string c = digitsOf(customerCode, 6);
        code = std::string(6 - c.size(), '0') + c;
    }
    code += digitsOf(invoiceNumber, 15);
    if (code.size() < 15) code += std::string(15 - code.size(), '0');
    code += static_cast<char>('0' + LuhnCheckDigit(code.c_str()));
    std::snprintf(out, 32, "%s", code.c_str());
    return out;
}

// Encodes the pad mark as character codes, followed by a six-digit serial, the year and a check
// digit. Mark "ABC" with "ABC-00012/24" gives 656667, six zeros, 000012, 24 and check digit 8. Out
// must hold 40 bytes.
char* MakePadPayerCode(char* out, const char* padMark, const char* invoiceNumber) {
    out[0] = 0;
    if (!padMark || !*padMark || !invoiceNumber || !*invoiceNumber) return out;
    const size_t markLength = std::strlen(padMark);
    // The number must continue past the mark and one separator character. This keeps the read
    // below inside the string; when it fails, out is returned empty.
    if (std::strlen(invoiceNumber) <= markLength + 1) return out;
    long serial = 0;
    int year = 0;
    // Both the serial and the year after the slash have to be read; a number of any other shape
    // gives an empty code.
    if (std::sscanf(invoiceNumber + markLength + 1, "%ld/%d", &serial, &year) != 2) return out;
    std::string code;
    char buf[40];
    for (size_t i = 0; i < markLength; ++i) {
        const unsigned char ch = static_cast<unsigned char>(padMark[i]);
        if (!std::isalnum(ch)) continue;
        std::snprintf(buf, sizeof buf, "%02d", ch);
        code += buf;
    }
    for (size_t i = markLength; i < 6; ++i) code += "00";
    std::snprintf(buf, sizeof buf, "%06ld%02d", serial, year);
    code += buf;
    code += static_cast<char>('0' + LuhnCheckDigit(code.c_str()));
    std::snprintf(out, 40, "%s", code.c_str());
    return out;
}

// Changes the text in place. The two accented lists must stay in the same order with one byte per
// letter, because the position found in one is used as the index into the other.
char* UpperFirstLetter(char* text) {
    if (!text || !*text) return text;
    static const char* const smallCp = "áéíóőöúűü"_cp;
    static const char* const capitalCp = "ÁÉÍÓŐÖÚŰÜ"_cp;
    if (const char* at = std::strchr(smallCp, text[0]))
        text[0] = capitalCp[at - smallCp];
    else if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Replaces characters that can't stand in a file name, as well as control characters, with
// underscores: "A/12:3" becomes "A_12_3". The length stays the same, and a leading dot is replaced
// too.
std::string SafeJobName(const char* text) {
    std::string name = text ? text : "";
    // The unsigned cast keeps accented code page letters: where char is signed they are negative
    // and would pass for control characters.
    for (char& ch : name)
        if (std::strchr("*?\\/:|<>[]\"", ch) || static_cast<unsigned char>(ch) < 0x20) ch = '_';
    if (!name.empty() && name[0] == '.') name[0] = '_';
    return name;
}

// Takes the rates from the first source that has some: the table if given, otherwise the positive
// header rates, otherwise the distinct positive item rates. They are returned in descending order,
// at most three, so item rates 5, 27, 5 and 18 give 27, 18 and 5.
TInvoiceRates ChooseInvoiceRates(const double* tableRates, const float* headerRates, const std::vector<double>& itemRates) {
    std::vector<double> rates;
    if (tableRates) {
        // The table is taken as it stands, zeros included, and has to hold three values; after the
        // sort any zeros come behind the positive rates.
        rates.assign(tableRates, tableRates + 3);
    } else {
        for (int i = 0; i < 3; ++i)
            if (headerRates && headerRates[i] > 0) rates.push_back(headerRates[i]);
        if (rates.empty())
            for (double r : itemRates)
                if (r > 0 && std::find(rates.begin(), rates.end(), r) == rates.end()) rates.push_back(r);
    }
    std::sort(rates.begin(), rates.end(), [](double a, double b) { return a > b; });
    TInvoiceRates out;
    for (size_t i = 0; i < rates.size() && i < 3; ++i) out.rate[i] = rates[i];
    return out;
}
