/*
 * Sets up the in-memory datasets of the invoice image and the row form of the logo settings. The
 * two image datasets tie their fields to offsets in a struct through descriptors_, which leaves
 * the copying between record and row to the base class. The logo dataset registers no descriptors,
 * so writeRecord and readRecord carry its values to and from a SzamlaLogoParams block by hand. A
 * new member in that block has to be added to both methods as well as to the constructor.
 */
#include "tervix/db/datasets/szamla/szamlakepcds.h"

#include <cstring>

#include "platform/sys/literal.h"

namespace {

// Applied when the path goes into the row and again when it comes out, so a 60-character path
// keeps its first 50 characters.
constexpr int kLogoPath = 50;  // characters of the path the logo row keeps

}  // namespace

// These macros work only where R names the record struct and d its descriptor list. The member
// name becomes both field name and caption, so renaming a struct member also renames the dataset
// field.
#define KEP_INT(m) DefineIntegerField(this, d, #m, offsetof(R, m), #m)
#define KEP_DATE(m) DefineDateField(this, d, #m, offsetof(R, m), #m)
#define KEP_FLOAT(m) DefineFloatField(this, d, #m, offsetof(R, m), #m)
// The field size is the whole char array, terminating zero included: char[31] holds 30 characters
// of text.
#define KEP_TEXT(m) DefineStringField(this, d, #m, sizeof(R::m), offsetof(R, m), #m)

TSzamlakepFejCDS::TSzamlakepFejCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szamlakepfej_rec;
    auto* d = &descriptors_;
    DefineIntegerField(this, d, "allomanyjelleg", offsetof(R, allomanyjelleg), "Állományjelleg"_a);
    DefineIntegerField(this, d, "allomanykod", offsetof(R, allomanykod), "Állománykód"_a);
    DefineIntegerField(this, d, "tetelszam", offsetof(R, tetelszam), "Tételszám"_a);
    KEP_TEXT(szallito_nev);
    KEP_TEXT(szallito_irszam);
    KEP_TEXT(szallito_varos);
    KEP_TEXT(szallito_cim);
    KEP_TEXT(szallito_adoszam);
    KEP_TEXT(szallito_bank);
    KEP_TEXT(szallito_bankszamlaszam);
    KEP_TEXT(vevo_nev);
    KEP_TEXT(vevo_irszam);
    KEP_TEXT(vevo_varos);
    KEP_TEXT(vevo_cim);
    KEP_TEXT(vevo_adoszam);
    KEP_TEXT(vevo_jovengszam);
    KEP_TEXT(fizetesimodnev);
    KEP_DATE(teljesites);
    KEP_DATE(kiallitva);
    KEP_DATE(hatarido);
    KEP_TEXT(szamlaszam);
    KEP_FLOAT(ossz_netto);
    KEP_FLOAT(ossz_afa);
    KEP_FLOAT(ossz_brutto);
    KEP_FLOAT(fizetendo);
    KEP_TEXT(fizetendonev);
    DefineBooleanField(this, d, "eredeti", offsetof(R, eredeti), "eredeti");
    KEP_INT(peldany);
    KEP_INT(peldany_count);
    KEP_TEXT(verzio);
    KEP_TEXT(user);
    NewIndexDef("szamlakepfej_azon", "allomanyjelleg;allomanykod;tetelszam", true, true, false, this);
    SetIndexName("szamlakepfej_azon");
}

TSzamlakepSorCDS::TSzamlakepSorCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = szamlakepsor_rec;
    auto* d = &descriptors_;
    KEP_INT(allomanyjelleg);
    KEP_INT(allomanykod);
    KEP_INT(tetelszam);
    KEP_INT(tetelsorszam);
    KEP_TEXT(megnevezes);
    KEP_FLOAT(afakulcs);
    KEP_FLOAT(afa);
    // Written out because the field name carries an accent that the member name lacks; a lookup by
    // name has to use "nettó".
    DefineFloatField(this, d, "nettó"_a, offsetof(R, netto), "nettó"_a);
    KEP_FLOAT(mennyiseg);
    KEP_TEXT(egyseg);
    KEP_FLOAT(brutto);
    NewIndexDef("szamlakepsor_azon", "allomanyjelleg;allomanykod;tetelszam;tetelsorszam", true, true, false, this);
    SetIndexName("szamlakepsor_azon");
}

// ---- logo ----

TSzamlaLogoCDS::TSzamlaLogoCDS(TComponent* owner) : TRecCDS(owner) {
    // With no descriptor list and no offset, these fields are invisible to any copying by offset.
    id = DefineIntegerField(this, nullptr, "id", kComputed, "Id");
    aktiv = DefineBooleanField(this, nullptr, "aktiv", kComputed, "Aktív"_a);
    file = DefineStringField(this, nullptr, "file", kLogoPath + 1, kComputed, "Fájl"_a);
    ismetles = DefineIntegerField(this, nullptr, "ismetles", kComputed, "Ismétlés"_a);
    pozicio = DefineIntegerField(this, nullptr, "pozicio", kComputed, "Pozíció"_a);
    egyseg = DefineIntegerField(this, nullptr, "egyseg", kComputed, "Egység"_a);
    arany = DefineIntegerField(this, nullptr, "arany", kComputed, "Arány"_a);
    x = DefineIntegerField(this, nullptr, "x", kComputed, "X");
    y = DefineIntegerField(this, nullptr, "y", kComputed, "Y");
    w = DefineIntegerField(this, nullptr, "w", kComputed, "W");
    h = DefineIntegerField(this, nullptr, "h", kComputed, "H");
    NewIndexDef("id", "id", true, true, true, this);
    SetIndexName("id");
}

// Fills the row but neither opens nor posts it and leaves id alone, so the caller does the
// editing, the posting and the numbering.
bool TSzamlaLogoCDS::writeRecord(const void* block, int) {
    if (!block) return false;
    const auto* p = static_cast<const SzamlaLogoParams*>(block);
    aktiv->SetAsBoolean(p->aktiv != 0);
    // The bounded length lets a path without a zero in its first 50 bytes be read without running
    // on.
    file->SetAsString(AnsiString(p->file, static_cast<int>(strnlen(p->file, kLogoPath))));
    // The two arrays are paired by position, so both must keep the same order, here and in
    // readRecord.
    const int32_t values[] = {p->ismetles, p->pozicio, p->egyseg, p->arany, p->x, p->y, p->w, p->h};
    TIntegerField* fields[] = {ismetles, pozicio, egyseg, arany, x, y, w, h};
    for (size_t i = 0; i < 8; ++i) fields[i]->SetAsInteger(values[i]);
    return true;
}

bool TSzamlaLogoCDS::readRecord(void* block, int) {
    if (!block || !hasCurrentRow()) return false;
    auto* p = static_cast<SzamlaLogoParams*>(block);
    p->aktiv = aktiv->AsBoolean() ? 1 : 0;
    AnsiString path = file->AsString().SubString(1, kLogoPath);
    std::memcpy(p->file, path.c_str(), static_cast<size_t>(path.Length()));
    // The copy above leaves out the terminator. Its index is at most 50, well inside the 260
    // bytes.
    p->file[path.Length()] = 0;
    int32_t* values[] = {&p->ismetles, &p->pozicio, &p->egyseg, &p->arany, &p->x, &p->y, &p->w, &p->h};
    TIntegerField* fields[] = {ismetles, pozicio, egyseg, arany, x, y, w, h};
    for (size_t i = 0; i < 8; ++i) *values[i] = fields[i]->AsInteger();
    return true;
}
