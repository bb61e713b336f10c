// Input validators of dialog edits. A validator sees the whole text of the edit after each
// change: IsValidInput refuses a text that can no longer become valid (the keystroke is then
// dropped) and may complete it (a picture fills in its literals as they become due); IsValid
// tells whether the text is complete.
//
// A picture describes the text character by character:
//   #  a digit            ?  a letter            &  a letter, made upper case
//   !  any character, made upper case            @  any character
//   ;  the next character stands for itself      ,  separates alternatives (the first that fits)
// every other character stands for itself (a letter matches in either case and is written as
// in the picture). A picture with "*", "[", "]", "{" or "}" is not understood: Picture gives
// prSyntax for it and the validator admits every text.
#pragma once
#include <string>
#include <vector>

class TValidator {
public:
    virtual ~TValidator();
    // Whether the text may stand while it is typed; it may be completed in place unless
    // `suppressFill` (a deletion, or a text set by the program).
    virtual bool IsValidInput(std::string& text, bool suppressFill);
    // Whether the text is complete.
    virtual bool IsValid(const char* text);
};

class TPictureValidator : public TValidator {
public:
    enum TPicResult { prComplete, prIncomplete, prEmpty, prError, prSyntax, prAmbiguous };

    // autoFill: literals are written as soon as the text reaches them.
    explicit TPictureValidator(const char* picture, bool autoFill = false);

    // The text against the picture; with `autoFill` the literals it has reached are appended.
    // prComplete: the whole picture is matched; prIncomplete: a beginning of it (prAmbiguous
    // when it is the beginning of more than one alternative: nothing is then filled in);
    // prEmpty: no text; prError: the text cannot become a match.
    TPicResult Picture(std::string& text, bool autoFill);
    bool IsValidInput(std::string& text, bool suppressFill) override;
    bool IsValid(const char* text) override;
    const std::string& GetPic() const { return picture_; }
    bool AutoFill() const { return autoFill_; }

private:
    struct Item {
        char kind;     // '#', '?', '&', '!', '@' or 0 for a literal
        char literal;
    };
    using Sequence = std::vector<Item>;
    // One alternative against the text: its result and, in `out`, the text as it would stand.
    static TPicResult Match(const Sequence& s, const std::string& text, bool autoFill, std::string& out);

    std::string picture_;
    bool autoFill_;
    bool syntaxError_ = false;
    std::vector<Sequence> alternatives_;
};
