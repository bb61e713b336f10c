// Variant: the class library's tagged value as the dataset fields hold it: Empty, Null, boolean,
// 32- and 64-bit integers, double, currency (fixed point, 4 decimals), date (a double of days
// since 1899-12-30 tagged as a date), CP1250 text, and arrays of variants (VarArrayOf).
//
// Conversions follow the class library: Empty converts to 0, "" or false; Null raises
// EVariantError when converted to anything; text converts to numbers by the Hungarian format
// (decimal comma, as StrToFloat reads it) and raises EVariantError when it is no number; true
// is -1 as an integer; a double converts to an integer by rounding half to even.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/sys/datetime.h"

enum TVarType : uint16_t {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varBoolean = 0x000B,
    varInt64 = 0x0014,
    varString = 0x0100,
    varArray = 0x2000,
};

class Variant {
public:
    Variant() = default;  // Empty
    Variant(bool v) : type_(varBoolean) { u_.b = v; }
    Variant(int v) : type_(varInteger) { u_.i = v; }
    Variant(short v) : Variant(static_cast<int>(v)) {}
    Variant(unsigned short v) : Variant(static_cast<int>(v)) {}
    Variant(unsigned int v) : type_(varInt64) { u_.l = v; }
    Variant(long v) : type_(varInt64) { u_.l = v; }
    Variant(unsigned long v) : type_(varInt64) { u_.l = static_cast<int64_t>(v); }
    Variant(long long v) : type_(varInt64) { u_.l = v; }
    Variant(double v) : type_(varDouble) { u_.d = v; }
    Variant(float v) : Variant(static_cast<double>(v)) {}
    Variant(const AnsiString& v) : type_(varString), s_(v) {}
    Variant(const char* v) : type_(varString), s_(v) {}
    Variant(const TDateTime& v) : type_(varDate) { u_.d = v.Val; }

    static Variant Null() { Variant v; v.type_ = varNull; return v; }
    static Variant FromDate(double days) { Variant v; v.type_ = varDate; v.u_.d = days; return v; }
    static Variant FromCurrency(double value);  // rounded to 4 decimals
    static Variant FromArray(std::vector<Variant> items);

    TVarType Type() const { return type_; }
    bool IsNull() const { return type_ == varNull; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsArray() const { return type_ == varArray; }
    bool IsNumeric() const;  // integer, int64, double, currency or boolean
    bool IsString() const { return type_ == varString; }

    AnsiString AsString() const;
    int AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    double AsCurrency() const;  // the fixed-point value as a double
    bool AsBoolean() const;
    double AsDate() const;  // days since 1899-12-30

    explicit operator AnsiString() const { return AsString(); }
    explicit operator int() const { return AsInteger(); }
    explicit operator double() const { return AsDouble(); }
    explicit operator bool() const { return AsBoolean(); }

    // Arrays (VarArrayOf): the item count and the items, 0-based.
    int ArrayCount() const { return arr_ ? static_cast<int>(arr_->size()) : 0; }
    const Variant& operator[](int i) const;

    // Equality as the class library compares variants: Null equals only Null, Empty only Empty;
    // numbers compare by value, texts by bytes; a text and a number compare as numbers when the
    // text is one.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    [[noreturn]] void CastError(const char* target) const;

    TVarType type_ = varEmpty;
    union {
        bool b;
        int32_t i;
        int64_t l;  // int64; currency scaled by 10000
        double d;   // double, date
    } u_{};
    AnsiString s_;
    std::shared_ptr<const std::vector<Variant>> arr_;
};

inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsClear(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsArray(const Variant& v) { return v.IsArray(); }
inline TVarType VarType(const Variant& v) { return v.Type(); }
Variant VarArrayOf(std::initializer_list<Variant> items);
Variant VarArrayOf(const std::vector<Variant>& items);
// Text of a variant; Null gives "" (VarToStr of the class library).
AnsiString VarToStr(const Variant& v);
// The class library's Null and Unassigned values.
inline Variant NullVariant() { return Variant::Null(); }
inline Variant Unassigned() { return Variant(); }

std::ostream& operator<<(std::ostream& os, const Variant& v);
