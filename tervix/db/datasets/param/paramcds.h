// Typed module parameters of the parameter database (str50param_rec, 10014), keyed by kod =
// parameter number + module index * 1000, and the operations that fill a parameter dataset
// from a module's default table and merge one module's parameters into another dataset.
//
// The record keeps its typed value in audit members: rogzitette the module index,
// rogzitesdatum the value type, rogzitesido the value of the types 3, 5, 6 and 11 (a number
// times 10000, a date as YYYYMMDD), modositasido the access right; adat holds a text value.
#pragma once
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/param.h"

// Value types of a parameter.
enum ParamType : int {
    kParamText = 1,
    kParamInteger = 3,
    kParamLogical = 5,
    kParamNumber = 6,
    kParamDate = 11,
};

class TDBWParamCDS : public TStructCDS<str50param_rec, dbrec::param::STR50PARAM> {
public:
    explicit TDBWParamCDS(TComponent* owner, int recordType = kRecordType);

    int fieldCount() const override { return 16; }
    // modul, tipus, jog (0 to 63, otherwise 0) and the typed field of the record's type with
    // ertek, its text; the typed fields of the other types are left empty.
    void recordToFields(const str50param_rec* record) override;
    // The members from modul, tipus, the typed field of the row's type and jog; adat := ertek
    // for a text, empty otherwise. A number beyond what the member holds is refused; a number is
    // rounded to four decimals.
    bool fieldsToRecord(str50param_rec* record) override;

    TIntegerField* rogzitette;
    TIntegerField* rogzitesdatum;
    TIntegerField* rogzitesido;
    TIntegerField* modositotta;
    TDateTimeField* modositasdatum;
    TIntegerField* modositasido;
    TIntegerField* kod;
    TStringField* adat;
    TIntegerField* modul;
    TIntegerField* tipus;
    TIntegerField* egeszertek;
    TFloatField* szamertek;
    TDateTimeField* datumertek;
    TBooleanField* boolertek;
    TStringField* ertek;
    TIntegerField* jog;
};

// One entry of a module's built-in parameter table; an entry with number 0 ends the table.
struct ParamDefault {
    int32_t number;
    int32_t module;
    int32_t type;
    char defaultValue[51];
    char description[53];
    int32_t right;
};

// Fills the record from one default: kod, module, type, right, the value read from the text by
// the type (a logical, integer or number that does not read is false or 0; a date text that is
// absent, empty or "0" is no date) and, for a text, the text itself. Refused
// (ERecordValueError), with the record left as it was, when a text is longer than 50
// characters, a number does not fit the member or a date text is no date.
void InitParamRec(str50param_rec* record, int number, int module, int type, const char* text, int right);

// Empties the dataset and appends one row per entry up to the ending one. A refused entry
// leaves the rows before it and passes the refusal on.
void FillParamDefaults(TDBWParamCDS* dataSet, const ParamDefault* table);

// Copies the rows of one module from source into target (whose current index must be "kod"):
// a key not in target is appended; a key present is overwritten only with overwrite. True when
// any row was copied.
bool MergeModuleParams(TDBWParamCDS* target, TDBWParamCDS* source, int module, bool overwrite);

// The filter that selects the contact persons among the site records of a partner.
extern const AnsiString UgyintezoFilter;
