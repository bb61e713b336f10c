/*
 * Creates a company with its module databases, and fills the fixed choice lists of the setup
 * forms. CreateCeg runs in one transaction: it locks the tables, picks the next company code,
 * writes the company row, adds the database records through InsertAdatbazisok and, on request,
 * builds the files through CreateAdatbazisok. Both helpers walk ModuleTable and filter it by
 * kUjCegModulok, so records and files cover the same modules. Files lie outside the transaction,
 * so what was made is noted in madeFiles_ and madeFolders_ and removed by removeMade() on failure.
 */
#include "tervix/services/QzFelugyelet.h"

#include <cstdio>
#include <cstring>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/sys/classes.h"
#include "platform/vcl/db.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "vclkit/Imageutils.h"

namespace {

using namespace dbrec::biltosys;

const char kAlfanumerikus[] = "qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM0123456789";

// One row of a choice list. A row with kod 0 ends the table, so 0 cannot be used as a real choice;
// rovid may be null when the list has no short name.
struct Valasztas {
    int32_t kod;
    const char* szoveg;  // CP1250
    const char* rovid;
};

const Valasztas kPortok[] = {{1, "COM1", nullptr}, {2, "COM2", nullptr}, {3, "COM3", nullptr}, {4, "COM4", nullptr},
                             {5, "LPT1", nullptr}, {6, "LPT2", nullptr}, {7, "LPT3", nullptr}, {8, "LPT4", nullptr},
                             {0, nullptr, nullptr}};
const Valasztas kKodlapok[] = {{1, "437 kódlap"_cp, "437"}, {2, "852 kódlap"_cp, "852"}, {3, "ANSI-OEM", "OEM"},
                               {4, "Konverzió nélkül"_cp, ""}, {0, nullptr, nullptr}};
const Valasztas kNyomtatoTipusok[] = {{1, "IBM", nullptr}, {2, "EPSON", nullptr}, {0, nullptr, nullptr}};
const Valasztas kKarakterkeszletek[] = {{1, "MS Windows", nullptr}, {2, "IBM", nullptr}, {0, nullptr, nullptr}};
const Valasztas kCimkenyomtatoNyelvek[] = {{1, "ZPL II", nullptr}, {2, "EPL2", nullptr}, {0, nullptr, nullptr}};

// Ends with -1 rather than 0, because 0 is a real entry here. The rows are in listing order, not
// in order of their codes.
const dbw::CodeListEntry kModulok[] = {
    {0, "Rendszer"},    {1, "Törzsadatok"_cp}, {11, "Partnerek"},         {6, "Számlázás"_cp},
    {7, "Készlet"_cp},  {2, "Pénzügy"_cp},     {3, "Könyvelés"_cp},       {-1, ""},
};

// Writes by field position: 0 the code, 1 the text, 2 the short name. Rows are added to what the
// dataset already holds, which is not cleared first.
int Fill(TDataSet* ds, const Valasztas* rows) {
    for (const Valasztas* r = rows; r->kod != 0; ++r) {
        ds->Append();
        ds->Fields(0)->SetAsInteger(r->kod);
        ds->Fields(1)->SetAsString(r->szoveg);
        // A null short name leaves the third field untouched, so lists without one need only two
        // fields.
        if (r->rovid) ds->Fields(2)->SetAsString(r->rovid);
        ds->Post();
    }
    return 0;
}

bool InNewCompanySet(int module) {
    for (const int* m = QzFelugyelet::kUjCegModulok; *m >= 0; ++m)
        if (*m == module) return true;
    return false;
}

// The company code is passed twice because the full path contains it twice. Shorter patterns use
// only the leading arguments, and printf ignores the rest. The result is cut at 127 characters.
AnsiString Format(const char* pattern, int c, int m, const char* s = "") {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, c, m, c, s);
    return AnsiString(buf);
}

}  // namespace

// The modules a new company gets, ended by -1. A ModuleTable row whose index is not listed is
// skipped for both the database record and the files.
const int QzFelugyelet::kUjCegModulok[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 14, -1};

QzFelugyelet::QzFelugyelet(DKYSession* session, int32_t cegkod)
    : biltosys_(std::make_unique<DBWBiltosys>(session)), param_(std::make_unique<DBWParam>(session)),
      session_(session), cegkod_(cegkod) {}

// Defined here, where DBWBiltosys and DBWParam are complete types, which unique_ptr needs in order
// to delete them. The session is a plain pointer and is not deleted.
QzFelugyelet::~QzFelugyelet() = default;

bool QzFelugyelet::AttachSession(int32_t cegkod) {
    cegkod_ = cegkod;
    if (!session_ || !biltosys_->AttachSession()) return false;
    param_->AttachSession();
    return true;
}

// The company's data comes from the current row of ceg, which is edited in place to receive the
// new code. ujKod is written only on success and may be null.
int QzFelugyelet::CreateCeg(TDBWCegCDS* ceg, int32_t* ujKod, bool fajlok) {
    RDMDb* db = biltosys_->GetBiltosysDb();
    if (!db || !session_) return dbw::kNoDb;
    if (!ceg || !ceg->Active() || ceg->RecordCount() == 0) return dbw::kNoRow;
    // Forgets what an earlier call made, so that a failure now removes only this call's files and
    // folders.
    madeFolders_.clear();
    madeFiles_.clear();
    int result;
    try {
        OperationGuard g(db);
        if (!g.beginTrans("CreateCeg")) return dbw::kNoTrans;
        // The locks are taken before the highest code is read, so that no other writer can take
        // the same code before this transaction ends.
        for (int t : {CEG, ADATBAZIS, KAPCSADATBAZIS}) g.request().add('w', t);
        if (!g.lock()) {
            g.endTrans(true);
            return dbw::kLockRefused;
        }
        // The highest company code; an engine error stops here rather than guessing code 1.
        int32_t kod = 1;
        int status = db->keyLast(K_CEG_CEGKOD);
        if (status == dbw::kOk) {
            int32_t last = 0;
            status = db->keyRead(&last);
            // Highest code 41 gives 42, and a highest code below 1 leaves 1. At kMaxLong the next
            // number would overflow, so kod becomes 0 and the call is refused. An empty table
            // arrives as kNotFound and is turned into success with code 1.
            if (status == dbw::kOk && last >= 1) kod = last == dbw::kMaxLong ? 0 : last + 1;
            if (kod == 0) status = dbw::kRefused;
        } else if (status == dbw::kNotFound) {
            status = dbw::kOk;
        }
        if (status == dbw::kOk) {
            ceg->Edit();
            ceg->FieldByName("cegkod")->SetAsInteger(kod);
            ceg->FieldByName("statusz")->SetAsInteger(1);
            ceg->Post();
            CDSRecStore<ceg_rec, CEG> rows(ceg);
            status = create_rec(rows, false, nullptr, db);
        }
        if (status == dbw::kOk) status = InsertAdatbazisok(kod);
        // Files come last, after the records have been accepted, so that a failed insert costs no
        // work on disk.
        if (status == dbw::kOk && fajlok && !CreateAdatbazisok(kod)) status = dbw::kRefused;
        result = g.finish(status);
        if (result == dbw::kOk && ujKod) *ujKod = kod;
    } catch (const RDMEngineError& e) {
        result = e.status;
    }
    // Also covers a failure in finish() itself, when the files are complete but the transaction is
    // not.
    if (result != dbw::kOk) removeMade();
    return result;
}

int QzFelugyelet::InsertAdatbazisok(int32_t cegkod) {
    RDMDb* db = biltosys_->GetBiltosysDb();
    if (!db) return dbw::kNoDb;
    for (const ModuleTableRow* m = ModuleTable; m->index >= 0; ++m) {
        if (!InNewCompanySet(m->index)) continue;
        adatbazis_rec a{};
        a.modulkod = m->index;
        a.adatbaziskod = cegkod;
        a.cegkod = cegkod;
        dbw::CopyMemberText(a.adatbazisnev, m->title);
        dbw::CopyMemberText(a.eleresiut, Format("%03d\\%02d\\%03d\\%s", cegkod, m->index, m->shortName).c_str());
        int s = db->fillNew(ADATBAZIS, &a);
        // Stops at the first failed insert; the records already added are left to the caller's
        // transaction.
        if (s != dbw::kOk) return s;
    }
    return dbw::kOk;
}

bool QzFelugyelet::CreateAdatbazisok(int32_t cegkod) {
    if (!session_) return false;
    const AnsiString root = session_->dataPath();
    // A separate session with its own user and task file opens the new databases, while the lock
    // manager settings are taken from the main session, whose transaction is still running.
    RDMSession priv;
    priv.lockMgrName = session_->lockMgrName;
    priv.lockComm = session_->lockComm;
    priv.ctbPath = session_->ctbPath;
    priv.userId = "initdb";
    priv.taskFilePath = sys::JoinPath(root, "initdb.taf");
    priv.openMode = 'x';
    if (!priv.open()) return false;
    bool ok = true;
    for (const ModuleTableRow* m = ModuleTable; ok && m->index >= 0; ++m) {
        if (!InNewCompanySet(m->index)) continue;
        const AnsiString schema = sys::JoinPath(root, "cat/dbd/"_a + m->shortName + ".dbd");
        // Checked before folders are made for this module, so a missing schema leaves nothing new
        // behind for it.
        if (!sys::FileExists(schema)) {
            ok = false;
            break;
        }
        // The first missing folder on the way is removed again when the creation fails.
        AnsiString folder;
        // Tries 007, 007/02 and 007/02/007 in turn. If 007 exists and 007/02 does not, the whole
        // path is created but only 007/02 is noted, since removing that tree takes the deeper
        // folder with it.
        for (const char* part : {"%03d", "%03d/%02d", "%03d/%02d/%03d"}) {
            folder = sys::JoinPath(root, Format(part, cegkod, m->index));
            if (!sys::DirectoryExists(folder)) {
                if (!sys::ForceDataDirectories(sys::JoinPath(root, Format("%03d/%02d/%03d", cegkod, m->index)))) ok = false;
                // Noted even when the creation reported failure, because part of the path may
                // already exist by then.
                madeFolders_.push_back(folder);
                break;
            }
        }
        if (!ok) break;
        folder = sys::JoinPath(root, Format("%03d/%02d/%03d", cegkod, m->index));
        std::vector<AnsiString> files;
        ModuleFiles(m->index, files);
        for (const AnsiString& f : files) {
            const AnsiString path = sys::JoinPath(folder, f);
            // Tested before the copy and the initialization: files that were there earlier are not
            // noted, so removeMade() leaves them in place.
            if (!sys::PathExists(path)) madeFiles_.push_back(path);
        }
        const AnsiString base = sys::JoinPath(folder, m->shortName);
        if (!sys::CopyFile(schema, base + ".dbd", true)) {
            ok = false;
            break;
        }
        try {
            RDMDb* d = priv.openDb(base.c_str(), m->shortName, true);
            if (!d) {
                ok = false;
                break;
            }
            ok = d->initialize() == 0;
            priv.closeDb(d);
        } catch (const RDMEngineError&) {
            // The engine's error ends here as a plain false, which CreateCeg reports as kRefused.
            // The loop then stops and the session is still closed below.
            ok = false;
        }
    }
    try {
        while (priv.isOpen()) priv.close();
    } catch (const RDMEngineError&) {
        ok = false;
    }
    sys::DeleteFile(priv.taskFilePath);
    return ok;
}

void QzFelugyelet::removeMade() {
    for (const AnsiString& f : madeFiles_) sys::DeleteFile(f);
    // Backwards, so that later entries, which can lie inside earlier ones, go first: 007/02 before
    // 007.
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) sys::RemoveDirTree(*it);
    madeFiles_.clear();
    madeFolders_.clear();
}

int QzFelugyelet::UpdateParam(RecStore& store, bool flag) { return param_->UpdateParam(store, flag); }

// At least four characters: "abc" fails and "abcd" passes.
bool QzFelugyelet::CheckMinHossz(const AnsiString& text) { return text.Length() > 3; }

bool QzFelugyelet::IsAlfanumerikus(const AnsiString& text) {
    if (text.Length() < 2) return false;
    // The zero byte needs its own test, because strchr also finds the terminator of the allowed
    // list and would accept it. Accented letters are not in the list and fail.
    for (char c : text.view())
        if (c == 0 || !std::strchr(kAlfanumerikus, c)) return false;
    return true;
}

int QzFelugyelet::FillPortok(TDataSet* ds) { return Fill(ds, kPortok); }
int QzFelugyelet::FillKodlapok(TDataSet* ds) { return Fill(ds, kKodlapok); }
int QzFelugyelet::FillNyomtatoTipusok(TDataSet* ds) { return Fill(ds, kNyomtatoTipusok); }
int QzFelugyelet::FillKarakterkeszletek(TDataSet* ds) { return Fill(ds, kKarakterkeszletek); }
int QzFelugyelet::FillCimkenyomtatoNyelvek(TDataSet* ds) { return Fill(ds, kCimkenyomtatoNyelvek); }
int QzFelugyelet::ListModulok(RecStore& receiver) { return dbw::HandCodeList(kModulok, receiver); }

bool QzFelugyelet::FillNyomtatok(TDataSet* ds, const AnsiString& kodMezo, const AnsiString& nevMezo,
                                 int* kivalasztott) {
    if (!ds) return false;
    TField* kod = ds->FindField(kodMezo);
    TField* nev = ds->FindField(nevMezo);
    if (!kod || !nev) return false;
    TStringList names;
    int current = PrinterNames(&names, true);
    if (kivalasztott) *kivalasztott = current;
    for (int i = 0; i < names.Count(); ++i) {
        ds->Append();
        // Printer codes start at 1, which keeps 0 free for the system printer row added below.
        kod->SetAsInteger(i + 1);
        nev->SetAsString(names.Strings(i));
        ds->Post();
    }
    ds->Insert();
    kod->SetAsInteger(0);
    nev->SetAsString("Rendszer nyomtató"_cp);
    ds->Post();
    return true;
}

void QzFelugyelet::BizonylatfejFromKiegyenlites(bizonylatfej_rec& fej, const kiegyenlites_rec& sor, int darab) {
    // Without a settlement row the header is left exactly as it was.
    if (darab < 1) return;
    fej.bizjellegkod = sor.bizjellegkod;
    fej.bizadatbaziskod = sor.bizadatbaziskod;
    fej.tetelszam = sor.tetelszam;
    fej.mozgasiranykod = static_cast<int16_t>(sor.mozgasiranykod);
    // The sizes are those of the target fields, so each source field must be at least as long.
    std::memcpy(fej.bizonylatszam, sor.bizonylatszam, sizeof fej.bizonylatszam);
    fej.kiallitva = sor.kiallitva;
    fej.teljesitve = sor.teljesitve;
    std::memcpy(fej.mnbkod, sor.mnbkod, sizeof fej.mnbkod);
    fej.arfolyam = sor.arfolyam;
    fej.ertek = sor.ertek;
    std::memcpy(fej.szoveg, sor.szoveg, sizeof fej.szoveg);
    std::memcpy(fej.gyujtokod, sor.gyujtokod, sizeof fej.gyujtokod);
    // The header's partner is the customer code of the settlement row.
    std::memcpy(fej.partnerkod, sor.vevokod, sizeof fej.partnerkod);
    fej.bizonylatkod = 0;
    fej.fizhatarido = 0;
}
