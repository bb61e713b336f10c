/*
 * Escapes text for requests and gives a read-only view of a libxml2 tree. XmlDocument owns the
 * tree; an XmlNode is a bare pointer into it, so nodes die with the document or at its next parse.
 * Lookups go by local name, whatever the prefix, and a miss gives an invalid node that can be
 * asked further without harm.
 */
#include "platform/net/xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <mutex>

#include "platform/sys/codepage.h"

namespace net {

namespace {

xmlNodePtr N(void* p) { return static_cast<xmlNodePtr>(p); }

bool Matches(xmlNodePtr n, const char* localName) {
    return n->type == XML_ELEMENT_NODE && (!localName || std::strcmp(reinterpret_cast<const char*>(n->name), localName) == 0);
}

// Text and comment nodes sit in the same sibling list as elements, so they are stepped over. A
// null name takes the first element of whatever name.
XmlNode FirstFrom(xmlNodePtr n, const char* localName) {
    for (; n; n = n->next)
        if (Matches(n, localName)) return XmlNode(n);
    return XmlNode();
}

}  // namespace

// Works byte by byte: the five escaped characters are ASCII, and bytes of a longer UTF-8 sequence
// never equal them. "a<b" becomes "a&lt;b".
std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string XmlEscapeCp1250(std::string_view cp1250) { return XmlEscape(sys::ToUtf8(cp1250)); }

std::string XmlTextElement(const char* name, std::string_view utf8) {
    return std::string("<") + name + ">" + XmlEscape(utf8) + "</" + name + ">";
}

std::string Utf8ToCp1250(std::string_view utf8) { return sys::FromUtf8(utf8); }

std::string XmlNode::localName() const { return node_ ? reinterpret_cast<const char*>(N(node_)->name) : std::string(); }

std::string XmlNode::namespaceUri() const {
    return node_ && N(node_)->ns && N(node_)->ns->href ? reinterpret_cast<const char*>(N(node_)->ns->href) : std::string();
}

XmlNode XmlNode::child(const char* localName) const { return node_ ? FirstFrom(N(node_)->children, localName) : XmlNode(); }

XmlNode XmlNode::next(const char* localName) const { return node_ ? FirstFrom(N(node_)->next, localName) : XmlNode(); }

std::string XmlNode::text() const {
    if (!node_) return std::string();
    // The content is a fresh allocation joining the text of all descendants; it is copied and then
    // released with xmlFree.
    xmlChar* content = xmlNodeGetContent(N(node_));
    std::string out = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return out;
}

bool XmlNode::hasAttribute(const char* name) const {
    return node_ && xmlHasProp(N(node_), reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

// A missing attribute and an empty one both give ""; hasAttribute tells them apart.
std::string XmlNode::attribute(const char* name) const {
    if (!node_) return std::string();
    xmlChar* value = xmlGetProp(N(node_), reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

struct XmlDocument::Impl {
    xmlDocPtr doc = nullptr;
    ~Impl() {
        if (doc) xmlFreeDoc(doc);
    }
};

// The special members are defined here because unique_ptr needs the complete Impl to destroy it.
XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::parse(std::string_view text) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    // A document that was moved from has no Impl; it gets a new one and can parse again.
    if (!impl_) impl_ = std::make_unique<Impl>();
    // The earlier tree goes first, even if this parse then fails, so nodes taken from it must not
    // be used any more.
    if (impl_->doc) xmlFreeDoc(impl_->doc);
    impl_->doc = nullptr;
    // The parser takes the length as an int; a longer text would be cut by the cast below.
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return false;
    // A document type declaration is refused whole (SOAP forbids one): the parse stops at it,
    // before any of its entities is declared, since their expansion when a text is read turns
    // an answer of kilobytes into gigabytes.
    bool declared = false;
    // The handler is a plain function pointer and can capture nothing, so the flag travels in the
    // context's _private field.
    ctxt->_private = &declared;
    ctxt->sax->internalSubset = [](void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto* c = static_cast<xmlParserCtxtPtr>(user);
        *static_cast<bool*>(c->_private) = true;
        xmlStopParser(c);
    };
    // No network, no entity expansion, no DTD loading, silent: the answer is outside input.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Freeing the context leaves the document alone; it is released separately here or by Impl.
    xmlFreeParserCtxt(ctxt);
    if (doc && (declared || doc->intSubset || doc->extSubset)) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    impl_->doc = doc;
    return impl_->doc != nullptr && xmlDocGetRootElement(impl_->doc) != nullptr;
}

XmlNode XmlDocument::root() const { return impl_ && impl_->doc ? XmlNode(xmlDocGetRootElement(impl_->doc)) : XmlNode(); }

}  // namespace net
