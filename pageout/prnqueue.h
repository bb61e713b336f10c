// The print queue: the in-memory page model, the queue file writer and the queue file reader.
//
// A print job is written to a queue file (a CP1250 text file, lines ending in CR LF) holding the
// job's settings, the page template (header, headline and footer lines) and the data pages; an
// index file beside it holds the byte offset of every page. Each line is a row of cells: the
// form line number, ",", the text and the byte 0x7F.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/owl/file.h"

class TPrintInfo;

// Status codes of the queue writer and reader.
enum : int {
    pqPartsNotMade = 1001,
    pqNoMemory = 1002,
    pqWriteOpen = 2111,    // the queue file cannot be opened for writing
    pqWriteFailed = 2112,  // writing into the open queue file failed (a full disk, a lost device)
    pqCloseFailed = 2114,  // the last bytes of the queue file could not be put on disk at its close
    pqReadOpen = 2121,
    pqTextAfterCell = 3011,
    pqBadPageMarker = 3012,
    pqNoSuchPage = 3013,
    pqBadCopies = 3014,    // the line after the images is no "Copies : " line, or asks too many
};

// The message of a queue status (CP1250, one line), naming the queue file: "A(z) <file> ..."; an
// empty text for the codes that are not the queue file's (1001, 1002, 3011 to 3013 and others).
std::string QueueStatusText(int status, const char* fileName);

// One cell: the form line number (never negative) and a text of at most 127 characters.
class TFormatString {
public:
    enum { MaxText = 127 };
    TFormatString() = default;
    TFormatString(const char* text, int formLine) { SetText(text); SetFormLine(formLine); }

    const char* GetText() const { return text_.c_str(); }
    size_t GetLength() const { return text_.size(); }
    int GetFormLine() const { return formLine_; }
    // Keeps the first 127 characters; the cell terminator 0x7F and line breaks become blanks,
    // so no text can break the line grammar of the queue file.
    void SetText(const char* text);
    void SetFormLine(int formLine) { formLine_ = formLine < 0 ? 0 : formLine; }

private:
    std::string text_;
    int formLine_ = 0;
};

class TLine : public std::vector<TFormatString> {};
class THeader : public std::vector<TLine> {};
class THeadLine : public std::vector<TLine> {};
class TFooter : public std::vector<TLine> {};

// One data page: its lines, its number (from 1), name, title and subtitle.
class TPage : public std::vector<TLine> {
public:
    int GetNumber() const { return number_; }
    void SetNumber(int n) { number_ = n; }
    const char* GetName() const { return name_.c_str(); }
    const char* GetTitle() const { return title_.c_str(); }
    const char* GetSubTitle() const { return subTitle_.c_str(); }
    void SetName(const char* s);      // at most 255 characters
    void SetTitle(const char* s);     // at most 127
    void SetSubTitle(const char* s);  // at most 127

private:
    int number_ = 1;
    std::string name_;
    std::string title_;
    std::string subTitle_;
};

class TPrnQueue {
public:
    enum { MaxImages = 10, MaxTitle = 127, MaxName = 255 };

    explicit TPrnQueue(TPrintInfo* info);
    virtual ~TPrnQueue() = default;
    TPrnQueue(const TPrnQueue&) = delete;
    TPrnQueue& operator=(const TPrnQueue&) = delete;

    int GetClassStatus() const { return status_; }
    int isOK() const { return status_ == 0; }

    TPage& GetPage() { return page_; }
    THeader& GetHeader() { return header_; }
    THeadLine& GetHeadLine() { return headLine_; }
    TFooter& GetFooter() { return footer_; }

    int GetNumofImage() const { return static_cast<int>(images_.size()); }
    // The i-th image item (from 0); null when there is none.
    char* GetImage(int i);
    // Adds a copy of a non-empty text while fewer than 10 items are held.
    void AddImage(const char* item);

    char* GetTitle() { return title_.data(); }
    char* GetSubTitle() { return subTitle_.data(); }
    char* GetName() { return name_.data(); }
    char* GetJob() { return job_.data(); }
    // Null gives an empty text; longer texts are cut (title and subtitle 127, names 255).
    void SetTitle(const char* s);
    void SetSubTitle(const char* s);
    void SetName(const char* s);
    void SetJob(const char* s);

protected:
    TPrintInfo* info_;
    std::vector<std::string> images_;
    std::string title_;
    std::string subTitle_;
    std::string name_;
    std::string job_;
    int status_ = 0;
    TLine line_;
    TPage page_;
    std::vector<TPage> pages_;
    THeadLine headLine_;
    THeader header_;
    TFooter footer_;
};

// The queue writer, fed by the print stream.
class TOutputQueue : public TPrnQueue {
public:
    enum { MaxLinesPerPage = 72, MaxHeldPages = 4 };

    explicit TOutputQueue(TPrintInfo* info);
    ~TOutputQueue() override;

    // Appends a cell to the current line.
    void AddText(const char* text, int formLine);
    // Move the current line (possibly empty) into a template part and start a new line.
    void AddHeader();
    void AddHeadLine();
    void AddFooter();
    // Ends the current data line; the 72nd line of a page ends the page.
    void AddLine();
    // Ends the current page (after ending the current line when `endLineFirst`); a page without
    // lines is not kept.
    void AddPage(int endLineFirst);
    // Writes the held pages, opening the files and writing the file header on first use.
    void WritePages();
    // Writes the rest, the end marker and the page count, and closes both files.
    void Close();

private:
    void takeLine(std::vector<TLine>& part);
    void fail(int status);

    TFile queue_;
    TFile index_;
    bool open_ = false;
    bool headerWritten_ = false;
    bool closed_ = false;
    std::string out_;       // the bytes of the pages being written
    std::string indexOut_;  // and their index entries
    std::vector<TLine> spare_;  // emptied lines of written pages
};

// The queue reader: opens a queue file and its index, reads the header and template, and loads
// pages on request.
class TInputQueue : public TPrnQueue {
public:
    explicit TInputQueue(TPrintInfo* info);
    ~TInputQueue() override = default;

    // Each loads that page into GetPage() and returns 1; 0 when nothing was loaded.
    int FirstPage();
    int LastPage();
    int NextPage();
    int PrevPage();
    int GotoPage(int n);

    int GetCurrentPage() const { return current_; }
    int GetPageCount() const { return count_; }

private:
    bool readLine(std::string& line);
    bool takeCopies(const std::string& line);
    void parseDataLine(const std::string& text, TLine& line);
    void readPartLines(std::vector<TLine>& part, std::string& stop);
    void readPageCount();
    bool loadOffsets();
    void rebuildOffsets();
    void loadPageHere(int n);
    int load(int n);

    TFile queue_;
    TFile index_;
    bool open_ = false;
    int current_ = 0;
    int count_ = 0;
    std::vector<int64_t> offsets_;
    bool offsetsLoaded_ = false;
};
