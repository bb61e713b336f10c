/*
 * Turns picture items into placement records and stretches their bitmaps onto a device context.
 * AddPicture has the item parsed into scratch_, copies that into a new shared record and, if
 * asked, loads the bitmaps still missing; DrawPictures later selects records by pass, copy and
 * page. A record without a loaded bitmap is skipped, so LoadPictures has to run before drawing.
 * Both parsers finish their checks before they write scratch_, so a refused item leaves it
 * unchanged.
 */
#include "pageout/pictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pageout/msgdlg.h"
#include "pageout/xyprofile.h"
#include "platform/owl/dc.h"
#include "platform/sys/literal.h"

// An empty path marks a record with nothing to load; LoadPictures passes over it.
TBitmapRef::TBitmapRef() { Path[0] = 0; }
TBitmapRef::~TBitmapRef() = default;

// The count is only a capacity hint. Zero or a negative number reserves one place, because a
// negative value cast to size_t would become huge.
TPictures::TPictures(int count) { images_.reserve(count > 0 ? static_cast<size_t>(count) : 1); }
TPictures::~TPictures() = default;

namespace {

// A decimal integer and the ',' after it; false when no ',' follows.
bool readNumber(const char*& p, long& value) {
    // An empty field reads as 0, and text between the digits and the comma is skipped: "12ab,5"
    // gives 12 and leaves p at "5".
    value = std::strtol(p, nullptr, 10);
    const char* comma = std::strchr(p, ',');
    if (!comma) return false;
    p = comma + 1;
    return true;
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

void upper(char* s) { Hstrupr(s); }

}  // namespace

int TPictures::AnalysePicture(char* item) {
    if (!item || !*item) return 0;
    if (item[0] == '#') return LoadPictureProfile(item);
    const char* p = item;
    long v[7];
    for (long& n : v)
        if (!readNumber(p, n)) return 0;
    // The lowest page selector that DrawPictures knows is -2.
    if (v[0] < -2) return 0;
    // The low byte is the layout, read as signed, and the next byte is the copy: 513 (0x201) is
    // layout 1 on copy 2, 511 (0x1FF) is layout -1 on copy 1.
    signed char layout = static_cast<signed char>(v[1] & 0xFF);
    if (layout != 1 && layout != -1) return 0;
    if (v[4] < 0 || v[5] < 0 || v[6] < 0) return 0;
    scratch_.Where = static_cast<int32_t>(v[0]);
    scratch_.Layout = layout;
    // A negative number is a bare layout (-1, as the print stream writes "over the text"): every
    // copy, not copy 255 of its sign bits.
    scratch_.Copies = v[1] < 0 ? 0 : static_cast<int32_t>((v[1] >> 8) & 0xFF);
    scratch_.X = static_cast<int32_t>(v[2]);
    scratch_.Y = static_cast<int32_t>(v[3]);
    scratch_.DX = static_cast<int32_t>(v[4]);
    scratch_.DY = static_cast<int32_t>(v[5]);
    scratch_.Measure = static_cast<int32_t>(v[6]);
    // p now stands behind the seventh comma, so the path is the whole rest of the item and may
    // contain commas itself.
    xstrncpy(scratch_.Path, p, sizeof scratch_.Path);
    return 1;
}

// The first character is skipped unread, so the caller must pass an item that starts with '#'. The
// file name ends at the first comma and the rest names the section.
int TPictures::LoadPictureProfile(const char* item) {
    const char* comma = std::strchr(item, ',');
    if (!comma) return 0;
    std::string file(item + 1, comma);
    TXyProfile prof(comma + 1, file.c_str());
    char path[255];
    if (!prof.GetString("PATH", path, sizeof path, nullptr)) return 0;
    long where = prof.GetLong("WHERE", 0);
    // Zero may also mean that the entry holds a word, so the text is looked at too. A text with
    // none of these beginnings leaves 0, which is every page.
    if (where == 0) {
        char text[255];
        prof.GetString("WHERE", text, sizeof text, nullptr);
        upper(text);
        where = startsWith(text, "LEFT") || startsWith(text, "BAL") ? -2
                : startsWith(text, "RIGHT") || startsWith(text, "JOBB") ? -1
                                                                         : 0;
    }
    char text[16];
    prof.GetString("LAYOUT", text, sizeof text, nullptr);
    upper(text);
    // A text beginning with "1" selects -1 here, whereas the number 1 in an inline item stays
    // layout 1. A missing or unknown word gives 1.
    int layout = startsWith(text, "TOP") || startsWith(text, "ABOVE") || startsWith(text, "1") ||
                         startsWith(text, "FEN") || startsWith(text, "FEL")
                     ? -1
                     : 1;
    prof.GetString("MEASURE", text, sizeof text, nullptr);
    upper(text);
    int measure = startsWith(text, "POINT") || startsWith(text, "PONT")                                  ? 3
                  : startsWith(text, "METER") || startsWith(text, "MILLIMETER") || startsWith(text, "MM") ? 2
                                                                                                          : 1;
    long x = prof.GetLong("X", 0), y = prof.GetLong("Y", 0), dx = prof.GetLong("DX", 0), dy = prof.GetLong("DY", 0);
    int copies = prof.GetInt("COPIES", 0);
    if (dx < 0 || dy < 0) return 0;
    xstrncpy(scratch_.Path, path, sizeof scratch_.Path);
    scratch_.Where = static_cast<int32_t>(where);
    scratch_.Layout = layout;
    scratch_.Measure = measure;
    scratch_.X = static_cast<int32_t>(x);
    scratch_.Y = static_cast<int32_t>(y);
    scratch_.DX = static_cast<int32_t>(dx);
    scratch_.DY = static_cast<int32_t>(dy);
    scratch_.Copies = copies;
    return 1;
}

// Returns 0 only for a refused item. When the list cannot grow the result is still 1, and the
// failure shows as 1002 in GetClassStatus, which also stops later loading from here.
int TPictures::AddPicture(char* item, int load) {
    if (!AnalysePicture(item)) return 0;
    auto ref = std::make_shared<TBitmapRef>();
    // The fields are copied one by one because the record owns its bitmap through a unique_ptr and
    // cannot be copied whole.
    std::memcpy(ref->Path, scratch_.Path, sizeof ref->Path);
    ref->Where = scratch_.Where;
    ref->Layout = scratch_.Layout;
    ref->X = scratch_.X;
    ref->Y = scratch_.Y;
    ref->DX = scratch_.DX;
    ref->DY = scratch_.DY;
    ref->Measure = scratch_.Measure;
    ref->Copies = scratch_.Copies;
    ref->Position = static_cast<int32_t>(images_.size());
    try {
        images_.push_back(TImage(ref));
    } catch (...) {
        status_ = 1002;
        return 1;
    }
    if (load && status_ == 0) LoadPictures();
    return 1;
}

int TPictures::LoadPictures() {
    for (TImage& im : images_) {
        if (im->Dib || !im->Path[0] || im->LoadFailed) continue;
        auto dib = std::make_unique<TXDib>(im->Path);
        if (dib->IsOK()) {
            im->Dib = std::move(dib);
            continue;
        }
        // One box per missing file: a picture that failed once is not tried again, so adding
        // later items does not repeat the message.
        im->LoadFailed = true;
        char text[400];
        std::snprintf(text, sizeof text, "Nem lehet megnyitni a\n%s\nkép file-t!"_cp, im->Path);
        ErrorMessageBox(nullptr, "Nyomtatási hiba"_cp, text);
    }
    return 1;
}

// The key carries the copy in its upper part and the page in the lower 16 bits: 131077 is copy 2,
// page 5. The result is that of the last picture drawn, or 1 when none was.
int TPictures::DrawPictures(TDC* dc, unsigned key, int pass) {
    if (!dc) return 1;
    int copy = static_cast<int>(key / 65536), page = static_cast<int>(key % 65536);
    pass_ = pass;
    int result = 1;
    for (TImage& im : images_) {
        TBitmapRef& b = *im;
        if (b.Layout != pass || !b.Dib || b.Dib->Width() <= 1 || b.Dib->Height() <= 1) continue;
        if (!(b.Copies < 1 || b.Copies == copy)) continue;
        if (!(b.Where == 0 || (b.Where == -2 && page % 2 == 0) || (b.Where == -1 && page % 2 == 1) ||
              (b.Where >= 1 && b.Where == page)))
            continue;
        long bw = b.Dib->Width(), bh = b.Dib->Height();
        // A missing extent follows from the bitmap's proportions: DY 200 with a 400 x 100 bitmap
        // gives DX 800. With both missing, the pixel counts become the extents in the record's
        // unit. The values are stored, so later pages reuse them.
        if (b.DX == 0 && b.DY != 0) b.DX = static_cast<int32_t>(b.DY * bw / bh);
        else if (b.DX == 0 && b.DY == 0) {
            b.DX = static_cast<int32_t>(bw);
            b.DY = static_cast<int32_t>(bh);
        } else if (b.DY == 0) b.DY = static_cast<int32_t>(b.DX * bh / bw);
        long rx = dc->GetDeviceCaps(LOGPIXELSX), ry = dc->GetDeviceCaps(LOGPIXELSY);
        long divX = 100, divY = 100;
        // The divisors are units per inch. Measure 0 counts tenths of an inch across and sixths
        // down, 2 counts tenths of a millimetre, and 1 or an unknown code counts hundredths of an
        // inch.
        switch (b.Measure) {
            case 0: divX = 10; divY = 6; break;
            case 2: divX = divY = 254; break;
            case 3: divX = divY = 24; break;
            default: break;
        }
        TRect r;
        r.left = static_cast<int>(b.X * rx / divX);
        r.top = static_cast<int>(b.Y * ry / divY);
        // The size is scaled separately from the position, so rounding of X and Y cannot change
        // it.
        r.right = r.left + static_cast<int>(b.DX * rx / divX);
        r.bottom = r.top + static_cast<int>(b.DY * ry / divY);
        result = dc->StretchDib(r, *b.Dib) ? 1 : 0;
    }
    return result;
}
