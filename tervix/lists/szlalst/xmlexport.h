// The writer of one XML file of the invoice exports: start tags, leaf elements and end tags over
// a stack of the open elements, indented with tabs and closed in order. Element names are
// indexes into a table of 32-byte names that the caller supplies (one table per format). Text
// and attribute values are program text (CP1250): they are escaped and converted to the file's
// encoding, and characters XML cannot carry are dropped. The file is written under a temporary
// name and put in place whole when the writer is finished.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace sys {
class AtomicFile;
}

class xml_export {
public:
    enum Encoding { Utf8 = 0, Iso8859_2 = 1 };
    using NameTable = const char (*)[32];

    // Opens the file for writing (nothing is in place until Finish); an empty path, or a file
    // that cannot be created, leaves the writer closed and every write is ignored.
    xml_export(NameTable names, int nameCount, const char* path, int encoding);
    // Finishes the file when it was not finished yet.
    virtual ~xml_export();
    xml_export(const xml_export&) = delete;
    xml_export& operator=(const xml_export&) = delete;

    bool IsOpen() const { return open_; }

    void Open(int name, const char* attributes = "");
    // Closes elements up to and with the named one; a name that is not open closes them all.
    void Close(int name);
    void Text(int name, const char* text, int limit = -1);
    void Text(int name, const char* text, const char* attributes, int limit);
    // YYYYMMDD as "yyyy-mm-dd"; a date below 1 gives an empty element.
    void Date(int name, long date);
    void Integer(int name, long value);
    // "%.*f" with a decimal point; negative decimals give six.
    void Number(int name, double value, int decimals, const char* attributes = "");

    // ` name="value"` with the value escaped and converted like a text.
    std::string Attribute(const char* name, const char* value) const;
    // A text converted and escaped for the file's encoding (at most `limit` input characters,
    // -1 none; the output stops after about 4000 bytes).
    std::string Convert(const char* text, int limit = -1) const;

    // Puts the file in place: true when it was written whole. Later writes are ignored.
    bool Finish();
    // Why the file could not be written ("" while nothing failed).
    const std::string& Error() const { return error_; }

private:
    const char* NameOf(int index) const;
    void Indent(size_t depth);
    void Put(const std::string& bytes);

    NameTable names_;
    int nameCount_;
    int encoding_;
    bool open_ = false;
    bool finished_ = false;
    std::string path_;
    std::string error_;
    std::string buffer_;
    struct Node {
        std::string name;
        std::string attributes;
    };
    std::vector<Node> stack_;
    std::unique_ptr<sys::AtomicFile> file_;
};
