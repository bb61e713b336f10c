// Reading the text of an RTF file: its paragraphs with their alignment and their runs of text
// with bold, italic, underline and font size. What a reader shows of a document is read; pictures,
// tables and fields keep only their text, and the groups that hold no text (font, colour and style
// tables, document information, "\*" destinations) are skipped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

struct Run {
    std::u16string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;  // font size in half points (RTF's default is 12 points)
};

struct Paragraph {
    enum Align { Left, Center, Right, Justify } align = Left;
    int leftIndent = 0;  // twips ("\li")
    std::vector<Run> runs;
    std::u16string Text() const;
};

struct Document {
    std::vector<Paragraph> paragraphs;
    // The paragraphs' texts, one per line.
    std::u16string PlainText() const;
};

// Throws std::runtime_error naming the fault when the text is not RTF: it does not start with
// "{\rtf", its groups are not balanced, or an escape is cut off. "\'hh" escapes are read in the
// document's ANSI code page ("\ansicpg", CP1250 when it names none or one we do not know),
// "\uN" as the Unicode character N followed by the "\ucN" (default 1) replacement characters.
Document Parse(std::string_view rtf);

}  // namespace rtf
