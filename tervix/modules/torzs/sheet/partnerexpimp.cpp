/*
 * Moves partners between the partner service and a sheet file, with the service in control both
 * ways. On import it asks PartnerImportStore to fill its records from the reader's current row; on
 * export KeresPartner hands each partner's record, invoice address and bank to PartnerExportStore,
 * which sets cells and writes one line per partner. Both stores rely on the same tables, which
 * pair a sheet field identifier with a place in a database record. RunImport and RunExport open
 * the file, run the service and publish their counts only when everything succeeded.
 */
#include "tervix/modules/torzs/sheet/partnerexpimp.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/sys/literal.h"
#include "platform/vcl/db.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/partnerkeresescds.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/modules/torzs/sheet/sheetjob.h"
#include "tervix/services/DBWPartner.h"

namespace {

// The first number of an entry is the identifier the stores use, so it has to agree with
// PartnerSheetField. The entry with identifier 0 ends the list.
const SheetColumnDef kTable[] = {
    {1, "partnerkod", ftString, 7, "Partner kód"_cp},
    {2, "partnernev", ftString, 31, "Partner név"_cp},
    {3, "aktiv", ftSmallint, 2, "Aktív"_cp},
    {4, "tiltott", ftSmallint, 2, "Tiltott"},
    {5, "specialis", ftBoolean, 2, "Speciális"_cp},
    {6, "eszamla", ftBoolean, 2, "E-számla"_cp},
    {7, "irszam", ftString, 11, "Irányítószám"_cp},
    {8, "helyseg", ftString, 21, "Helység"_cp},
    {9, "utca", ftString, 31, "Utca/házszám"_cp},
    {10, "orszag", ftString, 26, "Ország"_cp},
    {11, "email", ftString, 50, "E-mail"},
    {12, "telefon", ftString, 19, "Telefon"},
    {13, "fax", ftString, 19, "Fax"},
    {14, "ugyintezo", ftString, 31, "Ügyintező"_cp},
    {15, "beosztas", ftString, 31, "Beosztás"_cp},
    {16, "ugynokkod", ftString, 7, "Ügynök kód"_cp},
    {17, "ugynoknev", ftString, 31, "Ügynök név"_cp},
    {18, "bankkod", ftInteger, 14, "Bank kód"_cp},
    {19, "banknev", ftString, 51, "Bank név"_cp},
    {20, "bankszla", ftString, 31, "Bankszámlaszám"_cp},
    {21, "engtipus", ftString, 16, "Engedély típusa"_cp},
    {22, "engedely", ftString, 16, "Engedély szám"_cp},
    {23, "adoszam", ftString, 16, "Adószám"_cp},
    {24, "fizmodkod", ftInteger, 14, "Fizetésimód kód"_cp},
    {25, "fizetesimod", ftString, 21, "Fizetésimód név"_cp},
    {26, "arfkod", ftInteger, 14, "Árforma kód"_cp},
    {27, "arforma", ftString, 31, "Árforma név"_cp},
    {28, "szlanev1", ftString, 41, "Számlázási név 1"_cp},
    {29, "szlanev2", ftString, 41, "Számlázási név 2"_cp},
    {32, "szlairszam", ftString, 11, "Számlázási ir.szám"_cp},
    {33, "szlaorszag", ftString, 26, "Számlázási ország"_cp},
    {34, "minkod", ftInteger, 14, "Minősítés kód"_cp},
    {35, "minosites", ftString, 31, "Minősítés"_cp},
    {36, "engedmeny", ftFloat, 21, "Engedmény"_cp},
    {37, "keskamat", ftFloat, 21, "Késedelmi kamat"_cp},
    {38, "hitelkeret", ftFloat, 21, "Hitelkeret"},
    {0, nullptr, 0, 0, nullptr},
};
// Discount and late interest are percentages; the credit limit an amount.
const SheetRange kRanges[] = {{36, 0, 100}, {37, 0, 100}, {38, 0, kSheetMaxAmount}, {0, 0, 0}};
// The name columns 17, 19, 25 and 27 are left out: agent, bank, payment method and price form come
// in by code only, and a name in a sheet changes nothing.
const int kImportRows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18,
                           20, 21, 22, 23, 24, 26, 28, 29, 30, 31, 32, 33, 0};
const int kExportRows[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 0};

// Database text fields are fixed arrays. The length is bounded by the array size, so a char[7]
// with seven used bytes and no closing zero gives seven characters instead of reading on into the
// next field.
template <size_t N>
AnsiString Text(const char (&field)[N]) {
    return AnsiString(std::string(field, strnlen(field, N)));
}

// The text fields of the partner record carried as they are, by identifier.
struct PartnerText {
    int id;
    size_t offset;
    // The whole array including the byte for the closing zero, because GetText copies at most size
    // - 1 characters and clears the rest.
    size_t size;
};
#define PT(id, m) {id, offsetof(partner_rec, m), sizeof(partner_rec::m)}
// Import and export both loop over this table, so an entry added here works in both directions.
// Some sheet fields live in members of another name, such as psEngtipus in csekkszamlaszam. The
// e-mail is missing because it is kept inside toltelek and needs its own handling.
const PartnerText kPartnerTexts[] = {
    PT(psPartnerkod, partnerkod), PT(psPartnernev, partnernev), PT(psIrszam, iranyitoszam), PT(psHelyseg, varos),
    PT(psUtca, utca), PT(psOrszag, orszag), PT(psTelefon, telefonszam), PT(psFax, faxszam),
    PT(psUgyintezo, ugyintezo), PT(psBeosztas, beosztas), PT(psUgynokkod, kapcsolodo_partnerkod),
    PT(psBankszla, bankszamlaszam), PT(psEngtipus, csekkszamlaszam), PT(psEngedely, jovedekiengedely),
    PT(psAdoszam, adoszam),
};
#undef PT
#define AT(id, m) {id, offsetof(szlacim_rec, m), sizeof(szlacim_rec::m)}
// These offsets count from the start of szlacim_rec, not partner_rec, so the table may only be
// used with a record that came with the kSzlacim part key.
const PartnerText kAddressTexts[] = {AT(psSzlanev1, nev1), AT(psSzlanev2, nev2), AT(psSzlairszam, iranyitoszam),
                                     AT(psSzlaorszag, orszag)};
#undef AT

// The record must be of the type the entry's table was built for; nothing here can check it, since
// only an offset and a size are known.
AnsiString TextAt(const void* record, const PartnerText& t) {
    const char* p = static_cast<const char*>(record) + t.offset;
    return AnsiString(std::string(p, strnlen(p, t.size)));
}

// Rows of the reader for the partner service's import. A row that does not convert or that the
// job refuses makes the store fail: the service then ends its transaction unwritten.
class PartnerImportStore : public SheetImportStore {
public:
    explicit PartnerImportStore(SheetReader& reader) : SheetImportStore(dbrec::partner::PARTNER, sizeof(partner_rec), reader) {}
    // Called by the service with a record to fill from the reader's current row; partKey tells
    // which record type it is. A false answer means the row is not to be stored.
    bool fillRecord(void* record, int partKey) override {
        if (failed) return false;
        if (partKey == partnerkereses::kSzlacim) {
            for (const PartnerText& t : kAddressTexts)
                reader_.GetText(t.id, static_cast<char*>(record) + t.offset, static_cast<int>(t.size));
            return true;
        }
        auto& p = *static_cast<partner_rec*>(record);
        // The service hands a cleared record for a row's first fill: a new partner starts active.
        if (!p.partnerkod[0]) DBWPartner::NewPartnerRecord(p);
        // Must come after the test for a new record, since this loop fills partnerkod itself. A
        // field whose column is not in the sheet keeps its value, while an empty cell in a present
        // column clears it.
        for (const PartnerText& t : kPartnerTexts)
            reader_.GetText(t.id, reinterpret_cast<char*>(&p) + t.offset, static_cast<int>(t.size));
        // The getters leave their argument alone when the column is not in the sheet. Starting
        // from the record's present values therefore keeps them for an existing partner, and keeps
        // the defaults for a new one.
        int16_t aktiv = p.aktiv, tiltott = p.tiltott;
        reader_.GetShort(psAktiv, aktiv);
        reader_.GetShort(psTiltott, tiltott);
        p.aktiv = aktiv;
        p.tiltott = tiltott;
        int32_t bank = p.bankkod, fizmod = p.fizetesimodkod, arforma = p.arforma;
        reader_.GetLong(psBankkod, bank);
        reader_.GetLong(psFizmodkod, fizmod);
        reader_.GetLong(psArfkod, arforma);
        p.bankkod = bank;
        p.fizetesimodkod = fizmod;
        p.arforma = arforma;
        // The two flags and the e-mail have no members of their own: they sit in toltelek at the
        // partnerext offsets, each flag as one byte of 0 or 1.
        char* ext = p.toltelek;
        bool special = ext[partnerext::kSpecialis] != 0, einvoice = ext[partnerext::kEszamla] != 0;
        reader_.GetBool(psSpecialis, special);
        reader_.GetBool(psEszamla, einvoice);
        ext[partnerext::kSpecialis] = special ? 1 : 0;
        ext[partnerext::kEszamla] = einvoice ? 1 : 0;
        reader_.GetText(psEmail, ext + partnerext::kEmail, 50);
        // Checked after the texts are filled, so it catches both an empty code cell and a new
        // record from a sheet without the code column.
        if (!p.partnerkod[0]) return refuse("Hiányzik a partner kód!"_cp);
        // Judges the merged record, not just the sheet. If a partner already has the e-invoice
        // flag and the sheet only empties its e-mail, the row is refused although it has no
        // eszamla column.
        if (einvoice && PartnerEmail(p).Trim().IsEmpty())
            return refuse(AnsiString::Format("E-számlás partner e-mail cím nélkül: %s"_cp, Text(p.partnerkod).c_str()));
        return true;
    }
};

// The partner search's rows into the writer: one line per partner, blocked ones only when asked.
class PartnerExportStore : public RecStore {
public:
    PartnerExportStore(SheetWriter& writer, RDMDb* partnerDb, RDMDb* paramDb, bool includeBlocked)
        : RecStore(dbrec::partner::PARTNER, sizeof(partner_rec)), writer_(writer), partnerDb_(partnerDb),
          paramDb_(paramDb), includeBlocked_(includeBlocked) {}
    // Several cells are set only under a condition, such as the agent's name. Without clearing, a
    // partner with no agent would show the agent of the partner before it.
    void startRow() override { writer_.ClearRow(); }
    bool receive(const void* record, int partKey) override {
        if (partKey == partnerkereses::kSzlacim) {
            for (const PartnerText& t : kAddressTexts) writer_.SetText(t.id, TextAt(record, t));
            return true;
        }
        if (partKey == partnerkereses::kBank) {
            writer_.SetText(psBanknev, Text(static_cast<const bank_rec*>(record)->banknev));
            return true;
        }
        const auto& p = *static_cast<const partner_rec*>(record);
        // Decided before any cell of the partner record is set.
        if (p.tiltott != 0 && !includeBlocked_) return false;  // skipped
        for (const PartnerText& t : kPartnerTexts) writer_.SetText(t.id, TextAt(record, t));
        writer_.SetShort(psAktiv, p.aktiv);
        writer_.SetShort(psTiltott, p.tiltott);
        writer_.SetBool(psSpecialis, p.toltelek[partnerext::kSpecialis] != 0);
        writer_.SetBool(psEszamla, p.toltelek[partnerext::kEszamla] != 0);
        writer_.SetText(psEmail, PartnerEmail(p));
        writer_.SetLong(psBankkod, p.bankkod);
        writer_.SetLong(psFizmodkod, p.fizetesimodkod);
        writer_.SetLong(psArfkod, p.arforma);
        // Names are looked up only for a code that is filled in; otherwise the cell stays as
        // startRow left it and comes out empty.
        if (p.kapcsolodo_partnerkod[0]) writer_.SetText(psUgynoknev, agentName(p));
        if (p.fizetesimodkod != 0) writer_.SetText(psFizetesimod, paramName(payment_, p.fizetesimodkod, true));
        if (p.arforma != 0) writer_.SetText(psArforma, paramName(priceForm_, p.arforma, false));
        return true;
    }
    // The line is written only now, when all parts of the partner have arrived, and only for a
    // non-zero status, so written counts lines in the sheet and not partners visited.
    bool finishRow(int status) override {
        if (status) {
            writer_.WriteRow();
            ++written;
        }
        return status != 0;
    }
    int written = 0;

private:
    // The agent's name; the walk's place in the partner database is put back after the lookup.
    AnsiString agentName(const partner_rec& p) {
        const std::string code(p.kapcsolodo_partnerkod, strnlen(p.kapcsolodo_partnerkod, sizeof p.kapcsolodo_partnerkod));
        // Many partners can share an agent, so each code is looked up once. A code that is not
        // found is kept too, with an empty name.
        auto it = agents_.find(code);
        if (it != agents_.end()) return it->second;
        DB_ADDR at{};
        const bool saved = partnerDb_->crGet(&at) == 0;
        partner_rec agent{};
        AnsiString name;
        if (partnerDb_->findRead(dbrec::partner::K_PARTNER_PARTNERKOD, p.kapcsolodo_partnerkod, &agent) == 0)
            name = Text(agent.partnernev);
        // The lookup used the same key and left it at the agent. With partner 100 and agent 900,
        // the walk could otherwise go on after 900 and miss the partners between. The key place is
        // restored first, then the current record, and the latter only if crGet had delivered one.
        partnerDb_->keyFind(dbrec::partner::K_PARTNER_PARTNERKOD, p.partnerkod);
        if (saved) partnerDb_->crSet(&at);
        agents_.emplace(code, name);
        return name;
    }
    // The cache and the flag must belong together: payment_ with true, priceForm_ with false. The
    // same number, say 3, can be both a payment method and a price form, so one shared map would
    // mix up their names.
    AnsiString paramName(std::map<int32_t, AnsiString>& cache, int32_t code, bool payment) {
        auto it = cache.find(code);
        if (it != cache.end()) return it->second;
        AnsiString name;
        // Without a parameter database the name stays empty and the export goes on with the codes
        // alone.
        if (paramDb_) {
            if (payment) {
                fizetesimod_rec r{};
                if (paramDb_->findRead(dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD, &code, &r) == 0) name = Text(r.fizetesimodnev);
            } else {
                arforma_rec r{};
                if (paramDb_->findRead(dbrec::param::K_ARFORMA_ARFORMAKOD, &code, &r) == 0) name = Text(r.arformanev);
            }
        }
        cache.emplace(code, name);
        return name;
    }
    SheetWriter& writer_;
    RDMDb* partnerDb_;
    RDMDb* paramDb_;
    bool includeBlocked_;
    std::map<std::string, AnsiString> agents_;
    std::map<int32_t, AnsiString> payment_;
    std::map<int32_t, AnsiString> priceForm_;
};

}  // namespace

// The service is only pointed to, not owned, so it has to outlive the job.
PartnerExpImp::PartnerExpImp(DBWPartner* partner) : TableSheetJob(kTable, kImportRows, kExportRows, kRanges), partner_(partner) {}

bool PartnerExpImp::RunImport() {
    created = modified = 0;
    std::unique_ptr<SheetReader> reader = OpenSheetReader(*this, Ranges());
    if (!reader) return false;
    PartnerImportStore store(*reader);
    // The service counts into locals, and the members take the numbers over only after
    // FinishSheetImport has accepted the run. A failure late in the sheet thus leaves both at 0.
    int news = 0, changes = 0;
    const int status = partner_->ImportPartner(store, true, &news, &changes, true);
    const bool ok = FinishSheetImport(*this, *reader, store, status);
    if (ok) {
        created = news;
        modified = changes;
    }
    return ok;
}

bool PartnerExpImp::RunExport() {
    exported = 0;
    std::unique_ptr<SheetWriter> writer = OpenSheetWriter(*this);
    if (!writer) return false;
    // Has to precede the search, because the writer appends lines in the order of the calls.
    if (writer->header) writer->WriteHeader();
    RDMDb* paramDb = partner_->GetParamDb();
    PartnerExportStore store(*writer, partner_->GetPartnerDb(), paramDb, includeBlocked);
    int status = 0;
    {
        // The locks span the whole search, since the store reads price forms and payment methods
        // while the partners are coming in. With no parameter database there is nothing to lock
        // and the pointer stays empty.
        std::unique_ptr<OperationGuard> locks;
        if (paramDb) {
            locks = std::make_unique<OperationGuard>(paramDb);
            for (int type : {dbrec::param::ARFORMA, 10001, dbrec::param::FIZETESIMOD}) locks->request().add('r', type);
            if (!locks->lock()) return false;
        }
        status = partner_->KeresPartner(store, DBWPartner::kKeresKod, "", 0, true);
        if (locks) locks->unlock();
    }
    // After a failed search the writer is not closed. The text writer puts its file on disk only
    // in Close, so an earlier file of that name stays as it was.
    const bool ok = status == 0 && CloseSheetWriter(*this, *writer);
    if (ok) exported = store.written;
    return ok;
}
