// Values that a record dataset converts into record members and that may be refused: decimals
// kept as scaled longs, numbers with a range, texts that must fit their member.
//
// A refused value raises ERecordValueError (an EDatabaseError) with a Hungarian message that
// names the field by its display label, the value and what the member can hold. The datasets
// check every such value before they write anything, so a refused row leaves the record buffer
// as it was; a writer that reads the row through a record store sees a failed read and stores
// nothing (status -7).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/vcl/db.h"

TERVIX_EXCEPTION(ERecordValueError, EDatabaseError);

// Raises ERecordValueError: the value of the field cannot be stored; `allowed` says what can.
[[noreturn]] void RefuseRecordValue(const AnsiString& label, const AnsiString& value, const AnsiString& allowed);

// value * scale rounded to the nearest unit (halves away from zero). Refused when the result
// does not fit a long, or when the value is no number.
int32_t ScaleToMember(double value, int scale, const AnsiString& label);
// The same for a float field: null gives 0.
int32_t ScaleFieldToMember(const TField* field, int scale);
// The member divided by the scale as a real number (123456 at scale 10000 is 12.3456).
double MemberToScaled(int32_t member, int scale);

// Refused unless lo <= value <= hi.
void CheckMemberRange(int64_t value, int64_t lo, int64_t hi, const AnsiString& label);

// The text into a char[size] member, the rest zero-filled. Refused, with the member left as it
// was, when the text is longer than size - 1 characters: a text is never cut silently.
void TextToMember(const AnsiString& text, char* member, size_t size, const AnsiString& label);
void CheckTextFits(const AnsiString& text, size_t size, const AnsiString& label);

// A period (year) kept as up to four characters in a long member: the text when its leading
// number (after blanks and a sign) lies from 1 to 3000, else empty.
AnsiString PeriodOfMember(int32_t member);
// Up to four characters of the period packed into a long, zero-filled; 0 for an empty period.
int32_t PeriodToMember(const AnsiString& period);
