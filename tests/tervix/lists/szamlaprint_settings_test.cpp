// The invoice printout's settings and captions: each key from its source (job section, "szlalst"
// list settings, "SZAMLA.INI") with its default, clamp and condition; the layout flags of the
// layout format; the captions of the shipped languages with their defaults and the conditions
// they are read under; dates written by the language's template.
#include <functional>
#include <string>

#include "../../casename.h"
#include "szamlaprint_fixture.h"

using namespace szamlaprint;

namespace {

using Getter = std::function<std::string(const TSzamlaRootQuery&)>;

// Getters all return text, so numbers pass through here. A bool member converts to long first and
// therefore reads "1" or "0", never "true".
std::string N(long v) { return std::to_string(v); }

// One row stands for one print job: up to three ini texts are laid down, a query is built from
// them, and a single value is read from it. A text left empty adds no keys, so a row with empty
// texts shows a default.
struct SettingCase {
    const char* name;
    const char* job;
    const char* settings;
    // When this is empty the test does not call InvoiceIni at all, unlike the other two texts,
    // which are handed over even when empty.
    const char* invoiceIni;
    // The target changes the outcome: rows named for a printer pass 2 and rows for the preview
    // pass 1. With SORSZAM1=5 and SORSZAM2=9, target 2 gives 9 as the last serial and target 1
    // stays at 5.
    int target;
    Getter get;
    // Compared as text with what the getter returns, so numbers are written in decimal and a flag
    // as "1" or "0".
    const char* expect;
};

// The lambda captures nothing and the member name is pasted behind "q.". The value is converted to
// long, so a fraction would be cut off; that is why the discount percent row has a getter of its
// own, which multiplies by 10 first (2,5 becomes 25).
#define INT(member) [](const TSzamlaRootQuery& q) { return N(q.member); }
// Text members go through Utf8, so that an expected value such as "német" can be written here as
// it is in this source.
#define TEXT(member) [](const TSzamlaRootQuery& q) { return Utf8(q.member); }

// Many rows form pairs that differ in one condition, so keep both halves when a rule changes.
// PARAM6=4 with URESSOROK=9 gives 9 empty lines for one invoice, but 4 for the range 1 to 3.
// Clamps are shown from outside the limits: OSSZEGPREC=7 ends at 4 and -9 at -3. An inverted
// range, 20 to 10, counts as one invoice: the last serial is 20 and the URESSOROK setting applies
// again.
const SettingCase kSettings[] = {
    {"copies below one", "PARAM5=0\n", "", "", 1, INT(copies), "1"},
    {"copies", "PARAM5=3\n", "", "", 1, INT(copies), "3"},
    {"empty lines clamped", "PARAM6=40\n", "", "", 1, INT(emptyLines), "16"},
    {"empty lines of a range", "PARAM6=4\nSORSZAM1=1\nSORSZAM2=3\n", "URESSOROK=9\n", "", 2, INT(emptyLines), "4"},
    {"empty lines of one invoice", "PARAM6=4\n", "URESSOROK=9\n", "", 2, INT(emptyLines), "9"},
    {"amount decimals high", "OSSZEGPREC=7\n", "", "", 1, INT(amountPrec), "4"},
    {"amount decimals low", "OSSZEGPREC=-9\n", "", "", 1, INT(amountPrec), "-3"},
    {"item vat decimals from the job", "TETELAFAPONTOSSAG=3\n", "TETELAFAPONTOSSAG=0\n", "", 1, INT(itemVatPrec), "3"},
    {"item vat decimals default", "", "TETELAFAPONTOSSAG=0\n", "", 1, INT(itemVatPrec), "2"},
    {"unit price decimals", "UNITPREC=4\n", "", "", 1, INT(unitPrec), "4"},
    {"simplified layout", "EGYSZERUSITETT=1\n", "", "", 1, INT(layoutKind), "2"},
    {"simplified currency", "EGYSZERUSITETT=1\n", "", "", 1, INT(currencyKind), "2"},
    {"simplified language", "EGYSZERUSITETT=1\nPARAM9=angol\n", "", "", 1, TEXT(language), "magyar"},
    {"simplified copy numbering", "EGYSZERUSITETT=1\n", "PELDANYSORSZAM=1\n", "", 1, INT(copyNumbering), "0"},
    {"simplified copies", "EGYSZERUSITETT=1\n", "PELDANYSZAM=4\nBLOKKPELDANYSZAM=2\n", "", 1, INT(copyCount), "2"},
    {"foreign with format 1 layout", "DEVIZAS=1\nPARAM7=1\n", "", "", 1, INT(layoutKind), "1"},
    {"foreign with format 1 currency", "DEVIZAS=1\nPARAM7=1\n", "", "", 1, INT(currencyKind), "4"},
    {"foreign language default", "DEVIZAS=1\n", "", "", 1, TEXT(language), "angol"},
    {"foreign with format 2", "DEVIZAS=1\nPARAM7=2\n", "", "", 1, INT(layoutKind), "4"},
    {"foreign as normal", "DEVIZAS=1\nPARAM7=2\n", "DEVIZASSZAMLAMINTNORMAL=1\n", "", 1, INT(layoutKind), "1"},
    {"format 6", "PARAM7=6\n", "", "", 1, INT(layoutKind), "2"},
    {"format 12", "PARAM7=12\n", "", "", 1, INT(layoutKind), "4"},
    {"format 2 supplier code", "PARAM7=2\n", "", "", 1, INT(supplierCodeBlock), "1"},
    {"format 2 supplier code off", "PARAM7=2\nSZALLITOKOD=0\n", "", "", 1, INT(supplierCodeBlock), "0"},
    {"format 3 postal cheque", "PARAM7=3\n", "", "", 1, INT(postalCheque), "1"},
    {"format 3 delivery note", "PARAM7=3\nPARAM1=8\n", "", "", 1, INT(postalCheque), "0"},
    {"postal cheque not with A5", "", "POSTAICSEKK=1\nA5=1\n", "", 1, INT(postalCheque), "0"},
    {"payer code without cheque", "", "POSTAICSEKKBEFIZETO=2\n", "", 1, INT(payerCodeKind), "0"},
    {"payer code with cheque", "", "POSTAICSEKK=1\nPOSTAICSEKKBEFIZETO=2\n", "", 1, INT(payerCodeKind), "2"},
    {"format 4 A5", "PARAM7=4\n", "", "", 1, INT(a5), "1"},
    {"format 4 A5 off", "PARAM7=4\n", "A5=0\n", "", 1, INT(a5), "0"},
    {"A5 only for layout 1", "EGYSZERUSITETT=1\n", "A5=1\n", "", 1, INT(a5), "0"},
    {"format 5 pre-printed", "PARAM7=5\n", "", "", 1, INT(prePrinted), "1"},
    {"format 5 seller data", "PARAM7=5\n", "", "", 1, INT(sellerData), "0"},
    {"format 5 seller data on", "PARAM7=5\n", "SZALLITOIADATOK=1\n", "", 1, INT(sellerData), "1"},
    {"format 10 gross forced", "PARAM7=10\n", "BRUTTO=0\n", "", 1, INT(gross), "1"},
    {"format 10 numbering forced", "PARAM7=10\n", "", "", 1, INT(numbering), "1"},
    {"format 10 postal cheque off", "PARAM7=10\n", "POSTAICSEKK=1\n", "", 1, INT(postalCheque), "0"},
    {"dual currency codes", "PARAM7=10\n", "KETTOSDEVIZANEM=1\n", "KELDORAN=EUR;USD,,CHF\n", 1,
     [](const TSzamlaRootQuery& q) {
         // The list is flattened into one string, so that the number of codes, their order and
         // their flags are all checked by one comparison.
         std::string s;
         // Each code is followed by + or - for its flag and then a bar. "EUR;USD,,CHF" gives
         // "EUR+|USD+|CHF+|": semicolon and comma both separate, and the empty entry between the
         // two commas yields no item.
         for (const TCodeItem& c : q.dualCurrencyCodes) s += std::string(c.code) + (c.flag ? "+" : "-") + "|";
         return s;
     },
     "EUR+|USD+|CHF+|"},
    {"dual currency needs the setting", "PARAM7=10\n", "", "KELDORAN=EUR\n", 1,
     [](const TSzamlaRootQuery& q) { return N(static_cast<long>(q.dualCurrencyCodes.size())); }, "0"},
    {"name arrangement gross", "", "BRUTTO=1\n", "", 1, INT(nameItemNumber), "2"},
    {"name arrangement net", "", "BRUTTO=0\n", "", 1, INT(nameItemNumber), "0"},
    {"name arrangement out of range", "", "MEGNEVEZESCIKKSZAM=7\n", "", 1, INT(nameItemNumber), "0"},
    {"range on a printer", "SORSZAM1=5\nSORSZAM2=9\n", "", "", 2, INT(lastSerial), "9"},
    {"range on the preview", "SORSZAM1=5\nSORSZAM2=9\n", "", "", 1, INT(lastSerial), "5"},
    {"inverted range", "SORSZAM1=20\nSORSZAM2=10\n", "", "", 2, INT(lastSerial), "20"},
    {"inverted range empty lines", "SORSZAM1=20\nSORSZAM2=10\n", "URESSOROK=3\n", "", 2, INT(emptyLines), "3"},
    {"item notes on invoices", "", "ARUMEGJEGYZES=1\n", "", 1, INT(itemNotes), "1"},
    {"item notes not on proforma", "PARAM1=64\n", "ARUMEGJEGYZES=1\n", "", 1, INT(itemNotes), "0"},
    {"item notes 9 on delivery notes", "PARAM1=8\n", "ARUMEGJEGYZES=9\n", "", 1, INT(itemNotes), "0"},
    {"item notes need stock", "", "ARUMEGJEGYZES=1\n", "", 1, INT(needsStockDb), "1"},
    {"iban 5 on HUF", "", "IBAN=5\n", "", 1, INT(iban), "1"},
    {"iban 5 on simplified", "EGYSZERUSITETT=1\n", "IBAN=5\n", "", 1, INT(iban), "0"},
    {"iban default on HUF", "", "", "", 1, INT(iban), "0"},
    {"iban default on foreign", "DEVIZAS=1\n", "", "", 1, INT(iban), "1"},
    {"extra address 8 on delivery note", "PARAM1=8\n", "EXTRAPARTNER=8\n", "", 1, INT(extraAddress), "8"},
    {"extra address 8 on invoice", "", "EXTRAPARTNER=8\n", "", 1, INT(extraAddress), "0"},
    {"swift of invoices", "PARAM2=3\n", "SWIFT-N3=ABCDHUHB\nSWIFT-K3=OTHER\n", "", 1, TEXT(swift), "ABCDHUHB"},
    {"swift of cash invoices", "PARAM1=2\nPARAM2=3\n", "SWIFT-N3=ABCDHUHB\nSWIFT-K3=OTHER\n", "", 1, TEXT(swift), "OTHER"},
    {"cash document on a printer", "PARAM11=1\n", "", "", 2, INT(cashDocument), "1"},
    {"cash document needs finance", "PARAM11=1\n", "", "", 2, INT(needsFinanceDb), "1"},
    {"cash document not on preview", "PARAM11=1\n", "", "", 1, INT(cashDocument), "0"},
    {"cash document not for a range", "PARAM11=1\nSORSZAM2=4\n", "", "", 2, INT(cashDocument), "0"},
    {"cash document not for delivery notes", "PARAM11=1\nPARAM1=8\n", "", "", 2, INT(cashDocument), "0"},
    {"huf vat of foreign invoices", "DEVIZAS=1\n", "", "", 1, INT(hufVat), "1"},
    {"huf vat not when exempt", "DEVIZAS=1\nPARAM15=1\n", "", "", 1, INT(hufVat), "0"},
    {"delivery prices only on notes", "SZALLITOAR=0\n", "", "", 1, INT(deliveryPrices), "1"},
    {"delivery prices off", "PARAM1=8\nSZALLITOAR=0\n", "", "", 1, INT(deliveryPrices), "0"},
    {"payable colour 42", "", "FIZETENDOSZIN=42\n", "", 1, INT(payableColour), "1"},
    {"payable colour 1", "", "FIZETENDOSZIN=1\n", "", 1, INT(payableColour), "0"},
    {"subtotal mark", "", "RESZOSSZEG=*x\n", "", 1, [](const TSzamlaRootQuery& q) { return std::string(1, q.subtotalMark); }, "*"},
    {"discount on", "", "SCONTO_NAP_1=8\n", "", 1, INT(discountOn), "1"},
    {"discount percent", "", "SCONTO_KEDVEZMENY_1=2,5\n", "", 1,
     [](const TSzamlaRootQuery& q) { return N(static_cast<long>(q.discountPercent[0] * 10)); }, "25"},
    {"discount not on delivery notes", "PARAM1=8\n", "SCONTO_NAP_1=8\n", "", 1, INT(discountOn), "0"},
    {"three data waits for the stock database", "", "HAROMADATEGYSORBAN=1\n", "", 1, INT(threeDataInOneLine), "0"},
    {"three data asks for the stock database", "", "HAROMADATEGYSORBAN=1\n", "", 1, INT(needsStockDb), "1"},
    {"xml export of e-invoices", "ESZAMLA=1\n", "", "", 1, INT(xmlExport), "1"},
    {"xml folder", "", "XMLEXPORT=1\nESZAMLA_UTVONAL=/srv/xml\n", "", 1, TEXT(xmlFolder), "/srv/xml"},
    {"xml folder only with export", "", "ESZAMLA_UTVONAL=/srv/xml\n", "", 1, TEXT(xmlFolder), ""},
    {"xml folder of the invoice parameters", "ESZAMLA=1\n", "", "ESZAMLA_UTVONAL=/srv/e\n", 1, TEXT(xmlFolderFirst), "/srv/e"},
    {"language lowered", "PARAM9=MAGYARUL\n", "", "", 1, TEXT(language), "magyarul"},
    {"language lowered is Hungarian", "PARAM9=MAGYARUL\n", "", "", 1, INT(hungarian), "1"},
    {"accented language lowered", "DEVIZAS=1\nPARAM8=NÉMET\n", "", "", 1, TEXT(language), "német"},
    {"company logo", "CEG=3\n", "CEGLOGO=1\nLOGO=OTHER\n", "", 1, TEXT(logoName), "LOGO3"},
    {"logo of the settings", "", "LOGO=CEGEM\n", "", 1, TEXT(logoName), "CEGEM"},
    {"logo file", "", "LOGO=CEGEM\n", "", 1, [](const TSzamlaRootQuery& q) { return N(q.logoFile == q.settingsFile); }, "1"},
    {"goods receipt partner", "EGYSZERUSITETT=1\n", "BLOKKARULISTA=1\n", "", 1, TEXT(goodsReceiptPartner), "BOLMANDA"},
    {"goods receipt partner only on receipts", "", "BLOKKARULISTA=1\n", "", 1, TEXT(goodsReceiptPartner), ""},
    {"item code swap needs item numbers", "PARAM7=2\n", "CIKKSZAMCSERE=1\n", "", 1, INT(itemCodeSwap), "0"},
    {"item code swap", "PARAM7=2\nPARAM3=1\n", "CIKKSZAMCSERE=1\n", "", 1, INT(itemCodeSwap), "1"},
    {"characteristic only with supplier code", "PARAM16=5\n", "", "", 1, INT(characteristic), "0"},
    {"characteristic", "PARAM16=5\nSZALLITOKOD=1\n", "", "", 1, INT(characteristic), "5"},
};

#undef INT
#undef TEXT

class SettingTest : public ::testing::TestWithParam<SettingCase> {};

// The sources are filled before Query is called, because the value is read from the query object
// it returns. Each row has its own PrintSetup, so the keys of one row are not meant to reach the
// next.
TEST_P(SettingTest, KeyFromItsSourceGivesTheValue) {
    const SettingCase& c = GetParam();
    PrintSetup setup;
    setup.Job(c.job);
    setup.Settings(c.settings);
    // Rows with an empty text run without this call, which is the case where the invoice
    // parameters say nothing.
    if (*c.invoiceIni) setup.InvoiceIni(c.invoiceIni);
    auto q = setup.Query(c.target);
    // The getter picks the one member the row is about; other members of the query are not checked
    // here, so a side effect on them needs a row of its own.
    EXPECT_EQ(c.get(*q), c.expect);
}

// GoogleTest accepts only letters, digits and underscores in a case name and wants each name once,
// while the row names hold blanks and dots. The index and the name are therefore both given to
// casename::Make.
INSTANTIATE_TEST_SUITE_P(Keys, SettingTest, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// No job, setting or parameter is given beyond what PrintSetup starts with, so these are the
// values the table rows above depart from. A changed default shows up here first, and may also
// alter rows that leave a key out.
TEST(SettingDefaults, NoSettingsGiveANormalHufInvoice) {
    PrintSetup setup;
    auto q = setup.Query();
    EXPECT_EQ(q->documentKind, 1);
    EXPECT_EQ(q->currencyKind, 1);
    EXPECT_EQ(q->layoutKind, 1);
    EXPECT_STREQ(q->language, "magyar");
    EXPECT_EQ(q->hungarian, 1);
    EXPECT_EQ(q->copies, 1);
    EXPECT_EQ(q->copyNumbering, 1);
    EXPECT_EQ(q->gross, 1);
    EXPECT_EQ(q->amountPrec, 2);
    EXPECT_EQ(q->itemPrec, 2);
    EXPECT_EQ(q->unitPrec, 2);
    EXPECT_EQ(q->itemVatPrec, 2);
    EXPECT_EQ(q->postalCheque, 0);
    EXPECT_EQ(q->discountOn, 0);
    EXPECT_EQ(q->xmlExport, 0);
    EXPECT_EQ(q->printJobName, 1);
    // Only the partner database is asked for by default. Rows above show what adds the others:
    // ARUMEGJEGYZES=1 or HAROMADATEGYSORBAN=1 for stock, and PARAM11=1 on target 2 for finance.
    EXPECT_EQ(q->needsStockDb, false);
    EXPECT_EQ(q->needsFinanceDb, false);
    EXPECT_TRUE(q->needsPartnerDb);
    // The total number of copies is already written into the caption as a Roman numeral, here 1 as
    // I, while the @ is still in the text at this point.
    EXPECT_EQ(Utf8(q->captions.peldanyszam), "@/I. példány");
}

// Two queries are made from the same PrintSetup on purpose: the first takes the name out of the
// job section, and the second has to do without it.
TEST(SettingDefaults, AHandedOverJobNameIsUsedOnce) {
    PrintSetup setup;
    setup.Job("JOBNAME=../../etc/Kovacs*\n");
    auto first = setup.Query(2);
    // The query keeps the name exactly as it was handed over; the replacing of characters shows
    // only in jobName, after MakeInvoiceJobName.
    EXPECT_STREQ(first->handedJobName, "../../etc/Kovacs*");
    // Read back from the job section itself, to show that building the query has emptied the key
    // and not merely copied it. Otherwise the next print would carry the same name.
    EXPECT_EQ(setup.JobValue("JOBNAME"), "");
    // The invoice data passed here leaves no trace in the result, since a handed-over name wins.
    // In "../../etc/Kovacs*" the leading dot, each slash and the star turn into an underscore,
    // while the remaining dots stay.
    first->MakeInvoiceJobName("SZ", true, 17, "SZ-17/24", "V0001");
    // The name becomes a file name of its own: nothing of it can leave the folder.
    EXPECT_STREQ(first->jobName, "_._.._etc_Kovacs_");
    auto second = setup.Query(2);
    EXPECT_STREQ(second->handedJobName, "");
    // The same arguments as for the first query, so the different result comes only from the
    // missing handed-over name. Now the invoice number "SZ-17/24" is used, with its slash
    // replaced: "SZ-17_24".
    second->MakeInvoiceJobName("SZ", true, 17, "SZ-17/24", "V0001");
    EXPECT_STREQ(second->jobName, "SZ-17_24");
}

// ---- captions ----

struct CaptionCase {
    // Besides naming the test case, this text is compared in CaptionConditionTest to pick out one
    // row that needs extra settings.
    const char* name;
    const char* job;
    Getter get;
    const char* expect;
};

// The argument is pasted behind "q.captions.", so it may carry an index as well, as in honapok[4].
#define CAP(member) [](const TSzamlaRootQuery& q) { return Utf8(q.captions.member); }

// The language follows from the job: magyar without DEVIZAS, angol with DEVIZAS=1, and another one
// when PARAM8 names it, in capitals too. The month array counts from 0, so honapok[4] is May and
// honapok[2] March; the blank at the end belongs to the caption, because a date template may put
// the day right behind it.
const CaptionCase kShippedCaptions[] = {
    {"magyar title", "", CAP(szamla), "SZÁMLA"},
    {"magyar print mode title", "", CAP(fejlec), "SZÁMLA"},
    {"magyar default group tax", "", CAP(csoportosadoszam), "Csoport adószám:"},
    {"magyar default reverse charge", "", CAP(forditottadozasu), "ÁFA trv. 142.§-a alapján az áfa-t a vevő fizeti"},
    {"magyar payable", "", CAP(fizetendo), "Fizetendő:"},
    {"magyar month", "", CAP(honapok[4]), "május "},
    {"magyar sconto default", "", CAP(sconto),
     "#1-ig történő fizetés esetén #2, azaz #3 kedvezményt adunk, vagyis #4 fizetendő!"},
    {"magyar hungarian flag", "", [](const TSzamlaRootQuery& q) { return N(q.hungarian); }, "1"},
    {"angol title", "DEVIZAS=1\n", CAP(szamla), "INVOICE"},
    {"angol payable", "DEVIZAS=1\n", CAP(fizetendo), "Amount payable:"},
    {"angol copy", "DEVIZAS=1\nPARAM5=2\n", CAP(peldanyszam), "copy @/II"},
    {"angol hungarian flag", "DEVIZAS=1\n", [](const TSzamlaRootQuery& q) { return N(q.hungarian); }, "0"},
    {"német title", "DEVIZAS=1\nPARAM8=német\n", CAP(szamla), "RECHNUNG"},
    {"német gross", "DEVIZAS=1\nPARAM8=német\n", CAP(brutto), "Brutto"},
    {"német month", "DEVIZAS=1\nPARAM8=német\n", CAP(honapok[2]), "März "},
    {"német copy", "DEVIZAS=1\nPARAM8=NÉMET\nPARAM5=3\n", CAP(peldanyszam), "@/III. Expl."},
};

class ShippedCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// Captions is not called here, so the texts come from the caption file PrintSetup starts with, or
// from the defaults in the code where a key is absent.
TEST_P(ShippedCaptionTest, LanguageSectionGivesTheCaption) {
    const CaptionCase& c = GetParam();
    PrintSetup setup;
    setup.Job(c.job);
    // The query returned by Query lives until the end of this statement, and the getter hands back
    // a string of its own, so nothing refers to the query afterwards.
    EXPECT_EQ(c.get(*setup.Query()), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedCaptionTest, ::testing::ValuesIn(kShippedCaptions),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Every caption without a default is in each shipped language, and the languages the invoice
// screens offer are the three sections.
TEST(ShippedCaptions, EachLanguageHasTheCaptionsWithoutADefault) {
    // A caption newly read without a default needs its key in this list, or a language lacking it
    // goes unnoticed. The number in "fejlec#01" is the print mode; the conditions below use
    // "fejlec#02" with PARAM4=2.
    const char* const keys[] = {"szamla", "szallito", "fejlec#01", "vevo", "adoszam", "szamlavezeto",
                                "jovedekiengszam", "bankszamlaszam", "fizetesimod", "teljesites", "kiallitva",
                                "fizhatarido", "szamlaszam", "itj", "cikkszam", "megnevezes", "afa",
                                "mennyiseg", "egyseg", "egysegar", "tetelertek", "afaertek",
                                "ugyintezo", "cimzett", "rendelkezo", "paritas", "szallitasimod", "kotesszam",
                                "felado", "celallomas", "fizetendo", "normalfizetendo", "megjegyzes",
                                "szallitocikkszam", "am", "jan", "febr", "marc", "apr", "maj", "jun", "jul",
                                "aug", "szept", "okt", "nov", "dec", "kedvezmeny", "eloleg", "adoalaposszeg",
                                "afaosszeg"};
    const std::string file = std::string(ShippedData()) + "/form/devszla.ini";
    for (const char* lang : {"magyar", "angol", "német"}) {
        // The section name is converted with Cp because the file is in the code page, and the
        // accented "német" has to match it byte for byte.
        TListProfile p(Cp(lang).c_str(), file.c_str());
        for (const char* key : keys) {
            char buf[128];
            EXPECT_STRNE(p.GetString(key, buf, sizeof buf, "<none>"), "<none>") << lang << " " << key;
            EXPECT_STRNE(buf, "") << lang << " " << key;
        }
    }
    // This section numbers the languages from 1. Key 4 has to be missing, so that a language added
    // to the list without its captions being checked above makes the test fail.
    TListProfile nyelv("NYELV", file.c_str());
    char buf[64];
    EXPECT_EQ(Utf8(nyelv.GetString("1", buf, sizeof buf, "")), "magyar");
    EXPECT_EQ(Utf8(nyelv.GetString("2", buf, sizeof buf, "")), "német");
    EXPECT_EQ(Utf8(nyelv.GetString("3", buf, sizeof buf, "")), "angol");
    EXPECT_STREQ(nyelv.GetString("4", buf, sizeof buf, "<none>"), "<none>");
}

// The rows run against the small caption file written in the test below. There "ures" is an empty
// section, which shows defaults, and "teli" holds texts, which shows when a text is not read. With
// PARAM7=5 even the default of "brutto" stays out, while "fizetendo" is still read. The "lang" key
// overrides the flag the language name would give: en clears it in magyar, HUN sets it in angol.
const CaptionCase kCaptionConditions[] = {
    {"empty section default", "PARAM9=ures\n", CAP(afaosszesites), "ÁFA összesítés:"},
    {"empty section no default", "PARAM9=ures\n", CAP(szamla), ""},
    {"empty section delivery note", "PARAM9=ures\n", CAP(szallitolevel), "Szállítólevél"},
    {"pre-printed leaves group A", "PARAM9=teli\nPARAM7=5\n", CAP(szamla), ""},
    {"pre-printed leaves defaults of A", "PARAM9=teli\nPARAM7=5\n", CAP(brutto), ""},
    {"pre-printed reads group B", "PARAM9=teli\nPARAM7=5\n", CAP(fizetendo), "Total due"},
    {"group A read", "PARAM9=teli\n", CAP(szamla), "Bill"},
    {"print mode title", "PARAM9=teli\nPARAM4=2\n", CAP(fejlec), "Proforma"},
    {"lang en in magyar", "PARAM9=magyar\n", [](const TSzamlaRootQuery& q) { return N(q.hungarian); }, "0"},
    {"lang HUN in angol", "DEVIZAS=1\n", [](const TSzamlaRootQuery& q) { return N(q.hungarian); }, "1"},
    {"no lang keeps the flag", "PARAM9=ures\n", [](const TSzamlaRootQuery& q) { return N(q.hungarian); }, "0"},
    {"five numbered copies", "PARAM9=ures\nPARAM5=5\n", CAP(peldanyszam), "@/V. példány"},
    {"copy count unnumbered", "PARAM9=ures\n", CAP(peldanyszam), "2 példány"},
    {"copy caption without mark", "PARAM9=teli\nPARAM5=2\n", CAP(peldanyszam), "@/II"},
    {"empty sconto", "PARAM9=teli\n", [](const TSzamlaRootQuery& q) { return N(q.discountOn); }, "0"},
    {"sconto kept", "PARAM9=ures\n", [](const TSzamlaRootQuery& q) { return N(q.discountOn); }, "1"},
    {"subtotal captions need the mark", "PARAM9=teli\n", CAP(reszosszeg1), ""},
    {"receipt captions need the receipt", "PARAM9=teli\n", CAP(blokkSzamla), ""},
    {"receipt caption default", "EGYSZERUSITETT=1\n", CAP(blokkSzallitoJoveng), "Jöv.eng.:"},
    {"note lines count", "PARAM9=teli\n", [](const TSzamlaRootQuery& q) { return N(q.noteLines.count); }, "3"},
    {"note line 2 empty", "PARAM9=teli\n", [](const TSzamlaRootQuery& q) { return std::string(q.noteLines.line(1)); }, ""},
    {"note line 3", "PARAM9=teli\n", [](const TSzamlaRootQuery& q) { return Utf8(q.noteLines.line(2)); }, "Köszönjük!"},
};

#undef CAP

class CaptionConditionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionConditionTest, CaptionIsReadUnderItsCondition) {
    const CaptionCase& c = GetParam();
    PrintSetup setup;
    setup.Job(c.job);
    // The row is recognised by its name, so renaming it in the table alone would take away its
    // settings, and the expected "2 példány" would no longer come out.
    const bool copyCase = std::string(c.name) == "copy count unnumbered";
    // The discount is switched on for all rows, so that the two sconto rows show the effect of the
    // caption alone. The one special row turns copy numbering off and asks for two copies, which
    // puts the plain count in front of the caption.
    setup.Settings(std::string("SCONTO_NAP_1=8\nMEGJEGYZESEK=1\n") + (copyCase ? "PELDANYSORSZAM=0\nPELDANYSZAM=2\n" : ""));
    setup.Captions(
        "[ures]\n"
        "[teli]\nszamla=Bill\nfejlec#02=Proforma\nfizetendo=Total due\npeldanyszam=copy\nsconto=\n"
        "részösszeg1=Goods\nblokk_szamla=Receipt\nmegjegyzes01=Első sor\nmegjegyzes03=Köszönjük!\n"
        "[magyar]\nlang=en\n"
        "[angol]\nlang=HUN\n");
    EXPECT_EQ(c.get(*setup.Query()), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Conditions, CaptionConditionTest, ::testing::ValuesIn(kCaptionConditions),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// ---- dates ----

struct DateCase {
    // Written into the section as "datumforma", and used again in the name of the test case.
    const char* templ;
    // The caption for May, with any blank that should separate it from the day; the template adds
    // none.
    const char* may;
    // The date as one number, year, month and day: 20240507 is 7 May 2024.
    long date;
    const char* expect;
};

// MM stands for the month caption, not its number, so an empty caption leaves a gap: "DD.MM.YYYY"
// gives "7..2024". DD writes the day without a leading zero and a single D with one, as in
// "07/May/24"; YY keeps the last two digits of the year. A day that does not exist gives "- ? -",
// as do 0 and 29 February 2023, while 29 February 2024 is accepted and written with the empty
// February caption.
const DateCase kDates[] = {
    {"YYYY.MMDD.", "május ", 20240507, "2024.május 7."},
    {"YYYY.MMDD.", "", 20240507, "2024.7."},
    {"DD.MM.YYYY", "", 20240507, "7..2024"},
    {"D/MM/YY", "May", 20240507, "07/May/24"},
    {"MMDD, YYYY", "May ", 20240507, "May 7, 2024"},
    {"YYYY.MMDD.", "május ", 20240230, "- ? -"},
    {"YYYY.MMDD.", "május ", 20240229, "2024.29."},
    {"YYYY.MMDD.", "május ", 20230229, "- ? -"},
    {"YYYY.MMDD.", "május ", 0, "- ? -"},
};

class DateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTest, DateIsWrittenByTheTemplate) {
    const DateCase& c = GetParam();
    PrintSetup setup;
    // PARAM9 selects the section "proba", which exists only in the captions written next.
    setup.Job("PARAM9=proba\n");
    // The May caption is put in quotes so that its closing blank reaches the query; "2024.május
    // 7." depends on it. February is given as empty for the leap-day row.
    setup.Captions(std::string("[proba]\ndatumforma=") + c.templ + "\nmaj=\"" + c.may + "\"\nfebr=\n");
    auto q = setup.Query();
    EXPECT_EQ(Utf8(q->DateByTemplate(c.date).c_str()), c.expect);
}

// Template and date alone do not tell the rows apart: the first two share both and differ only in
// the May caption. The index keeps their names distinct.
INSTANTIATE_TEST_SUITE_P(Templates, DateTest, ::testing::ValuesIn(kDates),
                         [](const auto& info) { return casename::Make(info.index, info.param.templ, info.param.date); });

}  // namespace
