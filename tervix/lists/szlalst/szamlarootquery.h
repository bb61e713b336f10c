// The base of every invoice printout: its settings from the job section of "DBWPRINT.INI",
// the module list settings ("szlalst" of the form settings file), "SZAMLA.INI" and the invoice
// pad; the captions of the invoice language from "FORM\devszla.ini"; and the pieces of the
// job every layout shares: the postal cheque's payer codes, the job name, the VAT rates of an
// invoice, the early-payment discount sentence, the note lines and the print refusals.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tervix/lists/anyagrec.h"
#include "tervix/lists/szamlamodulquery.h"
#include "tervix/lists/szlalst/szlarecords.h"

class TSzamlaList;

// Statuses of the invoice printout besides the list statuses: 301 an invoice not marked printed
// on a device, 306 an item whose VAT key fits none of the invoice's buckets.
inline constexpr int kInvoiceNotMarkedPrinted = 301;
inline constexpr int kInvoiceItemWithoutBucket = 306;
// The name of a cash invoice's rounding line (booked outside the scope of VAT, CP1250).
inline constexpr const char* kCashRoundingName = "5 Ft-ra kerek\xEDt\xE9s";

// The per-invoice sums: net by bucket (the invoice's three rates, the zero rate, the exemption
// kinds -1 to -6) and VAT by rate.
struct TVatBuckets {
    enum { Rate1, Rate2, Rate3, Zero, Tam, Akk, Aam, Fad, Maa, Csm, Count };
    double net[Count] = {};
    double vat[3] = {};
    double NetTotal() const;
    double VatTotal() const { return vat[0] + vat[1] + vat[2]; }
    double Total() const { return NetTotal() + VatTotal(); }
};

// A code of the dual-currency list: at most 20 characters and a flag (1 when not empty).
struct TCodeItem {
    char code[21] = {};
    char flag = 0;
    TCodeItem() = default;
    explicit TCodeItem(const char* text);
};

// A warranty retention item listed after the totals: its name and net amount.
struct TRetentionItem {
    char text[32] = {};
    double net = 0;
};

// The captions of one language (empty when the section lacks them and they have no default).
struct TSzamlaCaptions {
    // Read unless the form is pre-printed.
    char szamla[40], szallito[32], fejlec[42], vevo[31], adoszam[31], csoportosadoszam[32], szamlavezeto[31],
        jovedekiengszam[31], mukodesiengszam[32], bankszamlaszam[31], fizetesimod[31], teljesites[31],
        kiallitva[31], fizhatarido[31], szamlaszam[31], itj[31], cikkszam[31], megnevezes[31], afa[31],
        mennyiseg[31], egyseg[31], devizanem[31], egysegar[31], arfolyam[31], tetelertek[31], afaertek[31],
        brutto[31], itj2[31], cikkszam2[31], megnevezes2[31], afa2[31], mennyiseg2[31], egyseg2[31],
        devizanem2[31], egysegar2[31], arfolyam2[31], tetelertek2[31], afaertek2[31], brutto2[31],
        arformaar[31], ugyintezo[31], cimzett[31], rendelkezo[31], paritas[31], szallitasimod[31],
        kotesszam[31], bankkod[31], felado[31], celallomas[31], euadoszam[31], szallitolevel[31],
        szallitolevelszam[31], email[16];
    // Always read.
    char afaosszesites[31], vegosszesites[31], szamlaertek[31], fizetendo[31], normalfizetendo[31],
        megjegyzes[31], eredeti[31], masolat[31], ujraEredeti[31], eeredeti[63], emasolat[63],
        afatargyiadomentes[64], afahatalyonkivul[64], alanyiadomentes[64], adomentes[64], forditottadozasu[64],
        mentesadoalol[64], csoportosmentes[64], szallitocikkszam[31], tam[15], ahk[15], aam[15], am[15], fad[15],
        maa[15], csm[15], honapok[12][16], datumforma[31], oldal[15], peldanyszam[15], kedvezmeny[63],
        eloleg[63], sconto[127], folyamatos[31], logo[31], targy[31], reszosszeg1[31], reszosszeg2[31],
        blokkSzallitoJoveng[31], blokkVevoJoveng[31], blokkSzamla[32], blokkSzamlaszam[32],
        garancialisvisszatartasmegj[32], adoalaposszeg[31], afaosszeg[31], ean[32];
};

// The lines of a note buffer: 44 lines of 126 bytes.
struct TNoteLines {
    static constexpr int kLines = 44;
    static constexpr int kWidth = 126;
    char text[kLines * kWidth] = {};
    int count = 0;
    const char* line(int i) const { return text + i * kWidth; }
};

class TSzamlaRootQuery : public TSzamlaModulQuery {
public:
    TSzamlaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                     TPrnOut* stream, TSzamlaList* list, int target);
    ~TSzamlaRootQuery() override;

    int OpenModulDatabase() override;
    int FilterFunc() override;
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override;
    int Execute() override;
    int FetchList() override;
    int TerminateList() override { return 0; }
    // Each invoice names its own job (MakeInvoiceJobName), so the run has no name of its own.
    std::string JobName() override { return {}; }

    virtual void PrintJobHeader();
    virtual void PrintPageFooter();
    virtual void PrintPostalCheque();
    // The line naming the corrected invoice (number and date) when the invoice corrects one,
    // else empty.
    std::string CorrectionReference(const szamlafej_rec& h);
    // The forint VAT of a rate bucket of a currency invoice: the rate applied to the bucket's
    // forint base (whole forints when the finance register keeps them so).
    double ForintVat(int bucket) const;

    // The items of the current invoice in item-number order: whether one is current.
    bool FirstItem();
    bool NextItem();
    // The bucket of a VAT key (TVatBuckets index), -1 when it fits none.
    int BucketOf(double key) const;
    // An item's net and VAT added to the bucket of its VAT key (the VAT only to the three rates):
    // the bucket, -1 when the key fits none and nothing is added.
    int AddToBuckets(double key, double net, double vat);
    // An item's amounts as the stored invoice has them, in every printout and export: the net of
    // quantity x price in the item decimals (`decimals` where a layout has its own), whole units
    // when the pad rounds item nets (flag 1); the VAT of the net at a positive rate in the item VAT
    // decimals, whole units when the pad rounds item VAT (flag 2). The whole-unit total (flag 4)
    // rounds only the payable.
    int NetDecimals() const { return padRounding & 1 ? 0 : itemPrec; }
    int VatDecimals() const { return padRounding & 2 ? 0 : itemVatPrec; }
    double ItemNet(double quantity, double price, int decimals = -1) const;
    double ItemVat(double key, double net) const;
    // 0, or 306 with the message naming the invoice and the item when an item of the current
    // invoice fits no bucket (nothing of the invoice is printed then).
    int CheckItemBuckets();
    // The one-character compare of the subtotal logic (0 equal).
    int SameChar(char a, char b) const;
    // The cash document of the printed invoice, when there is one, handed to the finance
    // module's print program (PendingCashPrint of the print window) with "BIZPRINT" of
    // "PENZUGY.INI".
    void RequestCashDocumentPrint();

    // Reads every setting and the captions; called once by the constructor.
    void ReadSettings();
    void ReadCaptions();
    // The caption "fejlec#NN" of a print mode into `captions.fejlec` (empty when the caption file
    // has none, or the form is pre-printed).
    void ReadTitleCaption(long mode);
    // The print mode a document is titled by: its own header's invoice kind; the job's mode for a
    // header without one and for the documents of pad kind 64, whose job names their kind.
    long DocumentPrintMode(const szamlafej_rec& h) const;
    // The date (YYYYMMDD) written with the section's date template and month names; "- ? -"
    // for a date that is not in the calendar.
    std::string DateByTemplate(long date) const;

    // The job name of an invoice into `jobName`: with the XML export the pad mark's first three
    // characters (when the pad is the invoice's), the serial and the year digits of the number;
    // else the handed-over name, the customer code or the invoice number. Every name is made a
    // safe file name (it names the PDF copy and the XML file).
    void MakeInvoiceJobName(const char* padMark, bool padIsInvoices, long serial, const char* invoiceNumber,
                            const char* customerCode);

    // 301 when the invoice has not been marked printed and the target prints on a device.
    int CheckPrinted(int printedCount) const;
    // The message of a print refusal (301 to 305) in an error box.
    static void ShowPrintError(int status);
    // The lines of the note text of the invoice into the note buffer (the second one when the
    // caption file's note lines fill the first): 1.
    virtual int SplitNote(const char* note);
    // The early-payment discount sentence of one tier (a line of the discount buffer).
    std::string DiscountLine(long date, float percent, double total, const char* currency) const;
    // The lines of every tier whose date comes before the due date: their count.
    int MakeDiscountLines(long issued, long due, double total, const char* currency);

    // ---- what the constructor was given ----
    TSzamlaList* list = nullptr;
    int target = 0;

    // ---- settings ----
    long documentKind = 1;
    long padCode = 1;
    int withItemNumber = 0;
    long printMode = 1;
    long captionPrintMode = 0;  // the print mode `captions.fejlec` was read for
    int copies = 1;
    int emptyLines = 0;
    int currencyKind = 1;
    int layoutKind = 1;
    char language[16] = {};
    int hungarian = 0;
    long firstSerial = 1;
    long lastSerial = 1;
    bool SingleInvoice() const { return firstSerial == lastSerial; }
    // Format flags of the layout format (PARAM7), defaults of their keys.
    int supplierCodeBlock = 0;
    int postalCheque = 0;
    int a5 = 0;
    int prePrinted = 0;
    int sellerData = 1;
    int format10 = 0;
    std::vector<TCodeItem> dualCurrencyCodes;

    int vatExempt = 0;          // PARAM15
    int gross = 1;              // BRUTTO
    int nameItemNumber = 0;     // MEGNEVEZESCIKKSZAM
    int ownerLine = 1;          // TULAJDONOS
    int footerCustomerCode = 1; // VEVOKOD
    int copyNumbering = 1;      // PELDANYSORSZAM
    int copyCount = 1;          // PELDANYSZAM
    int amountPrec = 2;         // OSSZEGPREC
    int itemPrec = 2;           // TETELPREC
    int unitPrec = 2;           // UNITPREC
    int itemVatPrec = 2;        // TETELAFAPONTOSSAG
    int payerCodeKind = 0;      // POSTAICSEKKBEFIZETO
    int payerWithCustomer = 1;  // POSTAICSEKKBEFIZETOPARTNER
    int header = 1;             // FEJLEC
    int itemNotes = 0;          // ARUMEGJEGYZES against the document kind
    int secondUnit = 0;         // MENNYEGYSEG2
    int supplierName = 0;       // SZALLITONEV
    long characteristic = 0;    // PARAM16
    int characteristicName = 0; // PARAM17
    int retailerBlock = 0;      // METRO
    int itemCodeSwap = 0;       // CIKKSZAMCSERE
    int itemQuantity = 0;       // TETELMENNYISEG
    int unitPrice = 1;          // EGYSEGAR
    int deliveryPrices = 1;     // SZALLITOAR
    int zeroUnitPrice = 1;      // NULLAEGYSEGAR
    int hufVat = 0;             // DEVIZASAFAFT
    int hufInCurrency = 0;      // FORINTOSAFADEVIZA
    int cashDocument = 0;       // PARAM11
    int receiptLicence = 0;     // BLOKKJOVEDEKIENG
    int receiptSections = 1;    // BLOKKTAGOLAS == 1
    int goodsReceipt = 0;       // BLOKKARULISTA
    char goodsReceiptPartner[32] = {};
    int customerReceipt = 0;    // VELKO
    int transactionNumber = 0;  // TRANZAKCIOSZAM
    int numbering = 0;          // SORSZAMOZAS
    int payableColour = 0;      // FIZETENDOSZIN == 42
    float discountPercent[3] = {};
    int discountDays[3] = {};
    int discountOn = 0;
    int continuous = 0;         // FOLYAMATOS_TELJESITES
    int notes = 0;              // MEGJEGYZESEK
    int itemBlocks = 0;         // SZAMLATAGOLAS
    char huf[15] = {};
    char swift[15] = {};
    char subtotalMark = 0;      // RESZOSSZEG
    int quantityTotal = 0;      // MENNYHALMOZAS
    int emphasiseName = 1;      // NEVKIEMELES
    int retention = 0;          // GARANCIALISVISSZATARTAS
    int customerTaxNumber = 1;  // VEVOADOSZAM
    int customerExcise = 1;     // VEVOJOVEDEKISZAM
    int extraAddress = 79;      // EXTRAPARTNER against the document kind
    int accountGroups = 15;     // BANKSZLAFORMAZAS
    int iban = 0;               // IBAN against the currency kind
    int eInvoice = 0;           // ESZAMLA
    int printJobName = 1;       // PRINTJOBNAME
    char handedJobName[64] = {};// JOBNAME, consumed once
    int jobNameFromCustomer = 0;// FILENAME_PARTNER
    int xmlExport = 0;          // XMLEXPORT
    int xmlExportKind = 4;      // XMLEXPORTTIPUS
    char xmlFolder[254] = {};   // ESZAMLA_UTVONAL of the module settings
    char xmlFolderFirst[256] = {}; // ESZAMLA_UTVONAL of "SZAMLA.INI"
    int nationalTaxNumber = 0;  // NEMZETIADOSZAM
    char logoName[31] = {};
    std::string logoFile;       // the picture descriptions of the logo
    int remarksFirst = 0;       // CIKKMEGJEGYZESJELLEMZOELOTT
    int vatSummaryBreak = 0;    // AFAOSSZESITESSORTORES
    int multilingual = 0;       // TOBBNYELVU
    int threeDataSetting = 0;   // HAROMADATEGYSORBAN
    int threeDataInOneLine = 0; // active once the stock database is open at level 400

    // ---- captions ----
    TSzamlaCaptions captions{};
    TNoteLines noteLines;                      // the caption file's note lines, else the invoice note
    std::unique_ptr<TNoteLines> invoiceNotes;  // the invoice note when the caption file has lines
    std::unique_ptr<std::string> discountLines;
    int discountLineCount = 0;
    std::vector<TRetentionItem> retentions;

    // ---- records of the run (while Execute runs) ----
    std::unique_ptr<SZAMLAALLOMANY> pad;
    std::unique_ptr<SZAMLAFEJ> fej;
    std::unique_ptr<SZAMLATETEL> tetel;
    std::unique_ptr<NYOMTATASIMOD> listPrintMode;
    std::unique_ptr<NYOMTATASIMOD> invoicePrintMode;
    std::unique_ptr<SZLACEG> seller;
    std::unique_ptr<SZAMLACIM> extra;
    std::unique_ptr<PARTNER> partner;
    std::unique_ptr<FIZETESIMOD> payment;
    std::unique_ptr<CEGADAT> companyData;
    std::unique_ptr<AFATORZS> vatTable;
    std::unique_ptr<SZMEGJ> noteSegment;
    std::unique_ptr<FELHASZNALO> issuer;
    std::unique_ptr<FELHASZNALO> modifier;
    std::unique_ptr<SZLAPENZKONTIR> posting;
    // The goods data of the items (with the stock database open, as far as the settings need it).
    std::unique_ptr<RAKTARTORZS> warehouseItem;
    std::unique_ptr<ARUTORZS> goods;
    std::unique_ptr<ARUTORZSMEGJ> goodsRemark;
    std::unique_ptr<ARUJELLEMZO> itemCharacteristic;
    std::unique_ptr<ANYAGJELLEMZO> characteristicType;
    std::unique_ptr<MASODCIKK> secondCode;
    // The foreign-currency data of the invoice and its consignee (the second partner).
    std::unique_ptr<SZAMLADEVADAT> currencyData;
    std::unique_ptr<PARTNER> secondPartner;
    bool currencyDataFound = false;
    bool secondPartnerFound = false;
    bool padFound = false;
    bool partnerFound = false;
    bool extraFound = false;
    bool paymentFound = false;
    bool printModeFound = false;
    // On a correcting invoice: the line that names the invoice it corrects (number and date);
    // empty on every other invoice.
    std::string correctionReference;
    bool sellerFound = false;

    // ---- per invoice ----
    char jobName[64] = {};
    int wholeUnits = 0;          // the pad's whole-unit rounding (kerekertek & 4)
    int padRounding = 0;         // the pad's kerekertek: 1 item nets, 2 item VAT in whole units
    int quantityDecimals = 2;    // the pad's mennytizedes
    int reprint = 0;
    double rates[3] = {};
    TVatBuckets sums;
    // The part of the akk bucket that is the cash rounding line, never an advance.
    double cashRounding = 0;
    // The second-currency buckets: the forint amounts of a foreign-currency invoice
    // (DEVIZASAFAFT), or the currency amounts of the dual-currency items of a forint invoice.
    TVatBuckets hufSums;
    int hufWhole = 0;            // the pad's finance register rounds forint amounts to whole units
    long rateKind = 0;           // the company's exchange-rate kind
    double quantitySum = 0;
    double secondQuantitySum = 0; // in the second units of the goods
    double subtotalNet = 0, subtotalVat = 0;
    long warehouse = 0;
    char transaction[16] = {};
    int hufEquivalent = 0;
    int invoiceCash = 0;         // the invoice has a cash document (with the request on)
    int dualItemPrinted = 0;
    int unbucketedItem = 0;      // the item number of the last CheckItemBuckets refusal
    double unbucketedKey = 0;

    // ---- page ----
    int pageNumber = 1;
    int lineBudget = 0;
    int linesUsed = 0;
    int totalsPhase = 0;
    long companyParam31 = 0;     // the excise version of the footer (long parameter 31)

    // The files the settings come from.
    std::string settingsFile;   // the form settings file ("szlalst")
    std::string invoiceIni;     // "SZAMLA.INI"
    std::string captionFile;    // "FORM\devszla.ini"
};

// The postal cheque's payer code of a customer: the digits of the customer code (with the
// customer flag) padded to 6, the digits of the invoice number, zeros up to 15, and the Luhn
// check digit. `out` holds at least 32 bytes.
char* MakePayerCode(char* out, const char* customerCode, const char* invoiceNumber, int withCustomer);
// The payer code of a pad: the character codes of the pad mark's letters and digits, "00" for
// each missing place of six, the serial and year of the invoice number ("<mark>-serial/yy"),
// and the check digit; empty when the number does not read so. `out` holds at least 40 bytes.
char* MakePadPayerCode(char* out, const char* padMark, const char* invoiceNumber);
// The Luhn check digit of the digits of a text.
int LuhnCheckDigit(const char* digits);
// The first letter in upper case (CP1250 accented small letters included).
char* UpperFirstLetter(char* text);
// A text that can name a file of its own in a folder: the characters * ? \ / : | < > [ ] ",
// control characters and a leading dot become "_"; an empty text stays empty.
std::string SafeJobName(const char* text);
// The three VAT rates of an invoice, highest first: the VAT table's rates of the performance
// date when it has a period for it, else the invoice's own rates (header afakulcs1..3), else the
// distinct positive rates of its items.
struct TInvoiceRates {
    double rate[3] = {};
};
TInvoiceRates ChooseInvoiceRates(const double* tableRates, const float* headerRates, const std::vector<double>& itemRates);
