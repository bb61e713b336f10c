/*
 * Sends one checkVat call over SOAP and copies the service's answer into the record that holds its
 * input. A true result means that a readable answer came, not that the number is good: for a
 * number the service refuses the call still gives true with valid false.
 */
#include "tervix/modules/partner/checkvatclient.h"

#include "platform/net/soap.h"

const char* const kCheckVatNamespace = "urn:ec.europa.eu:taxud:vies:services:checkVat";
const char* const kCheckVatTypesNamespace = "urn:ec.europa.eu:taxud:vies:services:checkVat:types";
const char* const kCheckVatEndpoint = "https://ec.europa.eu/taxation_customs/vies/services/checkVatService";
const char* const kCheckVatEndpointKey = "checkvat_url";

namespace {

// XML Schema writes a boolean as a word or a digit; any other text, an empty one included, gives
// false and leaves out untouched.
bool XmlBool(const std::string& text, bool& out) {
    if (text == "true" || text == "1") return (out = true), true;
    if (text == "false" || text == "0") return (out = false), true;
    return false;
}

}  // namespace

bool CheckEUVatNumberParam::Check() {
    net::SoapRequest q;
    q.endpoint = endpoint.IsEmpty() ? kCheckVatEndpoint : endpoint.c_str();
    q.version = net::SoapVersion::Soap11;
    q.action = "";  // the binding's soapAction
    q.timeoutSeconds = timeoutSeconds;
    q.proxy = {proxy.str(), userName.str(), password.str()};
    // The country travels in its own element, so the prefix is cut here: "HU12345678" sends
    // "12345678", and two characters or fewer send an empty number.
    const AnsiString national = vatNumber.Length() > 2 ? vatNumber.SubString(3, vatNumber.Length() - 2) : AnsiString();
    q.body = std::string("<checkVat xmlns=\"") + kCheckVatTypesNamespace + "\">" + "<countryCode>" +
             net::XmlEscapeCp1250(countryCode.view()) + "</countryCode><vatNumber>" + net::XmlEscapeCp1250(national.view()) +
             "</vatNumber></checkVat>";
    net::SoapResponse r;
    if (!net::SoapCall(q, r)) {
        // Other kinds of failure leave errorText and errorCode as they were.
        if (r.status == net::SoapStatus::HttpError) {
            errorText = r.error;
            errorCode = r.errorCode;
        }
        return false;
    }
    if (r.payload.localName() != "checkVatResponse" || r.payload.namespaceUri() != kCheckVatTypesNamespace) return false;
    bool isValid = false;
    if (!XmlBool(r.payload.child("valid").text(), isValid)) return false;
    valid = isValid;
    traderName = valid ? AnsiString(net::Utf8ToCp1250(r.payload.child("name").text())) : AnsiString();
    traderAddress = valid ? AnsiString(net::Utf8ToCp1250(r.payload.child("address").text())) : AnsiString();
    return true;
}
