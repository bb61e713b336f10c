// The print preview: a frame with a control bar of page buttons, the page text and the printer
// name, around a layout window that owns the printer device context, the preview printout and
// the page window; it pages, zooms (whole page, page width, magnified), scrolls and prints.
#pragma once
#include <memory>
#include <vector>

#include "platform/owl/frame.h"
#include "platform/owl/window.h"

class TPrintInfo;
class TXyPrinter;
class TXyPreviewPrintout;
class TXyRootPrintout;
class TPrintDC;

namespace pageout {
// The keys of the preview ("PREVIEW_ACCELERATORS"), for the code that creates the frame.
std::vector<TAccel> PreviewAccelerators();
}  // namespace pageout

enum : unsigned { WM_PAGESTATE = 0x501 };

// The window that shows one page, drawn by the printout through a context scaled from the
// printer's. Mouse input is posted to the parent.
class TXyPreviewPage : public TWindow {
public:
    TXyPreviewPage(TWindow* parent, TXyRootPrintout& printout, TPrintDC& prnDC, TSize pageSize, int page);
    void SetPageSize(TSize size) { size_ = size; }
    TSize GetPageSize() const { return size_; }
    void EvPaint() override;
    void EvMouse(unsigned msg, unsigned keys, TPoint pt) override;

private:
    TXyRootPrintout& printout_;
    TPrintDC& dc_;
    TSize size_;
    int page_;
};

class TPageNumDialog : public TDialog {
public:
    TPageNumDialog(TWindow* parent, char* buffer);
    void SetupWindow() override;
    void EvCommand(int id) override;

private:
    char* buffer_;
};

class TXyPreviewLayout : public TLayoutWindow {
public:
    TXyPreviewLayout(TWindow* parent, TPrintInfo* job, const char* title, int* result, long flags,
                     TXyPrinter* printer = nullptr, void* module = nullptr);
    ~TXyPreviewLayout() override;

    void SetupWindow() override;
    void EvSize(int width, int height) override;
    void EvCommand(int id) override;

    void HandleButtonPos();
    void HandleButtonFirst();
    void HandleButtonPrev();
    void HandleButtonNext();
    void HandleButtonLast();
    void HandleButtonHelp();
    void HandleButtonPrint();
    void HandleButtonHelpIndex();
    void HandleButtonPlus();
    void HandleButtonMinus();
    void HandlePageLeft();
    void HandlePageRight();
    void HandlePageUp();
    void HandlePageDown();
    void HandleButtonSetup() {}

    void SetFrameWin(TWindow* frame) { frame_ = frame; }
    void MessagetoFrameWin();
    TXyPrinter* GetActualPrinter() const { return printer_; }
    void NewprnDC();
    void ResizeWindow();
    void UpdatePreviewLayout();

    int GetZoom() const { return zoom_; }
    TXyPreviewPrintout* GetPrintout() const { return printout_.get(); }
    TXyPreviewPage* GetPage() const { return page_.get(); }
    TSize GetPreviewPageSize() const { return pageSize_; }
    const char* GetPrintoutTitle() const { return title_; }

private:
    void pageSizeFromDC();
    void afterMove();
    TPrintInfo* job_;
    char title_[64];
    TWindow* frame_ = nullptr;
    std::unique_ptr<TXyPreviewPage> page_;
    std::unique_ptr<TXyPreviewPrintout> printout_;
    std::unique_ptr<TPrintDC> prnDC_;
    TXyPrinter* printer_;
    bool ownsPrinter_;
    TSize pageSize_;
    TSize lastSize_;
    int zoom_ = 0;
    int* result_;
    long flags_;
};

class TXyPreviewWindow : public TDecoratedFrame {
public:
    TXyPreviewWindow(TWindow* parent, const char* title, TXyPreviewLayout* layout, int* result, long flags,
                     void* module = nullptr);
    ~TXyPreviewWindow() override;

    void SetupWindow() override;
    void EvSysCommand(int id) override;
    void EvCommand(int id) override;
    void EvMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) override;
    void HandleUserSizeMenu();
    void HandlePrinterSetup();
    void HandleButtonCancel();
    void SpeedBarState(int current, int count);
    void UpdatePrinterNameInControlBar();
    bool UsesStoredRect() const { return userSize_; }
    // Runs the frame modally until it closes; its result.
    int Execute();
    void CloseWindow(int result) override;

private:
    bool userSize_ = false;
    TXyPreviewLayout* layout_;
    int* result_;
    long flags_;
    TRect rect_;
    void* loop_ = nullptr;
    int closeResult_ = 0;
};
