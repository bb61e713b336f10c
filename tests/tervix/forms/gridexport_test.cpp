// The grid exports: the clipboard text of a grid, and the spreadsheet file read back with
// openpyxl (types and values), with its save dialog and result messages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/choicectrls.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/shell.h"
#include "tests/tervix/framekit/fixture.h"
#include "testutil.h"
#include "tervix/forms/gridexport.h"

namespace {

// Checks the grid exports against a two-record dataset held in memory: the clipboard text, the
// typed cells of the workbook, links found at its file names and the results of the save dialog.
// The fixture fills the dataset, binds a grid to it and makes a private folder; each test then
// adds the columns it needs, runs an export and compares the outcome. Workbooks are read back by a
// Python script in a process of its own, so the check does not lean on the exporter. The link
// tests inherit this fixture and run once for each planted link.
class GridExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        form = std::make_unique<TForm>(nullptr);
        ds.FieldDefs()->Add("kod", ftInteger);
        ds.FieldDefs()->Add("nev", ftString, 30);
        ds.FieldDefs()->Add("ar", ftFloat);
        ds.FieldDefs()->Add("aktiv", ftBoolean);
        ds.FieldDefs()->Add("idopont", ftDateTime);
        ds.FieldDefs()->Add("datum", ftDate);
        ds.FieldDefs()->Add("db", ftSmallint);
        ds.CreateDataSet();
        // Every field has a value here. The 0.5 added to the date is half a day, so idopont reads
        // 12:00:00, and ar has more decimals than the workbook keeps.
        ds.AppendRecord({Variant(1), Variant("O'Brien"), Variant(3.14159), Variant(true),
                         Variant(TDateTime(TDateTime(2026, 12, 1).Val + 0.5)), Variant(TDateTime(2026, 12, 1)), Variant(short(7))});
        // The name looks like a formula and must come out unchanged; the three nulls must give
        // empty cells.
        ds.AppendRecord({Variant(2), Variant("=1+1"), Variant(-2.5), Variant(false), Variant::Null(), Variant::Null(),
                         Variant::Null()});
        // The cursor starts on the last record, so an export that began at the current record
        // would lose the first one.
        ds.Last();
        src.SetDataSet(&ds);
        grid = new TDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetDataSource(&src);
        dir = sys::MakePrivateTempFolder("gridexport");
    }
    void TearDown() override {
        // The hooks capture locals of the test body by reference, so they must go before anything
        // in a later test can call them.
        vcl::SetDialogHook(nullptr);
        vcl::SetShellOpenHook(nullptr);
        sys::RemoveDirTree(dir);
    }
    TColumn* AddColumn(const char* field, const AnsiString& caption, bool visible = true) {
        TColumn* c = grid->Columns()->Add();
        c->SetFieldName(field);
        c->Title()->SetCaption(caption);
        c->SetVisible(visible);
        return c;
    }
    // Reads the first sheet back: one line per row, each cell as type:value.
    std::string ReadBack(const AnsiString& file, std::string* sheets = nullptr) {
        const std::string script = sys::ToOsPath(sys::JoinPath(dir, "read.py"));
        FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("import sys, openpyxl\n"
                   "wb = openpyxl.load_workbook(sys.argv[1])\n"
                   "print('|'.join(wb.sheetnames))\n"
                   "ws = wb.worksheets[0]\n"
                   "for row in ws.iter_rows(values_only=True):\n"
                   "    print(';'.join('%s:%s' % (type(v).__name__, v) for v in row))\n",
                   f);
        std::fclose(f);
        const std::string out = sys::ToOsPath(sys::JoinPath(dir, "out.txt"));
        // Both output streams go to the same file, so a Python error shows up in the compared
        // text.
        const std::string cmd = "/usr/bin/python3 '" + script + "' '" + sys::ToOsPath(file) + "' > '" + out + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::string text;
        sys::ReadFileBytes(out, text);
        // The script prints the sheet names first, so the text is split at the first line break.
        // Without a break, npos + 1 wraps to 0 and the whole text is returned.
        const size_t nl = text.find('\n');
        if (sheets) *sheets = text.substr(0, nl);
        return text.substr(nl + 1);
    }
    std::unique_ptr<TForm> form;
    TClientDataSet ds{nullptr};
    TDataSource src{nullptr};
    TDBGrid* grid = nullptr;
    AnsiString dir;
};

TEST_F(GridExportTest, ClipboardTextHasTitlesAndTabSeparatedRows) {
    AddColumn("kod", "Kód"_a);
    AddColumn("nev", "Név"_a, false);  // hidden columns are copied too
    AddColumn("datum", "Dátum"_a);
    // The title line ends with a tab before its line break, the data rows do not. The null date of
    // record 2 leaves an empty cell after the last tab.
    const std::string expected = sys::FromUtf8("Kód\tNév\tDátum\t\r\n") + "1\tO'Brien\t2026.12.01\r\n2\t=1+1\t\r\n";
    // The last argument limits the rows: 0 copies both records, 1 only the first.
    EXPECT_EQ(GridClipboardText({&ds, 0}, grid->Columns(), 0).str(), expected);
    EXPECT_EQ(ds.RecNo(), 1);  // left on the first row
    EXPECT_EQ(GridClipboardText({&ds, 40}, grid->Columns(), 1).str(),
              sys::FromUtf8("Kód\tNév\tDátum\t\r\n") + "1\tO'Brien\t2026.12.01\r\n");
    // A limit of -1 also copies both records.
    EXPECT_EQ(CopyGridToClipboard({&ds, 0}, grid->Columns(), -1), 1);
    EXPECT_EQ(Clipboard()->AsText().str(), expected);

    // A tab or a line break inside a value becomes a blank, so the row keeps its cells.
    ds.First();
    ds.Edit();
    // The pair \r\n must become one blank, not two, which gives "Kis Bolt Kft. II".
    ds.FieldByName("nev")->SetAsString("Kis\tBolt\r\nKft.\nII");
    ds.Post();
    EXPECT_EQ(GridClipboardText({&ds, 0}, grid->Columns(), 1).str(),
              sys::FromUtf8("Kód\tNév\tDátum\t\r\n") + "1\tKis Bolt Kft. II\t2026.12.01\r\n");
}

TEST_F(GridExportTest, SpreadsheetHasOneTypedColumnPerVisibleColumn) {
    AddColumn("kod", "Kód"_a, false);  // the hidden first column is left out
    AddColumn("nev", "Név"_a);
    AddColumn("ar", "Nettó ár."_a);
    AddColumn("aktiv", "Aktív"_a);
    AddColumn("idopont", "");  // untitled: Col4
    AddColumn("datum", "Dátum"_a);
    AddColumn("db", "Db"_a);
    // The index starts at 0 and counts the hidden kod, so 2 is ar and 4 is idopont. The dot that
    // ends the caption is dropped from the name.
    EXPECT_EQ(GridXLS::ColumnName(grid->Columns(), 2), "Nettó ár"_a);
    EXPECT_EQ(GridXLS::ColumnName(grid->Columns(), 4), "Col4");
    const AnsiString file = sys::JoinPath(dir, "vevolista.xlsx");
    GridXLS xls(&ds, grid->Columns(), file);
    ASSERT_TRUE(xls.ExportGridToXls());
    std::string sheets;
    const std::string rows = ReadBack(file, &sheets);
    EXPECT_EQ(sheets, "Munka1");
    // 3.14159 is rounded to four decimals. The date-time field arrives as a real date, the
    // date-only field as text, and nulls as empty cells.
    EXPECT_EQ(rows,
              "str:Név;str:Nettó ár;str:Aktív;str:Col4;str:Dátum;str:Db\n"
              "str:O'Brien;float:3.1416;bool:True;datetime:2026-12-01 12:00:00;str:2026.12.01;int:7\n"
              "str:=1+1;float:-2.5;bool:False;NoneType:None;NoneType:None;NoneType:None\n");
    EXPECT_EQ(ds.RecNo(), 1);

    // Row limit 1, another sheet name: the file is replaced as a whole.
    ASSERT_TRUE(xls.ExportGridToXls(nullptr, "Lista", nullptr, 1));
    // The title row does not count towards the limit, so one record follows it. The null file name
    // kept the one given to the constructor.
    EXPECT_EQ(ReadBack(file, &sheets), "str:Név;str:Nettó ár;str:Aktív;str:Col4;str:Dátum;str:Db\n"
                                       "str:O'Brien;float:3.1416;bool:True;datetime:2026-12-01 12:00:00;str:2026.12.01;int:7\n");
    EXPECT_EQ(sheets, "Lista");
    // No file name, no columns, a folder that does not exist: false, nothing written.
    EXPECT_FALSE(GridXLS(&ds, grid->Columns(), "").ExportGridToXls());
    EXPECT_FALSE(GridXLS(&ds, nullptr, file).ExportGridToXls());
    // The name passed to the call is used instead of the constructor's valid one, so the missing
    // folder makes it fail.
    EXPECT_FALSE(xls.ExportGridToXls(sys::JoinPath(dir, "nincs/x.xlsx").c_str()));
    EXPECT_EQ(sys::ListFiles(dir, "*.tmp*").size(), 0u);
}

// Links planted in a shared export folder: at the target's name, at the name a writer beside the
// target might use for its temporary file, dangling or naming another file of the user. The export
// writes the workbook and nothing else: the file a link names is never touched.
struct PlantedLink {
    // Only its letters and digits reach the test name, so two cases must still differ without
    // blanks and punctuation.
    const char* what;
    // Takes the full path of the target and returns the full path where the link is planted.
    std::string (*linkName)(const std::string& target);
    // When false the link dangles, and the test checks that the export did not create the file it
    // names.
    bool victimExists;
};

class GridExportLinkTest : public GridExportTest, public ::testing::WithParamInterface<PlantedLink> {};

TEST_P(GridExportLinkTest, APlantedLinkIsNeverFollowed) {
    AddColumn("nev", "Név"_a);
    const std::string folder = sys::ToOsPath(dir);
    const std::string target = folder + "/export.xlsx", victim = folder + "/sajat.txt";
    if (GetParam().victimExists) {
        ASSERT_TRUE(sys::AtomicWriteFile(sys::FromOsPath(victim), "eredeti"));
    }
    const std::string link = GetParam().linkName(target);
    // The link has to be in place before the export starts, or the writer would not meet it.
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);

    GridXLS xls(&ds, grid->Columns(), sys::FromOsPath(target));
    ASSERT_TRUE(xls.ExportGridToXls());
    std::string bytes;
    if (GetParam().victimExists) {
        ASSERT_TRUE(sys::ReadFileBytes(sys::FromOsPath(victim), bytes));
        EXPECT_EQ(bytes, "eredeti");
    } else {
        EXPECT_FALSE(sys::PathExists(sys::FromOsPath(victim)));
    }
    struct stat st;
    // lstat examines the name itself where stat would follow a link, so a regular file here proves
    // that no link is left at the target.
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadBack(sys::FromOsPath(target)), "str:Név\nstr:O'Brien\nstr:=1+1\n");
}

// The export runs in this process, so getpid gives the number it would use itself: with process
// 1234 the link is export.xlsx.tmp1234.xlsx.
INSTANTIATE_TEST_SUITE_P(
    SharedFolder, GridExportLinkTest,
    ::testing::Values(
        PlantedLink{"at the target, to a file", [](const std::string& t) { return t; }, true},
        PlantedLink{"at the target, dangling", [](const std::string& t) { return t; }, false},
        PlantedLink{"at a temporary name, to a file",
                    [](const std::string& t) { return t + ".tmp" + std::to_string(::getpid()) + ".xlsx"; }, true},
        PlantedLink{"at a temporary name, dangling",
                    [](const std::string& t) { return t + ".tmp" + std::to_string(::getpid()) + ".xlsx"; }, false}),
    [](const ::testing::TestParamInfo<PlantedLink>& i) {
        // Test names cannot hold blanks or commas: "at the target, dangling" becomes
        // "atthetargetdangling".
        std::string n;
        for (const char* p = i.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
        return n;
    });

TEST_F(GridExportTest, SaveDialogMessagesAndOpening) {
    AddColumn("kod", "Kód"_a);
    GridXLS xls(&ds, grid->Columns(), "partnerek.xls");
    RecordingSink boxes;
    GridXLSExport exporter(&xls, "partnerek.xls", nullptr, &boxes, "Partnerek");
    AnsiString offered;
    // Returning false plays a cancelled dialog. The path is saved first, to show that the offered
    // name already ends in .xlsx although .xls was given.
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        offered = path;
        return false;
    });
    EXPECT_TRUE(exporter.SaveGridAsXls(true));  // cancelled: nothing else
    EXPECT_EQ(offered, "partnerek.xlsx");
    EXPECT_TRUE(boxes.boxes.empty());

    // Ends in .xls on purpose: the exporter must add the x, so the file written and opened is
    // chosen + "x".
    const AnsiString chosen = sys::JoinPath(dir, "partnerek.xls");
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        path = chosen;
        return true;
    });
    AnsiString opened;
    vcl::SetShellOpenHook([&](const AnsiString& target, bool) {
        opened = target;
        return true;
    });
    // Yes to the question is what leads to the shell open hook.
    boxes.answer = kAnswerYes;
    EXPECT_TRUE(exporter.SaveGridAsXls(true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, "question");
    EXPECT_EQ(boxes.boxes[0].heading, "Partnerek");
    EXPECT_EQ(boxes.boxes[0].text, "msg_xlsexport_execute");
    EXPECT_TRUE(sys::FileExists(chosen + "x"));
    EXPECT_EQ(opened, chosen + "x");

    boxes.boxes.clear();
    // With false, a success box appears in place of the question.
    EXPECT_TRUE(exporter.SaveGridAsXls(false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, "success");

    boxes.boxes.clear();
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        // The folder nincs is never made, so the write fails. Unlike a cancelled dialog, this
        // returns false and shows a box.
        path = sys::JoinPath(dir, "nincs/partnerek.xlsx");
        return true;
    });
    EXPECT_FALSE(exporter.SaveGridAsXls(true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, "error");
    EXPECT_EQ(boxes.boxes[0].text, "msg_xlsexport_failed");
}

}  // namespace
