// The GDI records that the print library stores in its form files and hands to its outputs.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
// The ANSI logical-font record: five 4-byte numbers, eight bytes, a 32-byte face name (60 bytes).
struct LOGFONTA {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[32];
};
#pragma pack(pop)
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is a 60-byte record");
using LOGFONT = LOGFONTA;

enum : int32_t { FW_NORMAL = 400, FW_BOLD = 700 };
enum : uint8_t { ANSI_CHARSET = 0, EASTEUROPE_CHARSET = 238 };
