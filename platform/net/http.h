// An HTTP(S) client over libcurl: one POST with its headers, a time-out for the whole exchange
// and an optional proxy. Certificates and host names are always checked; a password reaches the
// library as an option only and never shows in an error text.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/net/curlbase.h"

namespace net {

struct HttpRequest {
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    int timeoutSeconds = 30;
    ProxySettings proxy;
    std::string caFile;  // certificates to trust besides the system's ("" none)
    // The longest answer taken: far above the longest real one (a rate list over years runs to
    // a few MB), so that a server cannot fill the memory; a longer answer is a failure.
    size_t maxAnswerBytes = 32u << 20;
};

struct HttpResponse {
    long status = 0;           // the HTTP status code, 0 when no answer came
    std::string contentType;
    std::string body;
    int curlCode = 0;          // libcurl's error number when no answer came, else 0
    std::string error;         // libcurl's error text when no answer came, else ""
};

// True when the server answered (whatever the status); false with libcurl's error number and
// text when the connection failed, was refused or timed out, or the answer ran over its bound.
bool HttpPost(const HttpRequest& request, HttpResponse& response);

}  // namespace net
