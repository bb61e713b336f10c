// Ini files: one engine (sys::IniData) under the profile functions (profile.h), TIniFile and
// TMemIniFile.
//
// Rules of the engine:
// - A section starts at a line "[name]" (blanks around the line and around the name ignored,
//   text after "]" ignored). Section names and keys compare case-insensitively by CP1250 letters.
// - A key line is "key=value": the key is the text before the first "=", the value the text
//   after it, both trimmed of blanks (bytes <= ' ') at both ends. A line without "=" and a line
//   starting with ";" are not keys; they, blank lines and lines before the first section are
//   kept as they stand when the file is written back.
// - When a section or a key occurs twice, the first one is read and written; later ones are kept.
// - A missing file reads as empty. Bytes are CP1250 and are not converted.
// - CR LF and LF files both read; writing keeps the file's line breaks (CR LF for a new file).
// - A changed file is written atomically (sys::AtomicWriteFile).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/ansistring.h"

class TStrings;
class TDateTime;

namespace sys {

class IniData {
public:
    IniData() = default;

    // Replaces the content with the lines of `bytes`; the line break style is taken from the
    // first line break found (CR LF when there is none).
    void Parse(std::string_view bytes);
    // The content as bytes, every line followed by the line break.
    std::string Serialize() const;
    void Clear();

    // Loads a file; a file that does not exist or cannot be read gives empty content and false.
    bool Load(const AnsiString& path);
    // Writes the content atomically; false on failure (the old file stays).
    bool Save(const AnsiString& path) const;

    // The value of the first `key` in the first `section`; false when there is none.
    bool Read(std::string_view section, std::string_view key, AnsiString& value) const;
    // Changes the first `key` of the first `section` (keeping the key's spelling in the file),
    // or adds "key=value" after the section's last non-blank line, or adds the section at the end.
    void Write(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of `key` in every section of that name; true when one was removed.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with its lines; true when one was removed.
    bool EraseSection(std::string_view section);

    // Applies what changed from `before` to `after`: sections of `before` that `after` lacks are
    // erased, keys of `before` that `after` lacks are deleted, and keys whose value is new or
    // differs are written. Everything else here (other writers' sections and keys, comments and
    // layout) stays as it is. Sections and keys count by their first occurrence, as Read does.
    void ApplyChanges(const IniData& before, const IniData& after);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Section names in file order, each once, as first spelled.
    std::vector<AnsiString> Sections() const;
    // Key names of the first section of that name in file order, each once, as first spelled.
    std::vector<AnsiString> Keys(std::string_view section) const;
    // "key=value" for each of Keys(section), with the value that Read gives.
    std::vector<AnsiString> SectionValues(std::string_view section) const;

    // The raw lines (without line breaks), and replacing them.
    std::vector<AnsiString> Lines() const;
    void SetLines(const std::vector<AnsiString>& lines);

    const std::string& LineBreak() const { return lineBreak_; }
    void SetLineBreak(std::string_view lb) { lineBreak_ = std::string(lb); }

    bool Modified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }

private:
    struct Line {
        std::string raw;
        enum Kind { Other, Section, Key } kind = Other;
        std::string name;   // section name or key, trimmed
        std::string value;  // key value, trimmed
    };
    static Line ParseLine(std::string raw);
    // Index of the header line of the first section of that name; -1 when absent.
    int FindSection(std::string_view section) const;
    // Index one past the last line of the section whose header is at `header`.
    int SectionEnd(int header) const;
    int FindKey(int header, std::string_view key) const;
    // Sections by upper-case name, each with its keys by upper-case name and their values: the
    // first section and the first key of a name, spelled as in the file.
    struct Entry {
        std::string name, value;
    };
    struct SectionIndex {
        std::string name;
        std::map<std::string, Entry> keys;
    };
    std::map<std::string, SectionIndex> Index() const;

    std::vector<Line> lines_;
    std::string lineBreak_ = "\r\n";
    bool modified_ = false;
};

// Loads the file at `path`, applies `change` and saves the file when it changed. The whole
// read-modify-write runs under a process-wide lock and an exclusive lock on "<path>.lock" (created
// beside the file and left there), so writes of two threads or two processes to one file wait
// for each other and do not lose each other's keys. False when the file could not be written or exists but could not
// be read (it then stays as it was); true when it was written or nothing changed.
bool UpdateIniFile(const AnsiString& path, const std::function<void(IniData&)>& change);

// A value enclosed in a pair of double or single quotes without them, as the profile functions
// and TIniFile read it; any other value as it stands.
AnsiString UnquoteProfileValue(const AnsiString& value);

// The path of a profile file as the profile functions and TIniFile use it: a bare file name
// (no folder) lives in sys::ConfigFolder(); any other path is taken as given ("\" allowed,
// letter case resolved). An empty name means "win.ini" in sys::ConfigFolder().
AnsiString ProfilePath(const AnsiString& fileName);

}  // namespace sys

// The class library's ini file interface.
class TCustomIniFile {
public:
    explicit TCustomIniFile(const AnsiString& fileName) : fileName_(fileName) {}
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;
    virtual ~TCustomIniFile() = default;

    const AnsiString& FileName() const { return fileName_; }

    virtual AnsiString ReadString(const AnsiString& section, const AnsiString& ident,
                                  const AnsiString& def) const = 0;
    virtual void WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) = 0;

    // A decimal value, or hexadecimal with "0x" or "$"; bad or missing text gives `def`.
    int ReadInteger(const AnsiString& section, const AnsiString& ident, int def) const;
    void WriteInteger(const AnsiString& section, const AnsiString& ident, int value);
    // An integer value is true when not 0; "true"/"false" (any case) are read too; other or
    // missing text gives `def`. Written as "1" / "0".
    bool ReadBool(const AnsiString& section, const AnsiString& ident, bool def) const;
    void WriteBool(const AnsiString& section, const AnsiString& ident, bool value);
    // A number with the Hungarian decimal comma; bad or missing text gives `def`. Written as
    // FloatToStr writes it.
    double ReadFloat(const AnsiString& section, const AnsiString& ident, double def) const;
    void WriteFloat(const AnsiString& section, const AnsiString& ident, double value);
    // Dates as DateToStr / DateTimeToStr write them ("yyyy.MM.dd"); bad or missing text gives
    // `def`.
    TDateTime ReadDate(const AnsiString& section, const AnsiString& ident, const TDateTime& def) const;
    TDateTime ReadDateTime(const AnsiString& section, const AnsiString& ident, const TDateTime& def) const;
    void WriteDate(const AnsiString& section, const AnsiString& ident, const TDateTime& value);
    void WriteDateTime(const AnsiString& section, const AnsiString& ident, const TDateTime& value);

    // The key names of a section into `strings` (cleared first).
    virtual void ReadSection(const AnsiString& section, TStrings& strings) const = 0;
    // The section names into `strings` (cleared first).
    virtual void ReadSections(TStrings& strings) const = 0;
    // The "key=value" lines of a section into `strings` (cleared first).
    virtual void ReadSectionValues(const AnsiString& section, TStrings& strings) const = 0;
    void ReadSection(const AnsiString& section, TStrings* strings) const { ReadSection(section, *strings); }
    void ReadSections(TStrings* strings) const { ReadSections(*strings); }
    void ReadSectionValues(const AnsiString& section, TStrings* strings) const {
        ReadSectionValues(section, *strings);
    }

    virtual bool SectionExists(const AnsiString& section) const = 0;
    virtual bool ValueExists(const AnsiString& section, const AnsiString& ident) const = 0;
    virtual void EraseSection(const AnsiString& section) = 0;
    virtual void DeleteKey(const AnsiString& section, const AnsiString& ident) = 0;
    virtual void UpdateFile() = 0;

protected:
    AnsiString fileName_;
};

// Every call reads the file as it is on disk now and every write reaches the file at once,
// as the profile functions do; as with them, a value enclosed in a pair of double or single
// quotes is read without the quotes. The file name follows sys::ProfilePath (a bare name lives in
// the configuration folder). A write that cannot be saved raises EIniFileException
// ("Unable to write to <file>"); the file then stays as it was.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const AnsiString& fileName);

    AnsiString ReadString(const AnsiString& section, const AnsiString& ident,
                          const AnsiString& def) const override;
    void WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) override;
    using TCustomIniFile::ReadSection;
    using TCustomIniFile::ReadSections;
    using TCustomIniFile::ReadSectionValues;
    void ReadSection(const AnsiString& section, TStrings& strings) const override;
    void ReadSections(TStrings& strings) const override;
    void ReadSectionValues(const AnsiString& section, TStrings& strings) const override;
    bool SectionExists(const AnsiString& section) const override;
    bool ValueExists(const AnsiString& section, const AnsiString& ident) const override;
    void EraseSection(const AnsiString& section) override;
    void DeleteKey(const AnsiString& section, const AnsiString& ident) override;
    void UpdateFile() override {}  // nothing is held back

private:
    sys::IniData Load() const;
    void Change(const std::function<void(sys::IniData&)>& change);
    AnsiString path_;  // sys::ProfilePath(FileName())
};

// The file is read once by the constructor (a missing file gives an empty ini) and held in
// memory; changes reach the file only with UpdateFile, which writes it atomically and raises
// EFCreateError when it cannot (the old file then stays). A file that exists but could not be
// read is never replaced by UpdateFile (EFCreateError), so its contents are not lost. The file
// name is taken as given ("\" allowed, letter case resolved), relative names from the current
// folder.
// UpdateFile saves under the lock of sys::UpdateIniFile. When the file is still as this object
// read it (or last wrote it), the object's copy is written as it stands; when another writer
// changed it meanwhile, only this object's own changes since then are applied to the file as it
// is now (sys::IniData::ApplyChanges), so no other writer's sections or keys are lost. Either way the
// object then holds the file as written. After Rename to another file without reload the whole
// copy replaces that file.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const AnsiString& fileName);

    AnsiString ReadString(const AnsiString& section, const AnsiString& ident,
                          const AnsiString& def) const override;
    void WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) override;
    using TCustomIniFile::ReadSection;
    using TCustomIniFile::ReadSections;
    using TCustomIniFile::ReadSectionValues;
    void ReadSection(const AnsiString& section, TStrings& strings) const override;
    void ReadSections(TStrings& strings) const override;
    void ReadSectionValues(const AnsiString& section, TStrings& strings) const override;
    bool SectionExists(const AnsiString& section) const override;
    bool ValueExists(const AnsiString& section, const AnsiString& ident) const override;
    void EraseSection(const AnsiString& section) override;
    void DeleteKey(const AnsiString& section, const AnsiString& ident) override;
    void UpdateFile() override;

    // Empties the ini in memory (the file is unchanged until UpdateFile).
    void Clear();
    // The whole ini as lines, and replacing it with lines.
    void GetStrings(TStrings& list) const;
    void SetStrings(const TStrings& list);
    void GetStrings(TStrings* list) const { GetStrings(*list); }
    void SetStrings(const TStrings* list) { SetStrings(*list); }
    // Gives the ini a new file name; with reload the content is read from that file.
    void Rename(const AnsiString& fileName, bool reload);

    const sys::IniData& Data() const { return data_; }

private:
    void Loaded();

    sys::IniData data_;
    sys::IniData base_;          // the file as last read or written: what data_'s changes are against
    bool replaceWhole_ = false;  // renamed to another file without reading it: data_ is written whole
    bool unreadable_ = false;    // the file exists but could not be read
};
