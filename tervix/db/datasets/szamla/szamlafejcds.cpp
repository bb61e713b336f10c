/*
 * Maps invoice headers, invoice addresses and company data between records and dataset rows, and
 * fills the computed columns of the header rows. Some header and company members hold a second
 * meaning, so reading derives extra fields from them after the plain copy, and writing puts those
 * fields back last, over the plain values. The row operations run either on the current row,
 * already in edit state, or over the whole dataset, which ForRowsByMode decides from the mode. The
 * search store takes a header first and then its paid sums, which go to the row that is current at
 * that moment.
 */
#include "tervix/db/datasets/szamla/szamlafejcds.h"

#include <cstring>
#include <limits>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/recvalues.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/work/workhelpers.h"

namespace {

constexpr int kErvenytelenitve = 1;  // bit 0 of sztornirozva
constexpr int kVegszamlazva = 2;     // bit 1

// Copies the bytes instead of casting the pointer, so the offset does not have to be aligned for a
// short.
int16_t shortAt(const void* record, int offset) {
    int16_t v;
    std::memcpy(&v, static_cast<const char*>(record) + offset, sizeof v);
    return v;
}

// The postal code, city and district of an address.
template <class R, class DS>
void definePlace(DS* ds, FieldDescriptors* d, const AnsiString& postalLabel) {
    // Widths and offsets come from R, so the same field name can have a different length in each
    // record type. DS must have field pointers with these names. The postal label is a parameter
    // because the company dataset uses a shorter one.
    ds->iranyitoszam =
        DefineStringField(ds, d, "iranyitoszam", sizeof(R::iranyitoszam), offsetof(R, iranyitoszam), postalLabel);
    ds->varos = DefineStringField(ds, d, "varos", sizeof(R::varos), offsetof(R, varos), "Város"_a);
    ds->kerulet = DefineStringField(ds, d, "kerulet", sizeof(R::kerulet), offsetof(R, kerulet), "Kerület"_a);
}

// The street part of an address, from the street name to the door.
template <class R, class DS>
void defineStreet(DS* ds, FieldDescriptors* d) {
    // Shared by the header, address and company datasets; a part added here needs a member in all
    // three records and a field pointer in all three datasets.
    ds->utca = DefineStringField(ds, d, "utca", sizeof(R::utca), offsetof(R, utca), "Utca"_a);
    ds->kozttipus = DefineStringField(ds, d, "kozttipus", sizeof(R::kozttipus), offsetof(R, kozttipus), "Közt.típ."_a);
    ds->hazszam = DefineStringField(ds, d, "hazszam", sizeof(R::hazszam), offsetof(R, hazszam), "Házszám"_a);
    ds->epulet = DefineStringField(ds, d, "epulet", sizeof(R::epulet), offsetof(R, epulet), "Épület"_a);
    ds->lepcsohaz = DefineStringField(ds, d, "lepcsohaz", sizeof(R::lepcsohaz), offsetof(R, lepcsohaz), "Lépcsőház"_a);
    ds->emelet = DefineStringField(ds, d, "emelet", sizeof(R::emelet), offsetof(R, emelet), "Emelet"_a);
    ds->ajto = DefineStringField(ds, d, "ajto", sizeof(R::ajto), offsetof(R, ajto), "Ajtó"_a);
}

}  // namespace

// Gives a dataset the three-part invoice key when the key is not taken from its record: the fields
// are computed, so whoever loads the row has to fill them. The pointers are passed by reference
// because the caller's own members receive the new fields.
void DefineInvoiceOwnerKey(TRecCDS* ds, FieldDescriptors* d, const AnsiString& indexName, TIntegerField*& jelleg,
                           TIntegerField*& kod, TIntegerField*& szam) {
    jelleg = DefineIntegerField(ds, d, "allomanyjelleg", kComputed, "Állományjelleg"_a);
    kod = DefineIntegerField(ds, d, "allomanykod", kComputed, "Állománykód"_a);
    szam = DefineIntegerField(ds, d, "tetelszam", kComputed, "Tételszám"_a);
    NewIndexDef(indexName, "allomanyjelleg;allomanykod;tetelszam", true, true, false, ds);
    ds->SetIndexName(indexName);
}

void ForRowsByMode(TDataSet* ds, int mode, const std::function<void()>& work) {
    // Modes 1 and 3 run the work once on the current row, with no Edit or Post, so the caller must
    // already have the row in edit state and post it afterwards. Any other mode walks all rows.
    if (mode == 1 || mode == 3) {
        work();
        return;
    }
    // Remembered before First moves the cursor, to bring the user back to the same row at the end.
    TBookmark mark = ds->GetBookmark();
    // Keeps bound controls from following the cursor through every row; each way out below has to
    // enable them again.
    ds->DisableControls();
    try {
        ds->First();
        while (!ds->Eof()) {
            ds->Edit();
            try {
                work();
                ds->Post();
            } catch (...) {
                // Drops the half-changed row and ends the walk. Rows posted earlier keep their
                // changes.
                ds->Cancel();
                throw;
            }
            ds->Next();
        }
    } catch (...) {
        // On failure the controls come back, but the cursor stays at the row that failed.
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    // The bookmark can be empty, or no longer valid after the posts, and in both cases the cursor
    // is left alone.
    if (!mark.empty() && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
}

// ---- TDBWSzamlafejCDS ----

TDBWSzamlafejCDS::TDBWSzamlafejCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szamlafej_rec;
    // Fields with an offset mirror record members, those marked kComputed do not. Several computed
    // ones are second readings of a member that also has a plain field, so those members appear
    // twice in a row; the two methods below settle which of the two counts.
    auto* d = &descriptors_;
    audit = DefineAuditFields(this, d);
    allomanyjelleg = DefineIntegerField(this, d, "allomanyjelleg", offsetof(R, allomanyjelleg), "Állományjelleg"_a);
    allomanykod = DefineIntegerField(this, d, "allomanykod", offsetof(R, allomanykod), "Állománykód"_a);
    tetelszam = DefineIntegerField(this, d, "tetelszam", offsetof(R, tetelszam), "Tételszám"_a);
    szamlaszam = DefineStringField(this, d, "szamlaszam", sizeof(R::szamlaszam), offsetof(R, szamlaszam),
                                   "Számlaszám"_a);
    vevokod = DefineStringField(this, d, "vevokod", sizeof(R::vevokod), offsetof(R, vevokod), "Vevő kód"_a);
    vevonev = DefineStringField(this, d, "vevonev", sizeof(R::vevonev), offsetof(R, vevonev), "Vevő név"_a);
    definePlace<R>(this, d, "Irányítószám"_a);
    orszag = DefineStringField(this, d, "orszag", sizeof(R::orszag), offsetof(R, orszag), "Ország"_a);
    defineStreet<R>(this, d);
    fizmodkod = DefineIntegerField(this, d, "fizmodkod", offsetof(R, fizmodkod), "Fizetesimód"_a);
    teljesites = DefineDateField(this, d, "teljesites", offsetof(R, teljesites), "Teljesítés"_a);
    kelt = DefineDateField(this, d, "kelt", offsetof(R, kelt), "Kiállítva"_a);
    hatarido = DefineDateField(this, d, "hatarido", offsetof(R, hatarido), "Határidő"_a);
    mnbkod = DefineStringField(this, d, "mnbkod", sizeof(R::mnbkod), offsetof(R, mnbkod), "MNB kód"_a);
    arfolyam = DefineFloatField(this, d, "arfolyam", offsetof(R, arfolyam), "Árfolyam"_a);
    ertek = DefineFloatField(this, d, "ertek", offsetof(R, ertek), "Érték"_a);
    arszorzo = DefineFloatField(this, d, "arszorzo", offsetof(R, arszorzo), "Árszorzó"_a, 4);
    arformakod = DefineIntegerField(this, d, "arformakod", offsetof(R, arformakod), "Árforma"_a);
    partnerkod = DefineStringField(this, d, "partnerkod", sizeof(R::partnerkod), offsetof(R, partnerkod),
                                   "Ügynök kód"_a);
    partnernev = DefineStringField(this, d, "partnernev", sizeof(R::partnernev), offsetof(R, partnernev),
                                   "Ügynök név"_a);
    nyomtatva = DefineSmallintField(this, d, "nyomtatva", offsetof(R, nyomtatva), "Nyomtatva"_a);
    nyomtatasmodkod = DefineIntegerField(this, d, "nyomtatasmodkod", offsetof(R, nyomtatasmodkod), "Számlatípus"_a);
    sztornirozva = DefineSmallintField(this, d, "sztornirozva", offsetof(R, sztornirozva), "Sztornózva"_a);
    stornosorszam = DefineIntegerField(this, d, "stornosorszam", offsetof(R, stornosorszam), "Sztorno szám"_a);
    gyujtoperiodus = DefineSmallintField(this, d, "gyujtoperiodus", offsetof(R, gyujtoperiodus), "Gyűjtés periódus"_a);
    gyujtvesorszam = DefineIntegerField(this, d, "gyujtvesorszam", offsetof(R, gyujtvesorszam), "Gyűjtés sorszám"_a);
    ismallomanynev = DefineStringField(this, d, "ismallomanynev", sizeof(R::ismallomanynev),
                                       offsetof(R, ismallomanynev), "Ismétlődő állomány"_a);
    ismetles = DefineSmallintField(this, d, "ismetles", offsetof(R, ismetles), "Ismétlés"_a);
    ismtetelszam = DefineIntegerField(this, d, "ismtetelszam", offsetof(R, ismtetelszam), "Ismétlés tételszám"_a);
    afakulcs1 = DefineFloatField(this, d, "afakulcs1", offsetof(R, afakulcs1), "Áfakulcs 1"_a, 4);
    afakulcs2 = DefineFloatField(this, d, "afakulcs2", offsetof(R, afakulcs2), "Áfakulcs 2"_a, 4);
    afakulcs3 = DefineFloatField(this, d, "afakulcs3", offsetof(R, afakulcs3), "Áfakulcs 3"_a, 4);
    // Computed although it is stored: its date lives in arformakod, which also has its plain
    // integer field above.
    szamvitelitelj = DefineDateField(this, d, "szamvitelitelj", kComputed, "Számv.teljesítés."_a);
    // Created without the descriptor list, unlike the other fields, so it has no link to a record
    // member.
    megjegyzes = NewMemoField("megjegyzes", 0, this);
    megjegyzes->SetDisplayLabel("Megjegyzés"_a);
    allomany_id = DefineIntegerField(this, d, "allomany_id", kComputed, "ÁllományId"_a);
    nyomtatott = DefineBooleanField(this, d, "nyomtatott", kComputed, "Nyomtatva"_a);
    ervenytelenitve = DefineBooleanField(this, d, "ervenytelenitve", kComputed, "Érvénytelenítve"_a);
    vegszamlazva = DefineBooleanField(this, d, "vegszamlazva", kComputed, "Végszámlázva"_a);
    nettoertek = DefineFloatField(this, d, "nettoertek", kComputed, "Nettó érték"_a);
    afaertek = DefineFloatField(this, d, "afaertek", kComputed, "ÁFA"_a);
    devnettoertek = DefineFloatField(this, d, "devnettoertek", kComputed, "Nettó érték"_a);
    devafaertek = DefineFloatField(this, d, "devafaertek", kComputed, "ÁFA"_a);
    devertek = DefineFloatField(this, d, "devertek", kComputed, "Érték"_a);
    fizetve = DefineFloatField(this, d, "fizetve", kComputed, "Fizetve"_a);
    devfizetve = DefineFloatField(this, d, "devfizetve", kComputed, "Fizetve"_a);
    // These three share their storage with gyujtoperiodus, ismetles and ismtetelszam.
    vegjelleg = DefineIntegerField(this, d, "vegjelleg", kComputed, "Vég jelleg"_a);
    vegallomany = DefineIntegerField(this, d, "vegallomany", kComputed, "Vég állomány"_a);
    vegtetelszam = DefineIntegerField(this, d, "vegtetelszam", kComputed, "Vég tétel"_a);
    NewIndexDef("szamlafej_azon", "allomanyjelleg;allomanykod;tetelszam", true, true, false, this);
    SetIndexName("szamlafej_azon");
}

// The plain copy runs first, and a null record ends the work before any member is read.
void TDBWSzamlafejCDS::recordToFields(const szamlafej_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    // The member is read as the accounting completion date here, not as a price form.
    ValidateDateField(szamvitelitelj, r->arformakod);
    nyomtatott->SetAsBoolean(r->nyomtatva != 0);
    // The two bits are tested separately, so a stored 3 sets both flags.
    ervenytelenitve->SetAsBoolean((r->sztornirozva & kErvenytelenitve) != 0);
    vegszamlazva->SetAsBoolean((r->sztornirozva & kVegszamlazva) != 0);
    // The same short that fills the gyujtoperiodus field; the row then shows it under both names.
    vegjelleg->SetAsInteger(shortAt(r, offsetof(szamlafej_rec, gyujtoperiodus)));
    vegallomany->SetAsInteger(shortAt(r, offsetof(szamlafej_rec, ismetles)));
    vegtetelszam->SetAsInteger(r->ismtetelszam);
}

bool TDBWSzamlafejCDS::fieldsToRecord(szamlafej_rec* r) {
    if (!r || !hasCurrentRow()) return false;
    // vegjelleg and vegallomany are integer fields stored in shorts. Without the check the casts
    // below would change a large value silently: 40000 would be stored as -25536. Checking first
    // also keeps the record unchanged on refusal.
    constexpr int64_t lo = std::numeric_limits<int16_t>::min(), hi = std::numeric_limits<int16_t>::max();
    CheckMemberRange(vegjelleg->AsInteger(), lo, hi, vegjelleg->DisplayName());
    CheckMemberRange(vegallomany->AsInteger(), lo, hi, vegallomany->DisplayName());

    // Must precede the lines below, which overwrite arformakod, gyujtoperiodus, ismetles and
    // ismtetelszam. An edit made in those plain fields alone is therefore lost; the computed
    // fields decide.
    TStructCDS::fieldsToRecord(r);
    r->arformakod = FieldToRDMDate(szamvitelitelj);
    // The flag decides between zero and non-zero only: a stored 3 stays 3 while the flag is on, a
    // 0 becomes 1, and switching the flag off gives 0.
    if (!nyomtatott->AsBoolean()) r->nyomtatva = 0;
    else if (r->nyomtatva == 0) r->nyomtatva = 1;
    // One state is written, never both bits: the invalidated flag takes precedence, so a row with
    // both flags on is stored as 1. Any value in the plain sztornirozva field is replaced.
    r->sztornirozva = ervenytelenitve->AsBoolean() ? 1 : vegszamlazva->AsBoolean() ? 2 : 0;
    r->gyujtoperiodus = static_cast<int16_t>(vegjelleg->AsInteger());
    r->ismetles = static_cast<int16_t>(vegallomany->AsInteger());
    r->ismtetelszam = vegtetelszam->AsInteger();
    return true;
}

// ---- TDBWSzamlacimCDS ----

TDBWSzamlacimCDS::TDBWSzamlacimCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szamlacim_rec;
    // All fields have their own member here, so the inherited conversions are enough and nothing
    // is overridden.
    auto* d = &descriptors_;
    allomanyjelleg = DefineIntegerField(this, d, "allomanyjelleg", offsetof(R, allomanyjelleg), "Állományjelleg"_a);
    allomanykod = DefineIntegerField(this, d, "allomanykod", offsetof(R, allomanykod), "Állománykód"_a);
    tetelszam = DefineIntegerField(this, d, "tetelszam", offsetof(R, tetelszam), "Tételszám"_a);
    nev1 = DefineStringField(this, d, "nev1", sizeof(R::nev1), offsetof(R, nev1), "Nev1"_a);
    nev2 = DefineStringField(this, d, "nev2", sizeof(R::nev2), offsetof(R, nev2), "Név2"_a);
    definePlace<R>(this, d, "Irányítószám"_a);
    defineStreet<R>(this, d);
    orszag = DefineStringField(this, d, "orszag", sizeof(R::orszag), offsetof(R, orszag), "Ország"_a);
    NewIndexDef("szamlacim_azon", "allomanyjelleg;allomanykod;tetelszam", true, true, false, this);
    SetIndexName("szamlacim_azon");
}

// ---- TDBWSzlacegCDS ----

TDBWSzlacegCDS::TDBWSzlacegCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szlaceg_rec;
    // The record supplies the company data but not the invoice key, which is why
    // DefineInvoiceOwnerKey adds that as computed fields.
    auto* d = &descriptors_;
    cegnev = DefineStringField(this, d, "cegnev", sizeof(R::cegnev), offsetof(R, cegnev), "Cégnév"_a);
    definePlace<R>(this, d, "Ir.szám"_a);
    defineStreet<R>(this, d);
    banknev = DefineStringField(this, d, "banknev", sizeof(R::banknev), offsetof(R, banknev), "Bank"_a);
    tbszam = DefineStringField(this, d, "tbszam", sizeof(R::tbszam), offsetof(R, tbszam), "TB szám"_a);
    adoszam = DefineStringField(this, d, "adoszam", sizeof(R::adoszam), offsetof(R, adoszam), "Adószám"_a);
    bankszamla = DefineStringField(this, d, "bankszamla", sizeof(R::bankszamla), offsetof(R, bankszamla),
                                   "Bankszámla"_a);
    DefineInvoiceOwnerKey(this, d, "szlaceg_azon", allomanyjelleg, allomanykod, tetelszam);
    // Takes its width from tbszam because it is stored in that member; a different size would
    // break the copy in fieldsToRecord.
    bankswift = DefineStringField(this, d, "bankswift", sizeof(R::tbszam), kComputed, "SWIFT"_a);
}

void TDBWSzlacegCDS::recordToFields(const szlaceg_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    // The same text ends up in tbszam and bankswift. The bounded length copes with a member that
    // has no terminator.
    bankswift->SetAsString(AnsiString(r->tbszam, static_cast<int>(strnlen(r->tbszam, sizeof r->tbszam - 1))));
}

// The base copy comes first and its failure ends the method; after it bankswift replaces whatever
// the tbszam field wrote.
bool TDBWSzlacegCDS::fieldsToRecord(szlaceg_rec* r) {
    if (!TStructCDS::fieldsToRecord(r)) return false;
    // the field holds at most 15 characters, so the copy always fits with its terminator
    AnsiString swift = bankswift->AsString();
    // Clearing the whole member removes the tail of a longer old text and supplies the terminator.
    std::memset(r->tbszam, 0, sizeof r->tbszam);
    std::memcpy(r->tbszam, swift.c_str(), std::min<size_t>(swift.Length(), sizeof r->tbszam - 1));
    return true;
}

// ---- the search store ----

SzamlafejKeresesStore::SzamlafejKeresesStore(TDBWSzamlafejCDS* dataSet, int rowLimit)
    : CDSRecStore(dataSet, rowLimit), headers_(dataSet) {}

// Kind 0 is a header record, kind 1 the paid sums of the current row. The sums carry no key that
// is checked here, so they have to follow their own header before the cursor moves.
bool SzamlafejKeresesStore::receive(const void* record, int kind) {
    if (!headers_ || !record) return false;
    if (kind == 0) return CDSRecStoreBase::receive(record, 0);
    if (kind != 1) return false;
    return WorkOnCurrentRow(headers_, [&] {
        FillSzamlafejFizetve(headers_, *static_cast<const SzamlafejFizetve*>(record));
        return true;
    });
}

// Runs the work on the current row and finishes the edit only if it was started here. When the
// caller was already editing, the changes stay pending for the caller to post or cancel, even if
// the work fails.
bool WorkOnCurrentRow(TDataSet* ds, const std::function<bool()>& work) {
    bool started = EditIfBrowsing(ds);
    bool ok;
    try {
        ok = work();
    } catch (...) {
        // Cancelling an edit the caller had opened would throw away the caller's own changes,
        // hence the test.
        if (started) ds->Cancel();
        throw;
    }
    if (started) {
        // A false result undoes what the work had written so far, just as an exception does.
        if (ok) ds->Post();
        else ds->Cancel();
    }
    return ok;
}

// ---- row operations ----

void SyncSzamlafejAllomanyAzon(TDBWSzamlafejCDS* h, int mode) {
    // Mode 2 handles all rows, mode 3 the current one, which must be in edit state; other modes do
    // nothing, although ForRowsByMode would accept them.
    if (mode != 2 && mode != 3) return;
    ForRowsByMode(h, mode, [h] {
        // Kind 1 with code 25 gives 10025. A code outside 0..9999 throws, which in mode 2 cancels
        // that row and stops the walk there.
        h->allomany_id->SetAsInteger(PackAllomanyAzon(h->allomanyjelleg->AsInteger(), h->allomanykod->AsInteger()));
    });
}

void FillSzamlatipusNev(TDBWSzamlafejCDS* h, TField* target, TDataSet* types, int mode) {
    auto* cds = dynamic_cast<TClientDataSet*>(types);
    // The lookups move the cursor of types. ForRowsByMode restores just the header dataset, so
    // this position has to be saved separately.
    TBookmark mark = types ? types->GetBookmark() : TBookmark();
    auto work = [&] {
        int code = h->nyomtatasmodkod->AsInteger();
        if (code == 0) target->Clear();
        else if (cds && cds->FindKey({Variant(code)})) target->SetAsString(cds->FieldByName("nev")->AsString());
        else target->SetAsString("???");
    };
    try {
        ForRowsByMode(h, mode, work);
    } catch (...) {
        // A non-empty mark implies that types is not null, so the calls on it need no further
        // test.
        if (!mark.empty() && types->BookmarkValid(mark)) types->GotoBookmark(mark);
        throw;
    }
    if (!mark.empty() && types->BookmarkValid(mark)) types->GotoBookmark(mark);
}

// Writes the unpaid amount to target: 1000 with 400 paid gives 600. A payment method of tipus 1
// gives 0 whatever was paid, and an unknown method, or no method dataset, falls back to the
// difference. fizetve must be filled beforehand, as the result depends on it. The lookups move the
// cursor of methods.
void FillFizetesimodAdatok(TDBWSzamlafejCDS* h, TField* target, TDBWFizetesimodCDS* methods, int mode) {
    ForRowsByMode(h, mode, [&] {
        if (methods && methods->FindKey({Variant(h->fizmodkod->AsInteger())}) && methods->tipus->AsInteger() == 1)
            target->SetAsFloat(0);
        else
            target->SetAsFloat(h->ertek->AsFloat() - h->fizetve->AsFloat());
    });
}

// Plain field writes with no Edit or Post: the row must be in edit state, which receive ensures
// through WorkOnCurrentRow.
void FillSzamlafejFizetve(TDBWSzamlafejCDS* h, const SzamlafejFizetve& paid) {
    h->fizetve->SetAsFloat(paid.fizetve);
    h->devfizetve->SetAsFloat(paid.devfizetve);
}
