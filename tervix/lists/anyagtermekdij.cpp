/*
 * Lists the environmental product-fee records of the goods in a code range and translates KT
 * codes, types and fee kinds into text. The walk goes over the goods; its filter checks the code
 * pattern and sets the fee object on the item's first fee record, from where the printing loop
 * reads on until the item code changes. Recovery organisations are looked up in the partner data
 * when that is open, with the bare code as the fallback. The text functions return pointers to
 * static storage, so a caller that needs a text for longer must copy it.
 */
#include "tervix/lists/anyagtermekdij.h"

#include <cctype>
#include <cstring>
#include <string>

#include "pageout/prnout.h"
#include "tervix/lists/anyagintrastat.h"
#include "tervix/lists/anyagkulcs.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

// A code of up to 16 characters for a key image of the goods and fee keys.
void keyCode(char (&key)[17], const std::string& code) {
    // The whole field is zeroed so that short codes are padded evenly and the last byte stays a
    // terminator; "AB" gives two letters and 15 zero bytes.
    std::memset(key, 0, sizeof key);
    std::memcpy(key, code.data(), std::min(code.size(), sizeof key - 1));
}

}  // namespace

// ---- the KT-code operations ----

const char* KTKategoria(const char* ktkod) {
    // One buffer for all callers, so two results cannot be used side by side. A null, empty or
    // unlisted code gives an empty text.
    static std::string text;
    text.clear();
    if (ktkod) {
        switch (ktkod[0]) {
        case '1': text = "elektromos és elektronikai berendezés"_cp; break;
        case '2': text = "gumiabroncs"; break;
        case '4':
            // The second character decides: "41" is csomagolás, "4A" and a lone "4" are
            // kereskedelmi csomagolás.
            text = std::isdigit(static_cast<unsigned char>(ktkod[1])) ? "csomagolás"_cp : "kereskedelmi csomagolás"_cp;
            break;
        case '5': text = "akkumulátor"_cp; break;
        case '6': text = "egyéb kőolajtermékek"_cp; break;
        case '8': text = "hűtőközeg"_cp; break;
        case '9': text = "reklámhordozó papír"_cp; break;
        default: break;
        }
    }
    return text.c_str();
}

const char* KTTipusJel(int16_t tipus) {
    // Four bytes are enough for the longest mark, two characters and the terminator.
    static char text[4];
    const char* mark = tipus == 1 ? "H" : tipus == 2 ? "E1" : tipus == 3 ? "E2" : "";
    std::snprintf(text, sizeof text, "%s", mark);
    return text;
}

// Builds the text in a buffer of its own, so later calls of KTKategoria do not disturb it. Code
// "2" with type 2 gives "gumiabroncsE1".
const char* KTMegnevezes(const char* ktkod, int16_t tipus) {
    static std::string text;
    text = KTKategoria(ktkod);
    text += KTTipusJel(tipus);
    return text.c_str();
}

// True for a 4, a letter from A to O in either case, then a 9: "4a9" counts in pieces, "4P9" and
// "419" in kilograms. The length is tested first because three characters are read.
bool KTDarabos(const char* ktkod) {
    if (!ktkod || std::strlen(ktkod) < 3) return false;
    const char c0 = ktkod[0], c1 = static_cast<char>(std::toupper(static_cast<unsigned char>(ktkod[1]))),
               c2 = ktkod[2];
    return c0 == '4' && c2 == '9' && c1 >= 'A' && c1 <= 'O';
}

const char* KTDijfajta(long dijfajta) {
    static const char* const texts[] = {"",
                                        "nincs mentesség/kedvezmény"_cp,
                                        "kedvezményben részesül"_cp,
                                        "részben mentes"_cp,
                                        "hasznosítási díj megfizetve"_cp,
                                        "hasznosítási díj részben megfizetve"_cp,
                                        "első forgalomba hozatalkor megfizetve"_cp,
                                        "termékdíj megfizetésre került"_cp,
                                        "fizetés átvállalásra került"_cp};
    // The range is tested before the index is used. Kind 0 gives an empty text rather than null,
    // and PrintList prints a blank cell for null.
    return dijfajta >= 0 && dijfajta <= 8 ? texts[dijfajta] : nullptr;
}

// ---- TAnyagKTQuery ----

TAnyagKTQuery::TAnyagKTQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                             TPrnOut* stream)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false) {
    // PrintPartner takes the organisation's name from there.
    needsPartnerDb = true;
}

void TAnyagKTQuery::ReadParams() {
    warehouse = ParamLong("PARAM1", 1);
    firstCode = ParamText("PARAM2", 30);
    lastCode = ParamText("PARAM3", 30);
    if (lastCode.empty()) lastCode = firstCode;
    pattern = ParamText("PARAM4", 30);
    // Built once here, then used by FilterFunc for each goods record.
    BuildCodeMask(pattern.c_str(), mask_);
}

int TAnyagKTQuery::Execute() {
    // Both checks come before BeginRun, so a refusal needs no clean-up.
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (stockLevel < 600) return kListNoStockDb;
    if (int st = BeginRun()) return st;
    MakeCurrent();
    PARTNER partnerObj;
    ARUTORZS aruObj;
    ARUTERMEKDIJ dijObj;
    // The members point at locals of this call and are reset before it returns.
    partner = &partnerObj, aru = &aruObj, dij = &dijObj;
    int st = Run();
    TerminateList();
    partner = nullptr, aru = nullptr, dij = nullptr;
    return st;
}

// The warehouse's name goes into the title without a currency mark; its lock group tries five times.
int TAnyagKTQuery::FetchList() { return ReadWarehouseForTitle(*this, warehouse, 5, true); }

void TAnyagKTQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(aru, dij, nullptr); }

int TAnyagKTQuery::FilterFunc() {
    char code[17];
    keyCode(code, FieldText(aru->rec.cikkszam));
    // Without a pattern the mask is not consulted and any code passes.
    if (!pattern.empty() && !CodeMatchesMask(mask_, aru->rec.cikkszam, pattern.c_str())) return 0;
    // The item code fills the first 17 of 34 bytes; the zeros after it sort before any KT code, so
    // the search starts at the item's first fee record.
    char key[34] = {};
    std::memcpy(key, code, sizeof code);
    // The search may land on the next item when this one has no fee records, hence the comparison
    // of the code.
    return FindAtOrAfter(*dij, key) && std::strncmp(dij->rec.cikkszam, code, sizeof code) == 0;
}

void TAnyagKTQuery::PrintPartner() {
    const std::string code = FieldText(dij->rec.partner);
    // The code in brackets stays as the text if the partner data is closed, the lock fails or the
    // partner is not found.
    std::string text = code.empty() ? std::string() : "[" + code + "]";
    if (partnerDbOpen && !code.empty()) {
        recLock guard(this, partner, 'r');
        if (guard.ok()) {
            char key[sizeof partner->rec.partnerkod] = {};
            std::memcpy(key, code.data(), std::min(code.size(), sizeof key - 1));
            if (partner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) == 0 &&
                std::strncmp(partner->rec.partnerkod, key, sizeof key) == 0)
                text = FieldText(partner->rec.partnernev);
        }
    }
    // Reached without a code, or when the partner found has no name.
    if (text.empty())
        *prnOut << blank;
    else
        *prnOut << str(text.c_str(), 26);
}

int TAnyagKTQuery::PrintList() {
    char from[17], to[17];
    keyCode(from, firstCode);
    keyCode(to, lastCode);
    int st = InitQuery(aru, sizeof from, dbrec::anyag::K_ARUTORZS_CIKKSZAM, from, to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    ListHeadline("KT adat lista", "Környezetvédelmi-termékdíj adatok"_cp,
                 {lastCode.c_str(), "Utolsó kód:"_cp, firstCode.c_str(), "Kezdő kód:"_cp},
                 {"Kód"_cp, "Megnevezés"_cp, "Menny.", "", "Egységár"_cp, "Típus"_cp, "Díj"_cp, "[%]",
                  "Hasznosítást.koord.szerv."_cp});
    *prnOut << size(0) << counter(0) << autopage(true) << form(1);
    // Each step relies on FilterFunc having set dij for the goods record just reached.
    for (; st == 0; st = GetNextObj()) {
        if (Cancelled()) return kListStopped;
        const std::string code = FieldText(aru->rec.cikkszam);
        *prnOut << form(1) << ("[" + code + "] " + FieldText(aru->rec.nev)) << linefeed << form(0) << lineseparator
                << form(1);
        // Moves dij past the item's last fee record; the filter positions it anew for the next
        // item.
        for (; dij->IsOk() && FieldText(dij->rec.cikkszam) == code; (*dij)[NavNext]) {
            const std::string kt = FieldText(dij->rec.ktkod);
            *prnOut << kt << KTKategoria(kt.c_str()) << real(dij->rec.menny, 4, nullptr)
                    << (KTDarabos(kt.c_str()) ? "db" : "kg") << real(dij->rec.ar, 2, nullptr);
            if (const char* kind = KTDijfajta(dij->rec.dijfajta))
                *prnOut << kind;
            else
                *prnOut << blank;
            *prnOut << KTTipusJel(dij->rec.tipus) << real(dij->rec.kedv, 2, nullptr);
            PrintPartner();
            *prnOut << linefeed;
        }
        *prnOut << linefeed;
    }
    // Only status 2, the end of the walk, gets the closing line and success.
    if (st != 2) return st;
    *prnOut << form(0) << lineseparator;
    return 0;
}

void RegisterAnyagKTQueries() { RegisterListQueryClass<TAnyagKTQuery>("TAnyagKTQuery"); }

namespace {
// Runs the registration during static initialisation, so the class can be found by its name.
const bool registered = (RegisterAnyagKTQueries(), true);
}
