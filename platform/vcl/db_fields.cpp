// TField and its typed classes; TFieldDefs and TIndexDefs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sys/datetime.h"
#include "platform/sys/format.h"
#include "platform/vcl/db_core.h"

using namespace vcl_detail;

// Holds the field and index definition lists and the fields through which a dataset's values are
// read and written. A field stores no value: Value asks its dataset, and SetValue converts text to
// the field's type before handing it over. The typed accessors, the raw buffer calls and the text
// methods all go through these two. Text for the user passes GetTextOf and SetText, where an event
// handler can replace the typed formatting or parsing. SetDataSet ties a field to a dataset's
// lists and has to happen while that dataset is closed.
void DatabaseError(const AnsiString& message, TComponent* component) {
    if (component && !component->Name.IsEmpty()) throw EDatabaseError(component->Name + ": " + message);
    throw EDatabaseError(message);
}

// ---- definitions ----

void TFieldDefs::Add(const AnsiString& name, TFieldType type, int size, bool required) {
    // Names are unique regardless of case. The check comes before the new entry is made, so a
    // refused name leaves the list as it was.
    if (IndexOf(name) >= 0) throw EDatabaseError("Duplicate name '" + name + "' in FieldDefs");
    TFieldDef* d = AddFieldDef();
    d->Name = name;
    d->DataType = type;
    d->Size = size;
    d->Required = required;
}

// Adds a blank definition without checking names, which is up to the caller. The list owns it; the
// pointer stays valid while the list grows, because only the unique_ptr moves.
TFieldDef* TFieldDefs::AddFieldDef() {
    items_.push_back(std::make_unique<TFieldDef>());
    return items_.back().get();
}

int TFieldDefs::IndexOf(const AnsiString& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (sys::SameTextIC(items_[i]->Name.view(), name.view())) return static_cast<int>(i);
    return -1;
}

// Unlike IndexOf, which answers -1, this throws when the name is missing, so the result is never
// null.
TFieldDef* TFieldDefs::Find(const AnsiString& name) const {
    int i = IndexOf(name);
    if (i < 0) throw EDatabaseError("Field '" + name + "' not found");
    return Items(i);
}

void TIndexDefs::Add(const AnsiString& name, const AnsiString& fields, TIndexOptions options) {
    if (IndexOf(name) >= 0) throw EDatabaseError("Duplicate name '" + name + "' in IndexDefs");
    TIndexDef* d = AddIndexDef();
    d->Name = name;
    d->Fields = fields;
    d->Options = options;
}

TIndexDef* TIndexDefs::AddIndexDef() {
    items_.push_back(std::make_unique<TIndexDef>());
    return items_.back().get();
}

int TIndexDefs::IndexOf(const AnsiString& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (sys::SameTextIC(items_[i]->Name.view(), name.view())) return static_cast<int>(i);
    return -1;
}

TIndexDef* TIndexDefs::Find(const AnsiString& name) const {
    int i = IndexOf(name);
    if (i < 0) throw EDatabaseError("Index '" + name + "' not found");
    return Items(i);
}

// Compares the whole field list as one text, ignoring case: "A;B" does not find an index on "B;A".
// The first match wins.
TIndexDef* TIndexDefs::FindIndexForFields(const AnsiString& fields) const {
    for (auto& d : items_)
        if (sys::SameTextIC(d->Fields.view(), fields.view())) return d.get();
    throw EDatabaseError("No index for fields '" + fields + "'");
}

// Destroys the definitions, so pointers obtained from Add, AddIndexDef or Find are invalid
// afterwards.
void TIndexDefs::Clear() { items_.clear(); }

// ---- TField ----

TField::TField(TComponent* owner) : TComponent(owner) {}

TField::TField(TComponent* owner, TFieldType type, int size) : TComponent(owner), Size(size), dataType_(type) {}

// Takes the field out of its dataset's lists, which would otherwise keep a pointer to a destroyed
// object.
TField::~TField() {
    if (dataSet_) SetDataSet(nullptr);
}

void TField::SetDataSet(TDataSet* ds) {
    if (ds == dataSet_) return;
    // Attaching to an open dataset or moving away from one is refused, but plain detaching with
    // null is allowed at any time. The destructor depends on that, since it must not throw.
    if ((ds && ds->Active()) || (dataSet_ && dataSet_->Active() && ds))
        throw EDatabaseError("Cannot perform this operation on an open dataset");
    if (dataSet_) {
        auto& v = dataSet_->fields_;
        // Both lists are searched whatever FieldKind says now, so a kind changed after attaching
        // cannot leave a stale pointer behind.
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        auto& a = dataSet_->aggFields_;
        a.erase(std::remove_if(a.begin(), a.end(), [this](TAggregateField* f) { return static_cast<TField*>(f) == this; }),
                a.end());
        if (dataSet_->core_) {
            auto& d = dataSet_->core_->dynamicFields;
            d.erase(std::remove(d.begin(), d.end(), this), d.end());
        }
    }
    dataSet_ = ds;
    // Slot and field number belong to the dataset just left and mean nothing in another one.
    slot_ = -1;
    fieldNo_ = 0;
    if (ds) {
        // FieldKind has to be set before attaching, as it picks the list. The cast is unchecked,
        // so only a TAggregateField may have the kind fkAggregate.
        if (FieldKind == fkAggregate) ds->aggFields_.push_back(static_cast<TAggregateField*>(this));
        else ds->fields_.push_back(this);
    }
}

// Aggregate fields are kept in a list of their own, so they answer -1 here just like a field
// without a dataset.
int TField::Index() const {
    if (!dataSet_) return -1;
    auto& v = dataSet_->fields_;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TField::SetIndex(int index) {
    int cur = Index();
    if (cur < 0) return;
    auto& v = dataSet_->fields_;
    // The upper bound is the last position after the field has been taken out and put back: with
    // three fields, an index of 9 becomes 2. The early return above also ensures that the list is
    // not empty, which clamp needs.
    index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
    v.erase(v.begin() + cur);
    v.insert(v.begin() + index, this);
}

int TField::DataSize() const { return NativeWidth(dataType_, Size); }

// A field without a dataset or with a closed one reads as null instead of raising an error.
Variant TField::Value() const {
    if (!dataSet_ || !dataSet_->Active()) return Variant::Null();
    return dataSet_->FieldValue(this);
}

void TField::SetValue(const Variant& v) {
    if (!dataSet_) throw EDatabaseError("Field '" + DisplayName() + "' has no dataset");
    Variant val = v;
    // Text types keep the text untouched, blanks included. For the others it is trimmed and
    // converted here, and blank text means null.
    if (val.IsString() && dataType_ != ftString && dataType_ != ftMemo && dataType_ != ftBlob &&
        dataType_ != ftBytes && FieldKind != fkAggregate) {
        AnsiString t = val.AsString().Trim();
        if (t.IsEmpty()) {
            val = Variant::Null();
        } else {
            try {
                switch (dataType_) {
                // Every integer type is parsed as 64 bits; no narrowing to the field's own width
                // happens in this function.
                case ftSmallint: case ftInteger: case ftWord: case ftByte: case ftLargeint: val = static_cast<long long>(StrToInt64(t)); break;
                case ftFloat: case ftCurrency: case ftBCD: val = StrToFloat(t); break;
                case ftBoolean: val = StrToBool(t); break;
                case ftDate: val = Variant(StrToDate(t)); break;
                case ftTime: val = Variant(StrToTime(t)); break;
                case ftDateTime: val = Variant(StrToDateTime(t)); break;
                default: break;
                }
            } catch (const EConvertError&) {
                // a date or time that does not convert is reported as the conversion's own error
                if (dataType_ == ftDate || dataType_ == ftTime || dataType_ == ftDateTime) throw;
                const char* kind = (dataType_ == ftFloat || dataType_ == ftCurrency || dataType_ == ftBCD) ? "floating point"
                                   : dataType_ == ftBoolean ? "boolean"
                                   : "integer";
                throw EDatabaseError("'" + t + "' is not a valid " + kind + " value for field '" + DisplayName() + "'");
            }
        }
    }
    dataSet_->SetFieldValue(this, val);
}

// The value as plain text, bypassing OnGetText. Floats ignore DisplayFormat, while booleans and
// dates use the typed GetText in its editing form.
AnsiString TField::AsString() const {
    Variant v = Value();
    if (v.IsNull()) return AnsiString();
    switch (dataType_) {
    case ftBoolean: case ftDate: case ftTime: case ftDateTime: return GetText(false);
    case ftFloat: case ftCurrency: case ftBCD: return FloatToStr(v.AsDouble());
    default: return v.AsString();
    }
}
void TField::SetAsString(const AnsiString& s) { SetValue(s); }

// Null reads as 0, so a caller that must tell the two apart has to ask IsNull. Text is parsed and
// raises a conversion error when it is no number. The other typed readers follow the same pattern.
int TField::AsInteger() const {
    Variant v = Value();
    if (v.IsNull()) return 0;
    if (dataType_ == ftBoolean) return v.AsBoolean() ? 1 : 0;
    if (v.IsString()) return StrToInt(v.AsString().Trim());
    return v.AsInteger();
}
void TField::SetAsInteger(int v) { SetValue(v); }

int64_t TField::AsLargeInt() const {
    Variant v = Value();
    if (v.IsNull()) return 0;
    if (v.IsString()) return StrToInt64(v.AsString().Trim());
    return v.AsInt64();
}
// The cast picks the long long form of Variant whatever type int64_t stands for on the platform.
void TField::SetAsLargeInt(int64_t v) { SetValue(static_cast<long long>(v)); }

double TField::AsFloat() const {
    Variant v = Value();
    if (v.IsNull()) return 0;
    if (v.IsString()) return StrToFloat(v.AsString().Trim());
    return v.AsDouble();
}
void TField::SetAsFloat(double v) { SetValue(v); }

bool TField::AsBoolean() const {
    Variant v = Value();
    if (v.IsNull()) return false;
    if (v.IsString()) return StrToBool(v.AsString().Trim());
    return v.AsBoolean();
}
void TField::SetAsBoolean(bool v) { SetValue(v); }

TDateTime TField::AsDateTime() const {
    Variant v = Value();
    if (v.IsNull()) return TDateTime(0.0);
    if (v.IsString()) return StrToDateTime(v.AsString().Trim());
    return TDateTime(v.AsDate());
}
void TField::SetAsDateTime(const TDateTime& v) { SetValue(Variant(v)); }

bool TField::IsNull() const { return Value().IsNull(); }

// A handler replaces the typed text entirely: it starts from an empty string, and what it leaves
// there is the result.
AnsiString TField::GetTextOf(bool displayText) const {
    if (OnGetText) {
        AnsiString t;
        OnGetText(const_cast<TField*>(this), t, displayText);
        return t;
    }
    return GetText(displayText);
}

AnsiString TField::GetText(bool) const {
    Variant v = Value();
    if (v.IsNull()) return AnsiString();
    return v.AsString();
}

void TField::SetText(const AnsiString& text) {
    // With a handler set nothing is parsed or stored here; the handler has to assign the value
    // itself.
    if (OnSetText) OnSetText(this, text);
    else ParseText(text);
}

void TField::ParseText(const AnsiString& text) { SetValue(text); }

// Copies the value in its native form to a buffer of at least DataSize() bytes and returns false
// for null. A null buffer only asks whether there is a value.
bool TField::GetData(void* buffer) const {
    Variant v = Value();
    int w = DataSize();
    // Clearing first means that a null leaves zeros and that a text shorter than Size is followed
    // by zeros.
    if (buffer && w) std::memset(buffer, 0, static_cast<size_t>(w));
    if (v.IsNull()) return false;
    if (!buffer) return true;
    char* p = static_cast<char*>(buffer);
    switch (dataType_) {
    case ftString: case ftBytes: {
        AnsiString s = v.AsString();
        std::memcpy(p, s.c_str(), static_cast<size_t>(std::min(s.Length(), Size)));
        break;
    }
    case ftSmallint: { int16_t x = static_cast<int16_t>(v.AsInteger()); std::memcpy(p, &x, 2); break; }
    case ftWord: case ftBoolean: { uint16_t x = static_cast<uint16_t>(dataType_ == ftBoolean ? (v.AsBoolean() ? 1 : 0) : v.AsInteger()); std::memcpy(p, &x, 2); break; }
    case ftByte: *p = static_cast<char>(v.AsInteger()); break;
    case ftInteger: { int32_t x = v.AsInteger(); std::memcpy(p, &x, 4); break; }
    case ftLargeint: { int64_t x = v.AsInt64(); std::memcpy(p, &x, 8); break; }
    case ftFloat: case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: {
        // The range test relies on ftDate, ftTime and ftDateTime standing next to each other in
        // TFieldType.
        double x = dataType_ >= ftDate && dataType_ <= ftDateTime ? v.AsDate() : v.AsDouble();
        std::memcpy(p, &x, 8);
        break;
    }
    default: return false;
    }
    return true;
}

// The counterpart of GetData, reading the same layouts; a null buffer clears the field. memcpy is
// used because the caller's buffer need not be aligned for the type.
void TField::SetData(const void* buffer) {
    if (!buffer) { Clear(); return; }
    const char* p = static_cast<const char*>(buffer);
    switch (dataType_) {
    // Text ends at the first zero byte or after Size bytes, so a full buffer needs no terminator.
    // ftBytes below takes all Size bytes, zeros included.
    case ftString: SetValue(AnsiString(p, static_cast<int>(strnlen(p, static_cast<size_t>(Size))))); break;
    case ftBytes: SetValue(AnsiString(p, Size)); break;
    case ftSmallint: { int16_t x; std::memcpy(&x, p, 2); SetValue(static_cast<int>(x)); break; }
    case ftWord: { uint16_t x; std::memcpy(&x, p, 2); SetValue(static_cast<int>(x)); break; }
    case ftBoolean: { uint16_t x; std::memcpy(&x, p, 2); SetValue(x != 0); break; }
    // Going through uint8_t keeps the value unsigned: the byte 200 would become -56 where char is
    // signed.
    case ftByte: SetValue(static_cast<int>(static_cast<uint8_t>(*p))); break;
    case ftInteger: { int32_t x; std::memcpy(&x, p, 4); SetValue(static_cast<int>(x)); break; }
    case ftLargeint: { int64_t x; std::memcpy(&x, p, 8); SetValue(static_cast<long long>(x)); break; }
    case ftFloat: case ftCurrency: case ftBCD: { double x; std::memcpy(&x, p, 8); SetValue(x); break; }
    // FromDate marks the double as a date, where a plain SetValue(x) would pass an ordinary
    // number.
    case ftDate: case ftTime: case ftDateTime: { double x; std::memcpy(&x, p, 8); SetValue(Variant::FromDate(x)); break; }
    default: throw EDatabaseError("Field '" + DisplayName() + "' has no native data");
    }
}

// ---- typed text ----

AnsiString TNumericField::GetText(bool displayText) const {
    Variant v = Value();
    if (v.IsNull()) return AnsiString();
    // EditFormat counts only for editing text and only when set; otherwise DisplayFormat serves
    // both uses.
    const AnsiString& fmt = (displayText || EditFormat.IsEmpty()) ? DisplayFormat : EditFormat;
    if (fmt.IsEmpty()) return v.AsString();
    return FormatFloat(fmt, v.AsDouble());
}

AnsiString TFloatField::GetText(bool displayText) const {
    Variant v = Value();
    if (v.IsNull()) return AnsiString();
    const AnsiString& fmt = (displayText || EditFormat.IsEmpty()) ? DisplayFormat : EditFormat;
    if (!fmt.IsEmpty()) return FormatFloat(fmt, v.AsDouble());
    int decimals = sys::DefaultFormatSettings().CurrencyDecimals;
    // An explicit format wins over Currency. For editing, ffFixed leaves out the currency sign,
    // which would get in the way when the text is converted back.
    if (Currency) return FloatToStrF(v.AsDouble(), displayText ? ffCurrency : ffFixed, Precision, decimals);
    return FloatToStrF(v.AsDouble(), ffGeneral, Precision, 0);
}

AnsiString TBooleanField::GetText(bool) const {
    Variant v = Value();
    if (v.IsNull()) return AnsiString();
    AnsiString dv = DisplayValues.IsEmpty() ? AnsiString("True;False") : DisplayValues;
    int semi = dv.Pos(";");
    // With "Yes;No" the semicolon is at position 4, so the first 3 characters are the true text
    // and the rest from 5 on is the false text. Without a semicolon the whole string stands for
    // true and false shows as empty.
    AnsiString t = semi ? dv.SubString(1, semi - 1) : dv;
    AnsiString f = semi ? dv.SubString(semi + 1, dv.Length()) : AnsiString();
    return v.AsBoolean() ? t : f;
}

void TBooleanField::ParseText(const AnsiString& text) {
    AnsiString s = text.Trim();
    if (s.IsEmpty()) { Clear(); return; }
    AnsiString dv = DisplayValues.IsEmpty() ? AnsiString("True;False") : DisplayValues;
    int semi = dv.Pos(";");
    AnsiString t = semi ? dv.SubString(1, semi - 1) : dv;
    AnsiString f = semi ? dv.SubString(semi + 1, dv.Length()) : AnsiString();
    // The beginning of a display text is enough, in any case: "y" is accepted for "Yes". True is
    // tried first, so with "On;Off" a single "o" means true. Blank input was handled above,
    // because an empty start would match anything.
    if (!t.IsEmpty() && sys::StartsWithIC(t.view(), s.view())) { SetAsBoolean(true); return; }
    if (!f.IsEmpty() && sys::StartsWithIC(f.view(), s.view())) { SetAsBoolean(false); return; }
    bool b;
    // Only text that matches neither display value reaches the general conversion, so those values
    // take precedence over its words.
    if (!TryStrToBool(s, b)) throw EDatabaseError("'" + text + "' is not a valid boolean value for field '" + DisplayName() + "'");
    SetAsBoolean(b);
}

AnsiString TDateTimeField::GetText(bool displayText) const {
    Variant v = Value();
    if (v.IsNull()) return AnsiString();
    AnsiString fmt;
    // DisplayFormat applies to display only; editing text for a date or time uses the default
    // settings instead.
    if (displayText && !DisplayFormat.IsEmpty()) fmt = DisplayFormat;
    else if (dataType_ == ftDate) fmt = sys::DefaultFormatSettings().ShortDateFormat;
    else if (dataType_ == ftTime) fmt = sys::DefaultFormatSettings().LongTimeFormat;
    return FormatDateTime(fmt, TDateTime(v.AsDate()));
}

void TDateTimeField::ParseText(const AnsiString& text) {
    AnsiString s = text.Trim();
    if (s.IsEmpty()) { Clear(); return; }
    // SetValue chooses between the date, time and combined conversion by the field's type.
    SetValue(s);
}

AnsiString TAggregateField::GetText(bool) const {
    Variant v = Value();
    if (v.IsNull()) return AnsiString();
    // An aggregate may also be text, such as the min of a text field, and FormatFloat can take
    // only numbers, so other values are shown as they are.
    if (!DisplayFormat.IsEmpty() && v.IsNumeric()) return FormatFloat(DisplayFormat, v.AsDouble());
    return v.AsString();
}
