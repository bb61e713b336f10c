/*
 * Wraps one libcurl easy handle for its lifetime: construction runs the process-wide set-up,
 * creates the handle and sets the options common to every transfer. Callers check valid() before
 * the setters or perform(), which use the handle unchecked. Secrets gathered along the way are
 * applied when errorText or scrub builds a message.
 */
#include "platform/net/curlbase.h"

#include <mutex>

namespace net {

void CurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlTransfer::CurlTransfer() {
    CurlGlobalInit();
    h_ = curl_easy_init();
    if (!h_) return;
    // libcurl keeps this pointer, so the buffer must last as long as the handle.
    curl_easy_setopt(h_, CURLOPT_ERRORBUFFER, errbuf_);
    curl_easy_setopt(h_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h_, CURLOPT_SSL_VERIFYHOST, 2L);
    // No proxy unless one is set: the environment's proxy variables do not redirect the traffic.
    curl_easy_setopt(h_, CURLOPT_PROXY, "");
}

CurlTransfer::~CurlTransfer() {
    if (h_) curl_easy_cleanup(h_);
}

void CurlTransfer::setTimeout(int seconds, bool whole) {
    // Zero or less becomes 0, which libcurl takes as its default connection limit and as no limit
    // on the whole transfer.
    const long s = seconds > 0 ? seconds : 0;
    curl_easy_setopt(h_, CURLOPT_CONNECTTIMEOUT, s);
    if (whole) curl_easy_setopt(h_, CURLOPT_TIMEOUT, s);
}

void CurlTransfer::setProxy(const ProxySettings& proxy) {
    curl_easy_setopt(h_, CURLOPT_PROXY, proxy.address.c_str());
    if (proxy.address.empty()) return;
    // Credentials go to the proxy only when a user is given.
    if (!proxy.user.empty()) {
        curl_easy_setopt(h_, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
        curl_easy_setopt(h_, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        addSecret(proxy.password);
    }
}

void CurlTransfer::setCaFile(const std::string& file) {
    if (!file.empty()) curl_easy_setopt(h_, CURLOPT_CAINFO, file.c_str());
}

void CurlTransfer::addSecret(const std::string& secret) {
    if (!secret.empty()) secrets_.push_back(secret);
}

CURLcode CurlTransfer::perform() {
    // Cleared so that errorText cannot show an earlier transfer's text; if it stays empty, the
    // code's general text is used.
    errbuf_[0] = 0;
    return curl_easy_perform(h_);
}

std::string CurlTransfer::scrub(std::string text) const {
    for (const std::string& s : secrets_)
        for (size_t at; (at = text.find(s)) != std::string::npos;) text.replace(at, s.size(), "***");
    return text;
}

std::string CurlTransfer::errorText(CURLcode code) const {
    if (code == CURLE_OK) return std::string();
    return scrub(errbuf_[0] ? std::string(errbuf_) : std::string(curl_easy_strerror(code)));
}

}  // namespace net
