// A text control that shows a rich-text document: an RTF file with its paragraphs, alignment,
// bold, italic, underline and font sizes, or, with PlainText set, plain CP1250 text.
#pragma once
#include "platform/sys/classes.h"
#include "platform/vcl/controls.h"

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* owner);
    ~TRichEdit() override;

    // The text's lines without their formatting; a change shows at once, as plain text.
    TStringList& Lines() { return lines_; }
    AnsiString Text() const { return lines_.Text(); }

    // Whether LoadFromFile reads plain text instead of RTF.
    bool PlainText() const { return plainText_; }
    void SetPlainText(bool on) { plainText_ = on; }

    // Shows the file: RTF, or CP1250 text with PlainText set. Throws EFOpenError when it cannot
    // be read and EConvertError when it is not RTF; the control then keeps what it showed.
    void LoadFromFile(const AnsiString& path);

    void SetReadOnly(bool on);
    void SetWordWrap(bool on);
    TNotifyEvent OnChange;

private:
    void ShowLines();
    TStringList lines_;
    bool plainText_ = false;
    bool syncing_ = false;
};
