// General parameters: named, typed values (integer, text, boolean) kept as text, filled by the
// core, handed to every GUI module and read and written by the feature switches.
#pragma once
#include <map>

#include "platform/sys/ansistring.h"

struct GeneralParameter {
    enum { typeNone = 0, typeInt = 1, typeText = 2, typeBool = 5 };

    GeneralParameter() = default;
    GeneralParameter(int type, const AnsiString& name, const AnsiString& value)
        : Type(type), Name(name), Value(value) {}

    int Type = typeNone;
    AnsiString Name;   // the key in the map
    AnsiString Value;  // a decimal number, any text, or "true" / "false"
};

// The map from name (exact letter case, ordered) to parameter. The getters never fail: a missing
// name or a parameter of another type gives false, 0 or the empty text.
class GeneralParameters {
public:
    using Map = std::map<AnsiString, GeneralParameter>;

    // Adds the parameter under its name; a name already present keeps its old parameter.
    void Insert(const GeneralParameter& parameter);
    // Copies the parameter of that name into `out`; false when there is none.
    bool Find(const AnsiString& name, GeneralParameter& out) const;

    // True only for a boolean parameter whose value is "true" (any letter case) or whose leading
    // number is 1.
    bool GetBool(const AnsiString& name) const;
    // The leading decimal number of an integer parameter's value.
    int GetInt(const AnsiString& name) const;
    // The value of a text parameter.
    AnsiString GetText(const AnsiString& name) const;

    // An existing parameter gets the new value and keeps its type; a missing one is added with
    // the setter's type.
    bool SetBool(const AnsiString& name, bool flag);
    int SetInt(const AnsiString& name, int value);
    AnsiString SetText(const AnsiString& name, const AnsiString& text);

    const Map& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }

private:
    void Set(const AnsiString& name, int type, const AnsiString& value);
    Map items_;
};
