/*
 * Maps currencies to fields, keeps their importance in the rogzitesido member, and answers
 * exchange unit queries from the loaded rows. The queries move the cursor of this same dataset, so
 * they bookmark the row and restore it before returning.
 */
#include "tervix/db/datasets/biltosys/devizacds.h"

#include "platform/sys/literal.h"

namespace {
// Both the upper limit of the importance and the value shown for a stored number outside the
// range.
constexpr int kFontossagMax = 100;
}

TDBWDevizaCDS::TDBWDevizaCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = deviza_rec;
    audit = DefineAuditFields(this, &descriptors_);
    mnbkod = DefineStringField(this, &descriptors_, "mnbkod", sizeof(R::mnbkod), offsetof(R, mnbkod), "MNB kód"_a);
    devizanev = DefineStringField(this, &descriptors_, "devizanev", sizeof(R::devizanev), offsetof(R, devizanev),
                                  "Devizanév"_a);
    valtasiegysegField = DefineIntegerField(this, &descriptors_, "valtasiegyseg", offsetof(R, valtasiegyseg),
                                            "Egység"_a);
    fontossag = DefineIntegerField(this, &descriptors_, "fontossag", kComputed, "Fontosság"_a);
    NewIndexDef("mnbkod", "mnbkod", true, true, false, this);
    SetIndexName("mnbkod");
}

void TDBWDevizaCDS::recordToFields(const deviza_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    const int32_t stored = r->rogzitesido;
    // A stored 40 shows as 40, while 120 or -1 shows as 100.
    bool known = stored >= 0 && stored <= kFontossagMax;
    fontossag->SetAsInteger(known ? stored : kFontossagMax);
}

bool TDBWDevizaCDS::fieldsToRecord(deviza_rec* r) {
    if (!TStructCDS::fieldsToRecord(r)) return false;
    r->rogzitesido = fontossag->AsInteger();
    return true;
}

int TDBWDevizaCDS::valtasiegyseg(const char* code) {
    if (!code) return 1;
    return valtasiegyseg(AnsiString(code));
}

int TDBWDevizaCDS::valtasiegyseg(const AnsiString& code) {
    if (!Active()) return 1;
    AutoBookmark row(this);
    // Read before the switch below, because FindKey has to search by code whatever index the
    // caller was using.
    AnsiString fieldNames = IndexFieldNames();
    SetIndexName("mnbkod");
    int unit = FindKey({Variant(code)}) ? valtasiegysegField->AsInteger() : 1;
    if (!fieldNames.IsEmpty()) SetIndexFieldNames(fieldNames);
    // The row is restored only after the index has been put back.
    row.restore();
    return unit;
}

std::map<std::string, int32_t> TDBWDevizaCDS::valtasiegysegek() {
    std::map<std::string, int32_t> units;
    if (!Active()) return units;
    AutoBookmark row(this);
    // Codes are trimmed before they become keys, so look them up without padding; should two rows
    // trim to the same code, the later one wins.
    for (First(); !Eof(); Next()) units[mnbkod->AsString().Trim().str()] = valtasiegysegField->AsInteger();
    row.restore();
    return units;
}
