/*
 * Shows rich or plain text in a QTextEdit and keeps a plain copy of it in lines_. Typing flows
 * from the editor into lines_, and a change of lines_ flows back through ShowLines. Each direction
 * would set off the other, so syncing_ is raised while one side is being written. Loading RTF
 * fills both sides itself, because the formatting exists only in the editor.
 */
#include "platform/vcl/richedit.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/sys/codepage.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/rtftext.h"

namespace {

Qt::Alignment ToQAlign(rtf::Paragraph::Align a) {
    switch (a) {
        case rtf::Paragraph::Center: return Qt::AlignHCenter;
        case rtf::Paragraph::Right: return Qt::AlignRight;
        case rtf::Paragraph::Justify: return Qt::AlignJustify;
        case rtf::Paragraph::Left: break;
    }
    return Qt::AlignLeft;
}

// The length is passed along, so a zero character inside the text does not cut it short.
QString ToQString(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// The document's paragraphs and runs in the editor, each run with its own character format.
void ShowDocument(QTextEdit* editor, const rtf::Document& doc) {
    QTextDocument* target = editor->document();
    target->clear();
    QTextCursor cursor(target);
    // Only the family is used below: all runs appear in the editor's own font family, with weight,
    // slant, underline and size from the document.
    const QFont base = editor->font();
    for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
        const rtf::Paragraph& p = doc.paragraphs[i];
        QTextBlockFormat block;
        block.setAlignment(ToQAlign(p.align));
        // An inch has 1440 twips, and 1440 / 96 = 15, so an indent of 720 becomes 48 pixels.
        block.setLeftMargin(p.leftIndent / 15.0);  // twips to pixels at 96 dots per inch
        // A cleared document still holds one empty block. The first paragraph takes it over;
        // inserting a block there would leave a blank line on top.
        if (i == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        for (const rtf::Run& r : p.runs) {
            QTextCharFormat format;
            format.setFontFamilies(QStringList{base.family()});
            format.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(r.italic);
            format.setFontUnderline(r.underline);
            // Half-points to points: 24 becomes 12. Qt wants a size above zero, and the parser
            // accepts only positive ones.
            format.setFontPointSize(r.halfPoints / 2.0);
            cursor.insertText(ToQString(r.text), format);
        }
    }
    editor->moveCursor(QTextCursor::Start);
}

}  // namespace

TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner) {
    auto* e = new QTextEdit;
    e->setAcceptRichText(false);
    bounds_[2] = 185;
    bounds_[3] = 89;
    SetWidget(e);
    lines_.OnChange = [this](TStrings*) { ShowLines(); };
    QObject::connect(e, &QTextEdit::textChanged, e, [this] {
        if (syncing_) return;
        // SetText triggers lines_.OnChange; without the flag ShowLines would replace the text
        // under the user's cursor and drop its formatting.
        syncing_ = true;
        lines_.SetText(vcl::FromQ(static_cast<QTextEdit*>(Widget())->toPlainText()));
        // Lowered before OnChange fires, so a handler that edits Lines() still gets its change
        // shown.
        syncing_ = false;
        FireNotify(OnChange);
    });
}

// The handler captures this, so it is removed before the members are destroyed.
TRichEdit::~TRichEdit() { lines_.OnChange = nullptr; }

void TRichEdit::ShowLines() {
    if (syncing_) return;
    auto* e = static_cast<QTextEdit*>(Widget());
    if (!e) return;
    // setPlainText emits textChanged; the flag keeps that from writing the same text back into
    // lines_.
    syncing_ = true;
    QStringList parts;
    for (int i = 0; i < lines_.Count(); ++i) parts << vcl::ToQ(lines_[i]);
    e->setPlainText(parts.join(QLatin1Char('\n')));
    syncing_ = false;
}

void TRichEdit::LoadFromFile(const AnsiString& path) {
    std::string bytes;
    if (!sys::ReadFileBytes(path, bytes))
        throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    if (plainText_) {
        lines_.SetText(AnsiString(std::move(bytes)));
        return;
    }
    // Parsed into a local document first: if Parse throws, neither lines_ nor the editor has been
    // touched.
    rtf::Document doc;
    try {
        doc = rtf::Parse(bytes);
    } catch (const std::runtime_error& e) {
        throw EConvertError("\"" + path + "\": " + AnsiString(e.what()));
    }
    auto* e = static_cast<QTextEdit*>(Widget());
    // Held over both writes. Otherwise SetText would show the text unformatted, and each insertion
    // by ShowDocument would rewrite lines_ and fire OnChange; this way a load fires it once, at
    // the end.
    syncing_ = true;
    lines_.SetText(AnsiString(sys::FromUtf16(doc.PlainText())));
    if (e) ShowDocument(e, doc);
    syncing_ = false;
    FireNotify(OnChange);
}

void TRichEdit::SetReadOnly(bool on) {
    if (auto* e = static_cast<QTextEdit*>(Widget())) e->setReadOnly(on);
}

void TRichEdit::SetWordWrap(bool on) {
    if (auto* e = static_cast<QTextEdit*>(Widget())) e->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}
