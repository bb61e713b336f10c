// The line builder of receipts printed on a 40-column receipt printer: fields of a width and
// alignment, emphasis through the printer's escape sequences, the printer's code page, and the
// paper feed and cut at the end of the receipt.
#pragma once
#include <functional>
#include <string>

class TPrnOut;

class BlockControl {
public:
    static constexpr int kLineBytes = 63;    // what one line may hold, escape bytes included
    static constexpr int kPrintedBytes = 40;  // what PrintField prints of it

    explicit BlockControl(TPrnOut* stream);
    ~BlockControl();
    BlockControl(const BlockControl&) = delete;
    BlockControl& operator=(const BlockControl&) = delete;

    // The six keys of the section ("BLOKK" when none is named) of the ini file.
    void ReadProfile(const char* iniPath, const char* section);
    // A field at the current position: align 0 left, 1 centre, 2 right; style 0 plain,
    // 1 underline, 2 bold, 3 highlight. The text is converted and cut to the width; what does
    // not fit in the line is left out.
    void AddField(int width, int align, const char* text, int style);
    // AddField, then the line's first 40 bytes with a line feed.
    void PrintField(int width, int align, const char* text, int style);
    // The line up to the current position with a line feed.
    void PrintLine();
    void ClearLine();
    // The printer's code page, in place.
    void Convert(char* text) const;
    void Convert(std::string& text) const;
    // Feed and, with a cutter, the cut.
    void Finish();

    // Where the lines go instead of the stream (an export or a test).
    void SetLineSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

    int cutter = 0;
    int highlight = 1;
    int codePage = 1;
    int printerType = 0;
    int lastLines = 7;
    int lastLinesCutter = 7;

private:
    void emit(const std::string& line);
    TPrnOut* stream_;
    std::string line_;
    std::function<void(const std::string&)> sink_;
};
