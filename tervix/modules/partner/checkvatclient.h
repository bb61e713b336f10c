// The client of the EU VAT-number check service ("checkVatService", port "checkVatPort"): a
// SOAP 1.1 document/literal call of checkVat, with the endpoint a setting whose default is the
// address the service publishes. One record holds one call's input and output.
#pragma once
#include "platform/sys/ansistring.h"

// The service's namespaces and its published endpoint.
extern const char* const kCheckVatNamespace;       // the port type's namespace
extern const char* const kCheckVatTypesNamespace;  // the messages' namespace
extern const char* const kCheckVatEndpoint;
// The key of the endpoint in the partner module's .cfg file.
extern const char* const kCheckVatEndpointKey;

struct CheckEUVatNumberParam {
    // input
    AnsiString countryCode;
    AnsiString vatNumber;  // with its two-letter prefix
    AnsiString proxy;      // "host[:port]", "" for none
    AnsiString userName;
    AnsiString password;
    // output
    bool valid = false;
    AnsiString traderName;
    AnsiString traderAddress;
    AnsiString errorText;  // only an HTTP failure fills it
    int errorCode = 0;     // the HTTP status, or libcurl's error number when no answer came
    // settings
    AnsiString endpoint = kCheckVatEndpoint;
    int timeoutSeconds = 30;

    // True when the service answered; a SOAP fault, an HTTP failure and an answer that is not
    // a checkVat answer all give false.
    bool Check();
};
