/*
 * Translates the calls on a company's parameter database into selections, record stores and
 * transactions of the engine. Most methods resolve their database through paramRef_, which is
 * built on the paramDb_ slot that AttachSession fills, while the VAT methods use biltosysDb_
 * directly. Single parameter reads all pass through readParam, and it and ReadParamok ask a
 * ParamReadAhead for the answer before they turn to the database. Setting one parameter reads it
 * first and then goes to CreateParam or UpdateParam, which check the value kinds and call
 * written() before they store anything. The read-aheads in use form a chain whose head is shared
 * by the whole program. Results are engine or dbw status numbers, 0 meaning success.
 */
#include "tervix/services/DBWParam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sys/datetime.h"
#include "platform/sys/format.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/inmemory.h"
#include "tervix/db/records/param.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "tervix/services/qzstores.h"

namespace {

using namespace dbrec::param;
using dbw::kMaxLong;

// The value kinds of a parameter.
enum ParamKind { kText = 1, kInteger = 3, kSwitch = 5, kNumber = 6, kDate = 11 };

using ParamByKod = TypedSingleRecSelector<int32_t, STR50PARAM, K_STR50PARAM_KOD, ByteStructManipL>;

// kDate has no entry here, although KnownKind accepts it and ValueText can format it.
const dbw::CodeListEntry kParamTipusok[] = {
    {kSwitch, "Kapcsoló"_cp}, {kText, "Szöveg"_cp}, {kInteger, "Egész"_cp}, {kNumber, "Szám"_cp}, {0, ""},
};
// The closing entry has code -1 because 0 is a real code in this list; the list of parameter kinds
// above can close with 0.
const dbw::CodeListEntry kArfolyamTipusok[] = {
    {1, "Vételi"_cp}, {0, "Eladási"_cp}, {2, "MNB Közép"_cp}, {-1, ""},
};

// The value of a parameter record as text, whatever its kind (empty for an unknown kind).
AnsiString ValueText(const str50param_rec& r) {
    // The member names mislead: in a parameter record rogzitesdatum holds the value kind,
    // rogzitesido the numeric value and rogzitette the group. Only texts use adat.
    switch (r.rogzitesdatum) {
        // The length is bounded by the member's size, so a text that fills adat without a closing
        // zero is still read correctly.
        case kText: return AnsiString(r.adat, static_cast<int>(strnlen(r.adat, sizeof r.adat)));
        case kInteger: return IntToStr(r.rogzitesido);
        case kSwitch: return BoolToStr(r.rogzitesido != 0, true);
        // Numbers are stored as integers scaled by 10000: 12500 stands for 1.25.
        case kNumber: return FloatToStr(r.rogzitesido / 10000.0);
        case kDate: {
            TDateTime d;
            // A zero date, or one that cannot be converted, gives an empty text instead of an
            // error.
            return r.rogzitesido != 0 && LongToDateChecked(d, r.rogzitesido) ? DateToStr(d) : AnsiString();
        }
        default: return AnsiString();
    }
}

// Builds the code from its parts: group 12 and index 7 give 12007. The index must stay within 0 to
// 999, or the code falls into the range of another group. Members not set here are zero.
str50param_rec NewParam(int group, int index, int kind) {
    str50param_rec r{};
    r.kod = group * 1000 + index;
    r.rogzitette = group;
    r.rogzitesdatum = kind;
    return r;
}

// The three rates of a VAT-table record in the order the screens use: the third rate first.
ervenyesafakulcs_rec VatRow(const afatorzs_rec& r) {
    // Stored rates 1, 2, 3 come out as 3, 1, 2.
    ervenyesafakulcs_rec row{};
    row.ervenyes = r.ervenyes;
    row.afa1 = r.afa3;
    row.afa2 = r.afa1;
    row.afa3 = r.afa2;
    return row;
}

// The exact inverse of VatRow: a row with 3, 1, 2 becomes the stored rates 1, 2, 3. The two must
// change together, or a table that is read and written back would have its rates shifted.
afatorzs_rec VatRecord(const ervenyesafakulcs_rec& row) {
    afatorzs_rec r{};
    r.ervenyes = row.ervenyes;
    r.afa3 = row.afa1;
    r.afa1 = row.afa2;
    r.afa2 = row.afa3;
    return r;
}

// A null field reads as an empty text in VCL, so it counts as empty too.
bool TextEmpty(TDataSet* row, const char* name) { return row->FieldByName(name)->AsString().IsEmpty(); }
AnsiString Label(TDataSet* row, const char* name) { return row->FieldByName(name)->DisplayLabel(); }

}  // namespace

// paramRef_ is initialised before paramDb_, following the order of declaration, and so gets the
// address of a slot that has no value yet. The slots are filled by AttachSession in the body.
DBWParam::DBWParam(DKYSession* session) : paramRef_(&paramDb_), session_(session) { AttachSession(); }

DBWParam::~DBWParam() = default;

// Call it again after the session has opened or closed databases, since the slots are plain copies
// of its pointers. The result is true even when a slot ends up null, so it says nothing about
// whether a database is there.
bool DBWParam::AttachSession(DKYSession* session) {
    if (session) session_ = session;
    paramDb_ = session_ ? session_->getModuleDb(1, 0) : nullptr;
    biltosysDb_ = session_ ? session_->getModuleDb(0, 0) : nullptr;
    return true;
}

// ---- module parameters ----

int DBWParam::ReadParamok(RecStore& receiver, int group, int, int, RDMDb* db) {
    // Group 12 covers the codes 12000 to 12999, both ends included. Negative groups always go to
    // the database, because the read-ahead's walk starts at code 0 and would not have their rows.
    if (const ParamReadAhead* ahead = ParamReadAhead::For(paramRef_.database(db)); ahead && group >= 0)
        return ahead->serve(receiver, group * 1000, group * 1000 + 999);
    TypedRecSelector<int32_t, STR50PARAM, K_STR50PARAM_KOD, ByteStructManipL> sel(group * 1000, group * 1000 + 999);
    return paramRef_.select(receiver, sel, true, db);
}

namespace {

// A new value kind has to be added here as well as in ValueText; until then both writers refuse
// it.
bool KnownKind(int kind) {
    return kind == kText || kind == kInteger || kind == kSwitch || kind == kNumber || kind == kDate;
}

// False when a row of the store has a value kind that no parameter has (the store is left at
// its first row again by the writers, which start from it).
bool KindsKnown(RecStore& store) {
    // An empty store passes, and a row that cannot be filled counts as an unknown kind. The check
    // moves the store's position.
    str50param_rec rec{};
    for (bool row = store.first(); row; row = store.next())
        if (!store.fillRecord(&rec, 0) || !KnownKind(rec.rogzitesdatum)) return false;
    return true;
}

}  // namespace

int DBWParam::CreateParam(RecStore& store, int, bool flag, RDMDb* db) {
    if (!paramRef_.database(db)) return dbw::kNoDb;
    // A parameter of an unknown kind is refused, never stored as it came.
    if (!KindsKnown(store)) return dbw::kRefused;
    // Told before the write, so that no later read is answered from rows taken before it. A
    // refused store returns earlier and leaves the read-ahead serving.
    written(paramRef_.database(db));
    return paramRef_.createRecords(store, flag, "create_rec", db);
}

int DBWParam::UpdateParam(RecStore& store, bool flag, RDMDb* db) {
    if (!paramRef_.database(db)) return dbw::kNoDb;
    if (!KindsKnown(store)) return dbw::kRefused;
    written(paramRef_.database(db));
    // All rows are written within one dbw::Write call. The loop stops at the first row that fails
    // and hands back its status; an empty store gives 0.
    return dbw::Write(paramRef_.database(db), flag, "UpdateParam", {STR50PARAM}, {}, [&](RDMDb& d) {
        str50param_rec rec{};
        int status = 0;
        for (bool row = store.first(); row && status == 0; row = store.next()) {
            if (!store.fillRecord(&rec, 0)) return dbw::kNoRow;
            // The one-row store works directly on rec, which is why rec is filled anew before each
            // use.
            TypedSingleRecStore<str50param_rec, STR50PARAM> one(&rec);
            ParamByKod sel(int32_t(rec.kod));  // a copy: the record is packed
            status = crup_rec(sel, one, false, nullptr, &d);
        }
        return status;
    });
}

// An engine error comes back as a status, so a caller can ignore a failed prefetch and simply read
// the parameters afterwards.
int DBWParam::PrefetchParams(std::initializer_list<int> codes, RDMDb* db) {
    RDMDb* d = paramRef_.database(db);
    if (!d) return dbw::kNoDb;
    const std::vector<int32_t> keys(codes.begin(), codes.end());
    try {
        return d->keyPrefetch(K_STR50PARAM_KOD, keys.data(), static_cast<int>(keys.size()));
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// The record is cleared first, so a failed read leaves zeros and not remains of an earlier one.
// Engine errors are turned into a status here, which spares the GetParam methods from catching
// them.
int DBWParam::readParam(str50param_rec& out, int group, int index, bool lock, RDMDb* db) {
    std::memset(&out, 0, sizeof out);
    TypedSingleRecStore<str50param_rec, STR50PARAM> store(&out);
    // With a read-ahead serving, a code it does not have is reported as not found without asking
    // the database, because its walk covered every code from 0 on. The lock argument plays no part
    // then: the read-ahead holds the read lock already.
    if (const ParamReadAhead* ahead = ParamReadAhead::For(paramRef_.database(db))) {
        const str50param_rec* row = ahead->find(group * 1000 + index);
        if (!row) return dbw::kNotFound;
        store.receive(row, 0);
        return 0;
    }
    ParamByKod sel(group * 1000 + index);
    try {
        return paramRef_.selectSingle(store, sel, lock, db);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// A parameter of another kind gives 0 with status 0, so the caller cannot tell it from a stored
// zero. When the read fails, out keeps its value.
int DBWParam::GetParamInt(int& out, int group, int index, bool lock, RDMDb* db) {
    str50param_rec r;
    int status = readParam(r, group, index, lock, db);
    if (status == 0) out = r.rogzitesdatum == kInteger ? r.rogzitesido : 0;
    return status;
}

// The default is set only when the parameter is missing, and the not-found status is still
// returned, so a nonzero result does not mean that out is unusable. After any other error out is
// unchanged, and a parameter of another kind yields 0, not the default.
int DBWParam::GetParamIntDef(int& out, int group, int index, int def, bool lock, RDMDb* db) {
    int status = GetParamInt(out, group, index, lock, db);
    if (status == dbw::kNotFound) out = def;
    return status;
}

// Only a switch can give true; a nonzero integer parameter gives false with status 0.
int DBWParam::GetParamBool(bool& out, int group, int index, bool lock, RDMDb* db) {
    str50param_rec r;
    int status = readParam(r, group, index, lock, db);
    if (status == 0) out = r.rogzitesdatum == kSwitch && r.rogzitesido != 0;
    return status;
}

int DBWParam::GetParamStr(AnsiString& out, int group, int index, bool lock, RDMDb* db) {
    str50param_rec r;
    int status = readParam(r, group, index, lock, db);
    if (status == 0) out = ValueText(r);
    return status;
}

void DBWParam::written(RDMDb* db) {
    for (ParamReadAhead* ahead = ParamReadAhead::For(db); ahead; ahead = ParamReadAhead::For(db)) {
        // Only the answering from memory ends here. The lock_ member is left alone and keeps the
        // parameter records read-locked until the object is destroyed.
        ahead->serving_ = false;
        ahead->rows_.clear();
    }
}

// ---- the parameters of the modules that start together ----

namespace {

// Returns a reference to the head of the chain, so the constructor and destructor can replace it.
// The chain runs from the newest read-ahead to the oldest through outer_.
ParamReadAhead*& ReadAheadInUse() {
    static ParamReadAhead* inUse = nullptr;
    return inUse;
}

}  // namespace

// The previous head is kept in outer_ before this object takes its place. With a null database the
// object still joins the chain, but For never returns it.
ParamReadAhead::ParamReadAhead(RDMDb* paramDb) : db_(paramDb), outer_(ReadAheadInUse()) {
    ReadAheadInUse() = this;
    if (!db_) return;
    // The lock must come before the walk and outlive it: the rows in memory match the database
    // only while no one else can change them.
    lock_ = HoldReadLocks(db_, {STR50PARAM});
    // Refused, nothing is held: each read asks for its lock as without this.
    if (!lock_ || !lock_->locked()) {
        lock_.reset();
        return;
    }
    // Every group's codes in one walk, in the order of their key (which is the groups' order).
    TypedRecSelector<int32_t, STR50PARAM, K_STR50PARAM_KOD, ByteStructManipL> all(0, kMaxLong);
    RecordListStore<str50param_rec> store(STR50PARAM);
    try {
        // Rows are served only after a walk that ended with status 0. A partial list would be
        // harmful, since readParam takes a code missing from it for a parameter that does not
        // exist.
        serving_ = RecSelector::select(all, store, true, db_) == 0;
    } catch (const RDMEngineError&) {
        serving_ = false;
    }
    if (serving_) rows_ = std::move(store.rows);
}

// The loop follows the links themselves and not the objects, so one assignment serves the head and
// the middle alike. In a chain C, B, A, destroying B makes C's outer_ point to A.
ParamReadAhead::~ParamReadAhead() {
    // Taken out of use first, wherever it stands among the ones in use.
    for (ParamReadAhead** at = &ReadAheadInUse(); *at; at = &(*at)->outer_)
        if (*at == this) {
            *at = outer_;
            break;
        }
    // An exception that leaves a destructor ends the program. The lock is therefore released
    // inside this try and not left to the destruction of the member.
    try {
        lock_.reset();
    } catch (...) {
    }
}

// The newest read-ahead of the database decides: if it no longer serves, the result is null and
// older ones of the same database are not asked. Those of other databases are passed over.
ParamReadAhead* ParamReadAhead::For(const RDMDb* db) {
    for (ParamReadAhead* a = ReadAheadInUse(); a; a = a->outer_)
        if (db && a->db_ == db) return a->serving_ ? a : nullptr;
    return nullptr;
}

int ParamReadAhead::serve(RecStore& receiver, int32_t lowest, int32_t highest) const {
    // As the walk of the database would: begun, each row through the store's buffer, ended.
    if (!receiver.begin()) return S_UNAVAIL;
    void* buffer = receiver.recordBuffer();
    // Copies no more than the receiver's record size and no more than one parameter record; a
    // negative size counts as 0.
    const size_t size = std::min(sizeof(str50param_rec), static_cast<size_t>(std::max(receiver.getRecordSize(), 0)));
    for (const str50param_rec& r : rows_) {
        const int32_t kod = r.kod;
        if (kod < lowest || kod > highest) continue;
        // A store that offers a buffer gets each row copied into it; one without a buffer is
        // handed the row in the list directly.
        if (buffer) std::memcpy(buffer, &r, size);
        // A receiver that declines a row ends the walk early. end() still follows, and the result
        // is 0, as it is when no row lies in the range.
        if (!receiver.receive(buffer ? buffer : &r, 0)) break;
    }
    receiver.end();
    return 0;
}

// The pointer leads into rows_ and is valid only until written() clears them or the object is
// destroyed, so the row has to be copied at once, as readParam does.
const str50param_rec* ParamReadAhead::find(int32_t kod) const {
    for (const str50param_rec& r : rows_)
        if (r.kod == kod) return &r;
    return nullptr;
}

// Creates the parameter, or replaces the existing one (its kind and right included).
int DBWParam::setParam(const str50param_rec& rec, bool flag, RDMDb* db) {
    // Reads the old record only to choose between creating and updating. Any status other than
    // found or not found is returned with nothing written.
    if (!paramRef_.database(db)) return dbw::kNoDb;
    str50param_rec old;
    // Recovers the index from the code: 12007 in group 12 gives 7. This relies on rogzitette
    // holding the group, as NewParam sets it.
    int status = readParam(old, rec.rogzitette, rec.kod - rec.rogzitette * 1000, flag, db);
    // The store needs a record it may write to, so the constant argument is copied.
    str50param_rec row = rec;
    TypedSingleRecStore<str50param_rec, STR50PARAM> store(&row);
    if (status == dbw::kNotFound) return CreateParam(store, 0, flag, db);
    if (status == 0) return UpdateParam(store, flag, db);
    return status;
}

int DBWParam::SetParamInt(int value, int group, int index, bool flag, RDMDb* db) {
    str50param_rec r = NewParam(group, index, kInteger);
    r.rogzitesido = value;
    return setParam(r, flag, db);
}

// The length scan stops after 51 characters, which is enough to tell a text of 50, which passes,
// from any longer one.
int DBWParam::SetParamStr(const char* text, int group, int index, bool flag, RDMDb* db) {
    if (!paramRef_.database(db)) return dbw::kNoDb;
    // A text that its column cannot hold is refused, never cut.
    if (text && strnlen(text, kParamTextLength + 1) > static_cast<size_t>(kParamTextLength)) return dbw::kRefused;
    str50param_rec r = NewParam(group, index, kText);
    dbw::CopyMemberText(r.adat, text);
    return setParam(r, flag, db);
}

int DBWParam::ListParamTipusok(RecStore& receiver) { return dbw::HandCodeList(kParamTipusok, receiver); }

int DBWParam::GetAlapDeviza(RecStore& receiver, bool lock, RDMDb* db) {
    if (!paramRef_.database(db)) return dbw::kNoDb;
    dbw::CodeListRow row{};
    // The fallback row is prepared first and replaced only if the read succeeds.
    row.kod = 1;
    std::strcpy(row.szoveg, "Ft");
    str50param_rec r;
    int status = readParam(r, 1, 1, lock, db);
    if (status == 0) {
        // The whole member is cleared before the copy, because the copied characters bring no
        // closing zero: a one-letter code "X" laid over "Ft" would otherwise read "Xt". At most 4
        // characters are taken.
        std::memset(row.szoveg, 0, sizeof row.szoveg);
        std::memcpy(row.szoveg, r.adat, strnlen(r.adat, 4));
    }
    // The row is delivered whatever the read's status, so the receiver gets a currency even after
    // an error.
    receiver.receive(&row, 0);
    return status;
}

// ---- master-data records ----

namespace {
using ArformaSelector = TypedRecSelector<int32_t, ARFORMA, K_ARFORMA_ARFORMAKOD, ByteStructManipL>;
}  // namespace

int DBWParam::ReadArformak(TRecCDS* dataSet, bool lock, RDMDb* db) {
    CDSRecStore<arforma_rec, ARFORMA> store(dataSet);
    ArformaSelector sel(0, kMaxLong);
    return paramRef_.select(store, sel, lock, db);
}

int DBWParam::AskArformak(RDMDb* db) {
    RDMDb* d = paramRef_.database(db);
    if (!d) return dbw::kNoDb;
    // The bounds must stay the same as in ReadArformak, because this asks ahead for the beginning
    // of that very walk.
    ArformaSelector sel(0, kMaxLong);
    return RecSelector::ahead(sel, RecSelector::kListRows, d);
}

namespace {

// The walk of one collection-code key from a text on: as a prefix when there is a text, else
// over the whole range of the selector's bounds.
template <class Sel>
int SelectFrom(DbRef& ref, RecStore& receiver, Sel& sel, bool prefix, bool lock, RDMDb* db) {
    if (prefix) sel.setPrefixMode(true, 0);
    return ref.select(receiver, sel, lock, db);
}

}  // namespace

// The key chosen decides both the order of the rows and the field that the text is matched
// against. The type matters only for the two keys that begin with it.
int DBWParam::ReadGyujtokodok(RecStore& receiver, int keyField, int tipus, const char* text, bool lock, RDMDb* db) {
    const bool empty = !text || !text[0];
    switch (keyField) {
        case K_GYUJTOKOD_GYUJTOKOD: {
            dbw::TextKey<7> lower{};
            dbw::CopyMemberText(lower.text, text);
            // Without a text both bounds are null and the walk covers the whole key.
            TypedRecSelector<dbw::TextKey<7>, GYUJTOKOD, K_GYUJTOKOD_GYUJTOKOD, ByteStructManipS<7>> sel(
                empty ? nullptr : &lower, nullptr);
            return SelectFrom(paramRef_, receiver, sel, !empty, lock, db);
        }
        case K_GYUJTOKOD_GYUJTONEV: {
            dbw::TextKey<31> lower{};
            dbw::CopyMemberText(lower.text, text);
            TypedRecSelector<dbw::TextKey<31>, GYUJTOKOD, K_GYUJTOKOD_GYUJTONEV, ByteStructManipS<31>> sel(
                empty ? nullptr : &lower, nullptr);
            return SelectFrom(paramRef_, receiver, sel, !empty, lock, db);
        }
        case K_TIPUSOSGYUJTOKOD: {
            // With a text, the prefix mode limits the walk and no upper bound is given. Without
            // one, the bounds enclose the type: for type 3 they run from 3 with an empty text to 4
            // with an empty text.
            dbw::LongTextKey<7> lower{tipus, {}}, upper{tipus + 1, {}};
            dbw::CopyMemberText(lower.text, text);
            TypedRecSelector<dbw::LongTextKey<7>, GYUJTOKOD, K_TIPUSOSGYUJTOKOD, ByteStructManipLS<7>> sel(
                &lower, empty ? &upper : nullptr);
            return SelectFrom(paramRef_, receiver, sel, !empty, lock, db);
        }
        case K_TIPUSOSGYUJTONEV: {
            // Bounds work as for the type and code key, with the longer name in place of the code.
            dbw::LongTextKey<31> lower{tipus, {}}, upper{tipus + 1, {}};
            dbw::CopyMemberText(lower.text, text);
            TypedRecSelector<dbw::LongTextKey<31>, GYUJTOKOD, K_TIPUSOSGYUJTONEV, ByteStructManipLS<31>> sel(
                &lower, empty ? &upper : nullptr);
            return SelectFrom(paramRef_, receiver, sel, !empty, lock, db);
        }
        default: return dbw::kNotFound;
    }
}

// Always returns false, so a failed check can return its result directly. Without a text table the
// message keeps what the caller had in it.
bool DBWParam::mandatoryMessage(AnsiString& message) {
    if (messages) message = GetMessageTextOrKey(messages, "msg_mandatory_fields");
    return false;
}

// A type code of 0 counts as missing, like null. The labels list all three fields whichever one is
// empty. A delete needs only the code, and modes other than 4, 8 and 16 pass unchecked.
bool DBWParam::CheckGyujtokod(TDataSet* row, AnsiString& message, AnsiString& fields, int mode) {
    if (mode == 4 || mode == 8) {
        TField* tipus = row->FieldByName("gyujtotipuskod");
        bool ok = !TextEmpty(row, "gyujtokod") && !TextEmpty(row, "gyujtonev") && !tipus->IsNull() &&
                  tipus->AsInteger() != 0;
        if (ok) return true;
        fields = Label(row, "gyujtokod") + ", " + Label(row, "gyujtonev") + ", " + Label(row, "gyujtotipuskod");
        return mandatoryMessage(message);
    }
    if (mode == 16 && TextEmpty(row, "gyujtokod")) {
        fields = Label(row, "gyujtokod");
        return mandatoryMessage(message);
    }
    return true;
}

// The code is demanded only when modifying, where it must be above 0; an insert needs just the
// name. A delete is not checked.
bool DBWParam::CheckGyujtotipus(TDataSet* row, AnsiString& message, AnsiString& fields, int mode) {
    if (mode != 4 && mode != 8) return true;
    TField* kod = row->FieldByName("gyujtotipuskod");
    bool ok = !TextEmpty(row, "gyujtotipusnev") && (mode != 8 || (!kod->IsNull() && kod->AsInteger() > 0));
    if (ok) return true;
    fields = Label(row, "gyujtotipuskod") + "," + Label(row, "gyujtotipusnev");
    return mandatoryMessage(message);
}

// Insert and modify need both the account number and its name; any other mode passes.
bool DBWParam::CheckFkvszamla(TDataSet* row, AnsiString& message, AnsiString& fields, int mode) {
    if (mode != 4 && mode != 8) return true;
    if (!TextEmpty(row, "fkvszamlaszam") && !TextEmpty(row, "fkvszamlanev")) return true;
    fields = Label(row, "fkvszamlaszam") + "," + Label(row, "fkvszamlanev");
    return mandatoryMessage(message);
}

// Both bounds carry the same currency code, and only the date differs. With rates dated 100, 120
// and 130 and a request for 125, no key matches, so prevIfNotFound steps back to 120 and the walk
// goes on to 130.
int DBWParam::ReadArfolyamok(RecStore& receiver, const char* mnbkod, int32_t date, int, RDMDb* db) {
    dbw::TextLongKey<5> lower{{}, date}, upper{{}, kMaxLong};
    dbw::CopyMemberText(lower.text, mnbkod);
    dbw::CopyMemberText(upper.text, mnbkod);
    TypedRecSelector<dbw::TextLongKey<5>, ARFOLYAM, K_ARFOLYAM_AZON, ByteStructManipSL<5>> sel(lower, upper);
    sel.prevIfNotFound = true;
    return paramRef_.select(receiver, sel, true, db);
}

int DBWParam::updateArfolyam(RecStore& store, bool flag, RDMDb* db) {
    return dbw::Write(paramRef_.database(db), flag, "updateArfolyam", {ARFOLYAM}, {}, [&](RDMDb& d) {
        arfolyam_rec rec{};
        int status = 0;
        for (bool row = store.first(); row && status == 0; row = store.next()) {
            if (!store.fillRecord(&rec, 0)) return dbw::kNoRow;
            // Signs are dropped in the local copy only; the caller's store keeps its values.
            rec.vetel = std::fabs(rec.vetel);
            rec.eladas = std::fabs(rec.eladas);
            // A rate is identified by its currency code and the date it is valid from, both taken
            // from the row itself.
            dbw::TextLongKey<5> key{{}, rec.ervenyes};
            dbw::CopyMemberText(key.text, rec.mnbkod);
            TypedSingleRecSelector<dbw::TextLongKey<5>, ARFOLYAM, K_ARFOLYAM_AZON, ByteStructManipSL<5>> sel(key);
            TypedSingleRecStore<arfolyam_rec, ARFOLYAM> one(&rec);
            status = cr_rec(sel, one, false, nullptr, &d);
        }
        return status;
    });
}

// The caller supplies the selectors and stores for the owner record and its member records; this
// method only finds the database and requests the read lock. The create and update methods below
// follow the same pattern.
int DBWParam::ReadFkvszlaleiras(SingleRecSelector& ownerSel, RecStore& ownerStore, SetSelector& setSel,
                                RecStore& memberStore, RDMDb* db) {
    RDMDb* d = paramRef_.database(db);
    if (!d) return dbw::kNoDb;
    return select_set(ownerSel, &ownerStore, setSel, memberStore, true, d);
}

int DBWParam::createFkvszlaleiras(SingleRecSelector& ownerSel, RecStore& ownerStore, SetSelector& setSel,
                                  RecStore& memberStore, RDMDb* db) {
    RDMDb* d = paramRef_.database(db);
    if (!d) return dbw::kNoDb;
    return create_set(&ownerSel, &ownerStore, setSel, memberStore, true, "createFkvszlaleiras", d);
}

// Differs from createFkvszlaleiras in using crud_set, which works on a set that may exist already.
int DBWParam::updateFkvszlaleiras(SingleRecSelector& ownerSel, RecStore& ownerStore, SetSelector& setSel,
                                  RecStore& memberStore, RDMDb* db) {
    RDMDb* d = paramRef_.database(db);
    if (!d) return dbw::kNoDb;
    return crud_set(&ownerSel, &ownerStore, setSel, memberStore, true, "updateFkvszlaleiras", d);
}

// Packs three numbers into one: the kind in bits 24 to 27, the count in bits 12 to 23 and the
// index in bits 0 to 11. Kind 2, index 5 and count 3 give 0x02003005. The result 0 means that no
// code could be made.
uint32_t DBWParam::PackKod(unsigned char kind, uint16_t index, int count) {
    uint32_t k = kind & 0x0Fu;
    if (k == 0) return 0;
    // A count below 1 is taken as 1. Larger ones keep their low 12 bits, so 4096 becomes 0 and
    // gives no code, while 4097 is packed as 1.
    uint32_t m = count < 1 ? 1u : static_cast<uint32_t>(count) & 0xFFFu;
    if (m == 0) return 0;
    uint32_t i = index & 0xFFFu;
    if (i == 0) return 0;
    return (k << 24) | (m << 12) | i;
}

int DBWParam::ReadAfatorzs(RecStore& receiver) {
    using namespace dbrec::biltosys;
    return dbw::Read(biltosysDb_, true, {AFATORZS}, [&](RDMDb& d) {
        afatorzs_rec rec{};
        int status;
        // Walks the table in the order of its validity key. The status is declared outside the
        // loop because it is what tells a normal end from an error afterwards.
        for (status = d.keyFirst(K_AFATORZS_ERVENYES); status == 0; status = d.keyNext(K_AFATORZS_ERVENYES)) {
            status = d.recRead(rec);
            if (status != 0) break;
            ervenyesafakulcs_rec row = VatRow(rec);
            if (!receiver.receive(&row, 0)) break;
        }
        // Running out of keys shows as not found and is the normal end, so it becomes 0; an empty
        // table gives 0 as well.
        return status == dbw::kNotFound ? 0 : status;
    });
}

namespace {

// The VAT-table record of the store's first row; false when the store has none.
bool FirstVatRecord(RecStore& store, afatorzs_rec& out) {
    ervenyesafakulcs_rec row{};
    if (!store.first() || !store.fillRecord(&row, 0)) return false;
    out = VatRecord(row);
    return true;
}

}  // namespace

// Only the first row of the store is used. An empty store returns 0 with nothing written, so 0
// does not prove that a record was created.
int DBWParam::CreateAfatorzs(RecStore& store) {
    using namespace dbrec::biltosys;
    if (!biltosysDb_) return dbw::kNoDb;
    afatorzs_rec rec;
    if (!FirstVatRecord(store, rec)) return 0;
    TypedSingleRecStore<afatorzs_rec, AFATORZS> one(&rec);
    return create_rec(one, true, "create_rec", biltosysDb_);
}

// The date finds the record as it is stored now, while the new content, its own validity date
// included, comes from the store's first row. An empty store gives 0 and changes nothing.
int DBWParam::UpdateAfatorzs(RecStore& store, int32_t date) {
    using namespace dbrec::biltosys;
    if (!biltosysDb_) return dbw::kNoDb;
    afatorzs_rec rec;
    if (!FirstVatRecord(store, rec)) return 0;
    TypedSingleRecStore<afatorzs_rec, AFATORZS> one(&rec);
    TypedSingleRecSelector<int32_t, AFATORZS, K_AFATORZS_ERVENYES, ByteStructManipL> sel(date);
    return update_rec(sel, one, true, "update_rec", biltosysDb_);
}

int DBWParam::ListArfolyamTipusok(RecStore& receiver) { return dbw::HandCodeList(kArfolyamTipusok, receiver); }

// ---- helpers ----

int64_t DBWParam::TruncToInt64(double value) {
    // Converting a double outside the range of the integer type is undefined in C++. The limit
    // 9.2e18 lies a little below 2^63, about 9.223e18, so values in that narrow gap also give 0. A
    // normal value such as -2.7 becomes -2.
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18) return 0;
    return static_cast<int64_t>(std::trunc(value));
}

bool DBWParam::FormatBankszamlaszam(const AnsiString& in, AnsiString& out) {
    // SubString counts from 1, so the groups start at 1, 9 and 17: 111111112222222233333333
    // becomes 11111111-22222222-33333333. Only the length is tested, not whether the characters
    // are digits; a number that already has its hyphens is 26 long and stays as it is.
    if (in.Length() == 24) out = in.SubString(1, 8) + "-" + in.SubString(9, 8) + "-" + in.SubString(17, 8);
    else out = in;
    return true;
}
