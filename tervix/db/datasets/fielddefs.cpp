/*
 * Creates dataset fields and ties them to the record members they show. The public functions
 * differ in the factory they call and the member size they pass; all of them go through define(),
 * which registers the new field with its label and, if it has a member, its descriptor. The order
 * of calls sets the field indexes, while the offsets describe the record, so the two are
 * independent.
 */
#include "tervix/db/datasets/fielddefs.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/vcldbutil.h"

namespace {

template <class F>
F* define(F* field, TRecCDS* ds, FieldDescriptors* d, int offset, int size, const AnsiString& label) {
    // A negative offset such as kComputed passes no descriptor list, so the field is registered
    // without a member. The index is read from the field just created, which is why creation and
    // registration belong together.
    ds->addField(field, offset, size, field->Index(), label, offset >= 0 ? d : nullptr);
    return field;
}

}  // namespace

TIntegerField* DefineIntegerField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                                  const AnsiString& label) {
    return define(NewIntegerField(name, 0, ds), ds, d, offset, 0, label);
}

TSmallintField* DefineSmallintField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                                    const AnsiString& label) {
    return define(NewSmallintField(name, 0, ds), ds, d, offset, 0, label);
}

TDateTimeField* DefineDateField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                                const AnsiString& label) {
    return define(NewDateTimeField(name, 0, ds), ds, d, offset, 0, label);
}

TFloatField* DefineFloatField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                              const AnsiString& label, int memberSize) {
    // Only 4 is passed on; another value, 8 included, becomes 0 and stands for a double.
    return define(NewFloatField(name, 0, ds), ds, d, offset, memberSize == 4 ? 4 : 0, label);
}

TByteField* DefineByteField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                            const AnsiString& label) {
    return define(NewByteField(name, 0, ds), ds, d, offset, 0, label);
}

TBytesField* DefineBytesField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int width, int offset,
                              const AnsiString& label) {
    return define(NewBytesField(name, width, ds), ds, d, offset, width, label);
}

TBooleanField* DefineBooleanField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                                  const AnsiString& label) {
    // A flag and a one-byte number are registered with the same size 0, so only the class of the
    // field tells them apart.
    return define(NewBooleanField(name, 0, ds), ds, d, offset, 0, label);
}

TStringField* DefineStringField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int width, int offset,
                                const AnsiString& label) {
    // The width counts the terminating zero: a char[9] member is given as 9 and holds 8
    // characters.
    return define(NewStringField(name, width, ds), ds, d, offset, width, label);
}

// The offsets are fixed but the indexes are not: call this before defining other fields if indexes
// 0 to 5 are expected. After two earlier fields, rogzitette would get index 2 and still read
// offset 0.
AuditFields DefineAuditFields(TRecCDS* ds, FieldDescriptors* d) {
    AuditFields a;
    a.rogzitette = DefineIntegerField(ds, d, "rogzitette", 0, "Rögzitette"_a);
    a.rogzitesdatum = DefineDateField(ds, d, "rogzitesdatum", 4, "Rögzítés dátum"_a);
    a.rogzitesido = DefineIntegerField(ds, d, "rogzitesido", 8, "Rögzítés idő"_a);
    a.modositotta = DefineIntegerField(ds, d, "modositotta", 12, "Módosította"_a);
    a.modositasdatum = DefineDateField(ds, d, "modositasdatum", 16, "Módosítás dátum"_a);
    a.modositasido = DefineIntegerField(ds, d, "modositasido", 20, "Módosítás idő"_a);
    return a;
}
