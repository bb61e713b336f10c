/*
 * Converts typed parameters and fills and merges datasets of them. A record holds one integer and
 * one text, and the type number decides which of them counts and which typed field shows it.
 * recordToFields, fieldsToRecord and InitParamRec each switch on that type, so a new type needs
 * handling in all three. FillParamDefaults sends each default through InitParamRec and
 * recordToFields, so built-in values take the same path into a row as stored ones.
 * MergeModuleParams copies finished rows and matches them by kod.
 */
#include "tervix/db/datasets/param/paramcds.h"

#include <cstring>

#include "platform/sys/datetime.h"
#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/recvalues.h"

// The extern declaration in the header gives this constant external linkage; without it, a const
// at namespace scope would be visible only here.
const AnsiString UgyintezoFilter = "iranyitoszam = 'K'";

namespace {

// Four decimals in a 32-bit member limit a number to about 214748.3647 either way.
constexpr int kNumberScale = 10000;
constexpr int kJogMax = 63;

}  // namespace

TDBWParamCDS::TDBWParamCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = str50param_rec;
    FieldDescriptors* d = &descriptors_;
    rogzitette = DefineIntegerField(this, d, "rogzitette", offsetof(R, rogzitette), "Rögzitette"_a);
    rogzitesdatum = DefineIntegerField(this, d, "rogzitesdatum", offsetof(R, rogzitesdatum), "Rögzítés dátum"_a);
    rogzitesido = DefineIntegerField(this, d, "rogzitesido", offsetof(R, rogzitesido), "Rögzítés idő"_a);
    modositotta = DefineIntegerField(this, d, "modositotta", offsetof(R, modositotta), "Módosította"_a);
    modositasdatum = DefineDateField(this, d, "modositasdatum", offsetof(R, modositasdatum), "Módosítás dátum"_a);
    modositasido = DefineIntegerField(this, d, "modositasido", offsetof(R, modositasido), "Módosítás idő"_a);
    kod = DefineIntegerField(this, d, "kod", offsetof(R, kod), "Kód"_a);
    adat = DefineStringField(this, d, "adat", sizeof(R::adat), offsetof(R, adat), "Adat"_a);
    modul = DefineIntegerField(this, d, "modul", kComputed, "Modul"_a);
    tipus = DefineIntegerField(this, d, "tipus", kComputed, "Típus"_a);
    egeszertek = DefineIntegerField(this, d, "egeszertek", kComputed, "Egész"_a);
    szamertek = DefineFloatField(this, d, "szamertek", kComputed, "Szám"_a);
    datumertek = DefineDateField(this, d, "datumertek", kComputed, "Dátum"_a);
    boolertek = DefineBooleanField(this, d, "boolertek", kComputed, "Logikai"_a);
    // Sized like adat because a text parameter is copied between the two.
    ertek = DefineStringField(this, d, "ertek", sizeof(R::adat), kComputed, "Érték"_a);
    jog = DefineIntegerField(this, d, "jog", kComputed, "Jog"_a);
    NewIndexDef("kod", "kod", true, true, false, this);
    SetIndexName("kod");
}

void TDBWParamCDS::recordToFields(const str50param_rec* r) {
    TStructCDS::recordToFields(r);
    if (!r) return;
    modul->SetAsInteger(r->rogzitette);
    tipus->SetAsInteger(r->rogzitesdatum);
    // Emptied first because the switch fills at most one typed field, and an earlier value of
    // another type would otherwise stay in the row.
    for (TField* f : {static_cast<TField*>(egeszertek), static_cast<TField*>(szamertek),
                      static_cast<TField*>(datumertek), static_cast<TField*>(boolertek), static_cast<TField*>(ertek)})
        f->Clear();
    int32_t value = r->rogzitesido;
    switch (r->rogzitesdatum) {
    case kParamLogical:
        boolertek->SetAsBoolean(value != 0);
        // ertek is taken from the typed field, so that field must be set first; the next three
        // cases keep the same order.
        ertek->SetAsString(boolertek->AsString());
        break;
    case kParamInteger:
        egeszertek->SetAsInteger(value);
        ertek->SetAsString(egeszertek->AsString());
        break;
    case kParamNumber:
        // A member of 12500 shows as 1.25.
        szamertek->SetAsFloat(MemberToScaled(value, kNumberScale));
        ertek->SetAsString(szamertek->AsString());
        break;
    case kParamDate:
        RDMDateToField(value, datumertek);
        ertek->SetAsString(datumertek->AsString());
        break;
    case kParamText:
        // The base copy has already filled adat from the record.
        ertek->SetAsString(adat->AsString());
        break;
    default:
        break;
    }
    jog->SetAsInteger(r->modositasido >= 0 && r->modositasido <= kJogMax ? r->modositasido : 0);
}

bool TDBWParamCDS::fieldsToRecord(str50param_rec* r) {
    if (!r || !hasCurrentRow()) return false;
    int type = tipus->AsInteger();
    int32_t value = 0;
    switch (type) {
    case kParamLogical: value = boolertek->AsBoolean() ? 1 : 0; break;
    case kParamInteger: value = egeszertek->AsInteger(); break;
    case kParamNumber: value = ScaleFieldToMember(szamertek, kNumberScale); break;
    case kParamDate: value = FieldToRDMDate(datumertek); break;
    default: break;
    }
    AnsiString text = type == kParamText ? ertek->AsString() : AnsiString();
    // The last check before the record is touched, so a refusal here or in the number conversion
    // leaves r unchanged.
    CheckTextFits(text, sizeof r->adat, ertek->DisplayName());

    // The members written below also have plain fields of their own, which this copy puts into r,
    // so the typed values must come after it.
    TStructCDS::fieldsToRecord(r);
    r->rogzitette = modul->AsInteger();
    r->rogzitesdatum = type;
    r->rogzitesido = value;
    // For the other types the text is empty, which clears an old text from adat.
    TextToMember(text, r->adat, sizeof r->adat, ertek->DisplayName());
    r->modositasido = jog->AsInteger();
    return true;
}

void InitParamRec(str50param_rec* r, int number, int module, int type, const char* text, int right) {
    if (!r) return;
    AnsiString value = text ? AnsiString(text) : AnsiString();
    // Identifies the parameter in a refusal by its key: number 5 of module 2 is 2005.
    AnsiString label = "Paraméter "_a + IntToStr(number + module * 1000);
    int32_t member = 0;
    switch (type) {
    case kParamLogical: member = StrToBoolDef(value, false) ? 1 : 0; break;
    case kParamInteger: member = StrToIntDef(value, 0); break;
    // The text 1.5 becomes 15000, and a text that is no number becomes 0.
    case kParamNumber: member = ScaleToMember(StrToFloatDef(value, 0.0), kNumberScale, label); break;
    case kParamDate:
        if (!value.IsEmpty() && value != "0") {
            TDateTime date;
            if (!TryStrToDate(value, date)) RefuseRecordValue(label, value, "nem dátum"_a);
            member = DateToLong(date);
        }
        break;
    default: break;
    }
    // Ends the checks. Nothing above writes to r, which is what keeps a refused record whole.
    if (type == kParamText) CheckTextFits(value, sizeof r->adat, label);

    // Keys of different modules stay apart only while numbers are below 1000: number 1005 of
    // module 2 would share key 3005 with number 5 of module 3.
    r->kod = number + module * 1000;
    r->rogzitette = module;
    r->rogzitesdatum = type;
    r->rogzitesido = member;
    TextToMember(type == kParamText ? value : AnsiString(), r->adat, sizeof r->adat, label);
    r->modositasido = right;
    r->modositotta = 0;
    r->modositasdatum = 0;
}

void FillParamDefaults(TDBWParamCDS* ds, const ParamDefault* table) {
    if (!ds) return;
    ds->EmptyDataSet();
    str50param_rec buffer;
    // Zeroed once and reused for each entry; InitParamRec sets every member that has a field, so
    // no value of an earlier entry carries over.
    std::memset(&buffer, 0, sizeof buffer);
    // A null table adds no rows, so the dataset ends up empty.
    for (const ParamDefault* e = table; e && e->number != 0; ++e) {
        // The row must be in insert state before recordToFields can set its fields.
        ds->Append();
        try {
            InitParamRec(&buffer, e->number, e->module, e->type, e->defaultValue, e->right);
            ds->recordToFields(&buffer);
            ds->Post();
        } catch (...) {
            // Drops the half-filled row; without this the dataset would still be in insert state
            // when the exception reaches the caller.
            ds->Cancel();
            throw;
        }
    }
}

bool MergeModuleParams(TDBWParamCDS* target, TDBWParamCDS* source, int module, bool overwrite) {
    if (!target || !source) return false;
    bool copied = false;
    // Starts at the first row whatever the current one was, and leaves source at its end.
    for (source->First(); !source->Eof(); source->Next()) {
        if (source->modul->AsInteger() != module) continue;
        // FindKey also moves target to the row it finds, which is the row Edit then opens.
        bool found = target->FindKey({Variant(source->kod->AsInteger())});
        if (found && !overwrite) continue;
        if (found) target->Edit();
        else target->Append();
        CopyFieldValues(target, source, false);
        target->Post();
        copied = true;
    }
    return copied;
}
