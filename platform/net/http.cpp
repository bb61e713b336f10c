/*
 * Sends one POST on a CurlTransfer and gathers the answer in memory. libcurl hands each piece to
 * Collect, which appends it to response.body through a Sink on HttpPost's stack, so both must
 * outlive perform(). The length bound works twice: on the announced size, and on the bytes that
 * really arrive.
 */
#include "platform/net/http.h"

namespace net {

namespace {

struct Sink {
    std::string* body;
    size_t limit;
    bool overflow = false;
};

// A piece of the answer; a piece that would take it over its bound stops the transfer.
size_t Collect(char* data, size_t size, size_t n, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const size_t bytes = size * n;
    // Written as a subtraction so that it cannot overflow: the body never grows past the limit, so
    // the difference never wraps. With a limit of 10 and 8 bytes held, a piece of 3 exceeds the 2
    // left and is refused whole.
    if (bytes > sink->limit - sink->body->size()) {
        sink->overflow = true;
        return CURL_WRITEFUNC_ERROR;
    }
    sink->body->append(data, bytes);
    return bytes;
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
    // libcurl keeps this pointer without copying, so request.body must stay unchanged until
    // perform() returns. The size is given apart, so a zero byte does not end the body.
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
    Sink sink{&response.body, request.maxAnswerBytes};
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // A server that announces a longer answer is refused before any of it arrives.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes));
    const CURLcode rc = t.perform();
    // The transfer reads the list while it runs, so it is freed only here, before either way out.
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        response.body.clear();
        response.curlCode = static_cast<int>(rc);
        response.error = sink.overflow || rc == CURLE_FILESIZE_EXCEEDED
                             ? "the answer is longer than " + std::to_string(request.maxAnswerBytes >> 20) + " MB"
                             : t.errorText(rc);
        return false;
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    char* type = nullptr;
    // The string belongs to the handle and is copied; it is null when the server sent no content
    // type.
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
    return true;
}

}  // namespace net
