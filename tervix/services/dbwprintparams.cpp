/*
 * Builds a print job as keys of an in-memory ini file and puts the whole file on disk in Save.
 * Each write goes to the section chosen last, so SetSection has to come before the writes and
 * before Save, which adds the object's members as further keys.
 */
#include "tervix/services/dbwprintparams.h"

#include <cmath>

#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/sys/inifiles.h"

namespace {

// Replaces byte for byte, so the length stays: "A\r\nB" comes back as A, two blanks, B. The NUL
// test sits inside the loop over bad, so it works only with a list that is not empty.
AnsiString blanked(const AnsiString& text, const char* bad) {
    std::string s = text.str();
    for (char& c : s)
        for (const char* b = bad; *b; ++b)
            if (c == *b || c == 0) c = ' ';
    return AnsiString(s);
}

}  // namespace

AnsiString HandOverValue(const AnsiString& value) { return blanked(value, "\r\n"); }
AnsiString HandOverName(const AnsiString& name) { return blanked(name, "\r\n[]="); }

AnsiString DBWPrintParams::DefaultFolder() { return sys::ConfigFolder(); }

DBWPrintParams::DBWPrintParams(const AnsiString& folder, int module)
    : modul(module),
      path_(sys::JoinPath(folder.IsEmpty() ? DefaultFolder() : folder, kFileName)),
      ini_(std::make_unique<TMemIniFile>(path_)) {}

DBWPrintParams::~DBWPrintParams() = default;

void DBWPrintParams::SetSection(const AnsiString& section, int company, int database) {
    section_ = HandOverName(section);
    ceg = company;
    adatbazis = database;
}

void DBWPrintParams::WriteText(const AnsiString& key, const AnsiString& text) {
    ini_->WriteString(section_, HandOverName(key), HandOverValue(text));
}

void DBWPrintParams::WriteString(const AnsiString& key, const char* text) { WriteText(key, AnsiString(text)); }

void DBWPrintParams::WriteInteger(const AnsiString& key, int value) { WriteText(key, IntToStr(value)); }

void DBWPrintParams::WriteDate(const AnsiString& key, const TDateTime& date) {
    // The time of day is cut first, so 5 March 2024 14:30 is written as 20240305.
    double day = std::trunc(static_cast<double>(date));
    WriteText(key, day == 0 || !std::isfinite(day) ? AnsiString() : IntToStr(sys::DateToLong(TDateTime(day))));
}

bool DBWPrintParams::Save() {
    WriteInteger("MODUL", modul);
    WriteInteger("LISTAKOD", listakod);
    WriteInteger("CEG", ceg);
    WriteInteger("ADATBAZIS", adatbazis);
    WriteInteger("CEL", cel);
    WriteInteger("KARAKTERES", karakteres ? 1 : 0);
    // Stored inverted: initDialog true gives 0.
    WriteInteger("INITDIALOG", initDialog ? 0 : 1);
    WriteText("NYOMTATO_VEZERLO", nyomtatoVezerlo);
    WriteText("NYOMTATO_ESZKOZ", nyomtatoEszkoz);
    WriteText("NYOMTATO_PORT", nyomtatoPort);
    WriteInteger("PRINTJOBNAME", printJobName ? 1 : 0);
    // With the flag off, a JOBNAME the section already holds stays there.
    if (printJobName) WriteText("JOBNAME", jobName);
    try {
        ini_->UpdateFile();
    } catch (const EStreamError&) {
        return false;
    }
    return true;
}

void DBWPrintParams::Clear() {
    // The other members and the section name keep their values, so a reused object needs its
    // module number set again before Save.
    modul = 0;
    listakod = 0;
    ini_->Clear();
}
