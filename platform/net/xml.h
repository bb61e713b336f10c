// XML for the web-service clients, read with libxml2: escaping of outside text written into a
// request, and a small read-only view of a parsed answer (elements by local name, their text and
// attributes). The parser never reaches the network and refuses a document type declaration,
// so no entity of the answer is ever declared or expanded.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace net {

// Text as XML character data or attribute value: & < > " ' escaped.
std::string XmlEscape(std::string_view utf8);
// CP1250 text as escaped UTF-8.
std::string XmlEscapeCp1250(std::string_view cp1250);
// "<name>escaped text</name>".
std::string XmlTextElement(const char* name, std::string_view utf8);
// UTF-8 text of an answer as CP1250; a character outside CP1250 becomes '?'.
std::string Utf8ToCp1250(std::string_view utf8);

class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(void* node) : node_(node) {}
    bool valid() const { return node_ != nullptr; }
    std::string localName() const;
    std::string namespaceUri() const;
    // The first element child (with that local name when given), or an invalid node.
    XmlNode child(const char* localName = nullptr) const;
    // The next element sibling (with that local name when given), or an invalid node.
    XmlNode next(const char* localName = nullptr) const;
    // The text content (UTF-8).
    std::string text() const;
    bool hasAttribute(const char* name) const;
    std::string attribute(const char* name) const;

private:
    void* node_ = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // False when the text is not well-formed XML.
    bool parse(std::string_view text);
    XmlNode root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
