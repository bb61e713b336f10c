// Form files: ini files that lay out the printed page of a list. Section "SETUP" holds the
// version and the font table; each form is a section with its header, headline, footer and data
// lines, each line a row of cells ("flags,font,align,x,y,width[,height[,color[,bkcolor]]];").
// TFormatFile reads one form into memory and writes such a model back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/owl/gdi.h"

class TPrintInfo;
namespace sys {
class IniData;
}

// One cell of a form line.
struct TFormat {
    int32_t Flags = 0;           // bit 0: absolute cell placed by X and Y
    int32_t Font = 1;            // index into the font list
    int32_t Align = 0;           // 0 left, 2 right, other centre
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 10;
    int32_t Height = 0;
    int32_t Color = 0;           // RGB, black
    int32_t BkColor = 16777215;  // RGB, white
    int32_t LineWidth = 76;      // characters per printed line (character outputs); not stored

    // Every value but Font.
    bool operator==(const TFormat& o) const;
};

// One font of the font table.
struct TFormatFont {
    TFormatFont();
    uint32_t Flags;    // bit 0 italic, 1 underline, 3 bold, 4 strike-out; 7 Times, else 8 Arial, else Courier
    float Pitch;       // characters per inch
    int32_t Size;
    char Name[32];     // the companion text
    int32_t HasLogFont;
    LOGFONTA LogFont;  // its face name is the font's face name

    // With HasLogFont on the left: the logical fonts byte by byte; else flags, pitch, size and
    // face names.
    bool operator==(const TFormatFont& o) const;
};

class TFormatLine : public std::vector<TFormat> {};
using TFormatCells = TFormatLine;
using TFormatLines = std::vector<TFormatLine>;
class TFormatHeader : public TFormatLines {};
class TFormatHeadLine : public TFormatLines {};
class TFormatFooter : public TFormatLines {};
class TFormatData : public TFormatLines {};
class TFormatFontArray : public std::vector<TFormatFont> {};

class TFormatFile {
public:
    enum { MaxLineText = 1023 };

    TFormatFile(TPrintInfo* info, int load);
    TFormatFile(const char* file, const char* section, int load);
    ~TFormatFile() = default;

    void Init(int load);

    int Load();
    void New();
    int LoadFont();
    int AnalyseFontLine(const char* text, const char* name);
    int LoadFormat();
    int AnalyseLine(const char* text, TFormatLine& line);

    // Writes fonts and form in one update of the file (all or nothing), then empties the model.
    // 0 when the file could not be written.
    int Save();
    int SaveFont();
    int SaveFormat();
    int SaveHeader(int first);
    int SaveHeadline(int first);
    int SaveFooter(int first);
    int SaveData(int first);
    int WriteFormatHeader(TFormatHeader& part, int first);
    int WriteFormatHeadLine(TFormatHeadLine& part, int first);
    int WriteFormatFooter(TFormatFooter& part, int first);
    int WriteFormatData(TFormatData& part, int first);
    int WriteFormatLine(const char* section, const char* key, const TFormatLine& line);
    // Appends the cell's text to `text` (a buffer of MaxLineText + 1 bytes); 0 when it does not fit.
    int MakeFormatLine(char* text, const TFormat& cell);

    bool AddFormat(TFormat& cell);
    bool AddHeader();
    bool AddHeadline();
    bool AddFooter();
    bool AddData();
    bool AddFonts(TFormatFont& font);

    TFormatHeader& GetHeaderFormat() { return header_; }
    TFormatHeadLine& GetHeadLineFormat() { return headLine_; }
    TFormatFooter& GetFooterFormat() { return footer_; }
    TFormatData& GetDataFormat() { return data_; }
    TFormatFontArray& GetFontFormat() { return fonts_; }
    int GetClassStatus() const { return Status; }
    int isOK() const { return Status == 0; }
    const char* GetQueueId() const { return QueueId; }
    void SetQueueId(const char* id);
    const char* GetFormatName() const { return FormatName; }
    void SetFormatName(const char* name);
    const char* GetFileName() const { return FileName; }
    void SetFileName(const char* name);
    const char* GetSection() const { return Section; }
    void SetSection(const char* section);

private:
    // Runs `load` with the file read once: every key it reads comes from that one content (a
    // nested call uses the content of the outer one).
    int readOnce(int (TFormatFile::*load)());
    int loadAll();
    // A value of the file, at most `limit` characters, as the profile functions give it.
    std::string readKey(const char* section, const char* key, size_t limit) const;
    int writePart(const TFormatLines& part, const char* keyFormat, int first);
    int loadPart(TFormatLines& part, const char* keyFormat);
    bool removeKeysAbove(const char* section, const char* prefix, int last);
    // Writes (a null value deletes) through the profile functions, or into the pending content
    // of a whole save.
    bool writeKey(const char* section, const char* key, const char* value);
    std::vector<std::string> keysOf(const char* section);
    bool keyExists(const char* section, const char* key);
    bool add(TFormatLines& part);

    int Status = 0;
    TFormatLine work_;
    TFormatHeader header_;
    TFormatHeadLine headLine_;
    TFormatData data_;
    TFormatFooter footer_;
    TFormatFontArray fonts_;
    char QueueId[64];
    char FormatName[64];
    char FileName[196];
    char Section[128];
    sys::IniData* batch_ = nullptr;         // the file's content while Save runs
    const sys::IniData* source_ = nullptr;  // the file's content while Load runs
    // The number of fonts this object wrote in its last save. The font table is shared by every
    // form of the file, so a later, shorter save removes only the fonts above its own that this
    // object wrote itself; fonts that other forms saved stay.
    int savedFonts_ = 0;
};
