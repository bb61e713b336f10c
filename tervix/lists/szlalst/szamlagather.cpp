// The run of an invoice printout: the records of every invoice read under one group of read
// locks, the per-invoice values, the item walk and the parts of each page and job that every
// layout shares (job header, page footer, postal cheque).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "optbase/optset.h"
#include "pageout/msgdlg.h"
#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/lists/szlalst/szamlarootquery.h"

namespace {

// Copies as much of the text as fits, always terminated.
void copyCut(char* out, size_t size, const char* text) {
    // At most size - 1 characters are copied, leaving room for the terminator: a size of 8 keeps 7
    // characters. The size must be at least 1, since 0 would wrap around in the subtraction.
    const size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

// Adds up all buckets, the exempt kinds and the zero rate included, not just the three rates.
double TVatBuckets::NetTotal() const {
    double t = 0;
    for (double n : net) t += n;
    return t;
}

// Loads the values that belong to the invoice now in fej. The answer is 1 whatever the record
// holds, so no selection takes place here.
int TSzamlaRootQuery::FilterFunc() {
    QueryNonFilterData();
    return 1;
}

// Creates the records, registers them in one read lock, runs the list under it and frees
// everything again. Returns PrintList's result, kListLockRefused when the lock is not obtained, or
// kListStopped after a print error. A new record member has to be added in three places: its
// creation, the lock list and the resets at the end.
int TSzamlaRootQuery::Execute() {
    // Clearing the option here also keeps the SZAMLACIM record from being created and locked
    // below, and QueryNonFilterData then skips the lookup.
    if (extraAddress && invoiceLevel < 200) extraAddress = 0;
    MakeCurrent();
    if (currencyKind == 4) {
        LONGPARAM p;
        long value = 0;
        // When the parameter cannot be read, unitPrec keeps the value it already had.
        if (task.param && task.param->IsOpen() && LongParam(&p, 10, value)) unitPrec = static_cast<int>(value);
    }
    rateKind = ReadArfolyamParam(this);
    MakeCurrent();
    pad = std::make_unique<SZAMLAALLOMANY>();
    fej = std::make_unique<SZAMLAFEJ>(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, nullptr));
    tetel = std::make_unique<SZAMLATETEL>();
    listPrintMode = std::make_unique<NYOMTATASIMOD>();
    invoicePrintMode = std::make_unique<NYOMTATASIMOD>();
    seller = std::make_unique<SZLACEG>();
    noteSegment = std::make_unique<SZMEGJ>();
    payment = std::make_unique<FIZETESIMOD>();
    companyData = std::make_unique<CEGADAT>();
    vatTable = std::make_unique<AFATORZS>();
    issuer = std::make_unique<FELHASZNALO>();
    modifier = std::make_unique<FELHASZNALO>();
    posting = std::make_unique<SZLAPENZKONTIR>();
    lock.Clear();
    // The argument list ends with nullptr, as in the other AddRead calls, and all of them must
    // come before Lock.
    lock.AddRead(pad.get(), fej.get(), tetel.get(), listPrintMode.get(), seller.get(), noteSegment.get(),
                 posting.get(), issuer.get(), companyData.get(), vatTable.get(), nullptr);
    // The payment record is created in any case but locked only when the parameter database is
    // open; QueryNonFilterData applies the same test before it searches the record.
    if (task.param && task.param->IsOpen()) lock.AddRead(payment.get(), nullptr);
    if (extraAddress) {
        extra = std::make_unique<SZAMLACIM>();
        lock.AddRead(extra.get(), nullptr);
    }
    currencyData = std::make_unique<SZAMLADEVADAT>();
    lock.AddRead(currencyData.get(), nullptr);
    // From here on a record exists only when its database and option call for it. Later code tests
    // the pointer itself, so a null pointer also means that the feature is off.
    if (partnerDbOpen) {
        partner = std::make_unique<PARTNER>();
        secondPartner = std::make_unique<PARTNER>();
        lock.AddRead(partner.get(), secondPartner.get(), nullptr);
    }
    if (stockDbOpen) {
        if (retailerBlock) {
            warehouseItem = std::make_unique<RAKTARTORZS>();
            lock.AddRead(warehouseItem.get(), nullptr);
        }
        // Several options share the goods record, while its remarks are needed for two of them
        // only; a new use must extend the matching condition or the pointer stays null.
        if (itemNotes || secondUnit || multilingual || xmlExport) {
            goods = std::make_unique<ARUTORZS>();
            lock.AddRead(goods.get(), nullptr);
        }
        if (itemNotes || multilingual) {
            goodsRemark = std::make_unique<ARUTORZSMEGJ>();
            lock.AddRead(goodsRemark.get(), nullptr);
        }
        if (supplierCodeBlock) {
            itemCharacteristic = std::make_unique<ARUJELLEMZO>();
            characteristicType = std::make_unique<ANYAGJELLEMZO>();
            lock.AddRead(itemCharacteristic.get(), characteristicType.get(), nullptr);
        }
        if (threeDataInOneLine) {
            secondCode = std::make_unique<MASODCIKK>();
            lock.AddRead(secondCode.get(), nullptr);
        }
    }
    MakeCurrent();
    int result = 0;
    // Both the return value and the status must show that the group is held. On refusal nothing is
    // fetched or printed, but the clean-up below still runs.
    if (lock.Lock() != 0 || lock.GetLockStatus() != 2) {
        result = kListLockRefused;
    } else {
        FetchList();
        MakeCurrent();
        result = PrintList();
        TerminateList();
        MakeCurrent();
        // The status is asked again because the lock may be given back only if it is still held
        // after printing.
        if (lock.GetLockStatus() == 2) lock.Unlock();
    }
    if (result >= 301 && result <= 306) {
        // The item check has already shown its own message, so that code is not reported a second
        // time. All codes from 301 to 306 leave here as kListStopped.
        if (result != kInvoiceItemWithoutBucket) ShowPrintError(result);
        result = kListStopped;
    } else if (result == 0 && cashDocument && invoiceCash) {
        // Must run before the resets below, since it still reads posting and pad. invoiceCash
        // describes the invoice that was prepared last.
        RequestCashDocumentPrint();
    }
    // The lock group was given raw pointers to the records, so it is emptied before they are
    // destroyed.
    lock.Clear();
    pad.reset(), fej.reset(), tetel.reset(), listPrintMode.reset(), invoicePrintMode.reset(), seller.reset();
    noteSegment.reset(), payment.reset(), companyData.reset(), vatTable.reset(), issuer.reset(), modifier.reset();
    extra.reset(), partner.reset(), posting.reset();
    warehouseItem.reset(), goods.reset(), goodsRemark.reset(), itemCharacteristic.reset();
    characteristicType.reset(), secondCode.reset(), currencyData.reset(), secondPartner.reset();
    return result;
}

// Reads what stays the same for the whole job: the pad with its rounding rules, the whole-forint
// switch and the list's print mode. A pad that is not found is no error; defaults take its place
// and the result is still 0.
int TSzamlaRootQuery::FetchList() {
    const int32_t key[2] = {static_cast<int32_t>(documentKind), static_cast<int32_t>(padCode)};
    padFound = pad->Find(KeyObj(dbrec::szamla::K_SZAMLAALLOMANY_AZON, key, sizeof key)) == 0 && pad->rec.allomanyjelleg == key[0] &&
               pad->rec.allomanykod == key[1];
    // Cash documents are switched off for the whole run unless the pad names both a vevokod and a
    // penztarkod.
    if (cashDocument && !(padFound && pad->rec.vevokod != 0 && pad->rec.penztarkod != 0)) cashDocument = 0;
    if (padFound) {
        quantityDecimals = pad->rec.mennytizedes;
        // kerekertek is a set of bits: 4 goes to wholeUnits, and ItemNet tests bit 1 through
        // padRounding. A value of 5 sets both, and wholeUnits then holds 4, so it has to be tested
        // for nonzero.
        wholeUnits = pad->rec.kerekertek & 4;
        padRounding = pad->rec.kerekertek;
    } else {
        // Clears the record so that later reads of the pad see empty fields; amounts then get two
        // quantity decimals and no pad rounding.
        pad->clear();
        quantityDecimals = 2;
        wholeUnits = 0;
        padRounding = 0;
        itemVatPrec = 0;
    }
    // Forint amounts in whole units when the pad's finance register is kept so; the register is
    // read under a read lock of its own.
    hufWhole = 0;
    if (hufVat && financeDbOpen && padFound && pad->rec.vevokod != 0) {
        MakeCurrent();
        BIZADATBAZIS reg;
        GroupLock own('r', &reg, nullptr);
        // If this separate lock is refused, hufWhole stays 0 and the job goes on.
        if (own.Lock() == 0 && own.GetLockStatus() == 2) {
            hufWhole = reg.Find(1, pad->rec.vevokod) == 0 && reg.rec.kerekitett != 0;
            own.Unlock();
        }
    }
    listPrintMode->Find(printMode);
    companyParam31 = GetOPTSETLong(31);
    return 0;
}

// Rebuilds everything that depends on the invoice in fej. The records are reused from one invoice
// to the next, so a failed lookup has to blank its record or clear its flag, or the previous
// invoice's data would be printed. Several steps walk the items and move tetel, so printing must
// start again with FirstItem.
int TSzamlaRootQuery::QueryNonFilterData() {
    const szamlafej_rec& h = fej->rec;
    // A print count of 1 still counts as the original; reprint begins at 2.
    reprint = h.nyomtatva > 1;
    warehouse = 0;
    // The item printing adds to these sums, so they have to start from zero for each invoice.
    sums = TVatBuckets();
    hufSums = TVatBuckets();
    cashRounding = 0;
    quantitySum = secondQuantitySum = subtotalNet = subtotalVat = 0;

    // The VAT rates of the performance date; without a period for it, the invoice's own.
    const double* table = nullptr;
    double tableRates[3] = {};
    if (vatTable) {
        // The period in force on the performance date: the latest one that began by then.
        int32_t best = 0;
        // The table is read to its end, so the order of its periods does not matter. With periods
        // starting at 100, 200 and 300 and a performance date of 250, the one from 200 wins; of
        // two with the same start, the one read later does.
        for (int st = vatTable->Goto(NavFirst); st == 0; st = vatTable->Goto(NavNext)) {
            const afatorzs_rec& v = vatTable->rec;
            if (v.ervenyes <= h.teljesites && v.ervenyes >= best) {
                best = v.ervenyes;
                // The rates are copied out because the next Goto replaces the contents of the
                // record.
                tableRates[0] = v.afa1, tableRates[1] = v.afa2, tableRates[2] = v.afa3;
                table = tableRates;
            }
        }
    }
    std::vector<double> itemRates;
    // The items are searched for rates only when neither the table nor the invoice header supplies
    // one.
    if (!table && !(h.afakulcs1 > 0 || h.afakulcs2 > 0 || h.afakulcs3 > 0))
        for (bool on = FirstItem(); on; on = NextItem()) itemRates.push_back(static_cast<double>(tetel->rec.afakulcs));
    const float headerRates[3] = {h.afakulcs1, h.afakulcs2, h.afakulcs3};
    const TInvoiceRates r = ChooseInvoiceRates(table, headerRates, itemRates);
    // BucketOf compares item keys with these values, so they must be set before an item is sorted
    // into a bucket.
    for (int i = 0; i < 3; ++i) rates[i] = r.rate[i];

    partnerFound = false;
    if (partner) {
        char key[7] = {};
        // The key buffer is zero-filled and holds six characters and a terminator, so a longer
        // customer code is cut. The comparison after Find makes sure that the record found really
        // carries this code.
        std::snprintf(key, sizeof key, "%s", h.vevokod);
        partnerFound = partner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) == 0 &&
                       std::strcmp(partner->rec.partnerkod, key) == 0;
        if (!partnerFound) {
            // Just these three fields are blanked; code that reads any other partner field has to
            // test partnerFound first.
            partner->rec.adoszam[0] = 0;
            partner->rec.bankszamlaszam[0] = 0;
            partner->rec.jovedekiengedely[0] = 0;
        }
    }
    // The consignee of a foreign-currency layout: the second partner named by the currency data.
    secondPartnerFound = false;
    currencyDataFound = false;
    // Currency data is looked up for layout 4 only; with any other layout the record is cleared
    // below.
    if (layoutKind == 4 && currencyData)
        currencyDataFound = currencyData->FromOwner(*fej, dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT) == 0;
    if (currencyData && !currencyDataFound) currencyData->clear();
    if (currencyDataFound && secondPartner) {
        char key[7] = {};
        std::snprintf(key, sizeof key, "%s", currencyData->rec.atvevokod);
        // An empty code means that no consignee is named, so no search is made for it.
        secondPartnerFound = key[0] &&
                             secondPartner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) == 0 &&
                             std::strcmp(secondPartner->rec.partnerkod, key) == 0;
    }
    if (secondPartner && !secondPartnerFound) secondPartner->clear();
    extraFound = false;
    if (extra) {
        const int32_t key[3] = {h.allomanyjelleg, h.allomanykod, h.tetelszam};
        extraFound = extra->Find(KeyObj(dbrec::szamla::K_SZAMLACIM_AZON, key, sizeof key)) == 0 && extra->rec.allomanyjelleg == key[0] &&
                     extra->rec.allomanykod == key[1] && extra->rec.tetelszam == key[2];
    }
    // The same lookup serves both users. When one is not found its name is emptied, and the print
    // shows no name instead of the previous invoice's.
    for (auto [user, id] : {std::pair{issuer.get(), h.rogzitette}, std::pair{modifier.get(), h.modositotta}}) {
        if (!user) continue;
        const int32_t key = id;
        if (user->Find(KeyObj(dbrec::biltosys::K_FELHASZNALO_FELHASZNALOKOD, &key, sizeof key)) != 0 ||
            user->rec.felhasznalokod != key)
            user->rec.felhasznalonev[0] = 0;
    }
    {
        const int32_t key = static_cast<int32_t>(company);
        if (companyData->Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &key, sizeof key)) != 0 ||
            companyData->rec.cegkod != key)
            companyData->clear();
    }
    // Each document of a range is titled by its own kind: a cancellation among normal invoices
    // prints as a cancellation, whatever document the job was started from.
    const long ownMode = DocumentPrintMode(h);
    // The title caption is read again only when the kind changes, and this comes before the
    // fallback below, which copies captions.szamla.
    if (ownMode != captionPrintMode) ReadTitleCaption(ownMode);
    printModeFound = invoicePrintMode->Find(ownMode) == 0 && invoicePrintMode->rec.nyomtatasimodkod == ownMode;
    if (!printModeFound) {
        // An unknown print mode takes its heading from the caption, so the layouts can print
        // fejlec without checking printModeFound.
        copyCut(invoicePrintMode->rec.fejlec, sizeof invoicePrintMode->rec.fejlec, captions.szamla);
        invoicePrintMode->rec.nev[0] = 0;
    }
    correctionReference = CorrectionReference(h);
    paymentFound = false;
    if (task.param && task.param->IsOpen()) {
        paymentFound = payment->Find(h.fizmodkod) == 0 && payment->rec.fizetesimodkod == h.fizmodkod;
    }
    if (!paymentFound) payment->rec.fizetesimodnev[0] = 0;
    sellerFound = seller->FromOwner(*fej, dbrec::szamla::S_SZAMLAFEJSZLACEG) == 0;
    if (!sellerFound) seller->clear();

    // The cash document of an invoice paid at once (first print only).
    invoiceCash = 0;
    // Paid at once means that the due date is not later than the issue date. The posting must also
    // name a complete cash document: one zero among its three key parts clears invoiceCash.
    if (cashDocument && !reprint && h.hatarido <= h.kelt &&
        posting->FromOwner(*fej, dbrec::szamla::S_SZAMLAFEJSZLAPENZKONTIR) == 0) {
        const szlapenzkontir_rec& k = posting->rec;
        invoiceCash = k.bizjelleg != 0 && k.bizadatbaziskod != 0 && k.biztetelszam != 0;
    }

    // The invoice note.
    {
        VariLenText note(dbrec::szamla::S_SZAMLAFEJMEGJ, task.invoice);
        note.SetOwner(fej.get(), 1);
        const long length = note.Length();
        if (length > 0) {
            // The note is taken by its length, so the buffer need not be terminated.
            SplitNote(std::string(note.Buffer(), static_cast<size_t>(length)).c_str());
        } else if (TNoteLines* lines = notes ? invoiceNotes.get() : &noteLines) {
            // Without a note the line count must be zeroed, or the previous invoice's lines would
            // still stand. Which list is meant depends on the notes option.
            lines->count = 0;
        }
    }

    transaction[0] = 0;
    if (transactionNumber) {
        const char* prefix = "Tranzakciószám:"_cp;
        const size_t n = std::strlen(prefix);
        // The walk does not stop at a match, so the last item name with this prefix supplies the
        // number; text too long for the field is cut.
        for (bool on = FirstItem(); on; on = NextItem())
            if (std::strncmp(tetel->rec.megnevezes, prefix, n) == 0)
                std::snprintf(transaction, sizeof transaction, "%s", tetel->rec.megnevezes + n);
    }
    // The item walks above may already have set the warehouse through FirstItem and NextItem; it
    // is cleared so that the printing walk determines it anew.
    warehouse = 0;
    dualItemPrinted = 0;
    MakeInvoiceJobName(pad->rec.szamlajel, padFound && pad->rec.allomanyjelleg == h.allomanyjelleg &&
                                               pad->rec.allomanykod == h.allomanykod,
                       h.tetelszam, h.szamlaszam, h.vevokod);
    // Forint equivalents need both an exchange rate and a currency code; a zero rate turns them
    // off.
    hufEquivalent = hufInCurrency && h.arfolyam != 0 && h.mnbkod[0];
    return 0;
}

// Returns the line naming the invoice that this one corrects, or an empty string when it corrects
// none.
std::string TSzamlaRootQuery::CorrectionReference(const szamlafej_rec& h) {
    // An invoice that names another one and is not cancelled itself either cancels or corrects
    // it; the base type of its kind tells which (a kind missing from the type list is built in
    // and its own base type). A cancelling invoice names its original in its text line.
    if ((h.sztornirozva & 1) != 0 || h.stornosorszam == 0) return {};
    NYOMTATASIMOD kind;
    if (kind.Ervenytelenito(h)) return {};
    // A record of its own is used for the search, so fej stays on the invoice being printed.
    SZAMLAFEJ original(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, nullptr));
    const int32_t key[3] = {h.allomanyjelleg, h.allomanykod, h.stornosorszam};
    const bool found = original.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)) == 0 &&
                       original.rec.allomanyjelleg == key[0] && original.rec.allomanykod == key[1] &&
                       original.rec.tetelszam == key[2];
    std::string text = "Helyesbített számla: "_cp;
    // If the original cannot be read, its serial number takes the place of invoice number and
    // date.
    if (!found) return text + std::to_string(h.stornosorszam) + " sorszám"_cp;
    // The length is limited to the field size, so a number that fills the whole field without a
    // terminator is still read correctly.
    text += std::string(original.rec.szamlaszam, strnlen(original.rec.szamlaszam, sizeof original.rec.szamlaszam));
    return text + ", kelte: " + DateByTemplate(original.rec.kelt);
}

// Works from the bucket's total forint net, not from a sum of item VAT amounts; buckets outside
// the three rates give 0.
double TSzamlaRootQuery::ForintVat(int bucket) const {
    if (bucket < TVatBuckets::Rate1 || bucket > TVatBuckets::Rate3) return 0;
    return ForintVatOf(hufSums.net[bucket], rates[bucket], hufWhole != 0);
}

bool TSzamlaRootQuery::FirstItem() {
    const szamlafej_rec& h = fej->rec;
    const int32_t key[4] = {h.allomanyjelleg, h.allomanykod, h.tetelszam, 1};
    // Status 2 is accepted as well, and the three invoice fields then decide. The item number 1 in
    // the key is not compared, so an invoice whose items start at a higher number is not ruled
    // out.
    int st = tetel->Find(KeyObj(dbrec::szamla::K_SZAMLATETEL_AZON, key, sizeof key));
    bool on = (st == 0 || st == 2) && tetel->rec.allomanyjelleg == key[0] &&
              tetel->rec.allomanykod == key[1] && tetel->rec.tetelszam == key[2];
    // Keeps the first positive warehouse code met on the walk; later items do not change it until
    // it is reset to 0.
    if (on && !warehouse && tetel->rec.raktarkod > 0) warehouse = tetel->rec.raktarkod;
    return on;
}

// Continues from the current position of tetel, so nothing may move that record during a walk. The
// walk ends at the first item of another invoice.
bool TSzamlaRootQuery::NextItem() {
    const szamlafej_rec& h = fej->rec;
    const bool on = tetel->Goto(NavNext) == 0 && tetel->rec.allomanyjelleg == h.allomanyjelleg &&
                    tetel->rec.allomanykod == h.allomanykod && tetel->rec.tetelszam == h.tetelszam;
    if (on && !warehouse && tetel->rec.raktarkod > 0) warehouse = tetel->rec.raktarkod;
    return on;
}

// A positive key must equal one of the rates exactly, and the first match wins. Otherwise the
// rounded key decides: 0 gives Zero or, under vatExempt, Tam; -1 gives Tam and -6 gives Tam + 5. A
// key of 27 without a matching rate gives -1.
int TSzamlaRootQuery::BucketOf(double key) const {
    if (key > 0)
        for (int i = 0; i < 3; ++i)
            if (key == rates[i]) return TVatBuckets::Rate1 + i;
    const long k = std::lround(key);
    if (k == 0) return vatExempt ? TVatBuckets::Tam : TVatBuckets::Zero;
    if (k >= -6 && k <= -1) return TVatBuckets::Tam + static_cast<int>(-k - 1);
    return -1;
}

// VAT is kept for the three rates only. For a key without a bucket nothing is added and -1 is
// returned.
int TSzamlaRootQuery::AddToBuckets(double key, double net, double vat) {
    const int bucket = BucketOf(key);
    if (bucket >= 0) {
        sums.net[bucket] += net;
        if (bucket <= TVatBuckets::Rate3) sums.vat[bucket] += vat;
    }
    return bucket;
}

double TSzamlaRootQuery::ItemNet(double quantity, double price, int decimals) const {
    // Bit 1 of the pad's rounding outranks the requested decimals, and a negative count stands for
    // itemPrec. 2.5 units at 19.90 make 49.75 with two decimals, but 50 with that bit set.
    return Round(quantity * price, padRounding & 1 ? 0 : decimals < 0 ? itemPrec : decimals);
}

double TSzamlaRootQuery::ItemVat(double key, double net) const {
    // The key is a percentage, hence the 0.01: 27 on a net of 1000 gives 270. Negative keys are
    // exempt kinds and give 0.
    return Round((key < 0 ? 0.0 : key) * net * 0.01, VatDecimals());
}

// Walks the items and stops at the first one that would be left out of the totals. It relies on
// the rates chosen by QueryNonFilterData and moves tetel, so printing has to begin with FirstItem
// afterwards.
int TSzamlaRootQuery::CheckItemBuckets() {
    unbucketedItem = 0;
    for (bool on = FirstItem(); on; on = NextItem()) {
        // A line whose rounded quantity is zero carries no amount, so its key does not matter.
        if (Round(tetel->rec.mennyiseg, quantityDecimals) == 0) continue;
        if (BucketOf(tetel->rec.afakulcs) >= 0) continue;
        unbucketedItem = tetel->rec.tetelsorszam;
        unbucketedKey = tetel->rec.afakulcs;
        char text[300];
        std::snprintf(text, sizeof text,
                      "A(z) %s számla %d. tételének ÁFA kulcsa (%g)\negyik kulcsához sem tartozik,\n"
                      "ezért a számla nem nyomtatható!"_cp,
                      fej->rec.szamlaszam, unbucketedItem, unbucketedKey);
        ErrorMessageBox(nullptr, "Számla nyomtatás"_cp, text);
        return kInvoiceItemWithoutBucket;
    }
    return 0;
}

int TSzamlaRootQuery::SameChar(char a, char b) const {
    const char x[2] = {a, 0}, y[2] = {b, 0};
    return rstrcmp(x, y, 0);
}

void TSzamlaRootQuery::PrintJobHeader() {
    pageNumber = 1;
    TPrnOut& out = *prnOut;
    out.AddNumberofCopies(copies);
    // The logo is sent only when it has both a name and a file.
    if (logoName[0] && !logoFile.empty()) out.AddImage(logoFile.c_str(), logoName);
    out << pageout::header;
    if (printJobName) {
        char directive[96];
        std::snprintf(directive, sizeof directive, "!/*job*/%s", jobName);
        out.AddStr(directive, 9);
        out << pageout::linefeed;
    }
    out << pageout::data;
}

void TSzamlaRootQuery::PrintPageFooter() {
    TPrnOut& out = *prnOut;
    // Feeds the unused part of the page so that the footer stands at the same height however many
    // items were printed.
    if (lineBudget > linesUsed) out.AddLineFeed(lineBudget - linesUsed);
    char text[200];
    if (eInvoice) {
        out << pageout::form(11) << pageout::cellseparator << pageout::form(14);
        std::snprintf(text, sizeof text, "%s [eSzla] - %s", reprint ? captions.emasolat : captions.eeredeti,
                      captions.oldal);
    } else {
        out << pageout::form(14) << pageout::cellseparator;
        const char* copyText = reprint ? captions.ujraEredeti : captions.eredeti;
        if (copyNumbering || copyCount)
            std::snprintf(text, sizeof text, "%s - %s - %s", copyText, captions.peldanyszam, captions.oldal);
        else
            std::snprintf(text, sizeof text, "%s - %s", copyText, captions.oldal);
    }
    out.AddTotalPageNumber(text);
    out << pageout::linefeed << pageout::linefeed;
    // The parameter holds both parts of the version in one number: 1203 prints as 12.3, without a
    // leading zero in the second part.
    std::snprintf(text, sizeof text, "Jövedéki verzió: %ld.%ld"_cp, companyParam31 / 100, companyParam31 % 100);
    out << pageout::form(15) << text << pageout::linefeed;
    // The cheque belongs to the page with the totals, because its amount comes from the finished
    // sums; it has to go out before the form feed.
    if (totalsPhase && postalCheque) PrintPostalCheque();
    out << pageout::formfeed;
    // The footer closes the page, so the counters are already set for the next one when it
    // returns.
    ++pageNumber;
    linesUsed = 0;
}

void TSzamlaRootQuery::PrintPostalCheque() {
    TPrnOut& out = *prnOut;
    const double amount = Round(sums.Total(), 0);
    // The cheque is for forint only: an invoice with a currency code, or one whose rounded total
    // is zero or negative, gets none.
    if (fej->rec.mnbkod[0] || amount <= 0) return;
    using pageout::blank;
    using pageout::form;
    using pageout::linefeed;
    char buf[128];
    std::snprintf(buf, sizeof buf, "***%.0f***", amount);
    out << linefeed << form(16) << linefeed << linefeed;
    out << form(17) << buf << blank << buf << form(16) << blank << blank << linefeed;
    out << form(16) << blank << blank << blank << blank << fej->rec.szamlaszam << linefeed;
    char words[512], framed[520];
    NumtoText(std::fabs(amount), words);
    UpperFirstLetter(words);
    std::snprintf(framed, sizeof framed, "*%s*", words);
    // Each block holds three rows of fixed width one after another, so row i starts at i * width.
    // The narrow and the wide copy are broken separately and may differ in their number of rows.
    char shortLines[3 * 29] = {}, longLines[3 * 49] = {};
    const int s = MakeUp(framed, 3, 29, shortLines), l = MakeUp(framed, 3, 49, longLines);
    const auto row = [](const char* block, int width, int count, int i) -> const char* {
        return i < count ? block + i * width : "";
    };
    out << row(shortLines, 29, s, 0) << blank << row(longLines, 49, l, 0) << blank << fej->rec.vevokod << linefeed;
    // The middle row is filled only when the words need three lines. With two lines the second
    // goes to the last row and the middle stays empty; with one line both remain empty.
    out << (s == 3 ? row(shortLines, 29, s, 1) : "") << blank << (l == 3 ? row(longLines, 49, l, 1) : "") << blank
        << blank << blank << linefeed;
    out << (s >= 2 ? row(shortLines, 29, s, s - 1) : "") << blank << (l >= 2 ? row(longLines, 49, l, l - 1) : "")
        << blank << blank << blank << linefeed << linefeed;
    std::string first = fej->rec.szamlaszam, second = fej->rec.vevokod, third;
    // Splits the number to fit the three identifier rows: the twelve characters ABC123456789
    // become ABC and 123456789, and the customer code moves to the third row. A shorter number
    // stays whole, with the customer code second and the third row empty.
    if (first.size() >= 12) {
        third = second;
        second = first.substr(first.size() - 9);
        first.resize(first.size() - 9);
    }
    out << linefeed << blank << first << linefeed << blank << second;
    if (payerCodeKind) {
        char code[64];
        if (payerCodeKind == 2)
            MakePadPayerCode(code, pad->rec.szamlajel, fej->rec.szamlaszam);
        else
            MakePayerCode(code, fej->rec.vevokod, fej->rec.szamlaszam, payerWithCustomer);
        out << form(17) << code << form(16);
    }
    out << linefeed << blank << third << linefeed << linefeed;
    // The empty entry keeps a blank row between street and postal code. Each entry is printed
    // twice, once for either half of the cheque.
    const std::pair<const char*, unsigned> address[] = {
        {fej->rec.vevonev, 30}, {fej->rec.varos, 20}, {fej->rec.utca, 30}, {"", 0}, {fej->rec.iranyitoszam, 10}};
    for (const auto& [text, length] : address) {
        out << form(16);
        out.AddStr(text, length);
        out << blank << blank << form(17);
        out.AddStr(text, length);
        out << blank << linefeed;
    }
    out << form(16);
}

// Prints nothing itself but leaves a request in PendingCashPrint. It follows the invoice's posting
// to its finance document, from there to the write-off and on to the cash document; if a step
// fails, no request is made.
void TSzamlaRootQuery::RequestCashDocumentPrint() {
    if (!financeDbOpen || !task.finance) return;
    MakeCurrent();
    BIZONYLATFEJ document;
    KIVEZETES writeOff;
    GroupLock cashLock('r', &document, &writeOff, nullptr);
    if (cashLock.Lock() != 0 || cashLock.GetLockStatus() != 2) return;
    const szlapenzkontir_rec& k = posting->rec;
    const long cashDesk = pad->rec.penztarkod;
    // The write-off must be of kind 4 and belong to the pad's own cash desk, otherwise the cash
    // document is not one of this desk's.
    if (document.Find(k.bizjelleg, k.bizadatbaziskod, k.biztetelszam) == 0 && document.rec.bizjellegkod == k.bizjelleg &&
        document.rec.bizadatbaziskod == k.bizadatbaziskod && document.rec.tetelszam == k.biztetelszam &&
        writeOff.FromOwner(document) == 0 && writeOff.rec.bizjellegkod == 4 && writeOff.rec.bizadatbaziskod == cashDesk) {
        const long serial = writeOff.rec.tetelszam;
        BIZONYLATFEJ cash;
        const TLinkedDb* finance = IsLinked(2);
        if (cash.Find(4, cashDesk, serial) == 0 && cash.rec.bizjellegkod == 4 && cash.rec.bizadatbaziskod == cashDesk &&
            cash.rec.tetelszam == serial && finance) {
            TPendingCashPrint& p = PendingCashPrint();
            // The request consists of plain values copied out of the records, so it stays usable
            // after they and the lock are gone.
            p.pending = 1;
            p.financeDb = static_cast<int32_t>(finance->number);
            p.cashDesk = static_cast<int32_t>(cashDesk);
            p.serial = static_cast<int32_t>(serial);
            char folder[300];
            GetUserIniPath(window, folder);
            // The user's own folder comes first and the hand-over folder is the fallback. Only the
            // latter gets a trailing delimiter here, so the former has to end with one already.
            const std::string ini =
                std::string(folder[0] ? folder : sys::IncludeTrailingPathDelimiter(handOverFolder).c_str()) + "PENZUGY.INI";
            const TListProfile bizprint("BIZPRINT", ini.c_str());
            // The second argument is the value used when the entry is absent: division 1 and two
            // copies, with the two switches off.
            p.division = bizprint.GetInt("OSZTAS", 1);
            p.copies = bizprint.GetInt("PELDANY", 2);
            p.character = bizprint.GetInt("KARAKTERES", 0);
            p.posted = bizprint.GetInt("KONTIROZOTT", 0);
        }
    }
    // Reached whether or not a request was made; an early return added above would skip this
    // unlock.
    cashLock.Unlock();
}
