/*
 * Extends the code screen base for currencies with a row check, a second question before deleting,
 * and a deletion that takes the exchange rates along. Currencies and rates lie in two databases,
 * so eraseRow locks both within one session transaction and passes one status through every step.
 * The rates are found by a key range built from the currency code.
 */
#include "tervix/modules/torzs/devizaform.h"

#include <cstring>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"

TCodeScreenForm* DevizaForm = nullptr;

namespace {

RDMDb* SystemDb(TShellDMod* d) { return d->GetBiltosys() ? d->GetBiltosys()->GetBiltosysDb() : nullptr; }

using DevizaTable = TextCodeTable<deviza_rec, dbrec::biltosys::DEVIZA, dbrec::biltosys::K_DEVIZA_MNBKOD, 5, TDBWDevizaCDS>;

// The key of an exchange rate as stored: the code text[5], then the date as a long, 9 bytes.
struct ArfolyamAzon {
    // A byte array, because a struct of char[5] and a 32-bit date would normally be padded to 12
    // bytes and no longer match the stored key.
    char bytes[9];
};
// At most 4 characters are copied into the zeroed key, so byte 4 stays a zero. EUR with date 0
// gives E, U, R and six zero bytes. The date starts at the odd offset 5, hence the memcpy.
ArfolyamAzon RateKey(const AnsiString& code, int32_t date) {
    ArfolyamAzon k{};
    std::strncpy(k.bytes, code.c_str(), 4);
    std::memcpy(k.bytes + 5, &date, sizeof date);
    return k;
}
using RatesOf = TypedRecSelector<ArfolyamAzon, dbrec::param::ARFOLYAM, dbrec::param::K_ARFOLYAM_AZON, ByteStructManipSL<5>>;

const CodeScreenSpec kDeviza{
    "Devizanemek",
    "mnbkod",
    1006,
    {{"mnbkod", 60, true, 1006, nullptr, nullptr},
     {"devizanev", 200, false, 0, nullptr, nullptr},
     {"valtasiegyseg", 50, true, 0, nullptr, nullptr},
     {"fontossag", 60, true, 1002, nullptr, nullptr}},
    {{"edMnbkod", "mnbkod", "MNB kód"_cp, 60},
     {"edNev", "devizanev", "Név"_cp, 240},
     {"edEgyseg", "valtasiegyseg", "Váltási egység"_cp, 60},
     {"edFontossag", "fontossag", "Fontosság"_cp, 60}},
    {"mnbkod", "devizanev", "valtasiegyseg"},
    true,
    "edMnbkod",
    1,
    &SystemDb,
};

}  // namespace

TDevizaForm::TDevizaForm(TComponent* owner, TorzsGuiModule* module)
    : TCodeScreenForm(owner, &DevizaForm, module, kDeviza, std::make_unique<DevizaTable>()) {}

// A wrong unit is refused, a wrong importance is corrected: unit 50 stops the save, while
// importance 0 or 250 becomes 100 and the row passes. The unit comes first, so a refused row is
// not changed.
bool TDevizaForm::checkRow() {
    const int unit = edit->FieldByName("valtasiegyseg")->AsInteger();
    if (unit != 1 && unit != 10 && unit != 100 && unit != 1000) {
        showIncorrectData("Váltási egység"_a.c_str(), nullptr);
        return false;
    }
    const int importance = edit->FieldByName("fontossag")->AsInteger();
    if (importance < 1 || importance > 100) {
        DisableDataChange quiet(editSource);
        edit->Edit();
        edit->FieldByName("fontossag")->SetAsInteger(100);
        edit->Post();
    }
    return true;
}

// No is the default answer, and only an explicit yes lets the deletion go on.
bool TDevizaForm::confirmMore() {
    return askQuestion(module_->GetText("torzsmsg_devtorles"), module_->GetText("torzsmsg_devtorles_desc").c_str(),
                       kAnswerYes | kAnswerNo, kAnswerNo) == kAnswerYes;
}

// Both ends of the range are the same key, so only this currency matches. The caller must already
// hold the transaction and the write lock.
int TDevizaForm::eraseCurrency(RDMDb* systemDb) {
    const DevizaTable::Key k = DevizaTable::Of(currentKey_.text);
    DevizaTable::Range one{k, k};
    return find_erase_rec(one, false, nullptr, systemDb);
}

int TDevizaForm::eraseRow() {
    // The rates and the currency go together or not at all: a currency that could not be erased
    // keeps its rates.
    TShellDMod* d = dmod();
    DKYSession* session = d ? d->GetSession() : nullptr;
    RDMDb* systemDb = database();
    RDMDb* paramDb = d && d->GetParam() ? d->GetParam()->GetParamDb() : nullptr;
    // Tested before the transaction starts, so this return has nothing to undo.
    if (!session || !systemDb || !paramDb) return kNoDatabase;
    const AnsiString code = list->FieldByName("mnbkod")->AsString();
    // Dates from 0 to the largest 32-bit integer span the rates of this one code. The code comes
    // from the list row while eraseCurrency uses currentKey_, so both must stand for the same
    // currency.
    const ArfolyamAzon from = RateKey(code, 0), to = RateKey(code, 2147483647);
    if (!session->beginTrans("devizaTorles")) return kNoTransaction;
    RDMLocks rateLocks(paramDb, 'w', dbrec::param::ARFOLYAM, 0);
    RDMLocks currencyLocks(systemDb, 'w', dbrec::biltosys::DEVIZA, 0);
    if (!paramDb->lock(rateLocks)) {
        session->endTrans(true);
        return 5;
    }
    // The rates are already locked at this point, so that lock has to be released as well before
    // the transaction is given up.
    if (!systemDb->lock(currencyLocks)) {
        paramDb->unlock(rateLocks);
        session->endTrans(true);
        return 5;
    }
    RatesOf rates{from, to};
    DbRef ref;
    int status = ref.erase(rates, false, nullptr, paramDb);
    if (status == 2) status = 0;  // a currency without rates
    // Reached with 0 only when the rates are gone or there were none; any other status skips the
    // currency and ends the transaction as failed.
    if (status == 0) status = eraseCurrency(systemDb);
    systemDb->unlock(currencyLocks);
    paramDb->unlock(rateLocks);
    session->endTrans(status != 0);
    return status;
}

// Creates the derived form although DevizaForm points to the base type, so the checks and the
// deletion above take effect.
bool OpenDevizaForm(TorzsGuiModule* module, void* request) {
    return OpenCodeScreen(
        module, 1, DevizaForm, [&]() -> TCodeScreenForm* { return new TDevizaForm(module->Front()->Owner(), module); },
        request);
}
