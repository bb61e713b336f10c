/*
 * Prints the journal of stock documents for one warehouse and a range of document numbers, either
 * line by line with totals or as totals per movement type. ReadNaploParams and FetchList set the
 * selection and the number formats, and the itemised query also loads the movement types into
 * sums_. WalkDocuments then moves fej through the documents while NextPassingLine moves lab
 * through the lines of the current one, so the pricing and summary code depends on both positions.
 * Priced lines add to sums_, which is printed last. The query classes are registered by name
 * during static initialisation.
 */
#include "tervix/lists/anyagnaplo.h"

#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

// The warehouse journal: the documents of every warehouse's postings kept under one number.
constexpr long kRaktarNaplo = 40960;

#pragma pack(push, 1)
// Packed to eight bytes so it can be handed to InitQuery as a key image, warehouse first and
// number second. A range within one warehouse thus covers consecutive document numbers.
struct DocumentKey {
    int32_t raktarkod, tetelszam;
};
#pragma pack(pop)

// Indexed by movement type code 0 to 16, as is the numbered table. MovementCode limits its index
// to that range, so both tables need 17 entries.
const char* const kBracketed[] = {"[?]",  "[ki]", "[bev]", "[el]", "[bel]", "[vá]"_cp, "[bvá]"_cp, "[f]", "[ff]",
                                  "[r]",  "[rf]", "[ba]",  "[bva]", "[bv]",  "[bvv]",   "[s]",      "[l]"};
const char* const kNumbered[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"};
const char* const kPostingModes[] = {"", "1", "2", "1/2", "2/1"};

}  // namespace

// ---- TAnyagNaploRootQuery ----

TAnyagNaploRootQuery::TAnyagNaploRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                           const char* jobSection, TPrnOut* stream, int kind)
    : TAnyagListQuery(window, abort, handOverFolder, jobSection, stream, false), subKind(kind) {}

void TAnyagNaploRootQuery::ReadNaploParams() {
    warehouse = ParamLong("PARAM1", 1);
    // The warehouse is read first because it is the default here, just as firstNumber is for
    // lastNumber: without SORSZAM2, a start of 120 selects document 120 alone.
    settingsWarehouse = ParamLong("PARAM8", warehouse);
    firstCode = ParamText("PARAM2", 30);
    lastCode = ParamText("PARAM3", 30);
    // From kind 3 on, a missing last code means the single code in firstCode. Lower kinds keep it
    // empty, which CodePasses takes as no upper limit.
    if (lastCode.empty() && subKind >= 3) lastCode = firstCode;
    movement = ParamLong("PARAM4", 1);
    firstNumber = ParamLong("SORSZAM1", 1);
    lastNumber = ParamLong("SORSZAM2", firstNumber);
    unit = ParamInt("PARAM6", 1);
    unitMode = unit == 1 ? 1 : 0;
    perIdentifier = ParamInt("PARAM9", 0) != 0;
    pattern = ParamText("PARAM7", 30);
    BuildCodeMask(pattern.c_str(), mask_);
    salesKinds = ParamInt("PARAM10", 3);
    marginOfSales = Setting("ARRES", 1);
    movementForm = Setting("MOZGASNEMFORMA", 1);
    itemTotals = Setting("TETELOSSZESITES", 1);
    followUp = Setting("NAPLOUTOBIZONYLAT", 0) != 0;
    partnerName = Setting("NAPLOPARTNERNEV", 0) != 0;
    companyData = Setting("CEGADATOK", 0);
    companyLabel = SettingText("CEGADATOKCIMKE", 31, "");
    firstCountDate = lastCountDate = 0;
    if (subKind == 5) {
        char folder[400] = {};
        GetUserIniPath(window, folder);
        std::string file = folder[0] ? std::string(folder) : std::string(dataFolder.c_str());
        char section[32];
        // Warehouse 7 reads section LELTAR07. The file name is joined to the folder without a
        // separator, so the folder text has to end in one.
        std::snprintf(section, sizeof section, "LELTAR%02ld", warehouse);
        TListProfile ini(section, (file + "ANYAG.INI").c_str());
        firstCountDate = ini.GetLong("ELSO_DATUM", 0);
        lastCountDate = ini.GetLong("UTOLSO_DATUM", 0);
    }
    quantityDecimals = 2;
}

int TAnyagNaploRootQuery::FetchList() {
    MakeCurrent();
    RAKTAR raktar;
    GroupLock read('r', &raktar, nullptr);
    if (read.Lock() != 0 || read.GetLockStatus() != 2) return kListLockRefused;
    // The journal number has documents of its own but takes its decimals, foreignWarehouse and
    // price type from the warehouse in PARAM8. The document keys still use warehouse itself.
    const long code = warehouse == kRaktarNaplo ? settingsWarehouse : warehouse;
    int32_t key = static_cast<int32_t>(code);
    warehouseFound = raktar.Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &key, sizeof key)) == 0 &&
                     raktar.rec.raktarkod == key;
    // An unknown warehouse does not end the run: the list goes on with the two decimals set by
    // ReadNaploParams and without a title suffix.
    if (warehouseFound) {
        quantityDecimals = static_cast<signed char>(raktar.rec.tizedes);
        foreignWarehouse = static_cast<signed char>(raktar.rec.devizas);
        warehousePriceType = raktar.rec.artipus;
        AddTitleSuffix(warehouse == kRaktarNaplo ? "Raktár napló"_cp : FieldText(raktar.rec.nev).c_str(),
                       foreignWarehouse);
    }
    read.Unlock();
    return 0;
}

std::string TAnyagNaploRootQuery::Number(double value, int decimals) const {
    char text[80] = {};
    prnOut->FormatDouble(value, text, decimals, nullptr);
    return text;
}

std::string TAnyagNaploRootQuery::MovementTypeText(long code) {
    if (movement == 0 && (subKind == 1 || subKind == 3)) return "összes mozgásnem"_cp;
    MOZGASNEM type;
    recLock read(this, &type, 'r');
    if (!read.ok()) return {};
    int32_t key = static_cast<int32_t>(code);
    if (type.Find(&key).IsOk() && type.rec.mozgasnemkod == key) return FieldText(type.rec.nev);
    return {};
}

const char* TAnyagNaploRootQuery::MovementCode(long code) const {
    // Codes outside the tables share entry 0, so 20 is shown as [?] or 0.
    const long i = code >= 0 && code <= 16 ? code : 0;
    return movementForm == 1 ? kBracketed[i] : kNumbered[i];
}

const char* TAnyagNaploRootQuery::PostingModeText(int konyvmod) {
    return kPostingModes[konyvmod >= 0 && konyvmod <= 4 ? konyvmod : 0];
}

// Both limits are inclusive and an empty one is open. With range false, just the mask test
// applies.
bool TAnyagNaploRootQuery::CodePasses(const char* code, bool range) const {
    if (!CodeMatchesMask(mask_, code, pattern.c_str())) return false;
    if (!range) return true;
    if (!firstCode.empty() && rstrcmp(code, firstCode.c_str(), 0) < 0) return false;
    if (!lastCode.empty() && rstrcmp(code, lastCode.c_str(), 0) > 0) return false;
    return true;
}

void TAnyagNaploRootQuery::MakeNaploHeadline(const std::vector<std::string>& pairs,
                                             const std::vector<std::vector<std::string>>& headings) {
    if (companyData) {
        const std::string label = companyLabel.empty() ? std::string() : companyLabel + " ";
        std::string text = label + registeredName;
        MakeCurrent();
        if (task.system) {
            CEG ceg;
            ceg.BindDb(task.system);
            // A read lock already held is used as it is and not released here, so its holder keeps
            // it. The text stays the registered name when the lock or the lookup fails.
            const bool lockHere = ceg.LockStatus() != 'r';
            if (!lockHere || ceg.Lock("r") == 0) {
                int32_t c = static_cast<int32_t>(company);
                if (ceg.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &c, 4)) == 0 && ceg.rec.cegkod == c)
                    text = label + FieldText(ceg.rec.cegnev) + " - " + FieldText(ceg.rec.iranyitoszam) + " " +
                           FieldText(ceg.rec.varos) + ", " + FieldText(ceg.rec.utca);
                if (lockHere) ceg.FreeLock();
            }
        }
        char program[160];
        char version[32];
        // The last two digits become the part after the point: 1205 gives 12.05.
        std::snprintf(version, sizeof version, "%ld.%02ld", programVersion / 100, programVersion % 100);
        std::snprintf(program, sizeof program, "DavekBiltoWin+ %s [%03ld]", version, registeredNumber);
        prnOut->AddTo(0);
        *prnOut << program << blank << text << linefeed << lineseparator;
    } else {
        MakeHeader("Anyag:", "Napló lista"_cp);
    }
    static const char* const titles[] = {"",
                                         "Könyvelési tételek"_cp,
                                         "Mozgásnem összesítő"_cp,
                                         "Mennyiségi összesítő"_cp,
                                         "Eladás összesítő"_cp,
                                         "Leltár felvétel napló"_cp};
    const char* p[8] = {"", "", "", "", "", "", "", ""};
    for (size_t i = 0; i < pairs.size() && i < 8; ++i) p[i] = pairs[i].c_str();
    *prnOut << headline;
    MakeHeadline(titles[subKind >= 1 && subKind <= 5 ? subKind : 1], p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    for (size_t l = 0; l < headings.size(); ++l) {
        if (l) *prnOut << linefeed;
        for (const std::string& c : headings[l]) {
            if (c.empty())
                *prnOut << blank;
            else
                *prnOut << c;
        }
    }
    *prnOut << linefeed << lineseparator << footer << data;
}

// ---- TAnyagNaploTetelesQuery ----

TAnyagNaploTetelesQuery::TAnyagNaploTetelesQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                                 const char* jobSection, TPrnOut* stream, int kind)
    : TAnyagNaploRootQuery(window, abort, handOverFolder, jobSection, stream, kind) {
    needsPartnerDb = true;
    needsParamDb = true;
}

int TAnyagNaploTetelesQuery::Execute() {
    if (int st = BeginRun()) return st;
    MakeCurrent();
    ANYAGFEJ fejObj;
    ANYAGLAB labObj;
    ARUTORZS aruObj;
    GYUJTOKOD gyujtoObj;
    if (task.param) gyujtoObj.BindDb(task.param);
    // The record objects live on this stack frame, so the members point to them only while Run
    // works and are reset before the objects go. AddDirectLocks and the document walk need them
    // set.
    fej = &fejObj, lab = &labObj, aru = &aruObj, gyujto = &gyujtoObj;
    int st = Run();
    fej = nullptr, lab = nullptr, aru = nullptr, gyujto = nullptr;
    return st;
}

int TAnyagNaploTetelesQuery::FetchList() {
    // Starting from empty keeps an earlier run's amounts out, and the order in which the types are
    // read becomes the order of the summary. If the lock is refused, sums_ stays empty and the
    // documents are printed without a summary.
    sums_.clear();
    {
        MOZGASNEM type;
        recLock read(this, &type, 'r');
        if (read.ok()) {
            for (int st = type.Goto(NavFirst); st == 0; st = type.Goto(NavNext)) {
                NaploMozgasSum s;
                s.code = type.rec.mozgasnemkod;
                s.tipus = type.rec.mozgastipuskod;
                s.nev = FieldText(type.rec.nev);
                s.irany = static_cast<signed char>(type.rec.irany);
                sums_.push_back(s);
            }
        }
    }
    return TAnyagNaploRootQuery::FetchList();
}

void TAnyagNaploTetelesQuery::AddDirectLocks(GroupLock& lock) { lock.AddRead(fej, lab, aru, nullptr); }

int TAnyagNaploTetelesQuery::QueryFilterData() {
    return AllMovements() || fej->rec.mozgasnem == movement ? 0 : 2;
}

// Leaves lab on the line it accepts. A false result means the lines of fej are used up, and a new
// pass has to begin with first set.
bool TAnyagNaploTetelesQuery::NextPassingLine(bool first) {
    if (first)
        fej->FirstANYAGLAB(*lab);
    else
        (*lab)[NavNext];
    for (; lab->IsOk(); (*lab)[NavNext])
        if (CodePasses(FieldText(lab->rec.cikkszam).c_str(), true)) return true;
    return false;
}

// The movement test comes first as it needs no line access. A document without a passing line
// gives 0. This call moves lab, so the printing code begins its own pass instead of relying on the
// position left here.
int TAnyagNaploTetelesQuery::FilterFunc() {
    if (QueryFilterData() != 0) return 0;
    return NextPassingLine(true) ? 1 : 0;
}

int TAnyagNaploTetelesQuery::QueryNonFilterData() {
    fej->FirstANYAGLAB(*lab);
    return lab->IsOk() ? 0 : 2;
}

// The pointer leads into sums_ and holds only while that vector is not changed in size. Null means
// the code is not among the movement types loaded by FetchList, so callers test for it.
NaploMozgasSum* TAnyagNaploTetelesQuery::Summary(long code) {
    for (NaploMozgasSum& s : sums_)
        if (s.code == code) return &s;
    return nullptr;
}

// Works on the current fej and lab. Posting mode 2 gives price 0, and mode 4 divides the price by
// the item's unit ratio, so 1200 with a ratio of 12 gives 100.
double TAnyagNaploTetelesQuery::LineUnitPrice() {
    if (fej->rec.konyvmod == 2) return 0;
    double price = LinePrice(fej->rec.mozgasnem, lab->rec);
    if (fej->rec.konyvmod == 4) price /= UnitRatio(FieldText(lab->rec.cikkszam).c_str());
    return price;
}

template <class Block>
int TAnyagNaploTetelesQuery::WalkDocuments(Block&& block) {
    DocumentKey from{static_cast<int32_t>(warehouse), static_cast<int32_t>(firstNumber)};
    DocumentKey to{static_cast<int32_t>(warehouse), static_cast<int32_t>(lastNumber)};
    int st = InitQuery(fej, sizeof from, dbrec::anyag::K_ANYAGFEJ_AZON, &from, &to, 0);
    if (st == 2) return kListNothing;
    if (st != 0) return st;
    // Called with true once a first document has been found, so an empty range prints no headline.
    // After that each document gets one call with false.
    block(true);
    *prnOut << autopage(true) << counter(0) << size(50);
    bool stopped = false;
    while (st == 0) {
        // A cancel is noticed between documents, so a started document is finished first.
        if (Cancelled()) {
            stopped = true;
            break;
        }
        block(false);
        st = GetNextObj();
    }
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

void TAnyagNaploTetelesQuery::PrintPartnerCells() {
    const anyagfej_rec& h = fej->rec;
    // The partner name takes one cell; otherwise there are four, which fills the ten columns of
    // the headline. Two blanks stand in for currency and rate when foreignWarehouse is off.
    if (partnerName) {
        *prnOut << GyujtoKodNev(gyujto, FieldText(h.partner1).c_str());
    } else {
        *prnOut << FieldText(h.partner1) << FieldText(h.partner2);
        if (foreignWarehouse) {
            *prnOut << FieldText(h.mnbkod);
            if (h.arfolyam == 0)
                *prnOut << blank;
            else
                *prnOut << real(h.arfolyam, 2, nullptr);
        } else {
            *prnOut << blank << blank;
        }
    }
}

void TAnyagNaploTetelesQuery::DocumentBlock() {
    const anyagfej_rec& h = fej->rec;
    *prnOut << form(1) << request(2) << static_cast<long>(h.tetelszam) << MovementCode(h.mozgasnem)
            << PostingModeText(h.konyvmod) << date(h.datum) << FieldText(h.bizonylatszam)
            << (followUp ? FieldText(h.utobizszam) : FieldText(h.szoveg));
    PrintPartnerCells();
    *prnOut << linefeed;
    double quantity = 0, value = 0;
    for (bool more = NextPassingLine(true); more; more = NextPassingLine(false)) {
        const anyaglab_rec& l = lab->rec;
        const std::string code = FieldText(l.cikkszam);
        *prnOut << blank << blank << blank << blank << code;
        if (FindArticleRecord(*aru, code.c_str()))
            *prnOut << FieldText(aru->rec.nev);
        else
            *prnOut << blank;
        const double price = LineUnitPrice();
        *prnOut << FieldText(l.gyujtokod1) << FieldText(l.gyujtokod2) << real(l.mozgas, quantityDecimals, nullptr)
                << real(price, 2, nullptr) << linefeed;
        // Lines posted in mode 2 are printed but stay out of the document totals and the summary.
        if (h.konyvmod != 2) {
            const double v = MovementValue(h.mozgasnem, l.mozgas, price);
            quantity += l.mozgas, value += v;
            // The commas keep all three updates under the null test. The used mark gets a type
            // printed even if its sum comes back to zero.
            if (NaploMozgasSum* s = Summary(h.mozgasnem)) s->value += v, s->quantity += l.mozgas, s->used = true;
        }
    }
    if (itemTotals == 1) {
        *prnOut << blank(8) << cellseparator << cellseparator << linefeed << blank(8)
                << ("[" + Number(quantity, quantityDecimals) + "]") << real(value, 2, nullptr) << linefeed;
    }
    *prnOut << linefeed;
}

int TAnyagNaploTetelesQuery::PrintList() {
    char last[32], first[32];
    std::snprintf(last, sizeof last, "%ld", lastNumber);
    std::snprintf(first, sizeof first, "%ld", firstNumber);
    prnOut->FormatLong(lastNumber, last, nullptr);
    prnOut->FormatLong(firstNumber, first, nullptr);
    // One callback serves both kinds of call from WalkDocuments. The two heading rows have ten
    // cells each, matching the cells of an item line in DocumentBlock.
    int st = WalkDocuments([&](bool headline) {
        if (!headline) return DocumentBlock();
        MakeNaploHeadline({MovementTypeText(movement), "Mozgásnem:"_cp, last, "Utolsó sorszám:"_cp, first,
                           "Kezdő sorszám:"_cp, "", ""},
                          {{"Tétel"_cp, "Mozg.", "Mód"_cp, "Dátum"_cp, "Bizonylat/",
                            followUp ? "Utóbizonylat/"_cp : "Megnevezés/"_cp, "Partnerek/", "",
                            foreignWarehouse ? "Deviza/" : "", foreignWarehouse ? "Árfolyam/"_cp : ""},
                           {"", "nem", "", "", " Anyagkód"_cp, " Anyagnév"_cp, " Gyűjtők"_cp, "", "Mennyiség"_cp,
                            "Egységár"_cp}});
    });
    // A cancelled list still gets the totals of the documents printed so far and returns the
    // stopped status afterwards; other failures end without them.
    if (st != 0 && st != kListStopped) return st;
    *prnOut << form(0) << lineseparator << form(1);
    for (const NaploMozgasSum& s : sums_) {
        if (!s.used) continue;
        *prnOut << request(2) << blank << MovementCode(s.code) << blank << s.nev << blank(4);
        if (itemTotals == 1)
            *prnOut << ("[" + Number(s.quantity, quantityDecimals) + "]");
        else
            *prnOut << blank;
        *prnOut << real(s.value, 2, nullptr) << linefeed;
    }
    *prnOut << form(0) << lineseparator << form(1);
    return st;
}

// ---- TAnyagNaploMozgasQuery ----

int TAnyagNaploMozgasQuery::PrintList() {
    char last[32], first[32];
    prnOut->FormatLong(lastNumber, last, nullptr);
    prnOut->FormatLong(firstNumber, first, nullptr);
    int st = WalkDocuments([&](bool headline) {
        if (headline) {
            MakeNaploHeadline({last, "Utolsó sorszám:"_cp, first, "Kezdő sorszám:"_cp, "", "", "", ""},
                              {{"Mozgásnem"_cp, "Összeg"_cp}});
            return;
        }
        // The walk prints no document here and only fills sums_. Mode 2 has no price and so
        // nothing to add, which is why its lines are not read.
        if (fej->rec.konyvmod == 2) return;
        for (bool more = NextPassingLine(true); more; more = NextPassingLine(false)) {
            const double v = MovementValue(fej->rec.mozgasnem, lab->rec.mozgas, LineUnitPrice());
            if (NaploMozgasSum* s = Summary(fej->rec.mozgasnem)) s->value += v, s->used = true;
        }
    });
    if (st != 0 && st != kListStopped) return st;
    *prnOut << linefeed;
    for (const NaploMozgasSum& s : sums_) {
        if (!s.used) continue;
        *prnOut << request(2) << form(1) << (s.nev + " összesen:"_cp) << real(s.value, 2, nullptr) << linefeed
                << form(0) << lineseparator;
    }
    return st;
}

// ---- registration ----

void RegisterAnyagNaploQueries() {
    // The factory hands the new query to its caller through the unique_ptr. The kind is left to
    // the constructor's default.
    RegisterListQuery("TAnyagNaploTetelesQuery", [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<TAnyagNaploTetelesQuery>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream);
    });
    RegisterListQueryClass<TAnyagNaploMozgasQuery>("TAnyagNaploMozgasQuery");
    RegisterListQuery("TAnyagNaploMennyQuery", [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<TAnyagNaploMennyQuery>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream);
    });
    RegisterListQueryClass<TAnyagNaploEladasQuery>("TAnyagNaploEladasQuery");
    RegisterListQueryClass<TAnyagNaploLeltarQuery>("TAnyagNaploLeltarQuery");
    RegisterListQueryClass<TAnyagNaploMennyEgyediQuery>("TAnyagNaploMennyEgyediQuery");
    RegisterListQueryClass<TAnyagNaploMennyEgyediExportQuery>("TAnyagNaploMennyEgyediExportQuery");
}

namespace {
// The initialiser runs the registration for its side effect, and the comma operator makes the
// value true. It takes effect only when this object file is linked into the program.
const bool registered = (RegisterAnyagNaploQueries(), true);
}
