/*
 * Turns invoice pad records into dataset rows and back, and derives rounding and currency settings
 * from those rows. Several record members carry packed values, so reading copies the plain members
 * first and then unpacks the rest into computed fields; writing runs the same way and packs last.
 * The store feeds rows from incoming records, the bank account coming from an address record that
 * belongs to the current pad. Lookups go through the index the constructor selects, kind before
 * code, and they move the shared pad dataset to the row they find.
 */
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"

#include <cstring>

#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/recvalues.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "platform/sys/fieldcodes.h"

namespace {

// The same limit serves reading and writing: reading turns a value outside 0..1000 into 0, writing
// refuses it.
constexpr int32_t kSettingMax = 1000;  // bank, price form and number format codes

// 1000 is kept, while 1001 and -1 both become 0, so a member that holds no setting reads as "none"
// instead of as a huge code.
int32_t settingOf(int32_t member) { return member < 0 || member > kSettingMax ? 0 : member; }

// Up to four characters of a long member.
AnsiString charsOf(int32_t member) {
    // Four characters and the terminator.
    char text[5];
    PackField4(member, text, sizeof text);
    return AnsiString(text);
}

// Inverse of charsOf: the text goes back into one long, so a value has to fit in four characters
// to survive the round trip.
int32_t charsMember(const TField* field) {
    int32_t v = 0;
    UnpackField4(field->AsString().c_str(), v);
    return v;
}

// One row of a flag table. The pointer to member lets a single table drive both directions, so
// reading and writing cannot disagree about which bit belongs to which field.
struct Bit {
    TBooleanField* TDBWSzamlaallomanyCDS::*field;
    int bit;
};

// The flags of folyoszamlara by their bits.
const Bit kFolyoszamlaBits[] = {
    {&TDBWSzamlaallomanyCDS::folyoszamlas, 0},      {&TDBWSzamlaallomanyCDS::folyamatostelj, 1},
    {&TDBWSzamlaallomanyCDS::eszamla, 2},           {&TDBWSzamlaallomanyCDS::devizaafas, 3},
    {&TDBWSzamlaallomanyCDS::osszesitendo, 4},      {&TDBWSzamlaallomanyCDS::azonnalinyomtatas, 5},
    {&TDBWSzamlaallomanyCDS::raktarikonyveles, 6},  {&TDBWSzamlaallomanyCDS::kiegyenlites, 7},
    {&TDBWSzamlaallomanyCDS::zarolt, 8},            {&TDBWSzamlaallomanyCDS::blokknyomtatas, 9},
};
// Bits 0, 1, 2 of kerekertek: a value of 5 switches on rounding of the tax base and the total, but
// not of the VAT.
const Bit kKerekBits[] = {
    {&TDBWSzamlaallomanyCDS::kerekadoalap, 0},
    {&TDBWSzamlaallomanyCDS::kerekafa, 1},
    {&TDBWSzamlaallomanyCDS::kerekvegosszeg, 2},
};

// Each listed flag gets its own bit: with folyoszamlara = 5, bits 0 and 2 set folyoszamlas and
// eszamla, and the other eight fields become false.
template <size_t N>
void bitsToFields(TDBWSzamlaallomanyCDS* ds, const Bit (&bits)[N], int16_t member) {
    for (const Bit& b : bits) (ds->*b.field)->SetAsBoolean((member >> b.bit) & 1);
}

// Inverse of bitsToFields, with the same table.
template <size_t N>
int16_t fieldsToBits(TDBWSzamlaallomanyCDS* ds, const Bit (&bits)[N]) {
    // Starts from 0 and not from the old member, so the result holds no bits besides those in the
    // table.
    int v = 0;
    for (const Bit& b : bits)
        if ((ds->*b.field)->AsBoolean()) v |= 1 << b.bit;
    return static_cast<int16_t>(v);
}

}  // namespace

// Fields given an offset mirror a record member; those marked kComputed have none and are filled
// in recordToFields, by the store or by callers. A new packed setting therefore needs a computed
// field here and a line in both conversion methods. fieldCount() in the header is a fixed number
// and has to follow the list.
TDBWSzamlaallomanyCDS::TDBWSzamlaallomanyCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szamlaallomany_rec;
    auto* d = &descriptors_;
    audit = DefineAuditFields(this, d);
    allomanyjelleg = DefineIntegerField(this, d, "allomanyjelleg", offsetof(R, allomanyjelleg), "Állomány jelleg"_a);
    allomanykod = DefineIntegerField(this, d, "allomanykod", offsetof(R, allomanykod), "Kód"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    vevofkvszla = DefineStringField(this, d, "vevofkvszla", sizeof(R::vevofkvszla), offsetof(R, vevofkvszla),
                                    "Vevő fkv. szám"_a);
    tetelfkvszla = DefineStringField(this, d, "tetelfkvszla", sizeof(R::tetelfkvszla), offsetof(R, tetelfkvszla),
                                     "Tétel fkv. szám"_a);
    szamlajel = DefineStringField(this, d, "szamlajel", sizeof(R::szamlajel), offsetof(R, szamlajel), "Számlajel"_a);
    vevokod = DefineIntegerField(this, d, "vevokod", offsetof(R, vevokod), "Vevőkód"_a);
    penztarkod = DefineIntegerField(this, d, "penztarkod", offsetof(R, penztarkod), "Pénztárkód"_a);
    raktarkod = DefineIntegerField(this, d, "raktarkod", offsetof(R, raktarkod), "Raktár"_a);
    afatipuskod = DefineIntegerField(this, d, "afatipuskod", offsetof(R, afatipuskod), "Áfatípus"_a);
    mennytizedes = DefineSmallintField(this, d, "mennytizedes", offsetof(R, mennytizedes), "Menny. pontosság"_a);
    azonnalnyomtat = DefineSmallintField(this, d, "azonnalnyomtat", offsetof(R, azonnalnyomtat), "Azonnali nyomt."_a);
    konyvelendo = DefineSmallintField(this, d, "konyvelendo", offsetof(R, konyvelendo), "Könyvelendő"_a);
    kerekertek = DefineSmallintField(this, d, "kerekertek", offsetof(R, kerekertek), "Kerek érték"_a);
    kerekalap = DefineSmallintField(this, d, "kerekalap", offsetof(R, kerekalap), "Kerek alap"_a);
    folyoszamlara = DefineSmallintField(this, d, "folyoszamlara", offsetof(R, folyoszamlara), "Folyószámlára"_a);
    kezdotetelszam = DefineIntegerField(this, d, "kezdotetelszam", offsetof(R, kezdotetelszam), "Kezdő sorszám"_a);
    // Sized like nev1 of the address record, because the store copies the account number from
    // there.
    bankszamla = DefineStringField(this, d, "bankszamla", sizeof(szamlacim_rec::nev1), kComputed, "Bankszámla"_a);
    id = DefineIntegerField(this, d, "id", kComputed, "id");
    kerekadoalap = DefineBooleanField(this, d, "kerekadoalap", kComputed, "Kerek adóalap"_a);
    kerekafa = DefineBooleanField(this, d, "kerekafa", kComputed, "Kerek ÁFA"_a);
    kerekvegosszeg = DefineBooleanField(this, d, "kerekvegosszeg", kComputed, "Kerek összeg"_a);
    devizaafas = DefineBooleanField(this, d, "devizaafas", kComputed, "Áfás deviza"_a);
    folyamatostelj = DefineBooleanField(this, d, "folyamatostelj", kComputed, "Folyamatos teljesités"_a);
    eszamla = DefineBooleanField(this, d, "eszamla", kComputed, "E-számla"_a);
    folyoszamlas = DefineBooleanField(this, d, "folyoszamlas", kComputed, "Folyószámla"_a);
    azonnalinyomtatas = DefineBooleanField(this, d, "azonnalinyomtatas", kComputed, "Azonnali nyomt."_a);
    osszesitendo = DefineBooleanField(this, d, "osszesitendo", kComputed, "Összesítendő"_a);
    raktarikonyveles = DefineBooleanField(this, d, "raktarikonyveles", kComputed, "Rakt.könyv."_a);
    nyomtatasimod = DefineIntegerField(this, d, "nyomtatasimod", kComputed, "Nyomtatási mód"_a);
    kiegyenlites = DefineBooleanField(this, d, "kiegyenlites", kComputed, "Kiegyenlítések"_a);
    bank = DefineIntegerField(this, d, "bank", kComputed, "Bank");
    arforma = DefineIntegerField(this, d, "arforma", kComputed, "Árforma"_a);
    szamlaszamforma = DefineIntegerField(this, d, "szamlaszamforma", kComputed, "Számlaszám forma"_a);
    devizas = DefineBooleanField(this, d, "devizas", kComputed, "Devizás"_a);
    devizanem = DefineStringField(this, d, "devizanem", 5, kComputed, "Devizanem");
    tombtipus = DefineSmallintField(this, d, "tombtipus", kComputed, "Típus"_a);
    idoszak = DefineStringField(this, d, "idoszak", 5, kComputed, "Időszak"_a);
    zarolt = DefineBooleanField(this, d, "zarolt", kComputed, "Zárolt"_a);
    blokknyomtatas = DefineBooleanField(this, d, "blokknyomtatas", kComputed, "Blokknyomtatás"_a);
    NewIndexDef("szamlaallomany_azon", "allomanyjelleg;allomanykod", true, true, false, this);
    // findPad relies on this index being the current one: its two key values are given in this
    // column order, kind and then code.
    SetIndexName("szamlaallomany_azon");
}

void TDBWSzamlaallomanyCDS::recordToFields(const szamlaallomany_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    // A provisional number, not the packed pad key. Code that wants to read id as a key has to run
    // SyncSzamlaallomanyAzon with mode 2 first.
    id->SetAsInteger(RecordCount() + 1);
    bitsToFields(this, kKerekBits, r->kerekertek);
    bitsToFields(this, kFolyoszamlaBits, r->folyoszamlara);
    bank->SetAsInteger(settingOf(r->rogzitesido));
    arforma->SetAsInteger(settingOf(r->rogzitesdatum));
    szamlaszamforma->SetAsInteger(settingOf(r->rogzitette));
    // An empty code becomes null, so a pad without a currency differs from one with a text value.
    AnsiString currency = charsOf(r->modositasido);
    if (currency.IsEmpty()) devizanem->Clear();
    else devizanem->SetAsString(currency);
    // One short holds two settings: 7 reads as type 6 with the currency flag on, 6 as type 6 with
    // it off.
    tombtipus->SetAsInteger(static_cast<int16_t>(r->azonnalnyomtat & ~1));
    devizas->SetAsBoolean(r->azonnalnyomtat & 1);
    idoszak->SetAsString(charsOf(r->modositasdatum));
}

bool TDBWSzamlaallomanyCDS::fieldsToRecord(szamlaallomany_rec* r) {
    if (!r || !hasCurrentRow()) return false;
    // Checked before anything is written, so a refused setting leaves the record as it was.
    for (TIntegerField* f : {bank, arforma, szamlaszamforma}) CheckMemberRange(f->AsInteger(), 0, kSettingMax, f->DisplayName());

    // Has to come first: it also copies the audit fields and the raw shorts, and would wipe out
    // the packed settings if it ran after them. For the same reason an edit of the raw kerekertek,
    // folyoszamlara or azonnalnyomtat field has no effect on the record; the flags and tombtipus
    // decide.
    TStructCDS::fieldsToRecord(r);
    r->kerekertek = fieldsToBits(this, kKerekBits);
    r->folyoszamlara = fieldsToBits(this, kFolyoszamlaBits);
    r->rogzitesido = bank->AsInteger();
    r->rogzitesdatum = arforma->AsInteger();
    r->rogzitette = szamlaszamforma->AsInteger();
    r->modositasido = charsMember(devizanem);
    // the type's own bit 0 would read back as the currency flag: the flag alone decides it
    r->azonnalnyomtat = static_cast<int16_t>((tombtipus->AsInteger() & ~1) | (devizas->AsBoolean() ? 1 : 0));
    // A null period is stored as 0, without going through the text conversion.
    r->modositasdatum = idoszak->IsNull() ? 0 : charsMember(idoszak);
    return true;
}

// ---- store ----

SzamlaallomanyCDSStore::SzamlaallomanyCDSStore(TDBWSzamlaallomanyCDS* dataSet, int rowLimit)
    : CDSRecStore(dataSet, rowLimit), pads_(dataSet) {}

// An address record says nothing here about its pad, it simply lands on the current row; it must
// therefore arrive while its own pad is current.
bool SzamlaallomanyCDSStore::receive(const void* record, int kind) {
    if (!pads_ || !record) return false;
    if (kind == 0) return CDSRecStoreBase::receive(record, 0);
    // Unknown kinds are turned away before WorkOnCurrentRow can put the row into edit state.
    if (kind != dbrec::szamla::SZAMLAALLOMANY && kind != dbrec::szamla::SZAMLACIM) return false;
    return WorkOnCurrentRow(pads_, [&] {
        if (kind == dbrec::szamla::SZAMLAALLOMANY) return CDSRecStoreBase::receive(record, 0);
        const auto* address = static_cast<const szamlacim_rec*>(record);
        // The length is bounded by the member size less one, so a name that fills the member
        // without a terminator is not read past its end.
        pads_->bankszamla->SetAsString(
            AnsiString(address->nev1, static_cast<int>(strnlen(address->nev1, sizeof address->nev1 - 1))));
        return true;
    });
}
// ---- pad keys ----

int PackAllomanyAzon(int kind, int code) {
    // Kind 3 with code 12 gives 30012. Code 10000 would give 40000, which is also kind 4 with code
    // 0, hence the limit.
    if (code < 0 || code > kMaxAllomanykod)
        RefuseRecordValue("Állománykód"_a, IntToStr(code), "a tömb kódja 0 és 9999 között lehet"_a);
    return kind * 10000 + code;
}

// Undoes PackAllomanyAzon: 30012 gives kind 3 and code 12.
void SplitAllomanyAzon(int packed, int& kind, int& code) {
    kind = packed / 10000;
    code = packed % 10000;
}

// The mode decides which parameters are input: in mode 2 kind and code are read, otherwise they
// are overwritten. packed may be null in both directions.
int ConvertAllomanyAzon(int* packed, int& kind, int& code, int mode) {
    if (mode == 2) {
        // A refused code throws here, before *packed is touched.
        int v = PackAllomanyAzon(kind, code);
        if (packed) *packed = v;
        return v;
    }
    int v = packed ? *packed : 0;
    SplitAllomanyAzon(v, kind, code);
    return v;
}

// Each row is posted on its own, so when a code is refused in mode 2 the rows before it keep their
// new id.
void SyncSzamlaallomanyAzon(TDBWSzamlaallomanyCDS* pads, int mode) {
    pads->First();
    while (!pads->Eof()) {
        int kind = 0, code = 0, packed = 0;
        // Worked out before Edit, so a refused code does not leave the row in edit state.
        if (mode == 2) packed = PackAllomanyAzon(pads->allomanyjelleg->AsInteger(), pads->allomanykod->AsInteger());
        else SplitAllomanyAzon(pads->id->AsInteger(), kind, code);
        pads->Edit();
        if (mode == 2) {
            pads->id->SetAsInteger(packed);
        } else {
            pads->allomanyjelleg->SetAsInteger(kind);
            pads->allomanykod->SetAsInteger(code);
        }
        pads->Post();
        pads->Next();
    }
}

// ---- lookups ----

namespace {

// A null dataset counts as a pad not found, which lets the loaders below run without one.
bool findPad(TDBWSzamlaallomanyCDS* pads, int kind, int code) {
    return pads && pads->FindKey({Variant(kind), Variant(code)});
}

}  // namespace

// Both outcomes write all three members, so a struct used for one pad carries nothing over to the
// next. With kerekertek = 5 the result is adoalap 0, afa 2, vegosszeg 0.
void LoadSzamlatombFlags(SzamlatombKerekites& k, int kind, int code) {
    if (!findPad(k.pads, kind, code)) {
        k.adoalap = k.afa = k.vegosszeg = 0;
        return;
    }
    k.adoalap = k.pads->kerekadoalap->AsBoolean() ? 0 : 2;
    k.afa = k.pads->kerekafa->AsBoolean() ? 0 : 2;
    k.vegosszeg = k.pads->kerekvegosszeg->AsBoolean() ? 0 : 2;
}

void LoadSzamlatombDeviza(SzamlatombDeviza& c, int kind, int code) {
    // The defaults are set before the lookup, since the early returns below rely on them and the
    // struct may still hold another pad's values.
    c.devizas = false;
    c.devizanem = AnsiString();
    c.valtasiegyseg = 1;
    if (!findPad(c.pads, kind, code)) return;
    c.devizas = c.pads->devizas->AsBoolean();
    c.devizanem = c.pads->devizanem->AsString();
    // Without a code or a currency dataset the unit stays 1. The code is taken over whatever the
    // currency flag says, so callers must look at devizas too.
    if (c.devizanem.IsEmpty() || !c.currencies) return;
    c.valtasiegyseg = c.currencies->valtasiegyseg(c.devizanem);
}

// Fills the row through its fields and neither starts an edit nor posts; both are up to the
// caller.
void SetNewPadValues(TDBWSzamlaallomanyCDS* pad, int kind, int code, int type, int year) {
    pad->allomanyjelleg->SetAsInteger(kind);
    pad->allomanykod->SetAsInteger(code);
    // A four-digit year just fills the four characters that the period has in the record.
    pad->idoszak->SetAsString(AnsiString(year));
    // Bit 0 of the type is not kept when the record is written; devizas supplies that bit.
    pad->tombtipus->SetAsInteger(type);
    pad->szamlaszamforma->SetAsInteger(1);
    pad->mennytizedes->SetAsInteger(0);
    pad->arforma->SetAsInteger(1);
    // The three rounding switches turned on mean 0 decimals in LoadSzamlatombFlags.
    for (TBooleanField* on : {pad->kerekadoalap, pad->kerekafa, pad->kerekvegosszeg, pad->devizaafas, pad->osszesitendo})
        on->SetAsBoolean(true);
    for (TBooleanField* off : {pad->folyamatostelj, pad->azonnalinyomtatas, pad->eszamla, pad->raktarikonyveles,
                               pad->blokknyomtatas, pad->kiegyenlites, pad->devizas, pad->zarolt})
        off->SetAsBoolean(false);
    pad->raktarkod->SetAsInteger(0);
    pad->vevokod->SetAsInteger(0);
}
