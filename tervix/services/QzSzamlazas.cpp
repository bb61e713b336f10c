/*
 * Computes, fills, prints and cancels invoices for one database session. Filling starts at
 * FillSzamla and leads to a copy, a cancellation, a merge of source documents or an invoice made
 * from a stock document; the first three read their source through MasolSzamla into the caller's
 * datasets. Printing walks stored invoice headers in key order, posts their goods and sets the
 * print mark. The stock reference joins the two halves: a bare "R3-45" is the invoice's own
 * posting, a bracketed "(R3-45)" means the goods moved through another document. Methods that
 * begin a transaction on a true flag rely on the caller's when it is false.
 */
#include "tervix/services/QzSzamlazas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "platform/sys/datetime.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlakepcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlaszamitas.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/QzKeszletezes.h"
#include "tervix/services/QzTorzsadatok.h"
#include "tervix/services/TetelOsszesito.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "tervix/services/dbwwalk.h"
#include "tervix/services/qzstores.h"

namespace {

using namespace dbrec::szamla;

constexpr double kNincsAfa = 0.01;  // rates up to this carry no VAT
// Being negative, this rate fails the test against kNincsAfa, so a line that carries it adds no
// VAT in KerekitesSor.
constexpr int kAkkKulcs = -2;       // the special key "ÁFA körön kívüli"

#pragma pack(push, 1)
// Search key of K_SZAMLATETEL_AZON: the three parts of the invoice key, then the line number. It
// is handed to the engine as raw memory, so the order and the packing of the members must stay.
struct Long4 {
    int32_t a, b, c, d;
};
#pragma pack(pop)

// Leaves the serial out of the comparison, so a walk over K_SZAMLAFEJ_AZON can stop where the next
// pad begins.
bool SamePad(const dbw::Long3& k, const SzamlaKulcs& p) { return k.a == p.allomanyjelleg && k.b == p.allomanykod; }

}  // namespace

// The six services are owned here and freed in the destructor; the session is only borrowed and
// has to outlive this object.
QzSzamlazas::QzSzamlazas(DKYSession* session, int kontextus) : session_(session), kontextus_(kontextus) {
    biltosys_ = new DBWBiltosys(session);
    param_ = new DBWParam(session);
    szamla_ = new DBWSzamla(session);
    anyag_ = new DBWAnyag(session);
    partner_ = new DBWPartner(session);
    penzugy_ = new DBWPenzugy(session);
}

QzSzamlazas::~QzSzamlazas() {
    delete biltosys_;
    delete param_;
    delete szamla_;
    delete anyag_;
    delete partner_;
    delete penzugy_;
}

// ---- amounts and totals ----

void QzSzamlazas::RecalcTetelek(TDBWSzamlatetelCDS* tetelek, const TetelSzamitas& szamitas) {
    // The walk leaves the dataset at its end, so a caller that needs its old row has to restore
    // it.
    for (tetelek->First(); !tetelek->Eof(); tetelek->Next()) szamitas.calcTetel(tetelek);
}

// The lines are recomputed before the totals because the totals are summed from them. The header's
// exchange rate is read first, so it must be set before this call.
void QzSzamlazas::SzamlaSzamitas(TDBWSzamlafejCDS* fej, TDBWSzamlatetelCDS* tetelek,
                                 const SzamlatombKerekites& k, const SzamlatombDeviza& dev) {
    const double rate = fej->arfolyam->AsFloat();
    const int unit = dev.valtasiegyseg;
    const unsigned char f = dev.devizas ? 1 : 0;
    RecalcTetelek(tetelek, TetelSzamitas(f, rate, unit, k.adoalap, k.afa, k.adoalap, k.afa));
    // The totals' VAT is summed per line with the VAT decimals the lines were computed with,
    // as the stored recomputation does, so a filled and a recomputed invoice agree.
    SzamlaOsszesito(f, rate, unit, k.adoalap, k.afa, k.vegosszeg).calc(tetelek, fej);
}

// Recomputes the stored gross value of a pad's invoices from the serial in elso up to utolso. Each
// header's lines are loaded into a local dataset, recomputed and summed there, and only the header
// is written back; the stored lines stay as they are.
int QzSzamlazas::CalcSzamlaVegosszeg(const SzamlaKulcs& elso, int32_t utolso, bool flag) {
    RDMDb* d = szamla_->GetSzamlaDb();
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        std::optional<OperationGuard> paramLock;
        // Without the flag no transaction or lock is taken here, and the work relies on those of
        // the caller.
        if (flag) {
            const int s = dbw::BeginLocked(g, "CalcSzamlaVegosszeg", {SZAMLAALLOMANY, SZAMLAFEJ, SZAMLATETEL}, {},
                                           paramLock, param_->GetParamDb(), {dbrec::param::STR50PARAM});
            if (s != 0) return s;
        }
        auto work = [&]() -> int {
            int p11 = 0, p12 = 0;
            param_->GetParamInt(p11, 6, 11, false);
            int s = param_->GetParamInt(p12, 6, 12, false);
            if (s != 0) return s;
            szamlaallomany_rec pad{};
            dbw::Long2 pk{elso.allomanyjelleg, elso.allomanykod};
            s = d->findRead(K_SZAMLAALLOMANY_AZON, &pk, &pad);
            if (s != 0) return s;
            // Bit 0 of this field is what selects foreign-currency handling here, whatever its
            // name says. It picks p12 instead of p11 as the base number of decimals.
            const bool devizas = (pad.azonnalnyomtat & 1) != 0;
            const int alap = devizas ? p12 : p11;
            // Each set bit of kerekertek turns one number of decimals into 0. With a
            // foreign-currency pad, p12 = 2 and kerekertek = 5, bits 1 and 4 are set, so dn = 0,
            // dv = 2 and dt = 0.
            const int dn = (pad.kerekertek & 1) ? 0 : alap;
            const int dv = (pad.kerekertek & 2) ? 0 : alap;
            const int dt = (pad.kerekertek & 4) ? 0 : alap;
            // An upper serial of 0 means no upper limit: the run goes to the end of the pad.
            const int32_t last = utolso == 0 ? dbw::kMaxLong : utolso;
            LocalCds<TDBWSzamlatetelCDS> lines;
            CDSRecStore<szamlatetel_rec, SZAMLATETEL> lineStore(lines.get());
            dbw::Long3 at{elso.allomanyjelleg, elso.allomanykod, elso.tetelszam}, got{};
            // The first serial need not exist; the walk then starts at the next key present, and
            // SamePad ends it at once if that key belongs to another pad.
            s = dbw::FindOrNext(*d, K_SZAMLAFEJ_AZON, &at, &got);
            while (s == 0 && SamePad(got, elso) && got.c <= last) {
                szamlafej_rec h{};
                DB_ADDR addr = 0;
                s = d->recRead(h);
                // Reading the lines moves the engine's current record away from the header. Its
                // address is kept here and restored by crSet below, otherwise recWrite would not
                // act on this header.
                if (s == 0) s = d->crGet(&addr);
                if (s != 0) return s;
                // Without this the previous invoice's lines would be summed into this one.
                lines->EmptyDataSet();
                // The walk starts at line number 1 and ends when one of the first three key parts
                // changes, which is where the next invoice's lines begin.
                Long4 lo{got.a, got.b, got.c, 1}, line{};
                s = dbw::WalkFrom(*d, K_SZAMLATETEL_AZON, &lo, &line);
                while (s == 0 && line.a == got.a && line.b == got.b && line.c == got.c) {
                    szamlatetel_rec t{};
                    s = d->recRead(t);
                    if (s != 0) return s;
                    lineStore.receive(&t, 0);
                    s = dbw::NextAfter(*d, K_SZAMLATETEL_AZON, &line, &line);
                }
                // Running out of keys is the normal end for the pad's last invoice, so not-found
                // passes here, and crSet then replaces the status.
                if (s != 0 && s != dbw::kNotFound) return s;
                RecalcTetelek(lines.get(), TetelSzamitas(devizas, h.arfolyam, 1, dn, dv, p12, p12));
                // dt takes effect on foreign-currency pads only; on the others the total is
                // rounded with p12.
                SzamlaOsszesito sum(devizas, h.arfolyam, 1, 0, dv, devizas ? dt : p12);
                sum.calc(lines.get(), nullptr);
                s = d->crSet(&addr);
                if (s != 0) return s;
                // h still holds the header as it was read, so writing it back changes no other
                // field.
                h.ertek = sum.brutto;
                s = d->recWrite(&h);
                if (s != 0) return s;
                s = dbw::NextAfter(*d, K_SZAMLAFEJ_AZON, &got, &got);
            }
            return s == dbw::kNotFound ? 0 : s;
        };
        // The parameter lock is released on success and failure alike, and finish then settles the
        // operation by the status of the work.
        const int status = work();
        paramLock.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// Rebuilds the line that brings the invoice total to a multiple of 5. An existing rounding line,
// known by its text, is removed first so that it does not count in the total it is meant to
// correct; calling this again therefore does not pile up lines.
void QzSzamlazas::KerekitesSor(TDBWSzamlafejCDS*, TDBWSzamlatetelCDS* t, TField* szoveg, bool flag) {
    const AnsiString text(kKerekitesSzoveg);
    AutoBookmark back(t);  // the row the caller stood on, unless it was the removed line
    // Delete brings the following row under the cursor, so Next is called only when nothing was
    // removed; otherwise the row after a removed one would be skipped.
    for (t->First(); !t->Eof();) {
        if (t->megnevezes->AsString() == text) t->Delete();
        else t->Next();
    }
    // With the flag off the call only removes the rounding line.
    if (!flag) return;
    double net = 0, vat = 0;
    int32_t jelleg = 0, kod = 0, szam = 0, maxSor = 0;
    bool first = true;
    for (t->First(); !t->Eof(); t->Next()) {
        const double n = t->nettoertek->AsFloat(), rate = t->afakulcs->AsFloat();
        net += n;
        // VAT is rounded to whole units line by line before it is added. A net of 101 at 27
        // percent gives 27.27 and counts as 27.
        vat += rate > kNincsAfa ? sys::RoundMoney(n * rate * 0.01, 0) : 0.0;
        // The first line lends its invoice key to the rounding line. An empty dataset leaves the
        // total at 0, so no line is appended and the zero key is not used.
        if (first) {
            jelleg = t->allomanyjelleg->AsInteger();
            kod = t->allomanykod->AsInteger();
            szam = t->tetelszam->AsInteger();
            first = false;
        }
        maxSor = std::max(maxSor, t->tetelsorszam->AsInteger());
    }
    const long long total = static_cast<long long>(sys::RoundMoney(net + vat, 0));
    const int r = static_cast<int>(total % 5);  // the sign of the total
    int adj = 0;
    // The nearer multiple of 5 wins: a total of 1002 leaves 2 and gets -2, giving 1000, while 1003
    // leaves 3 and gets 2, giving 1005. For -1003 the remainder is -3 and the adjustment -2,
    // giving -1005.
    switch (r) {
        case 1: case -4: adj = -1; break;
        case 2: case -3: adj = -2; break;
        case 3: case -2: adj = 2; break;
        case 4: case -1: adj = 1; break;
        default: break;
    }
    if (adj != 0) {
        t->Append();
        t->allomanyjelleg->SetAsInteger(jelleg);
        t->allomanykod->SetAsInteger(kod);
        t->tetelszam->SetAsInteger(szam);
        // One above the highest number found, so the new line follows the others even when the
        // numbering has gaps.
        t->tetelsorszam->SetAsInteger(maxSor + 1);
        t->megnevezes->SetAsString(text);
        t->mennyiseg->SetAsFloat(1);
        t->afakulcs->SetAsFloat(kAkkKulcs);
        t->kialar->SetAsFloat(adj);
        t->nettoertek->SetAsFloat(adj);
        // Gross equals net because the line carries no VAT; quantity 1 at this price keeps
        // quantity times price equal to the amount.
        t->bruttoertek->SetAsFloat(adj);
        t->afakod->SetAsString("akk");
        if (szoveg) szoveg->SetAsString("AKK");
        t->Post();
    }
}

int QzSzamlazas::CountTetelek(TDBWSzamlatetelCDS* t) {
    // Only lines with a net value other than 0 are counted, so a plain text line from
    // AppendTextLine is left out. The caller's row is restored on return.
    AutoBookmark back(t);
    int n = 0;
    for (t->First(); !t->Eof(); t->Next())
        if (t->nettoertek->AsFloat() != 0) ++n;
    return n;
}

// ---- printing with stock posting ----

int QzSzamlazas::futas(const SzamlaKulcs& elso, int32_t utolso, int mode, int checkMode, int32_t raktar,
                       int* szamlalo) {
    // The database is used unchecked and no transaction is begun here: konyvelesFrame, the caller,
    // has tested the pointer and set up the operation.
    RDMDb* d = szamla_->GetSzamlaDb();
    QzKeszletezes keszlet(session_, kontextus_);
    dbw::Long3 at{elso.allomanyjelleg, elso.allomanykod, elso.tetelszam}, got{};
    int s = dbw::FindOrNext(*d, K_SZAMLAFEJ_AZON, &at, &got);
    while (s == 0 && SamePad(got, elso) && got.c <= utolso) {
        const SzamlaKulcs kulcs{got.a, got.b, got.c};
        // kNemKonyvel posts nothing, kCsakUjat posts only invoices whose link holds no stock
        // reference yet, and the other modes post each invoice in the range.
        bool post = mode != kNemKonyvel;
        if (mode == kCsakUjat) {
            szlaanyagkontir_rec link{};
            TypedSingleRecStore<szlaanyagkontir_rec, SZLAANYAGKONTIR> store(&link);
            s = szamla_->ReadAnyagkontir(store, kulcs, false);
            if (s == 0 && link.anyagtetelszam[0] != 0) post = false;
            else if (s != 0 && s != dbw::kNotFound) break;
            // A missing link record means the invoice was not posted yet. The status is reset so
            // that not-found does not count as a failure further down.
            s = 0;
        }
        if (post) {
            // A new key for every invoice: only a document posted for this invoice becomes its
            // reference, never the previous invoice's.
            AnyagfejKulcs bizonylat{raktar, 0};
            s = keszlet.KonyvelesSzamlabol(kulcs, kulcs.tetelszam, bizonylat, checkMode, true);
            // The serial stays 0 when the posting made no document, and then no link is written.
            if (s == 0 && bizonylat.tetelszam != 0)
                s = szamla_->WriteAnyagkontir(kulcs, bizonylat.raktarkod, bizonylat.tetelszam, true, false);
            if (s != 0) break;
        }
        // The print mark goes with the invoice's own posting, so a run that stops half-way never
        // leaves one of them without the other.
        if (szamlalo) {
            s = szamla_->SzamlaNyomtatva(kulcs, kulcs.tetelszam, false, *szamlalo, true);
            // An error leaves the loop with its status, so the remaining invoices are not touched;
            // what happens to the earlier ones is decided by whoever holds the transaction.
            if (s != 0) break;
        }
        s = dbw::NextAfter(*d, K_SZAMLAFEJ_AZON, &got, &got);
    }
    return s == dbw::kNotFound ? 0 : s;
}

// Puts one operation guard around futas and turns engine exceptions into a status. With the flag
// it also begins the transaction and takes the locks.
int QzSzamlazas::konyvelesFrame(const SzamlaKulcs& elso, int32_t utolso, int mode, int checkMode, int32_t raktar,
                                int* szamlalo, bool flag) {
    RDMDb* d = szamla_->GetSzamlaDb();
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        if (flag) {
            const int s = dbw::BeginLocked(g, "NyomtatasRKonyveles", {SZAMLAFEJ, SZLAANYAGKONTIR}, {SZAMLAALLOMANY});
            if (s != 0) return s;
        }
        return g.finish(futas(elso, utolso, mode, checkMode, raktar, szamlalo));
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int QzSzamlazas::NyomtatasRKonyveles(const SzamlaKulcs& elso, int32_t utolso, int mode, int checkMode,
                                     int32_t raktar, bool flag) {
    // The null counter makes futas skip the print mark, so this entry only posts.
    return konyvelesFrame(elso, utolso, mode, checkMode, raktar, nullptr, flag);
}

int QzSzamlazas::NyomtatSzamla(const SzamlaKulcs& elso, int32_t utolso, int& szamlalo, int mode, int checkMode,
                               int32_t raktar, bool flag) {
    RDMDb* d = szamla_->GetSzamlaDb();
    if (!d) return dbw::kNoDb;
    // Inside the caller's transaction the whole range runs as one piece, and undoing a failure is
    // left to that caller.
    if (!flag) return konyvelesFrame(elso, utolso, mode, checkMode, raktar, &szamlalo, false);
    // With its own transactions every invoice of the run is posted and marked printed in a
    // transaction of its own: a failing invoice takes back only its own booking and mark, the
    // invoices before it stay printed and booked, and the run stops there with its status.
    dbw::Long3 from{elso.allomanyjelleg, elso.allomanykod, elso.tetelszam};
    for (;;) {
        dbw::Long3 got{};
        // The next header is looked up in a read of its own, before the transaction for that
        // invoice begins.
        int s = dbw::Read(d, true, {SZAMLAFEJ}, [&](RDMDb& db) { return dbw::FindOrNext(db, K_SZAMLAFEJ_AZON, &from, &got); });
        // No further key, another pad or a serial beyond utolso all mean that the range is done,
        // which is a success.
        if (s == dbw::kNotFound || (s == 0 && (!SamePad(got, elso) || got.c > utolso))) return 0;
        if (s != 0) return s;
        const SzamlaKulcs kulcs{got.a, got.b, got.c};
        try {
            OperationGuard g(d);
            if (!g.beginTrans("NyomtatSzamla")) return dbw::kNoTrans;
            // The range passed down holds a single serial, so this transaction covers one invoice:
            // its posting, its link and its print mark succeed or fail together.
            s = g.finish(konyvelesFrame(kulcs, kulcs.tetelszam, mode, checkMode, raktar, &szamlalo, true));
        } catch (const RDMEngineError& e) {
            s = e.status;
        }
        if (s != 0) return s;
        // The second test keeps got.c + 1 below from overflowing at the largest serial. The first
        // saves a lookup: with utolso 12, the run ends right after invoice 12.
        if (got.c >= utolso || got.c == std::numeric_limits<int32_t>::max()) return 0;
        from = dbw::Long3{got.a, got.b, got.c + 1};
    }
}

// ---- editing support ----

bool QzSzamlazas::ParseKonyvelesRef(const char* text, int32_t& sorozat, int32_t& szam) {
    // Takes both forms of the stock reference: "R3-45" and "(R3-45)" each give 3 and 45. The
    // numbers go into locals first, so the caller's variables stay unchanged when the text does
    // not match.
    if (!text) return false;
    int a = 0, b = 0;
    if (text[0] == 'R') {
        if (std::sscanf(text, "R%d-%d", &a, &b) != 2) return false;
    } else if (text[0] == '(') {
        if (std::sscanf(text, "(R%d-%d)", &a, &b) != 2) return false;
    } else {
        return false;
    }
    sorozat = a;
    szam = b;
    return true;
}

// ---- filling ----

namespace {


// The dataset's current row for a store that overwrites it: a blank row when there is none.
void EnsureRow(TDataSet* ds) {
    // A null dataset is allowed, since several targets of the fill are optional. The row is posted
    // at once, so the dataset is back in browse state when a store takes over.
    if (ds && ds->RecordCount() == 0) {
        ds->Append();
        ds->Post();
    }
}

void Clear(TClientDataSet* ds) {
    // Emptying needs an open dataset, so a closed one is passed over, as is a null one.
    if (ds && ds->Active()) ds->EmptyDataSet();
}

// The VAT keys in force today into a local key list when the caller gave none.
TAfakulcsCDS* KeysOrLocal(TAfakulcsCDS* given, std::unique_ptr<LocalCds<TAfakulcsCDS>>& local, DKYSession* session,
                          int kontextus) {
    // A list with rows is used as it is, and a given empty one is filled in place. Only without a
    // list is one made in local, which the caller must keep alive as long as it uses the returned
    // pointer.
    if (given && given->RecordCount() > 0) return given;
    TAfakulcsCDS* keys = given;
    if (!keys) {
        local = std::make_unique<LocalCds<TAfakulcsCDS>>();
        keys = local->get();
    }
    QzTorzsadatok torzs(session, kontextus);
    CDSRecStore<afakulcs_rec, 0> store(keys);
    torzs.FillAfakulcsok(store, sys::DateToLong(::Date()), false);
    return keys;
}

// The lines whose key is the given one, in their order, get the target key and the next line
// numbers of the counter.
void Atkulcsol(TDBWSzamlatetelCDS* t, const SzamlaKulcs& from, const SzamlaKulcs& to, int& counter) {
    // The rows are gathered before anything is changed, because rewriting key and number fields
    // during the walk could move rows under the cursor. With counter at 4 and three matching
    // lines, they get 5, 6 and 7 and counter is left at 7.
    std::vector<TBookmark> rows;
    for (t->First(); !t->Eof(); t->Next())
        if (t->allomanyjelleg->AsInteger() == from.allomanyjelleg && t->allomanykod->AsInteger() == from.allomanykod &&
            t->tetelszam->AsInteger() == from.tetelszam)
            rows.push_back(t->GetBookmark());
    for (const TBookmark& b : rows) {
        t->GotoBookmark(b);
        t->Edit();
        t->allomanyjelleg->SetAsInteger(to.allomanyjelleg);
        t->allomanykod->SetAsInteger(to.allomanykod);
        t->tetelszam->SetAsInteger(to.tetelszam);
        t->tetelsorszam->SetAsInteger(++counter);
        t->Post();
    }
}

// Only the key, the line number and the text are set. The amounts stay unset, so the line carries
// no value of its own.
void AppendTextLine(TDBWSzamlatetelCDS* t, const SzamlaKulcs& k, int sorszam, const AnsiString& text) {
    t->Append();
    t->allomanyjelleg->SetAsInteger(k.allomanyjelleg);
    t->allomanykod->SetAsInteger(k.allomanykod);
    t->tetelszam->SetAsInteger(k.tetelszam);
    t->tetelsorszam->SetAsInteger(sorszam);
    t->megnevezes->SetAsString(text);
    t->Post();
}

// Empties what a source's read fills, except the lines, which collect every source's.
void ClearForras(QzSzamlazas::FillSzamlaParams& p) {
    // Runs before each source is read, so that an address, seller block, link or note missing from
    // one source is not taken over from the one before.
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{p.fej, p.anyagkontir, p.cim, p.ceg}) Clear(ds);
    if (p.megj) p.megj->clear();
}

SzamlaKulcs FejKulcs(TDBWSzamlafejCDS* fej) {
    return {fej->allomanyjelleg->AsInteger(), fej->allomanykod->AsInteger(), fej->tetelszam->AsInteger()};
}

// Any kind other than a delivery note gets the second wording, kEgyebBizonylat included.
AnsiString ForrasSzoveg(int jelleg, const AnsiString& szamlaszam) {
    return AnsiString::Format(jelleg == DBWSzamla::kSzallitolevel ? "Száll.levél: %s"_cp : "Prof.számla: %s"_cp,
                              szamlaszam.c_str());
}

// One non-zero part is enough. The negated serials that the fill stores count as well, so a header
// already filled as a final invoice answers true.
bool VanVegszamla(TDBWSzamlafejCDS* fej) {
    return fej->vegjelleg->AsInteger() != 0 || fej->vegallomany->AsInteger() != 0 || fej->vegtetelszam->AsInteger() != 0;
}

}  // namespace

// The pad given here decides rounding and currency: MasolSzamla passes the source's pad, the other
// callers the target's. The exchange rate still comes from the header.
void QzSzamlazas::szamitasTombbel(FillSzamlaParams& p, int jelleg, int kod) {
    SzamlatombKerekites k(p.tombok);
    LoadSzamlatombFlags(k, jelleg, kod);
    SzamlatombDeviza dev(p.tombok, p.devizak);
    LoadSzamlatombDeviza(dev, jelleg, kod);
    SzamlaSzamitas(p.fej, p.tetelek, k, dev);
}

int QzSzamlazas::stornozo(TDBWSzamlafejCDS* fej, bool& igen) {
    // A cancelling invoice names the serial it cancels, is not cancelled itself and is of a
    // cancelling kind; a correction names the invoice it corrects and is an invoice of its own.
    igen = false;
    // The common case ends here without a lookup of the invoice type. If the lookup below fails,
    // igen stays false and the status tells the caller, so the status has to be tested first.
    if (fej->stornosorszam->AsInteger() == 0 || fej->sztornirozva->AsInteger() != 0) return 0;
    int alap = 0;
    const int s = szamla_->SzamlatipusAlaptipus(fej->nyomtatasmodkod->AsInteger(), alap);
    igen = s == 0 && alap == DBWSzamla::kErvenytelenito;
    return s;
}

// Returns 0 on success, 1 for an unknown kind or a general failure, and otherwise an engine status
// or one of the refusal codes, such as kStornozoSzamla.
int QzSzamlazas::FillSzamla(int kind, FillSzamlaParams& p) {
    EnsureRow(p.fej);
    bool cel = false;
    // This tests the invoice being edited, so it has to come before the switch, where reading a
    // source overwrites the same header row.
    if (int s = stornozo(p.fej, cel); s != 0) return s;
    if (cel) return kStornozoSzamla;
    int result = 1;
    switch (kind) {
        case kMasolat: result = MasolSzamla(p, 0); break;
        case kStorno: result = StornoSzamla(p); break;
        case kBizonylatbol5:
        case kBizonylatbol6:
        case kBizonylatbol8: result = SzamlaBizonylatbol(p); break;
        case kKonyvelesbol: result = SzamlaKonyvelesbol(p); break;
        default: return 1;
    }
    // The pad's own note is fetched only when the source brought none. A pad without a note is no
    // failure.
    if (result == 0 && p.megj && p.megj->DataSet()->RecordCount() == 0) {
        BlobRecStore<szmegj_rec, SZMEGJ> store(p.megj);
        const int s = szamla_->ReadAllomanyMegj(store, p.cel.allomanyjelleg, p.cel.allomanykod, true);
        if (s != 0 && s != dbw::kNotFound) result = 1;
    }
    return result;
}

int QzSzamlazas::olvasForras(FillSzamlaParams& p, const SzamlaKulcs& forras, bool tetelekkel) {
    // The header and seller stores overwrite a current row, so one must exist before they receive
    // anything.
    EnsureRow(p.fej);
    EnsureRow(p.ceg);
    CDSRecStore<szamlafej_rec, SZAMLAFEJ> fs(p.fej, -1);
    // The line dataset is not emptied here, which lets bizonylatbolTobb collect the lines of
    // several sources by calling this repeatedly.
    CDSRecStore<szamlatetel_rec, SZAMLATETEL> ts(p.tetelek);
    CDSRecStore<szamlacim_rec, SZAMLACIM> cs(p.cim);
    CDSRecStore<szlaceg_rec, SZLACEG> gs(p.ceg, -1);
    CDSRecStore<szlaanyagkontir_rec, SZLAANYAGKONTIR> ks(p.anyagkontir);
    std::optional<BlobRecStore<szmegj_rec, SZMEGJ>> ms;
    if (p.megj) ms.emplace(p.megj);
    // A null store leaves that part of the invoice unread, which is how absent optional datasets
    // and a reread without lines are handled.
    return szamla_->ReadSzamla(&fs, tetelekkel ? &ts : nullptr, p.cim ? &cs : nullptr, p.ceg ? &gs : nullptr,
                               ms ? &*ms : nullptr, nullptr, p.anyagkontir ? &ks : nullptr, forras, 0);
}

// Reads the source into the caller's datasets and recomputes it. mod decides the stock reference:
// 0 clears it for a plain copy, 1 leaves it for StornoSzamla to treat, and 2 marks it as moved
// through the source document.
int QzSzamlazas::MasolSzamla(FillSzamlaParams& p, int mod) {
    const int s = olvasForras(p, p.forras, true);
    if (s != 0) return s;
    bool forrasStornozo = false;
    // This second test concerns the source just read, while the one in FillSzamla looked at the
    // target. By now the caller's datasets are already overwritten, also when the call refuses.
    if (int st = stornozo(p.fej, forrasStornozo); st != 0) return st;
    if (forrasStornozo) return kStornozoSzamla;
    // The header still carries the source's key at this point, so the amounts are computed by the
    // rules of the source's pad.
    const SzamlaKulcs k = FejKulcs(p.fej);
    std::unique_ptr<LocalCds<TAfakulcsCDS>> local;
    UpdateTetelErtekek(p.tetelek, 2, KeysOrLocal(p.afakulcsok, local, session_, kontextus_), nullptr);
    SyncSzamlafejAllomanyAzon(p.fej, 2);
    szamitasTombbel(p, k.allomanyjelleg, k.allomanykod);
    TDBWSzlaanyagkontirCDS* link = p.anyagkontir;
    if (link && link->RecordCount() > 0) {
        link->Edit();
        const AnsiString ref = link->anyagtetelszam->AsString();
        if (mod == 0) {
            link->anyagtetelszam->Clear();
            link->arukonyvszam->Clear();
        } else if (mod == 2 && ref.Length() > 1 && ref.c_str()[0] == 'R') {
            link->anyagtetelszam->SetAsString("(" + ref + ")");
            link->arukonyvszam->Clear();
        }
        link->Post();
    }
    return 0;
}

int QzSzamlazas::StornoSzamla(FillSzamlaParams& p) {
    // Mode 1 keeps the stock reference unchanged, because the code at the end has to tell a bare
    // one from a bracketed one.
    int s = MasolSzamla(p, 1);
    if (s != 0) return s;
    TDBWSzamlafejCDS* f = p.fej;
    // A correction names the invoice it corrects and may itself be cancelled; only the cancel
    // mark says that an invoice is cancelled already.
    if (f->sztornirozva->AsInteger() & DBWSzamla::kSztornozott) return kMarStornozott;
    if (!f->nyomtatott->AsBoolean()) return kNemNyomtatott;
    // The cancellation reverses the invoice as it stands: every amount of its lines (the
    // rounding line among them) and its totals with the sign flipped, nothing computed anew, so
    // no rounding of its own can leave a forint between the two.
    TDBWSzamlatetelCDS* t = p.tetelek;
    // The highest line number is gathered in the same pass, so the text line can follow it. That
    // line is appended after the loop and takes no part in the sign change.
    int last = 0;
    for (t->First(); !t->Eof(); t->Next()) {
        t->Edit();
        // Unit prices are not in the list: flipping quantity and amounts is enough, so 3 pieces at
        // 100 become -3 pieces, still at 100, with a net of -300. Unset amounts stay unset.
        for (TFloatField* x : {t->mennyiseg, t->nettoertek, t->afaertek, t->bruttoertek, t->devnettoertek,
                               t->devafaertek, t->devbruttoertek})
            if (!x->IsNull()) x->SetAsFloat(-x->AsFloat());
        t->Post();
        last = std::max(last, t->tetelsorszam->AsInteger());
    }
    const SzamlaKulcs k = FejKulcs(f);
    AppendTextLine(t, k, last + 1, AnsiString::Format("%s érvénytelenítése"_cp, f->szamlaszam->AsString().c_str()));
    f->Edit();
    f->nyomtatasmodkod->SetAsInteger(2);
    // The header still has the key of the invoice read, so this serial names the invoice being
    // cancelled. stornozo looks at this field to recognise a cancellation.
    f->stornosorszam->SetAsInteger(k.tetelszam);
    f->afakulcs1->SetAsFloat(0);
    f->afakulcs2->SetAsFloat(0);
    f->afakulcs3->SetAsFloat(0);
    for (TFloatField* x : {f->ertek, f->devertek, f->nettoertek, f->afaertek, f->devnettoertek, f->devafaertek})
        x->SetAsFloat(-x->AsFloat());
    f->Post();
    f->Edit();
    // The marks copied from the source describe the source. The cancellation starts as an
    // unprinted document that belongs to no final invoice, so VanVegszamla answers false for it.
    f->vegszamlazva->SetAsBoolean(false);
    f->nyomtatott->SetAsBoolean(false);
    f->vegjelleg->SetAsInteger(0);
    f->vegallomany->SetAsInteger(0);
    f->vegtetelszam->SetAsInteger(0);
    f->Post();
    if (p.anyagkontir && p.anyagkontir->RecordCount() > 0) {
        // The invoice's own posting is cleared, so printing the cancellation brings its goods
        // back. A marked reference "(R..)" stays: those goods left the stock through another
        // document (a delivery note, a stock document), which still stands, and the cancelled
        // invoice never moved them.
        const AnsiString ref = p.anyagkontir->anyagtetelszam->AsString();
        p.anyagkontir->Edit();
        if (ref.IsEmpty() || ref.c_str()[0] != '(') p.anyagkontir->anyagtetelszam->Clear();
        p.anyagkontir->arukonyvszam->Clear();
        p.anyagkontir->Post();
    }
    return 0;
}

int QzSzamlazas::SzamlaBizonylatbol(FillSzamlaParams& p) {
    // An empty list means the single source in p.forras; a list of serials is merged into one
    // invoice.
    return p.forrasLista.IsEmpty() ? bizonylatbolEgy(p) : bizonylatbolTobb(p);
}

int QzSzamlazas::bizonylatbolEgy(FillSzamlaParams& p) {
    // Mode 2 brackets the source's stock reference, so the new invoice does not count as having
    // moved the goods itself.
    int s = MasolSzamla(p, 2);
    if (s != 0) return s;
    TDBWSzamlafejCDS* f = p.fej;
    // Settling applies only when a delivery note or other document becomes an invoice. For other
    // pairs the copy made above is already the result.
    const int jelleg = f->allomanyjelleg->AsInteger();
    if ((jelleg != DBWSzamla::kSzallitolevel && jelleg != DBWSzamla::kEgyebBizonylat) ||
        p.cel.allomanyjelleg != DBWSzamla::kSzamla)
        return 0;
    // A source that already belongs to a final invoice is refused, so it is not invoiced twice.
    if (VanVegszamla(f)) return kMarVegszamlazott;
    const SzamlaKulcs k = FejKulcs(f);
    const int max = MaxFieldValue(p.tetelek->tetelsorszam);
    AppendTextLine(p.tetelek, k, max + 1, ForrasSzoveg(jelleg, f->szamlaszam->AsString()));
    f->Edit();
    f->nyomtatasmodkod->SetAsInteger(1);
    f->vegjelleg->SetAsInteger(jelleg);
    f->vegallomany->SetAsInteger(k.allomanykod);
    // The source's serial is stored negated, 17 as -17, the same form that bizonylatbolTobb writes
    // for the first source it settles.
    f->vegtetelszam->SetAsInteger(-k.tetelszam);
    f->afakulcs1->SetAsFloat(0);
    f->afakulcs2->SetAsFloat(0);
    f->afakulcs3->SetAsFloat(0);
    f->Post();
    return 0;
}

int QzSzamlazas::bizonylatbolTobb(FillSzamlaParams& p) {
    // The sources in list order; each one's lines take the target key and the next line
    // numbers, followed by its reference line, so the lines stay in list order however many
    // sources there are.
    std::vector<int32_t> serials;
    // When no number is read at c, the loop steps over one character, so separators are skipped
    // and it moves on in each round. "12,15" gives 12 and then 15.
    for (const char* c = p.forrasLista.c_str(); *c;) {
        const char* end = nullptr;
        const long v = dbw::SearchNumber(c, &end);
        if (end == c) {
            ++c;
            continue;
        }
        serials.push_back(static_cast<int32_t>(v));
        c = end;
    }
    int counter = 0;
    int result = 0;
    AnsiString ref;  // the first source's stock reference, marked as posted through it
    // The line numbers of the sources whose goods left the stock already, and whether any
    // source has not been posted.
    std::vector<std::pair<int, int>> postedLines;
    bool unposted = false;
    SzamlaKulcs settled;
    bool vegszamlak = false;
    const SzamlaKulcs forras = p.forras;
    for (int32_t serial : serials) {
        // The lines are kept on purpose: they are the growing invoice, while the rest is read
        // afresh for each source.
        ClearForras(p);
        p.forras = {forras.allomanyjelleg, forras.allomanykod, serial};
        result = MasolSzamla(p, 2);
        if (result != 0) break;
        TDBWSzamlafejCDS* f = p.fej;
        bool forrasStornozo = false;
        result = stornozo(f, forrasStornozo);
        if (result == 0 && forrasStornozo) result = kStornozoSzamla;
        if (result != 0) break;
        const SzamlaKulcs k = FejKulcs(f);
        // MasolSzamla has already bracketed a bare reference by now. An empty text means that this
        // source's goods have not been posted.
        const AnsiString own = p.anyagkontir && p.anyagkontir->RecordCount() > 0
                                   ? p.anyagkontir->anyagtetelszam->AsString()
                                   : AnsiString();
        if (ref.IsEmpty()) ref = own;
        // The range covers this source's own lines only. With counter at 4 and three lines it is 5
        // to 7; the reference line added below gets 8 and stays outside it.
        const int from = counter + 1;
        // Lines of earlier sources already carry the target key, so they do not match this
        // source's key and keep their numbers.
        Atkulcsol(p.tetelek, k, p.cel, counter);
        if (own.IsEmpty()) unposted = true;
        else postedLines.emplace_back(from, counter);
        const bool vegszamla = (k.allomanyjelleg == DBWSzamla::kSzallitolevel ||
                                k.allomanyjelleg == DBWSzamla::kEgyebBizonylat) &&
                               p.cel.allomanyjelleg == DBWSzamla::kSzamla;
        // Sources that are not settled by this invoice need neither the check below nor a
        // reference line.
        if (!vegszamla) continue;
        if (VanVegszamla(f)) {
            result = kMarVegszamlazott;
            break;
        }
        AppendTextLine(p.tetelek, p.cel, ++counter, ForrasSzoveg(k.allomanyjelleg, f->szamlaszam->AsString()));
        // Only the first settled source is kept, because the header has room for one.
        if (settled.allomanyjelleg == 0) settled = k;
        vegszamlak = true;
    }
    // The loop put each serial into p.forras, so the caller's value is restored here, also after
    // an error.
    p.forras = forras;
    if (result == 0 && unposted && !postedLines.empty()) {
        // Posted and unposted sources together: the invoice carries no reference, so its
        // printing posts the goods of the unposted sources, and the lines of the posted ones
        // name no warehouse, so their goods do not leave the stock a second time.
        ref = AnsiString();
        TDBWSzamlatetelCDS* t = p.tetelek;
        for (t->First(); !t->Eof(); t->Next()) {
            const int n = t->tetelsorszam->AsInteger();
            for (const auto& [lo, hi] : postedLines)
                if (n >= lo && n <= hi && !t->raktarkod->IsNull()) {
                    t->Edit();
                    t->raktarkod->Clear();
                    t->Post();
                }
        }
    }
    if (result == 0 && serials.size() > 1) {
        // The header, address, seller block, note and stock link are those of the first source
        // of the list, whose lines open the invoice; the loop left the last one's.
        ClearForras(p);
        // The lines are left out of this reread; they are already collected, and reading them
        // again would add the first source's lines twice.
        result = olvasForras(p, {forras.allomanyjelleg, forras.allomanykod, serials.front()}, false);
        if (result == 0) SyncSzamlafejAllomanyAzon(p.fej, 2);
    }
    if (result == 0) {
        TDBWSzamlafejCDS* f = p.fej;
        f->Edit();
        // The header takes the target key only after the sources were read, because each read
        // brings in the source's own key.
        f->allomanyjelleg->SetAsInteger(p.cel.allomanyjelleg);
        f->allomanykod->SetAsInteger(p.cel.allomanykod);
        f->tetelszam->SetAsInteger(p.cel.tetelszam);
        if (vegszamlak) {
            f->nyomtatasmodkod->SetAsInteger(1);
            f->afakulcs1->SetAsFloat(0);
            f->afakulcs2->SetAsFloat(0);
            f->afakulcs3->SetAsFloat(0);
            // the insert settles the first source; VegszamlazForrasok settles the others
            f->vegjelleg->SetAsInteger(settled.allomanyjelleg);
            f->vegallomany->SetAsInteger(settled.allomanykod);
            f->vegtetelszam->SetAsInteger(-settled.tetelszam);
        }
        f->Post();
        // The first posted source's reference, marked, even when the first source has no link
        // record: the goods of that source left the stock already.
        if (p.anyagkontir && (p.anyagkontir->RecordCount() > 0 || !ref.IsEmpty())) {
            // Edit needs an existing row, so a link is appended when the first source brought
            // none.
            if (p.anyagkontir->RecordCount() > 0) p.anyagkontir->Edit();
            else p.anyagkontir->Append();
            if (ref.IsEmpty()) p.anyagkontir->anyagtetelszam->Clear();
            else p.anyagkontir->anyagtetelszam->SetAsString(ref);
            p.anyagkontir->arukonyvszam->Clear();
            p.anyagkontir->Post();
        }
        // Each MasolSzamla recomputed all lines collected so far with its own source's rate and
        // pad. This last pass brings them under the target pad and the rate now in the header, and
        // renews the totals.
        szamitasTombbel(p, p.cel.allomanyjelleg, p.cel.allomanykod);
    }
    return result;
}

// Marks the listed source documents as settled by the given final invoice. The list is parsed as
// in bizonylatbolTobb; the first failing source ends the loop, and its status goes to finish for
// the whole operation.
int QzSzamlazas::VegszamlazForrasok(const FillSzamlaParams& p, const SzamlaKulcs& vegszamla, bool flag) {
    RDMDb* d = szamla_->GetSzamlaDb();
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        if (flag) {
            const int s = dbw::BeginLocked(g, "VegszamlazForrasok", {SZAMLAFEJ}, {SZAMLAALLOMANY});
            if (s != 0) return s;
        }
        int status = 0;
        for (const char* c = p.forrasLista.c_str(); *c && status == 0;) {
            const char* end = nullptr;
            const long v = dbw::SearchNumber(c, &end);
            if (end == c) {
                ++c;
                continue;
            }
            c = end;
            // The false flag keeps each settlement inside the operation set up above instead of
            // one of its own.
            status = szamla_->VegszamlazSzamla({p.forras.allomanyjelleg, p.forras.allomanykod, static_cast<int32_t>(v)},
                                               vegszamla, false);
        }
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// Builds an invoice from a stock document: header and buyer first, then payment terms and exchange
// rate, then one line for each item, and last the link and the totals.
int QzSzamlazas::SzamlaKonyvelesbol(FillSzamlaParams& p) {
    LocalCds<TDBWAnyagfejCDS> bizFej;
    LocalCds<TDBWAnyaglabCDS> bizTetelek;
    CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> hs(bizFej.get());
    CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB> ls(bizTetelek.get());
    AnyagfejKulcs key{p.forrasRaktar, p.forrasBizonylat};
    if (anyag_->ReadRaktariKonyveles(&hs, &ls, nullptr, key, 0) != 0 || bizFej->RecordCount() == 0) return 1;
    // All three parts of the invoice key must be set before the document counts as invoiced
    // already.
    if (bizFej->bizjelleg->AsInteger() != 0 && bizFej->bizallomany->AsInteger() != 0 &&
        bizFej->biztetelszam->AsInteger() != 0)
        return kMarSzamlazott;
    const double ertek = RecalcDokumentum(bizTetelek.get(), 2).eladasertek;

    TDBWSzamlafejCDS* f = p.fej;
    EnsureRow(f);
    f->Edit();
    f->allomanyjelleg->SetAsInteger(p.cel.allomanyjelleg);
    f->allomanykod->SetAsInteger(p.cel.allomanykod);
    f->tetelszam->SetAsInteger(p.cel.tetelszam);
    f->Post();

    // 0 stands for not known. It remains so when the document names no partner, the partner cannot
    // be read or has no payment method, and the parameter below then supplies the default.
    int32_t fizmod = 0;
    const AnsiString partnerkod = bizFej->partner1->AsString();
    if (!partnerkod.IsEmpty()) {
        f->Edit();
        f->vevokod->SetAsString(partnerkod);
        f->Post();
        LocalCds<TDBWPartnerCDS> partner;
        LocalCds<TDBWSzlacimCDS> szlacim;
        CDSRecStore<partner_rec, dbrec::partner::PARTNER> ps(partner.get());
        CDSRecStore<szlacim_rec, dbrec::partner::SZLACIM> as(szlacim.get());
        // a partner that cannot be read leaves the buyer as the document names it
        if (partner_->ReadPartner(&ps, &as, nullptr, nullptr, nullptr, partnerkod.c_str(), true) == 0 &&
            partner->RecordCount() > 0) {
            partner->First();
            szlacim->First();
            f->Edit();
            CopyPartnerToVevo(partner.get(), f);
            f->Post();
            // The billing address is optional. CopySzlacimToSzamlacim needs its target in edit
            // state, and Edit in turn needs a row.
            if (p.cim) {
                EnsureRow(p.cim);
                p.cim->Edit();
                CopySzlacimToSzamlacim(szlacim.get(), p.cim);
                p.cim->Post();
            }
            fizmod = partner->fizetesimodkod->AsInteger();
        }
    }
    if (fizmod == 0) param_->GetParamInt(fizmod, 6, 10, true);
    // Stays 0 when the payment method cannot be looked up, which makes the invoice due on its
    // issue date. A method with 8 days gives today plus 8.
    int napok = 0;
    if (fizmod != 0 && param_->GetParamDb()) {
        std::optional<OperationGuard> lock;
        fizetesimod_rec fm{};
        if (dbw::LockRead(lock, param_->GetParamDb(), {dbrec::param::FIZETESIMOD}) &&
            param_->GetParamDb()->findRead(dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD, &fizmod, &fm) == 0)
            napok = fm.fizetesihatarido;
    }
    const TDateTime today = ::Date();
    f->Edit();
    f->fizmodkod->SetAsInteger(fizmod);
    f->kelt->SetAsDateTime(today);
    f->hatarido->SetAsDateTime(DatePlusDays(today, napok));
    f->mnbkod->SetAsString(bizFej->mnbkod->AsString());
    // The rate must be in the header before szamitasTombbel runs, since the computation reads it
    // from there.
    f->arfolyam->SetAsFloat(bizFej->arfolyam->AsFloat());
    f->ertek->SetAsFloat(ertek);
    f->Post();

    std::unique_ptr<LocalCds<TAfakulcsCDS>> local;
    TAfakulcsCDS* keys = KeysOrLocal(p.afakulcsok, local, session_, kontextus_);
    int result = 0, sorszam = 0;
    TDBWSzamlatetelCDS* t = p.tetelek;
    for (bizTetelek->First(); !bizTetelek->Eof(); bizTetelek->Next()) {
        const AnsiString code = bizTetelek->cikkszam->AsString();
        // The same code as lower and upper bound limits the selection to this one item.
        RecordListStore<arutorzs_rec> item(dbrec::anyag::ARUTORZS);
        const int s = anyag_->SelectArutorzs(item, dbrec::anyag::K_ARUTORZS_CIKKSZAM, 1, code.c_str(), code.c_str(),
                                             "", 0, true);
        // An unknown item ends the line loop with 1. The lines appended before it remain, and the
        // link and the totals are still filled from them.
        if (s != 0 || item.rows.empty()) {
            result = 1;
            break;
        }
        const arutorzs_rec& a = item.rows.front();
        t->Append();
        t->allomanyjelleg->SetAsInteger(p.cel.allomanyjelleg);
        t->allomanykod->SetAsInteger(p.cel.allomanykod);
        t->tetelszam->SetAsInteger(p.cel.tetelszam);
        t->tetelsorszam->SetAsInteger(++sorszam);
        t->megnevezes->SetAsString(bizTetelek->megnevezes->AsString());
        t->mennyiseg->SetAsFloat(bizTetelek->mozgas->AsFloat());
        // The unit is a fixed-size character field that may fill its array without a terminator,
        // so its length is bounded by the array.
        t->egysegnev->SetAsString(AnsiString(a.mennyegyseg, strnlen(a.mennyegyseg, sizeof a.mennyegyseg)));
        t->afakulcs->SetAsFloat(a.afakulcs);
        t->nyilvar->SetAsFloat(bizTetelek->mozgasiar->AsFloat());
        t->kialar->SetAsFloat(bizTetelek->eladasiar->AsFloat());
        t->raktarkod->SetAsInteger(bizTetelek->raktarkod->AsInteger());
        t->arukod->SetAsString(code);
        // Called after the VAT rate is set and before Post, so what it changes on the line is
        // stored together with the rest.
        UpdateTetelAfaFields(t, 3, keys, nullptr);
        t->Post();
    }
    if (p.anyagkontir) {
        Clear(p.anyagkontir);
        p.anyagkontir->Append();
        // The bracketed form says that the goods left through this stock document: warehouse 3 and
        // serial 45 give "(R3-45)". StornoSzamla leaves such a reference in place.
        p.anyagkontir->anyagtetelszam->SetAsString(
            AnsiString::Format("(R%d-%d)", bizFej->raktarkod->AsInteger(), bizFej->tetelszam->AsInteger()));
        p.anyagkontir->Post();
    }
    szamitasTombbel(p, p.cel.allomanyjelleg, p.cel.allomanykod);
    return result;
}

// ---- editing support ----

int QzSzamlazas::CheckSzamlaKeszlet(TDBWSzamlatetelCDS* t, double* keszlet, char (*cikkszam)[17], bool keszletCheck,
                                    bool lock) {
    // Returns 0 when the lines can be served, 1 on a database failure, 2 for an unknown item, 3
    // when the lines name different warehouses, 4 for too little stock and 5 when bit 4 of
    // evzarastorles is set on the warehouse item.
    RDMDb* a = anyag_->GetAnyagDb();
    if (!a) return 1;
    AutoBookmark back(t);
    // A product on several lines is checked on the sum of its quantities: the stock may hold
    // each line alone and still go negative for all of them together.
    std::map<std::string, double> taken;
    int32_t raktar = 0;
    // A failed read does not end the check, so a later line can still give one of the more
    // specific codes; 1 is returned only if none did.
    bool failed = false;
    // The lines' records read ahead under one read lock, so that the finds below need no read
    // of their own for each line.
    std::optional<OperationGuard> g;
    if (lock && !dbw::LockRead(g, a, {dbrec::anyag::ARUTORZS, dbrec::anyag::RAKTARTORZS, dbrec::anyag::HALMOZAS}))
        return 1;
    {
        std::vector<std::string> codes;
        int32_t wh = 0;
        for (t->First(); !t->Eof(); t->Next()) {
            // Lines without a warehouse take nothing from stock and are left out, here and in the
            // check below.
            if (t->raktarkod->AsInteger() <= 0) continue;
            if (wh == 0) wh = t->raktarkod->AsInteger();
            codes.push_back(t->arukod->AsString().c_str());
        }
        // Reading ahead for the first warehouse is enough, because a line with a different one
        // ends the check with 3.
        if (wh > 0) anyag_->PrefetchKeszlet(wh, codes);
    }
    for (t->First(); !t->Eof(); t->Next()) {
        const int32_t wh = t->raktarkod->AsInteger();
        if (wh <= 0) continue;
        if (raktar == 0) raktar = wh;
        else if (wh != raktar) return 3;
        const std::string code = t->arukod->AsString().c_str();
        arutorzs_rec item{};
        dbw::TextKey<17> ck = dbw::MakeTextKey<17>(code.c_str());
        int s = a->findRead(dbrec::anyag::K_ARUTORZS_CIKKSZAM, &ck, &item);
        if (s == dbw::kNotFound) return 2;
        if (s != 0) {
            failed = true;
            continue;
        }
        const double qty = t->mennyiseg->AsFloat();
        // Negative quantities, such as those of a cancellation, bring goods back and need neither
        // the block test nor the stock test.
        if (qty > 0) {
            raktartorzs_rec rt{};
            TypedSingleRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS> store(&rt);
            s = anyag_->ReadRaktartorzs(code.c_str(), wh, &store, nullptr, false);
            if (s == 0 && (rt.evzarastorles & 4) != 0) return 5;
            if (s != 0 && s != dbw::kNotFound) failed = true;
        }
        // Items whose termek is 2 are exempt from the stock test, though not from the tests above.
        if (item.termek != 2 && keszletCheck && qty > 0) {
            double stock = 0;
            s = anyag_->GetKeszlet(wh, code.c_str(), &stock, false);
            if (s != 0 && s != dbw::kNotFound) {
                failed = true;
                continue;
            }
            double& sum = taken[code];
            sum += qty;
            // With a stock of 10 and lines of 6 and 5, the first leaves 4 and the second gives -1,
            // so the check fails there. Rounding to four decimals keeps a tiny binary remainder,
            // as in 0.3 - (0.1 + 0.2), from counting as a shortage.
            if (sys::RoundMoney(stock - sum, 4) < 0) {
                if (cikkszam) dbw::CopyMemberText(*cikkszam, code.c_str());
                // The caller gets the full stock of the item, not what the earlier lines have left
                // of it.
                if (keszlet) *keszlet = stock;
                return 4;
            }
        }
    }
    return failed ? 1 : 0;
}

void QzSzamlazas::CopyPartnerToVevo(TDataSet* partner, TDBWSzamlafejCDS* fej) {
    // Without a partner row the header keeps what it has. The caller must have put the header in
    // edit state, since the fields are set here without Edit or Post.
    if (!partner || partner->Eof()) return;
    fej->vevokod->SetAsString(partner->FieldByName("partnerkod")->AsString());
    fej->vevonev->SetAsString(partner->FieldByName("partnernev")->AsString());
    for (const char* name :
         {"iranyitoszam", "varos", "kerulet", "utca", "kozttipus", "hazszam", "epulet", "emelet", "ajto"})
        fej->FieldByName(name)->SetAsString(partner->FieldByName(name)->AsString());
    // a foreign buyer's address names its country on the invoice
    if (TField* country = partner->FindField("orszag")) fej->orszag->SetAsString(country->AsString());
}

void QzSzamlazas::CopySzlacimToSzamlacim(TDataSet* szlacim, TDBWSzamlacimCDS* cim) {
    // Unlike the buyer's fields, a missing address clears the target, so an earlier billing
    // address does not remain on the invoice. Edit and Post are again left to the caller.
    const bool empty = !szlacim || szlacim->Eof();
    for (const char* name : {"nev1", "nev2", "iranyitoszam", "varos", "kerulet", "utca", "kozttipus", "hazszam",
                             "epulet", "emelet", "ajto", "orszag"}) {
        if (empty) cim->FieldByName(name)->Clear();
        else cim->FieldByName(name)->SetAsString(szlacim->FieldByName(name)->AsString());
    }
}

namespace {

// The invoice-logo parameters of group 6: number, logo field, default.
struct LogoParam {
    int index;
    const char* field;
    int def;
};
// ReadLogoParams keeps its values by position in this table and loops to a fixed 10, so a new row
// needs that count and the values array changed too.
constexpr LogoParam kLogoParams[] = {
    {200, "aktiv", 0}, {201, "file", 0}, {202, "egyseg", 0}, {203, "pozicio", 1}, {204, "ismetles", 0},
    {205, "arany", 0}, {206, "y", 0},    {207, "x", 0},      {208, "w", 0},       {209, "h", 0},
};

}  // namespace

int QzSzamlazas::ReadLogoParams(TSzamlaLogoCDS* logo, bool flag) {
    RDMDb* pdb = param_->GetParamDb();
    std::optional<OperationGuard> lock;
    // With the flag off the caller must already hold the read lock.
    if (flag && !dbw::LockRead(lock, pdb, {dbrec::param::STR50PARAM})) return dbw::kLockRefused;
    int values[10] = {};
    AnsiString file;
    int status = 0;
    for (int i = 0; i < 10; ++i) {
        const LogoParam& lp = kLogoParams[i];
        int s;
        // Parameter 201 is the one text among them and goes into file; its place in values is not
        // used when the fields are set.
        if (lp.index == 201) {
            s = param_->GetParamStr(file, 6, lp.index, false);
        } else {
            s = param_->GetParamIntDef(values[i], 6, lp.index, lp.def, false);
        }
        // A parameter that was not stored yet takes its default from the table, so 203 reads as 1
        // and the others as 0.
        if (s == dbw::kNotFound) {
            values[i] = lp.def;
            s = 0;
        }
        status = s;
    }
    if (status == 0) {
        EnsureRow(logo);
        logo->Edit();
        for (int i = 0; i < 10; ++i) {
            TField* fld = logo->FieldByName(kLogoParams[i].field);
            if (kLogoParams[i].index == 201) fld->SetAsString(file);
            else if (kLogoParams[i].index == 200) fld->SetAsBoolean(values[i] != 0);
            else fld->SetAsInteger(values[i]);
        }
        logo->Post();
    }
    return status;
}

int QzSzamlazas::WriteLogoParams(TSzamlaLogoCDS* logo, bool flag) {
    // The rows are gathered in a local dataset first, so UpdateParam receives all of them in one
    // call.
    LocalCds<TDBWParamCDS> rows;
    for (const LogoParam& lp : kLogoParams) {
        TField* fld = logo->FieldByName(lp.field);
        str50param_rec r{};
        if (lp.index == 201) {
            InitParamRec(&r, lp.index, 6, 1, fld->AsString().c_str(), 15);
        } else {
            // The yes/no field is stored as 1 or 0, which ReadLogoParams turns back with its test
            // against 0.
            const int v = lp.index == 200 ? (fld->AsBoolean() ? 1 : 0) : fld->AsInteger();
            InitParamRec(&r, lp.index, 6, 3, AnsiString::Format("%d", v).c_str(), 15);
        }
        rows->Append();
        rows->writeRecord(&r, 0);
        rows->Post();
    }
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(rows.get());
    return param_->UpdateParam(store, flag);
}

int QzSzamlazas::UpdateParam(RecStore& store, bool flag) { return param_->UpdateParam(store, flag); }
