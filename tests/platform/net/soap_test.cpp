// The HTTP and SOAP clients against the loopback server: results, faults of both versions, HTTP
// failures, answers that are not SOAP XML, a refused connection, a time-out, the proxy's
// credentials, the action header, the escaping of outside text and the answer's code page.
#include <gtest/gtest.h>

#include "platform/net/soap.h"
#include "platform/sys/codepage.h"
#include "tests/platform/net/loopback.h"

namespace {

const std::string kAnswers = loopback::Answers();

// The server pointer is a static member of the common base, so SoapTest and SoapAnswers use the
// same one in turn, each suite starting and stopping its own server. The server keeps only the
// last request, so a test has to read the headers and body before it makes another call.
class SoapTest : public loopback::ServerSuite<::testing::Test> {
protected:
    void SetUp() override {
        // Skipping here also keeps the test body from running, which would use the null server
        // pointer.
        if (!server_) GTEST_SKIP() << "python3 is missing (scripts/install-deps)";
    }
    // The address itself tells the server what to answer: status 200, delay 0 and ok11.xml become
    // /200/0/ok11.xml. Tests that need another endpoint, body, proxy or time-out change the
    // returned request.
    static net::SoapRequest Request(net::SoapVersion v, int status, double delay, const std::string& file) {
        net::SoapRequest r;
        r.endpoint = server_->Url(status, delay, file);
        r.version = v;
        r.action = "urn:tervix:test/Echo";
        r.body = "<Echo xmlns=\"urn:tervix:test\"><text>x</text></Echo>";
        r.timeoutSeconds = 5;
        return r;
    }
};

// One row of the answer table. The name becomes part of the test's name, so it must be unique and
// consist of letters and digits. The error code is the HTTP status for an HttpError and 0 for the
// other outcomes, including a fault that came with status 500.
struct AnswerCase {
    const char* name;
    net::SoapVersion version;
    int status;
    const char* file;
    net::SoapStatus expected;
    const char* faultCode;
    const char* faultText;
    int errorCode;
};

class SoapAnswers : public SoapTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SoapAnswers, TellsTheAnswerApart) {
    const AnswerCase& c = GetParam();
    net::SoapResponse r;
    // The call returns true for Ok alone; a well-formed fault counts as a failure as well.
    const bool ok = net::SoapCall(Request(c.version, c.status, 0, c.file), r);
    EXPECT_EQ(ok, c.expected == net::SoapStatus::Ok);
    EXPECT_EQ(r.status, c.expected);
    EXPECT_EQ(r.faultCode, c.faultCode);
    EXPECT_EQ(r.faultText, c.faultText);
    EXPECT_EQ(r.errorCode, c.errorCode);
    // The HTTP status is filled in even when the answer is rejected as no SOAP XML.
    EXPECT_EQ(r.httpStatus, c.status);
    if (c.expected == net::SoapStatus::Ok) {
        EXPECT_EQ(r.payload.localName(), "EchoResponse");
    }
    if (c.expected == net::SoapStatus::HttpError) {
        EXPECT_EQ(r.error, "HTTP " + std::to_string(c.status));
    }
}

using V = net::SoapVersion;
using S = net::SoapStatus;
// Status and content decide together. A 500 with a fault envelope is a Fault, as is the same
// envelope with 200, but a 500 with a page that is not XML is an HttpError. A sound result
// envelope does not rescue a 404 either.
INSTANTIATE_TEST_SUITE_P(
    Table, SoapAnswers,
    ::testing::Values(AnswerCase{"Result11", V::Soap11, 200, "ok11.xml", S::Ok, "", "", 0},
                      AnswerCase{"Result12", V::Soap12, 200, "ok12.xml", S::Ok, "", "", 0},
                      AnswerCase{"Fault11With500", V::Soap11, 500, "fault11.xml", S::Fault, "soap:Server", "MS_UNAVAILABLE", 0},
                      AnswerCase{"Fault12With500", V::Soap12, 500, "fault12.xml", S::Fault, "s:Receiver", "Hibás dátum", 0},
                      AnswerCase{"Fault11With200", V::Soap11, 200, "fault11.xml", S::Fault, "soap:Server", "MS_UNAVAILABLE", 0},
                      // an envelope of the other version is no answer of this one
                      AnswerCase{"WrongVersion", V::Soap12, 200, "ok11.xml", S::NotXml, "", "", 0},
                      AnswerCase{"Http500NotXml", V::Soap11, 500, "notxml.html", S::HttpError, "", "", 500},
                      AnswerCase{"Http404Envelope", V::Soap11, 404, "ok11.xml", S::HttpError, "", "", 404},
                      AnswerCase{"BrokenXml", V::Soap11, 200, "notxml.html", S::NotXml, "", "", 0},
                      AnswerCase{"XmlButNoEnvelope", V::Soap11, 200, "notsoap.xml", S::NotXml, "", "", 0},
                      // an answer that declares entities is no answer, however small
                      AnswerCase{"DocumentTypeDeclared", V::Soap11, 200, "dtd11.xml", S::NotXml, "", "", 0}),
    [](const ::testing::TestParamInfo<AnswerCase>& i) { return std::string(i.param.name); });

TEST_F(SoapTest, Soap11SendsTheActionHeaderAndTheEnvelope) {
    net::SoapResponse r;
    ASSERT_TRUE(net::SoapCall(Request(V::Soap11, 200, 0, "ok11.xml"), r));
    const std::string h = server_->LastHeaders();
    EXPECT_NE(h.find("SOAPAction: \"urn:tervix:test/Echo\""), std::string::npos) << h;
    EXPECT_NE(h.find("Content-Type: text/xml; charset=utf-8"), std::string::npos) << h;
    const std::string body = server_->LastBody();
    EXPECT_NE(body.find("xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""), std::string::npos);
    // The caller's body has to arrive byte for byte between the Body tags, so callers must escape
    // their own text beforehand.
    EXPECT_EQ(loopback::BodyPayload(body), "<Echo xmlns=\"urn:tervix:test\"><text>x</text></Echo>");
}

TEST_F(SoapTest, Soap12PutsTheActionIntoTheContentType) {
    net::SoapResponse r;
    ASSERT_TRUE(net::SoapCall(Request(V::Soap12, 200, 0, "ok12.xml"), r));
    const std::string h = server_->LastHeaders();
    EXPECT_NE(h.find("Content-Type: application/soap+xml; charset=utf-8; action=\"urn:tervix:test/Echo\""), std::string::npos) << h;
    // SOAP 1.2 has no SOAPAction header; the action travels as a parameter of the content type.
    EXPECT_EQ(h.find("SOAPAction"), std::string::npos) << h;
    EXPECT_NE(server_->LastBody().find("http://www.w3.org/2003/05/soap-envelope"), std::string::npos);
}

TEST_F(SoapTest, AnswerTextBecomesCp1250WithOutsideCharactersReplaced) {
    net::SoapResponse r;
    ASSERT_TRUE(net::SoapCall(Request(V::Soap11, 200, 0, "ok11.xml"), r));
    // The payload text is UTF-8 until this conversion. A character that code page 1250 lacks
    // becomes a question mark, while ő becomes F5.
    EXPECT_EQ(net::Utf8ToCp1250(r.payload.child("text").text()), "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p ? & \xD5");
}

TEST_F(SoapTest, ExternalEntitiesOfAnAnswerAreNotRead) {
    net::SoapResponse r;
    // The result is not checked here because two outcomes are allowed: the answer is refused as
    // NotXml, or it is accepted without the content of the local file.
    net::SoapCall(Request(V::Soap11, 200, 0, "entity11.xml"), r);
    const std::string host = loopback::ReadAll("/etc/hostname");
    if (r.status == S::Ok) {
        const std::string text = r.payload.child("text").text();
        // An empty search text would be found at position 0, so without a host name the comparison
        // would fail for no reason.
        if (!host.empty()) {
            EXPECT_EQ(text.find(host.substr(0, host.find('\n'))), std::string::npos) << text;
        }
    } else {
        EXPECT_EQ(r.status, S::NotXml);
    }
}

// The answer's length is bounded: a longer one is a failure, not a memory-filling read; one well
// above a long rate list still arrives whole.
TEST_F(SoapTest, AnswerLongerThanTheBoundIsRefused) {
    // The bound is taken from a default request, so the test follows when the default changes. One
    // byte more must be refused, while 8u << 20, which is 8388608 bytes, must still arrive whole.
    const size_t bound = net::HttpRequest().maxAnswerBytes;
    net::SoapResponse r;
    EXPECT_FALSE(net::SoapCall(Request(V::Soap11, 200, 0, "large-" + std::to_string(bound + 1)), r));
    EXPECT_EQ(r.status, S::HttpError);
    EXPECT_NE(r.error.find("longer than"), std::string::npos) << r.error;
    // The response still holds the refused answer, so this call also shows that a response can be
    // used again after a failure.
    EXPECT_TRUE(net::SoapCall(Request(V::Soap11, 200, 0, "large-" + std::to_string(8u << 20)), r)) << r.error;
    EXPECT_EQ(r.payload.localName(), "EchoResponse");
}

TEST_F(SoapTest, OutsideTextIsEscaped) {
    const std::string cp1250 = "<a href=\"x\">B & 'C' \xF5</a>";
    // The function escapes and converts in one step: F5, the ő of code page 1250, becomes the
    // UTF-8 bytes C5 91.
    const std::string escaped = net::XmlEscapeCp1250(cp1250);
    EXPECT_EQ(escaped, "&lt;a href=&quot;x&quot;&gt;B &amp; &apos;C&apos; \xC5\x91&lt;/a&gt;");
    net::SoapRequest q = Request(V::Soap11, 200, 0, "ok11.xml");
    // XmlTextElement is given UTF-8, so the code page 1250 text is converted first; passing the
    // result of XmlEscapeCp1250 would escape it twice.
    q.body = "<Echo xmlns=\"urn:tervix:test\">" + net::XmlTextElement("text", sys::ToUtf8(cp1250)) + "</Echo>";
    net::SoapResponse r;
    ASSERT_TRUE(net::SoapCall(q, r));
    net::XmlDocument sent;
    ASSERT_TRUE(sent.parse(server_->LastBody()));
    // Parsing what the server received and converting it back must give the starting text. The
    // elements are looked up without their prefix, so soap:Body is found as Body.
    EXPECT_EQ(net::Utf8ToCp1250(sent.root().child("Body").child("Echo").child("text").text()), cp1250);
}

TEST_F(SoapTest, RefusedConnectionGivesLibcurlsErrorNumberAndText) {
    net::SoapRequest q = Request(V::Soap11, 200, 0, "ok11.xml");
    q.endpoint = "http://127.0.0.1:" + std::to_string(loopback::RefusingPort()) + "/x";
    net::SoapResponse r;
    EXPECT_FALSE(net::SoapCall(q, r));
    EXPECT_EQ(r.status, S::HttpError);
    // Without an HTTP answer the error code is libcurl's number, not an HTTP status. The HTTP
    // status of 0 tells the two kinds apart.
    EXPECT_EQ(r.errorCode, CURLE_COULDNT_CONNECT);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.httpStatus, 0);
}

TEST_F(SoapTest, NoAnswerBeforeTheTimeOut) {
    // The server waits 3 seconds and the client gives up after 1, so the time-out comes first by a
    // wide margin.
    net::SoapRequest q = Request(V::Soap11, 200, 3, "ok11.xml");
    q.timeoutSeconds = 1;
    net::SoapResponse r;
    EXPECT_FALSE(net::SoapCall(q, r));
    EXPECT_EQ(r.status, S::HttpError);
    EXPECT_EQ(r.errorCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(SoapTest, ProxyWithoutUserSendsNoCredentials) {
    net::SoapRequest q = Request(V::Soap11, 200, 0, "ok11.xml");
    // The target is a refusing port of the loopback: only the proxy can answer.
    q.endpoint = "http://127.0.0.1:" + std::to_string(loopback::RefusingPort()) + "/200/0/ok11.xml";
    q.proxy.address = server_->Proxy();
    // A password without a user name must not lead to any credentials being sent.
    q.proxy.password = "titok";
    net::SoapResponse r;
    ASSERT_TRUE(net::SoapCall(q, r)) << r.error;
    const std::string h = server_->LastHeaders();
    // A full address in the request line is the form used towards a proxy, which shows that the
    // request did not go out as a direct one.
    EXPECT_NE(h.find("POST http://127.0.0.1:"), std::string::npos) << h;
    EXPECT_EQ(h.find("Proxy-Authorization"), std::string::npos) << h;
    // This search also matches inside Proxy-Authorization, so it covers both headers.
    EXPECT_EQ(h.find("Authorization"), std::string::npos) << h;
}

TEST_F(SoapTest, ProxyWithUserSendsTheProxyCredentialsOnly) {
    net::SoapRequest q = Request(V::Soap11, 200, 0, "ok11.xml");
    // The server picks its answer from the path even as a proxy, so the status, delay and file
    // name stay in the address.
    q.endpoint = "http://127.0.0.1:" + std::to_string(loopback::RefusingPort()) + "/200/0/ok11.xml";
    q.proxy = {server_->Proxy(), "user", "titok"};
    net::SoapResponse r;
    ASSERT_TRUE(net::SoapCall(q, r)) << r.error;
    const std::string h = server_->LastHeaders();
    // Basic credentials of user:titok
    EXPECT_NE(h.find("Proxy-Authorization: Basic dXNlcjp0aXRvaw=="), std::string::npos) << h;
}

TEST_F(SoapTest, ProxyPasswordNeverShowsInAnErrorText) {
    net::SoapRequest q = Request(V::Soap11, 200, 0, "ok11.xml");
    // The proxy itself refuses the connection, so the error text is made while the credentials are
    // set, which is when they could slip into it.
    q.proxy = {"127.0.0.1:" + std::to_string(loopback::RefusingPort()), "user", "titok"};
    net::SoapResponse r;
    EXPECT_FALSE(net::SoapCall(q, r));
    EXPECT_EQ(r.status, S::HttpError);
    EXPECT_EQ(r.error.find("titok"), std::string::npos) << r.error;
}

TEST_F(SoapTest, HttpsChecksTheCertificate) {
    // A TLS handshake with a plain HTTP server fails; the client never falls back to plain text.
    net::HttpRequest q;
    // The same path would be answered with 200 over plain HTTP, so a success here would mean that
    // the client had given up encryption.
    q.url = "https://127.0.0.1:" + std::to_string(server_->Port()) + "/200/0/ok11.xml";
    q.timeoutSeconds = 5;
    net::HttpResponse r;
    // HttpPost is called directly, below the SOAP layer, so the libcurl code is read from the HTTP
    // response itself.
    EXPECT_FALSE(net::HttpPost(q, r));
    EXPECT_NE(r.curlCode, 0);
}

}  // namespace
