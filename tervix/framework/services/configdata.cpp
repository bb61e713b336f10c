/*
 * Keeps ini text in memory and answers reads from it, turning to a fallback store where its own
 * value is missing or empty. The text reads go through Lookup, which keeps that rule in one place.
 * Writes and deletions touch only the store's own data and reach the disk when one of the Rename
 * forms runs. While ini_ is null the store counts as closed.
 */
#include "tervix/framework/services/configdata.h"

#include <cstring>

#include "platform/sys/inifiles.h"

ConfigData::ConfigData() = default;
ConfigData::~ConfigData() = default;

bool ConfigData::Open(const AnsiString& path, const AnsiString& section) {
    ini_.reset();
    ini_ = std::make_unique<TMemIniFile>(path);
    section_ = section.IsEmpty() ? AnsiString("messages") : section;
    return true;
}

bool ConfigData::Rename() {
    if (!ini_) return true;
    ini_->UpdateFile();
    return true;
}

bool ConfigData::Rename(const AnsiString& path) {
    if (path.IsEmpty()) return Rename();
    if (!ini_) return false;
    // The false asks for no reload, so the sections in memory survive and are written under the
    // new path.
    ini_->Rename(path, false);
    ini_->UpdateFile();
    return true;
}

AnsiString ConfigData::Path() const { return ini_ ? ini_->FileName() : AnsiString(); }

void ConfigData::WriteString(const AnsiString& key, const AnsiString& value) {
    if (ini_) ini_->WriteString(section_, key, value);
}

void ConfigData::DeleteKey(const AnsiString& key) {
    if (ini_) ini_->DeleteKey(section_, key);
}

bool ConfigData::Lookup(const AnsiString& section, const AnsiString& key, AnsiString& value) const {
    // An empty own value gives way to the fallback's text as well.
    const bool own = ini_ && ini_->Data().Read(section.view(), key.view(), value);
    if (own && !value.IsEmpty()) return true;
    // A store set as its own fallback is skipped, since the call below would otherwise recurse
    // without end.
    if (fallback_ && fallback_ != this) {
        // A separate text keeps the own empty value intact when the fallback lacks the key; the
        // result is then true with an empty value.
        AnsiString other;
        if (fallback_->Lookup(section, key, other)) {
            value = other;
            return true;
        }
    }
    return own;
}

const char* ConfigData::ReadSectionString(const AnsiString& section, const AnsiString& key, char* buffer,
                                          int length) const {
    AnsiString value;
    if (!Lookup(section, key, value)) {
        if (buffer && length > 0) buffer[0] = '\0';
        return nullptr;
    }
    // Without a known buffer size the value is kept here rather than copied blindly.
    if (!buffer || length <= 0) {
        value_ = value;
        return value_.c_str();
    }
    size_t n = static_cast<size_t>(value.Length());
    // One place is kept for the NUL: with length 4 the value "abcdef" is cut to "abc", and with
    // length 1 only the NUL is stored.
    if (n > static_cast<size_t>(length - 1)) n = static_cast<size_t>(length - 1);
    std::memcpy(buffer, value.c_str(), n);
    buffer[n] = '\0';
    return buffer;
}

const char* ConfigData::ReadString(const AnsiString& key, char* buffer, int length) const {
    return ReadSectionString(section_, key, buffer, length);
}

bool ConfigData::SectionValueExists(const AnsiString& section, const AnsiString& key) const {
    if (ini_ && ini_->ValueExists(section, key)) return true;
    return fallback_ && fallback_ != this && fallback_->SectionValueExists(section, key);
}

bool ConfigData::ValueExists(const AnsiString& key) const { return SectionValueExists(section_, key); }

AnsiString& ConfigData::ReadSectionText(const AnsiString& section, const AnsiString& key, AnsiString& out) const {
    // The search finishes in a local text before out is assigned, so out may be the same object as
    // key or section.
    AnsiString value;
    out = Lookup(section, key, value) ? value : AnsiString();
    return out;
}

AnsiString GetMessageText(const ConfigData* store, const AnsiString& key) {
    AnsiString text;
    if (!store) return text;
    store->ReadSectionText("messages", key, text);
    // AnsiString counts from 1, so text[1] is the first character. A quoted Hi has length 4 and
    // SubString(2, 2) gives Hi; a lone quote stays, and an empty quoted pair becomes the empty
    // text.
    if (text.Length() >= 2 && text[1] == '"' && text[text.Length()] == '"') text = text.SubString(2, text.Length() - 2);
    return text;
}

AnsiString GetMessageTextOrKey(const ConfigData* store, const AnsiString& key) {
    const AnsiString text = GetMessageText(store, key);
    return text.IsEmpty() ? key : text;
}
