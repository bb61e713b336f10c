// SOAP 1.1 and 1.2 calls over the HTTP client: the envelope around a body, the action (the
// SOAPAction header for 1.1, the content type's action parameter for 1.2), and the answer told
// apart as a result, a SOAP fault (code and text), an HTTP failure (no answer, or a status that
// is not 2xx without a fault) or an answer that is not well-formed SOAP XML.
#pragma once
#include <string>
#include <string_view>

#include "platform/net/http.h"
#include "platform/net/xml.h"

namespace net {

enum class SoapVersion { Soap11, Soap12 };

struct SoapRequest {
    std::string endpoint;
    SoapVersion version = SoapVersion::Soap11;
    std::string action;
    std::string body;  // the UTF-8 XML inside the envelope's Body (outside text escaped)
    int timeoutSeconds = 30;
    ProxySettings proxy;
    std::string caFile;
};

enum class SoapStatus { Ok, Fault, HttpError, NotXml };

struct SoapResponse {
    SoapStatus status = SoapStatus::HttpError;
    long httpStatus = 0;
    std::string faultCode;  // UTF-8
    std::string faultText;  // UTF-8
    std::string error;      // HttpError: libcurl's text, or "HTTP <status>"
    int errorCode = 0;      // HttpError: libcurl's number, or the HTTP status
    XmlDocument document;
    XmlNode payload;        // Ok: the first element inside the Body
};

// The envelope of the version around the body.
std::string SoapEnvelope(SoapVersion version, std::string_view body);
// True exactly when the status is Ok.
bool SoapCall(const SoapRequest& request, SoapResponse& response);

}  // namespace net
