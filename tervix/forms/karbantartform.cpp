/*
 * Implements two tabbed host windows: one lists maintenance tasks in a grid beside their pages,
 * the other shows data frames on tabs. addFrame gives a frame its own sheet and stores it in the
 * frames list; the window then owns it and deletes it in its destructor. runFrames comes
 * afterwards and loads the frames in that order. List row, page and frame position must stay in
 * step, because the task list picks a page by row number. Task frames send their messages through
 * the hosting window's FormCenter and stay silent without one.
 */
#include "tervix/forms/karbantartform.h"

#include "platform/sys/literal.h"
#include "platform/vcl/dbgrids.h"
#include "vclkit/Gridhelper.h"

TKarbantartForm* KarbantartForm = nullptr;
TDbFramesForm* DbFramesForm = nullptr;

// ---- task frame ---------------------------------------------------------------------------------

TQzKarbantartasFrame::TQzKarbantartasFrame(TDbBaseForm* host, const AnsiString& title)
    : TPanel(host),
      formCenter(host ? host->getFormCenter() : nullptr),
      connector(host ? host->getConnector() : nullptr),
      title(title) {
    SetBevelOuter(bvNone);
    SetCaption("");
    SetAlign(alClient);
}

TQzKarbantartasFrame::~TQzKarbantartasFrame() = default;

void TQzKarbantartasFrame::reportMessage(const AnsiString& text, const char* caption) {
    if (formCenter) formCenter->showMessage(connector, text, caption);
}

namespace {
// The general texts, read on first use and kept for the rest of the run.
const AnsiString& GeneralText(FormCenter* fc, const char* key, AnsiString& kept, bool& read) {
    // The flag is set only after a real read, so a call without a FormCenter does not fix an empty
    // text for good.
    if (!read && fc) {
        kept = FormTextOrKey(fc, key);
        read = true;
    }
    return kept;
}
// Shared by all task frames: the first one that needs a text reads it through its own FormCenter,
// and the others reuse it.
AnsiString errorText, successText;
bool errorRead = false, successRead = false;
}  // namespace

void TQzKarbantartasFrame::showError(const char* text, const char* detail, int) {
    if (!formCenter) return;
    // Only null falls back to the general text; an empty string is shown as given.
    const AnsiString shown = text ? AnsiString(text) : GeneralText(formCenter, "msg_error_in_general", errorText, errorRead);
    formCenter->showError(connector, shown, detail, nullptr);
}

void TQzKarbantartasFrame::showSuccess(const char* text, const char* detail, int) {
    if (!formCenter) return;
    const AnsiString shown =
        text ? AnsiString(text) : GeneralText(formCenter, "msg_success_in_general", successText, successRead);
    formCenter->showSuccess(connector, shown, detail, nullptr);
}

int TQzKarbantartasFrame::askYesNo(const char* text, const char* detail) {
    // With no FormCenter nothing is asked and the answer is 0.
    return formCenter ? formCenter->askYesNo(connector, text, detail) : 0;
}

void TQzKarbantartasFrame::setBrowseFields(const BrowseFieldEntry* table) {
    if (!table) {
        browseFields_.reset();
        return;
    }
    if (!table[0].control) return;
    // The copy is finished before it replaces the old one, so the argument may even point into the
    // current copy. The closing empty entry is stored too: a table of 3 controls is kept as 4
    // entries.
    auto copy = std::make_unique<std::vector<BrowseFieldEntry>>();
    for (const BrowseFieldEntry* e = table; e->control; ++e) copy->push_back(*e);
    copy->push_back(BrowseFieldEntry{});
    browseFields_ = std::move(copy);
}

// ---- pages --------------------------------------------------------------------------------------

FramePages::FramePages(TWinControl* area) {
    // Both windows start with such an empty object in their initializer lists, because the area
    // panel is built only in the constructor body. AddPage needs an object made with a real area.
    if (!area) return;
    control_ = new TPageControl(area);
    control_->Name = "pageFunc";
    control_->SetParent(area);
    control_->SetAlign(alClient);
}

TTabSheet* FramePages::AddPage(const AnsiString& caption) {
    auto* sheet = new TTabSheet(control_);
    sheet->SetCaption(caption);
    sheet->SetPageControl(control_);
    pages_.push_back({caption, sheet});
    // The first page becomes the active one; pages added later leave the selection alone.
    if (control_->ActivePageIndex() < 0) control_->SetActivePageIndex(0);
    return sheet;
}

void FramePages::SetActivePageIndex(int index) {
    // An object without a control has no pages, so the range test also keeps the null control from
    // being used.
    if (index >= 0 && index < PageCount()) control_->SetActivePageIndex(index);
}

// ---- maintenance window -------------------------------------------------------------------------

namespace {
TPanel* MakeArea(TWinControl* parent) {
    auto* p = new TPanel(parent);
    p->SetParent(parent);
    p->SetBevelOuter(bvNone);
    p->SetCaption("");
    p->SetAlign(alClient);
    return p;
}
}  // namespace

TKarbantartForm::TKarbantartForm(TComponent* owner, TKarbantartForm** global)
    : TDialogForm(owner, global ? global : &KarbantartForm), pageArea(nullptr), pageFunc(nullptr) {
    SetCaption("Karbantartás"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(752);
    SetClientHeight(443);
    designPanel(752, 443, TAnchors());
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(panMain);
    GroupBox1->SetCaption(" Műveletek "_a);
    GroupBox1->SetWidth(229);
    GroupBox1->SetAlign(alLeft);
    GroupBox1->SetColor(13623782);
    pageArea = MakeArea(panMain);
    pageArea->SetPadding(4, 0, 0, 0);
    // Only the control pointer and the still empty page list are copied; the page control itself
    // is owned by pageArea.
    pageFunc = FramePages(pageArea);

    funcList = new TClientDataSet(this);
    // The definitions must be in place before CreateDataSet, which builds the in-memory table from
    // them; the fields can be looked up by name only after that.
    funcList->FieldDefs()->Add("kod", ftInteger);
    funcList->FieldDefs()->Add("nev", ftString, 50);
    funcList->CreateDataSet();
    funcList->FieldByName("kod")->SetDisplayLabel("Sorszám"_a);
    funcList->FieldByName("nev")->SetDisplayLabel("Művelet"_a);
    funcSource = new TDataSource(this);
    funcSource->SetDataSet(funcList);
    gridFunc = new TDBGrid(this);
    gridFunc->SetParent(GroupBox1);
    gridFunc->SetAlign(alClient);
    gridFunc->SetColor(clCream);
    gridFunc->SetOptions(dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection | dgTitleClick |
                        dgTitleHotTrack | dgTitles);
    gridFunc->SetDefaultRowHeight(17);
    gridFunc->SetDataSource(funcSource);
    customizer_ = std::make_unique<GridCustomizer>(gridFunc, clNone, clNone);
    customizer_->addColumn("nev", 200);
    SetupGridLook(customizer_.get(), 0, 15333114, 16711680);
    // Record numbers start at 1 and page indexes at 0, so row 3 shows page 2. The browse test
    // keeps a row that is being inserted or edited from switching pages.
    funcList->AfterScroll = [this](TDataSet* ds) {
        if (ds->RecNo() >= 1 && ds->State() == dsBrowse) pageFunc.SetActivePageIndex(ds->RecNo() - 1);
    };

    actionSetup.setEditing(0);
    actionSetup.entries[DatasetActionSetup::Refresh] = 2;
    actionSetup.entries[DatasetActionSetup::RefreshUpdate] = 3;
    actionSetup.setNavigation(1);
    actionSetup.entries[DatasetActionSetup::Browse] = 0;
    actionSetup.entries[DatasetActionSetup::NavigationUpdate] = 0;
    actionSetup.gridSource = funcSource;
}

TKarbantartForm::~TKarbantartForm() {
    // The customizer works on gridFunc, so it goes first, while the grid still exists; the form
    // frees the grid later as its owner.
    customizer_.reset();
    // Frames are deleted while their parent sheets still exist. A VCL control leaves its parent
    // and owner as it is destroyed, so neither frees it a second time.
    for (TQzKarbantartasFrame* f : frames) delete f;
    frames.clear();
}

void TKarbantartForm::addFrame(TWinControl*, TQzKarbantartasFrame* frame, bool wanted) {
    if (!frame) return;
    if (!wanted) {
        delete frame;
        return;
    }
    // The tab takes the title now, while runFrames reads it again for the list, so a title should
    // be final before the frame is added.
    TTabSheet* sheet = pageFunc.AddPage(frame->title);
    frame->SetParent(sheet);
    frame->SetAlign(alClient);
    frames.push_back(frame);
}

bool TKarbantartForm::runFrames(void*) {
    // Emptying the list first lets the method run again without listing tasks twice.
    funcList->EmptyDataSet();
    int number = 0;
    for (TQzKarbantartasFrame* f : frames) {
        funcList->Append();
        funcList->FieldByName("kod")->SetAsInteger(++number);
        funcList->FieldByName("nev")->SetAsString(f->title);
        funcList->Post();
        f->refreshFrame();
    }
    // Returning to the first row lets the scroll handler bring up the first task's page to match.
    funcList->First();
    return true;
}

bool TKarbantartForm::refreshRec(int) {
    // The task list is not rebuilt here, so the selected task and its page stay as they are.
    for (TQzKarbantartasFrame* f : frames) f->refreshFrame();
    return false;
}

// ---- frames window ------------------------------------------------------------------------------

TDbFramesForm::TDbFramesForm(TComponent* owner, TDbFramesForm** global)
    : TDialogForm(owner, global ? global : &DbFramesForm), pageArea(nullptr), pageFunc(nullptr) {
    SetCaption("DBFrame keret");
    SetFormStyle(fsMDIChild);
    SetClientWidth(770);
    SetClientHeight(440);
    designPanel(770, 440, TAnchors());
    pageArea = MakeArea(panMain);
    pageFunc = FramePages(pageArea);
    actionSetup.setEditing(0);
    actionSetup.setNavigation(1);
    actionSetup.entries[DatasetActionSetup::Browse] = 0;
    actionSetup.entries[DatasetActionSetup::NavigationUpdate] = 0;
}

TDbFramesForm::~TDbFramesForm() {
    // As in the maintenance window, frames go before the sheets that hold them.
    for (TDbFrame* f : frames) delete f;
    frames.clear();
}

void TDbFramesForm::addFrame(TWinControl*, TDbFrame* frame) {
    if (!frame) return;
    TTabSheet* sheet = pageFunc.AddPage(frame->title);
    frame->SetParent(sheet);
    frame->SetAlign(alClient);
    frames.push_back(frame);
}

bool TDbFramesForm::runFrames() {
    for (TDbFrame* f : frames) f->run();
    return true;
}

void TDbFramesForm::initForm() {
    TDialogForm::initForm();
    // Frames must be added before this point, since the page count is judged here. A single frame
    // loses its tab, is activated explicitly so that its content shows, and lends the window its
    // caption; with two or more, the tabs and the general caption stay.
    if (pageFunc.PageCount() == 1) {
        pageFunc.Page(0).sheet->SetTabVisible(false);
        pageFunc.SetActivePageIndex(0);
        SetCaption(pageFunc.Page(0).caption);
    }
}
