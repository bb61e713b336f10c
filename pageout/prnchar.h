// Character printing: a finished queue played to a character printer (dot-matrix or line
// printer) as plain characters and control bytes, laid out by the job's form file. Every cell
// is placed on its printed line by a column computed from its position, width, alignment and
// font (a carriage return, then that many blanks), the form fonts become control sequences
// (ESC/P and PCL), texts are converted to the printer's code page (CodeConvert).
// TByCharPrint writes to a port or a file; TByCharPrintX hands the same bytes to an installed
// printer as pass-through data.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pageout/formfile.h"
#include "pageout/queueoutput.h"

class TWindow;
class TPortFile;
class TRawPrintDC;

// One form font as control sequences.
struct TByCharFont {
    uint32_t Flags = 0;
    double FormPitch = 10.0;  // the form font's pitch, as given
    double Pitch = 10.0;      // characters per inch for positions: 5.0, 10.0 or 17.3
    bool Extra = false;       // Start2 and End2 go around every text of the font
    std::string Start, End, Start2, End2;
};

class TByCharFontArray : public std::vector<TByCharFont> {
public:
    TByCharFontArray() { reserve(10); }
};

// Printer types and code-page types of a run.
enum : int { ptAnyPrinter = 1, ptEpson = 2, ptHp = 3 };

// The layout both character outputs share; the bytes leave through `put`.
class TByCharRoot : public TQueueOutput {
public:
    ~TByCharRoot() override;

    // The sequences of a form font for a printer type.
    static TByCharFont MakeFont(const TFormatFont& font, int printerType);
    // The printer type of a name ("EPSON" 2, "HP" 3, any other 1) after upper-casing.
    static int PrinterType(const char* name);
    int GetPrinterType() const { return printerType_; }
    int GetCodePageType() const { return codePageType_; }
    const TByCharFontArray& Fonts() const { return fonts_; }

protected:
    TByCharRoot(TAbortWindow* progress, const char* jobName, TPrintInfo* job, bool driverTokens);
    // One write of the run (control bytes, blanks, a text, line ends).
    virtual void put(const char* data, size_t count, bool always = false) = 0;
    void setTypes(const char* codePage, const char* printerType);
    void buildFonts();
    void printPage();
    void reset(bool always);

    std::string jobName_;
    std::unique_ptr<TFormatFile> form_;
    TByCharFontArray fonts_;
    int printerType_ = ptAnyPrinter;
    int codePageType_ = 1;

private:
    void printPart(const std::vector<TLine>& part, const TFormatLines& form, int kind);
    void printCell(const TFormatString& item, const TFormat& cell, int kind);
    void expandToken(std::string& text, const TFormat& cell);
    void selectFont(int font);
    const TByCharFont& fontOf(int font) const;

    bool driverTokens_;
    int currentFont_ = -1;  // none
    TByCharFont default_;   // for a cell whose font the form lacks
};

class TByCharPrint : public TByCharRoot {
public:
    TByCharPrint(TWindow* parent, TAbortWindow* progress, const char* jobName, TPrintInfo* job);
    ~TByCharPrint() override;
    // The whole output to the port or file; the result code (0 success, 101, 2141, or the queue
    // reader's code when the queue cannot be read).
    int Print(const char* port, const char* codePage, const char* printerType);

protected:
    void put(const char* data, size_t count, bool always) override;

private:
    std::unique_ptr<TPortFile> port_;
};

class TByCharPrintX : public TByCharRoot {
public:
    TByCharPrintX(TWindow* parent, TAbortWindow* progress, const char* jobName, TPrintInfo* job);
    ~TByCharPrintX() override;
    // The whole output to the job's printer as one document named by the job name.
    int Print(const char* codePage, const char* printerType);

protected:
    void put(const char* data, size_t count, bool always) override;
};
