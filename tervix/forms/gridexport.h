// Taking the rows of a data grid elsewhere: as tab-separated text on the clipboard, and as a
// worksheet of a spreadsheet file (Office Open XML, one typed column per visible grid column).
#pragma once
#include "platform/sys/ansistring.h"

class TDataSet;
class TDBGridColumns;
class QzGuiModule;
class MessageboxMachine;

// The dataset of a grid and the estimated width of one row in characters (0: work it out).
struct CdsWithWidth {
    TDataSet* dataset = nullptr;
    int rowWidth = 0;
};

// The clipboard text of a grid: a title line (every column's caption followed by a tab), then one
// line per row with the columns' field texts separated by tabs; lines end with CR LF. All columns
// are copied, hidden ones too; a row limit below 1 copies every row. The dataset is left on its
// first row.
AnsiString GridClipboardText(const CdsWithWidth& data, TDBGridColumns* columns, int rowLimit);
// Puts that text on the clipboard; returns 1.
int CopyGridToClipboard(const CdsWithWidth& data, TDBGridColumns* columns, int rowLimit);

// The spreadsheet export of a grid's dataset.
class GridXLS {
public:
    GridXLS(TDataSet* dataset, TDBGridColumns* columns, const AnsiString& defaultFileName)
        : dataset_(dataset), columns_(columns), defaultFileName_(defaultFileName) {}

    // Writes the visible columns of the grid into the sheet (default "Munka1") of the file
    // (default: the object's file name), a title row first, then one row per dataset row (limit
    // below 1: all). Integer, small integer and float columns are numbers (floats rounded to four
    // decimals), booleans are logical values, date-times are dates, every other field is its
    // text; a null field leaves its cell empty. An existing file is replaced only when the new
    // one is whole; a link at the file's name is replaced, never followed. False without a file
    // name or columns, or when the file cannot be written.
    bool ExportGridToXls(const char* fileName = nullptr, const char* sheetName = nullptr,
                         TDBGridColumns* columns = nullptr, int rowLimit = 0);

    // The name a grid column has in the sheet: its caption without ".", or "Col<index>" when it
    // has no caption (the index counts hidden columns too).
    static AnsiString ColumnName(TDBGridColumns* columns, int index);

    TDataSet* Dataset() const { return dataset_; }
    const AnsiString& DefaultFileName() const { return defaultFileName_; }

private:
    TDataSet* dataset_;
    int unused_ = 0;
    TDBGridColumns* columns_;
    AnsiString defaultFileName_;
};

// The export with its save dialog, its result messages and the offer to open the file.
class GridXLSExport {
public:
    // `boxes` is the calling form's message-box route, `formCaption` its caption.
    GridXLSExport(GridXLS* xls, const AnsiString& defaultFileName, QzGuiModule* module, MessageboxMachine* boxes,
                  const AnsiString& formCaption = AnsiString())
        : xls_(xls), defaultFileName_(defaultFileName), module_(module), boxes_(boxes), caption_(formCaption) {}

    // False only when the export failed; a cancelled dialog is true and does nothing.
    bool SaveGridAsXls(bool askToOpen);

    // The spreadsheet name of a file name: a name ending in ".xls" gets ".xlsx".
    static AnsiString SpreadsheetFileName(const AnsiString& fileName);

private:
    AnsiString Text(const char* key) const;
    GridXLS* xls_;
    AnsiString defaultFileName_;
    QzGuiModule* module_;
    MessageboxMachine* boxes_;
    AnsiString caption_;
};
