// What every client of platform/net shares over libcurl: the library's one-time set-up and one
// transfer handle with its error buffer, time-outs, proxy and the secrets kept out of its error
// texts. Certificate and host checks stay on for every transfer.
#pragma once
#include <curl/curl.h>

#include <string>
#include <vector>

namespace net {

// The library's global set-up, once per process (safe from any thread).
void CurlGlobalInit();

// A proxy "host[:port]" with an optional user and password ("" = none). Without a proxy the
// transfer goes direct, whatever the environment's proxy variables say.
struct ProxySettings {
    std::string address;
    std::string user;
    std::string password;
};

class CurlTransfer {
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    bool valid() const { return h_ != nullptr; }
    CURL* handle() const { return h_; }

    // Seconds allowed for the connection and, when `whole` is set, for the whole transfer.
    void setTimeout(int seconds, bool whole);
    void setProxy(const ProxySettings& proxy);
    // Certificates to trust besides the system's ("" none).
    void setCaFile(const std::string& file);
    // A text that never shows in an error text (a password).
    void addSecret(const std::string& secret);

    CURLcode perform();
    // The library's text for the last failure ("" after success), secrets replaced by "***".
    std::string errorText(CURLcode code) const;
    std::string scrub(std::string text) const;

private:
    CURL* h_;
    char errbuf_[CURL_ERROR_SIZE] = {};
    std::vector<std::string> secrets_;
};

}  // namespace net
