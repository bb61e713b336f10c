#include "platform/net/ftp.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace net {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The password never shows in an error text, whatever the library or the server said.
std::string Scrubbed(std::string text, const std::string& password) {
    if (password.empty()) return text;
    for (size_t at; (at = text.find(password)) != std::string::npos;) text.replace(at, password.size(), "***");
    return text;
}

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

struct Easy {
    Easy() : h(curl_easy_init()) {}
    ~Easy() {
        if (h) curl_easy_cleanup(h);
    }
    CURL* h;
    char errbuf[CURL_ERROR_SIZE] = {};
};

void Setup(Easy& e, const FtpTarget& t) {
    curl_easy_setopt(e.h, CURLOPT_ERRORBUFFER, e.errbuf);
    curl_easy_setopt(e.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e.h, CURLOPT_USERNAME, t.user.c_str());
    curl_easy_setopt(e.h, CURLOPT_PASSWORD, t.password.c_str());
    curl_easy_setopt(e.h, CURLOPT_USE_SSL, t.allowPlain ? static_cast<long>(CURLUSESSL_TRY) : static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.caFile.empty()) curl_easy_setopt(e.h, CURLOPT_CAINFO, t.caFile.c_str());
    if (!t.passive) curl_easy_setopt(e.h, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(e.h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(t.timeoutSeconds));
    curl_easy_setopt(e.h, CURLOPT_FTP_RESPONSE_TIMEOUT, static_cast<long>(t.timeoutSeconds));
}

bool Finish(Easy& e, CURLcode rc, const FtpTarget& t, std::string& error) {
    if (rc == CURLE_OK) return true;
    std::string text = e.errbuf[0] ? std::string(e.errbuf) : std::string(curl_easy_strerror(rc));
    error = Scrubbed(t.host + ": " + text, t.password);
    return false;
}

}  // namespace

bool ParseFtpAddress(const std::string& text, FtpTarget& target, std::string& error) {
    std::string t = text;
    std::string folder;
    size_t slash = t.find('/');
    if (slash != std::string::npos) {
        folder = t.substr(slash + 1);
        t = t.substr(0, slash);
        size_t colon = folder.find(':');
        if (colon != std::string::npos) {
            t += folder.substr(colon);
            folder = folder.substr(0, colon);
        }
    }
    int port = 21;
    size_t colon = t.find(':');
    std::string host = t.substr(0, colon);
    if (colon != std::string::npos) {
        std::string digits = t.substr(colon + 1);
        bool ok = !digits.empty() && digits.size() <= 5;
        for (char c : digits) ok = ok && c >= '0' && c <= '9';
        if (ok) port = std::stoi(digits);
        if (!ok || port < 1 || port > 65535) {
            error = "'" + digits + "' is not a valid port";
            return false;
        }
    }
    if (host.empty()) {
        error = "no host";
        return false;
    }
    target.host = host;
    target.port = port;
    target.folder = folder;
    return true;
}

bool FtpCheck(const FtpTarget& target, std::string& error) {
    GlobalInit();
    Easy e;
    if (!e.h) return (error = "no FTP client"), false;
    Setup(e, target);
    std::string url = "ftp://" + target.host + ":" + std::to_string(target.port) + "/";
    curl_easy_setopt(e.h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e.h, CURLOPT_NOBODY, 1L);
    return Finish(e, curl_easy_perform(e.h), target, error);
}

namespace {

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
    if (u->progress && *u->progress) (*u->progress)(static_cast<long long>(sent), u->total);
    return 0;
}

}  // namespace

bool FtpUpload(const FtpTarget& target, const std::string& localPath, const std::string& remoteName,
               const FtpProgress& progress, std::string& error) {
    GlobalInit();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(localPath.c_str(), "rb"), &std::fclose);
    if (!in) return (error = "cannot read " + localPath), false;
    std::fseek(in.get(), 0, SEEK_END);
    long long size = std::ftell(in.get());
    std::fseek(in.get(), 0, SEEK_SET);
    Easy e;
    if (!e.h) return (error = "no FTP client"), false;
    Setup(e, target);
    Upload u{in.get(), size, &progress};
    std::string url = Url(target, remoteName);
    curl_easy_setopt(e.h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e.h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e.h, CURLOPT_READFUNCTION, &ReadPiece);
    curl_easy_setopt(e.h, CURLOPT_READDATA, &u);
    curl_easy_setopt(e.h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(e.h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e.h, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(e.h, CURLOPT_XFERINFODATA, &u);
    return Finish(e, curl_easy_perform(e.h), target, error);
}

}  // namespace net
