// The print library's message dialogs: five centred lines of at most 63 characters, a picture on
// the left and picture buttons underneath. TPrintErrorDialog (OK), TPrintInitDialog (go on or back,
// before a job), TYesNoDialog; ErrorMessageBox and YesNoMessageBox show them modally.
#pragma once
#include "platform/owl/window.h"

class TXyPrinter;

namespace pageout {
// Registers the library's dialog templates (done by every dialog's constructor).
void RegisterDialogTemplates();
// The help file of the library was asked for: the context (0 for its contents). No help viewer
// is installed here; the request is kept for whoever shows help (and for tests).
void ShowHelp(const char* file, int context);
int LastHelpContext();
int HelpRequests();
}  // namespace pageout

class TMsgDialog : public TDialog {
public:
    enum { Lines = 5, LineSize = 64 };

    TMsgDialog(TWindow* parent, const char* templ, const char* title, const char* l1, const char* l2,
               const char* l3, const char* l4, const char* l5);
    TMsgDialog(TWindow* parent, const char* templ, const char* title, const char* text, int align);

    void Init(const char* title);
    void SetTextPuffer(const char* l1, const char* l2, const char* l3, const char* l4, const char* l5);
    void SetTextPuffer(const char* text, int align);
    void SetTextAlign(int n);
    void SetupTexts();
    void SetText(const char* text, int align);
    void SetText(const char* l1, const char* l2, const char* l3, const char* l4, const char* l5);
    bool RestoreText();
    // The shown text of line i (1 to 5); empty for any other i.
    const char* GetText(int i);
    // Line i (1 to 5) of the text buffer.
    const char* GetLine(int i) const { return i >= 1 && i <= Lines ? text_[i - 1] : ""; }
    void HandleHelp();
    void HandleHelpIndex();
    virtual void SetDlgText() {}

    void SetupWindow() override;
    void EvCommand(int id) override;

protected:
    char text_[Lines][LineSize];
    int helpContext_ = 0;
    char query_[LineSize];

private:
    // Widens the dialog when a line is wider than its control.
    void fitLines();
};

class TPrintErrorDialog : public TMsgDialog {
public:
    TPrintErrorDialog(TWindow* parent, const char* title, const char* l1, const char* l2, const char* l3,
                      const char* l4, const char* l5);
    TPrintErrorDialog(TWindow* parent, const char* title, const char* text);
    void EvCommand(int id) override;
};

class TPrintInitDialog : public TMsgDialog {
public:
    TPrintInitDialog(TWindow* parent, const char* title, TXyPrinter* printer, const char* t1, const char* t2,
                     const char* t3, const char* t4, int target, bool mayCancel);
    void SetupWindow() override;
    void SetDlgText() override;
    void EvCommand(int id) override;
    void EvSysCommand(int id) override;
    // The picture shown for the target: 106, 107, 108, 109 or 902.
    int PictureId() const { return pictureId_; }

private:
    TXyPrinter* printer_;
    int target_;
    bool mayCancel_;
    char t_[4][64];
    int pictureId_;
};

class TYesNoDialog : public TMsgDialog {
public:
    TYesNoDialog(TWindow* parent, const char* title, const char* text);
    TYesNoDialog(TWindow* parent, const char* title, const char* l1, const char* l2, const char* l3, const char* l4,
                 const char* l5);
    void EvCommand(int id) override;
};

void ErrorMessageBox(TWindow* parent, const char* title, const char* text);
int YesNoMessageBox(TWindow* parent, const char* title, const char* text);
