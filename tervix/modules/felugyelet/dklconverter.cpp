/*
 * Copies a light database into company 1's module databases: company, users, partners, code
 * tables, invoices, products, stock and payments. Convert opens and read-locks the source, opens
 * the targets and runs the kSteps table in order inside one outer transaction, so a failing step
 * also undoes the database writes of the steps before it. Most steps go through Replace, which
 * joins delete passes and a copy pass under the write locks of BeginWrite. The steps hand state
 * forward (bank codes, new pad numbers, cash payment methods, units), which fixes their order. The
 * two summary methods fill a company description and count rows without converting.
 */
#include "tervix/modules/felugyelet/dklconverter.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/rdm/rdm.h"
#include "platform/rdm/schema.h"
#include "platform/sys/classes.h"
#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/passwordhash.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/engine/recordlayout.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/layout.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/framework/core/adminpassword.h"
#include "tervix/framework/services/utilities.h"
#include "platform/sys/datetime.h"
#include "platform/sys/rounding.h"
#include <charconv>
#include "tervix/modules/felugyelet/dbupgrade.h"
#include "tervix/services/DBWParam.h"

namespace {

const char* const kLightCannotOpen = "Nem sikerült megnyitni a Light adatbázist!"_cp;
const char* const kTargetCannotOpen = "Nem sikerült megnyitni a Tervix adatbázist!"_cp;
// Both the outer transaction of Convert and the nested ones of BeginWrite are begun under this
// name.
const char* const kTransaction = "DKLConverter";

// The light record layouts: offsets and widths of the fields the steps read.
namespace light {
// These sizes double as the lengths of the read buffers in the steps, and lightInvoiceMismatch
// compares the invoice database's ones with its dictionary. The byte offsets written out in the
// steps belong to the same layouts, so a size cannot change without going through the offsets too.
constexpr int kCompanySize = 416;
constexpr int kCustomerSize = 385;
constexpr int kAddressSize = 263;
// Not in kRecords, because users lie in the system database: CopyUsers reads them straight into
// felhasznalo_rec and a static_assert there ties the two sizes together.
constexpr int kUserSize = 103;
constexpr int kPaymentMethodSize = 53;
constexpr int kProductSize = 147;
constexpr int kStockHeadSize = 100;
constexpr int kStockItemSize = 115;
constexpr int kPadSize = 177;
// One size for the notes of pads (10001) and of invoices (10004); CopyNotes asserts that
// szmegj_rec has it as well.
constexpr int kNoteSize = 66;
constexpr int kInvoiceSize = 471;
constexpr int kItemSize = 186;
constexpr int kExtraSize = 504;
constexpr int kPaymentSize = 138;

// The keys the steps walk or find: the field's number, offset and size (a compound key's parts
// lie one after another from the offset).
struct Key {
    // A number of 0 means that the record has no key to check, so only its size is compared.
    int number = 0, offset = 0, size = 0;
};
// Each record type the steps read: its size, the schema level from which it exists, its key.
struct Record {
    // The level is 1, 2 or 3 and is compared with the level OpenLightDb derives from the number of
    // record types in the dictionary.
    int type, size, level;
    Key key;
};
// For example, key 2034 of the invoices covers 12 bytes from offset 24: the pad kind at 24, the
// pad number at 28 and the invoice number at 32, the same offsets CopyPadInvoices and CopyInvoice
// read. Key3 must keep that order and width to be usable as its search value.
constexpr Record kRecords[] = {
    {10000, kPadSize, 1, {25, 24, 8}},         {10001, kNoteSize, 1, {}},
    {10002, kInvoiceSize, 1, {2034, 24, 12}},  {10003, kItemSize, 1, {}},
    {10004, kNoteSize, 1, {}},                 {10005, kStockHeadSize, 1, {5006, 24, 4}},
    {10006, kStockItemSize, 1, {}},            {10007, kProductSize, 1, {7006, 24, 17}},
    {10008, kCustomerSize, 1, {8006, 24, 7}},  {10009, kPaymentMethodSize, 1, {}},
    {10010, kCompanySize, 1, {}},              {10011, kExtraSize, 2, {11016, 0, 12}},
    {10012, kAddressSize, 2, {12000, 0, 7}},   {10013, kPaymentSize, 3, {13008, 0, 16}},
};
// The sets whose members the steps read: owner and member record types.
struct Set {
    // Owner and member are written as full record numbers; the dictionary counts them from 0, so
    // the check subtracts 10000.
    int type, owner, member;
};
// In order: a pad's notes, an invoice's items, an invoice's notes and the items of a stock
// document.
constexpr Set kSets[] = {{20000, 10000, 10001}, {20001, 10002, 10003}, {20002, 10002, 10004}, {20003, 10005, 10006}};
// The records of the light system and parameter databases, read into the program's structs.
constexpr int kSystemRecords[] = {10006, 10001};
// Read into arfolyam_rec (exchange rates), longparam_rec (the tax-rate kind) and str50param_rec
// (bank names and accounts of the pads).
constexpr int kParamRecords[] = {10000, 10011, 10014};
}  // namespace light

// Where the key lies in its record: the field's own offset and size, or for a compound key the
// first part's offset and the parts' sizes when they follow one another; false when the schema
// has no such key.
bool keyPlace(const rdm::Schema& schema, int number, int& offset, int& size) {
    // The outputs are meaningful only when the result is true; a compound key that breaks off at a
    // later part has already changed them.
    const rdm::Field* f = schema.field(number);
    if (!f || !f->isKey()) return false;
    if (!f->compound) {
        offset = f->offset;
        size = f->size;
        return true;
    }
    // A key's number holds its record: the thousands are the record's index, so 2034 belongs to
    // record 10002 and 25 to record 10000.
    const rdm::Record* rec = schema.record(10000 + number / 1000);
    if (!rec || f->parts.empty()) return false;
    // The -1 marks that no part has been seen yet, because 0 is a valid offset for the first part.
    offset = -1;
    size = 0;
    for (const rdm::KeyPart& part : f->parts) {
        const rdm::Field* p = rec->field(part.findex);
        // A part has to begin where the previous ones ended. Parts of 4 bytes at 24, 28 and 32
        // give offset 24 and size 12; with the second part at 30 the key would be refused, since a
        // search value packed without gaps could not describe it.
        if (!p || (offset >= 0 && p->offset != offset + size)) return false;
        if (offset < 0) offset = p->offset;
        size += p->size;
    }
    return true;
}

// "" when the light invoice dictionary lays out every record type, key and set the steps read
// (up to the level) as they expect, else what differs.
std::string lightInvoiceMismatch(const rdm::Schema& schema, int level) {
    // The check stops at the first difference, and the returned text goes into the message that
    // OpenLightDb logs.
    for (const light::Record& r : light::kRecords) {
        // A record type of a later level is passed over, so an older dictionary is not refused for
        // lacking it.
        if (r.level > level) continue;
        const rdm::Record* rec = schema.record(r.type);
        const std::string what = "record " + std::to_string(r.type);
        if (!rec) return what + " is missing";
        if (rec->size != r.size)
            return what + ": " + std::to_string(rec->size) + " bytes, expected " + std::to_string(r.size);
        if (!r.key.number) continue;
        int offset = 0, size = 0;
        if (!keyPlace(schema, r.key.number, offset, size) || offset != r.key.offset || size != r.key.size)
            return what + ": key " + std::to_string(r.key.number) + " is not at " + std::to_string(r.key.offset) + "+" +
                   std::to_string(r.key.size);
    }
    for (const light::Set& s : light::kSets) {
        const rdm::SetDef* set = schema.set(s.type);
        // Both ends of the link are tested, because the steps walk the set from the owner and read
        // the member into a buffer of the member's size.
        if (!set || set->owner != s.owner - 10000 || !set->hasMember(s.member - 10000))
            return "set " + std::to_string(s.type) + " does not link " + std::to_string(s.owner) + " to " +
                   std::to_string(s.member);
    }
    return std::string();
}

// "" when the record types of a light system or parameter database that the steps read into
// the program's structs have those structs' layouts, else what differs.
template <size_t N>
std::string lightCompiledMismatch(const rdm::Schema& schema, const char* database, const int (&types)[N]) {
    // The layout compiled into the program is the reference here, since these records are read
    // into its structs and not picked apart by offset.
    const dbrec::DatabaseLayout* layout = CompiledLayoutOf(database);
    if (!layout) return std::string(database) + " has no layout";
    for (int type : types) {
        const rdm::Record* rec = schema.record(type);
        if (!rec) return "record " + std::to_string(type) + " is missing";
        for (const dbrec::RecordLayout& r : layout->records) {
            if (r.recordType != type) continue;
            std::string why = RecordLayoutMismatch(*rec, r);
            // The total length is compared in addition to the layout check, as recRead fills the
            // struct with the whole record.
            if (why.empty() && static_cast<size_t>(rec->size) != r.size)
                why = rec->name + ": " + std::to_string(rec->size) + " bytes, expected " + std::to_string(r.size);
            if (!why.empty()) return why;
        }
    }
    return std::string();
}

// The path comes without its extension and is relative to the data folder. OpenLightDb calls this
// inside its try block, so an exception from loading becomes a failed opening.
rdm::Schema loadSchema(const AnsiString& dataPath, const AnsiString& dbPath) {
    return rdm::LoadSchemaFile(sys::ToOsPath(sys::ResolvePath(dataPath + "\\" + dbPath + ".dbd")));
}

#pragma pack(push, 1)
// Packed to 12 bytes so it can be handed over as a compound key of three 32-bit parts: kind, pad
// number and document number. It serves the light invoice keys and the target's pad, invoice and
// finance document keys.
struct Key3 {
    int32_t a, b, c;
};
#pragma pack(pop)

// Copied bytewise because the fields of a light record need not be aligned; a double of a stock
// item, for instance, starts at offset 29.
int32_t int32At(const unsigned char* rec, int offset) {
    int32_t v = 0;
    std::memcpy(&v, rec + offset, sizeof v);
    return v;
}
int16_t int16At(const unsigned char* rec, int offset) {
    int16_t v = 0;
    std::memcpy(&v, rec + offset, sizeof v);
    return v;
}
double doubleAt(const unsigned char* rec, int offset) {
    double v = 0;
    std::memcpy(&v, rec + offset, sizeof v);
    return v;
}

// Stops at the terminator or at the field's width, whichever comes first, so a field filled to its
// last byte does not run into the next one.
AnsiString textAt(const unsigned char* rec, int offset, int width) {
    const char* p = reinterpret_cast<const char*>(rec) + offset;
    return AnsiString(p, static_cast<int>(strnlen(p, static_cast<size_t>(width))));
}

// The width is taken from the array type, so a text is cut to N - 1 characters and terminated
// whatever the field's size is. It works on real arrays and not on pointers.
template <size_t N>
void put(char (&dst)[N], const AnsiString& text) {
    DKLCopyText(dst, static_cast<int>(N), text);
}

// The status that ended the walk goes to `end`: S_NOTFOUND is the regular end of the key, anything
// else an error that makes the count incomplete.
int countKey(RDMDb* db, int key, int& end) {
    int n = 0;
    int st = db->keyFirst(key);
    while (st == S_OKAY) {
        ++n;
        st = db->keyNext(key);
    }
    end = st;
    return n;
}

// The entries of a key whose first 32-bit part is `first`.
int countKeyFrom(RDMDb* db, int key, int32_t first, int& end) {
    int n = 0;
    // Four parts are enough for a key of up to 16 bytes. The zeros place the search before the
    // entries that share the first part.
    const int32_t from[4] = {first, 0, 0, 0};
    int st = db->keyFind(key, from);
    // The exact value is usually not stored; after a failed find the engine stands between
    // entries, and keyNext gives the first one above it.
    if (st == S_NOTFOUND) st = db->keyNext(key);
    while (st == S_OKAY) {
        int32_t value[4] = {};
        st = db->keyRead(value);
        // The key value is read back, without the record, to see where the wanted range ends.
        if (st != S_OKAY || value[0] != first) break;
        ++n;
        st = db->keyNext(key);
    }
    // Leaving the range with a good status is a regular end too, so it is turned into S_NOTFOUND,
    // which is what appendCounts expects.
    end = st == S_OKAY ? S_NOTFOUND : st;
    return n;
}

// Counts each key from its first to its last entry (or only the entries whose first part is
// `first`, when given) into the count rows (a running number, the label and the count as text);
// false when a walk ended on an error.
struct CountRow { RDMDb* db; int key; const char* label; int32_t first = 0; };
// A walk that fails does not stop the others: its row still shows the number reached, and the
// result becomes false. Without `rows` the keys are counted just for that result.
bool appendCounts(const std::vector<CountRow>& counts, TNevCDS* rows) {
    bool ok = true;
    int row = 0;
    for (const CountRow& k : counts) {
        int end = S_NOTFOUND;
        const int n = k.first ? countKeyFrom(k.db, k.key, k.first, end) : countKey(k.db, k.key, end);
        if (end != S_NOTFOUND) ok = false;
        if (rows) {
            rows->Append();
            rows->kod->SetAsInteger(++row);
            rows->nev->SetAsString(k.label);
            rows->rovidnev->SetAsString(AnsiString(n));
            rows->Post();
        }
    }
    return ok;
}

// A bank account given in three groups of up to 8 characters, each filled with blanks to 8.
AnsiString joinAccount(const unsigned char* rec, std::initializer_list<int> offsets) {
    // The padding keeps the groups at fixed positions. Groups "1234", "5678" and "" give "1234"
    // with four blanks, "5678" with four blanks and then eight blanks, 24 characters in all.
    AnsiString account;
    for (int off : offsets) {
        // Nine bytes are eight characters and the terminator; the SubString below drops a ninth
        // character if the terminator is not there.
        AnsiString g = textAt(rec, off, 9);
        while (g.Length() < 8) g += " ";
        account += g.SubString(1, 8);
    }
    return account;
}

// The light street into the street fields: whole into `utca` when it fits, else split into the
// address parts when it parses, else cut to `utca`.
template <class R>
void putStreet(R& r, const AnsiString& street) {
    // The comparison is strict because the field also holds the terminator, so a text as long as
    // the field itself goes to the split.
    if (street.Length() < static_cast<int>(sizeof r.utca)) {
        put(r.utca, street);
        return;
    }
    SplitUtca(street.c_str(), street.Length(), UtcaFieldsOf(r));
}

}  // namespace

// Blanks at the end stay, which DKLCleanCode relies on. The source may lack a terminator, as
// srcSize bounds the read. AnsiString is indexed from 1, hence the length test before t[1].
AnsiString DKLTrimLeft(const char* src, int srcSize) {
    AnsiString t(src, static_cast<int>(strnlen(src, static_cast<size_t>(srcSize))));
    if (t.Length() > 0 && t[1] == ' ') t = t.TrimLeft();
    return t;
}

// Partner and product codes on master records, invoices, items and stock lines go through this
// same function, so a code still matches after the change. One last blank is replaced: " A1 "
// becomes "A1_", and "A1" with two blanks after it becomes "A1", a blank and "_". A code of blanks
// alone becomes empty.
AnsiString DKLCleanCode(const char* src, int srcSize) {
    AnsiString t = DKLTrimLeft(src, srcSize);
    if (t.Length() > 0 && t[t.Length()] == ' ') t[t.Length()] = '_';
    return t;
}

// At most dstSize - 1 characters are copied and a terminator follows, so "ABCDEFGH" into 7 bytes
// gives "ABCDEF". Bytes after the terminator keep their old content, and a destination of size 0
// is left alone.
void DKLCopyText(char* dst, int dstSize, const char* src, int srcSize) {
    if (dstSize < 1) return;
    const size_t n = strnlen(src, static_cast<size_t>(srcSize < dstSize - 1 ? srcSize : dstSize - 1));
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

void DKLCopyText(char* dst, int dstSize, const AnsiString& text) {
    DKLCopyText(dst, dstSize, text.c_str(), text.Length());
}

// One type for both sides: the first three sets belong to the light databases, the array to the
// targets. A light lock set has no owner, so dbs() may be called only on the ones BeginWrite
// makes.
struct DKLConverter::Locks {
    RDMLocks sys, szamla, param;
    // The write sets of the targets: system, parameters, partners, invoices, stock, finance.
    RDMLocks held[6];
    DKLConverter* owner = nullptr;
    // The order must match the indexes of `held`, since BeginWrite and EndWrite pair the two by
    // position.
    std::vector<RDMDb*> dbs() const {
        return {owner->system_, owner->param_, owner->partner_, owner->szamla_, owner->anyag_, owner->penzugy_};
    }
};

// The order carries dependencies. Payment methods precede invoices, which need the cash methods;
// invoices precede payments, which look up the new invoices; banks come after company, partners
// and invoices, because these three add names to the bank-name map. The name of a step appears in
// the message logged when it fails.
const DKLConverter::StepRow DKLConverter::kSteps[] = {
    {"FORM", &DKLConverter::CopyFormFiles},
    {"Ceg", &DKLConverter::ConvertCompany},
    {"Felhasznalo", &DKLConverter::ConvertUsers},
    {"Partner", &DKLConverter::ConvertPartners},
    {"Fizetesimod", &DKLConverter::ConvertPaymentMethods},
    {"Devizanem", &DKLConverter::ConvertCurrencies},
    {"Arfolyam", &DKLConverter::ConvertRates},
    {"Szamla", &DKLConverter::ConvertInvoices},
    {"Termek", &DKLConverter::ConvertProducts},
    {"Befizetes", &DKLConverter::ConvertPayments},
    {"Arforma", &DKLConverter::ConvertPriceForms},
    {"Bank", &DKLConverter::ConvertBanks},
    {"RaktariKonyveles", &DKLConverter::ConvertStockPostings},
    {"Szamlatipus", &DKLConverter::ConvertInvoiceTypes},
    {"Mozgasnem", &DKLConverter::ConvertMovementTypes},
};

int DKLConverter::stepCount() { return static_cast<int>(sizeof kSteps / sizeof kSteps[0]); }
const char* DKLConverter::stepName(int index) { return kSteps[index].name; }

DKLConverter::DKLConverter(void* context) : context_(context), adminPassword_(InitialAdminPassword()) {}

DKLConverter::~DKLConverter() {
    CloseLightDb();
    for (Locks* l : writeLocks_) delete l;
}

// Without a list to write to, messages are dropped.
void DKLConverter::Log(const AnsiString& text) {
    if (log_) log_->push_back(text);
}

// ---- The light database.

bool DKLConverter::OpenLightDb(const AnsiString& lightPath) {
    // An earlier light session is closed first, so a summary and a conversion can follow one
    // another on the same object. On failure everything opened here is closed again.
    CloseLightDb();
    light_ = new DKYSession;
    light_->setup(lightPath, "lockmgr", "INTERNAL");
    // The light dictionaries are not the program's: they are checked below against what the
    // steps read.
    light_->checkLayouts(false);
    if (!light_->open()) {
        delete light_;
        light_ = nullptr;
        return false;
    }
    bool ok = false;
    lightSys_ = light_->openModuleDb(0, 0);
    // The system database comes first; the catalogue has to be loaded before the invoice database
    // is opened and its path asked for.
    if (lightSys_ && lightSys_->statusOk() && light_->loadCatalogue()) {
        lightSzamla_ = light_->openModuleDb(6, 0);
        if (lightSzamla_ && lightSzamla_->statusOk()) {
            DKYSession::DBWDbInfo info;
            if (light_->getDbInfo(info, 6, 0)) {
                // The level: which of the later record types the invoice dictionary defines. Every
                // record type, key and set the steps read must have the layout they read it by:
                // a record longer than its buffer would overwrite the converter's memory.
                try {
                    const rdm::Schema schema = loadSchema(light_->dataPath(), info.path);
                    const size_t n = schema.records.size();
                    // Counted by kRecords: level 1 has 11 record types (10000 to 10010), level 2
                    // adds two and so has 13, which is more than 12, and level 3 adds payments for
                    // 14, which is more than 13.
                    schema2_ = n > 12;
                    schema3_ = n > 13;
                    std::string why = lightInvoiceMismatch(schema, schema3_ ? 3 : schema2_ ? 2 : 1);
                    if (why.empty())
                        why = lightCompiledMismatch(loadSchema(light_->dataPath(), "biltosys\\biltosys"), "biltosys",
                                                    light::kSystemRecords);
                    DKYSession::DBWDbInfo param;
                    // The parameter database is optional, so its dictionary is compared only when
                    // the file is there.
                    if (why.empty() && light_->getDbInfo(param, 1, 0) &&
                        sys::FileExists(light_->dataPath() + "\\" + param.path + ".dbd"))
                        why = lightCompiledMismatch(loadSchema(light_->dataPath(), param.path), "param", light::kParamRecords);
                    if (!why.empty()) Log(AnsiString("A Light adatbázis szerkezete nem megfelelő: "_cp) + why.c_str());
                    ok = why.empty();
                } catch (const std::exception&) {
                    ok = false;
                }
            }
        }
    }
    if (!ok) {
        CloseLightDb();
        return false;
    }
    // Opened after the checks. When it cannot be opened the pointer becomes null and the
    // conversion goes on: the tax-rate kind, the rates and the banks and accounts of the pads are
    // then passed over.
    lightParam_ = light_->openModuleDb(1, 0);
    if (lightParam_ && !lightParam_->statusOk()) {
        light_->releaseModuleDb(lightParam_);
        lightParam_ = nullptr;
    }
    return true;
}

// Takes read locks on the system, invoice and, when present, parameter database in that order. A
// refusal gives back the ones granted before it, so the caller holds everything or nothing.
bool DKLConverter::LockLightDb() {
    delete lightLocks_;
    lightLocks_ = new Locks;
    lightLocks_->sys.reset(lightSys_);
    lightLocks_->sys.add('r', 10010, 10013, 10006, 10001, 0);
    lightLocks_->szamla.reset(lightSzamla_);
    lightLocks_->szamla.add('r', 10000, 10002, 10004, 10001, 10003, 10008, 10007, 10005, 10006, 10010, 0);
    // The later record types are locked only at the level that has them, because the older
    // dictionaries do not define them.
    if (schema2_) lightLocks_->szamla.add('r', 10011, 10012, 0);
    if (schema3_) lightLocks_->szamla.add('r', 10013);
    if (!lightSys_->lock(lightLocks_->sys)) return false;
    if (!lightSzamla_->lock(lightLocks_->szamla)) {
        lightSys_->unlock(lightLocks_->sys);
        return false;
    }
    if (lightParam_) {
        lightLocks_->param.reset(lightParam_);
        lightLocks_->param.add('r', 10004, 10000, 10011, 0);
        if (!lightParam_->lock(lightLocks_->param)) {
            lightSzamla_->unlock(lightLocks_->szamla);
            lightSys_->unlock(lightLocks_->sys);
            return false;
        }
    }
    return true;
}

void DKLConverter::UnlockLightDb() {
    if (!lightLocks_) return;
    lightSzamla_->unlock(lightLocks_->szamla);
    if (lightParam_) lightParam_->unlock(lightLocks_->param);
    lightSys_->unlock(lightLocks_->sys);
    delete lightLocks_;
    lightLocks_ = nullptr;
}

// The locks go before the database handles and the handles before the session that owns them. With
// no session open it returns at once, so the error paths and the destructor can call it freely.
void DKLConverter::CloseLightDb() {
    if (!light_) return;
    UnlockLightDb();
    if (lightSzamla_) light_->releaseModuleDb(lightSzamla_);
    if (lightParam_) light_->releaseModuleDb(lightParam_);
    if (lightSys_) light_->releaseModuleDb(lightSys_);
    lightSzamla_ = lightParam_ = lightSys_ = nullptr;
    light_->closeAll();
    light_->close();
    delete light_;
    light_ = nullptr;
}

// ---- The targets.

bool DKLConverter::OpenTargetDbs(DKYSession& session) {
    // The session is the caller's and is only remembered here; it must outlive the conversion.
    session_ = &session;
    system_ = session.getModuleDb(0, 0);
    if (!system_) return false;
    system_->setStatus(0);
    int companies[kModuleCount] = {};
    session.moduleCompanies(companies, 1);
    const struct { int module; RDMDb** slot; } wanted[] = {
        {1, &param_}, {11, &partner_}, {7, &anyag_}, {2, &penzugy_}, {6, &szamla_}};
    // Only the modules opened in this call are recorded. If a later one fails they are released in
    // reverse order, while those the session had open before stay as they were.
    std::vector<int> taken;
    for (const auto& w : wanted) {
        RDMDb* db = session.getModuleDb(w.module, companies[w.module]);
        if (db) db->setStatus(0);
        if (!db) {
            db = session.openModuleDb(w.module, companies[w.module]);
            if (db) taken.push_back(w.module);
        }
        if (!db || !db->statusOk()) {
            for (auto it = taken.rbegin(); it != taken.rend(); ++it) session.releaseModuleDb(*it, companies[*it]);
            // The pointers are cleared because some of them may refer to handles that were just
            // released.
            param_ = partner_ = anyag_ = penzugy_ = szamla_ = nullptr;
            return false;
        }
        *w.slot = db;
    }
    return true;
}

// One transaction "DKLConverter" (nested ones counted by the session) holding the write locks
// of every target type the steps write.
bool DKLConverter::BeginWrite() {
    if (!session_->beginTrans(kTransaction)) return false;
    // Nested calls each get their own lock set. The sets form a stack, and EndWrite takes the
    // newest.
    auto* l = new Locks;
    l->owner = this;
    l->held[0].reset(system_);
    l->held[0].add('w', 10017, 10016, 10006, 10001, 10018, 0);
    l->held[1].reset(param_);
    l->held[1].add('w', 10004, 10000, 10005, 10014, 10011, 10002, 0);
    l->held[2].reset(partner_);
    l->held[2].add('w', 10012, 10016, 10015, 10014, 10007, 10008, 10013, 10004, 10003, 0);
    l->held[3].reset(szamla_);
    l->held[3].add('w', 10015, 10016, 10017, 10018, 10019, 10022, 10020, 10023, 10024, 10021, 10029, 10027, 0);
    l->held[4].reset(anyag_);
    l->held[4].add('w', 10002, 10004, 10015, 10016, 10000, 10003, 10005, 10012, 10013, 10014, 10007, 10017, 0);
    l->held[4].add('w', 10029, 10022, 10008, 10010, 0);
    l->held[5].reset(penzugy_);
    l->held[5].add('w', 10002, 10000, 10001, 10005, 10004, 10003, 0);
    // Counts the databases locked so far. If the third refuses, granted is 2, so the second and
    // the first are unlocked and the transaction just begun is aborted; nothing has been pushed on
    // the stack by then.
    int granted = 0;
    while (granted < 6 && l->dbs()[granted]->lock(l->held[granted])) ++granted;
    if (granted < 6) {
        while (granted > 0) {
            --granted;
            l->dbs()[granted]->unlock(l->held[granted]);
        }
        delete l;
        session_->endTrans(true);
        return false;
    }
    writeLocks_.push_back(l);
    return true;
}

// Must be paired with a successful BeginWrite. The newest lock set is released in reverse order,
// and `ok` decides between commit and abort, because endTrans takes true as abort.
void DKLConverter::EndWrite(bool ok) {
    if (!writeLocks_.empty()) {
        Locks* l = writeLocks_.back();
        writeLocks_.pop_back();
        for (int i = 5; i >= 0; --i) l->dbs()[i]->unlock(l->held[i]);
        delete l;
    }
    session_->endTrans(!ok);
}

// Every record reached by the key deleted; 0 or the failing status.
int DKLConverter::DeleteAll(RDMDb* db, int key, const char*) {
    // The walk restarts from the first entry after each deletion, since the entry it stood on is
    // gone. It ends when the key is empty, and that S_NOTFOUND is reported as success.
    int st = db->keyFirst(key);
    while (st == S_OKAY) {
        st = db->deleteRec();
        if (st != S_OKAY) return st;
        st = db->keyFirst(key);
    }
    return st == S_NOTFOUND ? S_OKAY : st;
}

// One delete pass in its own nested transaction; the message is logged when it fails.
int DKLConverter::RunDelete(const char* message, const std::function<int()>& body) {
    if (!BeginWrite()) {
        Log(message);
        return 5;
    }
    const int st = body();
    EndWrite(st == S_OKAY);
    if (st != S_OKAY) Log(message);
    return st;
}

int DKLConverter::DeletePass(RDMDb* db, int key, const char* message) {
    return RunDelete(message, [&] { return DeleteAll(db, key, message); });
}

// One step that replaces a kind of data: its delete passes and its copy pass, each a nested
// transaction inside the step's own, so a failing copy aborts the deletions too and the target
// keeps that kind of data as it was.
bool DKLConverter::Replace(std::initializer_list<int (DKLConverter::*)()> deletes, bool (DKLConverter::*copy)()) {
    // The first BeginWrite is the step's own transaction. A failing delete pass stops the passes
    // after it, and the copy pass is not entered.
    if (!BeginWrite()) return false;
    bool ok = true;
    for (auto del : deletes)
        if (ok) ok = (this->*del)() == S_OKAY;
    // The copy pass gets its own nested transaction. If that cannot begin, only the outer one is
    // open, hence the single EndWrite below.
    if (ok) ok = BeginWrite();
    if (!ok) {
        EndWrite(false);
        return false;
    }
    ok = (this->*copy)();
    // Two calls for two open levels: the first ends the copy pass, the second the step, both with
    // the copy's result.
    EndWrite(ok);
    EndWrite(ok);
    return ok;
}

// ---- Convert.

bool DKLConverter::Convert(DKYSession& session, const AnsiString& lightPath) {
    // These three are filled by the steps and read by later ones, so leftovers of an earlier run
    // would give wrong bank codes and pad numbers.
    bankNameMap_.clear();
    padNumbers_.clear();
    cashPaymentMethods_.clear();
    if (!OpenLightDb(lightPath)) {
        Log(kLightCannotOpen);
        return false;
    }
    // Kept for the steps that read files beside the databases: the form settings and the parameter
    // ini.
    lightPath_ = lightPath;
    if (!LockLightDb()) {
        Log(kLightCannotOpen);
        CloseLightDb();
        return false;
    }
    bool ok = OpenTargetDbs(session);
    if (!ok) {
        Log(kTargetCannotOpen);
    } else if (!session_->beginTrans(kTransaction)) {
        Log(kTargetCannotOpen);
        ok = false;
    } else {
        // The whole conversion is one transaction, each step's passes nested in it (their locks
        // held to its end): a step that fails leaves company 1 as it was.
        for (const StepRow& s : kSteps) {
            bool stepOk = false;
            try {
                stepOk = (this->*s.run)();
            } catch (const RDMEngineError&) {
                // An engine error thrown inside a step skips its EndWrite calls, so the write sets
                // still open are ended here as aborted, newest first.
                stepOk = false;
                while (!writeLocks_.empty()) EndWrite(false);
            }
            if (!stepOk) {
                Log(AnsiString("Nem sikerült a következő típusú adat rögzítése! - "_cp) + s.name);
                ok = false;
                break;
            }
        }
        bool ended = false;
        try {
            // The run counts as successful only when the outer transaction was asked to commit and
            // did so; an engine error thrown while ending it is a failure as well.
            ended = session_->endTrans(!ok) && ok;
        } catch (const RDMEngineError&) {
            ended = false;
        }
        if (!ended || !ok) {
            ok = false;
            Log("A konvertálás hibával leállt, az adatbázisok változatlanok maradtak."_cp);
        }
    }
    CloseLightDb();
    return ok;
}

// ---- Summaries.

bool DKLConverter::SummarizeLight(const AnsiString& lightPath, DKLDbSummary& summary, TNevCDS* rows) {
    // Opens, locks and closes the light database by itself, so it needs no running conversion. A
    // light database without a company record leaves the summary texts untouched and still gets
    // its counts.
    if (!OpenLightDb(lightPath)) {
        Log(kLightCannotOpen);
        return false;
    }
    if (!LockLightDb()) {
        Log(kLightCannotOpen);
        CloseLightDb();
        return false;
    }
    Log("Light adatbázis sikeres megnyitása."_cp);
    unsigned char c[light::kCompanySize] = {};
    if (lightSzamla_->recFirst(10010) == S_OKAY && lightSzamla_->recRead(c) == S_OKAY) {
        AnsiString* t = summary.text;
        t[DKLDbSummary::Adoszam] = textAt(c, 100, 13);
        t[DKLDbSummary::BankNev] = textAt(c, 113, 31);
        t[DKLDbSummary::BankSzamla] = textAt(c, 144, 9) + textAt(c, 153, 9) + textAt(c, 162, 9);
        // From level 2 on the company record carries wider fields from offset 210, and those are
        // used. At level 1 the name, postcode, town and street come from the first 100 bytes, and
        // the long name and country are not set.
        if (schema2_) {
            t[DKLDbSummary::Nev] = textAt(c, 210, 41);
            t[DKLDbSummary::HosszuNev] = textAt(c, 251, 41);
            t[DKLDbSummary::Varos] = textAt(c, 292, 41);
            t[DKLDbSummary::Utca] = textAt(c, 333, 41);
            t[DKLDbSummary::Irszam] = textAt(c, 374, 16);
            t[DKLDbSummary::Orszag] = textAt(c, 390, 26);
        } else {
            t[DKLDbSummary::Nev] = textAt(c, 0, 31);
            t[DKLDbSummary::Irszam] = textAt(c, 31, 7);
            t[DKLDbSummary::Varos] = textAt(c, 38, 31);
            t[DKLDbSummary::Utca] = textAt(c, 69, 31);
        }
    }
    std::vector<CountRow> counts = {
        {lightSzamla_, 25, "Számlatömbök száma"_cp},
        {lightSzamla_, 2034, "Számlák száma"_cp},
        {lightSzamla_, 8006, "Vevők száma"_cp},
        {lightSzamla_, 7006, "Termékek száma"_cp},
        {lightSzamla_, 5006, "Termék bevételezések/kiadások száma"_cp},
    };
    // Key 13008 exists from level 3 on, so older databases get no row for payments.
    if (schema3_) counts.push_back({lightSzamla_, 13008, "Befizetések száma"_cp});
    counts.push_back({lightSys_, 6006, "Felhasználók száma"_cp});
    const bool ok = appendCounts(counts, rows);
    CloseLightDb();
    return ok;
}

// Reads company 1 under read locks, so it can be shown beside the light summary before anything is
// converted.
bool DKLConverter::SummarizeTarget(DKYSession& session, DKLDbSummary& summary, TNevCDS* rows) {
    RDMDb* sys = session.getModuleDb(0, 0);
    if (sys) sys->setStatus(0);
    int companies[kModuleCount] = {};
    session.moduleCompanies(companies, 1);
    // A module database not open yet (the wizard may run before the other modules opened theirs)
    // is opened for the summary and released afterwards.
    std::vector<RDMDb*> opened;
    auto take = [&](int module) {
        // A handle taken from the session carries the status of its last call: reset first.
        RDMDb* db = session.getModuleDb(module, companies[module]);
        if (db) db->setStatus(0);
        else if ((db = session.openModuleDb(module, companies[module]))) opened.push_back(db);
        return db && db->statusOk() ? db : nullptr;
    };
    RDMDb* prm = take(1);
    RDMDb* any = take(7);
    RDMDb* pen = take(2);
    RDMDb* par = take(11);
    RDMDb* szl = take(6);
    // Its destructor runs on each way out, including the early return below, and releases what
    // `take` opened, the newest first. Handles the session already had are not in the list.
    struct Release {
        DKYSession& s;
        std::vector<RDMDb*>& dbs;
        ~Release() {
            for (auto it = dbs.rbegin(); it != dbs.rend(); ++it) s.releaseModuleDb(*it);
        }
    } release{session, opened};
    if (!sys || !prm || !any || !pen || !par || !szl) {
        Log(kTargetCannotOpen);
        return false;
    }
    RDMLocks l1(sys, 'r', 10017, 10016, 10006, 0);
    RDMLocks l2(any, 'r', 10002, 10000, 10015, 0);
    RDMLocks l3(pen, 'r', 10000, 0);
    RDMLocks l4(par, 'r', 10012, 0);
    RDMLocks l5(szl, 'r', 10015, 10016, 10029, 0);
    // Locks are taken in this order up to the first refusal; `granted` then tells the loop at the
    // end how many to give back.
    struct Held { RDMDb* db; RDMLocks* l; } held[] = {{sys, &l1}, {any, &l2}, {pen, &l3}, {par, &l4}, {szl, &l5}};
    int granted = 0;
    for (; granted < 5; ++granted)
        if (!held[granted].db->lock(*held[granted].l)) break;
    bool ok = granted == 5;
    if (ok) {
        ceg_rec ceg{};
        const int32_t one = 1;
        if (sys->findRead(17006, &one, &ceg) == S_OKAY) {
            AnsiString* t = summary.text;
            auto f = [](const char* p, size_t n) { return AnsiString(p, static_cast<int>(strnlen(p, n))); };
            t[DKLDbSummary::Nev] = f(ceg.cegnev, sizeof ceg.cegnev);
            t[DKLDbSummary::Irszam] = f(ceg.iranyitoszam, sizeof ceg.iranyitoszam);
            t[DKLDbSummary::Varos] = f(ceg.varos, sizeof ceg.varos);
            t[DKLDbSummary::Utca] = f(ceg.utca, sizeof ceg.utca);
            t[DKLDbSummary::OrszagKod] = f(ceg.orszagkod, sizeof ceg.orszagkod);
            t[DKLDbSummary::Orszag] = f(ceg.orszag, sizeof ceg.orszag);
            t[DKLDbSummary::BankSzamla] = f(ceg.bankszamla, sizeof ceg.bankszamla);
            t[DKLDbSummary::Adoszam] = f(ceg.adoszam, sizeof ceg.adoszam);
            bank_rec bank{};
            // A bank code of 0 means no bank, so no lookup is made and the bank name in the
            // summary stays as it was.
            if (ceg.bankkod > 0 && sys->findRead(16006, &ceg.bankkod, &bank) == S_OKAY)
                t[DKLDbSummary::BankNev] = f(bank.banknev, sizeof bank.banknev);
        }
        // The finance documents of invoices and of payments share key 30, so the payments are
        // counted by the first key part, 8, the kind CopyPadPayments gives them.
        ok = appendCounts({{szl, 15023, "Számlatömbök száma"_cp},
                           {szl, 16046, "Számlák száma"_cp},
                           {par, 12006, "Vevők száma"_cp},
                           {any, 2006, "Termékek száma"_cp},
                           {any, 15024, "Termék bevételezések/kiadások száma"_cp},
                           {pen, 30, "Befizetések száma"_cp, 8},
                           {sys, 6006, "Felhasználók száma"_cp}},
                          rows);
    } else {
        Log(kTargetCannotOpen);
    }
    while (granted > 0) {
        --granted;
        held[granted].db->unlock(*held[granted].l);
    }
    return ok;
}

// ---- The steps.

// The four form settings files of the light "FORM" folder into the program's; a file the light
// folder lacks is passed over, one that is there but cannot be copied fails the step by name.
bool DKLConverter::CopyFormFiles() {
    static const char* const kFormIniFiles[] = {"devszla.ini", "devszla3.ini", "joglst.ini", "listform.ini"};
    const AnsiString from = lightPath_ + "\\FORM\\";
    const AnsiString to = session_->dataPath() + "\\FORM\\";
    // A failure does not stop the loop, so each file that could not be copied gets its own
    // message. File copies are not part of the database transaction: an aborted conversion leaves
    // them in place.
    bool ok = true;
    for (const char* name : kFormIniFiles) {
        if (!sys::FileExists(from + name)) continue;
        if (!sys::ForceDirectories(to) || !sys::CopyFile(from + name, to + name, true)) {
            Log(AnsiString::Format("Nem sikerült átmásolni a(z) %s fájlt!"_cp, (to + name).c_str()));
            ok = false;
        }
    }
    return ok;
}

// The company record (a light database without one leaves it as it is), then the tax-rate kind.
bool DKLConverter::ConvertCompany() {
    unsigned char c[light::kCompanySize] = {};
    // An empty record type is accepted and only a real engine error fails the step. The record is
    // read before BeginWrite, so such an error costs no write transaction.
    const int first = lightSzamla_->recFirst(10010);
    if (first != S_OKAY && first != S_NOTFOUND) return false;
    if (first == S_OKAY && lightSzamla_->recRead(c) != S_OKAY) return false;
    if (!BeginWrite()) return false;
    bool ok = first != S_OKAY || WriteCompany(c);
    // Both changes share one transaction, so the company record is not kept if the tax-rate kind
    // cannot be stored.
    if (ok && lightParam_) ok = ConvertTaxRateKind();
    EndWrite(ok);
    return ok;
}

bool DKLConverter::WriteCompany(const unsigned char* c) {
    bool ok = true;
    const AnsiString bankName = textAt(c, 113, 31);
    // The company's bank takes code 1: Convert has emptied the map and this step runs before the
    // others that add names.
    if (!bankName.IsEmpty() && bankNameMap_.find(bankName.str()) == bankNameMap_.end())
        bankNameMap_[bankName.str()] = 1;
    ceg_rec old{};
    if (system_->recFirst(10017) == S_OKAY && system_->recRead(old) == S_OKAY) {
        // Starts from a zeroed record and takes over only the company code, so fields the light
        // record does not supply end up empty rather than keeping their old values.
        ceg_rec n{};
        n.cegkod = old.cegkod;
        if (schema2_) {
            put(n.cegnev, textAt(c, 210, 41));
            put(n.hosszunev, textAt(c, 251, 41));
            put(n.varos, textAt(c, 292, 41));
            putStreet(n, textAt(c, 333, 41));
            put(n.iranyitoszam, textAt(c, 374, 16));
            put(n.orszag, textAt(c, 390, 26));
        } else {
            put(n.cegnev, textAt(c, 0, 31));
            put(n.varos, textAt(c, 38, 31));
            putStreet(n, textAt(c, 69, 31));
            put(n.iranyitoszam, textAt(c, 31, 7));
        }
        AnsiString tax = textAt(c, 100, 13);
        // A tax number without hyphens gets them after the 8th and the 9th digit: "12345678142"
        // becomes "12345678-142" and then "12345678-1-42". Numbers of up to 10 characters, or with
        // a hyphen already in them, stay as they are.
        if (tax.Length() > 10 && tax.Pos("-") == 0) {
            tax = tax.SubString(1, 8) + "-" + tax.SubString(9, tax.Length() - 8);
            tax = tax.SubString(1, 10) + "-" + tax.SubString(11, tax.Length() - 10);
        }
        put(n.adoszam, tax);
        put(n.bankszamla, textAt(c, 144, 8) + textAt(c, 153, 8) + textAt(c, 162, 8));
        n.bankkod = bankName.IsEmpty() ? 1 : bankNameMap_[bankName.str()];
        // Overwrites the target's company record, which the read above made current; no second
        // record is added.
        ok = system_->recWrite(&n) == S_OKAY;
    }
    return ok;
}

// The light kind of exchange rate for the tax (1, 2, 3) becomes invoicing parameter 6007 (0, 1,
// 2); a light database without the record leaves the parameter as it is.
bool DKLConverter::ConvertTaxRateKind() {
    longparam_rec lp{};
    const int32_t id = static_cast<int32_t>(DBWParam::PackKod(1, 3, 1));
    if (lightParam_->findRead(11006, &id, &lp) != S_OKAY) return true;
    DBWParam service(session_);
    service.AttachSession(session_);
    int current = 0;
    if (service.GetParamInt(current, 6, 7, false, param_) != S_OKAY) return false;
    // Light value 2 becomes 1 and 3 becomes 2; 1 and any unexpected value become 0.
    const int value = lp.ertek == 2 ? 1 : lp.ertek == 3 ? 2 : 0;
    return service.SetParamInt(value, 6, 7, false, param_) == S_OKAY;
}

int DKLConverter::DeleteUsers() {
    return RunDelete("Nem sikerült törölni a Tervix felhasználókat!"_cp, [this] {
        // The -1 stands for no user kept; it is also the result when the converting user's name is
        // not found in the target.
        keptUser_ = -1;
        if (!convertingUser_.IsEmpty()) {
            // The name is cut to the width of the key field, so the search value has the same form
            // as the stored name.
            char name[sizeof felhasznalo_rec::rovidnev] = {};
            DKLCopyText(name, sizeof name, convertingUser_);
            felhasznalo_rec u{};
            const int found = system_->findRead(6007, name, &u);
            if (found == S_OKAY) keptUser_ = u.felhasznalokod;
            else if (found != S_NOTFOUND) return found;
        }
        // The two record types hold the user code at different places, so the offset is passed
        // along; key 18000 belongs to the password hashes. Both deletions spare the same user, who
        // thus keeps the login and the password.
        int st = DeleteAllBut(system_, 6006, offsetof(felhasznalo_rec, felhasznalokod), sizeof(felhasznalo_rec), keptUser_);
        if (st == S_OKAY)
            st = DeleteAllBut(system_, 18000, offsetof(jelszohash_rec, felhasznalokod), sizeof(jelszohash_rec), keptUser_);
        return st;
    });
}

// The codes are collected in a first pass and deleted in a second, because deleting during the
// walk would disturb the position in the key. `size` must be the record's full length and `offset`
// the place of its 32-bit code, which must also be what `key` is built on.
int DKLConverter::DeleteAllBut(RDMDb* db, int key, size_t offset, size_t size, int32_t kept) {
    if (kept < 0) return DeleteAll(db, key, nullptr);
    std::vector<int32_t> codes;
    std::vector<unsigned char> record(size);
    int st = db->keyFirst(key);
    for (; st == S_OKAY; st = db->keyNext(key)) {
        if ((st = db->recRead(record.data(), record.size())) != S_OKAY) return st;
        int32_t code = 0;
        std::memcpy(&code, record.data() + offset, sizeof code);
        if (code != kept) codes.push_back(code);
    }
    if (st != S_NOTFOUND) return st;
    for (int32_t code : codes) {
        if ((st = db->keyFind(key, &code)) != S_OKAY || (st = db->deleteRec()) != S_OKAY) return st;
    }
    return S_OKAY;
}

// Gives the kept user a free code when a light user already has the present one. The code is
// changed in the user record, in the password hash and in each permission record, which would
// otherwise belong to the light user who takes over the old code.
bool DKLConverter::RenumberUser(int32_t from, int32_t to) {
    felhasznalo_rec u{};
    if (system_->findRead(6006, &from, &u) != S_OKAY) return false;
    u.felhasznalokod = to;
    if (system_->recWrite(&u) != S_OKAY) return false;
    jelszohash_rec h{};
    const int found = system_->findRead(18000, &from, &h);
    // A user without a password has no hash record, so not finding one is accepted.
    if (found == S_OKAY) {
        h.felhasznalokod = to;
        if (system_->recWrite(&h) != S_OKAY) return false;
    } else if (found != S_NOTFOUND) {
        return false;
    }
    // The permissions are walked in record order and filtered by code, so the scan passes over the
    // records of other users too.
    int st = system_->recFirst(10008);
    for (; st == S_OKAY; st = system_->recNext()) {
        jogosultsag_rec r{};
        if (system_->recRead(r) != S_OKAY) return false;
        if (r.felhasznalokod != from) continue;
        r.felhasznalokod = to;
        if (system_->recWrite(&r) != S_OKAY) return false;
    }
    return st == S_NOTFOUND;
}

// The users: the delete and copy passes in one transaction, so a failing copy keeps the users
// that were there. A light password is decoded from its legacy form and stored hashed; the user
// record's password bytes stay zeros.
bool DKLConverter::ConvertUsers() { return Replace({&DKLConverter::DeleteUsers}, &DKLConverter::CopyUsers); }

bool DKLConverter::CopyUsers() {
    int32_t highest = 0;
    // Stores one user and, if there is a password, its hash in a separate record. A duplicate is
    // accepted only for the built-in administrator; the user already stored under that name or
    // code then stays unchanged.
    auto store = [&](felhasznalo_rec& u, const AnsiString& password, bool dupOk) {
        std::memset(u.jelszo, 0, sizeof u.jelszo);
        int st = system_->fillNew(10006, &u);
        if (st == S_DUPLICATE && dupOk) return true;
        if (st != S_OKAY) return false;
        jelszohash_rec h{};
        h.felhasznalokod = u.felhasznalokod;
        if (!password.IsEmpty() && !pwhash::Hash(password.c_str(), h.jelszohash)) return false;
        if (password.IsEmpty()) return true;
        return system_->fillNew(10018, &h) == S_OKAY;
    };
    struct LightUser {
        felhasznalo_rec record;
        AnsiString password;
    };
    // The light users are gathered before anything is written, because the highest code must be
    // known before the kept user can be moved out of the way.
    std::vector<LightUser> users;
    bool keptCodeTaken = false;
    int st = lightSys_->keyFirst(6006);
    for (; st == S_OKAY; st = lightSys_->keyNext(6006)) {
        felhasznalo_rec u{};
        static_assert(sizeof u == light::kUserSize);
        if (lightSys_->recRead(u) != S_OKAY) return false;
        // The name is compared and decoded as a terminated text below, so its last byte is forced
        // to zero.
        u.rovidnev[sizeof u.rovidnev - 1] = 0;
        // The converting user keeps its own record and password.
        if (keptUser_ >= 0 && sys::SameTextIC(u.rovidnev, convertingUser_.view())) {
            Log(AnsiString::Format("A(z) %s felhasználó nem került át: a konvertálást végző felhasználó adatai maradnak."_cp,
                                   u.rovidnev));
            continue;
        }
        // The decoding needs the user name as well as the stored bytes, so it has to happen before
        // store() zeroes them.
        const AnsiString password = pwhash::LegacyDecode(u.rovidnev, u.jelszo);
        // The default permission code is capped at 63, the value the built-in administrator gets
        // below.
        if (u.defaultjogkod > 63) u.defaultjogkod = 63;
        if (u.felhasznalokod > highest) highest = u.felhasznalokod;
        if (u.felhasznalokod == keptUser_) keptCodeTaken = true;
        users.push_back({u, password});
    }
    if (st != S_NOTFOUND) return false;
    // If the kept user has code 3, a light user has 3 too and the highest light code is 7, the
    // kept user moves to 8. This must come before the light users are stored, or the two would
    // meet on code 3.
    if (keptCodeTaken && !RenumberUser(keptUser_, highest + 1)) return false;
    for (LightUser& u : users)
        if (!store(u.record, u.password, false)) return false;
    // A kept user can still log in, so the built-in administrator is added only when nobody was
    // kept. It takes the code after the highest light one.
    if (keptUser_ >= 0) return true;
    felhasznalo_rec a{};
    a.felhasznalokod = highest + 1;
    put(a.rovidnev, "tervix");
    put(a.felhasznalonev, "tervix");
    a.defaultjogkod = 63;
    a.aktiv = 1;
    return store(a, adminPassword_, true);
}

int DKLConverter::DeleteBanks() { return DeletePass(system_, 16006, "Nem sikerült törölni a Tervix bankokat!"_cp); }

int DKLConverter::DeleteCollectorCodes() {
    return DeletePass(param_, 2007, "Nem sikerült törölni a Tervix gyűjtőkódokat!"_cp);
}

// Every member of the current owner's set deleted, each with the members of its own set subSet
// (0: none); 0 or the failing status.
int DKLConverter::DeleteMembers(RDMDb* db, int set, int subSet) {
    // Expects the owner of `set` to be current. Members are disconnected before they are deleted,
    // as the engine does not delete a record that is still linked in a set, and the loop takes the
    // first member again until the set is empty.
    int st = db->findFirstMember(set);
    while (st == S_OKAY) {
        DB_ADDR member{};
        db->crGet(&member);
        if (subSet) {
            // The member becomes the current record and then the owner of its own set, so that set
            // can be emptied first; a record that still has members cannot be deleted.
            db->setRecFromMember(set);
            (void)db->setOwner(subSet);
            int sub = db->findFirstMember(subSet);
            while (sub == S_OKAY) {
                sub = db->disconnect(subSet);
                if (sub == S_OKAY) sub = db->deleteRec();
                if (sub != S_OKAY) return sub;
                sub = db->findFirstMember(subSet);
            }
            if (sub != S_EOS && sub != S_NOTFOUND) return sub;
            // Emptying the inner set moved the current record, so the member is made current again
            // before it is disconnected.
            db->crSet(&member);
        }
        st = db->disconnect(set);
        if (st == S_OKAY) st = db->deleteRec();
        if (st != S_OKAY) return st;
        st = db->findFirstMember(set);
    }
    return st == S_EOS || st == S_NOTFOUND ? S_OKAY : st;
}

// Every record reached by the key deleted after the members of its sets; 0 or the failing
// status.
int DKLConverter::DeleteOwners(RDMDb* db, int key, std::initializer_list<OwnedSet> sets) {
    int st = db->keyFirst(key);
    while (st == S_OKAY) {
        DB_ADDR owner{};
        db->crGet(&owner);
        for (const OwnedSet& s : sets) {
            // The owner's address is restored before each set and before its own deletion, because
            // deleting members leaves the current record elsewhere.
            db->crSet(&owner);
            st = db->setOwner(s.set);
            if (st == S_OKAY) st = DeleteMembers(db, s.set, s.sub);
            if (st != S_OKAY) return st;
        }
        db->crSet(&owner);
        st = db->deleteRec();
        if (st != S_OKAY) return st;
        st = db->keyFirst(key);
    }
    return st == S_NOTFOUND ? S_OKAY : st;
}

// The partners with their history, sites (with their members) and classifications, then the
// invoice addresses.
int DKLConverter::DeletePartners() {
    return RunDelete("Nem sikerült törölni a Tervix partnereket!"_cp, [this] {
        // Each pair is a set of the partner and the set owned by that set's members, with 0 where
        // the members own none.
        int st = DeleteOwners(partner_, 12006, {{20006, 20005}, {20007, 20003}, {20008, 0}});
        if (st == S_OKAY) st = DeleteAll(partner_, 16000, nullptr);
        return st;
    });
}

// A new name gets the next number. With the company's bank at 1, the first other name gets 2, and
// the same spelling later gives 2 again. An empty name gives 0 and is not entered. CopyBanks
// writes the rows from this map, so codes handed out after the bank step would have no bank behind
// them.
int DKLConverter::bankCodeOf(const AnsiString& name) {
    if (name.IsEmpty()) return 0;
    auto it = bankNameMap_.find(name.str());
    if (it != bankNameMap_.end()) return it->second;
    const int code = static_cast<int>(bankNameMap_.size()) + 1;
    bankNameMap_[name.str()] = code;
    return code;
}

// The customers become partners (with an invoice address at the later levels) and collector
// codes of kind 5; the delete and copy passes in one transaction.
bool DKLConverter::ConvertPartners() {
    // The old banks go together with the partners because the new partner records carry codes from
    // the bank-name map. The matching bank rows are stored later, by the bank step.
    return Replace({&DKLConverter::DeletePartners, &DKLConverter::DeleteBanks, &DKLConverter::DeleteCollectorCodes},
                   &DKLConverter::CopyPartners);
}

bool DKLConverter::CopyPartners() {
    bool ok = true;
    int st = lightSzamla_->keyFirst(8006);
    while (ok && st == S_OKAY) {
        unsigned char v[light::kCustomerSize] = {};
        ok = lightSzamla_->recRead(v) == S_OKAY;
        if (!ok) break;
        // The address lookup below moves the current record of the same database, so the
        // customer's position is saved and restored before the key walk goes on.
        DB_ADDR here{};
        lightSzamla_->crGet(&here);
        partner_rec p{};
        szlacim_rec cim{};
        gyujtokod_rec gy{};
        const char* raw = reinterpret_cast<const char*>(v);
        put(p.partnerkod, DKLCleanCode(raw + 24, 7));
        put(p.partnernev, DKLTrimLeft(raw + 31, 31));
        p.aktiv = 1;
        put(p.iranyitoszam, textAt(v, 62, 7));
        put(p.varos, textAt(v, 69, 31));
        putStreet(p, textAt(v, 100, 44));
        std::memcpy(&p.fizetesimodkod, v + 233, 4);
        put(p.jovedekiengedely, textAt(v, 202, 31));
        put(p.telefonszam, textAt(v, 237, 31));
        put(p.faxszam, textAt(v, 268, 31));
        put(p.ugyintezo, textAt(v, 299, 31));
        put(p.beosztas, textAt(v, 330, 31));
        put(p.adoszam, textAt(v, 369, 16));
        p.bankkod = bankCodeOf(textAt(v, 144, 31));
        // The three account groups start 9 bytes apart, each with its terminator.
        put(p.bankszamlaszam, joinAccount(v, {175, 184, 193}));
        bool haveAddress = false;
        if (schema2_) {
            unsigned char a[light::kAddressSize] = {};
            char code[8] = {};
            // The light address key holds the code as the light program stored it, so the search
            // uses the raw seven bytes and not the cleaned code.
            std::memcpy(code, v + 24, 7);
            if (lightSzamla_->findRead(12000, code, a, sizeof a) == S_OKAY) {
                haveAddress = true;
                const AnsiString extra = textAt(a, 213, 50);
                std::memset(p.toltelek, 0, 50);
                DKLCopyText(p.toltelek, 51, extra);
                p.toltelek[50] = 0;
                // The customer's own name has priority; the address record's first name line fills
                // in only when that is empty. Postcode, town, street and country are the other way
                // round: the address record replaces what was set above.
                if (p.partnernev[0] == 0) put(p.partnernev, textAt(a, 7, 41));
                put(p.iranyitoszam, textAt(a, 171, 16));
                put(p.varos, textAt(a, 89, 41));
                putStreet(p, textAt(a, 130, 41));
                put(p.orszag, textAt(a, 187, 26));
                const char* ar = reinterpret_cast<const char*>(a);
                // Cleaned in the same way as the partner's code, so the address still belongs to
                // its partner.
                put(cim.partnerkod, DKLCleanCode(ar, 7));
                put(cim.nev1, DKLTrimLeft(ar + 7, 41));
                put(cim.nev2, textAt(a, 48, 41));
                put(cim.cim1, DKLTrimLeft(ar + 89, 41));
                put(cim.cim2, textAt(a, 130, 41));
                put(cim.iranyitoszam, textAt(a, 171, 16));
                put(cim.orszag, textAt(a, 187, 26));
            }
            lightSzamla_->crSet(&here);
        }
        if (haveAddress) ok = partner_->fillNew(10016, &cim) == S_OKAY;
        if (ok) ok = partner_->fillNew(10012, &p) == S_OKAY;
        // The entry in key 12011 is added separately, for partners that have a name. Two partners
        // may share a name, so a duplicate is not an error.
        if (ok && p.partnernev[0]) {
            const int ks = partner_->keyStore(12011);
            ok = ks == S_OKAY || ks == S_DUPLICATE;
        }
        if (ok) {
            gy.gyujtotipuskod = 5;
            // The collector code repeats the partner's final code and name, after cutting and
            // after the address record had its say.
            put(gy.gyujtokod, AnsiString(p.partnerkod));
            put(gy.gyujtonev, AnsiString(p.partnernev));
            ok = param_->fillNew(10002, &gy) == S_OKAY;
        }
        // The walk moves on only after a complete customer; on a failure `st` stays S_OKAY and
        // `ok` alone carries the result.
        if (ok) st = lightSzamla_->keyNext(8006);
    }
    if (ok && st != S_NOTFOUND) ok = false;
    return ok;
}

// ---- Code tables.

int DKLConverter::DeletePaymentMethods() {
    return DeletePass(param_, 4006, "Nem sikerült törölni a Tervix fizetési módokat!"_cp);
}
int DKLConverter::DeleteCurrencies() {
    return DeletePass(system_, 1006, "Nem sikerült törölni a Tervix devizanemeket!"_cp);
}
int DKLConverter::DeleteRates() { return DeletePass(param_, 10, "Nem sikerült törölni a Tervix árfolyamokat!"_cp); }

bool DKLConverter::ConvertPaymentMethods() {
    const bool ok = Replace({&DKLConverter::DeletePaymentMethods}, &DKLConverter::CopyPaymentMethods);
    // Read after the copy, whatever its result, and needed by the invoice step, which rounds cash
    // invoices.
    ReadCashPaymentMethods();
    return ok;
}

// The light payment methods in record order; a code stored already is skipped.
bool DKLConverter::CopyPaymentMethods() {
    // Walked by record and not by key, so when a code occurs twice the first record wins and the
    // later one is dropped as a duplicate.
    int st = lightSzamla_->recFirst(10009);
    while (st == S_OKAY) {
        unsigned char m[light::kPaymentMethodSize] = {};
        if (lightSzamla_->recRead(m) != S_OKAY) return false;
        fizetesimod_rec f{};
        std::memcpy(&f.fizetesimodkod, m + 24, 4);
        std::memcpy(&f.fizetesihatarido, m + 49, 4);
        std::memcpy(f.fizetesimodnev, m + 28, sizeof f.fizetesimodnev);
        // A method with a payment term of 0 days gets 1 here, one with a longer term 0.
        f.rogzitesido = f.fizetesihatarido == 0 ? 1 : 0;
        const int w = param_->fillNew(10004, &f);
        if (w != S_OKAY && w != S_DUPLICATE) return false;
        st = lightSzamla_->recNext();
    }
    return st == S_NOTFOUND;
}

// The cash payment methods named by the light parameter file, for the invoices.
void DKLConverter::ReadCashPaymentMethods() {
    TMemIniFile ini(lightPath_ + "\\param\\param_db.ini");
    const AnsiString value = ini.ReadString("PARAMETEREK", "KESZPENZES_FIZMODOK", "");
    TStringList pieces;
    SplitToList(pieces, value, ',');
    for (int i = 0; i < pieces.Count(); ++i) {
        const std::string piece = pieces[i].Trim().str();
        int32_t code = 0;
        // Takes the digits a piece begins with: "4" gives 4 and "12a" gives 12. Blanks around a
        // piece were trimmed, so "1, 4" gives the codes 1 and 4.
        size_t at = 0;
        while (at < piece.size() && piece[at] >= '0' && piece[at] <= '9') code = code * 10 + (piece[at++] - '0');
        cashPaymentMethods_.insert(code);
    }
}

bool DKLConverter::ConvertCurrencies() {
    return Replace({&DKLConverter::DeleteCurrencies}, &DKLConverter::CopyCurrencies);
}

// The light currencies as they are, then EUR, USD and GBP where the light ones lack them.
bool DKLConverter::CopyCurrencies() {
    static const struct { const char* code; const char* name; } kDefaults[] = {
        {"EUR", "Euro"}, {"USD", "USA dollár"_cp}, {"GBP", "Angol font"}};
    bool present[3] = {};
    int st = lightSys_->keyFirst(1006);
    while (st == S_OKAY) {
        deviza_rec d{};
        if (lightSys_->recRead(d) != S_OKAY || system_->fillNew(10001, &d) != S_OKAY) return false;
        // The length is bounded by the field, as the currency code may fill it without a
        // terminator.
        const std::string code(d.mnbkod, strnlen(d.mnbkod, sizeof d.mnbkod));
        for (int i = 0; i < 3; ++i)
            if (code == kDefaults[i].code) present[i] = true;
        st = lightSys_->keyNext(1006);
    }
    if (st != S_NOTFOUND) return false;
    // The comparison above is exact, so a currency counts as present only when its code is spelled
    // as in the defaults. Added currencies get an exchange unit of 1.
    for (int i = 0; i < 3; ++i) {
        if (present[i]) continue;
        deviza_rec d{};
        put(d.mnbkod, kDefaults[i].code);
        put(d.devizanev, kDefaults[i].name);
        d.valtasiegyseg = 1;
        if (system_->fillNew(10001, &d) != S_OKAY) return false;
    }
    return true;
}

// Without a light parameter database the target's rates stay as they are.
bool DKLConverter::ConvertRates() {
    if (!lightParam_) return true;
    return Replace({&DKLConverter::DeleteRates}, &DKLConverter::CopyRates);
}

bool DKLConverter::CopyRates() {
    int st = lightParam_->keyFirst(10);
    while (st == S_OKAY) {
        arfolyam_rec a{};
        if (lightParam_->recRead(a) != S_OKAY) return false;
        // Except for this field, which is set to 0, the rate record goes over unchanged.
        a.rogzitesido = 0;
        if (param_->fillNew(10000, &a) != S_OKAY) return false;
        st = lightParam_->keyNext(10);
    }
    return st == S_NOTFOUND;
}

bool DKLConverter::ConvertBanks() { return Replace({&DKLConverter::DeleteBanks}, &DKLConverter::CopyBanks); }

// One bank per entry of the bank-name map, in the order of their codes.
bool DKLConverter::CopyBanks() {
    std::map<int, std::string> byCode;
    // The map is ordered by name, so it is turned round to store the banks by code. Codes are
    // unique by the way bankCodeOf hands them out, so no name is lost.
    for (const auto& [name, code] : bankNameMap_) byCode[code] = name;
    for (const auto& [code, name] : byCode) {
        bank_rec b{};
        b.bankkod = code;
        put(b.banknev, AnsiString(name.c_str()));
        if (system_->fillNew(10016, &b) != S_OKAY) return false;
    }
    return true;
}

// ---- Built-in rows.

int DKLConverter::DeletePriceForms() { return DeletePass(param_, 5006, "Nem sikerült törölni a Tervix árformákat!"_cp); }
int DKLConverter::DeleteProductPriceForms() {
    return DeletePass(anyag_, 8006, "Nem sikerült törölni a Tervix árformákat!"_cp);
}
int DKLConverter::DeleteInvoiceTypes() {
    return DeletePass(szamla_, 27006, "Nem sikerült törölni a Tervix számlatípusokat!"_cp);
}
int DKLConverter::DeleteMovementTypes() {
    return DeletePass(anyag_, 22006, "Nem sikerült törölni a Tervix mozgásnemeket!"_cp);
}

bool DKLConverter::ConvertPriceForms() {
    return Replace({&DKLConverter::DeletePriceForms, &DKLConverter::DeleteProductPriceForms},
                   &DKLConverter::CopyPriceForms);
}

// The net and the gross price form, each with its product-price-form row.
bool DKLConverter::CopyPriceForms() {
    // The codes are fixed: CopyProducts refers to them, writing 2 for a gross and 1 for a net
    // selling price, so a change here has to be made there as well.
    static const struct { int32_t code; const char* name; } kForms[] = {{1, "Nettó ár"_cp}, {2, "Bruttó ár"_cp}};
    for (const auto& f : kForms) {
        arforma_rec a{};
        a.rogzitesido = 2;
        a.arformakod = f.code;
        put(a.arformanev, f.name);
        if (param_->fillNew(10005, &a) != S_OKAY) return false;
    }
    for (const auto& f : kForms) {
        cikkarforma_rec c{};
        c.arforma = f.code;
        c.netto = f.code == 1 ? 1 : 0;
        if (anyag_->fillNew(10008, &c) != S_OKAY) return false;
    }
    return true;
}

bool DKLConverter::ConvertInvoiceTypes() {
    return Replace({&DKLConverter::DeleteInvoiceTypes}, &DKLConverter::CopyInvoiceTypes);
}

bool DKLConverter::CopyInvoiceTypes() {
    // CopyInvoice uses these codes: 2 for a cancelling invoice, 1 for the others.
    static const struct { int32_t code; const char* name; const char* header; int16_t effect; } kTypes[] = {
        {1, "Normál"_cp, "Számla"_cp, 1},
        {2, "Érvénytelenítő"_cp, "Érvénytelenítő számla"_cp, 1},
        {3, "Proforma", "Proforma számla"_cp, 0}};
    for (const auto& t : kTypes) {
        nyomtatasimod_rec n{};
        n.rogzitesido = t.code;
        n.nyomtatasimodkod = t.code;
        put(n.nev, t.name);
        put(n.fejlec, t.header);
        n.hatas = t.effect;
        if (szamla_->fillNew(10027, &n) != S_OKAY) return false;
    }
    return true;
}

bool DKLConverter::ConvertMovementTypes() {
    return Replace({&DKLConverter::DeleteMovementTypes}, &DKLConverter::CopyMovementTypes);
}

bool DKLConverter::CopyMovementTypes() {
    // Codes 1 and 2 are the ones CopyStockPostings writes on its documents.
    static const struct { int32_t code; const char* name; int8_t direction; } kTypes[] = {
        {1, "Kiadás"_cp, -1}, {2, "Bevételezés"_cp, 1}, {3, "Eladás"_cp, -1}, {5, "Vásárlás"_cp, 1}};
    for (const auto& t : kTypes) {
        mozgasnem_rec m{};
        m.mozgasnemkod = t.code;
        m.mozgastipuskod = 1;
        put(m.nev, t.name);
        // A direction of -1 is stored as the byte 255, so it has to be read back as a signed byte
        // to be negative again.
        m.irany = static_cast<unsigned char>(t.direction);
        if (anyag_->fillNew(10022, &m) != S_OKAY) return false;
    }
    return true;
}

// ---- Products and stock.

int DKLConverter::DeleteProducts() {
    return RunDelete("Nem sikerült törölni a Tervix termékeket!"_cp, [this] {
        // Products go first with three plain sets, then the records behind key 4033, whose members
        // own a further set that is emptied before them.
        int st = DeleteOwners(anyag_, 2006, {{20000, 0}, {20001, 0}, {20002, 0}});
        if (st == S_OKAY) st = DeleteOwners(anyag_, 4033, {{20003, 20004}});
        if (st == S_OKAY) st = DeleteAll(anyag_, 29000, nullptr);
        return st;
    });
}
int DKLConverter::DeleteSellingPrices() {
    return DeletePass(anyag_, 7004, "Nem sikerült törölni a Tervix eladási árakat!"_cp);
}
int DKLConverter::DeleteStock() { return DeletePass(anyag_, 17011, "Nem sikerült törölni a Tervix készletket!"_cp); }

// The products with their warehouse-1 card, selling price and running total; the delete and copy
// passes in one transaction.
bool DKLConverter::ConvertProducts() {
    return Replace({&DKLConverter::DeleteProducts, &DKLConverter::DeleteSellingPrices, &DKLConverter::DeleteStock},
                   &DKLConverter::CopyProducts);
}

bool DKLConverter::CopyProducts() {
    int st = lightSzamla_->keyFirst(7006);
    while (st == S_OKAY) {
        unsigned char a[light::kProductSize] = {};
        if (lightSzamla_->recRead(a) != S_OKAY) return false;
        const char* raw = reinterpret_cast<const char*>(a);
        const AnsiString code = DKLCleanCode(raw + 24, 17);
        const AnsiString name = DKLTrimLeft(raw + 41, 31);
        arutorzs_rec t{};
        put(t.cikkszam, code);
        // A product without a name gets its code as the name.
        put(t.nev, name.IsEmpty() ? code : name);
        put(t.mennyegyseg, textAt(a, 72, 7));
        t.afakulcs = static_cast<float>(doubleAt(a, 87));
        put(t.itj, textAt(a, 95, 16));
        t.termek = int16At(a, 111) == 1 ? 2 : 0;
        raktartorzs_rec card{};
        // Card, price and total are stored for warehouse 1, the one CopyStockPostings creates in a
        // later step.
        card.raktarkod = 1;
        put(card.cikkszam, code);
        card.nyilvar = doubleAt(a, 139);
        card.utolsoftar = doubleAt(a, 131);
        eladasiar_rec price{};
        price.raktarkod = 1;
        put(price.cikkszam, code);
        // The light flag 1 marks a gross price, which is price form 2; any other value gives the
        // net form 1.
        price.arforma = int16At(a, 113) == 1 ? 2 : 1;
        price.ar = doubleAt(a, 79);
        halmozas_rec total{};
        total.raktarkod = 1;
        put(total.cikkszam, code);
        total.mozgastipus = 1;
        // The received and issued quantities come ready from the product record and are not summed
        // from the stock documents.
        total.bevetelmenny = doubleAt(a, 115);
        total.kiadasmenny = doubleAt(a, 123);
        if (anyag_->fillNew(10002, &t) != S_OKAY || anyag_->fillNew(10004, &card) != S_OKAY ||
            anyag_->fillNew(10007, &price) != S_OKAY || anyag_->fillNew(10017, &total) != S_OKAY)
            return false;
        st = lightSzamla_->keyNext(7006);
    }
    return st == S_NOTFOUND;
}

int DKLConverter::DeleteStockPostings() {
    return RunDelete("Nem sikerült törölni a Tervix raktári könyveléseket!"_cp, [this] {
        // Key 6 belongs to the warehouses; the documents follow, each with its lines from set
        // 20005.
        int st = DeleteAll(anyag_, 6, nullptr);
        if (st == S_OKAY) st = DeleteOwners(anyag_, 15024, {{20005, 0}});
        return st;
    });
}

// One warehouse "Raktár" and the light receipts and issues as its documents; the delete and copy
// passes in one transaction.
bool DKLConverter::ConvertStockPostings() {
    return Replace({&DKLConverter::DeleteStockPostings}, &DKLConverter::CopyStockPostings);
}

bool DKLConverter::CopyStockPostings() {
    // The warehouse comes first, and its code 1 is what the documents, lines and product cards
    // refer to.
    raktar_rec w{};
    w.raktarkod = 1;
    put(w.nev, "Raktár"_cp);
    w.artipus = 5;
    w.tizedes = 2;
    if (anyag_->fillNew(10000, &w) != S_OKAY) return false;
    struct Item { int32_t head; AnsiString code; double quantity, price; };
    std::vector<Item> items;
    int st = lightSzamla_->keyFirst(5006);
    while (st == S_OKAY) {
        unsigned char h[light::kStockHeadSize] = {};
        if (lightSzamla_->recRead(h) != S_OKAY) return false;
        DB_ADDR here{};
        lightSzamla_->crGet(&here);
        // The items, read once: their sum is the head's value, stored before them.
        items.clear();
        double value = 0;
        if (lightSzamla_->setOwner(20003) != S_OKAY) return false;
        int m = lightSzamla_->findFirstMember(20003);
        while (m == S_OKAY) {
            unsigned char i[light::kStockItemSize] = {};
            if (lightSzamla_->recRead(i) != S_OKAY) return false;
            Item it{int32At(i, 0), DKLCleanCode(reinterpret_cast<const char*>(i) + 12, 17), doubleAt(i, 29),
                    doubleAt(i, 37)};
            // The document's value is the sum of quantity times price: lines of 10 at 150 and 2 at
            // 200 give 1900. The sign is left out, as the direction is stored separately.
            value += it.quantity * it.price;
            items.push_back(it);
            m = lightSzamla_->findNextMember(20003);
        }
        if (m != S_EOS && m != S_NOTFOUND) return false;
        // Light direction 1 is an issue: movement type "Kiadás" going out (-1), else "Bevételezés"
        // coming in (1).
        const bool issue = int32At(h, 28) == 1;
        anyagfej_rec f{};
        f.raktarkod = 1;
        f.tetelszam = int32At(h, 24);
        f.mozgastipus = 1;
        f.mozgasnem = issue ? 1 : 2;
        f.beki = static_cast<unsigned char>(issue ? -1 : 1);
        put(f.bizonylatszam, textAt(h, 36, 16));
        f.datum = int32At(h, 32);
        put(f.szoveg, textAt(h, 57, 31));
        f.konyvmod = 1;
        f.ertek = value;
        // The new document is made the set's owner at once, so the lines stored next can be
        // connected to it.
        if (anyag_->fillNew(10015, &f) != S_OKAY || anyag_->setOwner(20005) != S_OKAY) return false;
        int line = 0;
        for (const Item& it : items) {
            anyaglab_rec l{};
            l.raktarkod = 1;
            l.tetelszam = it.head;
            // Lines are numbered again from 1 in the order of the light set.
            l.tetelsorszam = ++line;
            l.datum = f.datum;
            put(l.cikkszam, it.code);
            l.mozgas = it.quantity;
            l.mozgasiar = it.price;
            if (anyag_->fillNew(10016, &l) != S_OKAY || anyag_->connect(20005) != S_OKAY) return false;
        }
        // Reading the items moved the current record, so the document is made current again before
        // the key walk goes on.
        lightSzamla_->crSet(&here);
        st = lightSzamla_->keyNext(5006);
    }
    return st == S_NOTFOUND;
}

// ---- Invoice pads and invoices.

double DKLRoundHalfAway(double x, int decimals) { return sys::RoundMoney(x, decimals); }

// Rounding happens in stages, and each stage works on the result of the one before. Take 3 pieces
// at 33.35 with 25 percent: the net is 100.05, the tax 25.0125 becomes 25.01, and the gross is
// 125.06. With wholeVat the tax is 25 and the gross 125.05. With roundNet the net is 100, the tax
// 25 and the gross 125.
double DKLLineGross(double quantity, double price, double vat, bool wholeVat, bool roundNet, bool roundGross) {
    double net = quantity * price;
    if (roundNet) net = DKLRoundHalfAway(net, 0);
    double tax = 0;
    // The rate is rounded to two decimals before the test, so zero, negative and tiny rates
    // (0.004, for example) carry no tax.
    if (DKLRoundHalfAway(vat, 2) > 0) tax = DKLRoundHalfAway(net * vat * 0.01, wholeVat ? 0 : 2);
    double gross = net + tax;
    if (roundGross) gross = DKLRoundHalfAway(gross, 0);
    return gross;
}

// Accepts a decimal comma or point and skips leading blanks, which from_chars would not do.
// Reading stops at the first character that does not fit, so " 254,30 Ft" gives 254.3, and a text
// without a number gives 0.
double DKLRateText(const char* src, int srcSize) {
    std::string t(src, strnlen(src, static_cast<size_t>(srcSize)));
    for (char& c : t)
        if (c == ',') c = '.';
    size_t at = 0;
    while (at < t.size() && t[at] == ' ') ++at;
    double v = 0;
    const auto r = std::from_chars(t.data() + at, t.data() + t.size(), v);
    return r.ec == std::errc() ? v : 0;
}

// The new numbers of the light pads, made once for the invoice and the payment steps: a pad of
// kind 1 keeps its number; the others follow the highest kind-1 number by their own number, each
// above the one before, so no two light pads share a number.
bool DKLConverter::NumberPads() {
    // A second call keeps the numbers made first. The invoice and the payment step must use the
    // same ones, or payments would look for invoices under other pads.
    if (!padNumbers_.empty()) return true;
    std::vector<std::pair<int32_t, int32_t>> pads;
    int32_t highest = 0;
    int st = lightSzamla_->keyFirst(25);
    while (st == S_OKAY) {
        unsigned char p[light::kPadSize] = {};
        if (lightSzamla_->recRead(p) != S_OKAY) return false;
        const int32_t kind = int32At(p, 24), number = int32At(p, 28);
        pads.emplace_back(kind, number);
        if (kind == 1 && number > highest) highest = number;
        st = lightSzamla_->keyNext(25);
    }
    if (st != S_NOTFOUND) return false;
    // With pads (1,1), (1,3), (2,1) and (4,1) the highest kind-1 number is 3. Pad (2,1) gets 3 + 1
    // = 4; pad (4,1) would get 4 as well, which is not above the last one given, so it gets 5.
    int32_t last = highest;
    for (const auto& [kind, number] : pads) {
        int32_t n = number;
        if (kind != 1) {
            n = highest + number;
            if (n <= last) n = last + 1;
            last = n;
        }
        padNumbers_[{kind, number}] = n;
    }
    return true;
}

// A pad that was not numbered gives its own number back.
int32_t DKLConverter::padNumber(int32_t kind, int32_t number) const {
    const auto it = padNumbers_.find({kind, number});
    return it == padNumbers_.end() ? number : it->second;
}

// The currency of a light pad: four characters of a kind-1 pad, "HUF" in any case counting as
// none.
AnsiString DKLConverter::padCurrency(const unsigned char* pad) {
    if (int32At(pad, 24) != 1) return AnsiString();
    // The first character in the value's high byte.
    const uint32_t v = static_cast<uint32_t>(int32At(pad, 149));
    char text[5] = {};
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    const AnsiString c = AnsiString(text).Trim();
    return c.UpperCase() == "HUF" ? AnsiString() : c;
}

// Every light pad in key order with its new number and currency; the pad is the light current
// record when the body starts, and the walk goes on from it whatever the body read. False when
// the body or a read fails.
bool DKLConverter::ForEachPad(const PadBody& body) {
    // The body must return false to stop; that ends the whole walk as failed. It may move the
    // light current record freely, since the pad's address is restored before the next step in the
    // key.
    int st = lightSzamla_->keyFirst(25);
    while (st == S_OKAY) {
        unsigned char p[light::kPadSize] = {};
        if (lightSzamla_->recRead(p) != S_OKAY) return false;
        DB_ADDR here{};
        lightSzamla_->crGet(&here);
        const int32_t kind = int32At(p, 24), number = int32At(p, 28);
        if (!body(p, kind, number, padNumber(kind, number), padCurrency(p))) return false;
        lightSzamla_->crSet(&here);
        st = lightSzamla_->keyNext(25);
    }
    return st == S_NOTFOUND;
}

int DKLConverter::DeleteInvoices() {
    return RunDelete("Nem sikerült törölni a Tervix számlákat!"_cp, [this] {
        int st = DeleteOwners(szamla_, 15023, {{20014, 0}});
        if (st == S_OKAY)
            st = DeleteOwners(szamla_, 16046,
                              {{20009, 0}, {20010, 0}, {20011, 0}, {20012, 0}, {20013, 0}, {20015, 0}, {20016, 0}, {20017, 0}});
        if (st == S_OKAY) st = DeleteAll(szamla_, 29016, nullptr);
        return st;
    });
}

// The pads and invoices with their items, notes, addresses and issuer copies; the delete and
// copy passes in one transaction.
bool DKLConverter::ConvertInvoices() { return Replace({&DKLConverter::DeleteInvoices}, &DKLConverter::CopyInvoices); }

// The members of the light record's set copied byte for byte into notes of the target's set.
bool DKLConverter::CopyNotes(int lightSet, int targetSet) {
    // The light owner record must be current, and the target's record must already be set as owner
    // of targetSet; this method sets only the light side.
    int m = lightSzamla_->setOwner(lightSet);
    if (m != S_OKAY) return false;
    for (m = lightSzamla_->findFirstMember(lightSet); m == S_OKAY; m = lightSzamla_->findNextMember(lightSet)) {
        szmegj_rec n{};
        static_assert(sizeof n == light::kNoteSize);
        if (lightSzamla_->recRead(n) != S_OKAY) return false;
        if (szamla_->fillNew(10022, &n) != S_OKAY || szamla_->connect(targetSet) != S_OKAY) return false;
    }
    return m == S_EOS || m == S_NOTFOUND;
}

bool DKLConverter::CopyInvoices() {
    ceg_rec ceg{};
    unsigned char lightCeg[light::kCompanySize] = {};
    // Both company records must exist, otherwise the invoice step fails before it writes anything.
    if (system_->recFirst(10017) != S_OKAY || system_->recRead(ceg) != S_OKAY) return false;
    if (lightSzamla_->recFirst(10010) != S_OKAY || lightSzamla_->recRead(lightCeg) != S_OKAY) return false;
    if (!NumberPads()) return false;
    // Filled while the items are copied and written out by StoreUnits at the end.
    units_.clear();
    bool otherKind = false;
    int32_t highestNew = 0;
    const bool padsOk = ForEachPad([&](const unsigned char* p, int32_t kind, int32_t number, int32_t newNo,
                                       const AnsiString& currency) {
        if (newNo > highestNew) highestNew = newNo;
        if (kind != 1) otherKind = true;
        DB_ADDR here{};
        lightSzamla_->crGet(&here);
        const unsigned char options = p[76];
        szamlaallomany_rec a{};
        a.allomanyjelleg = 1;
        a.allomanykod = newNo;
        put(a.nev, textAt(p, 32, 26));
        put(a.szamlajel, textAt(p, 63, 7));
        a.kezdotetelszam = int32At(p, 70);
        a.afatipuskod = int32At(p, 99);
        int32_t packed = 0;
        UnpackField4(currency.c_str(), packed);
        a.modositasido = packed;
        // A kind-1 pad gets 2, or 3 when it has a foreign currency; a pad of any other kind gets
        // 4.
        a.azonnalnyomtat = static_cast<int16_t>(kind == 1 ? 2 | (currency.IsEmpty() ? 0 : 1) : 4);
        a.mennytizedes = int16At(p, 74);
        // The lowest three option bits are the rounding rules. They are stored as they are and
        // also handed to CopyPadInvoices, so the totals are computed by the same rules the pad
        // keeps. With options 0x13 this field is 3, folyoszamlara becomes 2 + 128 = 130, and
        // vevokod is the pad's new number.
        a.kerekertek = static_cast<int16_t>(options & 7);
        if (options & 0x10) a.folyoszamlara |= 1 << 1;
        if (!(options & 0x20)) {
            a.folyoszamlara |= 1 << 7;
            a.vevokod = newNo;
        }
        packed = 0;
        UnpackField4(textAt(p, 157, 4).c_str(), packed);
        a.modositasdatum = packed;
        a.rogzitesdatum = 1;
        a.rogzitette = 4;
        a.raktarkod = 0;
        AnsiString account;
        if (lightParam_) {
            // The light parameters are filed by pad: kind 1, number 2 gives 1002. Under it,
            // parameter group 1 holds the bank's name and group 2 the account.
            const int q = kind * 1000 + number;
            str50param_rec sp{};
            const int32_t bankId = static_cast<int32_t>(DBWParam::PackKod(1, 1, q));
            if (lightParam_->findRead(14006, &bankId, &sp) == S_OKAY) {
                const AnsiString name = textAt(reinterpret_cast<const unsigned char*>(&sp), 28, 51);
                // The name may be new to the bank-name map and get a fresh code here, which is one
                // reason why the bank step runs after the invoices.
                if (!name.IsEmpty()) a.rogzitesido = bankCodeOf(name);
            }
            const int32_t accountId = static_cast<int32_t>(DBWParam::PackKod(1, 2, q));
            sp = {};
            if (lightParam_->findRead(14006, &accountId, &sp) == S_OKAY)
                account = textAt(reinterpret_cast<const unsigned char*>(&sp), 28, 51);
        }
        if (szamla_->fillNew(10015, &a) != S_OKAY) return false;
        // The account goes into an address record of the pad with document number 0; the address
        // records of invoices carry the invoice's number.
        if (!account.IsEmpty()) {
            szamlacim_rec c{};
            c.allomanyjelleg = 1;
            c.allomanykod = newNo;
            put(c.nev1, account);
            if (szamla_->fillNew(10029, &c) != S_OKAY) return false;
        }
        // The pad is looked up again because storing the account made another record current, and
        // the notes need the pad as their owner.
        const Key3 padKey{1, newNo, 0};
        if (szamla_->findRead(15023, &padKey, &a) != S_OKAY || szamla_->setOwner(20014) != S_OKAY) return false;
        lightSzamla_->crSet(&here);
        if (!CopyNotes(20000, 20014)) return false;
        PadRules rules{kind, number, newNo, currency, (options & 2) != 0, (options & 1) != 0, (options & 4) != 0};
        // The cancellations are linked after the pad's last invoice, since the cancelling invoice
        // may come later than the one it cancels.
        return CopyPadInvoices(rules) && LinkCancellations(newNo);
    });
    if (!padsOk) return false;
    uint16_t year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    int32_t thisYear = 0;
    UnpackField4(AnsiString(static_cast<int>(year)).c_str(), thisYear);
    struct Added { bool add; int32_t kind, code; const char* name; const char* mark; int16_t type; };
    // The pad for simplified invoices is added only when the light database had kind-1 pads alone,
    // with the number after the highest one used: 5 if that was 4. The other two belong to kinds
    // of their own, so their number 1 clashes with no copied pad.
    const Added added[] = {{!otherKind, 1, highestNew + 1, "Egyszerűsített számlák"_cp, "E1", 4},
                           {true, 8, 1, "Szállítólevelek"_cp, "S1", 2},
                           {true, 64, 1, "Proforma számlák"_cp, "P1", 6}};
    for (const Added& x : added) {
        if (!x.add) continue;
        szamlaallomany_rec a{};
        a.allomanyjelleg = x.kind;
        a.allomanykod = x.code;
        put(a.nev, x.name);
        put(a.szamlajel, x.mark);
        a.azonnalnyomtat = x.type;
        a.kerekertek = 7;
        a.modositasdatum = thisYear;
        a.rogzitesdatum = 1;
        a.rogzitette = 4;
        if (szamla_->fillNew(10015, &a) != S_OKAY) return false;
    }
    return StoreUnits();
}

// The units met on the items (one per spelling regardless of letter case, the first met), then
// the default units not among them.
bool DKLConverter::StoreUnits() {
    // Key 10000 belongs to record 10010, the units. They are replaced here without a delete pass
    // of their own, inside the copy pass of the invoices.
    if (DeleteAll(anyag_, 10000, nullptr) != S_OKAY) return false;
    std::set<std::string> spellings;
    for (const auto& [lower, spelling] : units_) spellings.insert(spelling);
    auto store = [&](const std::string& text) {
        anyagmegyseg_rec u{};
        put(u.egysegnev, AnsiString(text.c_str()).SubString(1, 6));
        // Units are cut to 6 characters, so two spellings can become the same; the second is then
        // a duplicate and is accepted.
        const int w = anyag_->fillNew(10010, &u);
        return w == S_OKAY || w == S_DUPLICATE;
    };
    for (const std::string& u : spellings)
        if (!store(u)) return false;
    static const char* const kDefaults[] = {"db", "kg", "m", "doboz", "karton", "l", "üveg"_cp, "palack",
                                            "zsák"_cp, "raklap", "m2", "m3", "mázsa"_cp, "g", "mm"};
    for (const char* d : kDefaults) {
        // The map is keyed by the lower-case form, so "KG" met on an item keeps "kg" from being
        // added beside it.
        if (units_.count(AnsiString(d).LowerCase().str())) continue;
        if (!store(d)) return false;
    }
    return true;
}

bool DKLConverter::CopyPadInvoices(const PadRules& pad) {
    // The walk begins at invoice number 1 of the pad; if there is none, keyNext gives the next
    // entry above. It ends at the first invoice of another pad, which leaves `h` at S_OKAY and
    // still counts as success.
    const Key3 from{pad.kind, pad.number, 1};
    int h = lightSzamla_->keyFind(2034, &from);
    if (h == S_NOTFOUND) h = lightSzamla_->keyNext(2034);
    while (h == S_OKAY) {
        unsigned char f[light::kInvoiceSize] = {};
        if (lightSzamla_->recRead(f) != S_OKAY) return false;
        if (int32At(f, 24) != pad.kind || int32At(f, 28) != pad.number) break;
        DB_ADDR here{};
        lightSzamla_->crGet(&here);
        if (!CopyInvoice(pad, f)) return false;
        lightSzamla_->crSet(&here);
        h = lightSzamla_->keyNext(2034);
    }
    return h == S_OKAY || h == S_NOTFOUND;
}

// The light invoice must be the current record on entry. The invoice is built in memory first, as
// its total depends on the items, then the head is stored and the items, notes, address and issuer
// copy follow.
bool DKLConverter::CopyInvoice(const PadRules& pad, const unsigned char* f) {
    const char* raw = reinterpret_cast<const char*>(f);
    DB_ADDR head{};
    lightSzamla_->crGet(&head);
    const int32_t number = int32At(f, 32);
    szamlafej_rec s{};
    s.allomanyjelleg = 1;
    s.allomanykod = pad.newNumber;
    s.tetelszam = number;
    put(s.szamlaszam, textAt(f, 36, 17));
    put(s.vevokod, DKLCleanCode(raw + 224, 7));
    put(s.vevonev, DKLTrimLeft(raw + 231, 31));
    put(s.iranyitoszam, textAt(f, 262, 7));
    put(s.varos, textAt(f, 269, 31));
    putStreet(s, textAt(f, 300, 433 - 300));
    s.fizmodkod = int32At(f, 433);
    s.teljesites = int32At(f, 437);
    s.kelt = int32At(f, 441);
    s.hatarido = int32At(f, 445);
    put(s.mnbkod, pad.currency);
    // Cash invoices are rounded to whole forints from 2008.03.01 on.
    const bool cash = cashPaymentMethods_.count(s.fizmodkod) && s.kelt > 20080300;
    struct Item { unsigned char rec[light::kItemSize]; };
    // Items are kept after summing: the head with the total has to be stored before they can be
    // connected to it, and this saves a second walk.
    std::vector<Item> items;
    if (lightSzamla_->setOwner(20001) != S_OKAY) return false;
    int m = lightSzamla_->findFirstMember(20001);
    for (; m == S_OKAY; m = lightSzamla_->findNextMember(20001)) {
        items.emplace_back();
        if (lightSzamla_->recRead(items.back().rec) != S_OKAY) return false;
        const unsigned char* i = items.back().rec;
        // A cash invoice has each line's gross rounded to a whole number even when the pad does
        // not ask for it.
        s.ertek += DKLLineGross(doubleAt(i, 95), doubleAt(i, 103), doubleAt(i, 80), pad.wholeVat, pad.roundNet,
                                pad.roundGross || cash);
    }
    if (m != S_EOS && m != S_NOTFOUND) return false;
    const int16_t printed = int16At(f, 449);
    s.nyomtatva = printed == 2 || printed == 3 ? 1 : 0;
    // The sign tells the side of a cancellation. A value of 57 means this invoice was cancelled by
    // number 57; a value of -12 means it is itself the cancelling invoice of number 12 and gets
    // type 2; 0 means neither.
    const int32_t c = int32At(f, 467);
    s.nyomtatasmodkod = c < 0 ? 2 : 1;
    if (c > 0) {
        s.sztornirozva = 1;
        s.stornosorszam = c;
    } else if (c < 0) {
        s.stornosorszam = -c;
    }
    unsigned char e[light::kExtraSize] = {};
    bool extra = false;
    if (schema2_) {
        const Key3 k{pad.kind, pad.number, number};
        extra = lightSzamla_->findRead(11016, &k, e, sizeof e) == S_OKAY;
        // The lookup of the extra record moved the current record, and the notes copied later need
        // the invoice as their owner.
        lightSzamla_->crSet(&head);
    }
    if (extra) {
        s.arfolyam = DKLRateText(reinterpret_cast<const char*>(e) + 447, 10);
        // On a foreign currency pad, a rate that is missing or unreadable is stored as 1.
        if (s.arfolyam == 0 && !pad.currency.IsEmpty()) s.arfolyam = 1;
        // The address of the extra record is used only when the invoice has neither postcode nor
        // street, so parts of two addresses are not mixed.
        if (s.iranyitoszam[0] == 0 && s.utca[0] == 0) {
            put(s.iranyitoszam, textAt(e, 382, 16));
            put(s.varos, textAt(e, 300, 41));
            putStreet(s, textAt(e, 341, 41));
        }
    }
    if (szamla_->fillNew(10016, &s) != S_OKAY) return false;
    // The new head is made the owner of the three sets for items, notes and issuer while it is
    // still current; storing the first item would make another record current.
    for (int set : {20009, 20012, 20017})
        if (szamla_->setOwner(set) != S_OKAY) return false;
    for (const Item& it : items) {
        const unsigned char* i = it.rec;
        const char* ir = reinterpret_cast<const char*>(i);
        szamlatetel_rec t{};
        t.allomanyjelleg = 1;
        t.allomanykod = pad.newNumber;
        t.tetelszam = number;
        t.tetelsorszam = int32At(i, 12);
        put(t.arukod, DKLCleanCode(ir + 16, 17));
        put(t.megnevezes, textAt(i, 33, 31));
        put(t.itj, textAt(i, 64, 16));
        t.afakulcs = doubleAt(i, 80);
        AnsiString unit = textAt(i, 88, 7);
        // A unit that starts with a blank is trimmed and cut to 6 characters; others are stored as
        // they are.
        if (unit.Length() > 0 && unit[1] == ' ') unit = unit.Trim().SubString(1, 6);
        put(t.egysegnev, unit);
        const AnsiString met = unit.Trim();
        // emplace keeps the spelling met first for each lower-case form, and StoreUnits stores
        // that one.
        if (!met.IsEmpty()) units_.emplace(met.LowerCase().str(), met.str());
        t.mennyiseg = doubleAt(i, 95);
        t.kialar = doubleAt(i, 103);
        if (szamla_->fillNew(10017, &t) != S_OKAY || szamla_->connect(20009) != S_OKAY) return false;
    }
    lightSzamla_->crSet(&head);
    if (!CopyNotes(20002, 20012)) return false;
    if (extra) {
        szamlacim_rec c{};
        c.allomanyjelleg = 1;
        c.allomanykod = pad.newNumber;
        c.tetelszam = number;
        put(c.nev1, textAt(e, 218, 41));
        put(c.nev2, textAt(e, 259, 41));
        put(c.iranyitoszam, textAt(e, 382, 16));
        if (szamla_->fillNew(10029, &c) != S_OKAY) return false;
    }
    // The issuer's data as they stood on the invoice: from the extra record when there is one,
    // with its wider fields, else from the invoice head. Bank, tax number and account come from
    // the head in both cases.
    szlaceg_rec issuer{};
    if (extra) {
        put(issuer.cegnev, textAt(e, 12, 82));
        put(issuer.iranyitoszam, textAt(e, 176, 42));
        put(issuer.varos, textAt(e, 94, 41));
        putStreet(issuer, textAt(e, 135, 41));
    } else {
        put(issuer.cegnev, textAt(f, 53, 31));
        put(issuer.iranyitoszam, textAt(f, 84, 7));
        put(issuer.varos, textAt(f, 91, 31));
        putStreet(issuer, textAt(f, 122, 31));
    }
    put(issuer.banknev, textAt(f, 166, 31));
    put(issuer.adoszam, textAt(f, 153, 13));
    put(issuer.bankszamla, joinAccount(f, {197, 206, 215}));
    return szamla_->fillNew(10021, &issuer) == S_OKAY && szamla_->connect(20017) == S_OKAY;
}

// A cancelled invoice of the pad names its cancelling invoice, and that one names it back.
bool DKLConverter::LinkCancellations(int32_t padNo) {
    // Walks the new invoices of one pad in the target, in the same way as CopyPadInvoices does in
    // the light database.
    const Key3 from{1, padNo, 1};
    int st = szamla_->keyFind(16046, &from);
    if (st == S_NOTFOUND) st = szamla_->keyNext(16046);
    while (st == S_OKAY) {
        szamlafej_rec h{};
        if (szamla_->recRead(h) != S_OKAY) return false;
        if (h.allomanyjelleg != 1 || h.allomanykod != padNo) break;
        // Only cancelled invoices start a link, and their cancelling invoice is looked up in the
        // same pad. If invoice 12 was cancelled by 57, number 57 gets 12 as its counterpart. If 57
        // is not stored, nothing is written and the walk goes on.
        if ((h.sztornirozva & 1) && h.stornosorszam > 0) {
            DB_ADDR here{};
            szamla_->crGet(&here);
            const Key3 k{1, padNo, h.stornosorszam};
            szamlafej_rec other{};
            if (szamla_->findRead(16046, &k, &other) == S_OKAY) {
                other.stornosorszam = h.tetelszam;
                if (szamla_->recWrite(&other) != S_OKAY) return false;
            }
            // The lookup moved the position, so it is put back to the cancelled invoice before
            // keyNext.
            szamla_->crSet(&here);
        }
        st = szamla_->keyNext(16046);
    }
    return st == S_OKAY || st == S_NOTFOUND;
}

// ---- Payments and settlements.

int DKLConverter::DeleteSettlements() {
    return RunDelete("Nem sikerült törölni a Tervix kiegyenlítéseket!"_cp, [this] {
        // The document holdings go first, then the finance documents with the members of their
        // five sets.
        int st = DeleteAll(penzugy_, 2017, nullptr);
        if (st == S_OKAY) st = DeleteOwners(penzugy_, 30, {{20000, 0}, {20003, 0}, {20001, 0}, {20002, 0}, {20004, 0}});
        return st;
    });
}

// The two document holdings of every pad and, at level 3, the payments settling their invoices;
// the delete and copy passes in one transaction.
bool DKLConverter::ConvertPayments() {
    return Replace({&DKLConverter::DeleteSettlements}, &DKLConverter::CopyPayments);
}

bool DKLConverter::CopyPayments() {
    // Does no work when the invoice step has numbered the pads already, and gives the same numbers
    // to both steps.
    if (!NumberPads()) return false;
    return ForEachPad([&](const unsigned char* p, int32_t kind, int32_t number, int32_t newNo,
                          const AnsiString& currency) {
        // Kind 1 holds the finance documents of invoices and kind 8 those of payments, the two
        // kinds CopyPadPayments stores.
        for (int32_t docKind : {1, 8}) {
            bizadatbazis_rec b{};
            b.bizjellegkod = docKind;
            b.bizadatbaziskod = newNo;
            put(b.nev, textAt(p, 32, 26));
            b.devizas = currency.IsEmpty() ? 0 : 1;
            put(b.mnbkod, currency);
            if (penzugy_->fillNew(10002, &b) != S_OKAY) return false;
        }
        return !schema3_ || CopyPadPayments(kind, number, newNo, currency);
    });
}

// The payments of one light pad: each settles its invoice through a write-off under the
// invoice's finance document (made when it has none) and becomes a payment document with its
// line. A payment whose invoice is missing is logged and skipped.
bool DKLConverter::CopyPadPayments(int32_t kind, int32_t number, int32_t newNo, const AnsiString& currency) {
    struct Key4 { int32_t a, b, c, d; };
    // The key is pad kind, pad number, invoice number and payment number, so the search starts at
    // the pad's first invoice, before its first payment.
    const Key4 from{kind, number, 1, 0};
    int32_t sequence = 0;
    int st = lightSzamla_->keyFind(13008, &from);
    if (st == S_NOTFOUND) st = lightSzamla_->keyNext(13008);
    for (; st == S_OKAY; st = lightSzamla_->keyNext(13008)) {
        unsigned char b[light::kPaymentSize] = {};
        if (lightSzamla_->recRead(b) != S_OKAY) return false;
        if (int32At(b, 0) != kind || int32At(b, 4) != number) break;
        const int32_t invoice = int32At(b, 8), paymentNo = int32At(b, 12), date = int32At(b, 16);
        const double amount = doubleAt(b, 20);
        const AnsiString text = textAt(b, 28, 21);
        szamlafej_rec head{};
        // The same three values find the invoice in the invoice database and its finance document
        // under key 30, as both are filed by kind 1, pad and invoice number.
        const Key3 headKey{1, newNo, invoice};
        if (szamla_->findRead(16046, &headKey, &head) != S_OKAY) {
            Log(AnsiString("A befizetés számlája nem található, a befizetés kimaradt: "_cp) + AnsiString(newNo) + "/" +
                AnsiString(invoice));
            continue;
        }
        // Payments are numbered from 1 within the pad. The count is raised after the invoice was
        // found, so a skipped payment leaves no gap.
        ++sequence;
        bizonylatfej_rec doc{};
        // The first payment of an invoice creates its finance document, with the value taken from
        // the invoice and not from the payment; later payments find it and add only their
        // write-off.
        if (penzugy_->findRead(30, &headKey, &doc) != S_OKAY) {
            doc = {};
            doc.bizjellegkod = 1;
            doc.bizadatbaziskod = newNo;
            doc.tetelszam = doc.bizonylatkod = invoice;
            doc.mozgasiranykod = 1;
            put(doc.bizonylatszam, text);
            doc.kiallitva = doc.teljesitve = doc.fizhatarido = date;
            put(doc.partnerkod, AnsiString(head.vevokod, static_cast<int>(strnlen(head.vevokod, sizeof head.vevokod))));
            put(doc.mnbkod, currency);
            doc.arfolyam = head.arfolyam;
            doc.ertek = head.ertek;
            doc.allapot = 16;
            if (penzugy_->fillNew(10000, &doc) != S_OKAY) return false;
        }
        // Needed whether the document was found or just stored, since the write-off is connected
        // to it.
        if (penzugy_->setOwner(20003) != S_OKAY) return false;
        kivezetes_rec k{};
        k.szamlajelleg = 1;
        k.szamlaallomany = newNo;
        k.szamlasorszam = invoice;
        k.kivezeteskod = paymentNo;
        k.mozgasiranykod = 1;
        k.bizonylatkod = invoice;
        k.osszeg = date;
        k.ft_ertek = amount;
        // These three fields point to the payment document stored below. Paying invoice 12 as the
        // pad's third payment gives a write-off under invoice 12 that names document 8, pad, 3.
        k.bizjellegkod = 8;
        k.bizadatbaziskod = newNo;
        k.tetelszam = sequence;
        if (penzugy_->fillNew(10005, &k) != S_OKAY || penzugy_->connect(20003) != S_OKAY) return false;
        bizonylatfej_rec pay{};
        pay.bizjellegkod = 8;
        pay.bizadatbaziskod = newNo;
        pay.tetelszam = pay.bizonylatkod = sequence;
        pay.mozgasiranykod = 1;
        put(pay.bizonylatszam, text);
        pay.kiallitva = pay.teljesitve = date;
        // Taken from the finance document and not from the invoice, so both documents carry the
        // same partner even when the first was stored earlier.
        std::memcpy(pay.partnerkod, doc.partnerkod, sizeof pay.partnerkod);
        pay.ertek = amount;
        pay.allapot = 16;
        if (penzugy_->fillNew(10000, &pay) != S_OKAY || penzugy_->setOwner(20000) != S_OKAY) return false;
        bizonylattetel_rec line{};
        line.bizjellegkod = 8;
        line.bizadatbaziskod = newNo;
        line.tetelszam = sequence;
        line.tetelsorszam = 1;
        line.mozgasiranykod = 1;
        line.bizonylatkod = sequence;
        line.ft_alap = amount;
        // The line points back to the invoice and, through the payment number, to the write-off,
        // so the settlement can be followed from both ends.
        line.ellenbizjellegkod = 1;
        line.ellenbizadatbaziskod = newNo;
        line.ellentetelszam = invoice;
        line.ellensorkiegy = paymentNo;
        line.sordatum = date;
        if (penzugy_->fillNew(10001, &line) != S_OKAY || penzugy_->connect(20000) != S_OKAY) return false;
    }
    // Leaving the loop at another pad's payment keeps S_OKAY, and reaching the end of the key
    // gives S_NOTFOUND; both are regular ends.
    return st == S_OKAY || st == S_NOTFOUND;
}
