// What the stock module's posting forms share: the warehouse and movement-type lists, the
// invoice-link text of a document head, the module's switch numbers, and a fixed-text copy.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/sys/ansistring.h"
#include "tervix/modules/szamla/szamlaparams.h"

class KeszletGuiModule;
class TDBWAnyagfejCDS;
class TDBWMozgasnemCDS;
class TDBWRaktarCDS;
class TShellDMod;
class RDMDb;

namespace keszlet {

constexpr int kDbEditor = 7;
constexpr int kRaktariKonyveles = 27;
constexpr int kTobbRaktar = 28;
constexpr int kSzallitolevel = 35;
constexpr int kXLSRiport = 49;
constexpr int kStockModule = 7;
constexpr int32_t kWarehouseLimit = 40960;  // codes from here on are not the user's warehouses
constexpr int32_t kMaxNumber = 2147483647;

TShellDMod* DMod(KeszletGuiModule* module);
RDMDb* StockDb(KeszletGuiModule* module);
// The company of the stock database (the rights checks' company).
int StockCompany(KeszletGuiModule* module);

// Every warehouse into the list under a read lock, the list's controls off meanwhile; 0 or the
// service's status.
int ReadWarehouses(KeszletGuiModule* module, TDBWRaktarCDS* list);
// The filter of the posting forms: no auxiliary journal and a code below 40960.
void FilterPostingWarehouses(TDBWRaktarCDS* list);
// The movement types with codes from `first` on; 0 or the status.
int ReadMovementTypes(KeszletGuiModule* module, TDBWMozgasnemCDS* list, int32_t first);
// Appends the row {mozgasnemkod, mozgastipuskod 0, nev}.
void AddMovementTypeRow(TDBWMozgasnemCDS* list, int32_t code, const char* name);

// "%d-%d-%d" of the head's invoice link when all three parts are set, else empty.
AnsiString InvoiceLinkText(TDBWAnyagfejCDS* head);
bool HasInvoiceLink(TDBWAnyagfejCDS* head);

template <size_t N>
void CopyText(char (&target)[N], const AnsiString& text) {
    size_t n = static_cast<size_t>(text.Length());
    if (n > N - 1) n = N - 1;
    for (size_t i = 0; i < N; ++i) target[i] = i < n ? text.c_str()[i] : 0;
}

// The invoice module's search in select mode over one pad, from a serial (-50 when below 1); the
// chosen serial comes back in the request. False without the invoice module.
bool AskInvoiceSerial(KeszletGuiModule* module, SzamlaKeresesFuncParams& request, int32_t padKind, int32_t pad,
                      int32_t serial);

}  // namespace keszlet
