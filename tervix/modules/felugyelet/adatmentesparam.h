// The data backup window's settings and remembered selections, kept in the section "parameter"
// of the supervision module's parameter file; the FTP password stored encrypted.
#pragma once
#include "platform/sys/ansistring.h"

class AdatmentesParam {
public:
    AnsiString fileName;    // the parameter file
    AnsiString keyFolder;   // the user's configuration folder: the password key lies there

    AnsiString backupPath;
    AnsiString ftpUrl;
    AnsiString ftpUser;
    AnsiString ftpPassword;  // in the clear while in memory
    bool passive = false;
    bool ownServer = false;
    bool autoSave = false;
    bool logSave = false;
    AnsiString checkSelection;
    AnsiString saveSelection;
    bool allowPlain = false;   // "ftpplain": an FTP server without TLS is used in the clear
    AnsiString caFile;         // "ftpcafile": certificates to trust besides the system's

    // After a Save that returned false: what could not be saved (a Hungarian text).
    AnsiString saveError;

    bool Load();
    // Writes everything it can: when the user's key cannot be read or made, every setting but
    // the password is written and the stored password stays as it was. A stored password that
    // this user's key does not open and that was not changed since Load is written back as it
    // was read (another user's).
    bool Save();

private:
    AnsiString storedPassword_;   // "ftppwd" as Load read it
    AnsiString loadedPassword_;   // its clear text ("" when it did not open)
    bool passwordOpened_ = true;
};

// The password in its stored form: "sodium1:" and the base64 of nonce and sealed bytes, under
// the key in "<folder>/felugyelet.key" (32 random bytes, mode 0600, made when missing). Empty
// stays empty; false when the key cannot be had.
bool ProtectPassword(const AnsiString& keyFolder, const AnsiString& clear, AnsiString& stored);
// The clear password of a stored value; a value without the mark is taken as it stands. A
// marked value that does not open under the key (another user's, or no key) gives an empty
// password and `opened` false.
AnsiString UnprotectPassword(const AnsiString& keyFolder, const AnsiString& stored, bool* opened = nullptr);
