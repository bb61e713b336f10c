// The field-definition steps of the record datasets. Each call creates one field as the
// dataset's last field with the factory of its kind, sets its display label and, when the field
// has a member (offset 0 or more), appends {field index, offset, size} to the descriptors.
// A field with offset kComputed has no member: the dataset's own conversion fills it.
#pragma once
#include <cstddef>

#include "tervix/db/datasets/reccds.h"
#include "tervix/db/datasets/vcldbutil.h"

constexpr int kComputed = -1;

TIntegerField* DefineIntegerField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                                  const AnsiString& label);
TSmallintField* DefineSmallintField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                                    const AnsiString& label);
// A long YYYYMMDD member shown as a date.
TDateTimeField* DefineDateField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                                const AnsiString& label);
// memberSize 4 for a 4-byte float, 0 for a double.
TFloatField* DefineFloatField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                              const AnsiString& label, int memberSize = 0);
// A one-byte number (shown as a number, not as a flag).
TByteField* DefineByteField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                            const AnsiString& label);
// A one-byte flag.
TBooleanField* DefineBooleanField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int offset,
                                  const AnsiString& label);
// A char[width] text: a field of width - 1 characters.
TStringField* DefineStringField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int width, int offset,
                                const AnsiString& label);

// A raw byte area of `width` bytes: a bytes field of width - 1 bytes.
TBytesField* DefineBytesField(TRecCDS* ds, FieldDescriptors* d, const AnsiString& name, int width, int offset,
                              const AnsiString& label);

// The six audit members that open most stored records: who created the record and when, who
// changed it last and when. Several records keep other values in some of them.
struct AuditFields {
    TIntegerField* rogzitette;
    TDateTimeField* rogzitesdatum;
    TIntegerField* rogzitesido;
    TIntegerField* modositotta;
    TDateTimeField* modositasdatum;
    TIntegerField* modositasido;
};
// Fields 0 to 5 over the longs at offsets 0 to 20 (the two dates as dates).
AuditFields DefineAuditFields(TRecCDS* ds, FieldDescriptors* d);
