// Colours, fonts and pictures of the class library.
//
// TColor is the class library's colour value: 0x00BBGGRR (blue in the high byte), or a system
// colour (0x80000000 | index), or clNone / clDefault. Fonts are named as the forms name them
// ("Tahoma", "Arial", "MS Sans Serif" ...); one table maps each name to an installed font
// (DejaVu, Liberation), see vcl::InstalledFontFamily. Pictures keep their pixels behind a pointer
// so that no header needs Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sys/ansistring.h"
#include "platform/sys/exceptions.h"

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clHighlight = static_cast<TColor>(0x8000000D);
constexpr TColor clBtnShadow = static_cast<TColor>(0x80000010);

// The red, green and blue parts of a colour (system colours resolved to fixed values).
TColor ColorToRGB(TColor c);
constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

TERVIX_EXCEPTION(EInvalidGraphic, Exception);

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// A font as the forms describe it. Height < 0 is the character height in pixels, Height > 0 the
// cell height; Size is in points at the screen's pixels per inch. Every change calls OnChange.
class TFont {
public:
    TFont();
    AnsiString Name() const { return name_; }
    void SetName(const AnsiString& name);
    int Height() const { return height_; }
    void SetHeight(int height);
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // Copies every attribute and calls OnChange once.
    void Assign(const TFont& other);
    // Copies without calling OnChange.
    void AssignQuiet(const TFont& other);

    std::function<void()> OnChange;

private:
    void Changed();
    AnsiString name_;
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
};

class QImage;

// A picture in memory (the class library's TBitmap, TIcon, TJPEGImage and TPicture serve through
// it): loaded from bmp, jpg, png or ico files (any letter case, "\" or "/"), or drawn empty.
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Raises EInvalidGraphic naming the file when it is missing or not a picture.
    void LoadFromFile(const AnsiString& path);
    void SaveToFile(const AnsiString& path) const;
    void Assign(const TBitmap& other);
    bool Empty() const;
    int Width() const;
    int Height() const;
    // Changes the canvas size; the picture keeps its top-left corner, new pixels are transparent.
    void SetWidth(int w);
    void SetHeight(int h);
    void Clear();

    QImage& Image();
    const QImage& Image() const;

private:
    std::unique_ptr<QImage> image_;
};

// The class library's TPicture: a holder of one graphic.
class TPicture {
public:
    void LoadFromFile(const AnsiString& path) { Bitmap.LoadFromFile(path); if (OnChange) OnChange(); }
    void Assign(const TBitmap& bmp) { Bitmap.Assign(bmp); if (OnChange) OnChange(); }
    void Clear() { Bitmap.Clear(); if (OnChange) OnChange(); }
    int Width() const { return Bitmap.Width(); }
    int Height() const { return Bitmap.Height(); }
    TBitmap Bitmap;
    std::function<void()> OnChange;
};

namespace vcl {
// The installed font family that stands for a font name of the forms: "Arial", "Tahoma",
// "MS Sans Serif", "Microsoft Sans Serif", "Segoe UI" -> Liberation Sans; "Verdana" -> DejaVu
// Sans; "Times New Roman" -> Liberation Serif; "Courier New", "Courier" -> Liberation Mono;
// "Consolas", "Lucida Console" -> DejaVu Sans Mono; any other name -> Liberation Sans.
const char* InstalledFontFamily(const AnsiString& name);
}  // namespace vcl
