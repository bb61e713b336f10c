/*
 * Wraps a body in an envelope, posts it with HttpPost and sorts the answer into one of four
 * statuses. SoapCall tests in a fixed order: transport failure, fault, HTTP status, missing Body,
 * result. Each step relies on the ones before it, so a fault sent with status 500 is reported as a
 * fault and not as a bare HTTP error.
 */
#include "platform/net/soap.h"

namespace net {

namespace {

constexpr const char* kEnv11 = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEnv12 = "http://www.w3.org/2003/05/soap-envelope";

const char* EnvelopeNs(SoapVersion v) { return v == SoapVersion::Soap12 ? kEnv12 : kEnv11; }

// SOAP 1.1: faultcode and faultstring; SOAP 1.2: Code/Value and Reason/Text.
void ReadFault(XmlNode fault, SoapResponse& r) {
    // The presence of faultcode decides the form, not the version asked for. A missing element
    // reads as an empty text.
    if (XmlNode code = fault.child("faultcode"); code.valid()) {
        r.faultCode = code.text();
        r.faultText = fault.child("faultstring").text();
        return;
    }
    r.faultCode = fault.child("Code").child("Value").text();
    r.faultText = fault.child("Reason").child("Text").text();
}

}  // namespace

std::string SoapEnvelope(SoapVersion version, std::string_view body) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    out += "<soap:Envelope xmlns:soap=\"";
    out += EnvelopeNs(version);
    out += "\"><soap:Body>";
    // The body goes in as it stands, so outside text in it must already be escaped.
    out += body;
    out += "</soap:Body></soap:Envelope>";
    return out;
}

bool SoapCall(const SoapRequest& request, SoapResponse& r) {
    r = SoapResponse{};
    HttpRequest http;
    http.url = request.endpoint;
    http.body = SoapEnvelope(request.version, request.body);
    http.timeoutSeconds = request.timeoutSeconds;
    http.proxy = request.proxy;
    http.caFile = request.caFile;
    // The action goes into a header: no line breaks or quotes can end it early.
    std::string action;
    for (char c : request.action)
        if (c != '\r' && c != '\n' && c != '"') action += c;
    if (request.version == SoapVersion::Soap12) {
        http.headers.push_back("Content-Type: application/soap+xml; charset=utf-8; action=\"" + action + "\"");
    } else {
        http.headers.push_back("Content-Type: text/xml; charset=utf-8");
        http.headers.push_back("SOAPAction: \"" + action + "\"");
    }
    HttpResponse answer;
    if (!HttpPost(http, answer)) {
        r.status = SoapStatus::HttpError;
        r.error = answer.error;
        r.errorCode = answer.curlCode;
        return false;
    }
    r.httpStatus = answer.status;
    const bool parsed = r.document.parse(answer.body);
    // An invalid node returns an invalid node from child(), so the steps below run without checks
    // of their own when the parse failed.
    XmlNode envelope = parsed ? r.document.root() : XmlNode();
    // The namespace must be that of the version sent. A 1.2 envelope answering a 1.1 call counts
    // as no envelope: with status 200 it ends as NotXml, with 500 as HttpError.
    const bool isEnvelope = envelope.valid() && envelope.localName() == "Envelope" &&
                            envelope.namespaceUri() == EnvelopeNs(request.version);
    XmlNode body = isEnvelope ? envelope.child("Body") : XmlNode();
    // A fault is a fault whatever the status (SOAP sends it with 500).
    if (XmlNode fault = body.child("Fault"); fault.valid() && fault.namespaceUri() == EnvelopeNs(request.version)) {
        r.status = SoapStatus::Fault;
        ReadFault(fault, r);
        return false;
    }
    if (answer.status < 200 || answer.status > 299) {
        r.status = SoapStatus::HttpError;
        r.errorCode = static_cast<int>(answer.status);
        r.error = "HTTP " + std::to_string(answer.status);
        return false;
    }
    if (!body.valid()) {
        r.status = SoapStatus::NotXml;
        return false;
    }
    r.status = SoapStatus::Ok;
    // The payload points into r.document and lives only as long as that tree. An empty Body is
    // still Ok, with an invalid payload, so callers check valid() first.
    r.payload = body.child();
    return true;
}

}  // namespace net
