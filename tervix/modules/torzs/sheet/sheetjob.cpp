/*
 * Turns a job's settings into an opened sheet and turns sheet errors into log lines. Opening runs
 * in a fixed order: make the reader or writer for the kind, copy the settings, open the file, then
 * set up the columns. During an import the store hands the reader's rows to the data service and
 * remembers the first failure, which FinishSheetImport logs before it closes the reader.
 */
#include "tervix/modules/torzs/sheet/sheetjob.h"

#include "platform/sys/literal.h"
#include "tervix/forms/expimplog.h"

namespace {

void LogError(ExpImpBase& job, const AnsiString& text) {
    if (job.log) job.log->logFailure(text);
}

// Has to run before SetupSheet: a reader's Setup checks the header line only when the header
// setting is on.
template <class Sheet>
void CopySettings(ExpImpBase& job, Sheet& sheet) {
    TExpImpFileCDS* s = job.Settings();
    sheet.header = s->FieldByName("fejlec")->AsBoolean();
    sheet.dateFormat = s->FieldByName("datumforma")->AsInteger();
    sheet.numberFormat = s->FieldByName("szamforma")->AsInteger();
    sheet.codePage = s->FieldByName("kodlap")->AsInteger();
}

// Sets the sheet up with the job's layout: the selected columns, or the default layout when
// defcols is on.
template <class Sheet>
bool SetupSheet(ExpImpBase& job, Sheet& sheet, bool forImport) {
    TSheetColumnCDS available(nullptr);
    job.FillAvailableColumns(&available, forImport);
    if (job.Settings()->FieldByName("defcols")->AsBoolean()) {
        TSheetColumnCDS layout(nullptr);
        job.FillDefaultColumns(&layout, forImport, false);
        return sheet.Setup(&layout, &available);
    }
    TSheetColumnCDS* columns = job.Columns();
    // Setup works on the dataset the user is looking at, so the current row is marked and put back
    // afterwards, whether or not the setup succeeded.
    const TBookmark mark = columns->GetBookmark();
    const bool ok = sheet.Setup(columns, &available);
    if (!mark.empty()) columns->GotoBookmark(mark);
    return ok;
}

}  // namespace

std::unique_ptr<SheetReader> OpenSheetReader(ExpImpBase& job, const SheetRange* ranges) {
    const AnsiString file = job.Settings()->FieldByName("file")->AsString();
    std::unique_ptr<SheetReader> reader = NewSheetReader(file, job.Settings()->FieldByName("tipus")->AsInteger());
    if (!reader) return nullptr;
    CopySettings(job, *reader);
    // The table ends at identifier 0, and a null table sets no ranges. The ranges are in place
    // before the first row is read.
    for (const SheetRange* r = ranges; r && r->id; ++r) reader->SetRange(r->id, r->low, r->high);
    if (!reader->Open()) {
        LogError(job, AnsiString::Format("%s megnyitása nem sikerült!"_cp, file.c_str()));
        return nullptr;
    }
    if (!SetupSheet(job, *reader, true)) {
        AnsiString text = AnsiString::Format("%s szerkezete vagy a megadott jellemzők nem megfelelőek!"_cp, file.c_str());
        // The status has to be read before the reader is closed. A wrong header entry is named, an
        // empty one gets the general wording, and an empty layout (status 1) adds nothing to the
        // first sentence.
        if (reader->status.code == kSheetBadHeader)
            text += "\r\n" + (reader->status.text.IsEmpty() ? AnsiString("Hibás oszlop szerkezet!"_a)
                                                            : AnsiString::Format("Hibás/hiányzó mező %s"_cp, reader->status.text.c_str()));
        else if (reader->status.code == kSheetShortHeader)
            text += "\r\n" + AnsiString("Hiányzó mezők!"_a);
        LogError(job, text);
        reader->Close();
        return nullptr;
    }
    return reader;
}

std::unique_ptr<SheetWriter> OpenSheetWriter(ExpImpBase& job) {
    const AnsiString file = job.Settings()->FieldByName("file")->AsString();
    std::unique_ptr<SheetWriter> writer = NewSheetWriter(file, job.Settings()->FieldByName("tipus")->AsInteger());
    if (!writer) return nullptr;
    CopySettings(job, *writer);
    if (!writer->Open()) {
        LogError(job, AnsiString::Format("%s megnyitása nem sikerült!"_cp, file.c_str()));
        return nullptr;
    }
    if (!SetupSheet(job, *writer, false)) return nullptr;
    return writer;
}

bool CloseSheetWriter(ExpImpBase& job, SheetWriter& writer) {
    if (writer.Close()) return true;
    AnsiString text = AnsiString::Format("%s megnyitása nem sikerült!"_cp, writer.fileName.c_str());
    if (!writer.status.text.IsEmpty()) text += "\r\n" + writer.status.text;
    LogError(job, text);
    return false;
}

void LogSheetRowError(ExpImpBase& job, const SheetFile& sheet) {
    const SheetStatus& s = sheet.status;
    if (s.text.IsEmpty() && s.column > 0 && s.code == kSheetError)
        LogError(job, AnsiString::Format("Hiányzó mezők a(z) %d. sorban: %d. oszloptól"_cp, s.line, s.column));
    else
        LogError(job, AnsiString::Format("Hibás adat a(z) %d. sorban: %d. oszlop (%s)"_cp, s.line, s.column, s.text.c_str()));
}

void LogSheetRowRefusal(ExpImpBase& job, int line, const AnsiString& text) {
    LogError(job, AnsiString::Format("Hibás adat a(z) %d. sorban: %s"_cp, line, text.c_str()));
}

// Returns false at the end of the data but true for a row that could not be read. That row still
// reaches the fill, which refuses it because failed is set; a plain false would look like a normal
// end of file. After a failure no further row is read.
bool SheetImportStore::next() {
    if (failed) return false;
    if (reader_.ReadRow()) return true;
    if (!reader_.IsEnd()) failed = true;
    return failed;
}

// Returns false so that a fill can end with "return refuse(...)". The text is kept for
// FinishSheetImport, which adds the line number.
bool SheetImportStore::refuse(const AnsiString& text) {
    failed = true;
    refusal = text;
    return false;
}

// A status of 0 is not enough for success, as a failed row also makes the result false. An empty
// refusal means that the failure lies in the reader's own status.
bool FinishSheetImport(ExpImpBase& job, SheetReader& reader, const SheetImportStore& store, int status) {
    if (store.failed) {
        if (store.refusal.IsEmpty()) LogSheetRowError(job, reader);
        else LogSheetRowRefusal(job, reader.status.line, store.refusal);
    }
    reader.Close();
    return status == 0 && !store.failed;
}
