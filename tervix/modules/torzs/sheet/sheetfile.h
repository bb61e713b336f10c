// The sheet files of the partner and product export/import jobs: a layout of file columns bound
// to the job's field identifiers, one current row of typed cells, the conversions between cell
// values and cell texts under the chosen date and number forms, and the text files of the four
// kinds (tab, comma, semicolon, fixed width) in a chosen code page.
//
// Kinds 2 and 3 quote text cells (and any cell holding the separator, a quote or a line end) and
// double the quotes inside; the reader is quote-aware, so a file reads back as it was written.
// Kinds 1 and 4 write a tab, CR or LF inside a value as a blank. Kind 4 cannot be read.
//
// A spreadsheet program opening such a file would run a text cell beginning with "=", "+", "-",
// "@", a tab or a CR as a formula: the writer puts a "'" before such a text (and before a text
// that begins with "'" itself), and the reader takes that one "'" off again, so every text reads
// back as it was.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/sys/format.h"

class TDataSet;

// Status codes of a sheet.
enum SheetStatusCode : int {
    kSheetReady = 0,
    kSheetError = 1,       // a cell that did not convert, a line that could not be read
    kSheetEnd = 2,         // end of data
    kSheetBadHeader = 3,   // a header entry differs from its column's name (the last one)
    kSheetShortHeader = 4  // the header stops matching before the layout's last column
};

struct SheetStatus {
    int code = kSheetReady;
    int column = 0;  // 1-based file column of a cell error, 0 when none applies
    int line = 0;    // 1-based line of the file where the error was found, 0 when none applies
    AnsiString text; // the offending cell text or header entry
};

class SheetFile {
public:
    SheetFile(const AnsiString& fileName, int kind);
    virtual ~SheetFile();
    SheetFile(const SheetFile&) = delete;
    SheetFile& operator=(const SheetFile&) = delete;

    bool IsReady() const { return status.code == kSheetReady; }
    bool IsEnd() const { return status.code == kSheetEnd; }
    bool IsReadyOrEnd() const { return IsReady() || IsEnd(); }

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    // Builds the file columns from the layout (ordered by pozicio) and the job's available
    // columns (found by nev); a layout column the job does not carry, or of tipus 0, is an empty
    // column of width 1. False (status 1) for an empty layout.
    virtual bool Setup(TDataSet* layout, TDataSet* available);
    // Empties every cell of the row.
    void ClearRow();

    // The cell text of file column `column` (1-based) of the current row.
    AnsiString WriteCell(int column) const;
    // Converts a text into file column `column`; false (status 1 with column and text) when it
    // does not convert: a text longer than its column's width, a number outside its type's
    // range or its field's range (SetRange), a float that is not finite, or a text that is no
    // value of the type.
    bool ReadCell(int column, const AnsiString& text);
    // The values the field of an identifier can hold; a number cell outside them does not read.
    void SetRange(int id, double low, double high);

    int ColumnCount() const { return static_cast<int>(columns_.size()); }

    AnsiString fileName;
    int kind;
    int codePage = 1250;
    int dateFormat = 2;
    int numberFormat = 2;
    bool header = true;
    SheetStatus status;

protected:
    struct Column {
        AnsiString name;  // the layout's nev ("ures" for an empty column)
        int type = 0;     // field data type; 0 an empty column
        int width = 1;
        int id = 0;       // the job's field identifier, 0 for an empty column
    };
    struct Cell {
        bool null = true;
        AnsiString text;
        double number = 0;
        bool flag = false;
    };
    void setError(int column, const AnsiString& text);
    // The cell of a field identifier, or null when the identifier has no file column.
    Cell* cellOf(int id);
    const Cell* cellOf(int id) const;
    std::vector<Column> columns_;
    std::vector<Cell> row_;
    std::vector<int> fileColumnOf_;  // field identifier -> 1-based file column, 0 none
    struct Range {
        double low, high;
    };
    std::map<int, Range> ranges_;    // field identifier -> the values its field holds
    TFormatSettings dateSettings_;
    TFormatSettings numberSettings_;
};

class SheetReader : public SheetFile {
public:
    using SheetFile::SheetFile;
    // SheetFile::Setup, then the header check when the header setting is on.
    bool Setup(TDataSet* layout, TDataSet* available) override;
    // The next data row into the cells; false at the end (status 2) or on an error (status 1).
    virtual bool ReadRow() = 0;
    virtual bool ReadHeader(std::vector<AnsiString>& names) = 0;

    bool HasColumn(int id) const { return cellOf(id) != nullptr; }
    // Each getter leaves its output alone when the identifier has no file column. GetText copies
    // at most length - 1 characters and a terminating zero (length below 1: the column width + 1).
    void GetText(int id, char* buffer, int length) const;
    void GetLong(int id, int32_t& out) const;
    void GetShort(int id, int16_t& out) const;
    void GetDouble(int id, double& out) const;
    void GetBool(int id, bool& out) const;
    // The cell text of an identifier (empty without a file column).
    AnsiString GetString(int id) const;
};

class SheetWriter : public SheetFile {
public:
    using SheetFile::SheetFile;
    virtual bool WriteRow() = 0;
    virtual bool WriteHeader() = 0;
    // Each setter does nothing when the identifier has no file column.
    void SetText(int id, const AnsiString& text);
    void SetLong(int id, int32_t value);
    void SetShort(int id, int16_t value);
    void SetDouble(int id, double value);
    void SetBool(int id, bool value);
};

// Readers and writers of kinds 1 to 4; null for any other kind.
std::unique_ptr<SheetReader> NewSheetReader(const AnsiString& fileName, int kind);
std::unique_ptr<SheetWriter> NewSheetWriter(const AnsiString& fileName, int kind);

// The text files.
class TextSheetReader : public SheetReader {
public:
    using SheetReader::SheetReader;
    bool Open() override;
    bool Close() override;
    bool ReadRow() override;
    bool ReadHeader(std::vector<AnsiString>& names) override;
    // The next line split into fields; false at the end of the file or for kind 4 (status 1,
    // text "ReadLine").
    bool ReadLine(std::vector<AnsiString>& fields);

private:
    std::string data_;  // the whole file in the program's code page
    size_t pos_ = 0;
    int line_ = 0;      // lines read so far
    bool open_ = false;
    std::vector<AnsiString> fields_;
};

class TextSheetWriter : public SheetWriter {
public:
    using SheetWriter::SheetWriter;
    ~TextSheetWriter() override;
    // Collects the lines in memory; Close writes them to a temporary name beside the file and
    // renames that over the file when whole. A file that cannot be written leaves the old one as it
    // was, and Close returns false with status 1 and the system's reason as its text.
    bool Open() override;
    bool Close() override;
    bool WriteRow() override;
    bool WriteHeader() override;

private:
    void endLine(const std::string& line);
    // The cell as the file carries it: quoted, or blanked and fitted to its width; a data text
    // (`guard`) that a spreadsheet program would take for a formula gets its "'" first.
    std::string fitted(const AnsiString& text, int column, bool quote, bool guard) const;
    std::string out_;
    bool open_ = false;
    bool failed_ = false;
};
