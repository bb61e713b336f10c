// Small utilities shared by the whole program: C strings and text lists, a separator tokenizer,
// time stamp, version and host texts, the language table, keyboard assignments and the
// program's binary resources; with them the record fields' helpers of platform/sys/fieldcodes.h
// (four-character codes, the leading number of a text, the bounded copy).
//
// Letter case follows the CP1250 letters (accented Hungarian letters included). A separator set
// is a text of separator characters; a null set means ",;".
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/sys/fieldcodes.h"

class TStrings;

// ---- C strings ----------------------------------------------------------------------------
// <0, 0, >0 ignoring letter case; null compares as the empty text.
int StrICompare(const char* a, const char* b);
// A new[] copy; null for null.
char* StrDupNew(const char* text);
// Every `from` becomes `to`.
char* ReplaceChar(char* text, char from, char to);
// *array becomes a new[] array holding its old contents and `text`; the old one is freed.
void StrAppendRealloc(char** array, const char* text);
// mode 1: upper case, any other mode: lower case; in place.
char* SetStringCase(char* text, int mode);
// Upper case in place.
char* StrUpper(char* text);
// Removes one leading double quote, then one trailing double quote; in place.
char* StripQuotes(char* text);
// size-1 copies of the character, then NUL.
char* StrFill(char* buffer, size_t size, char c);
// The first min(length, width-1) characters, blanks up to width-1 characters, NUL at width-1.
char* PadFields(char* target, const char* text, size_t width);
// The text without any occurrence of the character.
void RemoveChar(AnsiString& out, const AnsiString& text, char c);

// ---- text lists -------------------------------------------------------------------------------
// Empties the list and adds the maximal runs of non-separator characters; true when at least
// one item was added.
bool SplitString(TStrings& out, const AnsiString& text, const char* separators = nullptr);
// Empties the vector and adds the fields between separators, empty fields included ("" gives
// one empty field); the number of fields.
int SplitTokens(std::vector<AnsiString>& out, const AnsiString& text, const char* separators = nullptr);
void JoinStrings(AnsiString& out, const TStrings& list, const AnsiString& separator);
void JoinTokens(AnsiString& out, const std::vector<AnsiString>& items, const AnsiString& separator);
// Quote-aware split at `separator` (the blank when 0); CR, LF and tab are dropped; a separator
// inside quotes stays in the item; empty items are dropped except the last. Appends to `out`
// after emptying it; true.
bool SplitToList(TStrings& out, const AnsiString& text, char separator);
// The number of separators before the last character, plus 1 when the text is not empty.
int CountTokens(const char* text, char separator);
// Splits at the separators before the last character into a new[] array of new[] items ended
// by a null entry; `out` is null and the result 0 when CountTokens is 0. Free it with
// FreeStringArray.
int SplitToArray(const char* text, char**& out, char separator);
void FreeStringArray(char** array);

// ---- tokenizer ----------------------------------------------------------------------------
// Tokens of a text between single separator characters; a separator in the first position
// belongs to the first token, two separators in a row give an empty token, a separator at the
// very end gives none. Tokens are cut to the maximum length.
class StringTokenizer {
public:
    StringTokenizer(int maxLength, const char* text, char separator) { Reset(maxLength, text, separator); }
    void Reset(int maxLength, const char* text, char separator);
    // The next token, or null at the end; valid until the next call.
    const char* Next();

private:
    std::vector<char> token_;
    const char* text_ = nullptr;   // not owned
    const char* pos_ = nullptr;
    const char* nextSep_ = nullptr;
    size_t length_ = 0;
    char separator_ = ',';
    size_t maxLength_ = 0;
};

// ---- time, version, host ----------------------------------------------------------------
// "%4d.%02d.%02d. %02d:%02d:%02d" of the current local time, or "%4d.%02d.%02d." without time.
AnsiString FormatTimestamp(bool withTime);
AnsiString FormatTimestamp(const std::tm& time, bool withTime);
// The program's version (major.minor.release.build of the build): kind 1 "%d", 2 "%d.%d",
// 3 "%d.%d.%d", any other "%d.%d.%d.%d".
AnsiString GetFileVersionText(int kind);
// The program's version as every window shows it: "v" and the build's version as the build
// names it ("v0.1.0").
AnsiString ProgramVersionText();
// The same of a version text "major.minor.release.build": each part its leading decimal number,
// missing parts 0.
AnsiString VersionText(const char* version, int kind);
// 6.4.2016.1016 -> 6.4-2016.10.16, 6.4.2016.916 -> 6.4-2016.09.16.
void ShortVersionText(AnsiString& out, const AnsiString& version);
// The computer's host name (its canonical name when it resolves, else the name itself) into the
// buffer (at most size-1 characters and NUL); when asked, the 4 bytes of its first IPv4 address
// and the same address as two 16-bit halves (zero when it has none). 0, or the error of the
// host name query.
int GetHostName(char* buffer, size_t size, uint8_t* address = nullptr, uint16_t* halves = nullptr);

// ---- languages ----------------------------------------------------------------------------
struct LanguageEntry {
    int id;
    const char* code;
    const char* name;
};
extern const LanguageEntry LanguageTable[12];

// The name / code of a language; copied into the buffer (at most size-1 characters and NUL)
// when a buffer and a positive size are given, else the table's own text; null when unknown.
const char* LanguageNameById(int id, char* buffer = nullptr, size_t size = 0);
const char* LanguageNameByCode(const char* code, char* buffer = nullptr, size_t size = 0);
const char* LanguageCodeById(int id, char* buffer = nullptr, size_t size = 0);
// The id for a code (compared exactly); 0 when unknown.
int LanguageIdByCode(const char* code);
// Writes "l." and the code into the buffer (cut to fit with its NUL); the code part, or null
// for an unknown id or a buffer too small for "l." (the buffer is then left alone).
const char* LanguageFolderName(int id, char* buffer, size_t size);

// ---- keys ---------------------------------------------------------------------------------
struct KeyName {
    const char* name;
    int code;
};
extern const KeyName KeyNames[17];
extern const char* const FunctionKeyNames[20];
extern const char* const ModifierNames[5];

// One function-key assignment, "name=[MOD+[MOD+]]KEY", as "first=CTRL+F7".
struct KeyboardAssignment {
    AnsiString Name;
    int KeyCode = 0;  // the virtual-key code, 0 when none
    uint8_t Shift = 0;
    uint8_t Ctrl = 0;
    uint8_t Alt = 0;
    AnsiString KeyText;  // empty after parsing; kept for the caller

    // Clears the fields and parses the text; false when it is no valid assignment (up to two
    // modifiers; key names as in KeyNames, letter case significant).
    bool Parse(const AnsiString& text);
    // -1, 0 or 1: by key code, then by the flags ctrl, alt, shift (a set own flag is larger).
    int Compare(int keyCode, bool shift, bool ctrl, bool alt) const;
};
// 0 when the text equals FunctionKeyNames[index] (letter case significant); else non-zero.
int CompareFunctionKeyName(const char* text, int index);

// ---- resources ----------------------------------------------------------------------------
// The program's own binary resources, registered by type and numeric id, written to files of a
// private temporary folder made for this process (mode 0700, removed at exit).
class BinaryResource {
public:
    virtual ~BinaryResource() = default;
    // The private temporary folder; true when it could be made.
    virtual bool GetFolder(AnsiString& out);
    // Writes the resource's bytes to the folder + "/" + file name, replacing an existing file; a
    // missing resource writes an empty file. False when the folder cannot be made, the file name
    // is no plain name, or the file cannot be written.
    bool WriteToFile(const AnsiString& type, int id, const AnsiString& fileName);

    // Makes bytes known as the resource of that type and id (the bytes must outlive the program).
    static void Register(const AnsiString& type, int id, std::string_view bytes);
};
