/*
 * Parses FTP addresses, tests a server and uploads files through libcurl, with a new CurlTransfer,
 * and so a new connection, for each operation. An upload runs in three steps: send under a
 * temporary name, ask the server for the size that arrived, then rename. Setup applies the
 * target's login, encryption and time-outs to each handle, and Finish turns a failed result into a
 * scrubbed message. Functions return a success flag or a curl code and report the reason through
 * the error argument.
 */
#include "platform/net/ftp.h"

#include "platform/net/curlbase.h"
#include "platform/sys/literal.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace net {

namespace {

// An empty remoteName gives a URL ending in "/", which names the folder itself; FtpUpload uses
// that form for commands that refer to files by bare name. Only the name is percent-escaped; the
// folder goes in as it stands, so its slashes still separate directories.
std::string Url(const FtpTarget& t, const std::string& remoteName) {
    std::string url = "ftp://" + t.host + ":" + std::to_string(t.port) + "/";
    if (!t.folder.empty()) url += t.folder + "/";
    char* escaped = curl_easy_escape(nullptr, remoteName.c_str(), static_cast<int>(remoteName.size()));
    if (escaped) {
        url += escaped;
        curl_free(escaped);
    }
    return url;
}

void Setup(CurlTransfer& e, const FtpTarget& t) {
    CURL* h = e.handle();
    curl_easy_setopt(h, CURLOPT_USERNAME, t.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, t.password.c_str());
    e.addSecret(t.password);
    // CURLUSESSL_TRY goes on unencrypted when the server offers no TLS; CURLUSESSL_ALL makes the
    // transfer fail instead.
    curl_easy_setopt(h, CURLOPT_USE_SSL, t.allowPlain ? static_cast<long>(CURLUSESSL_TRY) : static_cast<long>(CURLUSESSL_ALL));
    e.setCaFile(t.caFile);
    // Setting this option switches to active mode, where the server connects back; "-" lets
    // libcurl pick the local address. Left unset, libcurl uses passive mode.
    if (!t.passive) curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    // Only the connection is limited here, since a large upload may rightly take long; the
    // response time-out below covers a server that stops answering commands.
    e.setTimeout(t.timeoutSeconds, false);
    curl_easy_setopt(h, CURLOPT_FTP_RESPONSE_TIMEOUT, static_cast<long>(t.timeoutSeconds));
}

bool Finish(CurlTransfer& e, CURLcode rc, const FtpTarget& t, std::string& error) {
    if (rc == CURLE_OK) return true;
    // The whole message is scrubbed, host included, and error is written only on failure.
    error = e.scrub(t.host + ": " + e.errorText(rc));
    return false;
}

}  // namespace

// Accepts host, host:port, host/folder and host/folder:port. The target's host, port and folder
// are assigned only after every check has passed, so a refused address leaves the target
// unchanged.
bool ParseFtpAddress(const std::string& text, FtpTarget& target, std::string& error) {
    // The user and the password have fields of their own; one typed into the address
    // ("user:secret@host") is refused without repeating any of it, as the message is shown and
    // logged.
    if (text.find('@') != std::string::npos) {
        error = "az FTP címben nem lehet felhasználónév vagy jelszó"_cp;
        return false;
    }
    std::string t = text;
    std::string folder;
    size_t slash = t.find('/');
    if (slash != std::string::npos) {
        folder = t.substr(slash + 1);
        t = t.substr(0, slash);
        size_t colon = folder.find(':');
        if (colon != std::string::npos) {
            // Moves a port written after the folder back behind the host: "srv/arch:2121" becomes
            // t "srv:2121" and folder "arch". With two ports, "srv:21/a:22" becomes "srv:21:22",
            // whose second colon fails the digit check.
            t += folder.substr(colon);
            folder = folder.substr(0, colon);
        }
    }
    int port = 21;
    size_t colon = t.find(':');
    std::string host = t.substr(0, colon);
    if (colon != std::string::npos) {
        std::string digits = t.substr(colon + 1);
        // At most five digits keeps std::stoi from overflowing: 99999 still converts and is then
        // refused by the range check, as is 0. An empty port, as in "srv:", is refused too.
        bool ok = !digits.empty() && digits.size() <= 5;
        for (char c : digits) ok = ok && c >= '0' && c <= '9';
        if (ok) port = std::stoi(digits);
        if (!ok || port < 1 || port > 65535) {
            // What follows the colon is not repeated: it may be a password typed there.
            error = "az FTP cím portja nem 1 és 65535 közötti szám"_cp;
            return false;
        }
    }
    if (host.empty()) {
        error = "az FTP címből hiányzik a szerver neve"_cp;
        return false;
    }
    target.host = host;
    target.port = port;
    target.folder = folder;
    return true;
}

bool FtpCheck(const FtpTarget& target, std::string& error) {
    CurlTransfer e;
    if (!e.valid()) return (error = "no FTP client"), false;
    Setup(e, target);
    std::string url = "ftp://" + target.host + ":" + std::to_string(target.port) + "/";
    curl_easy_setopt(e.handle(), CURLOPT_URL, url.c_str());
    // No body is requested, so this tests connection and login without moving a file; the URL
    // leaves out the target's folder, which is therefore not tested.
    curl_easy_setopt(e.handle(), CURLOPT_NOBODY, 1L);
    return Finish(e, e.perform(), target, error);
}

namespace {

// State shared by the two callbacks during one upload. It owns nothing: the file and the progress
// function must outlive perform().
struct Upload {
    std::FILE* in;
    long long total;
    const FtpProgress* progress;
};

size_t ReadPiece(char* buf, size_t size, size_t n, void* user) {
    return std::fread(buf, size, n, static_cast<Upload*>(user)->in);
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* u = static_cast<Upload*>(user);
    // An empty progress function is allowed and skipped. The total is the size measured before the
    // upload, not libcurl's own figure.
    if (u->progress && *u->progress) (*u->progress)(static_cast<long long>(sent), u->total);
    // Any other value except libcurl's reserved continue code would abort the transfer.
    return 0;
}

}  // namespace

namespace {

// Reports every byte as consumed; a smaller count would make libcurl fail with a write error.
size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

// One command exchange on a fresh connection: the URL's folder (or file, whose size is then
// asked for) reached and `after` sent once the request is done; no data moves.
CURLcode Ask(const FtpTarget& target, const std::string& url, const std::vector<std::string>& after,
             curl_off_t* size, std::string& error) {
    CurlTransfer e;
    if (!e.valid()) {
        error = "no FTP client";
        return CURLE_FAILED_INIT;
    }
    Setup(e, target);
    curl_easy_setopt(e.handle(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(e.handle(), CURLOPT_NOBODY, 1L);
    // the size comes as header lines, never printed
    curl_easy_setopt(e.handle(), CURLOPT_WRITEFUNCTION, &Discard);
    curl_slist* list = nullptr;
    for (const std::string& c : after) list = curl_slist_append(list, c.c_str());
    // libcurl does not copy the list, so it is freed only after perform(). The commands run in
    // order on the same connection, and a refused one fails the request.
    if (list) curl_easy_setopt(e.handle(), CURLOPT_POSTQUOTE, list);
    CURLcode rc = e.perform();
    curl_slist_free_all(list);
    // Must be read while the handle still exists; libcurl gives -1 when the size is unknown.
    if (rc == CURLE_OK && size) curl_easy_getinfo(e.handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, size);
    if (rc != CURLE_OK) Finish(e, rc, target, error);
    return rc;
}

}  // namespace

std::string FtpPartName(const std::string& remoteName) { return "." + remoteName + ".part"; }

bool FtpUpload(const FtpTarget& target, const std::string& localPath, const std::string& remoteName,
               const FtpProgress& progress, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(localPath.c_str(), "rb"), &std::fclose);
    if (!in) return (error = "cannot read " + localPath), false;
    std::fseek(in.get(), 0, SEEK_END);
    long long size = std::ftell(in.get());
    std::fseek(in.get(), 0, SEEK_SET);
    const std::string part = FtpPartName(remoteName);
    const std::string folderUrl = Url(target, std::string());
    // Deletes the temporary file over a connection of its own. Its own error is thrown away so
    // that the message describing the real failure reaches the caller.
    auto dropPart = [&] {
        std::string ignored;
        Ask(target, folderUrl, {"DELE " + part}, nullptr, ignored);
    };
    {
        // The file goes under a temporary name: a transfer cut short leaves the archive of the
        // same name on the server as it was.
        CurlTransfer e;
        if (!e.valid()) return (error = "no FTP client"), false;
        Setup(e, target);
        Upload u{in.get(), size, &progress};
        std::string url = Url(target, part);
        curl_easy_setopt(e.handle(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(e.handle(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e.handle(), CURLOPT_READFUNCTION, &ReadPiece);
        curl_easy_setopt(e.handle(), CURLOPT_READDATA, &u);
        curl_easy_setopt(e.handle(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        curl_easy_setopt(e.handle(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e.handle(), CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(e.handle(), CURLOPT_XFERINFODATA, &u);
        if (!Finish(e, e.perform(), target, error)) {
            dropPart();
            return false;
        }
    }
    // Only a whole file takes the archive's name.
    curl_off_t arrived = -1;
    if (Ask(target, Url(target, part), {}, &arrived, error) != CURLE_OK) return false;
    if (arrived != static_cast<curl_off_t>(size)) {
        error = target.host + ": " + part + ": " + std::to_string(static_cast<long long>(arrived)) + " of " +
                std::to_string(size) + " bytes arrived";
        dropPart();
        return false;
    }
    // RNFR and RNTO must follow each other in one session, because the server remembers the first
    // name only for the next command. The bare names resolve in the folder that folderUrl has
    // entered.
    if (Ask(target, folderUrl, {"RNFR " + part, "RNTO " + remoteName}, nullptr, error) != CURLE_OK) {
        error += " (" + part + " -> " + remoteName + ")";
        dropPart();
        return false;
    }
    return true;
}

}  // namespace net
