/*
 * Builds the list dialog's two pages, keeps the window large enough for the parameter page and
 * passes the main window's commands on. Printing, page turning and zooming go to the report when
 * there is one and otherwise to the list connector. viewMode records which page is showing and
 * decides whether navigation has an effect, while actionSetup carries the toolbar state and page
 * counter to formCenter through sendSetup(). construct() makes the controls, initForm() later adds
 * the report and fits the sizes, and setPreviewMode() switches pages and starts a preview.
 */
#include "tervix/forms/listdialog.h"

#include <QWidget>
#include <algorithm>

#include "platform/sys/literal.h"
#include "platform/vcl/extctrls.h"
#include "tervix/forms/central/tervixguiform.h"
#include "vclkit/Imageutils.h"

namespace {
TPanel* Panel(TComponent* owner, TWinControl* parent, const char* name, TColor color) {
    auto* p = new TPanel(owner);
    p->Name = name;
    p->SetParent(parent);
    p->SetCaption("");
    p->SetColor(color);
    return p;
}

constexpr unsigned kFitWindowMsg = 0xB0F2;  // private: fit the window to the page after a resize

// The list bar's width when its buttons show pictures.
constexpr int kListBarWidth = 44;

// Lays out the list bar's buttons; a bar too narrow for its widest button (a zoom action without
// a picture shows its caption) widens until every caption reads whole.
void RecreateListBar(TPanel* bar, TActionToolBar* toolbar) {
    // This first pass creates the buttons so that their size hints can be measured; after a change
    // of width they are laid out again.
    toolbar->RecreateControls();
    int widest = 0;
    for (int i = 0; i < toolbar->Items().Count(); ++i)
        if (QWidget* b = toolbar->ButtonOf(i)) widest = std::max(widest, b->sizeHint().width());
    const int frame = bar->Width() - toolbar->Width();
    // The width is worked out from the constant, not from the present width, so a bar widened for
    // captions can shrink again once pictures arrive. With a frame of 8, a widest button of 70 and
    // a margin of 2, it becomes 8 + 70 + 4 = 82; small buttons leave it at 44.
    const int width = std::max(kListBarWidth, frame + widest + 2 * toolbar->HorzMargin);
    if (width == bar->Width()) return;
    bar->SetWidth(width);
    toolbar->RecreateControls();
}
}  // namespace

void TListDialogForm::construct(DBWListConnectorBase* connector) {
    listConnector = connector;
    SetCaption("ListDialogForm");
    SetColor(6709579);
    panMain = Panel(this, this, "panMain", 8816762);
    panMain->SetBorderWidth(6);
    panMain->SetBounds(0, 0, 600, 400);
    mainWidth = panMain->Width();
    mainHeight = panMain->Height();
    panList = Panel(this, this, "panList", 8816762);
    panList->SetBorderWidth(6);
    panList->SetVisible(false);
    panListCmd = Panel(this, panList, "panListCmd", 13623782);
    panListCmd->SetWidth(kListBarWidth);
    panListCmd->SetAlign(alRight);
    panListCmd->SetBevelOuter(bvNone);
    panListCmd->SetBorderWidth(2);
    // The bar's frame: a 2-pixel line along each edge, inside the panel's border.
    TShape** frame[] = {&shpCmd1, &shpCmd2, &shpCmd3, &shpCmd4};
    const TAlign sides[] = {alTop, alBottom, alLeft, alRight};
    for (int i = 0; i < 4; ++i) {
        auto* shape = new TShape(this);
        shape->Name = AnsiString("shpCmd") + AnsiString(i + 1);
        shape->SetParent(panListCmd);
        shape->SetBounds(0, 0, 2, 2);
        shape->SetAlign(sides[i]);
        shape->SetPenColor(6709579);
        shape->SetBrushColor(6709579);
        *frame[i] = shape;
    }
    ScrollBox = new TScrollBox(this);
    ScrollBox->Name = "ScrollBox";
    ScrollBox->SetParent(panList);
    ScrollBox->SetColor(clCream);
    ScrollBox->SetAlign(alClient);
    panPreviewParent = Panel(this, ScrollBox, "panPreviewParent", clCream);
    panPreviewParent->SetBevelOuter(bvNone);
    panPreviewParent->SetBounds(0, 0, 10, 10);

    actionManager = new TActionManager(this);
    // The action field is a reference to the form's member, so assigning z.action in the loop
    // below sets PageWidthAct, PageHeightAct and PageOptAct themselves.
    struct Zoom {
        TAction*& action;
        const char* name;
        AnsiString caption;
        int code;
    } zooms[] = {{PageWidthAct, "PageWidthAct", "Szélesség"_a, -1},
                 {PageHeightAct, "PageHeightAct", "Egész lap"_a, -2},
                 {PageOptAct, "PageOptAct", "Optimális"_a, -3}};
    // The bar's pictures: the main window's zoom pictures of the skin.
    zoomImages = new TImageList(this);
    zoomImages->Width = zoomImages->Height = 24;
    // The order of the file names must match the order of the zooms table, because the loop hands
    // out image indexes 0, 1 and 2 by position.
    LoadNamedImages(zoomImages, vclkit::DefaultSkinFolder(), "pagewidth.bmp,pageheight.bmp,pageopt.bmp", "joker24.bmp", 0);
    actionManager->Images = zoomImages;
    ListToolbar = new TActionToolBar(this);
    ListToolbar->Name = "ListToolbar";
    ListToolbar->SetParent(panListCmd);
    ListToolbar->SetAlign(alClient);
    ListToolbar->Orientation = boTopToBottom;
    ListToolbar->ShowCaptions = false;
    ListToolbar->ActionManager = actionManager;
    int image = 0;
    for (Zoom& z : zooms) {
        z.action = new TAction(this);
        z.action->Name = z.name;
        z.action->Caption = z.caption;
        z.action->Hint = z.caption;
        // The tag carries the zoom code, which zoomExecute() reads back and passes to setZoom().
        z.action->Tag = z.code;
        z.action->ImageIndex = image++;
        z.action->OnExecute = [this](TObject* s) { zoomExecute(s); };
        actionManager->Actions.push_back(z.action);
        TActionClientItem* item = ListToolbar->Items().Add();
        item->Action = z.action;
        item->ShowCaption = false;
    }

    previewInput = true;
    autoReport = false;
    // The record toolbar: no editing, the page counter shown, print and preview through FormCenter.
    actionSetup.setEditing(0);
    actionSetup.setNavigation(0);
    actionSetup.entries[DatasetActionSetup::PageStatus] = 2;
    actionSetup.entries[DatasetActionSetup::PrintUpdate] = 3;
    actionSetup.entries[DatasetActionSetup::PreviewUpdate] = 3;
}

TListDialogForm::~TListDialogForm() {
    // The form owns the connector, and release() makes a DBWListConnector delete itself. Doing it
    // in the destructor body means the form's members and base class still exist while the
    // connector takes its preview down.
    if (listConnector) listConnector->release();
    listConnector = nullptr;
}

void TListDialogForm::initForm() {
    TQzBaseForm::initForm();
    RecreateListBar(panListCmd, ListToolbar);
    // The report preview has a panel of its own in place of the connector's scroll box.
    if (hasReport && !report) {
        ScrollBox->SetVisible(false);
        previewPanel = Panel(this, panList, "previewPanel", clCream);
        previewPanel->SetBevelOuter(bvNone);
        previewPanel->SetAlign(alClient);
        report = std::make_unique<DbFormReport>(this, &project, previewPanel->Widget());
        // The handler uses report without a check, so it is installed only after the report has
        // been made.
        SetMessageHandler(kMsgReportOrientation,
                          [this](TMessage& m) { report->orientationMessage(static_cast<int>(m.WParam)); });
        report->setup();
    }
    panMain->SetAlign(alNone);
    // Puts the page back to the remembered size, whatever alignment or size it had before;
    // fitParameterPage() can then only enlarge it.
    panMain->SetBounds(panMain->Left(), panMain->Top(), mainWidth, mainHeight);
    fitParameterPage();
}

namespace {
// Grows a container until every shown control placed in it fits inside with `margin` to spare
// (the controls inside those keep their designed, perhaps on purpose cut, sizes).
void GrowToFit(TWinControl* box, int margin) {
    // Starting from the present size means the box never shrinks. A box 600 wide holding a control
    // that ends at 620, with a margin of 6, grows to 626.
    int right = box->Width(), bottom = box->Height();
    for (int i = 0; i < box->ControlCount(); ++i) {
        TControl* c = box->Controls(i);
        // Aligned controls take their size from the container, so measuring them would tell
        // nothing about the room needed.
        if (!c->Visible() || c->Align() != alNone) continue;
        right = std::max(right, c->BoundsRight() + margin);
        bottom = std::max(bottom, c->BoundsBottom() + margin);
    }
    if (right != box->Width() || bottom != box->Height()) box->SetBounds(box->Left(), box->Top(), right, bottom);
}
}  // namespace

void TListDialogForm::fitParameterPage() {
    GrowToFit(panMain, panMain->BorderWidth());
    // a subclass that places the page again takes the fitted size
    mainWidth = panMain->Width();
    mainHeight = panMain->Height();
    // From here on each WM_SIZE posts a fit request; earlier size changes, made while the form is
    // still being built, post none.
    fitted_ = true;
    fitWindow();
}

void TListDialogForm::fitWindow() {
    // a maximised window is as large as the free area; restored, it opens at the page's size
    if (WindowState() != wsNormal || !panMain->Visible()) return;
    // The window is only ever enlarged. The resize this causes posts one more fit request, which
    // then finds enough room and changes nothing, so the exchange ends.
    if (ClientWidth() < panMain->BoundsRight()) SetClientWidth(panMain->BoundsRight());
    if (ClientHeight() < panMain->BoundsBottom()) SetClientHeight(panMain->BoundsBottom());
}

void TListDialogForm::DefaultHandler(TMessage& m) {
    // the window state is read once a resize has settled (a restore resizes before its state)
    if (m.Msg == kFitWindowMsg) {
        // The private message is used up here and does not reach the base class, whereas WM_SIZE
        // is passed on after the request is posted.
        fitWindow();
        return;
    }
    if (m.Msg == WM_SIZE && fitted_) PostMessage(Handle(), kFitWindowMsg, 0, 0);
    TQzBaseForm::DefaultHandler(m);
}

void TListDialogForm::placeParameterPage() {
    const int top = headerPanel && headerPanel->Visible() ? headerPanel->Top() + headerPanel->Height() : 0;
    // Top is set only when it differs, since this runs on every resize and on every change of
    // look.
    if (panMain->Top() != top) panMain->SetTop(top);
}

void TListDialogForm::Resizing(TWindowState state) {
    TQzBaseForm::Resizing(state);
    placeParameterPage();
}

void TListDialogForm::applyLook() {
    TQzBaseForm::applyLook();
    placeParameterPage();
    // One non-zero index is enough to show that the subclass has assigned pictures. All three are
    // then taken over, so index 0 remains usable for one of them.
    if (!imageList || !(pageWidthImage || pageHeightImage || pageOptImage)) return;
    actionManager->Images = imageList;
    PageWidthAct->ImageIndex = pageWidthImage;
    PageHeightAct->ImageIndex = pageHeightImage;
    PageOptAct->ImageIndex = pageOptImage;
    // The new pictures can change the button sizes, so the bar's width is worked out afresh.
    RecreateListBar(panListCmd, ListToolbar);
}

bool TListDialogForm::refreshRec(int) { return true; }

void TListDialogForm::sendSetup() {
    if (formCenter) formCenter->sendActionSetup(registeredConnector, &actionSetup);
}

// Sets the toolbar for the page being shown: page navigation is on only for the preview. The
// single entries are assigned after the two setters, so their values stand whatever the setters
// wrote.
void TListDialogForm::pageSetup(bool preview) {
    actionSetup.setEditing(0);
    actionSetup.setNavigation(preview ? 2 : 0);
    actionSetup.entries[DatasetActionSetup::Browse] = 0;
    actionSetup.entries[DatasetActionSetup::NavigationUpdate] = preview ? 3 : 0;
    actionSetup.entries[DatasetActionSetup::PageStatus] = 2;
    actionSetup.previewShown = preview;
    sendSetup();
    refreshModebox();
}

bool TListDialogForm::navigateRec(int operation) {
    if (report) return viewMode == 1 ? report->navigatePreview(operation) : true;
    if (!listConnector || viewMode != 1) return true;
    // Operations 8 to 11 become page codes -1 to -4. Any other operation turns no page, but the
    // current page number is still sent to the toolbar.
    switch (operation) {
        case 8: listConnector->showPage(-1); break;
        case 9: listConnector->showPage(-2); break;
        case 10: listConnector->showPage(-3); break;
        case 11: listConnector->showPage(-4); break;
        default: break;
    }
    actionSetup.currentPage = listConnector->getCurrentPage();
    sendSetup();
    return true;
}

bool TListDialogForm::printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) {
    // Only kind -2 prints. Any other kind switches pages, so the same command opens the preview
    // from the parameter page and leads back from the preview.
    if (kind != -2) {
        setPreviewMode(2);
        return true;
    }
    // A dialog marked hasReport never falls back to the connector; before initForm() has made the
    // report, the result is false.
    if (hasReport) return report && report->printReport(from, to, zoom, orientation, kind);
    if (listConnector) {
        // A cancelled print question, or a list that told its own refusal, is no failure to
        // report once more.
        return listConnector->print(from, to, kind, 0, ownPrint != 0) || listConnector->outcomeShown();
    }
    reportException(NotImplementedText(formCenter), "printRec()");
    return false;
}

void TListDialogForm::setZoom(int zoomCode) {
    if (report) {
        report->applyZoom(zoomCode);
        return;
    }
    if (!listConnector) {
        TQzBaseForm::setZoom(zoomCode);
        return;
    }
    // The connector path folds two codes into others: -5 becomes -2 (whole page) and -4 becomes -1
    // (page width). The report above receives the code unchanged. Code -3 passes through, and
    // DBWListConnector::fitPreview() treats it like the page width.
    if (zoomCode == -5) zoomCode = -2;
    if (zoomCode == -4) zoomCode = -1;
    listConnector->fitPreview(zoomCode);
}

void TListDialogForm::zoomExecute(TObject* sender) {
    if (sender == PageWidthAct || sender == PageHeightAct || sender == PageOptAct)
        setZoom(static_cast<int>(static_cast<TAction*>(sender)->Tag));
    else
        setPreviewMode(0);
}

void TListDialogForm::DataSetPrintExecute(int code) {
    // Only the three zoom codes get through; any other code becomes 0.
    const int zoom = code == -1 || code == -2 || code == -3 ? code : 0;
    if (report) report->printReport(0, 0, zoom, 0, -1);
    else TQzBaseForm::printRec(0, 0, zoom, 0, -1, 1);
}

void TListDialogForm::showProgress(int phase) {
    if (report) report->showProgress(phase);
}

void TListDialogForm::selectPrinter(int printer, int orientation) {
    if (report) report->selectPrinter(printer, orientation);
}

bool TListDialogForm::canClose(bool force) {
    // The report lets go before the base class decides whether the form may close.
    if (report) report->release();
    return TQzBaseForm::canClose(force);
}

void TListDialogForm::setPreviewMode(int mode) {
    // Mode 2 is resolved to a real page first: 1 becomes 0, and any other current mode becomes 1.
    if (mode == 2) mode = viewMode == 1 ? 0 : 1;
    // Stored before the pages change, so isPreviewActive() already gives the new answer when
    // pageSetup() sends the toolbar state.
    viewMode = mode;
    if (mode == 1) {
        panMain->SetAlign(alNone);
        panMain->SetVisible(false);
        panList->SetAlign(alClient);
        panList->SetVisible(true);
        // The layout must be settled before the preview starts, because the connector's
        // fitPreview() reads the size of the scroll area around its panel.
        AlignControls();
        pageSetup(true);
        if (hasReport) {
            if (report) report->printReport(0, 0, 0, 1, -1);
        } else if (!listConnector) {
            reportException(NotImplementedText(formCenter),
                            "Hiányzik a ListConnector."_a.c_str());
        } else if (listConnector->preview()) {
            // The page numbers are read only after a successful preview, since the connector
            // returns 0 for both while it has no printout.
            actionSetup.currentPage = listConnector->getCurrentPage();
            actionSetup.pageCount = listConnector->getPageCount();
            sendSetup();
        }
    } else if (mode == 0) {
        // Going back only swaps the panels and the toolbar state. The connector's job stays open
        // until the next preview() closes it or the form releases the connector.
        panMain->SetVisible(true);
        panList->SetAlign(alNone);
        panList->SetVisible(false);
        pageSetup(false);
        previewState = previewState == 2 ? 1 : previewState;
    }
}
