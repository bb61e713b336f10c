/*
 * Reads and writes the backup window's settings in an ini file and seals the FTP password with
 * libsodium's secretbox under a key file in the user's own folder. Load keeps both the stored
 * password text and its clear form, and Save compares against them to choose between sealing the
 * password anew and writing the old text back. Load therefore has to run before Save on the same
 * object, or a password sealed by another user is not recognised and gets replaced.
 */
#include "tervix/modules/felugyelet/adatmentesparam.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"

namespace {

constexpr const char* kSection = "parameter";
constexpr const char* kMark = "sodium1:";

// The user's key: read, or made with 32 random bytes and mode 0600 when missing.
bool UserKey(const AnsiString& folder, unsigned char (&key)[crypto_secretbox_KEYBYTES]) {
    // sodium_init may be called repeatedly: it returns 1 when the library is already set up, so
    // only a negative result is a failure.
    if (sodium_init() < 0) return false;
    std::string path = sys::ToOsPath(sys::JoinPath(folder, "felugyelet.key"));
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t n = ::read(fd, key, sizeof key);
        ::close(fd);
        // A key file of the wrong length is refused, not replaced: a fresh key could not open what
        // the old one sealed.
        return n == static_cast<ssize_t>(sizeof key);
    }
    sys::ForceDirectories(folder);
    // O_EXCL makes the creation fail when another process has made the file since the open above,
    // so an existing key is not overwritten; the next call then reads it.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    randombytes_buf(key, sizeof key);
    bool ok = ::write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key) && ::fsync(fd) == 0;
    ::close(fd);
    // A half-written key must not stay, or each later call would find a file that is too short and
    // refuse it.
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace

bool ProtectPassword(const AnsiString& keyFolder, const AnsiString& clear, AnsiString& stored) {
    stored = AnsiString();
    if (clear.IsEmpty()) return true;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!UserKey(keyFolder, key)) return false;
    const size_t len = static_cast<size_t>(clear.Length());
    // Nonce (24 bytes), authentication tag (16), then as many bytes as the clear text: 8
    // characters give 48 bytes, which become 64 characters of base64.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + len);
    // The nonce is new each time, so the same password seals to a different text; Save therefore
    // compares clear passwords.
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(clear.c_str()),
                          len, box.data(), key);
    sodium_memzero(key, sizeof key);
    std::vector<char> text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    stored = AnsiString(kMark) + AnsiString(text.data());
    return true;
}

AnsiString UnprotectPassword(const AnsiString& keyFolder, const AnsiString& stored, bool* opened) {
    if (opened) *opened = true;
    std::string s = stored.c_str();
    const std::string mark = kMark;
    if (s.compare(0, mark.size(), mark) != 0) return stored;
    // From here the value counts as unopened until decryption succeeds, so the early return below
    // reports false as well.
    if (opened) *opened = false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!UserKey(keyFolder, key)) return AnsiString();
    std::string b64 = s.substr(mark.size());
    // Decoded bytes are fewer than their base64 characters, so the text's length is room enough.
    std::vector<unsigned char> box(b64.size());
    size_t len = 0;
    AnsiString clear;
    if (sodium_base642bin(box.data(), box.size(), b64.c_str(), b64.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) == 0 &&
        len >= crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        // The extra zero byte ends the text: 48 bytes give 48 - 24 - 16 + 1 = 9.
        std::vector<char> out(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES + 1, 0);
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                       len - crypto_secretbox_NONCEBYTES, box.data(), key) == 0) {
            clear = AnsiString(out.data());
            if (opened) *opened = true;
        }
        sodium_memzero(out.data(), out.size());
    }
    sodium_memzero(key, sizeof key);
    return clear;
}

bool AdatmentesParam::Load() {
    try {
        TMemIniFile ini(fileName);
        backupPath = ini.ReadString(kSection, "backuppath", "");
        ftpUrl = ini.ReadString(kSection, "ftpurl", "");
        ftpUser = ini.ReadString(kSection, "ftpusr", "");
        storedPassword_ = ini.ReadString(kSection, "ftppwd", "");
        ftpPassword = UnprotectPassword(keyFolder, storedPassword_, &passwordOpened_);
        loadedPassword_ = ftpPassword;
        passive = ini.ReadInteger(kSection, "ftppassive", 0) != 0;
        ownServer = ini.ReadInteger(kSection, "sajatftp", 0) != 0;
        autoSave = ini.ReadInteger(kSection, "autosave", 0) != 0;
        logSave = ini.ReadInteger(kSection, "logsave", 0) != 0;
        checkSelection = ini.ReadString(kSection, "checkdb", "");
        saveSelection = ini.ReadString(kSection, "savedb", "");
        allowPlain = ini.ReadInteger(kSection, "ftpplain", 0) != 0;
        caFile = ini.ReadString(kSection, "ftpcafile", "");
    } catch (const std::exception&) {
        // Members read before the exception keep their new values; the rest stay as they were.
        return false;
    }
    return true;
}

bool AdatmentesParam::Save() {
    saveError = AnsiString();
    AnsiString pwd;
    bool pwdOk = true;
    // The file is shared by the users of the installation, the key is each user's own: a value
    // another user's key sealed, left as it was read, stays as it is.
    if (!passwordOpened_ && ftpPassword == loadedPassword_) pwd = storedPassword_;
    else pwdOk = ProtectPassword(keyFolder, ftpPassword, pwd);   // never written in the clear
    if (!pwdOk)
        saveError = "Az FTP jelszó nem menthető: a felhasználói kulcs nem olvasható és nem hozható létre ("_a +
                    sys::JoinPath(keyFolder, "felugyelet.key") + "); a többi beállítás mentve."_a;
    try {
        sys::ForceDirectories(sys::ExtractFileDir(fileName));
        // The writes gather in memory and reach the disk with UpdateFile.
        TMemIniFile ini(fileName);
        ini.WriteString(kSection, "backuppath", backupPath);
        ini.WriteString(kSection, "ftpurl", ftpUrl);
        ini.WriteString(kSection, "ftpusr", ftpUser);
        if (pwdOk) ini.WriteString(kSection, "ftppwd", pwd);   // otherwise the stored one stays
        ini.WriteInteger(kSection, "ftppassive", passive ? 1 : 0);
        ini.WriteInteger(kSection, "sajatftp", ownServer ? 1 : 0);
        ini.WriteInteger(kSection, "autosave", autoSave ? 1 : 0);
        ini.WriteInteger(kSection, "logsave", logSave ? 1 : 0);
        ini.WriteString(kSection, "checkdb", checkSelection);
        ini.WriteString(kSection, "savedb", saveSelection);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        // the window closes whatever the file does
        saveError = "A beállítások nem menthetők: "_a + fileName + " (" + AnsiString(e.what()) + ")";
        return false;
    }
    // False here still means that the other settings were written.
    return pwdOk;
}
