/*
 * Runs the print preview, from building its windows to paging, zooming and printing. Page commands
 * move the position inside the preview printout, then afterMove repaints and posts WM_PAGESTATE,
 * from which the frame sets its buttons and page text. Zoom commands change zoom_, which
 * ResizeWindow turns into layout percentages for the page window. The page window holds references
 * to the printout and the printer context, so it is created after them and destroyed before them.
 * Execute keeps the frame modal with a local event loop that CloseWindow ends.
 */
#include "pageout/preview.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pageout/msgdlg.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprintout.h"
#include "pageout/xyprofile.h"
#include "platform/owl/dc.h"
#include "platform/sys/literal.h"

namespace pageout {

// Several keys may share one command, as F1 and S do with 206. Zooming (211, 212) and scrolling
// (231 to 234) have keys but no button in the control bar.
std::vector<TAccel> PreviewAccelerators() {
    return {{VK_HOME, false, false, 202},     {VK_PRIOR, false, false, 203}, {VK_NEXT, false, false, 204},
            {VK_END, false, false, 205},      {VK_F1, false, false, 206},    {'S', true, false, 206},
            {VK_ESCAPE, false, false, 207},   {'K', true, false, 207},       {'Y', true, false, 208},
            {VK_F1, false, true, 209},        {'B', true, false, 210},       {VK_ADD, false, false, 211},
            {VK_SUBTRACT, false, false, 212}, {VK_LEFT, false, false, 231},  {VK_RIGHT, false, false, 232},
            {VK_UP, false, false, 233},       {VK_DOWN, false, false, 234}};
}

}  // namespace pageout

namespace {


// Without a primary screen a fixed size is returned, so callers still get usable dimensions.
QRect screenRect() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// ---- TXyPreviewPage ---------------------------------------------------------------------------

TXyPreviewPage::TXyPreviewPage(TWindow* parent, TXyRootPrintout& printout, TPrintDC& prnDC, TSize pageSize, int page)
    : TWindow(parent), printout_(printout), dc_(prnDC), size_(pageSize), page_(page) {}

// The context lives only for this call. The printout is given it just before printing and loses it
// again at the end, since it would otherwise keep a pointer to a destroyed local.
void TXyPreviewPage::EvPaint() {
    if (!widget_) return;
    TWindowDC dc(widget_, &dc_, size_);
    if (QPainter* p = dc.Painter()) p->fillRect(QRect(0, 0, std::max(1, size_.cx), std::max(1, size_.cy)), Qt::white);
    printout_.SetPrintParams(&dc, size_);
    TRect r;
    // page_ keeps the number given at construction; turning pages changes the printout's own
    // position through PaintPage instead.
    printout_.PrintPage(page_, r, 0);
    printout_.SetPrintParams(nullptr, size_);
}

// Packs x into the low and y into the high 16 bits: (5, 3) becomes 196613. The masks keep a
// negative x from spilling into y. The coordinates stay relative to the page window.
void TXyPreviewPage::EvMouse(unsigned msg, unsigned keys, TPoint pt) {
    if (parent_)
        parent_->PostMessage(msg, keys, static_cast<intptr_t>((pt.x & 0xFFFF) | ((pt.y & 0xFFFF) << 16)));
}

// ---- TPageNumDialog ---------------------------------------------------------------------------

TPageNumDialog::TPageNumDialog(TWindow* parent, char* buffer)
    : TDialog(parent, (pageout::RegisterDialogTemplates(), "PAGEPOS_DLG")), buffer_(buffer) {}

// The limit of 10 characters matches the caller's buffer of 11 with its terminator. The buffer
// belongs to the caller and must outlive the dialog.
void TPageNumDialog::SetupWindow() {
    SetItemLimit(219, 10);
    SetDlgItemText(219, buffer_);
    SetFocusItem(219);
}

// The text is copied back for all three ids, so the caller has to go by the result: 1 for button
// 10, 2 for the others.
void TPageNumDialog::EvCommand(int id) {
    if (id == 10 || id == 12 || id == IDCANCEL) {
        xstrncpy(buffer_, GetDlgItemText(219).c_str(), 11);
        CloseWindow(id == 10 ? 1 : 2);
    }
}

// ---- TXyPreviewLayout -------------------------------------------------------------------------

TXyPreviewLayout::TXyPreviewLayout(TWindow* parent, TPrintInfo* job, const char* title, int* result, long flags,
                                   TXyPrinter* printer, void*)
    : TLayoutWindow(parent, title), job_(job), printer_(printer), ownsPrinter_(printer == nullptr), result_(result), flags_(flags) {
    std::snprintf(title_, sizeof title_, "%s: %s", job->GetPrgShortName(), job->GetFunctionName());
    // ownsPrinter_ was already set from the argument, so the destructor deletes a printer made
    // here but leaves a passed one to its owner.
    if (!printer_) printer_ = new TXyPrinter;
    SetBkgndColor(RGB(0, 128, 128));
    SetScrollUnits(20, 20);
    SetScrollRange(40, 40);
    // Resizing scrolls to (20, 0): the middle of the horizontal range shows the page centred.
    SetScrollOrigin(20, 0);
}

// The explicit resets are needed: by reverse order of declaration page_ would be destroyed last,
// after the printout and context it refers to. The copy count set for this job is also taken back,
// as the printer may live on with the caller.
TXyPreviewLayout::~TXyPreviewLayout() {
    page_.reset();
    prnDC_.reset();
    printout_.reset();
    if (printer_) printer_->ResetNumofCopy();
    if (ownsPrinter_) delete printer_;
}

// Converts the page to square pixels by enlarging the coarser axis, because the window's
// proportions are taken from pageSize_. At 600 x 300 dpi the ratio is 2 and the height is doubled;
// at 300 x 600 the width is. A resolution of zero skips the step and avoids a division by zero.
void TXyPreviewLayout::pageSizeFromDC() {
    pageSize_ = {prnDC_->GetDeviceCaps(HORZRES), prnDC_->GetDeviceCaps(VERTRES)};
    double dx = prnDC_->GetDeviceCaps(LOGPIXELSX), dy = prnDC_->GetDeviceCaps(LOGPIXELSY);
    if (dx > 0 && dy > 0 && dx != dy) {
        double r = dx / dy;
        if (r < 1) pageSize_.cx = static_cast<int>(pageSize_.cx / r);
        else pageSize_.cy = static_cast<int>(pageSize_.cy * r);
    }
}

void TXyPreviewLayout::SetupWindow() {
    prnDC_.reset(printer_->MakeDC());
    // Without a printer context there is no page and no printout; the paging and zoom handlers
    // test for that.
    if (!prnDC_) return;
    pageSizeFromDC();
    TXyProfile prof("PAGEOUT", nullptr);
    int W = prof.GetInt("W", 0), H = prof.GetInt("H", 0);
    // HandleUserSizeMenu writes zeros to forget a stored size, so anything below 1 means the
    // screen size.
    if (W < 1 || H < 1) {
        W = screenRect().width();
        H = screenRect().height();
    }
    QStyle* st = QApplication::style();
    int frameBorder = st ? st->pixelMetric(QStyle::PM_DefaultFrameWidth) : 2;
    int caption = st ? st->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
    int hscroll = st ? st->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    // Estimates the height left for the page once borders, caption and scroll bar are taken off.
    // For a 4800 x 6600 page, W of 1000 gives a width of 920 and a height of 1265; with 1000 left
    // that is 126 percent, taller than the view.
    double h0 = H - 2 * frameBorder - 2 * 1 - caption - hscroll - 25;
    int w = static_cast<int>(W * 0.92);
    int ph = static_cast<int>(static_cast<double>(pageSize_.cy) / pageSize_.cx * w);
    int p = h0 > 0 ? static_cast<int>(ph / h0 * 100) : 100;
    printout_ = std::make_unique<TXyPreviewPrintout>(title_, job_);
    printer_->SetNumofCopy(job_->GetNumofCopy());
    page_ = std::make_unique<TXyPreviewPage>(this, *printout_, *prnDC_, pageSize_, 1);
    page_->SetCursorName("MAGNIFY");
    page_->Create();
    TLayoutMetrics m;
    m.centerX = true;
    m.top = 10;
    m.heightPercent = p;
    m.widthPercent = 92;
    SetChildLayoutMetrics(*page_, m);
    Layout();
    ShowScrollBar(true, false);
    // Stays 0 unless HandleButtonPrint later has a successful print.
    if (result_) *result_ = 0;
}

// A minimized window keeps its last layout, and a repeated event with the same size does nothing.
void TXyPreviewLayout::EvSize(int width, int height) {
    TLayoutWindow::EvSize(width, height);
    if (widget_ && widget_->isMinimized()) return;
    if (width != lastSize_.cx || height != lastSize_.cy) {
        lastSize_ = {width, height};
        ResizeWindow();
    }
}

// Fits the page for the current zoom_: -1 shows it whole, 0 fills the width, 1 magnifies it. Any
// call scrolls back to the start position, so a resize or zoom change loses the place.
void TXyPreviewLayout::ResizeWindow() {
    if (!page_) return;
    ScrollTo(20, 0);
    TSize s = GetLayoutSize();
    double W = std::max(1, s.cx), H = std::max(1, s.cy);
    double pw = std::max(1, pageSize_.cx), ph = std::max(1, pageSize_.cy);
    TLayoutMetrics m;
    m.centerX = true;
    if (zoom_ == -1 || zoom_ == 1) {
        // The height leads here and the width follows from the page's proportions. In a 1000 x 800
        // layout a 4800 x 6600 page gets h 760 and w 552, so 95 percent high and 55 wide.
        int h = static_cast<int>(H * 0.95);
        int w = static_cast<int>(pw / ph * h);
        int p = static_cast<int>(w / W * 100);
        if (zoom_ == -1) {
            m.centerY = true;
            m.heightPercent = 95;
            m.widthPercent = p;
        } else {
            m.top = 10;
            // Four times the whole-page size, 4 x 95 = 380 percent. The vertical scroll range
            // doubles to match the taller page.
            m.heightPercent = 380;
            m.widthPercent = 4 * p;
            SetScrollRange(40, 80);
        }
    } else {
        // Here the width leads at 92 percent and the height may pass 100; the same page in the
        // same layout gets h 1265, or 158 percent.
        int w = static_cast<int>(W * 0.92);
        int h = static_cast<int>(ph / pw * w);
        int p = static_cast<int>(h / H * 100);
        m.top = 10;
        m.heightPercent = p;
        m.widthPercent = 92;
        SetScrollRange(40, 40);
    }
    page_->SetPageSize(pageSize_);
    SetChildLayoutMetrics(*page_, m);
    Layout();
    Invalidate();
    page_->Invalidate();
}

// 207 has no case because the frame's EvCommand closes the window on it. Ids without a case do
// nothing.
void TXyPreviewLayout::EvCommand(int id) {
    switch (id) {
        case 201: HandleButtonPos(); break;
        case 202: HandleButtonFirst(); break;
        case 203: HandleButtonPrev(); break;
        case 204: HandleButtonNext(); break;
        case 205: HandleButtonLast(); break;
        case 206: HandleButtonHelp(); break;
        case 208: HandleButtonPrint(); break;
        case 209: HandleButtonHelpIndex(); break;
        case 211: HandleButtonPlus(); break;
        case 212: HandleButtonMinus(); break;
        case 231: HandlePageLeft(); break;
        case 232: HandlePageRight(); break;
        case 233: HandlePageUp(); break;
        case 234: HandlePageDown(); break;
        default: break;
    }
}

// Call it after the printout has moved, because the message to the frame carries the printout's
// current page.
void TXyPreviewLayout::afterMove() {
    Invalidate();
    if (page_) page_->Invalidate();
    MessagetoFrameWin();
}

// PaintPage takes negative numbers as moves, -1 first, -2 previous, -3 next and -4 last, and
// positive ones as page numbers.
void TXyPreviewLayout::HandleButtonFirst() {
    if (!printout_) return;
    printout_->PaintPage(-1);
    afterMove();
}
void TXyPreviewLayout::HandleButtonPrev() {
    if (!printout_) return;
    printout_->PaintPage(-2);
    afterMove();
}
void TXyPreviewLayout::HandleButtonNext() {
    if (!printout_) return;
    printout_->PaintPage(-3);
    afterMove();
}
void TXyPreviewLayout::HandleButtonLast() {
    if (!printout_) return;
    printout_->PaintPage(-4);
    afterMove();
}

void TXyPreviewLayout::HandleButtonPos() {
    if (!printout_) return;
    char buffer[11] = "";
    TPageNumDialog d(this, buffer);
    if (d.Execute() != 1) return;
    // Empty or non-numeric text becomes 0 and is ignored without a message, as is a number past
    // the last page: 12 in a job of 8 pages changes nothing.
    long n = std::atol(buffer);
    if (n <= 0 || n > printout_->GetMaxPage()) return;
    printout_->PaintPage(static_cast<int>(n));
    afterMove();
}

void TXyPreviewLayout::HandleButtonHelp() { pageout::ShowHelp("PRINT.HLP", 2457); }
void TXyPreviewLayout::HandleButtonHelpIndex() { pageout::ShowHelp("PRINT.HLP", 0); }

// Prints through a printout of its own made from the same job, so the one on screen keeps its
// position. The inner block ends the wait cursor before Print starts. A later failed print does
// not take back a result of 1.
void TXyPreviewLayout::HandleButtonPrint() {
    std::unique_ptr<TXyPrevPrnPrintout> p;
    {
        TWaitCursor wait;
        p = std::make_unique<TXyPrevPrnPrintout>(title_, job_);
    }
    if (printer_->Print(this, nullptr, (flags_ & 2) ? 0 : 1, *p, 1) == 1 && result_) *result_ = 1;
}

// Steps from whole page to page width to magnified, and from there back to page width. zoom_ has
// to change before ResizeWindow, which reads it.
void TXyPreviewLayout::HandleButtonPlus() {
    if (!page_) return;
    if (zoom_ == -1) {
        zoom_ = 0;
        ShowScrollBar(false, true);
        ResizeWindow();
        page_->SetCursorName("MAGNIFY");
    } else if (zoom_ == 0) {
        zoom_ = 1;
        ShowScrollBar(true, true);
        ResizeWindow();
        page_->SetCursorName("MAGNIFY_MINUS");
    } else {
        zoom_ = 0;
        ShowScrollBar(true, false);
        ResizeWindow();
        page_->SetCursorName("MAGNIFY");
    }
}

// Steps down one level and stops at the whole page, where no branch applies.
void TXyPreviewLayout::HandleButtonMinus() {
    if (!page_) return;
    if (zoom_ == 0) {
        zoom_ = -1;
        ShowScrollBar(false, false);
        ResizeWindow();
        page_->SetCursorName("MAGNIFY_PLUS");
    } else if (zoom_ == 1) {
        zoom_ = 0;
        ShowScrollBar(true, false);
        ResizeWindow();
        page_->SetCursorName("MAGNIFY");
    }
}

// Vertical scrolling is off only for the whole page, which fits the view.
void TXyPreviewLayout::HandlePageUp() {
    if (zoom_ != -1) ScrollBy(0, -10);
}
void TXyPreviewLayout::HandlePageDown() {
    if (zoom_ != -1) ScrollBy(0, 10);
}
// Sideways scrolling needs the magnified page; at the other levels its width is fitted to the
// layout or follows from a fitted height.
void TXyPreviewLayout::HandlePageLeft() {
    if (zoom_ == 1) ScrollBy(-10, 0);
}
void TXyPreviewLayout::HandlePageRight() {
    if (zoom_ == 1) ScrollBy(10, 0);
}

// Does nothing until the frame has registered itself with SetFrameWin and a printout exists. The
// page goes in wParam and the page count in lParam, as the frame's EvMessage expects.
void TXyPreviewLayout::MessagetoFrameWin() {
    if (frame_ && printout_)
        frame_->PostMessage(WM_PAGESTATE, static_cast<uintptr_t>(printout_->GetCurrentPage()), printout_->GetMaxPage());
}

// Rebuilds the preview for changed printer settings. The new context is made first, so if that
// fails the old page stays usable.
void TXyPreviewLayout::NewprnDC() {
    std::unique_ptr<TPrintDC> dc(printer_->MakeDC());
    if (!dc) return;
    if (page_) RemoveChildLayoutMetrics(*page_);
    // The page must go before its context and printout are replaced, since it refers to both.
    page_.reset();
    prnDC_ = std::move(dc);
    pageSizeFromDC();
    TSize s = GetLayoutSize();
    double H = std::max(1, s.cy);
    int h = static_cast<int>(H * 0.95);
    int w = static_cast<int>(static_cast<double>(pageSize_.cx) / std::max(1, pageSize_.cy) * h);
    int p = static_cast<int>(w / static_cast<double>(std::max(1, s.cx)) * 100);
    // A new printout replaces the old one, whose page position is not carried over.
    printout_ = std::make_unique<TXyPreviewPrintout>(title_, job_);
    printer_->SetNumofCopy(job_->GetNumofCopy());
    page_ = std::make_unique<TXyPreviewPage>(this, *printout_, *prnDC_, pageSize_, 1);
    page_->SetCursorName("MAGNIFY_PLUS");
    TLayoutMetrics m;
    m.centerX = m.centerY = true;
    m.heightPercent = 95;
    m.widthPercent = p;
    SetChildLayoutMetrics(*page_, m);
    page_->Create();
    page_->Show();
    Layout();
}

// NewprnDC lays the page out as a whole page whatever the zoom; ResizeWindow then applies the
// current zoom_.
void TXyPreviewLayout::UpdatePreviewLayout() {
    NewprnDC();
    ResizeWindow();
}

// ---- TXyPreviewWindow -------------------------------------------------------------------------

TXyPreviewWindow::TXyPreviewWindow(TWindow* parent, const char* title, TXyPreviewLayout* layout, int* result,
                                   long flags, void*)
    : TDecoratedFrame(parent, title, layout), layout_(layout), result_(result), flags_(flags) {
    SetGadgetFontSize(10);
    InsertSeparator();
    InsertButton(202, "pv_202.png", "Az első oldalra ugrás"_cp);
    InsertSeparator(3);
    InsertButton(203, "pv_203.png", "Az előző oldalra pozícionálás"_cp);
    InsertSeparator(3);
    InsertButton(201, "pv_201.png", "A megadott oldalra ugrás"_cp);
    InsertSeparator(3);
    InsertButton(204, "pv_204.png", "A következő oldalra pozíciónálás"_cp);
    InsertSeparator(3);
    InsertButton(205, "pv_205.png", "Az utolsó oldalra ugrás"_cp);
    InsertSeparator(12);
    InsertText(213, 10, true, "1. oldal", "Oldalszám"_cp);
    InsertSeparator(12);
    InsertButton(208, "pv_208.png", "Nyomtatás"_cp, (flags & 1) == 0);
    InsertSeparator(12);
    InsertButton(207, "pv_207.png", "Kilépés"_cp);
    InsertSeparator(12);
    InsertButton(206, "pv_206.png", "Segítség"_cp);
    InsertSeparator(12);
    InsertText(215, 15, false, "", "Aktuális nyomtató"_cp);
    TXyProfile prof("PAGEOUT", nullptr);
    int w = prof.GetInt("W", 0), h = prof.GetInt("H", 0);
    // Only width and height decide whether a rectangle was stored, because 0 is a valid X or Y. X
    // 100 with W 800 gives a right edge of 900.
    if (w >= 1 && h >= 1) {
        int x = prof.GetInt("X", 0), y = prof.GetInt("Y", 0);
        rect_ = {x, y, x + w, y + h};
        userSize_ = true;
    } else {
        userSize_ = false;
    }
}

TXyPreviewWindow::~TXyPreviewWindow() = default;

void TXyPreviewWindow::SetupWindow() {
    if (!userSize_) {
        QRect s = screenRect();
        rect_ = {0, 0, s.width(), s.height()};
    }
    MoveWindow(rect_);
    if (layout_) {
        // The layout must know its frame before it is asked to post, or the first page state would
        // be dropped.
        layout_->SetFrameWin(this);
        layout_->MessagetoFrameWin();
    }
    AddSystemMenuSeparator();
    AddSystemMenuItem(216, "Felhasználói méret"_cp, userSize_);
    AddSystemMenuItem(210, "Nyomtató beállítás"_cp);
}

void TXyPreviewWindow::EvMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == WM_PAGESTATE) SpeedBarState(static_cast<int>(wParam), static_cast<int>(lParam));
}

// Disables the moves that lead nowhere. On page 1 of 1 all five page buttons are off and the text
// reads "1/1. oldal"; on page 2 of 3 all five are on.
void TXyPreviewWindow::SpeedBarState(int c, int n) {
    EnableGadget(202, c != 1);
    EnableGadget(203, c != 1);
    EnableGadget(201, n > 1);
    EnableGadget(204, c != n);
    EnableGadget(205, c != n);
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d. oldal", c, n);
    SetGadgetText(213, text);
    UpdatePrinterNameInControlBar();
}

void TXyPreviewWindow::UpdatePrinterNameInControlBar() {
    if (layout_ && layout_->GetActualPrinter()) SetGadgetText(215, layout_->GetActualPrinter()->GetSetup().GetDeviceName());
}

void TXyPreviewWindow::EvSysCommand(int id) {
    if (id == 216) HandleUserSizeMenu();
    else if (id == 210) HandlePrinterSetup();
}

// Toggles between keeping the window's present rectangle and forgetting it by writing zeros. The
// open window does not change; the values are read when a preview is next created.
void TXyPreviewWindow::HandleUserSizeMenu() {
    TXyProfile prof("PAGEOUT", nullptr);
    if (IsSystemMenuItemChecked(216)) {
        CheckSystemMenuItem(216, false);
        for (const char* k : {"X", "Y", "W", "H"}) prof.WriteInt(k, 0);
    } else {
        CheckSystemMenuItem(216, true);
        TRect r = GetWindowRect();
        prof.WriteInt("X", r.left);
        prof.WriteInt("Y", r.top);
        prof.WriteInt("W", r.Width());
        prof.WriteInt("H", r.Height());
    }
}

// The preview is rebuilt whatever Setup returns. The page state is posted last so that it
// describes the new printout.
void TXyPreviewWindow::HandlePrinterSetup() {
    if (!layout_ || !layout_->GetActualPrinter()) return;
    layout_->GetActualPrinter()->Setup(this);
    UpdatePrinterNameInControlBar();
    layout_->UpdatePreviewLayout();
    layout_->MessagetoFrameWin();
}

void TXyPreviewWindow::EvCommand(int id) {
    if (id == 207) HandleButtonCancel();
    else TDecoratedFrame::EvCommand(id);
}

void TXyPreviewWindow::HandleButtonCancel() { CloseWindow(0); }

// Returns -1 when the window cannot be created, otherwise the value given to CloseWindow. Whether
// something was printed is reported through the layout's result pointer instead. loop_ is set only
// while the loop runs, since it points to a local.
int TXyPreviewWindow::Execute() {
    closeResult_ = 0;
    if (!Create()) return -1;
    Show();
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    return closeResult_;
}

// exit only marks the loop as finished; it returns once control is back in it, so Destroy still
// runs first. When no loop is running the window is just destroyed.
void TXyPreviewWindow::CloseWindow(int result) {
    closeResult_ = result;
    if (loop_) static_cast<QEventLoop*>(loop_)->exit(result);
    Destroy();
}
