// The text sheets: bytes written for each kind, header, code page, number, date and boolean form
// against files made by hand; texts that begin like a formula guarded and read back as they were;
// the reader's splitting, quoting, header check and line errors; a comma file read back by an
// outside CSV reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/db.h"
#include "tests/tervix/framework/tempdir.h"
#include "tervix/forms/expimplog.h"
#include "tervix/modules/torzs/sheet/sheetjob.h"
#include "tests/tervix/modules/torzs/sheetjobtest.h"

namespace {

// The first member is the id that the writer and reader calls use, and the row with a null nev
// ends the table. A text width is one more than the characters it holds: kod has 7 and takes
// "abcdef", but "abcdefg" is an error on reading and is cut to six characters in a fixed-width
// file.
const SheetColumnDef kTable[] = {
    {1, "kod", ftString, 7, "Kód"},      {2, "nev", ftString, 31, "Név"},    {3, "ertek", ftFloat, 21, "Érték"},
    {4, "osszeg", ftCurrency, 21, "Ö"},  {5, "datum", ftDate, 11, "Dátum"}, {6, "jelzo", ftBoolean, 2, "Jelző"},
    {7, "db", ftInteger, 14, "Darab"},   {8, "kis", ftSmallint, 6, "Kis"},  {0, nullptr, 0, 0, nullptr},
};
// The ids of the default layout in output order, ended by 0. A column added to the table must be
// added here too, or the default layout will not contain it.
const int kAll[] = {1, 2, 3, 4, 5, 6, 7, 8, 0};

class TestJob : public ExpImpBase {
public:
    void FillAvailableColumns(TSheetColumnCDS* list, bool withEmpty) override { FillColumnsFromTable(kTable, list, withEmpty); }
    void FillDefaultColumns(TSheetColumnCDS* list, bool, bool withEmpty) override {
        FillColumnsFromList(list, kTable, kAll, withEmpty);
    }
    // Settings for a file; the layout is the named columns in order (none: the whole table).
    void Set(const std::string& file, int kind, int cp, int dates, int numbers, bool header,
             const std::vector<std::string>& layout) {
        SetSheetJob(*this, file, kind, cp, dates, numbers, header, layout);
    }
};

// The texts are bare pointers and are not copied, so whatever they point to must live until the
// row has been written.
struct Values {
    const char* kod = "";
    const char* nev = "";
    double ertek = 0;
    double osszeg = 0;
    double datum = 0;
    bool jelzo = false;
    int db = 0;
};

// Sets every table column by its id whatever the layout is; the layout alone decides which of them
// reach the file and in what order. Column 8 has no member in Values and is always 7, which is
// where the 7 in the "integers" case comes from.
void Fill(SheetWriter& w, const Values& v) {
    w.ClearRow();
    w.SetText(1, v.kod);
    w.SetText(2, v.nev);
    w.SetDouble(3, v.ertek);
    w.SetDouble(4, v.osszeg);
    w.SetDouble(5, v.datum);
    w.SetBool(6, v.jelzo);
    w.SetLong(7, v.db);
    w.SetShort(8, 7);
    w.WriteRow();
}

struct WriteCase {
    const char* name;
    // As the cases show, kind is 1 tab, 2 comma, 3 semicolon, 4 fixed width. Dates run 1 ISO, 2
    // Hungarian, 3 US, 4 UK, 5 German. For 1234.5 the number forms give 1 "1234.50", 2 "1
    // 234,5000" with a no-break space, 3 "1,234.5000", 4 "1.234,5000".
    int kind, cp, dates, numbers;
    bool header;
    // A name the table does not have, such as "ismeretlen", stands for an empty column: its header
    // is "ures" and its cells hold no text.
    std::vector<std::string> layout;
    std::vector<Values> rows;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name; without it
// a failure would dump the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class SheetWrite : public ::testing::TestWithParam<WriteCase> {};

// A TDateTime as a double counts days, with the time of day in the fraction. Adding 0.75 therefore
// means 18:00 on the same day, which a date column must drop.
const double kDate = static_cast<double>(TDateTime(2026, 3, 4));

TEST_P(SheetWrite, BytesAsMadeByHand) {
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string file = dir / "ki.txt";
    TestJob job;
    job.Set(file, c.kind, c.cp, c.dates, c.numbers, c.header, c.layout);
    ASSERT_TRUE(job.CheckSettings());
    auto writer = OpenSheetWriter(job);
    ASSERT_TRUE(writer);
    // The header is not written by opening the writer; the caller has to ask for it, before the
    // first row.
    if (writer->header) writer->WriteHeader();
    for (const Values& v : c.rows) Fill(*writer, v);
    // The file is examined only after Close has succeeded, since a write can still fail at that
    // point.
    ASSERT_TRUE(writer->Close());
    std::string bytes;
    // Raw bytes are compared, so line ends, the code page and padding all count.
    ASSERT_TRUE(sys::ReadFileBytes(AnsiString(file), bytes));
    EXPECT_EQ(bytes, c.expected);
}

// Leaves osszeg at 0, so the number_form_1 case expects "0.0000" in its second column: form 1
// gives ertek two decimals but the currency column four.
Values V(const char* kod, const char* nev = "", double ertek = 0) {
    Values v;
    v.kod = kod;
    v.nev = nev;
    v.ertek = ertek;
    return v;
}
Values D(double date, bool flag) {
    Values v;
    v.datum = date;
    v.jelzo = flag;
    return v;
}

// In fixed_cut_and_right_aligned "ABCDEFGH" is cut to six characters, the empty column takes one
// blank (its header "ures" shrinks to "u"), and "x" ends a field of 30. The guard counts towards
// the width, so "+ABCDE" becomes "'+ABCD". In a comma file a number is quoted only when it holds a
// comma itself, as -0,5000 does. The literal is split after \xA0 because a hex escape would
// otherwise swallow the digits that follow.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SheetWrite,
    ::testing::Values(
        WriteCase{"tab_header", 1, 1250, 2, 2, true, {"kod", "nev", "ertek"}, {V("A1", "Alma", 1234.5)},
                  "kod\tnev\tertek\r\nA1\tAlma\t1\xA0" "234,5000\r\n"},
        WriteCase{"tab_no_header_blanks_tabs_and_line_ends", 1, 1250, 2, 2, false, {"kod", "nev"},
                  {V("A\t1", "x\r\ny")}, "A 1\tx  y\r\n"},
        WriteCase{"comma_header_quotes_text_doubles_quotes", 2, 1250, 2, 1, true, {"kod", "nev", "ismeretlen", "jelzo"},
                  {V("A\"1", "x,y")}, "\"kod\",\"nev\",ures,jelzo\r\n\"A\"\"1\",\"x,y\",\"\",0\r\n"},
        WriteCase{"comma_quotes_a_number_holding_the_comma", 2, 1250, 2, 2, false, {"kod", "ertek"},
                  {V("A", "", -0.5)}, "\"A\",\"-0,5000\"\r\n"},
        WriteCase{"semicolon_no_header", 3, 1250, 2, 4, false, {"kod", "ertek"}, {V("A", "", 1234.5), V("B", "", -0.5)},
                  "\"A\";1.234,5000\r\n\"B\";-0,5000\r\n"},
        WriteCase{"semicolon_header", 3, 1250, 2, 3, true, {"ertek", "kod"}, {V("A", "", 1234.5)},
                  "ertek;\"kod\"\r\n1,234.5000;\"A\"\r\n"},
        WriteCase{"fixed_cut_and_right_aligned", 4, 1250, 2, 2, true, {"kod", "ismeretlen", "nev"},
                  {V("ABCDEFGH", "x"), V("AB", "")},
                  "   kodu" + std::string(27, ' ') + "nev\r\nABCDEF " + std::string(29, ' ') + "x\r\n    AB " +
                      std::string(30, ' ') + "\r\n"},
        WriteCase{"fixed_no_header", 4, 1250, 2, 2, false, {"kod"}, {V("AB")}, "    AB\r\n"},
        WriteCase{"number_form_1", 1, 1250, 2, 1, false, {"ertek", "osszeg"}, {V("", "", 1234.5), V("", "", -0.5)},
                  "1234.50\t0.0000\r\n-0.50\t0.0000\r\n"},
        WriteCase{"number_form_2_negative", 1, 1250, 2, 2, false, {"ertek"}, {V("", "", -0.5)}, "-0,5000\r\n"},
        WriteCase{"number_form_3", 1, 1250, 2, 3, false, {"ertek"}, {V("", "", 1234.5), V("", "", -0.5)},
                  "1,234.5000\r\n-0.5000\r\n"},
        WriteCase{"number_form_4", 1, 1250, 2, 4, false, {"ertek"}, {V("", "", 1234.5), V("", "", -0.5)},
                  "1.234,5000\r\n-0,5000\r\n"},
        WriteCase{"date_iso", 1, 1250, 1, 2, false, {"datum", "jelzo"}, {D(kDate, true), D(0, false)},
                  "2026-03-04\t1\r\n\t0\r\n"},
        WriteCase{"date_hungarian", 1, 1250, 2, 2, false, {"datum"}, {D(kDate + 0.75, true)}, "2026.03.04\r\n"},
        WriteCase{"date_us_month_first", 1, 1250, 3, 2, false, {"datum"}, {D(kDate, true)}, "3/4/2026\r\n"},
        WriteCase{"date_uk_day_first", 1, 1250, 4, 2, false, {"datum"}, {D(kDate, true)}, "04/03/2026\r\n"},
        WriteCase{"date_german", 1, 1250, 5, 2, false, {"datum"}, {D(kDate, true)}, "04.03.2026\r\n"},
        WriteCase{"integers", 1, 1250, 2, 2, false, {"db", "kis"}, {V("")}, "0\t7\r\n"},
        WriteCase{"codepage_1250", 1, 1250, 2, 2, false, {"nev"}, {V("", "őŐű"_cp)}, "\xF5\xD5\xFB\r\n"},
        WriteCase{"codepage_852", 3, 852, 2, 2, true, {"nev"}, {V("", "őŐű"_cp)}, "\"nev\"\r\n\"\x8B\x8A\xFB\"\r\n"},
        // Texts a spreadsheet program would run as formulas get a "'" first; numbers stay numbers.
        WriteCase{"tab_formula_texts", 1, 1250, 2, 2, false, {"kod", "nev", "ertek"},
                  {V("=1+1", "+36 1", -0.5), V("-A", "@SUM(A1)"), V("'x", "a=b")},
                  "'=1+1\t'+36 1\t-0,5000\r\n'-A\t'@SUM(A1)\t0,0000\r\n''x\ta=b\t0,0000\r\n"},
        WriteCase{"comma_formula_texts_with_tab_and_cr", 2, 1250, 2, 2, false, {"kod", "nev"},
                  {V("\tx", "\ry"), V("=A", " =B")}, "\"'\tx\",\"'\ry\"\r\n\"'=A\",\" =B\"\r\n"},
        WriteCase{"semicolon_formula_text", 3, 1250, 2, 2, false, {"nev"}, {V("", "=HYPERLINK(\"x\")")},
                  "\"'=HYPERLINK(\"\"x\"\")\"\r\n"},
        // In a tab file a leading tab is a blank already, which no program runs.
        WriteCase{"tab_leading_tab_blanked", 1, 1250, 2, 2, false, {"nev"}, {V("", "\t=1")}, " =1\r\n"},
        WriteCase{"fixed_formula_text", 4, 1250, 2, 2, false, {"kod"}, {V("=A1"), V("+ABCDE")}, "  '=A1\r\n'+ABCD\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& i) { return std::string(i.param.name); });

// ---- reading ----

struct ReadCase {
    const char* name;
    int kind;
    int cp;
    bool header;
    std::vector<std::string> layout;
    std::string content;
    std::vector<std::vector<std::string>> rows;  // the cells read, as texts
    int status;                                  // the reader's status after the last row
    int line = 0;
    int column = 0;
    std::string text = {};
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SheetRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SheetRead, RowsAndStatus) {
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string file = dir / "be.txt";
    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(file), c.content));
    TestJob job;
    SheetLog log;
    job.log = &log;
    job.Set(file, c.kind, c.cp, 2, 2, c.header, c.layout);
    // Passing true asks for the import check, which also refuses the fixed-width kind.
    ASSERT_TRUE(job.CheckSettings(true));
    // The reader is built by hand instead of through OpenSheetReader, which returns nothing usable
    // when the header is wrong; here the status must stay readable after such a failure. Code page
    // and header flag are set before Open.
    auto reader = NewSheetReader(AnsiString(file), c.kind);
    reader->codePage = c.cp;
    reader->header = c.header;
    ASSERT_TRUE(reader->Open());
    TSheetColumnCDS available(nullptr);
    job.FillAvailableColumns(&available, true);
    std::vector<std::vector<std::string>> rows;
    // When Setup refuses the header no row is read, so the case expects an empty list and finds
    // the cause in the status.
    if (reader->Setup(job.Columns(), &available)) {
        while (reader->ReadRow()) {
            std::vector<std::string> cells;
            for (const std::string& name : c.layout) {
                // A layout name missing from the table keeps id 0, the id of the empty column,
                // whose cell is expected to read as an empty text even if the file has something
                // there: "a;;b" gives "a", "", "".
                int id = 0;
                for (const SheetColumnDef* d = kTable; d->nev; ++d)
                    if (name == d->nev) id = d->pozicio;
                // Booleans go through GetBool because the file may spell them in several ways;
                // "1", "-1" and "true" all have to arrive as true.
                if (name == "jelzo") {
                    bool b = false;
                    reader->GetBool(id, b);
                    cells.push_back(b ? "true" : "false");
                } else {
                    cells.push_back(reader->GetString(id).str());
                }
            }
            rows.push_back(cells);
        }
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(reader->status.code, c.status);
    if (c.status != kSheetEnd) {
        EXPECT_EQ(reader->status.line, c.line);
        EXPECT_EQ(reader->status.column, c.column);
        EXPECT_EQ(reader->status.text.str(), c.text);
    }
}

using Rows = std::vector<std::vector<std::string>>;

// An empty line is a valid row with one empty cell when the layout has one column, but an error at
// column 2 when it has two. A wrong last header entry gives kSheetBadHeader with the text found; a
// wrong earlier entry or a missing one gives kSheetShortHeader without text. Fields beyond the
// layout are ignored, in header and rows alike. Integers are tested at both limits and just past
// them: 32767 passes and -32769 fails. The 852 case shows that texts are handed over in code page
// 1250, whatever the file uses.
INSTANTIATE_TEST_SUITE_P(
    Lines, SheetRead,
    ::testing::Values(
        ReadCase{"empty_middle_field", 3, 1250, false, {"kod", "nev", "ismeretlen"}, "a;;b", {{"a", "", ""}}, kSheetEnd},
        ReadCase{"separator_at_the_end", 3, 1250, false, {"kod", "nev"}, "a;\r\n", {{"a", ""}}, kSheetEnd},
        ReadCase{"empty_line_one_column", 3, 1250, false, {"kod"}, "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}, kSheetEnd},
        ReadCase{"empty_line_mid_file_is_an_error", 3, 1250, false, {"kod", "nev"}, "a;b\r\n\r\nc;d\r\n", {{"a", "b"}},
                 kSheetError, 2, 2, ""},
        ReadCase{"short_line_mid_file_names_its_line", 3, 1250, true, {"kod", "nev"}, "\"kod\";\"nev\"\nx;y\nc\nd;e\n",
                 {{"x", "y"}}, kSheetError, 3, 2, ""},
        ReadCase{"quoted_separators", 3, 1250, false, {"kod", "nev"}, "\"x;y\";b\r\n", {{"x;y", "b"}}, kSheetEnd},
        ReadCase{"doubled_quotes", 2, 1250, false, {"kod", "nev"}, "\"a\"\"b\",\"\"\"\"\r\n", {{"a\"b", "\""}}, kSheetEnd},
        ReadCase{"line_break_inside_quotes", 2, 1250, false, {"nev", "kod"}, "\"a\r\nb\",c\r\nd,e\r\n",
                 {{"a\r\nb", "c"}, {"d", "e"}}, kSheetEnd},
        ReadCase{"tab_file_keeps_quotes", 1, 1250, false, {"kod", "nev"}, "\"a\"\tb;c\n", {{"\"a\"", "b;c"}}, kSheetEnd},
        ReadCase{"quoted_header_reads_back", 2, 1250, true, {"kod", "ismeretlen", "jelzo"}, "\"kod\",ures,jelzo\r\n\"A\",\"\",1\r\n",
                 {{"A", "", "true"}}, kSheetEnd},
        ReadCase{"header_last_entry_wrong", 3, 1250, true, {"kod", "nev"}, "kod;x\r\na;b\r\n", {}, kSheetBadHeader, 1, 2, "x"},
        ReadCase{"header_empty_last_entry", 3, 1250, true, {"kod"}, "", {}, kSheetBadHeader, 1, 1, ""},
        ReadCase{"header_too_short", 3, 1250, true, {"kod", "nev"}, "kod\r\na;b\r\n", {}, kSheetShortHeader, 1, 2, ""},
        ReadCase{"header_earlier_entry_wrong", 3, 1250, true, {"kod", "nev", "ertek"}, "kod;x;ertek\r\n", {},
                 kSheetShortHeader, 1, 2, ""},
        ReadCase{"header_longer_than_layout", 3, 1250, true, {"kod", "nev"}, "kod;nev;x\r\na;b;c\r\n", {{"a", "b"}}, kSheetEnd},
        ReadCase{"booleans", 3, 1250, false, {"jelzo"}, "1\r\n0\r\n-1\r\ntrue\r\n", {{"true"}, {"false"}, {"true"}, {"true"}},
                 kSheetEnd},
        ReadCase{"bad_number_names_line_and_column", 3, 1250, false, {"kod", "ertek"}, "a;1,5\r\nb;xyz\r\n",
                 {{"a", "1,5"}}, kSheetError, 2, 2, "xyz"},
        ReadCase{"bad_boolean", 3, 1250, false, {"kod", "jelzo"}, "a;ab\r\n", {}, kSheetError, 1, 2, "ab"},
        ReadCase{"text_as_long_as_its_field", 3, 1250, false, {"kod"}, "abcdef\r\n", {{"abcdef"}}, kSheetEnd},
        ReadCase{"text_longer_than_its_field", 3, 1250, false, {"nev", "kod"}, "a;abcdef\r\nb;abcdefg\r\n",
                 {{"a", "abcdef"}}, kSheetError, 2, 2, "abcdefg"},
        ReadCase{"integer_limits", 3, 1250, false, {"kis", "db"}, "-32768;-2147483648\r\n32767;2147483647\r\n",
                 {{"-32768", "-2147483648"}, {"32767", "2147483647"}}, kSheetEnd},
        ReadCase{"smallint_out_of_range", 3, 1250, false, {"kod", "kis"}, "a;70000\r\n", {}, kSheetError, 1, 2, "70000"},
        ReadCase{"smallint_below_range", 3, 1250, false, {"kod", "kis"}, "a;-32769\r\n", {}, kSheetError, 1, 2, "-32769"},
        ReadCase{"integer_out_of_range", 3, 1250, false, {"kod", "db"}, "a;2147483648\r\n", {}, kSheetError, 1, 2,
                 "2147483648"},
        ReadCase{"codepage_852_decoded", 3, 852, false, {"nev"}, "\x8B\x8A\xFB\r\n", {{"\xF5\xD5\xFB"}}, kSheetEnd},
        ReadCase{"empty_file_without_header", 3, 1250, false, {"kod"}, "", {}, kSheetEnd}),
    [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

// Every text reads back as it was written, those that begin like a formula too (the "'" the
// writer put before them is taken off), in each kind that can be read.
struct RoundTripCase {
    const char* name;
    int kind;
    std::vector<std::string> texts;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
class SheetRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SheetRoundTrip, TextsReadBackAsTheyWere) {
    const RoundTripCase& c = GetParam();
    TempDir dir;
    const std::string file = dir / "oda-vissza.txt";
    TestJob job;
    // Only nev, column 2, carries the text under test; kod is a constant "K" that keeps an empty
    // text from leaving the whole line empty.
    job.Set(file, c.kind, 1250, 2, 2, true, {"kod", "nev"});
    {
        // The inner block destroys the writer before the reader opens the same file.
        auto writer = OpenSheetWriter(job);
        ASSERT_TRUE(writer);
        writer->WriteHeader();
        for (const std::string& t : c.texts) Fill(*writer, V("K", t.c_str()));
        ASSERT_TRUE(writer->Close());
    }
    auto reader = OpenSheetReader(job);
    ASSERT_TRUE(reader);
    std::vector<std::string> read;
    while (reader->ReadRow()) read.push_back(reader->GetString(2).str());
    // ReadRow returns false for an error as well as for the end, so the status tells a complete
    // read from one that stopped early.
    EXPECT_EQ(reader->status.code, kSheetEnd) << reader->status.text.str();
    EXPECT_EQ(read, c.texts);
}

// A text that already begins with "'" is guarded too, so "'x" is stored as "''x" and taking one
// mark off restores it. Without that, "'=1" would lose its own mark on reading. "a=b" and the
// empty text need no guard.
const std::vector<std::string> kFormulaTexts = {"=1+1", "+36 1 234 5678", "-", "-5", "@SUM(A1)", "'", "'=1", "''x",
                                                std::string("'idézet"_cp), "a=b", "", "Kis Bolt"};

// Fixed width is left out because it cannot be imported.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SheetRoundTrip,
    ::testing::Values(RoundTripCase{"tab", 1, kFormulaTexts},
                      RoundTripCase{"comma", 2, [] {
                                        auto t = kFormulaTexts;
                                        // Texts with a tab or carriage return are added only for
                                        // the quoting kinds. A tab file turns them into blanks, so
                                        // they could not read back unchanged there.
                                        t.insert(t.end(), {"\t=1", "\r=1", "\tx", "x,y"});
                                        return t;
                                    }()},
                      RoundTripCase{"semicolon", 3, [] {
                                        auto t = kFormulaTexts;
                                        t.insert(t.end(), {"\t@x", "\rz", "a;b"});
                                        return t;
                                    }()}),
    [](const ::testing::TestParamInfo<RoundTripCase>& i) { return std::string(i.param.name); });

// Number and date forms read back what they write, with the Hungarian blanks and old ISO dates.
struct ParseCase {
    const char* name;
    // The same form numbers as in the writing cases; here they tell the reader how to interpret
    // the two texts.
    int dates, numbers;
    std::string ertek, datum;
    double number, date;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
class SheetParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SheetParse, Values) {
    const ParseCase& c = GetParam();
    TempDir dir;
    const std::string file = dir / "be.txt";
    // The tab kind is used so that the commas, points and blanks inside the numbers cannot split a
    // field.
    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(file), c.ertek + "\t" + c.datum + "\r\n"));
    TestJob job;
    job.Set(file, 1, 1250, c.dates, c.numbers, false, {"ertek", "datum"});
    auto reader = OpenSheetReader(job);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->ReadRow()) << reader->status.text.str();
    // Starting from -1 exposes a getter that leaves its argument alone; an empty date, for
    // example, must actively yield 0.
    double n = -1, d = -1;
    reader->GetDouble(3, n);
    reader->GetDouble(5, d);
    EXPECT_DOUBLE_EQ(n, c.number);
    EXPECT_DOUBLE_EQ(d, c.date);
}

// "3/4/2026" in form 3 and "04/03/2026" in form 4 both mean 4 March, so swapping day and month
// would fail. Form 2 accepts plain blanks as well as the no-break space between thousands, and ISO
// dates may also be written with points.
INSTANTIATE_TEST_SUITE_P(
    Forms, SheetParse,
    ::testing::Values(ParseCase{"form1_point", 1, 1, "1234.50", "2026-03-04", 1234.5, kDate},
                      ParseCase{"iso_old_points", 1, 1, "-0.5", "2026.03.04", -0.5, kDate},
                      ParseCase{"form2_locale_separator", 2, 2, "1\xA0" "234,5000", "2026.03.04", 1234.5, kDate},
                      ParseCase{"form2_plain_blanks", 2, 2, "1 234 567,25", "", 1234567.25, 0},
                      ParseCase{"form3", 3, 3, "1,234.5000", "3/4/2026", 1234.5, kDate},
                      ParseCase{"form4", 4, 4, "1.234,5000", "04/03/2026", 1234.5, kDate},
                      ParseCase{"german_dates", 5, 4, "-0,5", "04.03.2026", -0.5, kDate}),
    [](const ::testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

// The settings check and the open messages of the job.
TEST(SheetJob, SettingsRefusedAndOpenMessages) {
    TempDir dir;
    const std::string file = dir / "be.txt";
    TestJob job;
    job.Set("", 1, 1250, 2, 2, true, {});
    EXPECT_FALSE(job.CheckSettings());
    job.Set(file, 1, 0, 2, 2, true, {});
    EXPECT_FALSE(job.CheckSettings());
    // The sum is 438, a number next to a real code page, so a check that merely wants a nonzero
    // value would not pass.
    job.Set(file, 1, 437 + 1, 2, 2, true, {});
    EXPECT_FALSE(job.CheckSettings()) << "a code page the codecs do not serve";
    // The same settings are good for export and bad for import; only the argument of CheckSettings
    // differs.
    job.Set(file, 4, 1250, 2, 2, true, {});
    EXPECT_TRUE(job.CheckSettings());
    EXPECT_FALSE(job.CheckSettings(true)) << "a fixed-width file cannot be imported";
    job.Set(file, 1, 1250, 2, 2, true, {"kod"});
    job.Settings()->Edit();
    // With defcols off the selected columns are what counts, so emptying them leaves nothing to
    // write.
    job.Settings()->FieldByName("defcols")->SetAsBoolean(false);
    job.Columns()->EmptyDataSet();
    EXPECT_FALSE(job.CheckSettings()) << "no selected column";

    SheetLog log;
    job.log = &log;
    // Sets the job anew, since the columns were emptied above. The three opens that follow fail in
    // turn on a file that does not exist yet, a wrong last header entry, and a header that is too
    // short, each adding one log line.
    job.Set(file, 3, 1250, 2, 2, true, {"kod", "nev"});
    EXPECT_FALSE(OpenSheetReader(job));
    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(file), "kod;x\r\n"));
    EXPECT_FALSE(OpenSheetReader(job));
    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(file), "kod\r\n"));
    EXPECT_FALSE(OpenSheetReader(job));
    // An assertion that stops the test, because the lines below index the log by position.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "failure " + file + " megnyitása nem sikerült!"_a.str());
    EXPECT_EQ(log.lines[1], "failure " + file + " szerkezete vagy a megadott jellemzők nem megfelelőek!\r\nHibás/hiányzó mező x"_a.str());
    EXPECT_EQ(log.lines[2], "failure " + file + " szerkezete vagy a megadott jellemzők nem megfelelőek!\r\nHiányzó mezők!"_a.str());
}

// A file that cannot be written is logged with the system's reason, and nothing is put in place.
struct UnwritableCase {
    const char* name;
    const char* file;  // under the temporary folder
    const char* reason;
};
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
class SheetUnwritable : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(SheetUnwritable, LogsTheFileAndTheReason) {
    const UnwritableCase& c = GetParam();
    TempDir dir;
    // The folder is made for both cases. One case uses its name as the target file; the other
    // points into "nincs", which is never created.
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(dir / "mappa")));
    const std::string file = dir / c.file;
    TestJob job;
    SheetLog log;
    job.log = &log;
    job.Set(file, 3, 1250, 2, 2, true, {"kod"});
    // Opening succeeds even for a path that cannot be written; the failure appears only when the
    // writer is closed, and that is where the log line is expected.
    auto writer = OpenSheetWriter(job);
    ASSERT_TRUE(writer);
    writer->WriteHeader();
    EXPECT_FALSE(CloseSheetWriter(job, *writer));
    ASSERT_EQ(log.lines.size(), 1u);
    // The reason is the operating system's own English text, joined after the line break, so these
    // expectations hold for a POSIX system.
    EXPECT_EQ(log.lines[0], "failure " + file + " megnyitása nem sikerült!\r\n"_a.str() + c.reason);
}

INSTANTIATE_TEST_SUITE_P(Files, SheetUnwritable,
                         ::testing::Values(UnwritableCase{"missing_folder", "nincs/ki.txt", "No such file or directory"},
                                           UnwritableCase{"a_folder_of_that_name", "mappa", "Is a directory"}),
                         [](const ::testing::TestParamInfo<UnwritableCase>& i) { return std::string(i.param.name); });

// With defcols on the selected columns are ignored; a column of the empty kind has width 1.
TEST(SheetJob, DefaultLayoutAndEmptyColumns) {
    TempDir dir;
    const std::string file = dir / "ki.txt";
    TestJob job;
    // Names one column on purpose: if the selection were not ignored, the count below would be 1
    // and not 8.
    job.Set(file, 3, 1250, 2, 2, true, {"kod"});
    job.Settings()->Edit();
    job.Settings()->FieldByName("defcols")->SetAsBoolean(true);
    job.Settings()->Post();
    auto writer = OpenSheetWriter(job);
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->ColumnCount(), 8);
    writer->WriteHeader();
    writer->Close();
    std::string bytes;
    sys::ReadFileBytes(AnsiString(file), bytes);
    // Only the names of text columns are quoted in the header, so kod and nev have quotes while
    // the numeric, date and boolean columns do not.
    EXPECT_EQ(bytes, "\"kod\";\"nev\";ertek;osszeg;datum;jelzo;db;kis\r\n");
}

// An outside CSV reader takes a comma file in code page 852 with its header as it was stored.
TEST(SheetJob, CommaFileReadByPythonCsv) {
    TempDir dir;
    const std::string file = dir / "ki.csv";
    TestJob job;
    job.Set(file, 2, 852, 1, 2, true, {"kod", "nev", "ertek", "jelzo"});
    auto writer = OpenSheetWriter(job);
    ASSERT_TRUE(writer);
    writer->WriteHeader();
    // One value holds a comma, quotes, a line break and letters outside ASCII, so quoting, quote
    // doubling and the code page are tested together.
    Values v = V("A\"1", "őz, \"Ű\"\r\nsor"_cp, 1234.5);
    v.jelzo = true;
    Fill(*writer, v);
    ASSERT_TRUE(writer->Close());
    const std::string script = dir / "r.py";
    // The empty newline argument stops Python from translating the line break inside the quoted
    // field, so the reader sees \r\n as stored.
    ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(script),
                                     "import csv,sys\n"
                                     "with open(sys.argv[1], encoding='cp852', newline='') as f:\n"
                                     "    for row in csv.reader(f):\n"
                                     "        print(repr(row))\n"));
    FILE* p = popen(("python3 " + script + " " + file).c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The output is read to its end before pclose, which waits for the process and returns its
    // exit status; a missing interpreter or a script error makes it nonzero.
    ASSERT_EQ(pclose(p), 0);
    // The script prints with repr, so the line break and the no-break space between thousands
    // appear as escapes. The number arrives as one field because its decimal comma made the writer
    // quote it.
    EXPECT_EQ(out, "['kod', 'nev', 'ertek', 'jelzo']\n['A\"1', 'őz, \"Ű\"\\r\\nsor', '1\\xa0234,5000', '1']\n");
}

}  // namespace
