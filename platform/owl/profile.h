// TProfile: one section of a profile file, or of WIN.INI when no file is named (the WIN.INI
// calls of platform/sys go to an application ini in the configuration folder).
#pragma once
#include <string>

class TProfile {
public:
    // A null or empty file name means WIN.INI.
    explicit TProfile(const char* section, const char* fileName = nullptr);

    // The key's integer value, or `defaultInt` when the key is missing or empty.
    int GetInt(const char* key, int defaultInt = 0) const;
    // The key's value (or `defaultString`, null meaning empty) into `buff` of `buffSize` bytes
    // with its terminator; true when at least one character was copied.
    bool GetString(const char* key, char* buff, unsigned buffSize, const char* defaultString = "") const;
    bool WriteInt(const char* key, int value);
    // A null value deletes the key. False when the file cannot be written.
    bool WriteString(const char* key, const char* value);
    // Writes are saved at once; nothing is cached.
    void Flush() {}

    const std::string& Section() const { return section_; }
    const std::string& FileName() const { return file_; }
    bool IsWinIni() const { return file_.empty(); }

private:
    std::string section_;
    std::string file_;
};
