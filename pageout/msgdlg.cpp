/*
 * Shows the message, yes/no and print start dialogs, which share one frame with five text lines.
 * The constructors register the templates and prepare the text, TMsgDialog::SetupWindow copies the
 * buffer text_ into the controls, and the EvCommand methods turn button ids into closing results.
 * SetTextPuffer changes the buffer alone, so an open dialog needs SetupTexts afterwards, which
 * SetText and RestoreText take care of. Help requests are recorded in two variables shared by all
 * dialogs.
 */
#include "pageout/msgdlg.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pageout/prnutil.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprofile.h"
#include "platform/sys/literal.h"

namespace pageout {

namespace {
// Stays -1 until the first help request, which sets it apart from 0, the context HandleHelpIndex
// passes.
int helpContext = -1;
int helpCount = 0;
}  // namespace

// Opens nothing and ignores the file name: it stores the context and counts the request, for
// LastHelpContext and HelpRequests to report.
void ShowHelp(const char*, int context) {
    helpContext = context;
    ++helpCount;
}
int LastHelpContext() { return helpContext; }
int HelpRequests() { return helpCount; }

void RegisterDialogTemplates() {
    // Both TMsgDialog constructors call this function, so the flag keeps the templates from being
    // registered again with each dialog.
    static bool done = false;
    if (done) return;
    done = true;
    // Builds the shared frame: panel, divider and the text lines with ids 981 to 985, at heights
    // 11, 21, 31, 41 and 51. The dialog's own items follow. SetupTexts, fitLines and GetText find
    // the lines by these ids, so they must change together.
    auto common = [](std::vector<TDlgItem> items) {
        std::vector<TDlgItem> all = {{TDlgItem::Panel, 900, "", 8, 8, 182, 55, 0, nullptr},
                                     {TDlgItem::Divider, 901, "", 0, 70, 199, 2, 0, nullptr}};
        for (int i = 0; i < 5; ++i) all.push_back({TDlgItem::Static, 981 + i, "", 48, 11 + 10 * i, 140, 11, 1, nullptr});
        all.insert(all.end(), items.begin(), items.end());
        return all;
    };
    const char* cap = "Nyomtatás"_cp;
    owl::RegisterDialogTemplate({"ERROR_DLG", cap, 20, 20, 199, 106,
                                 common({{TDlgItem::Picture, 903, "", 12, 12, 28, 39, 0, "pic_903.png"},
                                         {TDlgItem::DefButton, 10, "&O", 80, 76, 37, 25, 0, "btn_10.png"}})});
    owl::RegisterDialogTemplate({"INIT_DLG", cap, 20, 20, 199, 106,
                                 common({{TDlgItem::DefButton, 25, "&T", 49, 76, 47, 25, 0, "btn_25.png"},
                                         {TDlgItem::Button, 21, "&V", 113, 76, 41, 25, 0, "btn_21.png"}})});
    owl::RegisterDialogTemplate({"YESNO_DLG", cap, 20, 20, 199, 106,
                                 common({{TDlgItem::Picture, 902, "", 12, 12, 28, 39, 0, "pic_902.png"},
                                         {TDlgItem::DefButton, 14, "&I", 50, 76, 37, 25, 0, "btn_14.png"},
                                         {TDlgItem::Button, 15, "&N", 112, 76, 37, 25, 0, "btn_15.png"}})});
    owl::RegisterDialogTemplate({"ABORT_DLG", cap, 20, 20, 199, 106,
                                 common({{TDlgItem::Button, 16, "&S", 80, 76, 41, 25, 0, "btn_16.png"}})});
    owl::RegisterDialogTemplate({"PAGEPOS_DLG", "Nyomtatási kép"_cp, 32, 46, 192, 101,
                                 {{TDlgItem::Panel, 900, "", 8, 8, 176, 45, 0, nullptr},
                                  {TDlgItem::Static, 901, "A kért oldal száma :"_cp, 15, 19, 70, 10, 0, nullptr},
                                  {TDlgItem::Edit, 219, "", 86, 17, 87, 12, 0, nullptr},
                                  {TDlgItem::Divider, 902, "", 0, 63, 192, 2, 0, nullptr},
                                  {TDlgItem::DefButton, 10, "&O", 42, 71, 37, 25, 0, "btn_10.png"},
                                  {TDlgItem::Button, 12, "&M", 106, 71, 44, 25, 0, "btn_12.png"}}});
}

}  // namespace pageout

// ---- TMsgDialog -------------------------------------------------------------------------------

TMsgDialog::TMsgDialog(TWindow* parent, const char* templ, const char* title, const char* l1, const char* l2,
                       const char* l3, const char* l4, const char* l5)
    : TDialog(parent, (pageout::RegisterDialogTemplates(), templ)) {
    // The comma expression in the base initializer has registered the templates before TDialog is
    // given the template name.
    Init(title);
    SetTextPuffer(l1, l2, l3, l4, l5);
}

TMsgDialog::TMsgDialog(TWindow* parent, const char* templ, const char* title, const char* text, int align)
    : TDialog(parent, (pageout::RegisterDialogTemplates(), templ)) {
    Init(title);
    SetTextPuffer(text, align);
}

void TMsgDialog::Init(const char* title) {
    std::memset(text_, 0, sizeof text_);
    query_[0] = 0;
    helpContext_ = 0;
    // A null or empty title is not passed on, so the caption from the template stays.
    if (title && *title) SetCaption(title);
}

void TMsgDialog::SetTextPuffer(const char* l1, const char* l2, const char* l3, const char* l4, const char* l5) {
    std::memset(text_, 0, sizeof text_);
    // Null or empty arguments leave their line blank in place; the lines after them do not move
    // up.
    const char* l[Lines] = {l1, l2, l3, l4, l5};
    for (int i = 0; i < Lines; ++i)
        if (l[i] && *l[i]) xstrncpy(text_[i], l[i], LineSize);
}

void TMsgDialog::SetTextPuffer(const char* text, int align) {
    std::memset(text_, 0, sizeof text_);
    if (!text) return;
    // The result of MakeUp serves as the number of lines, from which SetTextAlign works out the
    // vertical position.
    int n = MakeUp(text, Lines, LineSize, &text_[0][0]);
    if (align) SetTextAlign(n);
}

// Centres n lines among the five: one goes to index 2, two to indexes 1 and 2, three to 1 to 3,
// while four or five stay at the top. The lines have to stand at the top of the buffer beforehand.
// With n below 1 the lines that hold text are counted instead.
void TMsgDialog::SetTextAlign(int n) {
    if (n < 1) {
        n = 0;
        for (auto& l : text_)
            if (l[0]) ++n;
    }
    // A copy is needed because `place` clears text_ first and its source and target rows overlap.
    char old[Lines][LineSize];
    std::memcpy(old, text_, sizeof old);
    auto place = [&](int count, int first) {
        std::memset(text_, 0, sizeof text_);
        for (int i = 0; i < count; ++i) std::memcpy(text_[first + i], old[i], LineSize);
    };
    switch (n) {
        case 1: place(1, 2); break;
        case 2: place(2, 1); break;
        case 3: place(3, 1); break;
        case 4: std::memset(text_[4], 0, LineSize); break;
        default: break;
    }
}

void TMsgDialog::SetupTexts() {
    for (int i = 0; i < Lines; ++i) SetDlgItemText(981 + i, text_[i]);
    fitLines();
}

// A line wider than its control (a long file name, upper-cased) would be clipped: the dialog
// grows by the difference. The panel, the divider and the lines widen; what stands right of the
// lines' left edge (the buttons) moves by half, so it stays centred; the picture stays.
void TMsgDialog::fitLines() {
    QWidget* w = GetWidget();
    auto* first = qobject_cast<QLabel*>(Item(981));
    if (!w || !first) return;
    // Holds the widest text in pixels, with 8 added as a margin.
    int need = 0;
    for (int i = 0; i < Lines; ++i)
        if (auto* l = qobject_cast<QLabel*>(Item(981 + i)))
            need = std::max(need, l->fontMetrics().horizontalAdvance(l->text()) + 8);
    // Copied, not referenced, because the loop below changes the geometry of this very label while
    // the others are still compared with it.
    const QRect lines = first->geometry();
    const int delta = need - lines.width();
    // The dialog grows but does not shrink: after a long text the labels stay wide, so a shorter
    // one ends here. A text of 250 pixels in a label of 210 needs 258, which widens the dialog by
    // 48 and moves the buttons by 24.
    if (delta <= 0) return;
    // Direct children are enough, since widgets nested deeper are placed relative to their own
    // parent and move with it.
    for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        QRect r = c->geometry();
        if (r.left() <= lines.left() && r.right() >= lines.right()) r.setWidth(r.width() + delta);
        else if (r.left() >= lines.left()) r.moveLeft(r.left() + delta / 2);
        c->setGeometry(r);
    }
    w->setFixedSize(w->width() + delta, w->height());
}

void TMsgDialog::SetText(const char* text, int align) {
    SetTextPuffer(text, align);
    SetupTexts();
}

void TMsgDialog::SetText(const char* l1, const char* l2, const char* l3, const char* l4, const char* l5) {
    SetTextPuffer(l1, l2, l3, l4, l5);
    SetupTexts();
}

bool TMsgDialog::RestoreText() {
    // The buffer has to be refilled first, as SetupTexts shows whatever it holds at that moment.
    SetDlgText();
    SetupTexts();
    return true;
}

// Lines count from 1 here, and a number outside 1 to 5 gives an empty text. The text comes from
// the control, not from text_. The returned pointer leads to query_, so the next call overwrites
// it.
const char* TMsgDialog::GetText(int i) {
    query_[0] = 0;
    if (i >= 1 && i <= Lines) xstrncpy(query_, GetDlgItemText(980 + i).c_str(), sizeof query_);
    return query_;
}

void TMsgDialog::SetupWindow() {
    // Both F1 entries arrive in EvCommand as ids 206 and 209, the help for this dialog and the
    // help index.
    SetAccelerators({{VK_F1, false, false, 206}, {VK_F1, false, true, 209}});
    TDialog::SetupWindow();
    SetupTexts();
    // Comes last because SetupTexts may widen the dialog, which would put it off centre.
    Center();
}

void TMsgDialog::HandleHelp() {
    // A context of 0, the value set by Init, means the dialog has no topic of its own, so the
    // index is asked for.
    if (helpContext_) pageout::ShowHelp("PRINT.HLP", helpContext_);
    else HandleHelpIndex();
}

void TMsgDialog::HandleHelpIndex() { pageout::ShowHelp("PRINT.HLP", 0); }

void TMsgDialog::EvCommand(int id) {
    if (id == 206) HandleHelp();
    else if (id == 209) HandleHelpIndex();
    else TDialog::EvCommand(id);
}

// ---- TPrintErrorDialog ------------------------------------------------------------------------

TPrintErrorDialog::TPrintErrorDialog(TWindow* parent, const char* title, const char* l1, const char* l2,
                                     const char* l3, const char* l4, const char* l5)
    : TMsgDialog(parent, "ERROR_DLG", title, l1, l2, l3, l4, l5) {}

TPrintErrorDialog::TPrintErrorDialog(TWindow* parent, const char* title, const char* text)
    : TMsgDialog(parent, "ERROR_DLG", title, text, 1) {}

void TPrintErrorDialog::EvCommand(int id) {
    if (id == 10) CloseWindow(2);
    else TMsgDialog::EvCommand(id);
}

// ---- TPrintInitDialog -------------------------------------------------------------------------

namespace {
// Targets 32, 64 and 256 have no case here and get 902. A new picture id also needs its file name
// in the TPrintInitDialog constructor, or pic_902.png is shown for it.
int pictureFor(int target) {
    switch (target) {
        case 1: return 106;
        case 2: return 107;
        case 4:
        case 8: return 109;
        case 16:
        case 128:
        case 512: return 108;
        default: return 902;
    }
}
// For these targets the device and port lines come from printer_, and SetupWindow adds the printer
// setup entry to the system menu.
bool printerTarget(int t) { return t == 1 || t == 2 || t == 128 || t == 256 || t == 512; }
}  // namespace

TPrintInitDialog::TPrintInitDialog(TWindow* parent, const char* title, TXyPrinter* printer, const char* t1,
                                   const char* t2, const char* t3, const char* t4, int target, bool mayCancel)
    : TMsgDialog(parent, "INIT_DLG", title, nullptr, 1),
      printer_(printer),
      target_(target),
      mayCancel_(mayCancel),
      pictureId_(pictureFor(target)) {
    // The base got no text because the lines depend on the target and are put together in
    // SetDlgText. The four texts are copied, so the caller's strings need not outlive the
    // constructor.
    const char* t[4] = {t1, t2, t3, t4};
    for (int i = 0; i < 4; ++i) {
        t_[i][0] = 0;
        xstrncpy(t_[i], t[i] ? t[i] : "", sizeof t_[i]);
    }
    // The picture depends on the target, so it is added here and is not part of the INIT_DLG
    // template.
    const char* face = pictureId_ == 106 ? "pic_106.png" : pictureId_ == 107 ? "pic_107.png"
                       : pictureId_ == 108 ? "pic_108.png" : pictureId_ == 109 ? "pic_109.png" : "pic_902.png";
    // 48 x 64 pixels at (20, 20), in dialog units.
    AddItem({TDlgItem::Picture, pictureId_, "", 13, 12, 32, 39, 0, face});
}

void TPrintInitDialog::SetDlgText() {
    const char* first = "";
    switch (target_) {
        case 1: first = "Nyomtatási kép?"_cp; break;
        case 2:
        case 32:
        case 256: first = "Nyomtatás?"_cp; break;
        case 4: first = "Adat exportálás?"_cp; break;
        case 8: first = "File-ba nyomtatás?"_cp; break;
        case 16:
        case 128:
        case 512: first = "Karakteres nyomtatás?"_cp; break;
        case 64: first = "Nyomtatás..."_cp; break;
        default: break;
    }
    char l4[128], l5[128];
    // A name of 28 characters or more stands alone, which keeps the line short; `port` does the
    // same from 24 on. A port "LPT1" becomes "csatlakoztatva: LPT1".
    auto device = [&](const char* name, char* out) {
        if (std::strlen(name) < 28) std::snprintf(out, 128, "%s nyomtatóra"_cp, name);
        else xstrncpy(out, name, 128);
    };
    auto port = [&](const char* name, char* out) {
        if (std::strlen(name) < 24) std::snprintf(out, 128, "csatlakoztatva: %s", name);
        else xstrncpy(out, name, 128);
    };
    if (printerTarget(target_)) {
        // Without a printer both names are empty and the lines show just the fixed words.
        const char* dev = printer_ ? printer_->GetSetup().GetDeviceName() : "";
        const char* out = printer_ ? printer_->GetSetup().GetOutputName() : "";
        device(dev, l4);
        port(out, l5);
        SetTextPuffer(first, t_[0], t_[1], l4, l5);
    } else if (target_ == 16 || target_ == 32) {
        // These two targets take the device and port names from the third and fourth texts given
        // to the constructor, not from printer_.
        device(t_[2], l4);
        port(t_[3], l5);
        SetTextPuffer(first, t_[0], t_[1], l4, l5);
    } else if (target_ == 4 || target_ == 8) {
        SetTextPuffer(first, t_[0], t_[1], t_[2], "file-ba");
    } else if (target_ == 64) {
        SetTextPuffer(first, "", t_[0], t_[1], "");
    } else {
        SetTextPuffer(first, t_[0], t_[1], t_[2], t_[3]);
    }
}

void TPrintInitDialog::SetupWindow() {
    // Has to run before the base method, which copies the buffer into the controls.
    SetDlgText();
    TMsgDialog::SetupWindow();
    // Without the right to cancel, button 21 and the close entry are disabled here, and EvCommand
    // also drops IDCANCEL, which the Escape key sends.
    if (!mayCancel_) {
        EnableDlgItem(21, false);
        GreySystemClose();
    }
    if (printerTarget(target_)) {
        AddSystemMenuSeparator();
        AddSystemMenuItem(210, "Nyomtató beállítás"_cp);
    }
}

void TPrintInitDialog::EvCommand(int id) {
    if (id == 25) CloseWindow(1);
    else if (id == 21) CloseWindow(2);
    else if (id == IDCANCEL) {
        if (mayCancel_) CloseWindow(2);
    } else TMsgDialog::EvCommand(id);
}

void TPrintInitDialog::EvSysCommand(int id) {
    if (id == 210 && printer_) {
        printer_->Setup(this);
        // The setup may have picked another device, so the lines are built anew and then shown;
        // either call alone would leave the old names on screen.
        SetDlgText();
        SetupTexts();
    }
}

// ---- TYesNoDialog -----------------------------------------------------------------------------

TYesNoDialog::TYesNoDialog(TWindow* parent, const char* title, const char* text)
    : TMsgDialog(parent, "YESNO_DLG", title, text, 1) {}

TYesNoDialog::TYesNoDialog(TWindow* parent, const char* title, const char* l1, const char* l2, const char* l3,
                           const char* l4, const char* l5)
    : TMsgDialog(parent, "YESNO_DLG", title, l1, l2, l3, l4, l5) {}

void TYesNoDialog::EvCommand(int id) {
    // The 6 and 7 are what callers of YesNoMessageBox compare with, so they must not change on
    // their own.
    if (id == 14) CloseWindow(6);
    else if (id == 15) CloseWindow(7);
    else TMsgDialog::EvCommand(id);
}

// ---- functions --------------------------------------------------------------------------------

void ErrorMessageBox(TWindow* parent, const char* title, const char* text) {
    TPrintErrorDialog d(parent, title, text);
    d.Execute();
}

int YesNoMessageBox(TWindow* parent, const char* title, const char* text) {
    TYesNoDialog d(parent, title, text);
    return d.Execute();
}
