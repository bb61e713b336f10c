/*
 * Works in three ways on stock documents held in editing datasets. The builds read a source
 * document or an invoice, fill the header and line datasets and total them; nothing is stored
 * until a posting method passes those datasets to DBWAnyag. The posting methods open an operation
 * guard, take locks when their flag asks for them, and hand the final status to the guard's
 * finish. The checks walk the lines with a single-line test and return one finding code. Engine
 * exceptions in the posting methods and the locking checks are turned into return codes, while the
 * builds let them through.
 */
#include "tervix/services/QzKeszletezes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/TetelOsszesito.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "tervix/services/dbwwalk.h"
#include "tervix/services/qzstores.h"

namespace {

using dbw::kMaxLong;

using AnyagfejStore = CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ>;
using AnyaglabStore = CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB>;

// The header's current row for a build: the last row, or a new one when there is none.
void EditCurrent(TDataSet* ds) {
    // A dataset already in insert or edit state is left as it is, so values set but not yet posted
    // stay in the row. The caller has to Post afterwards.
    if (ds->State() != dsBrowse) return;
    if (ds->RecordCount() == 0) ds->Append();
    else ds->Edit();
}

bool Empty(const char* text) { return !text || !text[0]; }

// The text of a char[n] member up to its terminator.
template <size_t N>
std::string MemberText(const char (&m)[N]) {
    // The length is bounded by N because a member filled to its last byte has no terminator; an
    // unbounded read would run into the next member.
    return std::string(m, strnlen(m, N));
}

}  // namespace

// The five service objects are created here and deleted in the destructor; the session is only
// borrowed and must outlive this object.
QzKeszletezes::QzKeszletezes(DKYSession* session, int kontextus)
    : arazottMozgasnemek_{2, 5, 7, 9},
      session_(session),
      kontextus_(kontextus),
      anyag_(new DBWAnyag(session)),
      biltosys_(new DBWBiltosys(session)),
      param_(new DBWParam(session)),
      szamla_(new DBWSzamla(session)),
      partner_(new DBWPartner(session)) {}

QzKeszletezes::~QzKeszletezes() {
    delete anyag_;
    delete biltosys_;
    delete param_;
    delete szamla_;
    delete partner_;
}

// The answer decides two rules: checkTetel requires a movement price on lines of these kinds, and
// CheckKonyveles counts such a line as postable only when its movement value is not 0.
bool QzKeszletezes::IsArazott(int32_t mozgasnem) const {
    return std::find(arazottMozgasnemek_.begin(), arazottMozgasnemek_.end(), mozgasnem) != arazottMozgasnemek_.end();
}

// ---- builds ----

int QzKeszletezes::KeszitKonyveles(int kind, KeszletezesParams& p) {
    // The record count is tested first, since an empty header dataset has no row whose cancelled
    // flag could be read. A cancelled document refuses every kind, even kSemmi.
    if (p.fej && p.fej->RecordCount() > 0 && p.fej->ervenytelenitve->AsBoolean()) return kErvenytelenitett;
    switch (kind) {
        case kMasolat: return MasolKonyveles(p);
        case kStorno: return StornoKonyveles(p);
        case kSzamlabol:
        case kSzallitolevelbol: return KonyvelesSzamlabolEpit(p);
        case kSemmi: return 0;
        default: return 1;
    }
}

int QzKeszletezes::MasolKonyveles(KeszletezesParams& p) { return masol(p, false); }
int QzKeszletezes::StornoKonyveles(KeszletezesParams& p) { return masol(p, true); }

// Reads the source document straight into the caller's datasets, then rewrites what must differ:
// the signs for a reversal, the totals, the header's key and links, and last the key of each line.
// Any read status other than 0 becomes 1.
int QzKeszletezes::masol(KeszletezesParams& p, bool storno) {
    LocalCikknevCds names;
    CikknevCDSStore nameStore(names.get());
    AnyagfejStore headerStore(p.fej);
    AnyaglabStore lineStore(p.tetelek);
    AnyagfejKulcs key = p.forras;
    if (anyag_->ReadRaktariKonyveles(&headerStore, &lineStore, &nameStore, key, 0) != 0) return 1;
    TDBWAnyaglabCDS* l = p.tetelek;
    if (storno) {
        for (l->First(); !l->Eof(); l->Next()) {
            l->Edit();
            // A movement of 5 becomes -5. This has to come before RecalcDokumentum, because the
            // header value and the selling value are taken from the changed quantities.
            l->mozgas->SetAsFloat(-l->mozgas->AsFloat());
            l->Post();
        }
    }
    const TetelOsszesito sum = RecalcDokumentum(l, p.tizedesek);
    if (p.osszegMezo) {
        // The receiving field may belong to any dataset, so its own owner is put into edit state
        // and posted. A field without a dataset just takes the value.
        TDataSet* owner = p.osszegMezo->DataSet();
        if (owner) EditCurrent(owner);
        p.osszegMezo->SetAsFloat(sum.eladasertek);
        if (owner) owner->Post();
    }
    TDBWAnyagfejCDS* h = p.fej;
    EditCurrent(h);
    h->raktarkod->SetAsInteger(p.celRaktar);
    h->tetelszam->SetAsInteger(p.celTetelszam);
    h->ertek->SetAsFloat(sum.mozgasertek);
    // The source's invoice number and invoice key came along with the header. They are emptied so
    // that the new document does not claim an invoice that belongs to the source.
    h->szallitoszam->Clear();
    h->bizjelleg->SetAsInteger(0);
    h->bizallomany->SetAsInteger(0);
    h->biztetelszam->SetAsInteger(0);
    // A reversal is marked as one and points back to its source by warehouse and number; for
    // source 3, 120 the text begins with R3-120. The mark matters later: the checks skip the
    // partner, blocked-item and stock tests for it.
    if (storno) {
        h->ervenytelenito->SetAsBoolean(true);
        h->parositasraktar->SetAsInteger(p.forras.raktarkod);
        h->parositastetel->SetAsInteger(p.forras.tetelszam);
        h->szoveg->SetAsString(AnsiString::Format("R%d-%d érvénytelenítése"_cp, p.forras.raktarkod,
                                                  p.forras.tetelszam));
    }
    h->Post();
    // The lines still carry the source document's key at this point; each row gets the target
    // warehouse and number so that it belongs to the new header.
    IntegerFieldsAssignOperator target(p.celRaktar, p.celTetelszam);
    ApplyToAllRows(l->raktarkod, l->tetelszam, target);
    UpdateMegysegNevek(l, names.get(), nullptr);
    return 0;
}

int QzKeszletezes::KonyvelesSzamlabolEpit(KeszletezesParams& p) {
    // The delivery-note key wins when both its pad code and its serial are filled; otherwise the
    // invoice key is used. A caller should fill just one of them.
    const SzamlaKulcs k =
        p.szallitolevel.allomanykod != 0 && p.szallitolevel.tetelszam != 0 ? p.szallitolevel : p.szamla;

    // A read that met another task's lock is that, not a failure of the invoice: the caller may
    // try again.
    const auto failed = [](int status) { return status == dbw::kLockRefused ? kZarolva : 1; };

    // the pad must exist
    TypedSingleRecStore<szamlaallomany_rec, dbrec::szamla::SZAMLAALLOMANY> pad;
    // The pad's row is needed further down as well: its warehouse is the last fallback for the
    // document, and the lowest bit of azonnalnyomtat decides whether prices are converted.
    if (int s = szamla_->ReadSzamlaallomany(pad, k.allomanyjelleg, k.allomanykod, true); s != 0) return failed(s);

    szamlafej_rec inv{};
    TypedSingleRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> fej(&inv);
    RecordListStore<szamlatetel_rec> tetelek(dbrec::szamla::SZAMLATETEL);
    RecordListStore<szlaanyagkontir_rec> kontir(dbrec::szamla::SZLAANYAGKONTIR);
    if (int s = szamla_->ReadSzamla(&fej, &tetelek, nullptr, nullptr, nullptr, nullptr, &kontir, k, 0); s != 0)
        return failed(s);

    const TDateTime today = ::Date();
    TDBWAnyagfejCDS* h = p.fej;
    EditCurrent(h);
    h->tetelszam->SetAsInteger(p.celTetelszam);
    // For this movement kind checkTetel requires a selling price on each line, and CheckKonyveles
    // can require partner1.
    h->mozgasnem->SetAsInteger(3);
    h->mozgastipus->SetAsInteger(1);
    h->beki->SetAsInteger(255);
    h->bizonylatszam->SetAsString(MemberText(inv.szamlaszam).c_str());
    h->datum->SetAsDateTime(today);
    // With customer code V12 the text reads "Eladás (V12)"; without a code it is just "Eladás",
    // and both partner fields stay empty strings.
    const std::string vevo = MemberText(inv.vevokod);
    h->szoveg->SetAsString(vevo.empty() ? AnsiString("Eladás"_cp)
                                        : AnsiString::Format("Eladás (%s)"_cp, vevo.c_str()));
    h->konyvmod->SetAsInteger(1);
    h->partner1->SetAsString(vevo.c_str());
    h->partner2->SetAsString(vevo.c_str());
    h->bizjelleg->SetAsInteger(inv.allomanyjelleg);
    h->bizallomany->SetAsInteger(inv.allomanykod);
    h->biztetelszam->SetAsInteger(inv.tetelszam);
    h->szallitoszam->SetAsString(MemberText(inv.szamlaszam).c_str());
    h->Post();

    // The document's warehouse is the first one the lines name; only lines of that warehouse,
    // when it is the target, with an item code are taken: a line of another warehouse or a
    // line without an item (a service or a text line) does not leave this warehouse's stock.
    // Without a target the document books from the warehouse its lines name, and names the
    // pad's when no line names one (a line without a warehouse, such as a line a delivery note
    // booked already, leaves no stock).
    int32_t w = 0;
    for (const auto& t : tetelek.rows)
        if (t.raktarkod != 0) {
            w = t.raktarkod;
            break;
        }
    // With target 4 and a first named warehouse of 7, w is 7 and cel is 4, so the loop below takes
    // no line and the result is kNincsTetel. With target 0 both become 7. When no line names a
    // warehouse, w takes the value of cel, but lines with warehouse 0 are still passed over.
    const int32_t cel = p.celRaktar != 0 ? p.celRaktar : w != 0 ? w : pad.record()->raktarkod;
    if (w == 0) w = cel;
    // A foreign-currency pad prices its invoices in the currency; the stock counts in forints, so
    // the selling prices are the unit prices at the invoice's rate, rounded to 2 decimals: a unit
    // price rounded to the warehouse's whole forints would carry its rounding into every unit
    // (40 x 1 143,90 is 45 756, not 40 x 1 144).
    const bool devizas = (pad.record()->azonnalnyomtat & 1) != 0;
    const double arfolyam = inv.arfolyam;
    // At a rate of 400.123 a unit price of 3.5 gives 1400.4305, stored as 1400.43. On a pad
    // without the currency bit the price is taken unchanged and the rate is not used.
    auto eladasiar = [&](double kialar) { return devizas ? sys::RoundMoney(kialar * arfolyam, 2) : kialar; };
    int result = 0;
    int sorszam = 0;
    // The stock records and the items of the lines are read ahead in one read each, under read
    // locks held until the names are read: each line's lookups below are then answered from it.
    // Without the locks (another task holds them) every lookup reads and locks for itself.
    std::unique_ptr<OperationGuard> ahead;
    {
        std::vector<std::string> codes;
        // The condition mirrors the one that skips lines in the main loop, so that just the items
        // really booked are read ahead. Keep the two in step. A single code is not worth reading
        // ahead.
        for (const auto& t : tetelek.rows)
            if (t.raktarkod != 0 && t.raktarkod == w && w == cel && !Empty(t.arukod)) codes.push_back(MemberText(t.arukod));
        if (codes.size() > 1)
            ahead = HoldReadLocks(anyag_->GetAnyagDb(),
                                  {dbrec::anyag::RAKTARTORZS, dbrec::anyag::ELADASIAR, dbrec::anyag::ARUTORZS});
        if (ahead && ahead->locked()) anyag_->PrefetchKeszlet(w, codes, nullptr, false);
    }
    std::map<std::string, double> nyilvar;  // book price by item code, read once
    LocalCikknevCds names;
    CikknevCDSStore nameStore(names.get());
    const int32_t datum = sys::DateToLong(today);
    TDBWAnyaglabCDS* l = p.tetelek;
    for (const auto& t : tetelek.rows) {
        // The document has one warehouse, so a line is taken only if it names that warehouse and
        // the warehouse is also the target. Skipped lines use up no line number.
        if (t.raktarkod == 0 || t.raktarkod != w || w != cel || Empty(t.arukod)) continue;
        const std::string code = MemberText(t.arukod);
        // An item on several lines is looked up at its first line only, which also adds its one
        // row to the names dataset. An item without a stock record gets book price 0 and stays on
        // the document; any other failed read ends the build.
        auto it = nyilvar.find(code);
        if (it == nyilvar.end()) {
            raktartorzs_rec stockRec{};
            TypedSingleRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS> stock(&stockRec);
            const int s = anyag_->ReadRaktartorzs(code.c_str(), w, &stock, nullptr, true);
            if (s != 0 && s != dbw::kNotFound) return failed(s);
            it = nyilvar.emplace(code, s == 0 ? stockRec.nyilvar : 0.0).first;
            cikknev_rec n{};
            dbw::CopyMemberText(n.cikkszam, code.c_str());
            nameStore.receive(&n, 0);
        }
        l->Append();
        l->raktarkod->SetAsInteger(w);
        // The number is copied from the header, so for a new document it is 0 here until the
        // posting numbers it.
        l->tetelszam->SetAsInteger(h->tetelszam->AsInteger());
        l->tetelsorszam->SetAsInteger(++sorszam);
        l->datum->SetAsInteger(datum);
        l->cikkszam->SetAsString(code.c_str());
        l->mozgas->SetAsFloat(t.mennyiseg);
        l->mozgasiar->SetAsFloat(it->second);
        l->eladasiar->SetAsFloat(eladasiar(t.kialar));
        // The collecting codes can be assigned to the lines only when there is exactly one row to
        // take them from; with none or several the lines get no codes and the result stays 0. A
        // filled anyagtetelszam changes the result to kMarKonyvelt, yet the document is still
        // built to the end.
        if (kontir.rows.size() == 1) {
            const szlaanyagkontir_rec& r = kontir.rows.front();
            if (!Empty(r.arugyujto1)) l->gyujtokod1->SetAsString(MemberText(r.arugyujto1).c_str());
            if (!Empty(r.arugyujto2)) l->gyujtokod2->SetAsString(MemberText(r.arugyujto2).c_str());
            if (!Empty(r.anyagtetelszam)) result = kMarKonyvelt;
        }
        l->Post();
    }
    const TetelOsszesito sum = RecalcDokumentum(l, p.tizedesek);
    // The warehouse and the value depend on the lines, so the header is opened a second time once
    // they are complete. The row posted above is edited again, not a new one added.
    EditCurrent(h);
    h->raktarkod->SetAsInteger(w);
    h->ertek->SetAsFloat(sum.mozgasertek);
    h->Post();
    if (p.osszegMezo) {
        TDataSet* owner = p.osszegMezo->DataSet();
        if (owner) EditCurrent(owner);
        p.osszegMezo->SetAsFloat(sum.eladasertek);
        if (owner) owner->Post();
    }
    // The unit names are an addition for display: if they cannot be read, the update is left out
    // and the result of the build does not change.
    if (names->RecordCount() > 0 && anyag_->ReadCikknevek(nameStore, true) == 0)
        UpdateMegysegNevek(l, names.get(), nullptr);
    ahead.reset();
    // Having no line outranks the other results. Otherwise this returns 0 or kMarKonyvelt, the
    // latter with a complete document.
    return sorszam == 0 ? kNincsTetel : result;
}

// ---- posting and links ----

int QzKeszletezes::konyvelesSzamlabol(const SzamlaKulcs& elso, int32_t utolso, AnyagfejKulcs& bizonylat,
                                      int checkMode) {
    RDMDb* d = szamla_->GetSzamlaDb();
    // A given series books every invoice from that warehouse; without one each invoice books
    // from the warehouse its lines name (the pad's when they name none).
    const int32_t sorozat = bizonylat.raktarkod;
    {
        szamlaallomany_rec pad{};
        dbw::Long2 pk{elso.allomanyjelleg, elso.allomanykod};
        const int s = d->findRead(dbrec::szamla::K_SZAMLAALLOMANY_AZON, &pk, &pad);
        if (s != 0) return s;
    }
    bizonylat = {sorozat, 0};

    const int kind = elso.allomanyjelleg == DBWSzamla::kSzallitolevel ? kSzallitolevelbol : kSzamlabol;
    dbw::Long3 at{elso.allomanyjelleg, elso.allomanykod, elso.tetelszam}, got{};
    // The first serial need not exist, since the search settles on the next key present. From {1,
    // 2, 10} to serial 12 with invoices 11 and 12 on file, both are visited; the key comparison in
    // the loop then stops the walk before it runs on into pad 3.
    int status = dbw::FindOrNext(*d, dbrec::szamla::K_SZAMLAFEJ_AZON, &at, &got);
    while (status == 0 && got.a == elso.allomanyjelleg && got.b == elso.allomanykod && got.c <= utolso) {
        // Fresh datasets for each invoice keep the lines of the previous document out of the next
        // one.
        LocalCds<TDBWAnyagfejCDS> fej;
        LocalCds<TDBWAnyaglabCDS> tetelek;
        KeszletezesParams p;
        p.Init();
        // The target comes from the saved series and not from bizonylat, which after the first
        // posting holds the warehouse of that document. Otherwise, with series 0, the second
        // invoice would be forced into the first one's warehouse.
        p.celRaktar = sorozat;
        p.fej = fej.get();
        p.tetelek = tetelek.get();
        const SzamlaKulcs kulcs{got.a, got.b, got.c};
        (kind == kSzallitolevelbol ? p.szallitolevel : p.szamla) = kulcs;
        const int built = KeszitKonyveles(kind, p);
        if (built == kNincsTetel) break;  // nothing to post for this warehouse
        if (built == kZarolva) {
            status = dbw::kLockRefused;
            break;
        }
        // This also covers kMarKonyvelt: the build is complete then, but an invoice that already
        // holds a stock reference must not leave the stock twice.
        if (built != 0) {
            status = dbw::kRefused;
            break;
        }
        AnyagfejStore hs(fej.get());
        AnyaglabStore ls(tetelek.get());
        // The build has settled the warehouse, so the posting key takes it from the header; number
        // 0 asks for a new number.
        bizonylat = {fej->raktarkod->AsInteger(), 0};
        status = anyag_->InsertRaktariKonyveles(hs, ls, bizonylat, nullptr, true, checkMode, true);
        if (status != 0) break;
        status = dbw::NextAfter(*d, dbrec::szamla::K_SZAMLAFEJ_AZON, &got, &got);
    }
    return status == dbw::kNotFound ? 0 : status;
}

int QzKeszletezes::KonyvelesSzamlabol(const SzamlaKulcs& elso, int32_t utolso, AnyagfejKulcs& bizonylat,
                                      int checkMode, bool flag) {
    RDMDb* d = szamla_->GetSzamlaDb();
    if (!d || !anyag_->GetAnyagDb()) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        // With the flag clear neither transaction nor locks are begun here, so those of the caller
        // have to cover the work.
        if (flag) {
            const int s = dbw::BeginLocked(g, "KonyvelesSzamlabol", {dbrec::szamla::SZAMLAFEJ},
                                           {dbrec::szamla::SZAMLAALLOMANY});
            if (s != 0) return s;
        }
        return g.finish(konyvelesSzamlabol(elso, utolso, bizonylat, checkMode));
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int QzKeszletezes::InsertRaktariKonyveles(RecStore& fej, RecStore& tetelek, AnyagfejKulcs& bizonylat,
                                          const AnyagfejKulcs* stornozott, int checkMode, bool flag) {
    RDMDb* d = anyag_->GetAnyagDb();
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        // Declared after the guard so that on an exception or early return it is destroyed first,
        // in the same order as the explicit reset before finish.
        std::optional<OperationGuard> paramLock;
        if (flag) {
            using namespace dbrec::anyag;
            const int s = dbw::BeginLocked(g, "InsertRaktariKonyveles", {ANYAGFEJ, ANYAGLAB, HALMOZAS, RAKTARTORZS},
                                           {RAKTAR}, paramLock, anyag_->GetParamDb(), {dbrec::param::STR50PARAM});
            if (s != 0) return s;
        }
        int status = anyag_->InsertRaktariKonyveles(fej, tetelek, bizonylat, stornozott, true, checkMode, false);
        // The invoice is touched only after the document has been posted, because bizonylat must
        // hold the final number by then. A header store without a row skips this step and keeps
        // status 0.
        if (status == 0 && fej.first()) {
            anyagfej_rec h{};
            if (!fej.fillRecord(&h, 0)) {
                status = dbw::kNoRow;
            } else if (h.rogzitette != 0 && h.rogzitesdatum != 0 && h.rogzitesido != 0) {
                // the header's invoice link: that invoice gets the document's reference
                const SzamlaKulcs inv{h.rogzitette, h.rogzitesdatum, h.rogzitesido};
                // Its status replaces that of the posting, so finish receives a failure even
                // though the document itself was inserted.
                status = szamla_->WriteAnyagkontir(inv, bizonylat.raktarkod, bizonylat.tetelszam, true, true);
            }
        }
        paramLock.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int QzKeszletezes::WriteSzamlaKapcsolat(const SzamlaKulcs& szamla, const AnyagfejKulcs& bizonylat, bool overwrite,
                                        bool flag) {
    RDMDb* a = anyag_->GetAnyagDb();
    RDMDb* sz = szamla_->GetSzamlaDb();
    if (!a || !sz) return dbw::kNoDb;
    try {
        OperationGuard g(a);
        std::optional<OperationGuard> szLock;
        if (flag) {
            const int s = dbw::BeginLocked(g, "WriteSzamlaKapcsolat", {dbrec::anyag::ANYAGFEJ}, {}, szLock, sz,
                                           {dbrec::szamla::SZAMLAFEJ});
            if (s != 0) return s;
        }
        // Both records must exist; the first one that cannot be read ends the work with its
        // status. Only the stock document's header is written, the invoice is just read for its
        // number.
        auto work = [&]() {
            szamlafej_rec inv{};
            dbw::Long3 ik{szamla.allomanyjelleg, szamla.allomanykod, szamla.tetelszam};
            int s = sz->findRead(dbrec::szamla::K_SZAMLAFEJ_AZON, &ik, &inv);
            if (s != 0) return s;
            anyagfej_rec h{};
            dbw::Long2 dk{bizonylat.raktarkod, bizonylat.tetelszam};
            s = a->findRead(dbrec::anyag::K_ANYAGFEJ_AZON, &dk, &h);
            if (s != 0) return s;
            // One filled part is enough to count as linked, which protects even an incomplete key
            // from being replaced. InsertRaktariKonyveles is stricter and needs all three parts
            // before it follows the link.
            const bool linked = h.rogzitette != 0 || h.rogzitesdatum != 0 || h.rogzitesido != 0;
            // Returns 0 with the header unchanged, so a caller cannot tell from the status whether
            // the link was written.
            if (linked && !overwrite) return 0;
            dbw::CopyMemberText(h.szallitoszam, MemberText(inv.szamlaszam).c_str());
            h.rogzitette = szamla.allomanyjelleg;
            h.rogzitesdatum = szamla.allomanykod;
            h.rogzitesido = szamla.tetelszam;
            return a->recWrite(&h);
        };
        const int status = work();
        szLock.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// ---- checks ----

namespace {

// Rounding to 4 decimals makes a remainder such as 0.00004 count as missing, while 0.0001 is a
// value.
bool HianyzoSzam(TField* f) { return f->IsNull() || sys::RoundMoney(f->AsFloat(), 4) == 0; }
bool HianyzoSzoveg(TField* f) { return f->IsNull() || f->AsString().IsEmpty(); }

}  // namespace

// The read locks of the checks on the stock, parameter and (for a whole document) partner
// databases, held while the holder lives.
struct QzKeszletezes::CheckLocks {
    std::optional<OperationGuard> anyag, param, partner;
};

// The tests run in a fixed order and the first finding stands, because each later test is skipped
// once lelet is set; the service test is the exception. A failed read is remembered apart in
// failed and gives kHiba only if no finding turns up. elozo is what earlier lines of the document
// take of the same item.
int QzKeszletezes::checkTetel(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* l, double* keszlet, int mode, double elozo) {
    RDMDb* a = anyag_->GetAnyagDb();
    if (!a) return kHiba;
    int lelet = kRendben;
    bool failed = false;
    double stock = 0;
    const int32_t wh = l->raktarkod->AsInteger();
    const int32_t mozgasnem = fej->mozgasnem->AsInteger();
    const bool storno = fej->ervenytelenito->AsBoolean();
    const std::string code = l->cikkszam->IsNull() ? std::string() : std::string(l->cikkszam->AsString().c_str());
    const dbw::TextKey<17> ck = dbw::MakeTextKey<17>(code.c_str());
    if (wh < 1) lelet = kNincsRaktar;
    // The item code and the quantity are required for each kind; which price is required depends
    // on the movement kind.
    if (!lelet && ((mozgasnem == 3 && HianyzoSzam(l->eladasiar)) || (IsArazott(mozgasnem) && HianyzoSzam(l->mozgasiar)) ||
                   HianyzoSzoveg(l->cikkszam) || HianyzoSzam(l->mozgas)))
        lelet = kHianyzoErtek;
    if (!lelet) {
        arutorzs_rec item{};
        const int s = a->findRead(dbrec::anyag::K_ARUTORZS_CIKKSZAM, &ck, &item);
        // An item found without a unit of measure is reported as unknown too, unless its termek is
        // 2, the value the service test below looks for.
        if (s == dbw::kNotFound || (s == 0 && item.termek != 2 && item.mennyegyseg[0] == 0)) lelet = kIsmeretlenCikk;
        else if (s != 0) failed = true;
    }
    // A reversal skips this test, so a document can still be reversed after its item was blocked.
    // A missing stock record is no finding here.
    if (!lelet && !storno && !failed) {
        raktartorzs_rec rt{};
        TypedSingleRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS> store(&rt);
        const int s = anyag_->ReadRaktartorzs(code.c_str(), wh, &store, nullptr, false);
        if (s == 0 && (rt.evzarastorles & 4) != 0) lelet = kTiltottCikk;
        else if (s != 0 && s != dbw::kNotFound) failed = true;
    }
    // Posting services forbidden: this finding replaces any earlier one of the line.
    bool tilt = false;
    // If the parameter cannot be read, the ban counts as not set and the line goes on.
    if (!code.empty() && param_->GetParamBool(tilt, 7, 7, false) == 0 && tilt) {
        arutorzs_rec item{};
        if (a->findRead(dbrec::anyag::K_ARUTORZS_CIKKSZAM, &ck, &item) == 0 && item.termek == 2) lelet = kSzolgaltatas;
    }
    RDMDb* p = param_->GetParamDb();
    // Empty codes are passed over, and a finding on the first code spares the lookup of the
    // second. Without a parameter database a filled code ends in kHiba.
    for (TStringField* g : {l->gyujtokod1, l->gyujtokod2}) {
        if (lelet || HianyzoSzoveg(g)) continue;
        const dbw::TextKey<7> gk = dbw::MakeTextKey<7>(g->AsString().c_str());
        const int s = p ? p->keyFind(dbrec::param::K_GYUJTOKOD_GYUJTOKOD, &gk) : dbw::kNoDb;
        if (s == dbw::kNotFound) lelet = kIsmeretlenGyujtokod;
        else if (s != 0) failed = true;
    }
    if (!lelet && !storno && !failed && mode != kKeszletNelkul) {
        const int s = anyag_->GetKeszlet(wh, code.c_str(), &stock, false);
        // With a stock of 10 and 6 taken by earlier lines, a quantity of 4 leaves 0 and passes,
        // while 5 leaves -1 and is a shortage. Rounding keeps a tiny floating-point remainder
        // below zero from counting as one. Kinds with sign 1 are not tested.
        if (s != 0 && s != dbw::kNotFound) failed = true;
        else if (DBWAnyag::GetKeszletElojel(mozgasnem) != 1 &&
                 sys::RoundMoney(stock - elozo - l->mozgas->AsFloat(), 4) < 0)
            lelet = kKeszlethiany;
    }
    if (!lelet) return failed ? kHiba : kRendben;
    // The output is written only with a finding. It is 0 when the finding came before the stock
    // was read, and kRendben and kHiba leave it untouched.
    if (keszlet) *keszlet = stock;
    return lelet;
}

int QzKeszletezes::CheckTetel(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* tetel, double* keszlet, int mode) {
    return checkTetel(fej, tetel, keszlet, mode, 0);
}

// The locks are taken in the order stock, parameter, partner, and the first refusal ends it. Those
// already held stay in the holder and go when the caller's CheckLocks is destroyed.
bool QzKeszletezes::lockChecks(bool partner, CheckLocks& locks) {
    using namespace dbrec::anyag;
    if (!dbw::LockRead(locks.anyag, anyag_->GetAnyagDb(), {ARUTORZS, RAKTARTORZS, ELADASIAR, HALMOZAS})) return false;
    if (!dbw::LockRead(locks.param, param_->GetParamDb(), {dbrec::param::GYUJTOKOD})) return false;
    return !partner || dbw::LockRead(locks.partner, partner_->GetPartnerDb(), {dbrec::partner::PARTNER});
}

int QzKeszletezes::CheckAktTetel(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* tetelek, double* keszlet, int mode,
                                 bool flag) {
    try {
        CheckLocks locks;
        if (flag && !lockChecks(false, locks)) return kZarolas;
        return CheckTetel(fej, tetelek, keszlet, mode);
    } catch (const RDMEngineError&) {
        return kHiba;
    }
}

int QzKeszletezes::checkTetelek(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* l, int* sor, double* keszlet, int mode) {
    // The walk moves the dataset's cursor; the bookmark puts the user back on the row he was
    // editing.
    AutoBookmark back(l);
    // A product on several outgoing lines is checked on their sum: each line alone may fit in
    // the stock while all of them together do not.
    std::map<std::string, double> elozo;
    const bool kimeno = DBWAnyag::GetKeszletElojel(fej->mozgasnem->AsInteger()) != 1;
    int32_t wh = 0;
    int lelet = 0, pos = 0, hianySor = 0;
    double stock = 0, hianyKeszlet = 0;
    for (l->First(); !l->Eof() && lelet == 0; l->Next()) {
        ++pos;
        const int32_t r = l->raktarkod->AsInteger();
        // The first warehouse that is not 0 becomes the document's. A line with 0 passes this
        // comparison and is reported by checkTetel as kNincsRaktar.
        if (wh == 0) wh = r;
        if (r != 0 && r != wh) {
            lelet = kTobbRaktar;
            break;
        }
        const std::string code = l->cikkszam->AsString().c_str();
        double& taken = elozo[code];
        lelet = checkTetel(fej, l, &stock, mode, taken);
        // Added only after the line's own test; earlier, its quantity would be counted twice. With
        // a stock of 10 and lines of 6 and 5 of one item, the second is tested with 6 taken and is
        // reported as short.
        if (kimeno) taken += l->mozgas->AsFloat();
        // In this mode the first shortage is only noted, with its position and stock, and the walk
        // goes on, so that a different finding on a later line takes precedence. The shortage is
        // reported after the loop if nothing else was found.
        if (lelet == kKeszlethiany && mode == kFigyelmeztet) {
            if (hianySor == 0) {
                hianySor = pos;
                hianyKeszlet = stock;
            }
            lelet = 0;
        }
    }
    if (lelet == 0 && hianySor != 0) {
        lelet = kKeszlethiany;
        pos = hianySor;
        stock = hianyKeszlet;
    }
    if (lelet != 0) {
        if (sor) *sor = pos;
        if (keszlet) *keszlet = stock;
    }
    return lelet;
}

int QzKeszletezes::CheckTetelek(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* tetelek, int* sor, double* keszlet, int mode,
                                bool flag) {
    try {
        CheckLocks locks;
        if (flag && !lockChecks(false, locks)) return kZarolas;
        return checkTetelek(fej, tetelek, sor, keszlet, mode);
    } catch (const RDMEngineError&) {
        return kHiba;
    }
}

int QzKeszletezes::CheckKonyveles(TDBWAnyagfejCDS* fej, TDBWAnyaglabCDS* l, int* sor, double* keszlet, int mode,
                                  bool partnerKell, bool flag) {
    const int32_t mozgasnem = fej->mozgasnem->AsInteger();
    // Any missing header field gives the same kHiba, before the lines are looked at or a lock is
    // taken. partner1 is demanded only for movement kind 3 and only at the caller's wish.
    if (fej->raktarkod->AsInteger() == 0 || mozgasnem == 0 || fej->datum->IsNull() ||
        (partnerKell && mozgasnem == 3 && HianyzoSzoveg(fej->partner1)))
        return kHiba;
    int konyvelendo = 0;
    {
        AutoBookmark back(l);
        // A line counts when it has a warehouse and, for a priced kind, a movement value. A kind 2
        // document whose lines are all worth 0 therefore ends in kNincsKonyvelendo, while the same
        // lines under kind 3 go on to the checks.
        for (l->First(); !l->Eof(); l->Next())
            if (l->raktarkod->AsInteger() != 0 && (l->mozgasiertek->AsFloat() != 0 || !IsArazott(mozgasnem)))
                ++konyvelendo;
    }
    if (konyvelendo == 0) return kNincsKonyvelendo;
    try {
        CheckLocks locks;
        if (flag && !lockChecks(true, locks)) return kZarolas;
        // A partner that was filled in is checked even where none is required; an unknown and a
        // blocked one give the same finding. A reversal skips this, so it can be posted for a
        // partner blocked since.
        if (!fej->ervenytelenito->AsBoolean() && !HianyzoSzoveg(fej->partner1)) {
            RDMDb* pdb = partner_->GetPartnerDb();
            if (!pdb) return kHiba;
            partner_rec pr{};
            const dbw::TextKey<7> pk = dbw::MakeTextKey<7>(fej->partner1->AsString().c_str());
            const int s = pdb->findRead(dbrec::partner::K_PARTNER_PARTNERKOD, &pk, &pr);
            if (s == dbw::kNotFound || (s == 0 && pr.tiltott > 0)) return kPartnerHiba;
            if (s != 0) return kHiba;
        }
        return checkTetelek(fej, l, sor, keszlet, mode);
    } catch (const RDMEngineError&) {
        return kHiba;
    }
}
