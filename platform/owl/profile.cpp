/*
 * Forwards reads and writes of one ini section to the profile functions, using the WIN.INI
 * variants when the file name is empty and the private-file variants otherwise. The object holds
 * nothing but the two names, so each read asks those functions again.
 */
#include "platform/owl/profile.h"

#include <cstdio>

#include "platform/sys/profile.h"

TProfile::TProfile(const char* section, const char* fileName)
    : section_(section ? section : ""), file_(fileName ? fileName : "") {}

int TProfile::GetInt(const char* key, int defaultInt) const {
    if (IsWinIni()) return static_cast<int>(GetProfileInt(section_.c_str(), key, defaultInt));
    return static_cast<int>(GetPrivateProfileInt(section_.c_str(), key, defaultInt, file_.c_str()));
}

bool TProfile::GetString(const char* key, char* buff, unsigned buffSize, const char* defaultString) const {
    if (!buff || buffSize == 0) return false;
    uint32_t n = IsWinIni() ? GetProfileString(section_.c_str(), key, defaultString, buff, buffSize)
                            : GetPrivateProfileString(section_.c_str(), key, defaultString, buff, buffSize,
                                                      file_.c_str());
    return n > 0;
}

bool TProfile::WriteInt(const char* key, int value) {
    // Sixteen bytes hold any 32-bit int: the longest, -2147483648, takes 11 characters and a
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteString(key, text);
}

bool TProfile::WriteString(const char* key, const char* value) {
    if (IsWinIni()) return WriteProfileString(section_.c_str(), key, value) != 0;
    return WritePrivateProfileString(section_.c_str(), key, value, file_.c_str()) != 0;
}
