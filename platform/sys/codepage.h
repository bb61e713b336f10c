// Single-byte code pages of the system and their conversion to and from Unicode.
// Program text is CP1250 everywhere; other pages appear only in imports and exports.
#pragma once
#include <string>
#include <string_view>

namespace sys {

enum class CodePage : int {
    Cp1250 = 1250,      // Windows Central European: the system's own text
    Cp1252 = 1252,      // Windows Western
    Cp852 = 852,        // DOS Central European (character printers, old exports)
    Cp850 = 850,        // DOS Western
    Cp437 = 437,        // DOS US
    Iso8859_2 = 28592,  // ISO Latin 2
};

// The page for a Windows code page number; false when the system has no table for it.
bool CodePageFromNumber(int number, CodePage& out);

// The 256 Unicode values of a page (an undefined byte maps to its C1 control or U+FFFD).
const char16_t* CodePageTable(CodePage cp);

std::u16string ToUtf16(std::string_view bytes, CodePage cp = CodePage::Cp1250);
std::string ToUtf8(std::string_view bytes, CodePage cp = CodePage::Cp1250);

// Unicode to a page; a character the page lacks becomes `replacement`.
std::string FromUtf16(std::u16string_view text, CodePage cp = CodePage::Cp1250, char replacement = '?');
std::string FromUtf8(std::string_view utf8, CodePage cp = CodePage::Cp1250, char replacement = '?');

// Bytes of one page as bytes of another, through Unicode.
std::string Recode(std::string_view bytes, CodePage from, CodePage to, char replacement = '?');

// The byte of a page for one Unicode character; false when the page lacks it.
bool UnicodeToByte(char32_t ch, CodePage cp, unsigned char& out);

}  // namespace sys
