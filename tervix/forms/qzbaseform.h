// TQzBaseForm: the base of the module forms (data forms, list dialogs, menu pages, maintenance
// and frames windows). It adds a header panel with the form's caption in large cream-on-colour
// bold text, shown only while the form is maximized; dialog-style modal showing; for a form
// opened for a selection the title "<caller control's text> - <own caption>"; and the vertical
// placement of the form's main panel. TDialogForm: the base of the data dialog forms, whose main
// panel `panMain` keeps its designed size.
#pragma once
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/dbbaseform.h"

class TQzBaseForm : public TDbBaseForm {
public:
    template <class T>
    TQzBaseForm(TComponent* owner, T** global) : TDbBaseForm(owner, global) {
        construct();
    }
    explicit TQzBaseForm(TComponent* owner) : TDbBaseForm(owner) { construct(); }

    TModalResult ShowModal() override;
    void initForm() override;
    void applyLook() override;
    virtual void Resizing(TWindowState state);
    void applyImageList();
    // The caller control's text, " - " and the caption.
    AnsiString callerTitle() const;

    TPanel* headerPanel = nullptr;
    TLabel* captionLabel = nullptr;
    TShape* headerLine = nullptr;
    TComponent* glyphTargets[2] = {nullptr, nullptr};
    TImageList* imageList = nullptr;
    TWinControl* mainPanel = nullptr;
    int designedWidth = 0;
    int designedHeight = 0;
    // Bit 0: the main panel stretches vertically between the header and the bottom.
    int layoutFlags = 0;

protected:
    void DefaultHandler(TMessage& m) override;

private:
    void construct();
};

class TDialogForm : public TQzBaseForm {
public:
    template <class T>
    TDialogForm(TComponent* owner, T** global) : TQzBaseForm(owner, global) {
        construct();
    }
    explicit TDialogForm(TComponent* owner) : TQzBaseForm(owner) { construct(); }
    TPanel* panMain = nullptr;

protected:
    // Designs panMain as a client-aligned panel of the designed size and anchors; without anchors
    // it keeps that size, anchored only to the top and the bottom it keeps its width and
    // stretches vertically, otherwise it stays client-aligned.
    void designPanel(int width, int height, TAnchors anchors);

private:
    void construct();
};
