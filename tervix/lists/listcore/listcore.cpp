/*
 * Carries a list job from its settings to its printed pages, with the helpers the lists share. The
 * TModulRootQuery constructor reads the job file; MakeQuery then opens the task and the databases,
 * lets Execute fetch, query, print and finish, and closes what was opened. Records of a key range
 * come from TQueryRoot: InitQuery finds the first, GetNextObj the following ones, and both leave
 * the range and filter tests to accept. TTextOut writes to a temporary that replaces the target
 * only when CloseTextOutput commits it. The last engine error and the list user are kept once for
 * the whole process.
 */
#include "tervix/lists/listcore/listcore.h"

#include "tervix/lists/listcore/printwin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "optbase/optset.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/rdm/schema.h"
#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/sys/profile.h"
#include "tervix/db/engine/keytext.h"
#include "tervix/db/engine/rdmcmp.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"

namespace {

// Cuts the text to size - 1 bytes so that the terminator fits. A null buffer is skipped, which
// lets GetModulDatabasePath be called without a path or heading.
void copyText(char* out, int size, const std::string& text) {
    if (!out || size <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// A text field of a record may fill its whole width with no terminator, so the length is bounded
// by the field's size.
std::string fixedText(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

template <class Rec>
Rec* recordOf(StoreObj* obj) {
    // The size of the record is the only check of its type: the caller must pass the object that
    // belongs to Rec, and must handle the null given for a missing object or another size.
    return obj && obj->RecDataSize() == static_cast<int>(sizeof(Rec)) ? static_cast<Rec*>(obj->RecData()) : nullptr;
}

// A catalogue path must stay inside the system data folder.
bool safeRelativePath(const std::string& p) {
    if (p.empty() || p[0] == '\\' || p[0] == '/' || (p.size() > 1 && p[1] == ':')) return false;
    size_t start = 0;
    // Each part between separators is compared as a whole: "a\..\b" is refused for its middle
    // part, while "a..b" passes. The condition is <= so that the part after a closing separator,
    // which is empty, is also looked at; compare accepts a start equal to the length.
    while (start <= p.size()) {
        size_t end = p.find_first_of("\\/", start);
        if (end == std::string::npos) end = p.size();
        if (p.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

ROMErrInfo& lastError() {
    static ROMErrInfo e;
    return e;
}

AnsiString& listUser() {
    static AnsiString u;
    return u;
}

}  // namespace

// ---- TListProfile ----

TListProfile::TListProfile(const char* section, const char* file) : section_(section ? section : ""), file_(file ? file : "") {}

int TListProfile::GetInt(const char* key, int def) const { return static_cast<int>(GetLong(key, def)); }

// The profile is asked with an empty default, so a missing key and a blank value both end in def.
// Text with no leading number gives def as well, while "12abc" gives 12.
long TListProfile::GetLong(const char* key, long def) const {
    char buf[64];
    GetPrivateProfileString(section_.c_str(), key, "", buf, sizeof buf, file_.c_str());
    long v = 0;
    AnsiString t = AnsiString(buf).Trim();
    if (t.IsEmpty()) return def;
    char* end = nullptr;
    v = std::strtol(t.c_str(), &end, 10);
    return end == t.c_str() ? def : v;
}

double TListProfile::GetDouble(const char* key, double def) const {
    char buf[64];
    GetPrivateProfileString(section_.c_str(), key, "", buf, sizeof buf, file_.c_str());
    std::string t = AnsiString(buf).Trim().str();
    if (t.empty()) return def;
    // Values may be written with a decimal comma: "12,5" becomes "12.5" before strtod, which would
    // otherwise stop at the comma and give 12.
    std::replace(t.begin(), t.end(), ',', '.');
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    return end == t.c_str() ? def : v;
}

char* TListProfile::GetString(const char* key, char* buffer, int size, const char* def) const {
    if (!buffer || size <= 0) return buffer;
    GetPrivateProfileString(section_.c_str(), key, def ? def : "", buffer, static_cast<uint32_t>(size), file_.c_str());
    return buffer;
}

int TListProfile::WriteInt(const char* key, int value) { return WriteLong(key, value); }

int TListProfile::WriteLong(const char* key, long value) {
    return WritePrivateProfileString(section_.c_str(), key, std::to_string(value).c_str(), file_.c_str());
}

int TListProfile::WriteString(const char* key, const char* value) {
    return WritePrivateProfileString(section_.c_str(), key, value ? value : "", file_.c_str());
}

// ---- TTextOut ----

TTextOut::~TTextOut() {
    if (is_open()) CloseTextOutput();
    delete file_;
}

// Any output still open is closed first, and so committed if its stream is good. A failure doesn't
// throw: it sets the stream's failbit and failed_, and the next CloseTextOutput returns -1 for it.
void TTextOut::OpenTextOutput(const char* file, const char* mode) {
    if (is_open()) CloseTextOutput();
    clear();
    delete file_;
    file_ = nullptr;
    failed_ = false;
    const bool append = mode && std::strchr(mode, 'a');
    try {
        file_ = new sys::AtomicFile(file ? file : "");
        // An append starts from what the file holds (a link there is replaced, never read).
        std::string before;
        if (append && !file_->ReadOld(before)) throw EFCreateError("Cannot read " + file_->Path());
        file_->Write(before);
    } catch (const std::exception&) {
        delete file_;
        file_ = nullptr;
        failed_ = true;
        setstate(std::ios::failbit);
        return;
    }
    // The stream writes the temporary the writer made and holds (after what an append starts
    // from; a writer may go back to patch bytes); the writer syncs and renames it.
    open(sys::ToOsPath(file_->TempPath()), std::ios::binary | std::ios::in | std::ios::out);
    // Opening for both reading and writing starts at the first byte without emptying the file, so
    // without this move an append would overwrite the old content just copied in.
    if (is_open()) seekp(0, std::ios::end);
    if (!is_open()) {
        DiscardTextOutput();
        failed_ = true;
        setstate(std::ios::failbit);
    }
}

// Returns 0 when the file was committed or when there was nothing to close, and -1 when the open,
// a write, the close or the commit failed. A caller that ignores the result can't tell that the
// target was not replaced.
int TTextOut::CloseTextOutput() {
    if (!is_open()) {
        // The result is worked out before DiscardTextOutput, which resets the two members it
        // depends on.
        const int result = failed_ || file_ ? -1 : 0;
        DiscardTextOutput();
        return result;
    }
    flush();
    const bool good = this->good();
    close();
    int result = -1;
    // The state is tested both after the flush and after close, because the last buffered bytes
    // may fail to reach the disk at either step; a partly written temporary must not be committed.
    if (good && !fail()) {
        try {
            file_->Commit();
            result = 0;
        } catch (const std::exception&) {
            result = -1;
        }
    }
    delete file_;  // an uncommitted temporary goes with its writer
    file_ = nullptr;
    failed_ = false;
    return result;
}

void TTextOut::DiscardTextOutput() {
    if (is_open()) close();
    delete file_;
    file_ = nullptr;
    failed_ = false;
}

// ---- user ini files ----

void SetListUser(const char* name) { listUser() = name ? name : ""; }
const char* ListUser() { return listUser().c_str(); }

// The name becomes a folder name in GetUserIniPath, so it may hold no separator, colon or "..",
// may not start with a dot, and has at most 31 bytes. "kiss.p" passes, "a..b" and ".x" do not. The
// bytes from 0xC0 up let accented letters of CP1250 through, without its multiplication and
// division signs.
bool IsPlainUserName(const char* name) {
    if (!name || !*name || name[0] == '.' || std::strlen(name) > 31) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        unsigned char c = *p;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == ' ' || c == '.' || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
        if (!ok) return false;
    }
    return std::strstr(name, "..") == nullptr;
}

// The buffer must hold 300 bytes. It comes back empty when the name is not plain, the
// configuration folder can't be determined or the user's folder doesn't exist; otherwise the path
// ends with a delimiter, so a file name can be added directly.
char* GetUserIniPath(const char* userName, char* buffer) {
    if (!buffer) return buffer;
    buffer[0] = 0;
    if (!IsPlainUserName(userName)) return buffer;
    AnsiString dir;
    try {
        dir = sys::JoinPath(sys::JoinPath(sys::ConfigFolder(), "users"), userName);
    } catch (const std::exception&) {
        return buffer;
    }
    if (!sys::DirectoryExists(dir)) return buffer;
    copyText(buffer, 300, sys::IncludeTrailingPathDelimiter(dir).str());
    return buffer;
}

char* GetUserIni(const char* userName, char* buffer) {
    if (!buffer) return buffer;
    GetUserIniPath(userName, buffer);
    // The joined text is complete in a string of its own before copyText writes, so source and
    // target don't overlap although both come from buffer.
    if (buffer[0]) copyText(buffer, 300, std::string(buffer) + "USER.INI");
    return buffer;
}

char* GetUserIniPath(TWindow*, char* buffer) { return GetUserIniPath(ListUser(), buffer); }
char* GetUserIni(TWindow*, char* buffer) { return GetUserIni(ListUser(), buffer); }

// ---- catalogue ----

bool IsSafeCataloguePath(const char* relative) { return relative && safeRelativePath(relative); }

// Looks up the catalogue entry under a read lock and builds the path from systemFolder and the
// entry's relative path. The path is emptied at the start and so stays empty on each failure;
// heading is written only on success. An entry of another company, or one with workstatus -1, is
// treated as not found.
int GetModulDatabasePath(StoreObj* catalogue, StoreObj* byCompany, const char* systemFolder, char* path,
                         char* heading, long company, long module, long dbCode) {
    if (path) path[0] = 0;
    adatbazis_rec* a = recordOf<adatbazis_rec>(catalogue);
    if (!a) return kNoModuleDatabase;
    GroupLock lock('r', catalogue, byCompany, nullptr);
    if (lock.Lock() != 0 || lock.GetLockStatus() != 2) return kListLockRefused;
    // The key is compared as raw bytes of two 32-bit numbers, module first. Passing the long
    // arguments themselves would give a key of the wrong size where long has 64 bits.
    struct {
        int32_t module, code;
    } key{static_cast<int32_t>(module), static_cast<int32_t>(dbCode)};
    int st = catalogue->Find(KeyObj(dbrec::biltosys::K_ADATBAZIS_AZON, &key, sizeof key));
    int result = 0;
    if (st != 0 || a->cegkod != company || a->workstatus == -1) {
        result = kNoModuleDatabase;
    } else {
        std::string rel = fixedText(a->eleresiut, sizeof a->eleresiut);
        if (!safeRelativePath(rel)) {
            result = kUnsafeDatabasePath;
        } else {
            copyText(path, 300, std::string(systemFolder ? systemFolder : "") + rel);
            copyText(heading, 64, fixedText(a->adatbazisnev, sizeof a->adatbazisnev));
        }
    }
    lock.Unlock();
    return result;
}

int FillLinkedDbArray(StoreObj* catalogue, StoreObj* links, const char* systemFolder, long company, long module,
                      long dbCode, TLinkedDbArray& out) {
    out.clear();
    adatbazis_rec* a = recordOf<adatbazis_rec>(catalogue);
    kapcsadatbazis_rec* k = recordOf<kapcsadatbazis_rec>(links);
    if (!a || !k) return kNoModuleDatabase;
    GroupLock lock('r', catalogue, links, nullptr);
    if (lock.Lock() != 0) return kListLockRefused;
    // The links are walked as records of their type; each names a catalogue entry.
    StoreDb* db = links->Db();
    // The pairs are collected first and looked up after the walk, so no Find comes between recRead
    // and recNext.
    std::vector<std::pair<long, long>> wanted;
    if (db && db->IsOpen()) {
        RDXTask* task = db->Task();
        int st = task->call("recfrst", [&] { return db->Engine()->recFirst(dbrec::biltosys::KAPCSADATBAZIS); });
        while (st == 0) {
            st = task->call("recread", [&] { return db->Engine()->recRead(*k); });
            if (st != 0) break;
            if (k->modulkod == module && k->adatbaziskod == dbCode) {
                // The record is packed: its members are copied out, not bound by reference.
                const int32_t linkedModule = k->kapcsmodulkod, linkedDb = k->kapcsadatbaziskod;
                wanted.emplace_back(linkedModule, linkedDb);
            }
            st = task->call("recnext", [&] { return db->Engine()->recNext(); });
        }
    }
    for (auto [m, code] : wanted) {
        struct {
            int32_t module, code;
        } key{static_cast<int32_t>(m), static_cast<int32_t>(code)};
        // An entry that is not found, belongs to another company, has workstatus -1 or has a path
        // outside the data folder is left out without an error. The function can therefore return
        // 0 with an empty array.
        if (catalogue->Find(KeyObj(dbrec::biltosys::K_ADATBAZIS_AZON, &key, sizeof key)) != 0) continue;
        if (a->cegkod != company || a->workstatus == -1) continue;
        std::string rel = fixedText(a->eleresiut, sizeof a->eleresiut);
        if (!safeRelativePath(rel)) continue;
        TLinkedDb e;
        e.module = m;
        e.number = code;
        copyText(e.path, sizeof e.path, std::string(systemFolder ? systemFolder : "") + rel);
        out.push_back(e);
    }
    lock.Unlock();
    return 0;
}

// Gives the first entry of the module when there are several. The pointer leads into the caller's
// array and is valid only as long as that element stays in place.
const TLinkedDb* FindLinkedDb(const TLinkedDbArray& array, long module) {
    for (const TLinkedDb& e : array)
        if (e.module == module) return &e;
    return nullptr;
}

// ---- errors ----

void ListROMErrorProc(ROMErrInfo& info) {
    // Only remembered: the calls return their statuses to the query, and an error of one attempt
    // (a busy lock manager while a database opens) must not fail a list whose retry succeeded.
    lastError() = info;
}

const ROMErrInfo& ListLastError() { return lastError(); }

// ---- VAT keys ----

int TAfaKulcs::pos(double rate) const {
    // The rate comes as a fraction while the table holds percentages: 0.27 matches the entry 27,
    // since 27 * 0.01 = 0.27 within the tolerance that doubles need. The last entry is not
    // compared but serves as the answer for an unknown rate. An empty table gives 0, which is then
    // no valid index.
    for (size_t i = 0; i + 1 < size(); ++i)
        if (std::fabs((*this)[i].rate * 0.01 - rate) < 1e-9) return static_cast<int>(i);
    return size() ? static_cast<int>(size()) - 1 : 0;
}

// Builds the table from the rates in the database, followed by the fixed exemption entries, which
// have negative numbers as their rates. The caller owns the returned table. Null means that the
// record object is missing or of another type.
TAfaKulcs* InitAfaKulcs(StoreObj* vatRecord, const char*) {
    afatorzs_rec* r = recordOf<afatorzs_rec>(vatRecord);
    if (!r) return nullptr;
    auto* keys = new TAfaKulcs;
    auto add = [&](double rate, const char* label, const std::string& name) {
        for (const afa_kulcs& k : *keys)
            if (std::fabs(k.rate - rate) < 1e-9) return;
        afa_kulcs k;
        k.rate = rate;
        copyText(k.label, sizeof k.label, label);
        copyText(k.name, sizeof k.name, name);
        keys->push_back(k);
    };
    std::vector<double> rates;
    for (int st = vatRecord->Goto(NavFirst); st == 0; st = vatRecord->Goto(NavNext))
        for (double v : {r->afa1, r->afa2, r->afa3})
            if (v >= 0) rates.push_back(v);
    // Highest rate first, with repeats dropped by add: 5, 27, 18 and 27 become 27, 18, 5.
    std::sort(rates.begin(), rates.end(), std::greater<double>());
    for (double v : rates) {
        std::string pct = FloatToStr(v).str() + "%";
        add(v, pct.c_str(), pct + " " + "ÁFA"_cp);
    }
    add(-1, "TAM"_cp, "Tárgyi mentes"_cp);
    add(-2, "TAH"_cp, "Tárgyi hatályon kívül"_cp);
    add(-3, "AAM"_cp, "Alanyi mentes"_cp);
    add(-4, "FAD"_cp, "Fordított adózás"_cp);
    add(-5, "MEN"_cp, "Mentes"_cp);
    add(-6, "CSM"_cp, "Csoporton belül mentes"_cp);
    // This entry must stay last, because TAfaKulcs::pos returns the last one for a rate it doesn't
    // find.
    add(-99, "", "Egyéb"_cp);
    return keys;
}

// ---- TQueryRoot ----

namespace {

// The key order of the first `length` bytes of two values of a key field: part by part by the
// schema's types, texts by the task's collation.
int compareKey(StoreObj* obj, int field, int length, const void* a, const void* b, bool textBounds) {
    const char* pa = static_cast<const char*>(a);
    const char* pb = static_cast<const char*>(b);
    StoreDb* db = obj->Db();
    const rdm::Schema* s = db ? db->schema() : nullptr;
    const rdm::Field* f = s ? s->field(field) : nullptr;
    const RDMCmp* cmp = db && db->Task() ? db->Task()->getCmp() : nullptr;
    // Text bounds are compared as one text up to the first zero byte, whatever the parts of the
    // key are. Without a known field in the schema only the raw bytes can be compared.
    if (textBounds || !f) {
        if (textBounds) {
            std::string ta(pa, strnlen(pa, static_cast<size_t>(length))), tb(pb, strnlen(pb, static_cast<size_t>(length)));
            return KeyTextOrder(cmp, ta.c_str(), tb.c_str());
        }
        return std::memcmp(pa, pb, static_cast<size_t>(length));
    }
    std::vector<const rdm::Field*> parts;
    // The field number carries its record in the thousands: field 3002 gives 3002 / 1000 = 3 and
    // so record 10003.
    const rdm::Record* rec = s->record(10000 + field / 1000);
    if (f->compound && rec) {
        for (const rdm::KeyPart& kp : f->parts) parts.push_back(rec->field(kp.findex));
    } else {
        parts.push_back(f);
    }
    int at = 0;
    // A length shorter than the key compares only its leading parts: with two 4-byte numbers and
    // length 4, the second plays no role. A part cut by the length is no longer read as a number
    // but compared by its bytes.
    for (size_t i = 0; i < parts.size() && at < length; ++i) {
        const rdm::Field* p = parts[i];
        if (!p) break;
        int n = std::min(p->size, length - at);
        int c = 0;
        if (n == p->size && p->type == rdm::FieldType::Long && p->count == 1) {
            // Numbers are compared by value, since their bytes are not in numeric order on a
            // little-endian machine: 256 is stored as 00 01 00 00 and would come before 1, stored
            // as 01 00 00 00. They are copied out because their place in the key may not be
            // aligned.
            int32_t x, y;
            std::memcpy(&x, pa + at, 4);
            std::memcpy(&y, pb + at, 4);
            c = x < y ? -1 : x > y;
        } else if (n == p->size && p->type == rdm::FieldType::Short && p->count == 1) {
            int16_t x, y;
            std::memcpy(&x, pa + at, 2);
            std::memcpy(&y, pb + at, 2);
            c = x < y ? -1 : x > y;
        } else if (n == p->size && p->type == rdm::FieldType::Double && p->count == 1) {
            double x, y;
            std::memcpy(&x, pa + at, 8);
            std::memcpy(&y, pb + at, 8);
            c = x < y ? -1 : x > y;
        } else if (p->type == rdm::FieldType::Char) {
            std::string ta(pa + at, strnlen(pa + at, static_cast<size_t>(n)));
            std::string tb(pb + at, strnlen(pb + at, static_cast<size_t>(n)));
            c = KeyTextOrder(cmp, ta.c_str(), tb.c_str());
        } else {
            c = std::memcmp(pa + at, pb + at, static_cast<size_t>(n));
        }
        // The first part that differs decides. A descending part turns the sign round, so that
        // "greater" means later in the key's own order, which is what accept relies on.
        if (c != 0) return (i < f->parts.size() && f->parts[i].desc) ? -c : c;
        at += p->size;
    }
    return 0;
}

}  // namespace

// Starts from the status of the last move and goes on until a record passes FilterFunc, the range
// ends or an error comes. The end of the file is reported as S_NOTFOUND too, so callers see one
// status for "no more records" and any other nonzero value is an error.
int TQueryRoot::accept(int st) {
    while (st == 0) {
        char key[RDM_MAXKEYLEN];
        std::memset(key, 0, sizeof key);
        int k = walk_->ReadKey(key);
        if (k != 0) return k;
        // The walk follows the key order, so the first key above the upper bound ends it. Only
        // keyLength_ bytes are compared, so keys that begin with the bound are still in the range.
        if (compareKey(walk_, keyField_, keyLength_, key, upper_.data(), textBounds_ != 0) > 0) return S_NOTFOUND;
        if (FilterFunc()) return 0;
        st = walk_->Goto(NavNext);
    }
    return st == S_EOS ? S_NOTFOUND : st;
}

int TQueryRoot::InitQuery(StoreObj* record, int keyLength, int keyField, const void* from, const void* to,
                          int textBounds) {
    walk_ = record;
    if (!record) return S_NOTFOUND;
    // The bounds are copied into buffers of exactly keyLength_ bytes, filled up with zeros, so the
    // caller's memory isn't needed after the call. A text bound is read only to its terminator:
    // "AB" with length 8 becomes A, B and six zeros. A binary bound must really have keyLength_
    // bytes, and a null one counts as all zeros.
    keyLength_ = std::clamp(keyLength, 1, static_cast<int>(RDM_MAXKEYLEN));
    keyField_ = keyField;
    textBounds_ = textBounds;
    upper_.assign(static_cast<size_t>(keyLength_), '\0');
    if (to) std::memcpy(upper_.data(), to, textBounds ? strnlen(static_cast<const char*>(to), keyLength_) : keyLength_);
    std::string lower(static_cast<size_t>(keyLength_), '\0');
    if (from) std::memcpy(lower.data(), from, textBounds ? strnlen(static_cast<const char*>(from), keyLength_) : keyLength_);
    int st = record->Find(KeyObj(keyField, lower.data(), keyLength_));
    // Absent: the record object stands on the next key, which may still lie in the range.
    if (st == S_NOTFOUND && record->Status() == S_NOTFOUND && record->Addr() != 0) st = 0;
    // No address means that there is no key at or after the lower bound, so there is nothing to
    // test.
    if (st == S_NOTFOUND && record->Addr() == 0) return S_NOTFOUND;
    return accept(st);
}

// Needs an earlier InitQuery with a record object, else it returns S_NOTFOUND. A nonzero result of
// BetweenRecords is passed on before the walk moves.
int TQueryRoot::GetNextObj() {
    if (!walk_) return S_NOTFOUND;
    if (int hole = BetweenRecords()) return hole;
    return accept(walk_->Goto(NavNext));
}

TQuery::TQuery(TQuery* parent) : parent_(parent) {}

// ---- TModulRootQuery ----

TModulRootQuery::TModulRootQuery(TWindow* parent, TAbortWindow* abort, const char* handOver, const char* section,
                                 TPrnOut* stream)
    : window(parent), abortWindow(abort), prnOut(stream), handOverFolder(handOver ? handOver : ""),
      jobSection(section ? section : "") {
    // The numbers read from the job file must be set before ModulINIPath is called at the end,
    // because it builds the module's ini path from moduleIndex. If the data root can't be
    // determined, dataFolder stays empty and construction goes on.
    runDate_ = sys::DateToLong(Date());
    // The folders: the database root of the company parameters, the data root and the
    // temporary folder; a print window or a derived query may set others.
    systemFolder = GetOPTSETString(7, nullptr);
    try {
        dataFolder = sys::IncludeTrailingPathDelimiter(sys::DataRoot());
    } catch (const std::exception&) {
    }
    tempFolder = sys::IncludeTrailingPathDelimiter(sys::TempFolder());
    AnsiString folder = handOverFolder.IsEmpty() ? AnsiString() : sys::IncludeTrailingPathDelimiter(handOverFolder);
    listProfile = new TListProfile(jobSection.c_str(), (folder + "DBWPRINT.INI").c_str());
    company = listProfile->GetLong("CEG", 0);
    moduleIndex = listProfile->GetLong("MODUL", 0);
    dbCode = listProfile->GetLong("ADATBAZIS", 0);
    char ini[300];
    modulProfile = new TListProfile("LISTA", ModulINIPath(ini));
}

TModulRootQuery::~TModulRootQuery() {
    // Only the two profiles belong to the query; the window, the abort window and the print stream
    // were passed in and are left alone.
    delete listProfile;
    delete modulProfile;
}

char* TModulRootQuery::ModulINIPath(char* buffer) const {
    return ModulIniPath(handOverFolder.c_str(), moduleIndex, buffer);
}

void TModulRootQuery::SetupProgramVersion() {
    if (programVersion == 0) programVersion = 100;
}

long TModulRootQuery::OpenTask(const char*, const char*, const char*, const char*, int, const char*, const char*) {
    return 0;
}

long TModulRootQuery::SetLockTimeout(long seconds) {
    // This value means that the task's timeout stays as it is. Others are narrowed to 16 bits, so
    // the seconds must not exceed 32767. Having no task counts as success.
    if (seconds == 0x7fffffff) return 0;
    DavekTask* t = Task();
    return t ? t->timeout(static_cast<int16_t>(seconds)) : 0;
}

bool TModulRootQuery::Stopped() { return abortWindow && abortWindow->CheckStatus() == 0; }

void TModulRootQuery::ReportFileFailure(const char* file, int err) {
    auto* w = dynamic_cast<TQueryPrintWindow*>(window);
    if (!w) return;
    // The system's text is in the locale's encoding (UTF-8); the lists are CP1250.
    w->SetStatusDetail(file ? file : "", err ? sys::FromUtf8(std::strerror(err)) : std::string());
}

// Each step runs only if the ones before it succeeded, but TerminateList runs in any case so that
// it can clean up. Its own status is returned only when nothing failed earlier; the first error is
// not hidden by it.
int TModulRootQuery::Execute() {
    int st = FetchList();
    if (st == 0) st = QueryList();
    if (st == 0 && Stopped()) st = kListStopped;
    if (st == 0) st = PrintList();
    int end = TerminateList();
    return st != 0 ? st : end;
}

// Returns the first nonzero status and also keeps it in classStatus_. If the task or the timeout
// fails, it returns at once, as no database has been opened yet; after that point both close calls
// are reached according to how far the opening came.
long TModulRootQuery::MakeQuery() {
    SetupProgramVersion();
    // The task shares the program session's country table and with it its locks: without it
    // the engine wants the databases for itself while the program has them open.
    if (taskCtbPath.IsEmpty()) taskCtbPath = dataFolder;
    long st = OpenTask(taskTaf.c_str(), taskLog.c_str(), taskUserId.c_str(), taskCtbPath.c_str(), taskLockComm,
                       taskLockMgr.c_str(), taskRdmIni.c_str());
    if (st == 0) st = SetLockTimeout(lockTimeout);
    if (st != 0) return classStatus_ = st;
    st = OpenSystemDatabases();
    // The opening steps may report a failure through classStatus_ alone, so it is looked at even
    // after a result of 0.
    if (st == 0 && classStatus_ != 0) st = classStatus_;
    if (st == 0) {
        if (!OpenModulDatabase()) {
            // OpenModulDatabase only says yes or no; 1 stands in when it left no status, so that
            // the failure isn't returned as success.
            st = classStatus_ ? classStatus_ : 1;
        } else {
            SetupGlobalData();
            st = classStatus_;
            if (st == 0) {
                MakeCurrent();
                if (prnOut) {
                    const std::string name = JobName();
                    if (!name.empty()) prnOut->AddStr(("!/*job*/" + name).c_str(), 9);
                }
                st = Execute();
            }
        }
        // An open that failed half way closes what it opened (the module databases before the
        // temporary one, whose folder goes with it).
        CloseModulDatabase();
    }
    CloseSystemDatabases();
    classStatus_ = st;
    return st;
}

// A name handed over in the job file wins if PRINTJOBNAME is set and JOBNAME isn't empty.
// Otherwise the name is made of the function's title and the period, or of whichever of the two
// exists; the result may be empty.
std::string TModulRootQuery::JobName() {
    if (!listProfile) return {};
    char handed[128];
    if (listProfile->GetInt("PRINTJOBNAME", 0) && *listProfile->GetString("JOBNAME", handed, sizeof handed, nullptr))
        return std::string(handed).substr(0, kJobNameLength);
    TPrintInfo* info = prnOut ? prnOut->GetPrintInfo() : nullptr;
    std::string title = info ? info->GetFunctionName() : "";
    const auto shortDate = [](long date) {
        char text[16];
        // Drops the century and keeps leading zeros: 20240131 gives 240131 and 20050131 gives
        // 050131. From 20240101 to 20240131 the period is "240101-240131"; a single day is written
        // once.
        std::snprintf(text, sizeof text, "%06ld", date % 1000000);
        return std::string(text);
    };
    const long from = listProfile->GetLong("DATUM1", 0), to = listProfile->GetLong("DATUM2", 0);
    std::string period;
    if (from > 0) period = shortDate(from);
    if (to > 0 && to != from) period += "-" + shortDate(to);
    if (title.empty()) return period;
    if (period.empty()) return title.substr(0, kJobNameLength);
    return TitleWithPeriod(title, period);
}

std::string TModulRootQuery::TitleWithPeriod(std::string title, const std::string& period) {
    // One character is set aside for the underscore. The period must be shorter than
    // kJobNameLength, or this unsigned subtraction would wrap; JobName passes at most 6 + 1 + 6 =
    // 13 characters.
    const size_t room = kJobNameLength - period.size() - 1;
    if (title.size() > room) {
        // The cut is made at the last blank at or before room, so words stay whole: with room for
        // 8, "Napi forgalom" becomes "Napi". Without such a blank the title is cut hard at room.
        const size_t blank = title.rfind(' ', room);
        title.resize(blank != std::string::npos && blank > 0 ? blank : room);
        // A parenthesis the cut left open goes with the words in it ("Cimlista", never
        // "Cimlista (ZWECKFORM").
        const size_t open = title.rfind('(');
        if (open != std::string::npos && title.find(')', open) == std::string::npos) {
            size_t end = open;
            while (end > 0 && title[end - 1] == ' ') --end;
            if (end > 0) title.resize(end);
        }
    }
    return title + "_" + period;
}

int TModulRootQuery::MakeHeader(const char* prefix, const char* title) {
    if (!prnOut) return 0;
    prnOut->AddTo(0);
    prnOut->AddStr(companyName);
    prnOut->AddStr(heading);
    std::string t = std::string(prefix ? prefix : "") + (prefix && *prefix ? " " : "") + (title ? title : "");
    prnOut->AddStr(t.c_str());
    prnOut->AddDate(HeadlineDate());
    prnOut->AddPageNumber();
    prnOut->AddLineFeed();
    return 0;
}

int TModulRootQuery::MakeHeadline(const char* title, const char* v1, const char* l1, const char* v2, const char* l2,
                                  const char* v3, const char* l3, const char* v4, const char* l4) {
    if (!prnOut) return 0;
    prnOut->AddTo(1);
    if (title && std::strcmp(title, "!/*title*/") == 0)
        prnOut->AddPageTitle();
    else
        prnOut->AddStr(title ? title : "");
    prnOut->AddLineFeed();
    const char* pairs[4][2] = {{v1, l1}, {v2, l2}, {v3, l3}, {v4, l4}};
    for (auto& p : pairs) {
        // A pair with neither value nor label takes up no line. In the others the label is added
        // before the value, the reverse of the argument order.
        if ((!p[0] || !*p[0]) && (!p[1] || !*p[1])) continue;
        prnOut->AddStr(p[1] ? p[1] : "");
        prnOut->AddStr(p[0] ? p[0] : "");
        prnOut->AddLineFeed();
    }
    return 0;
}

// Returns 1 and sets value only when the parameter exists; otherwise value is untouched, so the
// caller can put a default there first.
int TModulRootQuery::LongParam(StoreObj* record, long number, long& value) {
    longparam_rec* r = recordOf<longparam_rec>(record);
    if (!r) return 0;
    int32_t n = static_cast<int32_t>(number);
    if (record->Find(KeyObj(dbrec::param::K_LONGPARAM_KOD, &n, 4)) != 0) return 0;
    value = r->ertek;
    return 1;
}

namespace {
// Finds the record of a code through its record object (key: the code's text field) and gives
// the record, or null when it is not there.
template <class Rec, size_t N>
Rec* findByCode(StoreObj* record, int keyField, const char* code, char (Rec::*)[N]) {
    // The unnamed member pointer only lets the compiler deduce N, the width of the code field. The
    // key is zero-filled to that width, and a longer code is cut to N - 1 bytes.
    Rec* r = recordOf<Rec>(record);
    char key[N] = {};
    copyText(key, static_cast<int>(N), code ? code : "");
    if (!r || record->Find(KeyObj(keyField, key, static_cast<int>(N))) != 0) return nullptr;
    return r;
}
}  // namespace

long TModulRootQuery::DevizaEgyseg(StoreObj* record, const char* code) {
    deviza_rec* r = findByCode(record, dbrec::biltosys::K_DEVIZA_MNBKOD, code, &deviza_rec::mnbkod);
    // An unknown currency or a unit that isn't positive gives 1, so the result can be used as a
    // divisor.
    return r && r->valtasiegyseg > 0 ? r->valtasiegyseg : 1;
}

const char* TModulRootQuery::DevizaNev(StoreObj* record, const char* code) {
    deviza_rec* r = findByCode(record, dbrec::biltosys::K_DEVIZA_MNBKOD, code, &deviza_rec::mnbkod);
    // The name functions share text_, so the returned pointer is valid only until the next such
    // call on this object. An unknown code gives an empty text.
    text_ = r ? fixedText(r->devizanev, sizeof r->devizanev) : std::string();
    return text_.c_str();
}

const char* TModulRootQuery::GyujtoNev(StoreObj* record, const char* code) {
    gyujtokod_rec* r = findByCode(record, dbrec::param::K_GYUJTOKOD_GYUJTOKOD, code, &gyujtokod_rec::gyujtokod);
    text_ = r ? fixedText(r->gyujtonev, sizeof r->gyujtonev) : std::string();
    return text_.c_str();
}

const char* TModulRootQuery::GyujtoKodNev(StoreObj* record, const char* code) {
    // The name is copied because text_ is assigned anew below. For the same reason code must not
    // be a pointer returned by one of these functions: GyujtoNev overwrites text_ before code is
    // read here.
    std::string name = GyujtoNev(record, code);
    text_ = std::string(code ? code : "") + " " + name;
    return text_.c_str();
}

const char* TModulRootQuery::FkvSzamlaNev(StoreObj* record, const char* code) {
    fkvszamla_rec* r = findByCode(record, dbrec::param::K_FKVSZAMLA_FKVSZAMLASZAM, code, &fkvszamla_rec::fkvszamlaszam);
    text_ = r ? fixedText(r->fkvszamlanev, sizeof r->fkvszamlanev) : std::string();
    return text_.c_str();
}

const char* TModulRootQuery::FkvSzamlaKodNev(StoreObj* record, const char* code) {
    // As in GyujtoKodNev, the copy is needed and code must not point into text_.
    std::string name = FkvSzamlaNev(record, code);
    text_ = std::string(code ? code : "") + " " + name;
    return text_.c_str();
}

// Compares by the collation of the query's own task and takes null texts as empty. The free
// function below does the same with the current task, for callers without a query.
int TModulRootQuery::rstrcmp(const char* a, const char* b, int) const {
    DavekTask* t = Task();
    return KeyTextCompare(t ? t->getCmp() : nullptr, a ? a : "", b ? b : "", false);
}


int rstrcmp(const char* a, const char* b, int) {
    RDXTask* t = RDXTask::Current();
    return KeyTextCompare(t ? t->getCmp() : nullptr, a ? a : "", b ? b : "", false);
}

// ---- recLock ----

recLock::recLock(TQuery*, StoreObj* record, char mode) : record_(record) {
    // Any mode but w or W asks for a read lock. A failed lock isn't thrown but kept in ok_, which
    // the holder must check before relying on the record.
    const char m[2] = {mode == 'w' || mode == 'W' ? 'w' : 'r', 0};
    ok_ = record_ && record_->Lock(m) == 0 && record_->LockStatus() != 'f';
}

recLock::~recLock() {
    // Only a lock this object obtained is freed.
    if (ok_ && record_) record_->FreeLock();
}
