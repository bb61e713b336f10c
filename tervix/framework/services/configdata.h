// ConfigData: an ini-format store held in memory (sections of key=value lines), with a current
// section for the operations that take none. It serves the "options" section of the main
// configuration file, the "messages" section of the message text files (".txr") and the other
// text stores of the framework. Section and key names ignore letter case.
//
// A missing file opens as an empty store; reads of a closed store give null, false or the empty
// text; changes stay in memory until Rename writes the store (a failed write raises the class
// library's exception).
#pragma once
#include <memory>

#include "platform/sys/ansistring.h"

class TMemIniFile;

class ConfigData {
public:
    ConfigData();
    ~ConfigData();  // discards the contents without writing them
    ConfigData(const ConfigData&) = delete;
    ConfigData& operator=(const ConfigData&) = delete;

    // Discards the previous contents without writing them and loads the file; the current
    // section becomes `section`, or "messages" when it is empty. Always true.
    bool Open(const AnsiString& path, const AnsiString& section = AnsiString());
    // Writes the store to its own path (nothing on a closed store).
    bool Rename();
    // The store takes the path (without rereading) and is written to it; false on a closed store.
    // An empty path is the form without a path.
    bool Rename(const AnsiString& path);

    // Sets / removes the key in the current section, in memory only; nothing on a closed store.
    void WriteString(const AnsiString& key, const AnsiString& value);
    void DeleteKey(const AnsiString& key);

    // The value of the key; null when closed or when the key is absent (a given buffer of
    // length > 0 is then emptied). Without a buffer (or with length 0) the value is held in the
    // store's value buffer and that is returned, valid until the next such read; with a buffer
    // at most length-1 characters and a NUL are copied and the buffer is returned.
    const char* ReadSectionString(const AnsiString& section, const AnsiString& key, char* buffer = nullptr,
                                  int length = 0) const;
    const char* ReadString(const AnsiString& key, char* buffer = nullptr, int length = 0) const;

    bool SectionValueExists(const AnsiString& section, const AnsiString& key) const;
    bool ValueExists(const AnsiString& key) const;
    // out = the value, or the empty text when closed or absent; returns out.
    AnsiString& ReadSectionText(const AnsiString& section, const AnsiString& key, AnsiString& out) const;

    bool IsOpen() const { return ini_ != nullptr; }
    const AnsiString& Section() const { return section_; }
    // The path of the store as opened or renamed; empty while closed.
    AnsiString Path() const;

    // A store whose values stand in for keys this one lacks (also while this one is closed):
    // the product's form texts fall back on the framework's messages. Not owned; the owner
    // clears it before the other store goes.
    void SetFallback(const ConfigData* fallback) { fallback_ = fallback; }
    const ConfigData* Fallback() const { return fallback_; }

private:
    bool Lookup(const AnsiString& section, const AnsiString& key, AnsiString& value) const;

    std::unique_ptr<TMemIniFile> ini_;
    AnsiString section_;
    mutable AnsiString value_;
    const ConfigData* fallback_ = nullptr;
};

// The value of the key in section "messages", with a pair of enclosing double quotes removed
// (when it has two or more characters); empty when absent or when there is no store.
AnsiString GetMessageText(const ConfigData* store, const AnsiString& key);
// As GetMessageText, but an absent or empty value gives the key itself.
AnsiString GetMessageTextOrKey(const ConfigData* store, const AnsiString& key);
