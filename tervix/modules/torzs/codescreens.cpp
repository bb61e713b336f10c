/*
 * Describes four code screens as constant tables and opens them through one template. Each opener
 * pairs a CodeScreenSpec with a table type; Open passes both to OpenCodeScreen with a factory that
 * builds the form when one is needed. The global pointers tie an opener to its form and let
 * CloseTorzsCodeScreens delete what is open.
 */
#include "tervix/modules/torzs/codescreens.h"

#include "tervix/db/datasets/anyag/jellemzocds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/biltosys/bankcds.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"

TCodeScreenForm* BankForm = nullptr;
TCodeScreenForm* AnyagjellemzoForm = nullptr;
TCodeScreenForm* CikkcsoportForm = nullptr;
TCodeScreenForm* MennyegysegForm = nullptr;

namespace {

// The specs hold the address of this function rather than a database, so the lookup happens when a
// screen asks for it. The result is null when the service is absent, but d itself must not be
// null.
RDMDb* SystemDb(TShellDMod* d) { return d->GetBiltosys() ? d->GetBiltosys()->GetBiltosysDb() : nullptr; }
RDMDb* StockDb(TShellDMod* d) { return d->GetAnyag() ? d->GetAnyag()->GetAnyagDb() : nullptr; }

// The values are matched to members by position, and the field and control names are plain
// strings, so the compiler does not notice a misspelt one. The edit list may go beyond the grid:
// orszagkod and orszag can be edited here but have no column.
const CodeScreenSpec kBank{
    "Bankok",
    "bankkod",
    16006,
    {{"bankkod", 30, true, 16006, nullptr, nullptr},
     {"rovidnev", 100, true, 0, nullptr, nullptr},
     {"banknev", 150, false, 0, nullptr, nullptr},
     {"swift", 80, true, 0, nullptr, nullptr},
     {"iranyitoszam", 40, true, 0, nullptr, nullptr},
     {"varos", 80, true, 0, nullptr, nullptr},
     {"utcahazszam", 100, false, 0, nullptr, nullptr}},
    {{"edKod", "bankkod", nullptr, 60, true},
     {"edRovidnev", "rovidnev", nullptr, 160},
     {"edNev", "banknev", nullptr, 220},
     {"edSWIFT", "swift", nullptr, 100},
     {"edIrszam", "iranyitoszam", "Ir.szám"_cp, 80},
     {"edHelyseg", "varos", "Helység"_cp, 200},
     {"edUtca", "utcahazszam", nullptr, 200},
     {"edOrszagkod", "orszagkod", nullptr, 40},
     {"edOrszagnev", "orszag", nullptr, 200}},
    {"bankkod", "rovidnev"},
    false,
    "edRovidnev",
    1,
    &SystemDb,
};

// The number key's edit carries a closing true here, as in the other specs used with
// NumberedCodeTable; the specs with a text key leave it out.
const CodeScreenSpec kAnyagjellemzo{
    "Jellemzők"_cp,
    "jellemzokod",
    11000,
    {{"jellemzokod", 40, true, 11000, nullptr, nullptr}, {"jellemzonev", 200, false, 11001, nullptr, nullptr}},
    {{"edKod", "jellemzokod", nullptr, 60, true}, {"edNev", "jellemzonev", nullptr, 240}},
    {"jellemzokod", "jellemzonev"},
    true,
    "edNev",
    1,
    &StockDb,
};

// The only spec here that sets the member after the database function; the others leave it at its
// default.
const CodeScreenSpec kCikkcsoport{
    "Cikkcsoportok",
    "cikkcsoportkod",
    1006,
    {{"cikkcsoportkod", 40, false, 1006, nullptr, nullptr},
     {"nev", 200, false, 1007, nullptr, nullptr},
     {"itj", 100, false, 0, nullptr, nullptr}},
    {{"edKod", "cikkcsoportkod", nullptr, 60, true}, {"edNev", "nev", nullptr, 240}, {"edSZJ", "itj", "VTSZ", 140}},
    {"cikkcsoportkod", "nev"},
    true,
    "edNev",
    1,
    &StockDb,
    true,
};

// The unit's name is itself the key, so one column, one edit and one listed field are enough.
const CodeScreenSpec kMennyegyseg{
    "Mennyiségi egységek"_cp,
    "egysegnev",
    10000,
    {{"egysegnev", 200, false, 10000, nullptr, "Mennyiségi egység"_cp}},
    {{"edNev", "egysegnev", nullptr, 80}},
    {"egysegnev"},
    true,
    "edNev",
    1,
    &StockDb,
};

using BankTable = NumberedCodeTable<bank_rec, dbrec::biltosys::BANK, dbrec::biltosys::K_BANK_BANKKOD, TDBWBankCDS>;
using JellemzoTable = NumberedCodeTable<anyagjellemzo_rec, dbrec::anyag::ANYAGJELLEMZO,
                                        dbrec::anyag::K_ANYAGJELLEMZO_JELLEMZOKOD, TDBWAnyagjellemzoCDS>;
using CikkcsoportTable = NumberedCodeTable<cikkcsoport_rec, dbrec::anyag::CIKKCSOPORT,
                                           dbrec::anyag::K_CIKKCSOPORT_CIKKCSOPORTKOD, TDBWCikkcsoportCDS>;
using MennyegysegTable =
    TextCodeTable<anyagmegyseg_rec, dbrec::anyag::ANYAGMEGYSEG, dbrec::anyag::K_ANYAGMEGYSEG_EGYSEGNEV, 7, TDBWAnyagmegysegCDS>;

// The form keeps the address of the global pointer, which is why it comes in by reference. Each
// new form gets its own table object and owns it through the unique_ptr.
template <class Table>
bool Open(TorzsGuiModule* module, TCodeScreenForm*& global, const CodeScreenSpec& spec, void* request) {
    return OpenCodeScreen(
        module, spec.rightsModule, global,
        [&] { return new TCodeScreenForm(module->Front()->Owner(), &global, module, spec, std::make_unique<Table>()); },
        request);
}

}  // namespace

// Nothing checks that a table type, a pointer and a spec belong together, so a new opener must
// name three that match.
bool OpenBankForm(TorzsGuiModule* m, void* r) { return Open<BankTable>(m, BankForm, kBank, r); }
bool OpenAnyagjellemzoForm(TorzsGuiModule* m, void* r) { return Open<JellemzoTable>(m, AnyagjellemzoForm, kAnyagjellemzo, r); }
bool OpenCikkcsoportForm(TorzsGuiModule* m, void* r) { return Open<CikkcsoportTable>(m, CikkcsoportForm, kCikkcsoport, r); }
bool OpenMennyegysegForm(TorzsGuiModule* m, void* r) { return Open<MennyegysegTable>(m, MennyegysegForm, kMennyegyseg, r); }

// Deleting a null pointer does nothing, so screens that are not open are passed over. A screen
// closed earlier must have set its pointer back to null, or it would be deleted twice.
void CloseTorzsCodeScreens() {
    delete BankForm;
    delete AnyagjellemzoForm;
    delete CikkcsoportForm;
    delete MennyegysegForm;
}
