// An FTP client over libcurl: connect-login-quit and the upload of one file, explicit TLS with
// the server's certificate checked, a server without TLS only when allowed. The password goes
// to the library on its own (never in a URL) and is kept out of every error text.
#pragma once
#include <functional>
#include <string>

namespace net {

struct FtpTarget {
    std::string host;
    int port = 21;
    std::string folder;      // remote folder, "" for the login folder
    std::string user;
    std::string password;
    bool passive = true;
    bool allowPlain = false;  // a server that offers no TLS is used in the clear
    std::string caFile;       // certificates to trust besides the system's ("" none)
    int timeoutSeconds = 30;
};

// host[:port][/folder]; a ":" part of the folder belongs to the host ("h/mentes:2121").
// False with the reason (CP1250) when the port is not a decimal number from 1 to 65535, the host
// is empty, or the text holds a user or password ("@"); the reason never repeats the text.
bool ParseFtpAddress(const std::string& text, FtpTarget& target, std::string& error);

// Bytes sent so far and the file's size; called while the transfer runs.
using FtpProgress = std::function<void(long long sent, long long total)>;

// Connects, logs in and quits.
bool FtpCheck(const FtpTarget& target, std::string& error);
// Stores the local file under the remote name in the target's folder, replacing a file of that
// name: it is sent under a temporary name (FtpPartName), its size on the server compared with
// the local file's, and only then renamed. A transfer cut short, a size that differs or a rename
// the server refuses is a failure that leaves a file of the remote name as it was (the temporary
// file is deleted when the server lets it).

// The temporary name an upload goes under: "." + remote name + ".part".
std::string FtpPartName(const std::string& remoteName);
bool FtpUpload(const FtpTarget& target, const std::string& localPath, const std::string& remoteName,
               const FtpProgress& progress, std::string& error);

}  // namespace net
