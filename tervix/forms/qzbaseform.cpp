/*
 * Keeps a module form's header strip, titles and main panel in step with how the form is shown.
 * Construction creates the header's controls without a parent; applyLook puts them on the form,
 * styles them and places the main panel. Later size changes travel as a posted message from
 * DefaultHandler to Resizing, which shows or hides the header. designPanel and applyLook meet in
 * layoutFlags: the first sets bit 0, the second reads it to choose between centring and stretching
 * the panel.
 */
#include "tervix/forms/qzbaseform.h"

#include "vclkit/Imageutils.h"

namespace {
constexpr int kHeaderHeight = 22;
constexpr unsigned kResizedMsg = 0xB0F1;  // private: the resize has settled
}

void TQzBaseForm::construct() {
    SetClientWidth(428);
    SetClientHeight(337);
    headerPanel = new TPanel(this);
    captionLabel = new TLabel(this);
    headerLine = new TShape(this);
}

// As in VCL, a visible form or an MDI child cannot be shown modally, so style and visibility are
// put right before the base runs the loop.
TModalResult TQzBaseForm::ShowModal() {
    if (FormStyle() != fsNormal) SetFormStyle(fsNormal);
    if (Visible()) Hide();
    if (BorderStyle() != bsDialog) SetBorderStyle(bsDialog);
    Position = poMainFormCenter;
    return TDbBaseForm::ShowModal();
}

// With a caller text "Számla" and the caption "Partnerek" the result is "Számla - Partnerek".
// Without a caller control the parent's text is used; an empty text leaves the bare caption.
AnsiString TQzBaseForm::callerTitle() const {
    const TControl* from = callerControl ? static_cast<const TControl*>(callerControl) : Parent();
    const AnsiString text = from ? from->Caption() : AnsiString();
    if (text.IsEmpty()) return Caption();
    return text + " - " + Caption();
}

void TQzBaseForm::initForm() {
    if (inOwnModalLoop) {
        // Taken once for both targets: callerTitle reads the current caption, so a second call
        // after SetCaption would put the prefix in twice.
        const AnsiString title = callerTitle();
        SetCaption(title);
        captionLabel->SetCaption(title);
    }
    TDbBaseForm::initForm();
    applyImageList();
}

void TQzBaseForm::applyImageList() {
    if (!imageList) return;
    if (glyphTargets[0]) GetImageListBmp(glyphTargets[0], imageList, 19);
    if (glyphTargets[1]) GetImageListBmp(glyphTargets[1], imageList, 20);
}

void TQzBaseForm::applyLook() {
    TDbBaseForm::applyLook();
    headerPanel->SetParent(this);
    headerPanel->SetVisible(showHeader && WindowState() == wsMaximized);
    // Above every other top-aligned control of the form.
    headerPanel->SetTop(-1);
    headerPanel->SetAlign(alTop);
    headerPanel->SetHeight(kHeaderHeight);
    headerPanel->SetBorderWidth(0);
    headerPanel->SetBevelInner(bvNone);
    headerPanel->SetBevelOuter(bvNone);
    headerPanel->SetColor(Color());
    captionLabel->SetParent(headerPanel);
    captionLabel->SetAutoSize(false);
    captionLabel->SetAlign(alClient);
    captionLabel->SetAlignment(taCenter);
    captionLabel->SetLayout(tlCenter);
    captionLabel->SetCaption(Caption());
    captionLabel->SetColor(headerPanel->Color());
    captionLabel->Font().SetName("Tahoma");
    captionLabel->Font().SetSize(12);
    captionLabel->Font().SetColor(15793151);
    captionLabel->Font().SetStyle(fsBold);
    headerLine->SetParent(headerPanel);
    headerLine->SetShape(stRectangle);
    headerLine->SetHeight(2);
    headerLine->SetPenColor(8816762);
    headerLine->SetAlign(alBottom);
    if (!mainPanel) return;
    const int headerH = headerPanel->Visible() ? headerPanel->Height() : kHeaderHeight;
    const bool top = mainPanel->Anchors & akTop;
    const bool bottom = mainPanel->Anchors & akBottom;
    if (!(layoutFlags & 1)) {
        if (mainPanel->Align() == alNone && !top && !bottom) {
            // With a client height of 337 and a header of 22, a panel 260 high is below 337 - 44 =
            // 293 and gets top (337 - 22 - 260) / 2 = 27. One of 300 is not, and gets 15 / 2 + 22
            // = 29, clear of the header.
            const int d = ClientHeight() - headerH - mainPanel->Height();
            if (mainPanel->Height() < ClientHeight() - 2 * headerH) mainPanel->SetTop(d / 2);
            else mainPanel->SetTop(d / 2 + headerH);
        }
    } else if (top && bottom) {
        // The top moves below the header and the height shrinks by the same 23 pixels (header 22
        // plus 1), so 260 becomes 237 and the lower edge stays within the form.
        mainPanel->SetBounds(mainPanel->Left(), headerPanel->Top() + headerH + 1, mainPanel->Width(),
                             mainPanel->Height() - headerH - 1);
    }
}

void TQzBaseForm::Resizing(TWindowState state) {
    if (!showHeader) return;
    // Other states, such as minimized, leave the header as it was.
    if (state == wsMaximized && !headerPanel->Visible()) headerPanel->SetVisible(true);
    else if (state == wsNormal && headerPanel->Visible()) headerPanel->SetVisible(false);
}

void TQzBaseForm::DefaultHandler(TMessage& m) {
    // The window state is read once the resize has settled: while the main window's free area
    // changes, a maximized MDI child is resized before its state is maximized again.
    if (m.Msg == WM_SIZE && headerPanel && headerPanel->Parent()) PostMessage(Handle(), kResizedMsg, 0, 0);
    if (m.Msg == kResizedMsg) {
        Resizing(WindowState());
        return;
    }
    TDbBaseForm::DefaultHandler(m);
}

// Runs after the base's own construct, so these sizes replace the 428 by 337 set there.
void TDialogForm::construct() {
    SetClientWidth(408);
    SetClientHeight(260);
    SetColor(7564116);
    Font().SetName("Tahoma");
    Font().SetSize(8);
    Font().SetColor(4337681);
    panMain = new TPanel(this);
    panMain->SetParent(this);
    panMain->SetBevelOuter(bvNone);
    panMain->SetBorderWidth(6);
    panMain->SetColor(8881784);
    panMain->Font().SetName("Tahoma");
    mainPanel = panMain;
    designPanel(408, 260, akLeft | akTop);
}

void TDialogForm::designPanel(int width, int height, TAnchors a) {
    designedWidth = width;
    designedHeight = height;
    // Cleared first, so a later call with other anchors does not inherit the stretching.
    layoutFlags &= ~1;
    panMain->Anchors = a;
    panMain->SetBounds(panMain->Left(), panMain->Top(), width, height);
    panMain->SetAlign(alClient);
    if (a == 0) {
        // The client alignment above may have resized the panel, so the alignment is dropped first
        // and the designed size set again. With alNone and neither vertical anchor, applyLook then
        // centres it.
        panMain->SetAlign(alNone);
        panMain->SetBounds(panMain->Left(), panMain->Top(), designedWidth, designedHeight);
    } else if ((a & akTop) && (a & akBottom) && !(a & akLeft) && !(a & akRight)) {
        panMain->SetAlign(alNone);
        panMain->SetBounds(panMain->Left(), panMain->Top(), designedWidth, designedHeight);
        layoutFlags |= 1;
    }
}
