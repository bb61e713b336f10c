/*
 * Prints the price list straight from the selling-price records, with no collecting pass.
 * PrintList walks the price key from the first to the last item code, FilterFunc drops the other
 * price forms met on the way, and each remaining price is split into net, VAT and gross with the
 * VAT rate of its article. FetchList has to load the shared precision table before the number of
 * price decimals can be asked for.
 */
#include "tervix/lists/anyagarlista.h"

#include <algorithm>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagtorzsrange.h"
#include "tervix/lists/anyagdoc.h"
#include "tervix/lists/arformaprec.h"

using namespace pageout;

namespace {

// The item group whose price-form settings tell whether stored prices are net.
constexpr int32_t kArformaCsoport = 16384;

#pragma pack(push, 1)
// Used as raw key bytes with sizeof, so packing, field order and the 17-byte code are part of the
// key.
struct PriceKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t arforma;
};
struct SettingKey {
    int32_t cikkcsoportkod, arforma;
};
#pragma pack(pop)

// The record of the article price forms: locked with the others, never read.
struct aruarforma_bytes {
    unsigned char bytes[34];
};
class ARUARFORMA : public ListRecord<aruarforma_bytes, dbrec::anyag::ARUARFORMA, ListDb::Stock> {
public:
    ARUARFORMA() : ListRecord(KeyObj()) {}
    const char* GetName() override { return "ARUARFORMA"; }
    const char* RecName() override { return "ARUARFORMA_REC"; }
};

}  // namespace

TAnyagArlistaQuery::TAnyagArlistaQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                       const char* jobSection, TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false) {
    needsParamDb = true;
    // The table hangs on one shared pointer that TAnyagAruTorzsQuery also replaces and deletes, so
    // the code counts on one such list being alive at a time. Deleting first frees a table left by
    // an earlier one.
    delete TheArformaPrec();
    TheArformaPrec() = new ArformaPrec;
}

TAnyagArlistaQuery::~TAnyagArlistaQuery() {
    delete TheArformaPrec();
    TheArformaPrec() = nullptr;
}

void TAnyagArlistaQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    firstCode = ParamText("PARAM2", 30);
    lastCode = ParamText("PARAM3", 30);
    // Without a last code the range starts and ends at the first code.
    if (lastCode.empty()) lastCode = firstCode;
    priceForm = ParamLong("PARAM4", 1);
}

int TAnyagArlistaQuery::FetchList() {
    if (TheArformaPrec()) TheArformaPrec()->Load(task.param ? task.param->Name() : "");
    int st = SelectRaktar(warehouse);
    // Asked after Load, which supplies the table; 2 decimals are the fallback.
    priceDecimals = TheArformaPrec() ? TheArformaPrec()->PriceDecimals(static_cast<int>(priceForm), 2) : 2;
    return st;
}

int TAnyagArlistaQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ARUTORZS aruObj;
    ELADASIAR arObj;
    CIKKARFORMA settingObj;
    ARUARFORMA aruArformaObj;
    // Set before Run, because AddDirectLocks passes these pointers to the group lock.
    aru = &aruObj, ar = &arObj, setting = &settingObj, aruArforma = &aruArformaObj;
    int st = Run();
    TerminateList();
    aru = nullptr, ar = nullptr, setting = nullptr, aruArforma = nullptr;
    return st;
}

void TAnyagArlistaQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(aru, aruArforma, ar, setting, nullptr); }

// The form is the last part of the key, so the range alone does not select it: between item A with
// form 2 and item C with form 2 lie the prices of item B in all forms.
int TAnyagArlistaQuery::FilterFunc() { return ar->rec.arforma == priceForm; }

std::string TAnyagArlistaQuery::PriceFormName() {
    if (!task.param) return {};
    ARFORMA form;
    form.BindDb(task.param);
    GroupLock local('r', &form, nullptr);
    local.SetTries(3);
    std::string name;
    if (local.Lock() == 0 && local.GetLockStatus() == 2) {
        int32_t key = static_cast<int32_t>(priceForm);
        if (form.Find(&key).IsOk() && form.rec.arformakod == key) name = FieldText(form.rec.arformanev);
    }
    local.Unlock();
    return name;
}

bool TAnyagArlistaQuery::StoredNet() {
    SettingKey key{kArformaCsoport, static_cast<int32_t>(priceForm)};
    if (setting->Find(&key).IsOk() && setting->rec.cikkcsoportkod == key.cikkcsoportkod &&
        setting->rec.arforma == key.arforma)
        return setting->rec.netto != 0;
    return true;
}

int TAnyagArlistaQuery::PrintList() {
    PriceKey from{}, to{};
    from.raktarkod = to.raktarkod = static_cast<int32_t>(warehouse);
    ItemCodeRange(firstCode, lastCode, from.cikkszam, to.cikkszam);
    from.arforma = to.arforma = static_cast<int32_t>(priceForm);
    int st = InitQuery(ar, sizeof from, dbrec::anyag::K_ELADASIAR_AZON, &from, &to, 0);
    // Status 2 means no record left: here the list is empty, while after the loop it is the normal
    // end and becomes 0.
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    ListHeadline("Árlista"_cp, "Árlista"_cp,
                 {PriceFormName().c_str(), "Árforma:"_cp, lastCode.c_str(), "Utolsó kód:"_cp, firstCode.c_str(),
                  "Kezdő kód:"_cp, "", ""},
                 {"Cikkszám"_cp, "Megnevezés"_cp, "Nettó ár"_cp, "ÁFA kulcs"_cp, "ÁFA érték"_cp, "Bruttó ár"_cp});
    *prnOut << autopage(true) << counter(0) << size(50) << form(1);
    // Looked up once, as the whole list has a single price form.
    const bool net = StoredNet();
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        const double price = ar->rec.ar;
        const std::string code = FieldText(ar->rec.cikkszam);
        *prnOut << code;
        double vat = 0;
        if (FindArticleRecord(*aru, code.c_str())) {
            *prnOut << FieldText(aru->rec.nev);
            vat = aru->rec.afakulcs;
        } else {
            *prnOut << blank;
        }
        // A negative rate counts as 0 in the arithmetic, while VatText still gets the original
        // value.
        const double r = vat > 0 ? vat : 0;
        double netPrice, vatAmount, gross;
        // At 20 percent a stored net price of 1000 gives 200 VAT and 1200 gross. A stored gross
        // price of 1200 is divided by 1.2, giving 1000 net and 200 VAT.
        if (net) {
            netPrice = price, vatAmount = price * r / 100, gross = netPrice + vatAmount;
        } else {
            netPrice = price / (1 + r / 100), vatAmount = price - netPrice, gross = price;
        }
        *prnOut << real(netPrice, priceDecimals, nullptr) << VatText(vat) << real(vatAmount, 2, nullptr)
                << real(gross, priceDecimals, nullptr) << linefeed;
        st = GetNextObj();
    }
    return st == 2 ? 0 : st;
}
