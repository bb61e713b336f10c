// The GDI records and small value types of the drawing layer: the packed 60-byte logical-font
// record of the form files, points, sizes, rectangles and colours.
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
// Pitch and family bits of lfPitchAndFamily.
enum : uint8_t {
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30,
};

// Device capabilities asked of a device context.
enum : int { HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// 0x00bbggrr, as the form files store colours.
using TColorRef = uint32_t;
constexpr TColorRef RGB(int r, int g, int b) {
    return static_cast<TColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct TPoint {
    int x = 0, y = 0;
};
struct TSize {
    int cx = 0, cy = 0;
};
struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
