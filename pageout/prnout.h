// TPrnOut: the print stream. List code writes cells (texts, formatted numbers and dates, page
// numbers, separators) and ends lines and pages; the stream tags each cell with the current form
// line, builds the page template (header, headline, footer) and pages the data part into the
// print queue file.
//
//   out << pageout::header << "Cím" << pageout::linefeed
//       << pageout::data << pageout::form(1) << "Név" << 1234.5 << pageout::linefeed;
//
// The manipulators live in namespace pageout (their short names would clash with the C and C++
// libraries otherwise).
#pragma once
#include <string>
#include <vector>

#include "pageout/prnexfmt.h"
#include "pageout/prnqueue.h"

class TPrintInfo;

// Page parts, entered in this order.
enum df_flag { dfHeader = 0, dfHeadLine = 1, dfFooter = 2, dfData = 3 };

class TPrnOut;

template <class T>
struct prnoutmanip {
    TPrnOut& (*f)(TPrnOut&, T);
    T a;
};
template <class T1, class T2>
struct prnoutmanip2 {
    TPrnOut& (*f)(TPrnOut&, T1, T2);
    T1 a;
    T2 b;
};
template <class T1, class T2, class T3>
struct prnoutmanip3 {
    TPrnOut& (*f)(TPrnOut&, T1, T2, T3);
    T1 a;
    T2 b;
    T3 c;
};

class TPrnOut : public PrnExFormat {
public:
    enum { MaxTablePages = 16 };

    explicit TPrnOut(TPrintInfo* info);
    ~TPrnOut() override;

    int GetClassStatus() const { return status_; }
    int isOK() const { return status_ == 0; }
    // Ends the data page when lines were written after the last form feed, then writes the pages
    // still held, the end marker and the page count and closes the queue file; 1 when the queue
    // is in order, else its error code.
    int End();
    TPrintInfo* GetPrintInfo() const { return info_; }

    // ---- cells
    void AddtoQueue(const char* text);
    // Length 0: the text as a cell. Otherwise a text beginning with "!/*job*/" sets the job name
    // and one beginning with "!/*name*/" the page name (from position length - 1 on), any other
    // text is written cut to length - 1 characters.
    void AddStr(const char* text, unsigned length = 0);
    void AddString(const std::string& text, unsigned length = 0);
    void AddLong(long value, const char* zeroText = nullptr, const char* suffix = nullptr);
    void AddDouble(double value, int decimals = 2, const char* zeroText = nullptr, const char* suffix = nullptr);
    void AddDate(long yyyymmdd);
    void AddTime(long hhmmss, int seconds = 0);
    void AddBlank(unsigned n = 1);
    void AddPageNumber(const char* format = nullptr);
    void AddTotalPageNumber(const char* format = nullptr);
    void AddCellSeparator();
    void AddCellDoubleSeparator();
    // 0 left, 2 right, other centre.
    void AddVerticalLine(int kind);
    // Without argument: the title (subtitle) token as a cell; with one: the title of the
    // following pages (null is ignored).
    void AddPageTitle();
    void AddPageTitle(const char* title);
    void AddPageSubTitle();
    void AddPageSubTitle(const char* subtitle);

    // ---- lines, parts and pages
    // Moves the current part forward (0 header, 1 headline, 2 footer, 3 data); returns `part`.
    int AddTo(int part);
    int SetDataFormLine(int n);
    int GetDataFormLine() const { return formLine_; }
    int AddLineFeed(int n = 1);
    // The separator token under `formLine` (negative: the current one), then one line feed.
    int AddLineSeparator(int formLine = -1);
    int AddLineDoubleSeparator(int formLine = -1);
    void AddFormFeed();
    void CheckPaperSize(int lines, int& used, int limit, int lineFeeds);
    int lineRequest(unsigned n);

    // ---- paging settings
    int SetAutoPage(int on);
    int SetAutoPage() const { return autoPage_; }
    int SetPageLengthForce(int on);
    int GetPageLengthForce() const { return pageLengthForce_; }
    // 0: 30 lines for the preview and printer targets with a landscape printer, else 50.
    void SetSize(unsigned n);
    int SetSize() const { return pageLength_; }
    int SetCounter(unsigned n);
    int SetCounter() const { return counter_; }
    void enableFormFeed();
    void disableFormFeed();
    int EnableMultiPage(int n);
    int SetPage(int i);

    // ---- job header
    void AddNumberofCopies(int n);
    void AddImage(const char* pictureFile, int where, int layout, long x, long y, long width, long height,
                  int measure);
    void AddImage(const char* descriptionFile, const char* section);
    void AddImage(const char* folder, const char* fileName, const char* section);

    TPrnOut& operator<<(const char* text) { AddStr(text, 0); return *this; }
    TPrnOut& operator<<(const std::string& text) { AddString(text, 0); return *this; }
    TPrnOut& operator<<(long value) { AddLong(value, nullptr, nullptr); return *this; }
    TPrnOut& operator<<(int value) { AddLong(value, nullptr, nullptr); return *this; }
    TPrnOut& operator<<(double value) { AddDouble(value, 2, nullptr, nullptr); return *this; }
    TPrnOut& operator<<(TPrnOut& (*manip)(TPrnOut&)) { return manip(*this); }

private:
    void sync();
    void cell(const std::string& text) { AddtoQueue(text.c_str()); }
    // A formatted number and its suffix (none when null) as a cell.
    void numberCell(const char* text, const char* suffix);
    void separator(const char* token, int formLine);

    int pageLengthForce_ = 0;
    int status_ = 0;
    TOutputQueue* queue_;
    TPrintInfo* info_;
    int part_ = dfHeader;
    int formLine_ = 0;
    int formFeed_ = 1;
    int autoPage_ = 0;
    int counter_ = 0;
    int pageLength_ = 50;
    int multiPage_ = 0;
    int tableCount_ = 0;
    int tableCurrent_ = 0;
    std::vector<TLine> tableLines_;
    std::vector<std::vector<TLine>> tablePages_;
};

template <class T>
inline TPrnOut& operator<<(TPrnOut& out, const prnoutmanip<T>& m) {
    return m.f(out, m.a);
}
template <class T1, class T2>
inline TPrnOut& operator<<(TPrnOut& out, const prnoutmanip2<T1, T2>& m) {
    return m.f(out, m.a, m.b);
}
template <class T1, class T2, class T3>
inline TPrnOut& operator<<(TPrnOut& out, const prnoutmanip3<T1, T2, T3>& m) {
    return m.f(out, m.a, m.b, m.c);
}

namespace pageout {

TPrnOut& linefeed(TPrnOut& out);
TPrnOut& formfeed(TPrnOut& out);
TPrnOut& blank(TPrnOut& out);
TPrnOut& header(TPrnOut& out);
TPrnOut& headline(TPrnOut& out);
TPrnOut& footer(TPrnOut& out);
TPrnOut& data(TPrnOut& out);
TPrnOut& cellseparator(TPrnOut& out);
TPrnOut& cell2separator(TPrnOut& out);
TPrnOut& lineseparator(TPrnOut& out);
TPrnOut& line2separator(TPrnOut& out);
TPrnOut& enableformfeed(TPrnOut& out);
TPrnOut& disableformfeed(TPrnOut& out);

prnoutmanip<int> form(int n);
prnoutmanip<long> date(long yyyymmdd);
prnoutmanip<long> time(long hhmmss);
prnoutmanip<int> copy(int n);
prnoutmanip<int> verticalline(int kind);
prnoutmanip<bool> autopage(bool on);
prnoutmanip<bool> pagelengthforce(bool on);
prnoutmanip<unsigned> size(unsigned n);
prnoutmanip<unsigned> counter(unsigned n);
prnoutmanip<unsigned> request(unsigned n);
prnoutmanip<int> formfeed(int on);
prnoutmanip<int> linefeed(int n);
prnoutmanip<int> blank(int n);
prnoutmanip<const char*> title(const char* t = nullptr);
prnoutmanip<const char*> subtitle(const char* t = nullptr);
prnoutmanip<const char*> paging(const char* format = nullptr);
prnoutmanip<const char*> totalpaging(const char* format = nullptr);
prnoutmanip<int> multipage(int n);
prnoutmanip<int> page(int i);
prnoutmanip2<long, const char*> word(long value, const char* zeroText);
prnoutmanip2<const char*, unsigned> str(const char* text, unsigned length);
prnoutmanip3<double, int, const char*> real(double value, int decimals, const char* zeroText);

}  // namespace pageout
