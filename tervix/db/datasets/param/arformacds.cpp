/*
 * Converts price forms whose settings sit in four integer members with audit names. These settings
 * are computed fields, set after the base copy when reading and written after it when saving, so
 * that they replace what it put there. Two helpers turn the currency code into an integer and
 * back.
 */
#include "tervix/db/datasets/param/arformacds.h"

#include <cstring>

#include "platform/sys/literal.h"

namespace {

// A currency code kept in a long: three characters from "A" to "z" and a zero byte.
AnsiString currencyOf(int32_t member) {
    unsigned char b[4];
    std::memcpy(b, &member, 4);
    // The range also admits the six characters between Z and a. A short code such as HU leaves a
    // zero third byte, which is below A, and gives an empty string.
    for (int i = 0; i < 3; ++i)
        if (b[i] < 'A' || b[i] > 'z') return AnsiString();
    if (b[3] != 0) return AnsiString();
    return AnsiString(reinterpret_cast<const char*>(b), 3);
}

int32_t currencyMember(const AnsiString& code) {
    char b[4] = {};
    // Bytes are copied in memory order, as in currencyOf, so the pair agrees whatever the
    // machine's byte order. EUR becomes E, U, R and a zero.
    std::memcpy(b, code.c_str(), static_cast<size_t>(code.Length() < 4 ? code.Length() : 4));
    int32_t member;
    std::memcpy(&member, b, 4);
    return member;
}

}  // namespace

TDBWArformaCDS::TDBWArformaCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = arforma_rec;
    audit = DefineAuditFields(this, &descriptors_);
    arformakod = DefineIntegerField(this, &descriptors_, "arformakod", offsetof(R, arformakod), "Árforma kód"_a);
    arformanev = DefineStringField(this, &descriptors_, "arformanev", sizeof(R::arformanev), offsetof(R, arformanev),
                                   "Árforma név"_a);
    pontossag = DefineIntegerField(this, &descriptors_, "pontossag", kComputed, "Pontosság"_a);
    devizanem = DefineStringField(this, &descriptors_, "devizanem", 5, kComputed, "Devizanem"_a);
    datumtol = DefineDateField(this, &descriptors_, "datumtol", kComputed, "Dátumtól"_a);
    datumig = DefineDateField(this, &descriptors_, "datumig", kComputed, "Dátumig"_a);
    NewIndexDef("arformakod", "arformakod", true, true, false, this);
    SetIndexName("arformakod");
}

void TDBWArformaCDS::recordToFields(const arforma_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    pontossag->SetAsInteger(r->rogzitesido);
    devizanem->SetAsString(currencyOf(r->rogzitesdatum));
    // A member of 0 or an impossible day such as 20230230 leaves the field empty.
    ValidateDateField(datumtol, r->modositasdatum);
    ValidateDateField(datumig, r->modositasido);
}

bool TDBWArformaCDS::fieldsToRecord(arforma_rec* r) {
    // False from the base class ends the method before r is dereferenced below.
    if (!TStructCDS::fieldsToRecord(r)) return false;
    r->rogzitesido = pontossag->AsInteger();
    r->rogzitesdatum = currencyMember(devizanem->AsString());
    r->modositasdatum = FieldToRDMDate(datumtol);
    r->modositasido = FieldToRDMDate(datumig);
    return true;
}
