// The print hand-over writer: one print job as a section of the ini file "dbwprint.ini",
// which the list side and the outside print program read. The file is held in memory while
// the object lives (sections of other jobs stay in it) and reaches the disk only with Save,
// written whole to a temporary name and renamed, so a reader never sees half a file.
//
// Values cannot change the shape of the file: line breaks (and NUL bytes) in a value become
// blanks, so a value never starts a new key or section; section names and keys lose "[", "]"
// and "=" as well. A "[" inside a value stays: the VAT list hands over its pad selection string
// "[1:5],[2:17]", and a "[" after "KEY=" cannot begin a section.
#pragma once
#include <memory>

#include "platform/sys/ansistring.h"

class TMemIniFile;
class TDateTime;

class DBWPrintParams {
public:
    static constexpr const char* kFileName = "dbwprint.ini";

    // The writable folder of the hand-over file: the user's configuration folder (never the
    // program's folder, which need not be writable).
    static AnsiString DefaultFolder();

    // Opens "dbwprint.ini" in the folder (an empty folder: DefaultFolder()) as an in-memory
    // ini file with what the file already holds.
    DBWPrintParams(const AnsiString& folder, int module);
    virtual ~DBWPrintParams();
    DBWPrintParams(const DBWPrintParams&) = delete;
    DBWPrintParams& operator=(const DBWPrintParams&) = delete;

    // Chooses the job's section and the company (CEG) and database (ADATBAZIS) ids.
    void SetSection(const AnsiString& section, int company, int database);

    // One key of the current section, in memory.
    void WriteString(const AnsiString& key, const char* text);
    void WriteText(const AnsiString& key, const AnsiString& text);
    void WriteInteger(const AnsiString& key, int value);
    // YYYYMMDD, or an empty value for an empty date (whole-day part 0).
    void WriteDate(const AnsiString& key, const TDateTime& date);

    // Writes MODUL, LISTAKOD, CEG, ADATBAZIS, CEL, KARAKTERES, INITDIALOG, NYOMTATO_VEZERLO,
    // NYOMTATO_ESZKOZ, NYOMTATO_PORT, PRINTJOBNAME (and JOBNAME when it is 1) into the current
    // section, then the whole file. False when the file could not be written (the old file
    // then stays as it was, and so does a file that exists but could not be read).
    virtual bool Save();
    // Module number and list code 0, every section emptied in memory.
    virtual void Clear();

    const AnsiString& path() const { return path_; }
    const AnsiString& section() const { return section_; }

    int modul;
    int listakod = 0;
    int ceg = 0;
    int adatbazis = 0;
    int cel = 0;
    bool initDialog = true;
    bool karakteres = false;
    AnsiString nyomtatoVezerlo = "WINSPOOL";
    AnsiString nyomtatoEszkoz;
    AnsiString nyomtatoPort;
    bool printJobName = false;
    AnsiString jobName;

private:
    AnsiString path_;
    AnsiString section_;
    std::unique_ptr<TMemIniFile> ini_;
};

// A value as it is written: CR, LF and NUL become blanks.
AnsiString HandOverValue(const AnsiString& value);
// A section name or key as it is written: also "[", "]" and "=" become blanks.
AnsiString HandOverName(const AnsiString& name);
