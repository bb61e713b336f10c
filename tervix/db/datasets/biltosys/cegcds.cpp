/*
 * Maps the company record to fields and splits three of its text members into fields of their own.
 * On the way in, the account text is cut into three groups and the reserve members are unpacked
 * into gln, idoszak and statusz. On the way out these derived fields are joined again and written
 * over what the base class copied, so they decide the final content of bankszamla, tiltakozom1 and
 * tiltakozom2.
 */
#include "tervix/db/datasets/biltosys/cegcds.h"

#include <algorithm>
#include <cstring>

namespace {

// The length stops at the member's width, so a text that fills the member without a terminating
// zero is not read past its end.
AnsiString MemberText(const char* member, size_t width) {
    return AnsiString(member, static_cast<int>(strnlen(member, width)));
}

// Removes blanks at both ends and keeps those inside; a text of blanks alone becomes empty.
AnsiString TrimBlanks(const AnsiString& s) {
    const std::string& t = s.str();
    size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return AnsiString();
    size_t e = t.find_last_not_of(' ');
    return AnsiString(t.substr(b, e - b + 1));
}

// text blank-padded (or cut) to n characters
std::string Padded(const AnsiString& text, size_t n) {
    std::string s = text.str().substr(0, n);
    s.resize(n, ' ');
    return s;
}

// Zeroing first clears the rest of an older, longer text, and copying at most width - 1 bytes
// keeps the final zero. The width must be at least 1.
void SetMember(char* member, size_t width, const std::string& text) {
    std::memset(member, 0, width);
    std::memcpy(member, text.data(), std::min(text.size(), width - 1));
}

}  // namespace

TDBWCegCDS::TDBWCegCDS(TComponent* owner, int recordType) : TSysStructCDS(owner, recordType) {
    auditFields();
    storedInt("cegkod", 24, "Cégkód"_a);
    storedInt("bankkod", 28, "Bank"_a);
    storedText("tbszam", 32, 16, "Tbszám"_a);
    storedText("adoszam", 48, 16, "Adószám"_a);
    storedText("bankszamla", 64, 31, "Bankszámla"_a);
    storedText("csekkszamla", 95, 31, "Csekkszámla"_a);
    storedText("cegnev", 126, 31, "Név"_a);
    storedText("iranyitoszam", 157, 11, "Ir.szám"_a);
    storedText("varos", 168, 21, "Város"_a);
    storedText("kerulet", 189, 6, "Kerület"_a);
    storedText("utca", 195, 31, "Utca"_a);
    storedText("kozttipus", 226, 8, "Közt.típ."_a);
    storedText("hazszam", 234, 8, "Házszám"_a);
    storedText("epulet", 242, 4, "Épület"_a);
    storedText("lepcsohaz", 246, 6, "Lépcsőház"_a);
    storedText("emelet", 252, 4, "Emelet"_a);
    storedText("ajto", 256, 4, "Ajtó"_a);
    storedText("euadoszam", 289, 31, "EU adószám"_a);
    storedText("csopadoszam", 320, 31, "Csop. adószám"_a);
    storedText("hosszunev", 351, 61, "Cégnév"_a);
    // Declared out of offset order: orszag and orszagkod fill bytes 260 to 288, between ajto and
    // euadoszam.
    storedText("orszag", 260, 26, "Ország"_a);
    storedText("orszagkod", 286, 3, "Országkód"_a);
    storedText("jovedekiszam", 412, 31, "Jövedékiszám"_a);
    storedText("mukodesieng", 443, 31, "Működési eng."_a);
    storedText("mukodesinyilv", 474, 31, "Működési nyilv. szám"_a);
    storedText("tiltakozom1", 505, 31, "Üres"_a);
    storedText("tiltakozom2", 536, 31, "Üres"_a);
    storedText("tiltakozom3", 567, 31, "Üres"_a);
    derivedText("bankszla1", 8, "bankszámla1"_a);
    derivedText("bankszla2", 8, "bankszámla2"_a);
    derivedText("bankszla3", 8, "bankszámla3"_a);
    derivedText("gln", 30, "gln"_a);
    derivedText("idoszak", 4, "idoszak"_a);
    derivedInt("statusz", "státusz"_a);
    defaultIndex("cegkod", "cegkod");
}

void TDBWCegCDS::recordToFields(const ceg_rec* record) {
    TSysStructCDS::recordToFields(record);
    if (!record) return;
    std::string account = MemberText(record->bankszamla, sizeof record->bankszamla).str();
    const char* groups[] = {"bankszla1", "bankszla2", "bankszla3"};
    for (size_t g = 0; g < 3; ++g) {
        // The size test keeps substr from throwing when its start lies past the end. An account of
        // 10 characters gives a group of 8, a group of 2 and an empty one.
        std::string part = account.size() > g * 8 ? account.substr(g * 8, 8) : std::string();
        FieldByName(groups[g])->SetAsString(TrimBlanks(AnsiString(part)));
    }
    FieldByName("gln")->SetAsString(MemberText(record->tiltakozom1, sizeof record->tiltakozom1));
    std::string reserve = MemberText(record->tiltakozom2, sizeof record->tiltakozom2).str();
    FieldByName("idoszak")->SetAsString(AnsiString(reserve.substr(0, 4)));
    // The state is one digit; anything else (an empty reserve member) shows no state.
    TField* statusz = FieldByName("statusz");
    if (reserve.size() > 4 && reserve[4] >= '0' && reserve[4] <= '9') statusz->SetAsInteger(reserve[4] - '0');
    else statusz->Clear();
}

bool TDBWCegCDS::fieldsToRecord(ceg_rec* record) {
    if (!TSysStructCDS::fieldsToRecord(record)) return false;
    // Each group is padded to 8 characters so the next keeps its place: with only bankszla2
    // filled, the text starts with 8 blanks and reads back into the second group.
    std::string account = Padded(FieldByName("bankszla1")->AsString(), 8) +
                          Padded(FieldByName("bankszla2")->AsString(), 8) +
                          Padded(FieldByName("bankszla3")->AsString(), 8);
    SetMember(record->bankszamla, sizeof record->bankszamla, account);
    SetMember(record->tiltakozom1, sizeof record->tiltakozom1, FieldByName("gln")->AsString().str());
    std::string reserve(30, ' ');
    std::string year = Padded(FieldByName("idoszak")->AsString(), 4);
    reserve.replace(0, 4, year);
    TField* statusz = FieldByName("statusz");
    // An empty state is written as 0, so it reads back as the digit 0 and not as empty.
    int state = statusz->IsNull() ? 0 : statusz->AsInteger();
    // A state outside 0 to 9 does not fit in one character and becomes a blank, which
    // recordToFields shows as no state. Period 2024 with state 1 gives 20241 followed by 25
    // blanks.
    reserve[4] = (state >= 0 && state <= 9) ? static_cast<char>('0' + state) : ' ';
    SetMember(record->tiltakozom2, sizeof record->tiltakozom2, reserve);
    return true;
}
