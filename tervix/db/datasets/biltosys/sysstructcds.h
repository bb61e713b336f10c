// The field declarations shared by the record datasets of the system database: each adds the
// next field of the dataset, with its display label and, for a stored member, its descriptor.
#pragma once
#include "tervix/db/datasets/reccds.h"
#include "tervix/db/datasets/vcldbutil.h"

template <class Rec, int RecordTypeValue>
class TSysStructCDS : public TStructCDS<Rec, RecordTypeValue> {
public:
    using TStructCDS<Rec, RecordTypeValue>::TStructCDS;
    int fieldCount() const override { return this->FieldCount(); }

protected:
    TIntegerField* storedInt(const char* name, int offset, const AnsiString& label) {
        return stored(NewIntegerField(name, 0, this), offset, 0, label);
    }
    TSmallintField* storedShort(const char* name, int offset, const AnsiString& label) {
        return stored(NewSmallintField(name, 0, this), offset, 0, label);
    }
    TDateTimeField* storedDate(const char* name, int offset, const AnsiString& label) {
        return stored(NewDateTimeField(name, 0, this), offset, 0, label);
    }
    // A char[width] member: a string field of width - 1 characters.
    TStringField* storedText(const char* name, int offset, int width, const AnsiString& label) {
        return stored(NewStringField(name, width, this), offset, width, label);
    }
    TBytesField* storedBytes(const char* name, int offset, int width, const AnsiString& label) {
        return stored(NewBytesField(name, width, this), offset, width, label);
    }
    // Fields without a member, filled by the dataset's own conversion.
    TStringField* derivedText(const char* name, int characters, const AnsiString& label) {
        return derived(NewStringField(name, characters + 1, this), label);
    }
    TIntegerField* derivedInt(const char* name, const AnsiString& label) {
        return derived(NewIntegerField(name, 0, this), label);
    }
    TBooleanField* derivedBool(const char* name, const AnsiString& label) {
        return derived(NewBooleanField(name, 0, this), label);
    }
    // The six audit members every system record starts with.
    void auditFields() {
        storedInt("rogzitette", 0, "Rögzitette"_a);
        storedDate("rogzitesdatum", 4, "Rögzítés dátum"_a);
        storedInt("rogzitesido", 8, "Rögzítés idő"_a);
        storedInt("modositotta", 12, "Módosította"_a);
        storedDate("modositasdatum", 16, "Módosítás dátum"_a);
        storedInt("modositasido", 20, "Módosítás idő"_a);
    }
    void defaultIndex(const char* name, const char* fields, bool caseInsensitive = false) {
        NewIndexDef(name, fields, true, true, caseInsensitive, this);
        this->SetIndexName(name);
    }

private:
    template <class F>
    F* stored(F* f, int offset, int size, const AnsiString& label) {
        this->addField(f, offset, size, f->Index(), label);
        return f;
    }
    template <class F>
    F* derived(F* f, const AnsiString& label) {
        f->SetDisplayLabel(label);
        return f;
    }
};
