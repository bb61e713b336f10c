#include "platform/net/http.h"

namespace net {

namespace {

size_t Collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

}  // namespace

bool HttpPost(const HttpRequest& request, HttpResponse& response) {
    response = HttpResponse{};
    CurlTransfer t;
    if (!t.valid()) {
        response.curlCode = CURLE_FAILED_INIT;
        response.error = curl_easy_strerror(CURLE_FAILED_INIT);
        return false;
    }
    CURL* h = t.handle();
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    t.setTimeout(request.timeoutSeconds, true);
    t.setProxy(request.proxy);
    t.setCaFile(request.caFile);
    curl_slist* headers = nullptr;
    // No "Expect: 100-continue" round trip before the body.
    headers = curl_slist_append(headers, "Expect:");
    for (const std::string& line : request.headers) headers = curl_slist_append(headers, line.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);
    const CURLcode rc = t.perform();
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        response.body.clear();
        response.curlCode = static_cast<int>(rc);
        response.error = t.errorText(rc);
        return false;
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    char* type = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
    return true;
}

}  // namespace net
