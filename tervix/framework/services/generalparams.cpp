/*
 * Keeps each value as text beside a type that is fixed when the name is first added. Getters check
 * that type before they read the text, while setters replace only the text, so the first type
 * decides which getter can see a value.
 */
#include "tervix/framework/services/generalparams.h"

#include <string>

#include "tervix/framework/services/utilities.h"

// emplace does nothing for a name already present; to change a value, use a setter.
void GeneralParameters::Insert(const GeneralParameter& parameter) { items_.emplace(parameter.Name, parameter); }

bool GeneralParameters::Find(const AnsiString& name, GeneralParameter& out) const {
    const auto it = items_.find(name);
    // `out` is left untouched when the name is missing.
    if (it == items_.end()) return false;
    out = it->second;
    return true;
}

bool GeneralParameters::GetBool(const AnsiString& name) const {
    const auto it = items_.find(name);
    if (it == items_.end() || it->second.Type != GeneralParameter::typeBool) return false;
    const AnsiString& v = it->second.Value;
    // "TRUE" and "1" both count as true; "10" does not, its leading number being 10.
    return sys::SameTextIC(v.view(), "true") || LeadingDecimal(v.c_str()) == 1;
}

int GeneralParameters::GetInt(const AnsiString& name) const {
    const auto it = items_.find(name);
    if (it == items_.end() || it->second.Type != GeneralParameter::typeInt) return 0;
    return LeadingDecimal(it->second.Value.c_str());
}

AnsiString GeneralParameters::GetText(const AnsiString& name) const {
    const auto it = items_.find(name);
    if (it == items_.end() || it->second.Type != GeneralParameter::typeText) return AnsiString();
    return it->second.Value;
}

void GeneralParameters::Set(const AnsiString& name, int type, const AnsiString& value) {
    const auto it = items_.find(name);
    // After SetInt("n", 5), SetText("n", "x") stores "x" but the type stays integer, so
    // GetText("n") still gives the empty text.
    if (it != items_.end())
        it->second.Value = value;
    else
        items_.emplace(name, GeneralParameter(type, name, value));
}

bool GeneralParameters::SetBool(const AnsiString& name, bool flag) {
    Set(name, GeneralParameter::typeBool, flag ? "true" : "false");
    // The result is true even when the stored flag is false.
    return true;
}

int GeneralParameters::SetInt(const AnsiString& name, int value) {
    Set(name, GeneralParameter::typeInt, AnsiString(std::to_string(value)));
    return value;
}

AnsiString GeneralParameters::SetText(const AnsiString& name, const AnsiString& text) {
    Set(name, GeneralParameter::typeText, text);
    return text;
}
