// Page rendering: the printouts that draw the pages of a job's queue file on a device context,
// laid out by the job's form file: header, headline, data and footer lines, each queued text in
// the cell of its form line, separators, vertical lines, page numbers and the job's pictures.
// TXyPrevPrnPrintout serves the printer (page by page and copy by copy), TXyPreviewPrintout the
// preview (moved from page to page by PaintPage).
//
// Device geometry: a row is one sixth of an inch; a column is one tenth of an inch, or the
// printable width / 78 on devices wider than 205 mm; margins in tenths of a millimetre.
#pragma once
#include <memory>
#include <vector>

#include "pageout/formfile.h"
#include "pageout/prnqueue.h"
#include "platform/owl/dc.h"
#include "platform/owl/printout.h"

class TPrintInfo;
class TPictures;

// Drawing codes of the queue's tokens.
enum : int {
    tkText = 0,
    tkSeparatorLine = 1,
    tkSeparatorCell = 2,
    tkSeparatorDoubleLine = 3,
    tkSeparatorDoubleCell = 4,
    tkLineVerticalLeft = 5,
    tkLineVerticalCenter = 6,
    tkLineVerticalRight = 7,
    tkNothing = 8,
    tkExtra = 9,
};

class TXyRootPrintout : public TPrintout {
public:
    TXyRootPrintout(const char* title, TPrintInfo* job);
    ~TXyRootPrintout() override;

    int MakePage();
    void MakePagePart(TDC& dc, const std::vector<TLine>& queuePart, const TFormatLines& formPart);
    void InitPage();
    void InitFonts();
    int StringAnalayse(char* text, const TFormat* cell);

    int LoadNextPage();
    const char* GetCurrPageName();
    const char* GetTitle(int copies, int copy);
    bool HasPage(int page) override { return page >= 1 && page <= pageCount_; }
    void GetDialogInfo(int& first, int& last) {
        first = 1;
        last = pageCount_;
    }
    int GetCurrentPage() const { return currentPage_; }
    void SetCurrentPage(int page) { currentPage_ = page; }
    int GetMaxPage() const { return pageCount_; }
    int GetClassStatus() const { return 0; }
    bool isOK() const { return true; }
    const char* GetModulName() const;
    const char* GetSubModulName() const;
    const char* GetFunctionName() const;
    const char* GetProgramName() const;

    int LoadExtraFuncLibrary();
    void FreeExtraFuncLibrary();
    int CallExtraFunc(int item, char* text, TDC* dc, int x, int y, int width, int height, int align, TFont* font);

    // Geometry of the last page drawn (device units).
    int LineHeight() const { return lineHeight_; }
    float CharWidth() const { return charWidth_; }
    int X0() const { return x0_; }
    int Y0() const { return y0_; }
    int PenWidth() const { return penWidth_; }
    // The installed face chosen for form font i (the default font after the form's fonts).
    std::string FontFace(int i) const;
    TInputQueue* Queue() const { return queue_.get(); }
    TPictures* Pictures() const { return pictures_.get(); }

protected:
    void drawItem(TDC& dc, const TFormatString& item, const TFormat& cell, bool replaceTitles);
    // The cell with its position and sizes held within two pages of the page, so that no value
    // of a form file can overflow the page arithmetic; what lies that far off is not seen anyway.
    TFormat onPage(const TFormat& cell) const;

    int status_ = 0;
    int leftMargin_ = 0, topMargin_ = 0;
    bool fontsPending_ = true;
    int currentPage_ = 1;
    int pageCount_ = 0;
    std::unique_ptr<TInputQueue> queue_;
    std::unique_ptr<TFormatFile> form_;
    std::unique_ptr<TPictures> pictures_;
    TPrintInfo* job_;
    std::vector<std::unique_ptr<TFont>> fonts_;
    std::unique_ptr<TPen> pen_;
    int penWidth_ = 1;
    int lineHeight_ = 0;
    float charWidth_ = 0;
    int selectedFont_ = -1;
    int y0_ = 0, x0_ = 0, resX_ = 0, resY_ = 0;
    int pageWidth_ = 0, pageHeight_ = 0;  // the printable area, device units
    int row_ = 0;
    char text_[128];
    int copy_ = 1;
    int extraState_ = -1;
    char title_[36];
};

class TXyPrevPrnPrintout : public TXyRootPrintout {
public:
    TXyPrevPrnPrintout(const char* title, TPrintInfo* job);
    void PrintPage(int page, TRect& rect, unsigned copy) override;
};

class TXyPreviewPrintout : public TXyRootPrintout {
public:
    TXyPreviewPrintout(const char* title, TPrintInfo* job);
    void PrintPage(int page, TRect& rect, unsigned flags) override;
    void PaintPage(int page);
};
