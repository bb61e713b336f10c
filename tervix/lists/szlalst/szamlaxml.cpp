// The electronic invoices of the printed invoice: with XMLEXPORT on a device target every
// printed invoice is written once more as an XML file of the kind XMLEXPORTTIPUS names (1 the
// vendor invoice "INVOICE", 2 the UBL 2 draft invoice, 3 the till transaction "Tran", 4 the tax
// authority's 2007 invoice with its register line in "eszlaprt.txt", 5 nothing).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "pageout/msgdlg.h"
#include "pageout/prnutil.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/lists/listcore/address.h"
#include "platform/outside/numbers.h"
#include "tervix/lists/szlalst/szamlaquery.h"
#include "tervix/lists/szlalst/xmlexport.h"

namespace {

// ---- element names of the four formats ----

#define XML_NAME_ENUM(id, text) id,
// A name list is expanded twice, once with the enum macro and once with this one, so an id and its
// text land at the same index: I_HEADER is 1 and kInvoiceNames[1] is "INVOICE_HEADER". The
// trailing comma is harmless in an initializer and in the enums separates the last id from the
// count.
#define XML_NAME_TEXT(id, text) text,

// A name is added here once, as an id and text pair, and both the enum and the table follow. The
// closing entry with the empty text is no element: ExportInvoiceXml passes it to Close at the very
// end, to finish whatever is still open.
#define INVOICE_NAMES(X)                                                                                      \
    X(I_INVOICE, "INVOICE") X(I_HEADER, "INVOICE_HEADER") X(I_ID, "INVOICE_ID") X(I_TYPE, "INVOICE_TYPE")     \
    X(I_COPIES, "NUMBER_OF_COPIES") X(I_ISSUE, "INVOICE_ISSUE_DATE") X(I_PERIOD_TO, "INVOICE_PERIOD_TO")      \
    X(I_DUE, "PAYMENT_DUE_DATE") X(I_METHOD, "PAYMENT_METHOD") X(I_SELLER, "SELLER_PARTY")                    \
    X(I_TAX_NUMBER, "TAX_NUMBER") X(I_BANK, "BANK_ACCOUNT_INFO") X(I_BANK_NAME, "BANK_NAME")                  \
    X(I_BANK_NUMBER, "BANK_NUMBER") X(I_ACCOUNT, "ACCOUNT_NUMBER") X(I_ADDRESS, "ADDRESS") X(I_NAME, "NAME")  \
    X(I_NAME2, "NAME2") X(I_STREET, "STREET") X(I_ZIP, "ZIP_CODE") X(I_CITY, "CITY")                          \
    X(I_BUYER, "BUYER_PARTY") X(I_BILL_TO, "BILL_TO_PARTY") X(I_CURRENCY, "PRICE_CURRENCY")                   \
    X(I_NOTE_BLOCK, "STRUCTURED_NOTE") X(I_NOTE_ID, "NOTE_ID") X(I_NOTE, "NOTE")                              \
    X(I_ITEM_LIST, "INVOICE_ITEM_LIST") X(I_ITEM, "INVOICE_ITEM") X(I_ITEM_ID, "ITEM_ID")                     \
    X(I_POSITION, "POSITION") X(I_DESCRIPTION, "ITEM_DESCRIPTION") X(I_QUANTITY, "QUANTITY")                  \
    X(I_UNIT, "ORDER_UNIT") X(I_UNIT_CODED, "UNIT_CODED") X(I_UNIT_OTHER, "UNIT_CODED_OTHER")                 \
    X(I_UNIT_PRICE, "UNIT_PRICE") X(I_NET, "PRICE_NET") X(I_PERCENT, "TAX_PERCENTAGE")                        \
    X(I_TAX, "TAX_AMOUNT") X(I_GROSS, "PRICE_GROSS") X(I_SUMMARY, "INVOICE_SUMMARY")                          \
    X(I_ITEM_COUNT, "TOTAL_ITEM_NUMBER") X(I_TAX_LIST, "TAX_LIST") X(I_TOTAL, "TOTAL_AMOUNT")                 \
    X(I_NAME_VALUE, "NAME_VALUE_SET") X(I_VALUE, "VALUE") X(I_ALL, "")

// The prefixes in:, cac: and cbc: are part of the names and are bound by the xmlns attributes that
// ExportUblXml puts on the root, so a new prefix needs a declaration there too.
#define UBL_NAMES(X)                                                                                          \
    X(U_INVOICE, "in:Invoice") X(U_ID, "cbc:ID") X(U_COPY, "cbc:CopyIndicator") X(U_ISSUE, "cbc:IssueDate")   \
    X(U_TYPE, "cbc:InvoiceTypeCode") X(U_NOTE, "cbc:Note") X(U_TAX_POINT, "cbc:TaxPointDate")                 \
    X(U_DOC_CURRENCY, "cbc:DocumentCurrencyCode") X(U_TAX_CURRENCY, "cbc:TaxCurrencyCode")                    \
    X(U_PRICE_CURRENCY, "cbc:PricingCurrencyCode") X(U_CREDITOR, "cac:CreditorSupplierParty")                 \
    X(U_SELLER, "cac:SellerSupplierParty") X(U_DEBTOR, "cac:DebtorCustomerParty")                             \
    X(U_BUYER, "cac:BuyerCustomerParty") X(U_PARTY, "cac:Party") X(U_PARTY_NAME, "cac:PartyName")             \
    X(U_NAME, "cbc:Name") X(U_ADDRESS, "cac:Address") X(U_STREET, "cbc:StreetName")                           \
    X(U_CITY, "cbc:CityName") X(U_ZONE, "cbc:PostalZone") X(U_COUNTRY, "cac:Country")                         \
    X(U_PARTY_TAX, "cac:PartyTaxScheme") X(U_COMPANY_ID, "cbc:CompanyID") X(U_TAX_SCHEME, "cac:TaxScheme")    \
    X(U_DELIVERY, "cac:Delivery") X(U_DELIVERY_ADDRESS, "cac:DeliveryAddress") X(U_CONTACT, "cac:Contact")    \
    X(U_MEANS, "cac:PaymentMeans") X(U_MEANS_CODE, "cbc:PaymentMeansCode") X(U_DUE, "cbc:PaymentDueDate")     \
    X(U_ACCOUNT, "cac:PayeeFinancialAccount") X(U_BRANCH, "cac:FinancialInstitutionBranch")                   \
    X(U_TAX_TOTAL, "cac:TaxTotal") X(U_TAX_AMOUNT, "cbc:TaxAmount") X(U_EVIDENCE, "cbc:TaxEvidenceIndicator") \
    X(U_SUBTOTAL, "cac:TaxSubTotal") X(U_TAXABLE, "cbc:TaxableAmount") X(U_CATEGORY, "cac:TaxCategory")       \
    X(U_PERCENT, "cbc:Percent") X(U_LEGAL_TOTAL, "cac:LegalTotal") X(U_EXCLUSIVE, "cbc:TaxExclusiveAmount")   \
    X(U_INCLUSIVE, "cbc:TaxInclusiveAmount") X(U_TO_BE_PAID, "cbc:ToBePaidAmount")                            \
    X(U_LINE, "cac:InvoiceLine") X(U_QUANTITY, "cbc:InvoicedQuantity")                                        \
    X(U_LINE_AMOUNT, "cbc:LineExtensionAmount") X(U_ITEM, "cac:Item") X(U_DESCRIPTION, "cbc:Description")     \
    X(U_HAZARD, "cbc:HazardousRiskIndicator") X(U_CLASSIFICATION, "cac:CommodityClassification")              \
    X(U_COMMODITY, "cbc:CommodityCode") X(U_BASE_PRICE, "cac:BasePrice") X(U_PRICE, "cbc:PriceAmount")        \
    X(U_ALL, "")

// The item's name, amount, price, quantity and unit are missing here because ExportTranXml writes
// them as attributes of Item.
#define TRAN_NAMES(X)                                                                                         \
    X(T_TRAN, "Tran") X(T_ID, "ID") X(T_CASSA, "CassaID") X(T_CUSTOMER, "CustomerID") X(T_TAX, "TaxID")      \
    X(T_ACK, "AckID") X(T_DATE, "Date") X(T_SUB, "Sub") X(T_ITEM, "Item") X(T_ALL, "")

// Names such as cim, nev and adoszam serve both the seller and the buyer; the element open around
// them tells which party is meant. Likewise afakulcs and afaertek serve item rows and VAT summary
// rows.
#define SZAMLA_NAMES(X)                                                                                       \
    X(S_SZAMLA, "szamla") X(S_FEJLEC, "fejlec") X(S_ELADO, "elado") X(S_VEVO, "vevo") X(S_NEV, "nev")         \
    X(S_ADOSZAM, "adoszam") X(S_KOZADOSZAM, "kozadoszam") X(S_CIM, "cim") X(S_ORSZAG, "orszag")               \
    X(S_TELEPULES, "telepules") X(S_IRSZ, "iranyitoszam") X(S_KOZTERNEV, "kozternev")                         \
    X(S_KOZTERJELL, "kozterjell") X(S_HAZSZAM, "hazszam") X(S_EPULET, "epulet") X(S_LEPCSOHAZ, "lepcsohaz")   \
    X(S_EMELET, "emelet") X(S_AJTO, "ajto") X(S_INFO, "szamlainfo") X(S_SORSZAM, "sorszam")                   \
    X(S_KIALLDATUM, "kialldatum") X(S_TELJDATUM, "teljdatum") X(S_FIZHATARIDO, "fizhatarido")                 \
    X(S_FIZMOD, "fizmod") X(S_TIPUS, "szamlatipus") X(S_PENZNEM, "penznem") X(S_TETELEK, "tetelek")           \
    X(S_TETEL, "tetel") X(S_TERMEKNEV, "termeknev") X(S_BESORSZAM, "besorszam") X(S_MENNYEGYS, "mennyegys")   \
    X(S_MENNY, "menny") X(S_EGYSEGAR, "nettoegysegar") X(S_NETTO, "nettoar") X(S_AFAKULCS, "afakulcs")        \
    X(S_AFAERTEK, "afaertek") X(S_BRUTTO, "bruttoar") X(S_OSSZESITES, "osszesites") X(S_AFAROVAT, "afarovat") \
    X(S_VEGOSSZEG, "vegosszeg") X(S_NETTOOSSZ, "nettoarossz") X(S_AFAOSSZ, "afaertekossz")                    \
    X(S_BRUTTOOSSZ, "bruttoarossz") X(S_ALL, "")

// The count enumerator comes after the last id, so it equals the number of table rows and is
// passed with the table to xml_export.
enum InvoiceName { INVOICE_NAMES(XML_NAME_ENUM) kInvoiceNameCount };
enum UblName { UBL_NAMES(XML_NAME_ENUM) kUblNameCount };
enum TranName { TRAN_NAMES(XML_NAME_ENUM) kTranNameCount };
enum SzamlaName { SZAMLA_NAMES(XML_NAME_ENUM) kSzamlaNameCount };

// A row holds 32 bytes with the terminator, and a longer name stops the compilation. The longest
// one now, "cac:FinancialInstitutionBranch", takes 31.
constexpr char kInvoiceNames[][32] = {INVOICE_NAMES(XML_NAME_TEXT)};
constexpr char kUblNames[][32] = {UBL_NAMES(XML_NAME_TEXT)};
constexpr char kTranNames[][32] = {TRAN_NAMES(XML_NAME_TEXT)};
constexpr char kSzamlaNames[][32] = {SZAMLA_NAMES(XML_NAME_TEXT)};

constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";
// Set as the default namespace on the root, which lets the element names of this format go without
// a prefix; it is repeated in schemaLocation in front of the schema file name.
constexpr const char* kInvoiceNs = "urn:tervix:invoice:1.0";
constexpr const char* kSzamlaNs = "http://schemas.nav.gov.hu/2007/szamla";

// The letters and digits of a text.
std::string Alnum(const char* text) {
    std::string out;
    // The cast matters because char may be signed: an accented CP1250 letter would otherwise reach
    // isalnum as a negative value, which is undefined behaviour.
    for (const char* p = text; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
    return out;
}

// Stricter than Alnum: "HU12-3" gives "123" here and "HU123" there. The till format takes the
// seller's tax number this way.
std::string Digits(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p))) out += *p;
    return out;
}

// Both separators read as one, for comparing folders.
std::string Slashed(std::string path) {
    // One character is replaced by one character, so the length stays the same. ExportXml depends
    // on that when it compares the converted text but cuts the unconverted path at the same
    // position.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool DeviceTarget(int target) {
    // The target is compared as a whole value, not bit by bit: 18 is no device target although 2
    // and 16 are.
    return target == 2 || target == 16 || target == 32 || target == 128 || target == 256;
}

}  // namespace

// The item amounts of the XML files, computed again from each item as the printout does.
namespace {
// One item as the writers see it, detached from the database cursor: ReadItems fills it while the
// item is current, and the writers can then look at the items in any order.
struct XmlItem {
    szamlatetel_rec rec{};
    // The quantity is already rounded to the pad's decimals. Zero marks a text line, which carries
    // no amounts of its own and which the writers skip or turn into a note.
    double q = 0, net = 0, vat = 0;
    // The goods data kind 1 writes: the item code text, the supplier's code, the goods remark.
    std::string code, supplier, remark;
};
}  // namespace

// Wraps the base run so that export failures are reported together. The list is emptied first,
// since a second run of the same object would repeat old entries; the writers add to it during the
// run; one message box at the end names every failed file. The returned status is that of the
// printing alone, so a failed XML file does not change it.
int TSzamlaQuery::Execute() {
    xmlFailures.clear();
    const int status = TSzamlaRootQuery::Execute();
    if (!xmlFailures.empty()) {
        std::string text = "Az alábbi XML számla nem készült el:"_cp;
        for (const std::string& line : xmlFailures) text += "\n" + line;
        ErrorMessageBox(nullptr, "Számla nyomtatás"_cp, text.c_str());
    }
    return status;
}

// Looks for the folder in order: the one from "SZAMLA.INI", the one from the module settings, then
// ESZAMLA beside the module database. Just this last one is created when missing. The result ends
// in a path delimiter, so ExportXml can append a file name directly.
std::string TSzamlaQuery::XmlFolder() {
    if (xmlFolderFirst[0]) return sys::IncludeTrailingPathDelimiter(xmlFolderFirst).c_str();
    if (xmlFolder[0]) return sys::IncludeTrailingPathDelimiter(xmlFolder).c_str();
    const AnsiString folder = sys::ExtractFilePath(modulDbPath) + "ESZAMLA";
    sys::ForceDirectories(folder);
    return sys::IncludeTrailingPathDelimiter(folder).c_str();
}

// Writes the current invoice in the configured format. It needs the invoice's records, its sums
// and jobName to be set already, as the file is named after jobName and the writers take their
// totals from sums.
void TSzamlaQuery::ExportXml() {
    if (!xmlExport || !DeviceTarget(target)) return;
    // Kinds outside 1 to 5 end here, before XmlFolder could create a folder. The default branch of
    // the switch is therefore reached by kind 5 alone.
    if (xmlExportKind < 1 || xmlExportKind > 5) return;
    const std::string folder = XmlFolder();
    const std::string path = folder + jobName + ".xml";
    int failed = 0;
    switch (xmlExportKind) {
    case 1: failed = ExportInvoiceXml(path.c_str()); break;
    case 2: failed = ExportUblXml(path.c_str()); break;
    // The till writer takes a prefix for the customer code; with the empty one a customer "A12" is
    // written as "/A12".
    case 3: failed = ExportTranXml(path.c_str(), ""); break;
    case 4: failed = ExportSzamlaXml(path.c_str()); break;
    default: failed = ExportXmlKind5(path.c_str()); break;
    }
    // A failed writer has already recorded its reason through Failed. The register must not list
    // an invoice whose file is not complete, and the other kinds have no register.
    if (failed || xmlExportKind != 4) return;
    // The register line, once the file is whole: the path (relative to the company data folder
    // when inside it) and the letters and digits of the buyer's tax number.
    std::string shown = path;
    // The folder test ignores case and the kind of slash. With the data folder "C:\DATA\" the path
    // "c:/data/ESZAMLA/X.xml" is shown as "ESZAMLA/X.xml"; a path outside the folder stays whole.
    // An empty data folder is ruled out first, as it would match any path.
    const std::string base = Slashed(dataFolder.c_str());
    if (!base.empty() && Slashed(path).size() > base.size() &&
        strncasecmp(Slashed(path).c_str(), base.c_str(), base.size()) == 0)
        shown = path.substr(base.size());
    // The partner record counts only while the partner database is open and the partner was found;
    // otherwise the tax field is an empty pair of quotes.
    const std::string tax = partnerDbOpen && partnerFound ? Alnum(partner->rec.adoszam) : std::string();
    const std::string line = "\"" + shown + "\",\"" + tax + "\"\n";
    const std::string registerFile = folder + "eszlaprt.txt";
    std::FILE* f = sys::OpenAppendLogStream(registerFile.c_str());
    const bool written = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // A buffered write can fail as late as the close, so the close result decides too. Setting f
    // to null lets the test below treat a failed open, a short write and a failed close alike.
    if (f && std::fclose(f) != 0) f = nullptr;
    if (!written || !f) {
        // The XML file itself exists at this point; what failed is its register line, so the entry
        // names the register file and not the invoice.
        xmlFailures.push_back(registerFile + ": " + "a sor nem írható"_cp);
        ErrorLog(handOverFolder.c_str(), "dbwprint.log", ("eszlaprt.txt: " + registerFile).c_str());
    }
}

namespace {

// Reads the items of the current invoice with their amounts; the zero-price rule of the
// printout (NULLAEGYSEGAR off) and text items are kept for the writers to skip.
// `more` adds what a writer needs of the item while it is the current one.
template <class Query, class More>
std::vector<XmlItem> ReadItems(Query& q, More more) {
    // Walks the items with FirstItem and NextItem, which move the query's shared tetel record;
    // after the walk the cursor no longer stands where the caller left it. Each record is
    // therefore copied.
    std::vector<XmlItem> items;
    for (bool on = q.FirstItem(); on; on = q.NextItem()) {
        XmlItem i;
        i.rec = q.tetel->rec;
        // The quantity is rounded before the net is taken, and the VAT comes from the rounded net;
        // another order could differ from the printed amounts. With two decimals everywhere, 1.234
        // at a price of 100 gives quantity 1.23, net 123.00 and, at 27 percent, VAT 33.21.
        i.q = Round(i.rec.mennyiseg, q.quantityDecimals);
        i.net = q.ItemNet(i.q, i.rec.kialar);
        i.vat = q.ItemVat(i.rec.afakulcs, i.net);
        // Must run before the loop advances: the callback may call methods that work on the
        // current item, as ItemCodes does in ExportInvoiceXml.
        more(i);
        items.push_back(i);
    }
    return items;
}

// For the writers that need nothing beyond the record and its amounts; the callback does nothing.
template <class Query>
std::vector<XmlItem> ReadItems(Query& q) {
    return ReadItems(q, [](XmlItem&) {});
}

// Reports a writer's failure: logged, and kept for the message after the run.
int Failed(std::vector<std::string>& failures, const char* logFolder, const std::string& path, const xml_export& x) {
    // When the writer gives no reason of its own, the message says that the file could not be
    // created. The result is always 1, so a writer can return this call directly as its failure
    // status.
    const std::string reason = x.Error().empty() ? std::string("a fájl nem hozható létre"_cp) : x.Error();
    failures.push_back(path + ": " + reason);
    ErrorLog(logFolder, "dbwprint.log", (path + ": " + reason).c_str());
    return 1;
}

}  // namespace

// The note of the invoice, whole (the printout keeps it in lines).
static std::string NoteText(StoreDb* db, SZAMLAFEJ* header) {
    // The text belongs to the invoice header, so the owner has to be set before the length is
    // asked. A length of zero or less gives an empty string, which the writers take as no note.
    // The explicit length keeps the copy from depending on a terminator.
    VariLenText note(dbrec::szamla::S_SZAMLAFEJMEGJ, db);
    note.SetOwner(header, 1);
    const long length = note.Length();
    return length > 0 ? std::string(note.Buffer(), static_cast<size_t>(length)) : std::string();
}

// Writes the vendor format: header with parties and note, item list, then summary. Item rows come
// from ReadItems, while the summary uses sums and rates, which the printout filled. Returns 0, or
// 1 through Failed.
int TSzamlaQuery::ExportInvoiceXml(const char* path) {
    xml_export x(kInvoiceNames, kInvoiceNameCount, path, xml_export::Utf8);
    const szamlafej_rec& h = fej->rec;
    const szlaceg_rec& s = seller->rec;
    const bool foreign = h.allomanyjelleg == 4;
    // With the exemption setting on, an invoice of pad kind 4 is exempt as a whole, whatever VAT
    // keys its items carry. Its summary then has no tax list.
    const bool allExempt = foreign && vatExempt;
    const std::string currency = foreign ? h.mnbkod : "HUF";
    // Tells whether a VAT key is written as zero percent. Keys -1 to -6 are codes for exemption
    // kinds, not rates, and key 0 counts as exempt just with the setting on. On a forint invoice
    // -2 is exempt and 27 is not. Rounding first makes the comparison independent of the fraction
    // of a double.
    const auto exemptKey = [&](double key) {
        const long k = std::lround(key);
        return allExempt || (k <= -1 && k >= -6) || (k == 0 && vatExempt);
    };
    std::string root = std::string("xmlns=\"") + kInvoiceNs + "\" xmlns:xsi=\"" + kXsi + "\" xsi:schemaLocation=\"" +
                       kInvoiceNs + " INVOICE_1_0.xsd\" version=\"1.0\"";
    x.Open(I_INVOICE, root.c_str());
    x.Open(I_HEADER);
    x.Text(I_ID, h.szamlaszam);
    x.Text(I_TYPE, ErvenytelenitoSzamla(h) ? "creditinvoice" : "invoice");
    x.Integer(I_COPIES, copies);
    x.Date(I_ISSUE, h.kelt);
    x.Date(I_PERIOD_TO, h.teljesites);
    x.Date(I_DUE, h.hatarido);
    // The payment method is derived from the dates, not from the stored payment mode: a due date
    // later than the issue date means a bank transfer, the same day means cash.
    x.Text(I_METHOD, h.kelt < h.hatarido ? "banktransfer" : "cash");
    char bank[40], account[40];
    x.Open(I_SELLER);
    x.Text(I_TAX_NUMBER, s.adoszam);
    x.Open(I_BANK);
    x.Text(I_BANK_NAME, s.banknev);
    // BankszamlaBankkod and BankszamlaSzamla take the account number apart into the caller's
    // buffers. The buyer's account further down uses the same two buffers.
    x.Text(I_BANK_NUMBER, BankszamlaBankkod(s.bankszamla, bank));
    x.Text(I_ACCOUNT, BankszamlaSzamla(s.bankszamla, account));
    x.Close(I_BANK);
    x.Open(I_ADDRESS);
    x.Text(I_NAME, s.cegnev);
    x.Text(I_STREET, s.utca);
    x.Text(I_ZIP, s.iranyitoszam);
    x.Text(I_CITY, s.varos);
    x.Close(I_ADDRESS);
    x.Close(I_SELLER);
    // The separate address is used when the setting asks for it and the invoice has one. It then
    // replaces name and address together; the two sources are never mixed.
    const bool extraOn = extraAddress && extraFound;
    // Called for the buyer and again for the bill-to party, so both carry the same address.
    // Optional parts are left out when empty instead of being written as empty elements.
    const auto buyerAddress = [&]() {
        x.Open(I_ADDRESS);
        if (extraOn) {
            const szamlacim_rec& e = extra->rec;
            x.Text(I_NAME, e.nev1);
            if (e.nev2[0]) x.Text(I_NAME2, e.nev2);
            x.Text(I_STREET, e.utca);
            if (e.iranyitoszam[0]) x.Text(I_ZIP, e.iranyitoszam);
            x.Text(I_CITY, e.varos);
        } else {
            x.Text(I_NAME, h.vevonev);
            if (h.utca[0]) x.Text(I_STREET, h.utca);
            if (h.iranyitoszam[0]) x.Text(I_ZIP, h.iranyitoszam);
            if (h.varos[0]) x.Text(I_CITY, h.varos);
        }
        x.Close(I_ADDRESS);
    };
    x.Open(I_BUYER);
    // Tax number and bank account are not in the header fields used here, so they come from the
    // partner record and are left out when that record is not available.
    if (partnerDbOpen && partnerFound) {
        if (partner->rec.adoszam[0]) x.Text(I_TAX_NUMBER, partner->rec.adoszam);
        if (partner->rec.bankszamlaszam[0]) {
            x.Open(I_BANK);
            x.Text(I_BANK_NUMBER, BankszamlaBankkod(partner->rec.bankszamlaszam, bank));
            x.Text(I_ACCOUNT, BankszamlaSzamla(partner->rec.bankszamlaszam, account));
            x.Close(I_BANK);
        }
    }
    buyerAddress();
    x.Close(I_BUYER);
    x.Open(I_BILL_TO);
    buyerAddress();
    x.Close(I_BILL_TO);
    x.Text(I_CURRENCY, currency.c_str());
    const std::string note = NoteText(task.invoice, fej.get());
    if (!note.empty()) {
        x.Open(I_NOTE_BLOCK);
        x.Text(I_NOTE_ID, "Megjegyzés:"_cp);
        x.Text(I_NOTE, note.c_str(), 4000);
        x.Close(I_NOTE_BLOCK);
    }
    x.Close(I_HEADER);

    x.Open(I_ITEM_LIST);
    // Counts the goods rows actually written. It supplies the position, the last-resort item id
    // and the item total of the summary, so skipped rows leave no gap in the numbers.
    int written = 0;
    // An item element stays open until the next goods row or the end of the list. This way the
    // text lines that follow a goods row are written inside it.
    bool itemOpen = false;
    const auto goodsData = [this](XmlItem& i) {
        // Text lines have no goods data, so the lookups are spared.
        if (i.q == 0) return;
        const TItemCodes codes = ItemCodes();
        // A code of blanks only holds the place of a missing supplier's code on paper.
        if (codes.code.find_first_not_of(' ') != std::string::npos) i.code = codes.code;
        i.supplier = codes.found;
        i.remark = GoodsRemarkOf(i.rec.arukod);
    };
    for (const XmlItem& i : ReadItems(*this, goodsData)) {
        const szamlatetel_rec& t = i.rec;
        // A text line becomes a note in the element that is open: the preceding item, or the item
        // list itself when no item has been written yet.
        if (i.q == 0) {
            x.Open(I_NOTE_BLOCK);
            x.Text(I_NOTE_ID, "Megjegyzés"_cp);
            x.Text(I_NOTE, t.megnevezes);
            x.Close(I_NOTE_BLOCK);
            continue;
        }
        // The price is rounded to the printed decimals before the test: with two decimals 0.004
        // counts as a zero price, and the row is skipped when zero prices are switched off.
        if (Round(t.kialar, unitPrec) == 0 && !zeroUnitPrice) continue;
        if (itemOpen) x.Close(I_ITEM);
        ++written;
        x.Open(I_ITEM);
        itemOpen = true;
        // The id falls back step by step: the item code found by ItemCodes, then the code stored
        // in the invoice item, then the running number, so the element is never empty.
        if (!i.code.empty())
            x.Text(I_ITEM_ID, i.code.c_str());
        else if (t.tetelkod[0])
            x.Text(I_ITEM_ID, t.tetelkod);
        else
            x.Integer(I_ITEM_ID, written);
        x.Integer(I_POSITION, written);
        x.Text(I_DESCRIPTION, t.megnevezes);
        x.Number(I_QUANTITY, Round(i.q, 0), 0);
        x.Open(I_UNIT);
        x.Text(I_UNIT_CODED, "Other");
        x.Text(I_UNIT_OTHER, t.egysegnev);
        x.Close(I_UNIT);
        x.Number(I_UNIT_PRICE, t.kialar, unitPrec);
        x.Number(I_NET, i.net, itemPrec);
        const bool exempt = exemptKey(t.afakulcs);
        // An exemption code must not appear as a percentage; key -2 is written as 0, not as -2.
        x.Number(I_PERCENT, exempt ? 0 : t.afakulcs, 0);
        const long k = std::lround(t.afakulcs);
        if (allExempt || (k <= -1 && k >= -3) || (k == 0 && vatExempt))
            x.Text(I_TAX, "0.00");
        else
            x.Number(I_TAX, i.vat, itemPrec);
        x.Number(I_GROSS, i.net + i.vat, itemPrec);
        if (t.itj[0]) {
            x.Open(I_NOTE_BLOCK);
            x.Text(I_NOTE_ID, "KSH");
            x.Text(I_NOTE, t.itj);
            x.Close(I_NOTE_BLOCK);
        }
        const auto nameValue = [&](const std::string& name, const std::string& value) {
            x.Open(I_NAME_VALUE);
            x.Text(I_NAME, name.c_str());
            x.Text(I_VALUE, value.c_str());
            x.Close(I_NAME_VALUE);
        };
        // The supplier's code can appear twice in one item, as the two settings are independent:
        // under the caption of the invoice language for goods with a warehouse, and under the
        // characteristic's name in the second block.
        if (!i.supplier.empty() && retailerBlock && t.raktarkod > 0) nameValue(captions.szallitocikkszam, i.supplier);
        if (!i.supplier.empty() && supplierCodeBlock) {
            // The name of the characteristic is asked for when the setting wants it. If it is off
            // or the name is empty, the fixed caption takes its place, so the pair always has a
            // name.
            const std::string name = supplierName ? CharacteristicName(1) : std::string();
            nameValue(name.empty() ? std::string("Vevő cikkszám:"_cp) : name, i.supplier);
        }
        if (!i.remark.empty()) {
            x.Open(I_NOTE_BLOCK);
            x.Text(I_NOTE_ID, "Megjegyzés:"_cp);
            x.Text(I_NOTE, i.remark.c_str(), 4000);
            x.Close(I_NOTE_BLOCK);
        }
    }
    // The last item may still be open here; the code counts on Close ending the elements inside
    // the named one.
    x.Close(I_ITEM_LIST);

    x.Open(I_SUMMARY);
    x.Integer(I_ITEM_COUNT, written);
    if (!allExempt) {
        // The three rate buckets have indexes 0 to 2, which fit sums.vat and rates as well. The
        // other buckets need a loop of their own because those arrays have just three places.
        for (int b = TVatBuckets::Rate1; b <= TVatBuckets::Rate3; ++b) {
            if (sums.net[b] == 0) continue;
            x.Open(I_TAX_LIST);
            x.Number(I_NET, sums.net[b], itemPrec);
            x.Number(I_PERCENT, rates[b], 0);
            x.Number(I_TAX, sums.vat[b], itemPrec);
            x.Number(I_GROSS, sums.net[b] + sums.vat[b], itemPrec);
            x.Close(I_TAX_LIST);
        }
        // The zero rate and each exemption kind get a row of their own with zero tax, so net and
        // gross are equal. ExportSzamlaXml merges them into one row.
        for (int b = TVatBuckets::Zero; b < TVatBuckets::Count; ++b) {
            if (sums.net[b] == 0) continue;
            x.Open(I_TAX_LIST);
            x.Number(I_NET, sums.net[b], itemPrec);
            x.Number(I_PERCENT, 0, 0);
            x.Number(I_TAX, 0, itemPrec);
            x.Number(I_GROSS, sums.net[b], itemPrec);
            x.Close(I_TAX_LIST);
        }
    }
    // The total is taken from the buckets, not added up from the rows above. Rounding removes the
    // binary remainder a sum of doubles can carry, such as 0.30000000000000004 for 0.1 + 0.2.
    x.Number(I_TOTAL, Round(sums.Total(), itemPrec), itemPrec);
    x.Close(I_ALL);
    return x.Finish() ? 0 : Failed(xmlFailures, handOverFolder.c_str(), path, x);
}

// Writes the UBL draft invoice: document data, the four party roles, delivery, payment, tax
// totals, legal totals and then the lines. As in ExportInvoiceXml, totals come from sums and lines
// from ReadItems.
int TSzamlaQuery::ExportUblXml(const char* path) {
    xml_export x(kUblNames, kUblNameCount, path, xml_export::Utf8);
    const szamlafej_rec& h = fej->rec;
    const szlaceg_rec& s = seller->rec;
    const bool foreign = h.allomanyjelleg == 4;
    const bool allExempt = foreign && vatExempt;
    const std::string currency = foreign ? h.mnbkod : "HUF";
    // Attribute returns its text with a leading space, ready to be appended to other attributes as
    // ExportTranXml does. Here it stands alone, so the space is cut off.
    const std::string money = x.Attribute("currencyID", currency.c_str()).substr(1);
    // Money elements go through this helper so that none lacks its currencyID; quantities and
    // percentages call Number directly.
    const auto amount = [&](int name, double value, int decimals) { x.Number(name, value, decimals, money.c_str()); };
    const auto exemptKey = [&](double key) {
        const long k = std::lround(key);
        return allExempt || (k <= -1 && k >= -6) || (k == 0 && vatExempt);
    };
    // The common start of the namespace names. The prefixes declared below have to match those in
    // UBL_NAMES, otherwise the elements would have an undeclared prefix and the file would not be
    // namespace-well-formed.
    const std::string draft = "urn:oasis:names:draft:ubl:schema:xsd:";
    const std::string root = "xmlns:in=\"" + draft + "Invoice-2\" xmlns:cac=\"" + draft +
                             "CommonAggregateComponents-2\" xmlns:cbc=\"" + draft +
                             "CommonBasicComponents-2\" xmlns:ccts=\"" + draft +
                             "CoreComponentParameters-2\" xmlns:sdt=\"" + draft +
                             "SpecializedDatatypes-2\" xmlns:udt=\"urn:un:unece:uncefact:data:draft:"
                             "UnqualifiedDataTypesSchemaModule:2\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
    x.Open(U_INVOICE, root.c_str());
    x.Text(U_ID, h.szamlaszam);
    // A reprinted invoice is marked as a copy.
    x.Text(U_COPY, reprint ? "true" : "false");
    x.Date(U_ISSUE, h.kelt);
    x.Text(U_TYPE, ErvenytelenitoSzamla(h) ? "storno szamla" : "szamla");
    const std::string note = NoteText(task.invoice, fej.get());
    if (!note.empty()) x.Text(U_NOTE, note.c_str(), 4000);
    x.Date(U_TAX_POINT, h.teljesites);
    x.Text(U_DOC_CURRENCY, currency.c_str());
    x.Text(U_TAX_CURRENCY, currency.c_str());
    x.Text(U_PRICE_CURRENCY, currency.c_str());

    const auto taxScheme = [&](const char* id) {
        x.Open(U_PARTY_TAX);
        x.Text(U_COMPANY_ID, id);
        x.Text(U_TAX_SCHEME, "");
        x.Close(U_PARTY_TAX);
    };
    // The same seller data is written under two roles, creditor and seller, so the role element is
    // a parameter. Closing the role also has to end the Party element opened inside it.
    const auto sellerParty = [&](int role) {
        x.Open(role);
        x.Open(U_PARTY);
        x.Open(U_PARTY_NAME);
        x.Text(U_NAME, s.cegnev);
        x.Close(U_PARTY_NAME);
        x.Open(U_ADDRESS);
        x.Text(U_STREET, s.utca);
        x.Text(U_CITY, s.varos);
        x.Text(U_ZONE, s.iranyitoszam);
        x.Close(U_ADDRESS);
        taxScheme(s.adoszam);
        x.Close(role);
    };
    const bool extraOn = extraAddress && extraFound;
    const auto country = [&](const char* name) {
        x.Open(U_COUNTRY);
        x.Text(U_NAME, name);
        x.Close(U_COUNTRY);
    };
    // Serves the debtor and the buyer role. As in the vendor format the separate address replaces
    // the header's name and address; a second name line is written as a further Name in the same
    // PartyName.
    const auto buyerParty = [&](int role) {
        x.Open(role);
        x.Open(U_PARTY);
        x.Open(U_PARTY_NAME);
        if (extraOn) {
            x.Text(U_NAME, extra->rec.nev1);
            if (extra->rec.nev2[0]) x.Text(U_NAME, extra->rec.nev2);
        } else {
            x.Text(U_NAME, h.vevonev);
        }
        x.Close(U_PARTY_NAME);
        x.Open(U_ADDRESS);
        if (extraOn) {
            const szamlacim_rec& e = extra->rec;
            x.Text(U_STREET, e.utca);
            x.Text(U_CITY, e.varos);
            if (e.iranyitoszam[0]) x.Text(U_ZONE, e.iranyitoszam);
            if (e.orszag[0]) country(e.orszag);
        } else {
            if (h.utca[0]) x.Text(U_STREET, h.utca);
            if (h.varos[0]) x.Text(U_CITY, h.varos);
            if (h.iranyitoszam[0]) x.Text(U_ZONE, h.iranyitoszam);
            // This branch takes the country from the partner record, and leaves it out when the
            // partner is not available or names none.
            if (partnerDbOpen && partnerFound && partner->rec.orszag[0]) country(partner->rec.orszag);
        }
        x.Close(U_ADDRESS);
        if (partnerDbOpen && partnerFound && partner->rec.adoszam[0]) taxScheme(partner->rec.adoszam);
        x.Close(role);
    };
    sellerParty(U_CREDITOR);
    buyerParty(U_DEBTOR);
    buyerParty(U_BUYER);
    sellerParty(U_SELLER);

    SZAMLADEVADAT d;
    // A result of 0 means the invoice has foreign-currency data, which holds the consignee.
    // Without it the whole delivery block is left out.
    if (d.FromOwner(*fej, dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT) == 0) {
        x.Open(U_DELIVERY);
        x.Open(U_DELIVERY_ADDRESS);
        x.Text(U_STREET, d.rec.atvevoutca);
        x.Text(U_CITY, d.rec.atvevovaros);
        x.Text(U_ZONE, d.rec.atvevoirszam);
        if (d.rec.atvevoorszag[0]) country(d.rec.atvevoorszag);
        x.Close(U_DELIVERY_ADDRESS);
        x.Open(U_CONTACT);
        x.Text(U_NAME, d.rec.atvevonev);
        x.Close(U_CONTACT);
        x.Close(U_DELIVERY);
    }

    char bank[40];
    x.Open(U_MEANS);
    x.Text(U_MEANS_CODE, h.kelt < h.hatarido ? "atutalas" : "keszpenz");
    x.Date(U_DUE, h.hatarido);
    x.Open(U_ACCOUNT);
    x.Text(U_ID, s.bankszamla);
    x.Open(U_BRANCH);
    x.Text(U_ID, BankszamlaBankkod(s.bankszamla, bank));
    x.Text(U_NAME, s.banknev);
    // Ends the account and the branch opened inside the payment block too.
    x.Close(U_MEANS);

    // Shared by the invoice totals and the lines, so both describe tax in the same structure. The
    // single Close at the end covers the category and the scheme as well.
    const auto subtotal = [&](double taxable, double vat, double percent) {
        x.Open(U_SUBTOTAL);
        amount(U_TAXABLE, taxable, itemPrec);
        amount(U_TAX_AMOUNT, vat, itemPrec);
        x.Open(U_CATEGORY);
        x.Text(U_ID, "VAT");
        x.Number(U_PERCENT, percent, 0);
        x.Open(U_TAX_SCHEME);
        x.Text(U_ID, "VAT");
        x.Close(U_SUBTOTAL);
    };
    if (!allExempt) {
        x.Open(U_TAX_TOTAL);
        amount(U_TAX_AMOUNT, Round(sums.VatTotal(), itemPrec), itemPrec);
        x.Text(U_EVIDENCE, "true");
        for (int b = 0; b < TVatBuckets::Count; ++b) {
            if (sums.net[b] == 0) continue;
            // The vat and rates arrays cover the first three buckets only. The test keeps the loop
            // from reading past them and gives the zero and exempt buckets a VAT and percentage of
            // 0.
            const bool rate = b <= TVatBuckets::Rate3;
            subtotal(sums.net[b], rate ? sums.vat[b] : 0, rate ? rates[b] : 0);
        }
        x.Close(U_TAX_TOTAL);
    }
    x.Open(U_LEGAL_TOTAL);
    amount(U_EXCLUSIVE, Round(sums.NetTotal(), itemPrec), itemPrec);
    amount(U_INCLUSIVE, Round(sums.Total(), itemPrec), itemPrec);
    // The payable amount is the same total as the one above, but written with the decimals of the
    // invoice amounts instead of those of the items.
    amount(U_TO_BE_PAID, Round(sums.Total(), itemPrec), amountPrec);
    x.Close(U_LEGAL_TOTAL);

    // Kept in a vector because a line has to look at the item after it.
    const std::vector<XmlItem> items = ReadItems(*this);
    int line = 0;
    bool lineOpen = false;
    for (size_t n = 0; n < items.size(); ++n) {
        const XmlItem& i = items[n];
        const szamlatetel_rec& t = i.rec;
        if (i.q == 0) continue;
        if (Round(t.kialar, unitPrec) == 0 && !zeroUnitPrice) continue;
        if (lineOpen) x.Close(U_LINE);
        x.Open(U_LINE);
        lineOpen = true;
        x.Integer(U_ID, ++line);
        // The text line directly after a goods row becomes that row's note. It has to be written
        // here, right after the id, and the loop then passes over the text line itself.
        if (n + 1 < items.size() && items[n + 1].q == 0) x.Text(U_NOTE, items[n + 1].rec.megnevezes);
        x.Number(U_QUANTITY, i.q, quantityDecimals);
        amount(U_LINE_AMOUNT, i.net, itemPrec);
        x.Open(U_TAX_TOTAL);
        amount(U_TAX_AMOUNT, i.vat, itemPrec);
        x.Text(U_EVIDENCE, "true");
        // The percentage is set to 0 for exempt keys, which would otherwise appear as negative
        // rates.
        subtotal(i.net, i.vat, exemptKey(t.afakulcs) ? 0 : t.afakulcs);
        x.Close(U_TAX_TOTAL);
        x.Open(U_ITEM);
        x.Text(U_DESCRIPTION, t.megnevezes);
        x.Text(U_HAZARD, "false");
        if (t.itj[0]) {
            x.Open(U_CLASSIFICATION);
            x.Text(U_COMMODITY, t.itj);
            x.Close(U_CLASSIFICATION);
        }
        x.Close(U_ITEM);
        x.Open(U_BASE_PRICE);
        amount(U_PRICE, t.kialar, unitPrec);
        x.Close(U_BASE_PRICE);
    }
    // Ends the last line, still open from the loop, together with the root.
    x.Close(U_ALL);
    return x.Finish() ? 0 : Failed(xmlFailures, handOverFolder.c_str(), path, x);
}

// Writes the till transaction: a short header and one Item per goods row, with the values as
// attributes. A null prefix is treated like an empty one.
int TSzamlaQuery::ExportTranXml(const char* path, const char* prefix) {
    xml_export x(kTranNames, kTranNameCount, path, xml_export::Iso8859_2);
    const szamlafej_rec& h = fej->rec;
    x.Open(T_TRAN);
    x.Text(T_ID, h.szamlaszam, 10);
    // The user's short name is written when the loaded user record is that of the user who
    // recorded the invoice. With no record or another user the element is empty, so a wrong name
    // cannot appear.
    x.Text(T_CASSA, issuer && issuer->rec.felhasznalokod == h.rogzitette ? issuer->rec.rovidnev : "", 16);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s/%s", prefix ? prefix : "", h.vevokod);
    x.Text(T_CUSTOMER, buf, 16);
    x.Text(T_TAX, Digits(seller->rec.adoszam).c_str(), 11);
    x.Text(T_ACK, h.szamlaszam, 16);
    const long date = h.rogzitesdatum, time = h.rogzitesido;
    // Date and time are stored as plain numbers and taken apart by division: the time 93005 gives
    // 93005 / 10000 = 9 and 930 % 100 = 30, written as 09:30. The seconds are dropped.
    std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld %02ld:%02ld", date / 10000, date / 100 % 100, date % 100,
                  time / 10000, time / 100 % 100);
    x.Text(T_DATE, buf);
    x.Open(T_SUB);
    int index = 0;
    for (const XmlItem& i : ReadItems(*this)) {
        // Text lines are skipped before the index is raised, so the numbers have no gaps. A goods
        // row with a zero price is kept in this format.
        if (i.q == 0) continue;
        const szamlatetel_rec& t = i.rec;
        // Takes at most three bytes of the unit name, so "darab" becomes "dar". The bound also
        // stops strnlen from reading further than needed.
        const std::string unit(t.egysegnev, strnlen(t.egysegnev, 3));
        // Every value taken from the data is escaped in its attribute.
        std::snprintf(buf, sizeof buf, "Index=\"%d\"", ++index);
        std::string attributes = buf;
        attributes += x.Attribute("Name", t.megnevezes);
        // Amount and price are whole units. Quantity -1.2 at price 199 gives -238.8, written as
        // Amount -239, Price 199 and Qty 1.20: the quantity loses its sign, and Type says Refund
        // instead.
        std::snprintf(buf, sizeof buf, " Amount=\"%ld\" Price=\"%ld\" Qty=\"%.2f\"", std::lround(Round(i.q * t.kialar, 0)),
                      std::lround(Round(t.kialar, 0)), Round(std::fabs(i.q), 2));
        attributes += buf;
        attributes += x.Attribute("Unit", unit.c_str());
        attributes += i.q < 0 ? " Type=\"Refund\"" : " Type=\"Credit\"";
        x.Text(T_ITEM, t.arukod, attributes.c_str(), -1);
    }
    x.Close(T_TRAN);
    return x.Finish() ? 0 : Failed(xmlFailures, handOverFolder.c_str(), path, x);
}

// Writes the tax authority's format: header with seller, buyer and invoice data, the item rows,
// then the VAT rows and grand totals. It is the kind after which ExportXml adds a register line,
// so its return value decides whether the invoice is listed.
int TSzamlaQuery::ExportSzamlaXml(const char* path) {
    xml_export x(kSzamlaNames, kSzamlaNameCount, path, xml_export::Utf8);
    const szamlafej_rec& h = fej->rec;
    const szlaceg_rec& s = seller->rec;
    const bool foreign = h.allomanyjelleg == 4;
    const std::string root = std::string("xmlns=\"") + kSzamlaNs + "\" xmlns:xsi=\"" + kXsi + "\"";
    x.Open(S_SZAMLA, root.c_str());
    x.Open(S_FEJLEC);
    x.Open(S_ELADO);
    x.Text(S_NEV, s.cegnev);
    x.Text(S_ADOSZAM, s.adoszam);
    x.Open(S_CIM);
    x.Text(S_ORSZAG, "Magyarország"_cp);
    x.Text(S_TELEPULES, s.varos);
    x.Text(S_IRSZ, s.iranyitoszam);
    x.Text(S_KOZTERNEV, s.utca);
    x.Text(S_KOZTERJELL, s.kozttipus);
    x.Text(S_HAZSZAM, s.hazszam);
    x.Text(S_EPULET, s.epulet);
    x.Text(S_LEPCSOHAZ, s.lepcsohaz);
    x.Text(S_EMELET, s.emelet);
    x.Text(S_AJTO, s.ajto);
    // Closing the party ends its address element too; the buyer block below works the same way.
    x.Close(S_ELADO);

    const bool extraOn = extraAddress && extraFound;
    const bool partnerOn = partnerDbOpen && partnerFound;
    x.Open(S_VEVO);
    x.Text(S_NEV, extraOn ? extra->rec.nev1 : h.vevonev);
    const char* tax = partnerOn ? partner->rec.adoszam : "";
    // EUTax decides which element gets the number. Both are written and one of them stays empty,
    // so a number never appears as domestic and community number at once.
    const bool eu = EUTax(tax) != 0;
    x.Text(S_ADOSZAM, eu ? "" : tax);
    x.Text(S_KOZADOSZAM, eu ? tax : "");
    x.Open(S_CIM);
    if (extraOn) {
        const szamlacim_rec& e = extra->rec;
        x.Text(S_ORSZAG, e.orszag);
        x.Text(S_TELEPULES, e.varos);
        x.Text(S_IRSZ, e.iranyitoszam);
        x.Text(S_KOZTERNEV, e.utca);
        x.Text(S_KOZTERJELL, e.kozttipus);
        x.Text(S_HAZSZAM, e.hazszam);
        x.Text(S_EPULET, e.epulet);
        x.Text(S_LEPCSOHAZ, e.lepcsohaz);
        x.Text(S_EMELET, e.emelet);
        x.Text(S_AJTO, e.ajto);
    } else {
        // The country comes from the partner record and the rest of the address from the invoice
        // header, so the country is empty when the partner is not available.
        x.Text(S_ORSZAG, partnerOn ? partner->rec.orszag : "");
        x.Text(S_TELEPULES, h.varos);
        x.Text(S_IRSZ, h.iranyitoszam);
        // The street of the header, split into its parts; the parts the header keeps in fields
        // of their own are taken from there when the street itself names none.
        char name[kAddressPartSize] = {}, type[kAddressPartSize] = {}, number[kAddressPartSize] = {},
             door[kAddressPartSize] = {}, building[kAddressPartSize] = {};
        // The output buffers start out empty, so a part the parser does not find reads as an empty
        // string, and the tests below can fall back to the header field.
        StreetAddressParser(h.utca, name, type, number, door, building);
        x.Text(S_KOZTERNEV, name);
        x.Text(S_KOZTERJELL, type[0] ? type : h.kozttipus);
        x.Text(S_HAZSZAM, number[0] ? number : h.hazszam);
        x.Text(S_EPULET, building[0] ? building : h.epulet);
        x.Text(S_AJTO, door[0] ? door : h.ajto);
    }
    x.Close(S_VEVO);

    x.Open(S_INFO);
    x.Text(S_SORSZAM, h.szamlaszam);
    x.Date(S_KIALLDATUM, h.kelt);
    x.Date(S_TELJDATUM, h.teljesites);
    x.Date(S_FIZHATARIDO, h.hatarido);
    x.Text(S_FIZMOD, h.kelt < h.hatarido ? "atutalas" : "keszpenz");
    x.Text(S_TIPUS, ErvenytelenitoSzamla(h) ? "storno szamla" : "szamla");
    x.Text(S_PENZNEM, foreign ? h.mnbkod : "HUF");
    // Ends the invoice data block along with the header around it.
    x.Close(S_FEJLEC);

    x.Open(S_TETELEK);
    int id = 0;
    char attribute[32];
    for (const XmlItem& i : ReadItems(*this)) {
        // Text lines are left out without using up an id. A goods row with a zero price is
        // written.
        if (i.q == 0) continue;
        const szamlatetel_rec& t = i.rec;
        std::snprintf(attribute, sizeof attribute, "id=\"%d\"", ++id);
        x.Open(S_TETEL, attribute);
        x.Text(S_TERMEKNEV, t.megnevezes);
        x.Text(S_BESORSZAM, t.itj);
        x.Text(S_MENNYEGYS, t.egysegnev);
        x.Number(S_MENNY, i.q, quantityDecimals);
        x.Number(S_EGYSEGAR, t.kialar, unitPrec);
        x.Number(S_NETTO, i.net, itemPrec);
        // Negative keys are exemption codes, so they are written as rate 0; a key of 27 stays 27.
        x.Number(S_AFAKULCS, (t.afakulcs < 0 ? 0.0 : t.afakulcs), 0);
        x.Number(S_AFAERTEK, i.vat, itemPrec);
        x.Number(S_BRUTTO, i.net + i.vat, itemPrec);
        x.Close(S_TETEL);
    }
    x.Close(S_TETELEK);

    x.Open(S_OSSZESITES);
    int row = 0;
    // Adds one VAT row and numbers it. The counter is shared by the rate rows and the merged row
    // below, so the ids run on without a gap.
    const auto vatRow = [&](double rate, double net, double vat) {
        std::snprintf(attribute, sizeof attribute, "id=\"%d\"", ++row);
        x.Open(S_AFAROVAT, attribute);
        x.Number(S_AFAKULCS, rate, 0);
        x.Number(S_NETTO, net, itemPrec);
        x.Number(S_AFAERTEK, vat, itemPrec);
        x.Number(S_BRUTTO, net + vat, 0);
        x.Close(S_AFAROVAT);
    };
    for (int b = TVatBuckets::Rate1; b <= TVatBuckets::Rate3; ++b)
        if (sums.net[b] != 0) vatRow(rates[b], sums.net[b], sums.vat[b]);
    // The zero rate and the exemption kinds share one row, as the format receives just a rate of 0
    // for them: 500 at the zero rate and 300 exempt give a single row with net 800 and VAT 0.
    double other = 0;
    for (int b = TVatBuckets::Zero; b < TVatBuckets::Count; ++b) other += sums.net[b];
    if (other != 0) vatRow(0, other, 0);
    x.Open(S_VEGOSSZEG);
    // The grand totals are rounded to the item decimals first and then written with the decimals
    // of the invoice amounts.
    x.Number(S_NETTOOSSZ, Round(sums.NetTotal(), itemPrec), amountPrec);
    x.Number(S_AFAOSSZ, Round(sums.VatTotal(), itemPrec), amountPrec);
    x.Number(S_BRUTTOOSSZ, Round(sums.Total(), itemPrec), amountPrec);
    x.Close(S_ALL);
    return x.Finish() ? 0 : Failed(xmlFailures, handOverFolder.c_str(), path, x);
}

// Kind 5 is accepted but writes no file. The 0 counts as success, so no failure is reported, and
// ExportXml adds no register line because the kind is not 4.
int TSzamlaQuery::ExportXmlKind5(const char*) { return 0; }
