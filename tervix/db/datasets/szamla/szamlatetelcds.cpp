/*
 * Maps invoice item rows and their posting records to datasets and keeps the values derived from
 * an item in step with it. An item's VAT type, price form and currency have no members of their
 * own: they travel as semicolon-separated text in the toltelek bytes, unpacked when a record is
 * loaded and packed again when it is written. The item row operations do the same on rows already
 * loaded, and their mode picks both the direction and the rows. Operations that use the VAT key
 * list change its order for the time of the walk and put it back afterwards.
 */
#include "tervix/db/datasets/szamla/szamlatetelcds.h"

#include <cstring>

#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/recvalues.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "platform/sys/fieldcodes.h"

namespace {

// Has to stay 12: arrays of this size are passed to BuildTetelToltelek, whose parameter is a
// reference to exactly 12 bytes.
constexpr size_t kToltelek = sizeof(szamlatetel_rec::toltelek);
constexpr int kDevnemChars = 3;

// VAT type 2, price form 15 and EUR give "2;15;EUR". The separators and a full currency code take
// 5 of the 12 bytes, leaving 7 for the two numbers together.
AnsiString fillerText(const TetelToltelek& v) {
    return IntToStr(v.afatipus) + ";" + IntToStr(v.arforma) + ";" + v.devnem.SubString(1, kDevnemChars);
}

}  // namespace

// Accepts shortened text: "2" sets only afatipus and "2;15" also arforma, while the remaining
// values keep the defaults of TetelToltelek.
TetelToltelek ParseTetelToltelek(const unsigned char* filler, size_t size) {
    TetelToltelek v;
    const char* text = reinterpret_cast<const char*>(filler);
    // The filler has no terminator when all its bytes are in use, so the length is bounded by
    // size.
    AnsiString s(text, static_cast<int>(strnlen(text, size)));
    int first = s.Pos(";");
    // The pointer into the temporary substring is valid only until this statement ends, so it is
    // passed on at once and not kept.
    v.afatipus = LeadingDecimal(first ? s.SubString(1, first - 1).c_str() : s.c_str());
    if (!first) return v;
    AnsiString rest = s.SubString(first + 1, s.Length());
    int second = rest.Pos(";");
    v.arforma = LeadingDecimal(second ? rest.SubString(1, second - 1).c_str() : rest.c_str());
    if (!second) return v;
    // s.Length() is more than what is left; SubString stops at the end of the text.
    AnsiString currency = rest.SubString(second + 1, s.Length());
    // Text after a third semicolon is dropped: "2;15;EUR;x" still gives EUR.
    int third = currency.Pos(";");
    if (third) currency = currency.SubString(1, third - 1);
    v.devnem = currency.SubString(1, kDevnemChars);
    return v;
}

// Counterpart of ParseTetelToltelek; label names the field for the length check.
void BuildTetelToltelek(const TetelToltelek& values, unsigned char (&filler)[12], const AnsiString& label) {
    AnsiString text = fillerText(values);
    // Must come before the copy, which takes the text's own length and has no limit of its own.
    CheckTextFits(text, kToltelek, label);
    // Zeroing the rest marks the end of a short text for the parser and leaves no bytes of an
    // earlier, longer one.
    std::memset(filler, 0, kToltelek);
    std::memcpy(filler, text.c_str(), static_cast<size_t>(text.Length()));
}

// ---- TDBWSzamlatetelCDS ----

TDBWSzamlatetelCDS::TDBWSzamlatetelCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szamlatetel_rec;
    auto* d = &descriptors_;
    allomanyjelleg = DefineIntegerField(this, d, "allomanyjelleg", offsetof(R, allomanyjelleg), "Állományjelleg"_a);
    allomanykod = DefineIntegerField(this, d, "allomanykod", offsetof(R, allomanykod), "Állománykód"_a);
    tetelszam = DefineIntegerField(this, d, "tetelszam", offsetof(R, tetelszam), "Tételszám"_a);
    tetelsorszam = DefineIntegerField(this, d, "tetelsorszam", offsetof(R, tetelsorszam), "Tételsorszám"_a);
    tetelkod = DefineStringField(this, d, "tetelkod", sizeof(R::tetelkod), offsetof(R, tetelkod), "Tételkód"_a);
    arukod = DefineStringField(this, d, "arukod", sizeof(R::arukod), offsetof(R, arukod), "Árukód"_a);
    megnevezes = DefineStringField(this, d, "megnevezes", sizeof(R::megnevezes), offsetof(R, megnevezes),
                                   "Megnevezés"_a);
    mennyiseg = DefineFloatField(this, d, "mennyiseg", offsetof(R, mennyiseg), "Mennyiség"_a);
    egysegnev = DefineStringField(this, d, "egysegnev", sizeof(R::egysegnev), offsetof(R, egysegnev), "Egység"_a);
    afakulcs = DefineFloatField(this, d, "afakulcs", offsetof(R, afakulcs), "Áfakulcs"_a);
    itj = DefineStringField(this, d, "itj", sizeof(R::itj), offsetof(R, itj), "ITJ");
    arbevfkvszla = DefineStringField(this, d, "arbevfkvszla", sizeof(R::arbevfkvszla), offsetof(R, arbevfkvszla),
                                     "Árbev.fkv.szla"_a);
    nyilvar = DefineFloatField(this, d, "nyilvar", offsetof(R, nyilvar), "Nyilv.ár"_a);
    arformaar = DefineFloatField(this, d, "arformaar", offsetof(R, arformaar), "Árforma ár"_a);
    kedvar = DefineFloatField(this, d, "kedvar", offsetof(R, kedvar), "Kedvezményes ár"_a);
    kialar = DefineFloatField(this, d, "kialar", offsetof(R, kialar), "Eladási ár"_a);
    raktarkod = DefineIntegerField(this, d, "raktarkod", offsetof(R, raktarkod), "Raktárkód"_a);
    toltelek = NewBytesField("toltelek", static_cast<int>(kToltelek), this);
    // The bytes field is created directly, so it has to be registered with its offset by hand to
    // take part in the record copy.
    addField(toltelek, offsetof(R, toltelek), static_cast<int>(kToltelek), toltelek->Index(), "Töltelék"_a);
    // From here on the fields have no member in the record. afatipus, arforma and devnem are
    // filled from toltelek on loading; the amounts stay empty until a calculation sets them.
    afatipus = DefineIntegerField(this, d, "afatipus", kComputed, "Áfatípus"_a);
    arforma = DefineIntegerField(this, d, "arforma", kComputed, "Árforma"_a);
    nettoertek = DefineFloatField(this, d, "nettoertek", kComputed, "Nettó érték"_a);
    afakod = DefineStringField(this, d, "afakod", 7, kComputed, "ÁFAkulcs"_a);
    // Three characters and the terminating zero.
    devnem = DefineStringField(this, d, "devnem", 4, kComputed, "Devizanem");
    afaertek = DefineFloatField(this, d, "afaertek", kComputed, "ÁFA érték"_a);
    bruttoertek = DefineFloatField(this, d, "bruttoertek", kComputed, "Bruttó érték"_a);
    devnettoertek = DefineFloatField(this, d, "devnettoertek", kComputed, "Nettó deviza"_a);
    devafaertek = DefineFloatField(this, d, "devafaertek", kComputed, "ÁFA deviza"_a);
    devbruttoertek = DefineFloatField(this, d, "devbruttoertek", kComputed, "Bruttó deviza"_a);
    devkialar = DefineFloatField(this, d, "devkialar", kComputed, "Nyilv.ár"_a);
    NewIndexDef("szamlatetel_azon", "allomanyjelleg;allomanykod;tetelszam;tetelsorszam", true, true, false, this);
    SetIndexName("szamlatetel_azon");
}

// The base class copies the stored members first; the three packed values are then taken from the
// record's bytes, not from the toltelek field.
void TDBWSzamlatetelCDS::recordToFields(const szamlatetel_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    TetelToltelek v = ParseTetelToltelek(r->toltelek, kToltelek);
    afatipus->SetAsInteger(v.afatipus);
    arforma->SetAsInteger(v.arforma);
    devnem->SetAsString(v.devnem);
}

bool TDBWSzamlatetelCDS::fieldsToRecord(szamlatetel_rec* r) {
    if (!r || !hasCurrentRow()) return false;
    TetelToltelek v{afatipus->AsInteger(), arforma->AsInteger(), devnem->AsString()};
    unsigned char filler[kToltelek];
    // Built before the record is touched, so that values rejected here leave the record as it was.
    BuildTetelToltelek(v, filler, afatipus->DisplayName());
    TStructCDS::fieldsToRecord(r);
    // Has to follow the base copy, which writes the toltelek field into the same bytes. The three
    // separate fields thus win over an outdated toltelek.
    std::memcpy(r->toltelek, filler, kToltelek);
    return true;
}

// ---- postings ----

TDBWSzlaanyagkontirCDS::TDBWSzlaanyagkontirCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szlaanyagkontir_rec;
    auto* d = &descriptors_;
    arugyujto1 = DefineStringField(this, d, "arugyujto1", sizeof(R::arugyujto1), offsetof(R, arugyujto1),
                                   "Munkaszám"_a);
    arugyujto2 = DefineStringField(this, d, "arugyujto2", sizeof(R::arugyujto2), offsetof(R, arugyujto2),
                                   "Költséghely"_a);
    anyagtetelszam = DefineStringField(this, d, "anyagtetelszam", sizeof(R::anyagtetelszam),
                                       offsetof(R, anyagtetelszam), "Könyvelésszám"_a);
    arukonyvszam = DefineStringField(this, d, "arukonyvszam", sizeof(R::arukonyvszam), offsetof(R, arukonyvszam),
                                     "Könyvelésszám"_a);
    // The record holds no invoice key, so this call adds the three key fields, stores them in the
    // members passed by reference and names the index over them.
    DefineInvoiceOwnerKey(this, d, "szlaanyagkontir_azon", allomanyjelleg, allomanykod, tetelszam);
}

TDBWSzlapenzkontirCDS::TDBWSzlapenzkontirCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szlapenzkontir_rec;
    auto* d = &descriptors_;
    // the stored fields show their names
    vevofkvszla = DefineStringField(this, d, "vevofkvszla", sizeof(R::vevofkvszla), offsetof(R, vevofkvszla), "");
    afatipuskod = DefineIntegerField(this, d, "afatipuskod", offsetof(R, afatipuskod), "");
    arbevgyujto = DefineStringField(this, d, "arbevgyujto", sizeof(R::arbevgyujto), offsetof(R, arbevgyujto), "");
    masodlagosfkvszla = DefineStringField(this, d, "masodlagosfkvszla", sizeof(R::masodlagosfkvszla),
                                          offsetof(R, masodlagosfkvszla), "");
    bizjelleg = DefineSmallintField(this, d, "bizjelleg", offsetof(R, bizjelleg), "");
    bizadatbaziskod = DefineSmallintField(this, d, "bizadatbaziskod", offsetof(R, bizadatbaziskod), "");
    biztetelszam = DefineIntegerField(this, d, "biztetelszam", offsetof(R, biztetelszam), "");
    // Same owner key as in the material postings, under an index name of its own.
    DefineInvoiceOwnerKey(this, d, "szlapenzkontir_azon", allomanyjelleg, allomanykod, tetelszam);
}

// ---- item row operations ----

void SyncTetelToltelek(TField* filler, szamlatetel_rec* record, TField* afatipus, TField* arforma, TField* devnem,
                       int mode) {
    // Mode 2 alone unpacks the filler into the fields; all other modes, 3 included, pack the
    // fields into the filler.
    if (mode == 2) {
        // Zeroed so that an empty filler field is parsed as empty text.
        unsigned char bytes[kToltelek] = {};
        if (!filler->IsNull()) filler->GetData(bytes);
        TetelToltelek v = ParseTetelToltelek(bytes, kToltelek);
        afatipus->SetAsInteger(v.afatipus);
        arforma->SetAsInteger(v.arforma);
        devnem->SetAsString(v.devnem);
        return;
    }
    TetelToltelek v{afatipus->AsInteger(), arforma->AsInteger(), devnem->AsString()};
    unsigned char bytes[kToltelek];
    BuildTetelToltelek(v, bytes, afatipus->DisplayName());
    // Given a record, the bytes go there and the dataset's filler field stays unchanged.
    if (record) std::memcpy(record->toltelek, bytes, kToltelek);
    else filler->SetData(bytes);
}

// Modes 0 and 1 leave the target alone. The product is not rounded: 3 times 10.25 stays 30.75,
// where TetelSzamitas::calcTetel rounds to the net decimals.
void CalcTetelNetto(TField* target, TField* quantity, TField* price, int mode) {
    if (mode == 2 || mode == 3) target->SetAsFloat(quantity->AsFloat() * price->AsFloat());
}

namespace {

// The key list ordered for the mode while the items are walked; order and row put back.
void withKeyOrder(TAfakulcsCDS* keys, int mode, const std::function<void()>& work) {
    AnsiString index;
    int kind = 0;
    SaveIndex(keys, index, kind);
    TBookmark mark = keys->GetBookmark();
    // The order depends on the mode, so the work has to use the same mode as this call.
    keys->SetIndexFieldNames(mode == 2 || mode == 3 ? "ertek" : "kod");
    auto restore = [&] {
        // A kind of 0 after SaveIndex is treated as no index to return to, and the name is cleared
        // instead.
        if (kind) RestoreIndex(keys, index, kind);
        else keys->SetIndexName("");
        // The row is looked for after the order is back, and only if the bookmark still points to
        // a row.
        if (!mark.empty() && keys->BookmarkValid(mark)) keys->GotoBookmark(mark);
    };
    try {
        work();
    } catch (...) {
        // An error in the work must not leave the shared key list in the temporary order, so it is
        // restored before the error goes on to the caller.
        restore();
        throw;
    }
    restore();
}

// Keeps the argument list in one place, so both update operations treat the VAT fields of a row
// alike.
void syncItemVat(TDBWSzamlatetelCDS* items, TAfakulcsCDS* keys, TField* print, int mode) {
    keys->syncAfaFields(items->afakulcs, items->afakod, print, items->arukod, items->megnevezes, items->kialar, mode);
}

}  // namespace

// The key order is set outside the walk, so it changes once per call and not once per item.
void UpdateTetelAfaFields(TDBWSzamlatetelCDS* items, int mode, TAfakulcsCDS* keys, TField* print) {
    withKeyOrder(keys, mode, [&] { ForRowsByMode(items, mode, [&] { syncItemVat(items, keys, print, mode); }); });
}

// Modes 0 and 1 sync the VAT fields and pack the filler but leave both net amounts. Mode 2 unpacks
// the filler and computes the nets on every row. Mode 3 computes them on the current row but packs
// the filler, so there the separate fields must already be right.
void UpdateTetelErtekek(TDBWSzamlatetelCDS* items, int mode, TAfakulcsCDS* keys, TField* print) {
    withKeyOrder(keys, mode, [&] {
        ForRowsByMode(items, mode, [&] {
            syncItemVat(items, keys, print, mode);
            SyncTetelToltelek(items->toltelek, nullptr, items->afatipus, items->arforma, items->devnem, mode);
            CalcTetelNetto(items->nettoertek, items->mennyiseg, items->kialar, mode);
            // Taken from the second-currency price, not converted from nettoertek, so the two nets
            // are independent products here.
            CalcTetelNetto(items->devnettoertek, items->mennyiseg, items->devkialar, mode);
        });
    });
}

// Finds the highest pontossag among the price forms the items use. Forms with pontossag 2 and 4
// give 4; no items, or none with a known form, give 0. The items are left at their end, while the
// price forms return to their row.
int MaxTetelArformaErtek(TDBWSzamlatetelCDS* items, TDBWArformaCDS* priceForms) {
    TBookmark mark = priceForms->GetBookmark();
    int best = 0;
    for (items->First(); !items->Eof(); items->Next()) {
        int form = items->arforma->AsInteger();
        // Codes of 0 or below count as no price form and are not looked up. FindKey needs the
        // price forms ordered by their code.
        if (form > 0 && priceForms->FindKey({Variant(form)}) && priceForms->pontossag->AsInteger() > best)
            best = priceForms->pontossag->AsInteger();
    }
    if (!mark.empty() && priceForms->BookmarkValid(mark)) priceForms->GotoBookmark(mark);
    return best;
}
