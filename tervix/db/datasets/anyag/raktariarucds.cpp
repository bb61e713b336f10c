/*
 * Assembles rows that join an item with its stock record, running total, secondary code and five
 * prices, and fills them from the stock database. Tables of members drive the conversion of the
 * item and stock records, while small writers set the fields of the other parts. The store picks
 * the writer by part key and decides whether a part opens its own row or joins one the caller has
 * begun. ReadRaktariaruRow looks up the records of one item and hands them to the store between
 * startRow and finishRow. ReadRaktariaruRows does this for many items, reading each batch's keys
 * ahead first.
 */
#include "tervix/db/datasets/anyag/raktariarucds.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/rowmodes.h"
#include "tervix/db/engine/rdmdb.h"

namespace {

// How a record member reaches its field in the view's own conversions.
enum class Member { Text, Long, Short, Byte, Float, Double };

// Ties one field of a view to one member of a record. The field pointer belongs to the view, so an
// entry is good only as long as that view lives. The width counts the terminating NUL and is 0 for
// numbers, whose size follows from kind.
struct MemberField {
    TField* field;
    int offset;
    Member kind;
    int width;  // char[width] of a text
};

// Copies the bytes instead of casting the pointer, so the member may lie at any alignment. T has
// to be the member's exact type, since its size decides how many bytes are read.
template <class T>
T Get(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The counterpart of Get. Callers name T explicitly: were it deduced from the value, a wider
// argument would write past the member into its neighbour.
template <class T>
void Put(char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Member to field: a text up to its NUL, numbers as they are (one-byte and short members as
// signed numbers); no field is set to null.
void ToField(const MemberField& m, const void* record) {
    const char* p = static_cast<const char*>(record) + m.offset;
    switch (m.kind) {
        case Member::Text:
            // The search for the NUL stops at width - 1, so a text that fills its member without
            // one is still read within bounds; a char[17] gives at most 16 characters.
            m.field->SetAsString(AnsiString(p, static_cast<int>(strnlen(p, static_cast<size_t>(m.width - 1)))));
            break;
        case Member::Long: m.field->SetAsInteger(Get<int32_t>(p)); break;
        case Member::Short: m.field->SetAsInteger(Get<int16_t>(p)); break;
        case Member::Byte: m.field->SetAsInteger(static_cast<signed char>(*p)); break;
        case Member::Float: m.field->SetAsFloat(Get<float>(p)); break;
        case Member::Double: m.field->SetAsFloat(Get<double>(p)); break;
    }
}

// Field to member: a null field gives an empty text or 0.
void ToMember(const MemberField& m, void* record) {
    char* p = static_cast<char*>(record) + m.offset;
    switch (m.kind) {
        case Member::Text: {
            // Clearing the full width first removes the tail of a longer former text. As at most
            // width - 1 bytes are copied afterwards, the last byte stays NUL.
            std::memset(p, 0, static_cast<size_t>(m.width));
            AnsiString text = m.field->AsString();
            std::memcpy(p, text.c_str(), std::min<size_t>(static_cast<size_t>(text.Length()), m.width - 1));
            break;
        }
        case Member::Long: Put<int32_t>(p, m.field->AsInteger()); break;
        case Member::Short: Put<int16_t>(p, static_cast<int16_t>(m.field->AsInteger())); break;
        case Member::Byte: *p = static_cast<char>(m.field->AsInteger()); break;
        case Member::Float: Put<float>(p, static_cast<float>(m.field->AsFloat())); break;
        case Member::Double: Put<double>(p, m.field->AsFloat()); break;
    }
}

// Offset and width are both taken from the record's declaration, so the tables below follow a
// change of a member's length. A changed number type still needs its kind corrected by hand.
#define TEXT_OF(R, m) offsetof(R, m), Member::Text, static_cast<int>(sizeof(R::m))
#define NUM_OF(R, m, kind) offsetof(R, m), Member::kind, 0

// One table serves both directions, writeRecord through ToField and readRecord through ToMember,
// so a member added here is read and written alike. It is built anew on each call because it holds
// the field pointers of the view passed in.
std::vector<MemberField> ItemMembers(const TDBWRaktariaruCDS* v) {
    using R = arutorzs_rec;
    return {
        {v->cikkszam, TEXT_OF(R, cikkszam)},       {v->cikkcsoport, NUM_OF(R, cikkcsoport, Long)},
        {v->nev, TEXT_OF(R, nev)},                 {v->idegennev, TEXT_OF(R, idegennev)},
        {v->itj, TEXT_OF(R, itj)},                 {v->mennyegyseg, TEXT_OF(R, mennyegyseg)},
        {v->afakulcs, NUM_OF(R, afakulcs, Float)}, {v->termekado, NUM_OF(R, termekado, Float)},
        {v->kozvkoltseg, NUM_OF(R, kozvkoltseg, Float)}, {v->koltsegszorzo, NUM_OF(R, koltsegszorzo, Float)},
        {v->fkvtipus, NUM_OF(R, fkvtipus, Long)},  {v->termek, NUM_OF(R, termek, Byte)},
        {v->egyediazonosito, NUM_OF(R, egyediazonosito, Byte)}, {v->specialis, NUM_OF(R, specialis, Byte)},
        {v->ketegyseges, NUM_OF(R, ketegyseges, Byte)}, {v->mennyegyseg2, TEXT_OF(R, mennyegyseg2)},
        {v->szamlalo, NUM_OF(R, szamlalo, Float)}, {v->nevezo, NUM_OF(R, nevezo, Float)},
    };
}

// Used only from record to fields; the stock part of a row is not written back here. The raktarkod
// set from this table is also the code by which UpdateRaktariaruAfaFields looks up the warehouse
// name.
std::vector<MemberField> StockMembers(const TDBWRaktariaruCDS* v) {
    using R = raktartorzs_rec;
    return {
        {v->raktarkod, NUM_OF(R, raktarkod, Long)},         {v->nyilvar, NUM_OF(R, nyilvar, Double)},
        {v->korrkoltseg, NUM_OF(R, korrkoltseg, Double)},   {v->utolsoftar, NUM_OF(R, utolsoftar, Double)},
        {v->utolsodevar, NUM_OF(R, utolsodevar, Double)},   {v->szallcikkszam, TEXT_OF(R, szallcikkszam)},
        {v->szallitokod, TEXT_OF(R, szallitokod)},          {v->evzarastorles, NUM_OF(R, evzarastorles, Byte)},
        {v->minszamitassal, NUM_OF(R, minszamitassal, Byte)}, {v->minmennyiseg, NUM_OF(R, minmennyiseg, Double)},
        {v->maxmennyiseg, NUM_OF(R, maxmennyiseg, Double)}, {v->minertek, NUM_OF(R, minertek, Double)},
        {v->maxertek, NUM_OF(R, maxertek, Double)},         {v->vamtarifakod, TEXT_OF(R, vamtarifakod)},
        {v->mnbkod, TEXT_OF(R, mnbkod)},                    {v->idoszakegyseg, NUM_OF(R, idoszakegyseg, Short)},
        {v->figyelendo, NUM_OF(R, figyelendo, Short)},      {v->inkurrens, NUM_OF(R, inkurrens, Short)},
        {v->atfutas, NUM_OF(R, atfutas, Short)},            {v->eladottmenny, NUM_OF(R, eladottmenny, Double)},
        {v->idoszakatlag, NUM_OF(R, idoszakatlag, Double)}, {v->szamitasimod, NUM_OF(R, szamitasimod, Short)},
        {v->beertek, NUM_OF(R, beertek, Double)},           {v->kiertek, NUM_OF(R, kiertek, Double)},
        {v->eladasiertek, NUM_OF(R, eladasiertek, Double)}, {v->elabe, NUM_OF(R, elabe, Double)},
    };
}

#undef TEXT_OF
#undef NUM_OF

}  // namespace

// The fields are created in the order of the numbers the header refers to: 0 to 17 are the item
// members, 18 and 19 the VAT texts, 20 to 22 the flags. A field inserted among them shifts those
// numbers, and fieldCount has to grow with any addition.
TDBWRaktariaruCDS::TDBWRaktariaruCDS(TComponent* owner) : TRecCDS(owner) {
    // Takes the number of visible characters and adds one for the NUL, so 16 characters for
    // cikkszam give a field size of 17, the length the item number has in the lookup keys.
    auto text = [this](const char* name, int characters, const AnsiString& label) {
        TStringField* f = NewStringField(name, characters + 1, this);
        f->SetDisplayLabel(label);
        return f;
    };
    // Being generic, it returns the same pointer type it is given, so integer, small, byte, real
    // and flag can each assign to members of their own field class.
    auto number = [this](auto* f, const AnsiString& label) {
        f->SetDisplayLabel(label);
        return f;
    };
    auto integer = [&](const char* n, const AnsiString& l) { return number(NewIntegerField(n, 0, this), l); };
    auto small = [&](const char* n, const AnsiString& l) { return number(NewSmallintField(n, 0, this), l); };
    auto byte = [&](const char* n, const AnsiString& l) { return number(NewByteField(n, 0, this), l); };
    auto real = [&](const char* n, const AnsiString& l) { return number(NewFloatField(n, 0, this), l); };
    auto flag = [&](const char* n, const AnsiString& l) { return number(NewBooleanField(n, 0, this), l); };

    cikkszam = text("cikkszam", 16, "Cikkszám"_a);
    cikkcsoport = integer("cikkcsoport", "Cikkcsoport");
    nev = text("nev", 30, "Név"_a);
    idegennev = text("idegennev", 30, "Idegen név"_a);
    itj = text("itj", 15, "SZJ");
    mennyegyseg = text("mennyegyseg", 6, "Egység"_a);
    afakulcs = real("afakulcs", "ÁFA kulcs"_a);
    termekado = real("termekado", "Termék adó"_a);
    kozvkoltseg = real("kozvkoltseg", "Közvetlen költség"_a);
    koltsegszorzo = real("koltsegszorzo", "Költség szorzó"_a);
    fkvtipus = integer("fkvtipus", "Főkönyvi típus"_a);
    termek = byte("termek", "Termék"_a);
    egyediazonosito = byte("egyediazonosito", "Egyedi azonosító"_a);
    specialis = byte("specialis", "Speciális"_a);
    ketegyseges = byte("ketegyseges", "Két egységes"_a);
    mennyegyseg2 = text("mennyegyseg2", 6, "Egység"_a);
    szamlalo = real("szamlalo", "Számláló"_a);
    nevezo = real("nevezo", "Nevező"_a);
    afakod = text("afakod", 6, "ÁFA"_a);
    afaprint = text("afaprint", 6, "ÁFA"_a);
    egyediazonositos = flag("egyediazonositos", "Egyedi azonosító"_a);
    specialisaru = flag("specialisaru", "Speciális"_a);
    ketegyseg = flag("ketegyseg", "Két egységes"_a);
    raktarkod = integer("raktarkod", "Raktárkód"_a);
    nyilvar = real("nyilvar", "Nyilvántartási ár"_a);
    korrkoltseg = real("korrkoltseg", "Korrekciós költség"_a);
    utolsoftar = real("utolsoftar", "Utolsó Ft ár"_a);
    utolsodevar = real("utolsodevar", "Utolsó devizás ár"_a);
    szallcikkszam = text("szallcikkszam", 16, "Szállítói cikkszám"_a);
    szallitokod = text("szallitokod", 6, "Szállítói kód"_a);
    evzarastorles = small("evzarastorles", "Évzáráskor törlés"_a);
    minszamitassal = small("minszamitassal", "Minimum mennyiség számítással"_a);
    minmennyiseg = real("minmennyiseg", "Minimális mennyiség"_a);
    maxmennyiseg = real("maxmennyiseg", "Maximum mennyiség"_a);
    minertek = real("minertek", "Minimális érték"_a);
    maxertek = real("maxertek", "Maximum érték"_a);
    vamtarifakod = text("vamtarifakod", 15, "Vámtarifakód"_a);
    mnbkod = text("mnbkod", 4, "Devizanem");
    idoszakegyseg = small("idoszakegyseg", "Időszak egység"_a);
    figyelendo = small("figyelendo", "Figyelendő"_a);
    inkurrens = small("inkurrens", "Inkurrens");
    atfutas = small("atfutas", "Átfutás"_a);
    eladottmenny = real("eladottmenny", "Eladott mennyiség"_a);
    idoszakatlag = real("idoszakatlag", "Időszakátlag"_a);
    szamitasimod = small("szamitasimod", "Számítási mód"_a);
    beertek = real("beertek", "Be érték"_a);
    kiertek = real("kiertek", "Ki érték"_a);
    eladasiertek = real("eladasiertek", "Eladási érték"_a);
    elabe = real("elabe", "ELABÉ"_a);
    vonalkod = text("vonalkod", 19, "Vonalkód"_a);
    szabadkeszlet = real("szabadkeszlet", "Készlet"_a);
    foglaltkeszlet = real("foglaltkeszlet", "Foglalás"_a);
    for (int i = 0; i < raktariaru::kArak; ++i) {
        // The name counts from 1 and the array from 0: ar[0] is the field "ar1" and ar[4] is
        // "ar5".
        std::string name = "ar" + std::to_string(i + 1);
        ar[i] = real(name.c_str(), AnsiString(("Ár"_cp + std::to_string(i + 1)).c_str()));
    }
    NewIndexDef("cikkszam", "cikkszam", true, true, true, this);
    SetIndexName("cikkszam");
}

bool TDBWRaktariaruCDS::writeRecord(const void* record, int) {
    if (!record) return false;
    // The fields come first, because the three flags below are derived from the field values just
    // set rather than from the record.
    for (const MemberField& m : ItemMembers(this)) ToField(m, record);
    egyediazonositos->SetAsBoolean(egyediazonosito->AsInteger() != 0);
    // Only bit 0 counts here: specialis 1 or 3 sets the flag, 0 or 2 clears it.
    specialisaru->SetAsBoolean(BitSet(specialis->AsInteger(), 0));
    ketegyseg->SetAsBoolean(ketegyseges->AsInteger() != 0);
    return true;
}

bool TDBWRaktariaruCDS::readRecord(void* record, int) {
    if (!hasCurrentRow() || !record) return false;
    // Only members listed in the table are written, so the caller should hand in a buffer whose
    // other members already hold what it wants to keep. The flags follow the loop because they
    // override the raw values it has just stored.
    for (const MemberField& m : ItemMembers(this)) ToMember(m, record);
    auto* item = static_cast<arutorzs_rec*>(record);
    item->egyediazonosito = egyediazonositos->AsBoolean() ? 1 : 0;
    item->ketegyseges = ketegyseg->AsBoolean() ? 1 : 0;
    // Bit 0 comes from the flag and the other bits from the field: specialis 3 with the flag
    // cleared gives 2, and 2 with the flag set gives 3.
    item->specialis = static_cast<unsigned char>((item->specialis & ~1u) | (specialisaru->AsBoolean() ? 1u : 0u));
    return true;
}

void WriteRaktariaruRaktartorzs(TDBWRaktariaruCDS* view, const raktartorzs_rec& record) {
    if (!view) return;
    for (const MemberField& m : StockMembers(view)) ToField(m, &record);
}

void WriteRaktariaruMasodcikk(TDBWRaktariaruCDS* view, const masodcikk_rec& record) {
    if (!view) return;
    // Reads at most 19 characters, the length the constructor gives the vonalkod field, and stops
    // earlier at a NUL.
    view->vonalkod->SetAsString(AnsiString(record.vonalkod, static_cast<int>(strnlen(record.vonalkod, 19))));
}

void WriteRaktariaruHalmozas(TDBWRaktariaruCDS* view, const halmozas_rec& record) {
    // The stock is the difference of the two totals: 120 received and 45 issued give 75.
    // Reservations are not subtracted.
    if (view) view->szabadkeszlet->SetAsFloat(record.bevetelmenny - record.kiadasmenny);
}

void WriteRaktariaruEladasiar(TDBWRaktariaruCDS* view, const eladasiar_rec& record, int position) {
    if (view && position >= 0 && position < raktariaru::kArak) view->ar[position]->SetAsFloat(record.ar);
}

// Walks all the given prices and finds each one's form to learn its column. Both datasets are left
// where the search ends, with prices at its end. A column for which no price turns up keeps its
// former value, and if two prices share a form the later one stays. The view's row must already be
// in edit, as nothing here opens or posts it.
void FillRaktariaruArak(TDBWRaktariaruCDS* view, TDBWEladasiarCDS* prices, TDBWArformaCDS* priceForms) {
    if (!view || !prices || !priceForms) return;
    eladasiar_rec price;
    for (prices->First(); !prices->Eof(); prices->Next()) {
        // Cleared for every price, so a member readRecord does not set is 0 and never a leftover
        // of the previous row.
        std::memset(&price, 0, sizeof price);
        if (!prices->readRecord(&price, dbrec::anyag::ELADASIAR)) continue;
        if (!priceForms->FindKey({Variant(price.arforma)})) continue;
        // RecNo counts from 1: a form in the third row gives position 2 and so lands in ar3. Forms
        // from the sixth row on have no column and are dropped.
        int position = priceForms->RecNo() - 1;
        if (position < raktariaru::kArak) WriteRaktariaruEladasiar(view, price, position);
    }
}

void UpdateRaktariaruAfaFields(TDBWRaktariaruCDS* view, const AfaKeyList* keys, TField* warehouseName,
                               TDBWRaktarCDS* warehouses, TField* groupName, TDBWCikkcsoportCDS* groups, int mode) {
    if (!view) return;
    // Constructed before the first sync call and destroyed only on return, so it spans all the
    // rows handled below.
    AfaKeyOrder order(keys, mode);
    bool names = mode == 2 || mode == 3;
    // The work on one row, shared by both paths below. It expects the row to be in edit and leaves
    // posting to whoever opened it. A missing key list, or one without a sync function, skips only
    // the VAT fields; each name needs both its target field and its lookup dataset.
    auto row = [&] {
        if (keys && keys->sync) keys->sync(view->afakulcs, view->afakod, view->afaprint, mode);
        if (!names) return;
        if (warehouseName && warehouses)
            FillFromLookupById(view->raktarkod, warehouseName, warehouses->nev, false, 1, true, false);
        if (groupName && groups) FillFromLookupById(view->cikkcsoport, groupName, groups->nev, false, 1, true, false);
    };
    if (mode != 2) {
        row();
        return;
    }
    // Remembers the current row before the walk moves the cursor, and returns to it when the
    // function is left.
    AutoBookmark back(view);
    for (view->First(); !view->Eof(); view->Next()) {
        // Here each row is opened and posted by the loop itself, unlike in the other modes, where
        // the caller holds the row in edit.
        view->Edit();
        row();
        view->Post();
    }
}

// ---- the receiving store and the row of one item ----

RaktariaruErtekekCDSStore::RaktariaruErtekekCDSStore(TDBWRaktariaruCDS* view, int rowLimit)
    : CDSRecStore(view, rowLimit), view_(view) {}

// The part key alone tells what type the untyped record pointer has, so a key that does not match
// its record would have the wrong structure read. Both item keys lead to the same conversion.
// Apart from the item, whose answer comes from the base store, a known part is always reported as
// accepted.
bool RaktariaruErtekekCDSStore::writePart(const void* record, int partKey) {
    switch (partKey) {
        case 0:
        // The qualified name bypasses the override below; a plain receive would come back here
        // without end.
        case raktariaru::kArutorzs: return CDSRecStoreBase::receive(record, raktariaru::kArutorzs);
        case raktariaru::kRaktartorzs:
            WriteRaktariaruRaktartorzs(view_, *static_cast<const raktartorzs_rec*>(record));
            return true;
        case raktariaru::kEladasiar: {
            const auto* price = static_cast<const eladasiar_rec*>(record);
            // The arforma member is read as a column from 0 to 4, not as a price form code;
            // ReadRaktariaruRow stores the column there beforehand. A value outside that range
            // changes no field, yet the part still counts as accepted.
            WriteRaktariaruEladasiar(view_, *price, price->arforma);
            return true;
        }
        case raktariaru::kHalmozas:
            WriteRaktariaruHalmozas(view_, *static_cast<const halmozas_rec*>(record));
            return true;
        case raktariaru::kMasodcikk:
            WriteRaktariaruMasodcikk(view_, *static_cast<const masodcikk_rec*>(record));
            return true;
        default: return false;
    }
}

bool RaktariaruErtekekCDSStore::receive(const void* record, int partKey) {
    if (!view_ || !record) return false;
    // Records whether this call opened the row. Only then may it post or cancel; a row begun by
    // the caller stays open, even after a refused part, until the caller finishes it.
    bool started = false;
    try {
        if (view_->State() == dsBrowse) {
            if (partKey == 0) {
                // A limit of 0 means none. With a limit of 2 the third record of key 0 is refused
                // before a row is appended; edits of the current row are never counted.
                if (rowLimit_ > 0 && rowsTaken_ >= rowLimit_) return false;
                view_->Append();
            } else {
                view_->Edit();
            }
            started = true;
        }
        bool accepted = writePart(record, partKey);
        if (started) {
            if (accepted) view_->Post();
            else view_->Cancel();
            if (accepted && partKey == 0) ++rowsTaken_;
        }
        return accepted;
    } catch (const EDatabaseError&) {
    } catch (const EConvertError&) {
    }
    // Reached only after a database or conversion error, which is reported as a refusal; other
    // exceptions pass through to the caller.
    if (started) view_->Cancel();
    return false;
}

namespace {

#pragma pack(push, 1)
// Packed because the engine gets these keys as raw bytes: 4 + 17 = 21 here, where normal alignment
// would pad the structure to 24 and spoil the step from key to key in the read-ahead arrays.
struct WarehouseItemKey {
    int32_t raktarkod;
    char cikkszam[17];
};
// Serves two keys: number is the record number for the running totals and the price form for the
// prices. Packing puts it at offset 21, directly after the item number.
struct WarehouseItemLongKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t number;
};
#pragma pack(pop)

// The record of the key, or false when there is none.
template <class R>
bool FindRecord(RDMDb* db, int keyField, const void* key, R* record, int& status) {
    int s = db->findRead(keyField, key, record);
    if (s == S_OKAY) return true;
    // A missing record is no error, so status changes only on a real engine failure. After false
    // the caller tells the two cases apart by status still being S_OKAY.
    if (s != S_NOTFOUND) status = s;
    return false;
}

}  // namespace

// Two results are kept apart: ok tells whether the store accepted the parts, status holds an
// engine error. Either one stops the later lookups, but control still reaches finishRow, so a row
// once started is not left open. An engine error takes precedence over a refusal in the return
// value.
int ReadRaktariaruRow(RDMDb* stock, RaktariaruErtekekCDSStore& store, int32_t warehouse, const arutorzs_rec& item,
                      const int32_t (&priceForms)[raktariaru::kArak]) {
    if (!stock) return -4;
    store.startRow();
    int status = S_OKAY;
    bool ok = store.receive(&item, raktariaru::kArutorzs);

    WarehouseItemKey key{};
    key.raktarkod = warehouse;
    std::memcpy(key.cikkszam, item.cikkszam, sizeof key.cikkszam);
    raktartorzs_rec stockRecord;
    // The running totals are searched only when the item has a stock record in this warehouse;
    // without one, neither the stock fields nor szabadkeszlet are written.
    if (ok && FindRecord(stock, dbrec::anyag::K_RAKTARTORZS_AZON, &key, &stockRecord, status)) {
        ok = store.receive(&stockRecord, raktariaru::kRaktartorzs);
        // the first running-total record of the item in the warehouse
        WarehouseItemLongKey totals{};
        totals.raktarkod = warehouse;
        std::memcpy(totals.cikkszam, item.cikkszam, sizeof totals.cikkszam);
        // The lowest possible number makes the search land on the item's first running-total
        // entry, whatever number that carries.
        totals.number = INT32_MIN;
        WarehouseItemLongKey found{};
        int s = stock->findKeyOrNextRead(dbrec::anyag::K_HALMOZAS_AZON, &totals, &found);
        // The search may move on to the next key in the file, which can belong to another item or
        // warehouse, so both parts are compared before the record is read.
        if (s == S_OKAY && found.raktarkod == warehouse &&
            std::strncmp(found.cikkszam, item.cikkszam, sizeof found.cikkszam) == 0) {
            halmozas_rec running;
            s = stock->recRead(running);
            if (s == S_OKAY && ok) ok = store.receive(&running, raktariaru::kHalmozas);
        }
        // At this point s is the result of the key search or, after a match, of reading the
        // record. An earlier error from the stock record is kept.
        if (s != S_OKAY && s != S_NOTFOUND && status == S_OKAY) status = s;
    }
    // The prices are looked up in the order of their forms, which is the price key's order: the
    // lookups of an item and of the items after it then go along the key, and the engine answers
    // them from the entries it read ahead. They reach the store in the order of their columns.
    eladasiar_rec prices[raktariaru::kArak];
    // Marks which elements of prices were filled; the others are uninitialized and must not be
    // read.
    bool found[raktariaru::kArak] = {};
    int byForm[raktariaru::kArak];
    for (int p = 0; p < raktariaru::kArak; ++p) byForm[p] = p;
    // Sorts column numbers by their form: forms 30, 10, 0, 20, 10 give the columns 2, 1, 4, 3, 0.
    // Columns sharing a form keep their order.
    std::stable_sort(std::begin(byForm), std::end(byForm), [&](int a, int b) { return priceForms[a] < priceForms[b]; });
    for (int i = 0; ok && status == S_OKAY && i < raktariaru::kArak; ++i) {
        const int p = byForm[i];
        // Form 0 means the column is not in use. It costs no lookup and receives the zero price
        // below.
        if (priceForms[p] == 0) continue;
        WarehouseItemLongKey priceKey{};
        priceKey.raktarkod = warehouse;
        std::memcpy(priceKey.cikkszam, item.cikkszam, sizeof priceKey.cikkszam);
        priceKey.number = priceForms[p];
        found[p] = FindRecord(stock, dbrec::anyag::K_ELADASIAR_AZON, &priceKey, &prices[p], status);
    }
    for (int p = 0; ok && status == S_OKAY && p < raktariaru::kArak; ++p) {
        // Every column is written, with 0 where nothing was found, so no price field of the row is
        // left unset.
        eladasiar_rec price{};
        if (found[p]) price = prices[p];
        else {
            price.raktarkod = warehouse;
            std::memcpy(price.cikkszam, item.cikkszam, sizeof price.cikkszam);
        }
        // Replaces the form code by the column, because the store takes arforma as the position:
        // the price of form 30 in column 0 is sent with 0 and lands in ar1.
        price.arforma = p;
        ok = store.receive(&price, raktariaru::kEladasiar);
    }
    masodcikk_rec code;
    if (ok && status == S_OKAY &&
        FindRecord(stock, dbrec::anyag::K_MASODCIKK_CIKKSZAM, item.cikkszam, &code, status))
        ok = store.receive(&code, raktariaru::kMasodcikk);
    // finishRow is told 1 to keep the row or 0 to drop it. It can still refuse a row whose parts
    // were all accepted, and that also gives 5.
    bool posted = store.finishRow(ok && status == S_OKAY ? 1 : 0);
    if (status != S_OKAY) return status;
    return posted ? S_OKAY : 5;
}

// Builds one array of keys for each lookup and passes each to the engine in one call. The keys
// have to match those ReadRaktariaruRow builds, or its finds gain nothing from the read-ahead. The
// first call that fails ends the sequence and its status is returned.
int PrefetchRaktariaruLookups(RDMDb* stock, int32_t warehouse, const arutorzs_rec* items, size_t count,
                              const int32_t* priceForms, int formCount, int32_t totalsFrom, bool wholePriceRanges) {
    if (!stock) return -4;
    if (count == 0) return S_OKAY;
    std::vector<WarehouseItemKey> keys(count, WarehouseItemKey{});
    std::vector<WarehouseItemLongKey> longKeys(count, WarehouseItemLongKey{});
    // One flat buffer of equally long slots, since the engine takes the keys as a continuous
    // array. The zeros fill whatever the copied item number leaves of its slot.
    std::vector<char> codes(count * sizeof(masodcikk_rec::cikkszam), '\0');
    for (size_t i = 0; i < count; ++i) {
        keys[i].raktarkod = longKeys[i].raktarkod = warehouse;
        std::memcpy(keys[i].cikkszam, items[i].cikkszam, sizeof keys[i].cikkszam);
        std::memcpy(longKeys[i].cikkszam, items[i].cikkszam, sizeof longKeys[i].cikkszam);
        // ReadRaktariaruRows passes INT32_MIN here, the same start from which ReadRaktariaruRow
        // searches for the first total.
        longKeys[i].number = totalsFrom;
        std::memcpy(&codes[i * sizeof(masodcikk_rec::cikkszam)], items[i].cikkszam, sizeof items[i].cikkszam);
    }
    const int n = static_cast<int>(count);
    int s = stock->keyPrefetch(dbrec::anyag::K_RAKTARTORZS_AZON, keys.data(), n);
    if (s == S_OKAY) s = stock->keyPrefetch(dbrec::anyag::K_HALMOZAS_AZON, longKeys.data(), n);
    if (s == S_OKAY) s = stock->keyPrefetch(dbrec::anyag::K_MASODCIKK_CIKKSZAM, codes.data(), n);
    // one read for the prices of every form
    std::vector<WarehouseItemLongKey> priceKeys;
    // Adds a key with form 0 for each item, ahead of the keys of the single forms. Two items with
    // forms 10, 0, 20, 0, 0 need 4 price keys, or 6 with this option.
    if (wholePriceRanges)
        for (WarehouseItemLongKey k : longKeys) {
            k.number = 0;
            priceKeys.push_back(k);
        }
    for (int f = 0; f < formCount; ++f) {
        if (priceForms[f] == 0) continue;
        for (WarehouseItemLongKey k : longKeys) {
            k.number = priceForms[f];
            priceKeys.push_back(k);
        }
    }
    if (s == S_OKAY)
        s = stock->keyPrefetch(dbrec::anyag::K_ELADASIAR_AZON, priceKeys.data(), static_cast<int>(priceKeys.size()));
    return s;
}

// Rows posted before a failure stay in the view, so after an error it may hold the first part of
// the items. With a count of 0 nothing is read and the answer is S_OKAY.
int ReadRaktariaruRows(RDMDb* stock, RaktariaruErtekekCDSStore& store, int32_t warehouse, const arutorzs_rec* items,
                       size_t count, const int32_t (&priceForms)[raktariaru::kArak]) {
    if (!stock) return -4;
    // The lookups of a batch of items are read ahead key by key in one read each; the rows then
    // find their records among them whatever order the items come in (a walk along the names
    // looks the codes up at random).
    constexpr size_t kBatch = 256;
    // 600 items are handled as batches of 256, 256 and 88.
    for (size_t from = 0; from < count; from += kBatch) {
        const size_t n = std::min(kBatch, count - from);
        // The lookups are read ahead before any row of the batch is built; if that fails, none of
        // its rows is added.
        if (int s = PrefetchRaktariaruLookups(stock, warehouse, items + from, n, priceForms, raktariaru::kArak, INT32_MIN);
            s != S_OKAY)
            return s;
        for (size_t i = 0; i < n; ++i)
            if (int st = ReadRaktariaruRow(stock, store, warehouse, items[from + i], priceForms); st != S_OKAY) return st;
    }
    return S_OKAY;
}
