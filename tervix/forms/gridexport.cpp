/*
 * Turns a grid's dataset into clipboard text or a workbook, and wraps the workbook export in a
 * save dialog with result messages. Both outputs walk the live dataset from its first row with the
 * bound controls disabled and leave it on the first row, so the user's earlier position is not
 * kept. The dialog class settles the file name and passes it to the export, which builds the
 * workbook in a private temporary folder and puts it in place only once it has been closed without
 * error.
 */
#include "tervix/forms/gridexport.h"

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/sys/codepage.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/choicectrls.h"
#include "platform/vcl/db.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/shell.h"
#include "tervix/framework/core/guimodule.h"
#include "tervix/framework/services/msgsink.h"

namespace {

// Keeps the dataset's controls disabled while it lives.
class ControlsOff {
public:
    explicit ControlsOff(TDataSet* ds) : ds_(ds) { ds_->DisableControls(); }
    // Running in the destructor, this also happens when an exception ends the row loop; otherwise
    // the grid would stay frozen.
    ~ControlsOff() { ds_->EnableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    TDataSet* ds_;
};

// Adds up a guess in characters: the field's declared size, or a fixed width by type when the size
// is 0. A string of size 50, an integer and a date give 50 + 15 + 12 = 77. The result only sizes a
// buffer, so a wrong guess cuts nothing off.
int EstimatedRowWidth(TDBGridColumns* columns) {
    int width = 0;
    for (int i = 0; i < columns->Count(); ++i) {
        const TField* f = columns->Items(i)->Field();
        if (f && f->Size > 0) {
            width += f->Size;
            continue;
        }
        switch (f ? f->DataType() : ftUnknown) {
            case ftSmallint:
            case ftInteger:
            case ftFloat: width += 15; break;
            case ftDate:
            case ftDateTime: width += 12; break;
            case ftByte: width += 5; break;
            default: width += 10;
        }
    }
    return width;
}

}  // namespace

AnsiString GridClipboardText(const CdsWithWidth& data, TDBGridColumns* columns, int rowLimit) {
    TDataSet* ds = data.dataset;
    if (!ds || !columns) return AnsiString();
    if (rowLimit < 1) rowLimit = ds->RecordCount();
    const int rowWidth = data.rowWidth ? data.rowWidth : EstimatedRowWidth(columns);
    // With 3 columns, a row width of 77 and 100 rows, (3 + 77 + 2) * 101 = 8282 bytes are
    // reserved: the 2 is for CR LF, the extra row for the titles. Clamping at 0 keeps a negative
    // record count from turning into a huge unsigned size.
    std::string text;
    // One buffer for the whole text, so that large grids do not grow it row by row.
    text.reserve(static_cast<size_t>(columns->Count() + rowWidth + 2) * static_cast<size_t>(std::max(rowLimit, 0) + 1));
    for (int i = 0; i < columns->Count(); ++i) {
        text += columns->Items(i)->Title()->Caption().str();
        text += '\t';
    }
    text += "\r\n";
    {
        ControlsOff off(ds);
        ds->First();
        for (int left = rowLimit; !ds->Eof() && left > 0; --left, ds->Next()) {
            for (int i = 0; i < columns->Count(); ++i) {
                // The tab is written even when the column has no field, so that later values stay
                // under their own titles.
                if (i) text += '\t';
                // A tab or line break inside a value would split the row when pasted.
                if (const TField* f = columns->Items(i)->Field()) text += sys::OneLineText(f->Text().view(), '\t');
            }
            text += "\r\n";
        }
        ds->First();
    }
    return AnsiString(std::move(text));
}

int CopyGridToClipboard(const CdsWithWidth& data, TDBGridColumns* columns, int rowLimit) {
    Clipboard()->SetAsText(GridClipboardText(data, columns, rowLimit));
    return 1;
}

// ---- spreadsheet ----------------------------------------------------------------------------------

AnsiString GridXLS::ColumnName(TDBGridColumns* columns, int index) {
    // A caption "No. of pcs." becomes "No of pcs"; the third grid column without a caption becomes
    // "Col2", as the index starts at 0.
    AnsiString caption = columns->Items(index)->Title()->Caption();
    if (caption.IsEmpty()) return "Col" + AnsiString(index);
    std::string s = caption.str();
    std::erase(s, '.');
    return AnsiString(std::move(s));
}

namespace {

enum class CellKind { kNumber, kLogical, kDate, kText };

// Both the column format and the cell writing go by this choice, so they agree. A plain ftDate
// field counts as text, like other types not listed and a column without a field.
CellKind KindOf(const TField* f) {
    switch (f ? f->DataType() : ftUnknown) {
        case ftSmallint:
        case ftInteger:
        case ftFloat: return CellKind::kNumber;
        case ftBoolean: return CellKind::kLogical;
        case ftDateTime: return CellKind::kDate;
        default: return CellKind::kText;
    }
}

// Rounds by printing and reading back: 2.718281 becomes "2.7183" and then 2.7183. Both calls use
// the same locale, so its decimal separator does not matter.
double FourDecimals(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0.4lf", v);
    return std::strtod(buf, nullptr);
}

}  // namespace

bool GridXLS::ExportGridToXls(const char* fileName, const char* sheetName, TDBGridColumns* columns, int rowLimit) {
    // An empty string counts as not given, just like null.
    const AnsiString file = fileName && *fileName ? AnsiString(fileName) : defaultFileName_;
    const AnsiString sheet = sheetName && *sheetName ? AnsiString(sheetName) : AnsiString("Munka1");
    if (!columns) columns = columns_;
    if (file.IsEmpty() || !columns || !dataset_) return false;
    if (rowLimit < 1) rowLimit = dataset_->RecordCount();

    // The workbook (and the writer's own scratch files) is made in a private folder of this
    // user, then copied into place through an atomic write: the target appears whole or not at
    // all, and a link planted in the target's folder, at the target's name or at a temporary
    // one, is never followed.
    const AnsiString target = sys::ExpandFileName(file);
    if (!sys::DirectoryExists(sys::ExtractFileDir(target))) return false;
    AnsiString work;
    try {
        work = sys::MakePrivateTempFolder("tervix-munkafuzet-");
    } catch (const Exception&) {
        return false;
    }
    // Declared before the workbook is opened, so the scratch folder goes away on every later
    // return, after success as well as failure.
    struct RemovedAfter {
        AnsiString folder;
        ~RemovedAfter() { sys::RemoveDirTree(folder); }
    } removed{work};
    const AnsiString bookPath = sys::JoinPath(work, "munkafuzet.xlsx");
    const std::string osBook = sys::ToOsPath(bookPath);
    std::string osScratch = sys::ToOsPath(work);
    lxw_workbook_options options{};
    options.tmpdir = osScratch.data();
    lxw_workbook* book = workbook_new_opt(osBook.c_str(), &options);
    if (!book) return false;
    // From here errors are collected in this flag instead of returning, so that control still
    // reaches workbook_close.
    bool ok = true;
    lxw_worksheet* ws = workbook_add_worksheet(book, sys::ToUtf8(sheet.view()).c_str());
    if (!ws) ok = false;
    lxw_format* head = workbook_add_format(book);
    format_set_bold(head);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy.mm.dd hh:mm:ss");
    // Sheet columns are numbered along this list, so hidden columns leave no gap: with grid column
    // 1 of 0 to 3 hidden, columns 0, 2 and 3 land in sheet columns 0, 1 and 2.
    std::vector<int> visible;
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->Items(i)->Visible()) visible.push_back(i);
    if (ok) {
        lxw_col_t col = 0;
        for (int i : visible) {
            const std::string name = sys::ToUtf8(ColumnName(columns, i).view());
            if (worksheet_write_string(ws, 0, col, name.c_str(), head) != LXW_NO_ERROR) ok = false;
            // Grid widths are pixels and sheet widths are characters, taken as 7 pixels each: 70
            // gives 10, 35 is raised from 5 to 8, and 700 is cut from 100 to 60.
            const double width = std::clamp(columns->Items(i)->Width() / 7.0, 8.0, 60.0);
            worksheet_set_column(ws, col, col, width, KindOf(columns->Items(i)->Field()) == CellKind::kDate ? date : nullptr);
            ++col;
        }
    }
    if (ok) {
        ControlsOff off(dataset_);
        dataset_->First();
        lxw_row_t row = 1;
        // Row 0 holds the titles, so data starts at 1. A failed write ends the export after its
        // row; this includes a dataset with more rows than a sheet can hold, since the library
        // refuses the row index.
        for (int left = rowLimit; ok && !dataset_->Eof() && left > 0; --left, dataset_->Next(), ++row) {
            lxw_col_t col = 0;
            for (int i : visible) {
                const TField* f = columns->Items(i)->Field();
                lxw_error e = LXW_NO_ERROR;
                if (f && !f->IsNull()) {
                    switch (KindOf(f)) {
                        case CellKind::kNumber:
                            e = worksheet_write_number(ws, row, col, f->DataType() == ftFloat ? FourDecimals(f->AsFloat())
                                                                                              : f->AsInteger(), nullptr);
                            break;
                        case CellKind::kLogical: e = worksheet_write_boolean(ws, row, col, f->AsBoolean(), nullptr); break;
                        // TDateTime and the spreadsheet both count days with the time as a
                        // fraction, so the value needs no conversion: 45000.5 is noon on 15 March
                        // 2023 in both. The format makes it show as a date.
                        case CellKind::kDate: e = worksheet_write_number(ws, row, col, f->AsDateTime().Val, date); break;
                        case CellKind::kText:
                            // Cell texts are data only: they are written as strings, never as formulas.
                            e = worksheet_write_string(ws, row, col, sys::ToUtf8(f->Text().view()).c_str(), nullptr);
                            break;
                    }
                }
                if (e != LXW_NO_ERROR) ok = false;
                // The column advances for a null value or a missing field too, which keeps the
                // rest of the row aligned.
                ++col;
            }
        }
        dataset_->First();
    }
    // Closing writes the file and frees the library's memory, so it is done after an error too,
    // and the bytes can be read only afterwards.
    if (workbook_close(book) != LXW_NO_ERROR) ok = false;
    std::string bytes;
    if (!ok || !sys::ReadFileBytes(bookPath, bytes)) return false;
    try {
        sys::AtomicFile out(target, sys::LinkAtTarget::kReplace);
        out.Write(bytes);
        out.Commit();
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// ---- with the dialog and the messages ------------------------------------------------------------

AnsiString GridXLSExport::SpreadsheetFileName(const AnsiString& fileName) {
    // The letter is appended, not the extension replaced: "lista.xls" becomes "lista.xlsx", while
    // "lista.csv" stays as it is.
    const AnsiString ext = sys::ExtractFileExt(fileName);
    if (sys::SameTextIC(ext.view(), ".xls")) return fileName + "x";
    return fileName;
}

// Without a module the key itself serves as the message text.
AnsiString GridXLSExport::Text(const char* key) const { return module_ ? module_->GetMessage(key) : AnsiString(key); }

bool GridXLSExport::SaveGridAsXls(bool askToOpen) {
    TSaveDialog dialog(nullptr);
    dialog.Filter = "Excel fájlok (*.xlsx)|*.xlsx|Minden fájl (*.*)|*.*"_a;
    dialog.FileName = SpreadsheetFileName(defaultFileName_);
    dialog.DefaultExt = "xlsx";
    if (!dialog.Execute()) return true;
    AnsiString file = dialog.FileName;
    if (sys::ExtractFileExt(file).IsEmpty()) file += ".xlsx";
    file = SpreadsheetFileName(file);
    const AnsiString folder = sys::ExtractFilePath(sys::ExpandFileName(file));
    if (!folder.IsEmpty() && !sys::DirectoryExists(folder)) {
        if (boxes_) boxes_->errorBox(caption_.c_str(), Text("msg_xlsexport_failed").c_str(), file.c_str());
        return false;
    }
    // Only the file is passed, so the sheet gets its default name and the export uses its own
    // columns and every row.
    if (!xls_ || !xls_->ExportGridToXls(file.c_str())) {
        if (boxes_) boxes_->errorBox(caption_.c_str(), Text("msg_xlsexport_failed").c_str(), file.c_str());
        return false;
    }
    // The question takes the place of the success message. Without a message-box route nobody can
    // be asked, so the file is saved but not opened.
    if (askToOpen) {
        if (boxes_ && boxes_->questionBox(caption_.c_str(), Text("msg_xlsexport_execute").c_str(), kAnswerYes | kAnswerNo,
                                          kAnswerYes, file.c_str()) == kAnswerYes)
            vcl::ShellOpen(file);
    } else if (boxes_) {
        boxes_->successBox(caption_.c_str(), Text("msg_xlsexport_saved").c_str(), file.c_str());
    }
    return true;
}
