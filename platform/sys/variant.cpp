/*
 * Converts a tagged value by switching on its tag and reading the union member, text or array that
 * the tag makes valid. The rules for text and booleans as numbers sit in AsDouble and AsInt64, and
 * the narrower conversions pass most of their work to these two. Equality and printing deal with
 * Null and arrays first, because the conversions raise on them.
 */
#include "platform/sys/variant.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"

namespace {

const char* TypeName(TVarType t) {
    switch (t) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varBoolean: return "Boolean";
    case varInt64: return "Int64";
    case varString: return "String";
    case varArray: return "Array";
    }
    return "Unknown";
}

// Text to a number as StrToFloat reads it: optional blanks, the Hungarian decimal comma.
bool ParseNumber(const AnsiString& s, double& out) {
    try {
        out = s.ToDouble();
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

}  // namespace

Variant Variant::FromCurrency(double value) {
    Variant v;
    v.type_ = varCurrency;
    // Stored as a whole count of ten-thousandths: 1.23456 becomes 12346 and reads back as 1.2346.
    v.u_.l = static_cast<int64_t>(std::llround(value * 10000.0));
    return v;
}

Variant Variant::FromArray(std::vector<Variant> items) {
    Variant v;
    v.type_ = varArray;
    // Copies of the variant share this one vector; its items are const, so no copy can alter
    // another's.
    v.arr_ = std::make_shared<const std::vector<Variant>>(std::move(items));
    return v;
}

bool Variant::IsNumeric() const {
    switch (type_) {
    // A date is not numeric here, although AsDouble converts it.
    case varSmallint: case varInteger: case varInt64: case varDouble: case varCurrency: case varBoolean:
        return true;
    default:
        return false;
    }
}

void Variant::CastError(const char* target) const {
    throw EVariantError(AnsiString("Could not convert variant of type (") + TypeName(type_) + ") into type (" +
                        target + ")");
}

const Variant& Variant::operator[](int i) const {
    // `arr_` is null in a variant that holds no array, so indexing one raises this error too.
    if (!arr_ || i < 0 || i >= static_cast<int>(arr_->size()))
        throw EVariantError("Variant or safe array index out of bounds");
    return (*arr_)[static_cast<size_t>(i)];
}

AnsiString Variant::AsString() const {
    switch (type_) {
    case varEmpty: return AnsiString();
    case varBoolean: return u_.b ? "True" : "False";
    case varSmallint:
    case varInteger: return AnsiString(u_.i);
    case varInt64: return AnsiString(static_cast<long long>(u_.l));
    case varDouble: return AnsiString(u_.d);
    case varCurrency: return AnsiString(static_cast<double>(u_.l) / 10000.0);
    case varDate: return DateTimeToStr(TDateTime(u_.d));
    case varString: return s_;
    default: CastError("String");
    }
}

double Variant::AsDouble() const {
    switch (type_) {
    case varEmpty: return 0;
    case varBoolean: return u_.b ? -1 : 0;
    case varSmallint:
    case varInteger: return u_.i;
    case varInt64: return static_cast<double>(u_.l);
    case varDouble:
    case varDate: return u_.d;
    case varCurrency: return static_cast<double>(u_.l) / 10000.0;
    case varString: {
        double d;
        if (!ParseNumber(s_, d)) CastError("Double");
        return d;
    }
    default: CastError("Double");
    }
}

int64_t Variant::AsInt64() const {
    switch (type_) {
    case varEmpty: return 0;
    case varBoolean: return u_.b ? -1 : 0;
    case varSmallint:
    case varInteger: return u_.i;
    case varInt64: return u_.l;
    case varString: {
        // Trailing blanks would stop the whole-number parse below before the end of the text.
        AnsiString t = s_.Trim();
        // strtoll reads empty text as 0 and ends at its terminator, so without this test blank
        // text would pass as a number.
        if (t.IsEmpty()) CastError("Int64");
        char* end = nullptr;
        long long v = std::strtoll(t.c_str(), &end, 10);
        // Whole numbers return here without passing through a double, which would lose digits
        // above 2^53. "12,5" stops at the comma, is read as 12.5 below and gives 12.
        if (end && *end == 0) return v;
        double d;
        if (!ParseNumber(s_, d)) CastError("Int64");
        return static_cast<int64_t>(std::nearbyint(d));
    }
    case varDouble:
    case varDate:
    case varCurrency: {
        double d = AsDouble();
        // Written as a negation so that NaN fails as well; the bounds lie just inside the 64-bit
        // range, which keeps the cast defined.
        if (!(d >= -9.2e18 && d <= 9.2e18)) CastError("Int64");
        return static_cast<int64_t>(std::nearbyint(d));
    }
    default: CastError("Int64");
    }
}

int Variant::AsInteger() const {
    // Tested here so that the message names Integer; AsInt64 would name Int64.
    if (type_ == varNull || type_ == varArray) CastError("Integer");
    int64_t v = AsInt64();
    // The text "3000000000" fits AsInt64 but exceeds 2147483647, so it raises here instead of
    // wrapping.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw EVariantError("Overflow while converting variant of type (" + AnsiString(TypeName(type_)) +
                            ") into type (Integer)");
    return static_cast<int>(v);
}

double Variant::AsCurrency() const {
    if (type_ == varCurrency) return static_cast<double>(u_.l) / 10000.0;
    if (type_ == varNull || type_ == varArray) CastError("Currency");
    // Other types are rounded to the four decimals a currency holds: the text "1,23456" gives
    // 1.2346.
    return std::round(AsDouble() * 10000.0) / 10000.0;
}

bool Variant::AsBoolean() const {
    switch (type_) {
    case varEmpty: return false;
    case varBoolean: return u_.b;
    case varString: {
        // The two words are tried before the number reading, which would reject them; "0" is then
        // false and "2,5" true.
        if (sys::SameTextIC(s_.view(), "True")) return true;
        if (sys::SameTextIC(s_.view(), "False")) return false;
        double d;
        if (!ParseNumber(s_, d)) CastError("Boolean");
        return d != 0;
    }
    case varNull:
    case varArray: CastError("Boolean");
    default: return AsDouble() != 0;
    }
}

double Variant::AsDate() const {
    switch (type_) {
    case varEmpty: return 0;
    case varDate: return u_.d;
    // Text is parsed as a date, not as a number of days.
    case varString: return static_cast<double>(StrToDateTime(s_));
    case varNull:
    case varArray:
    // AsDouble would turn true into day -1, so booleans are refused before the default case.
    case varBoolean: CastError("Date");
    default: return AsDouble();
    }
}

bool operator==(const Variant& a, const Variant& b) {
    // Null and Empty are settled first: they differ from each other, Null never reaches a
    // conversion that raises, and Empty does not equal 0 or "".
    if (a.type_ == varNull || b.type_ == varNull) return a.type_ == b.type_;
    if (a.type_ == varEmpty || b.type_ == varEmpty) return a.type_ == b.type_;
    if (a.type_ == varArray || b.type_ == varArray) {
        if (a.type_ != b.type_ || a.ArrayCount() != b.ArrayCount()) return false;
        for (int i = 0; i < a.ArrayCount(); ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }
    if (a.type_ == varString && b.type_ == varString) return a.s_ == b.s_;
    if (a.type_ == varString || b.type_ == varString) {
        const Variant& s = a.type_ == varString ? a : b;
        const Variant& n = a.type_ == varString ? b : a;
        double d;
        // Text that is no number is compared with the other value's text, so "True" equals a
        // boolean true; "-1" equals it too, by the number comparison below.
        if (!ParseNumber(s.s_, d)) return s.s_ == n.AsString();
        return d == n.AsDouble();
    }
    // Integers are compared as 64-bit values, since as doubles 9007199254740993 and
    // 9007199254740992 would look equal.
    if ((a.type_ == varInteger || a.type_ == varInt64 || a.type_ == varSmallint) &&
        (b.type_ == varInteger || b.type_ == varInt64 || b.type_ == varSmallint))
        return a.AsInt64() == b.AsInt64();
    // A boolean true counts as -1 here, so it equals the integer -1 and not 1.
    return a.AsDouble() == b.AsDouble();
}

Variant VarArrayOf(std::initializer_list<Variant> items) { return Variant::FromArray(std::vector<Variant>(items)); }
Variant VarArrayOf(const std::vector<Variant>& items) { return Variant::FromArray(items); }

// Only Null is turned into empty text; an array still raises in AsString.
AnsiString VarToStr(const Variant& v) { return v.IsNull() ? AnsiString() : v.AsString(); }

std::ostream& operator<<(std::ostream& os, const Variant& v) {
    if (v.IsNull()) return os << "Null";
    // Empty is named because AsString would print nothing for it.
    if (v.IsEmpty()) return os << "Unassigned";
    if (v.IsArray()) {
        os << "[";
        // Nested arrays print through this same operator, giving for example [1, [2, 3]].
        for (int i = 0; i < v.ArrayCount(); ++i) os << (i ? ", " : "") << v[i];
        return os << "]";
    }
    return os << v.AsString();
}
