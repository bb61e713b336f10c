/*
 * Converts field values to and from fixed-size record members, throwing when a checked value does
 * not fit. Checks run before the member is touched, and every refusal passes through
 * RefuseRecordValue. The period functions stand apart: they refuse nothing and move characters
 * through a long as raw bytes.
 */
#include "tervix/db/datasets/recvalues.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"

void RefuseRecordValue(const AnsiString& label, const AnsiString& value, const AnsiString& allowed) {
    throw ERecordValueError("A(z) \""_a + label + "\" mező értéke ("_a + value + ") nem tárolható: "_a + allowed +
                            "."_a);
}

int32_t ScaleToMember(double value, int scale, const AnsiString& label) {
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    if (!std::isfinite(value)) RefuseRecordValue(label, "?", "nem szám"_a);
    double scaled = sys::RoundMoney(value * scale, 0);
    // The bounds are tested on the double, since casting an out-of-range double to int32_t is
    // undefined. At scale 10000, 12.3456 becomes 123456, and the limits shown to the user are
    // about -214748.3648 and 214748.3647.
    if (!(scaled >= lo && scaled <= hi))
        RefuseRecordValue(label, FloatToStr(value),
                          "a megengedett tartomány "_a + FloatToStr(lo / scale) + " és "_a + FloatToStr(hi / scale) +
                              " között van"_a);
    return static_cast<int32_t>(scaled);
}

int32_t ScaleFieldToMember(const TField* field, int scale) {
    if (!field || field->IsNull()) return 0;
    return ScaleToMember(field->AsFloat(), scale, field->DisplayName());
}

double MemberToScaled(int32_t member, int scale) { return static_cast<double>(member) / scale; }

void CheckMemberRange(int64_t value, int64_t lo, int64_t hi, const AnsiString& label) {
    if (value >= lo && value <= hi) return;
    RefuseRecordValue(label, IntToStr(value),
                      "a megengedett tartomány "_a + IntToStr(lo) + " és "_a + IntToStr(hi) + " között van"_a);
}

void CheckTextFits(const AnsiString& text, size_t size, const AnsiString& label) {
    // A size of 0 would wrap around in size - 1, so it gives no room and only an empty text
    // passes. A char[7] holds 6 characters.
    size_t room = size > 0 ? size - 1 : 0;
    if (static_cast<size_t>(text.Length()) <= room) return;
    RefuseRecordValue(label, IntToStr(text.Length()) + " karakter"_a,
                      "legfeljebb "_a + IntToStr(static_cast<int64_t>(room)) + " karakter fér el"_a);
}

void TextToMember(const AnsiString& text, char* member, size_t size, const AnsiString& label) {
    CheckTextFits(text, size, label);
    // Zeroing the whole member first supplies the closing NUL and leaves no bytes of a longer
    // earlier text behind.
    std::memset(member, 0, size);
    std::memcpy(member, text.c_str(), static_cast<size_t>(text.Length()));
}

AnsiString PeriodOfMember(int32_t member) {
    char text[5] = {};
    // The fifth byte stays zero, so strtol stops even when all four characters are in use.
    std::memcpy(text, &member, 4);
    long year = std::strtol(text, nullptr, 10);
    return year >= 1 && year <= 3000 ? AnsiString(text) : AnsiString();
}

int32_t PeriodToMember(const AnsiString& period) {
    char packed[4] = {};
    // The bytes are copied in text order, so PeriodOfMember reads back the same characters
    // whatever the machine's byte order.
    std::memcpy(packed, period.c_str(), std::min<size_t>(4, static_cast<size_t>(period.Length())));
    int32_t member;
    std::memcpy(&member, packed, 4);
    return member;
}
