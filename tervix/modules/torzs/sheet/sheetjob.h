// Opening the sheet file of an export/import job from its settings and layout, with the job's
// log messages for a file that does not open or does not fit the layout, and the log line of a
// run that a row of the file stopped.
#pragma once
#include <memory>

#include "tervix/db/engine/recstore.h"

#include "tervix/forms/expimpframe.h"
#include "tervix/modules/torzs/sheet/sheetfile.h"

// The values the field of a number column can hold (a table ended by identifier 0).
struct SheetRange {
    int id;
    double low, high;
};
// The largest amount (price, credit limit) a sheet's amount cell may carry either way.
constexpr double kSheetMaxAmount = 1e12;

// A job over a constant column table with its import and export layouts (zero-ended 1-based
// table row numbers), the ranges of its number columns, and the counts of its last runs.
class TableSheetJob : public ExpImpBase {
public:
    TableSheetJob(const SheetColumnDef* table, const int* importRows, const int* exportRows,
                  const SheetRange* ranges = nullptr)
        : table_(table), importRows_(importRows), exportRows_(exportRows), ranges_(ranges) {}
    const SheetRange* Ranges() const { return ranges_; }
    void FillAvailableColumns(TSheetColumnCDS* list, bool withEmpty) override {
        FillColumnsFromTable(table_, list, withEmpty);
    }
    void FillDefaultColumns(TSheetColumnCDS* list, bool forImport, bool withEmpty) override {
        FillColumnsFromList(list, table_, forImport ? importRows_ : exportRows_, withEmpty);
    }

    int created = 0;   // new records of the last import (0 when it failed)
    int modified = 0;  // records updated by the last import
    int exported = 0;  // rows written by the last export

private:
    const SheetColumnDef* table_;
    const int* importRows_;
    const int* exportRows_;
    const SheetRange* ranges_;
};

// The reader of the job's file set up with its layout (the whole import layout when defcols is
// on), header checked, its number cells held to `ranges`; null after logging why it could not
// be used.
std::unique_ptr<SheetReader> OpenSheetReader(ExpImpBase& job, const SheetRange* ranges = nullptr);
// The writer of the job's file set up with its layout (the export layout when defcols is on).
std::unique_ptr<SheetWriter> OpenSheetWriter(ExpImpBase& job);
// Closes the writer, which puts the file in place; when it cannot be written, logs
// "<file> megnyitása nem sikerült!" with the system's reason and returns false.
bool CloseSheetWriter(ExpImpBase& job, SheetWriter& writer);
// Logs the reader's error: the line, column and text of a cell that did not convert, or a line
// with too few fields.
void LogSheetRowError(ExpImpBase& job, const SheetFile& sheet);
// Logs an error of a row that the job refused, with its line.
void LogSheetRowRefusal(ExpImpBase& job, int line, const AnsiString& text);

// The rows of a reader for a data service's import. A row that does not convert, or that the
// job refuses, is handed on and its fill refused, so that the service ends its transaction
// unwritten: an import stores every row or none.
class SheetImportStore : public RecStore {
public:
    SheetImportStore(int recordType, int recordSize, SheetReader& reader) : RecStore(recordType, recordSize), reader_(reader) {}
    bool first() override { return next(); }
    bool next() override;
    bool hasRow() override { return !failed && reader_.IsReady(); }
    bool receive(const void*, int) override { return false; }

    bool failed = false;
    AnsiString refusal;  // why the job refused a row (empty: the reader's error)

protected:
    bool refuse(const AnsiString& text);
    SheetReader& reader_;
};

// The end of an import: true when the service answered 0 and no row failed; a failed row is
// logged with its line.
bool FinishSheetImport(ExpImpBase& job, SheetReader& reader, const SheetImportStore& store, int status);
