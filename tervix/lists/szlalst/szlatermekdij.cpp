#include "tervix/lists/szlalst/szlatermekdij.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "pageout/prnout.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagintrastat.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/queryregistry.h"

using namespace pageout;

namespace {

// Schemas of this many record types or fewer have no product-fee records.
constexpr int32_t kLastSchemaWithoutFees = 35;

template <size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The row fields past the nineteenth the shared helpers cover.
char* wideField(templist_rec& r, int field) { return r.mezo01 + (field - 1) * sizeof r.mezo01; }
const char* wideField(const templist_rec& r, int field) { return r.mezo01 + (field - 1) * sizeof r.mezo01; }
void putWide(templist_rec& r, int field, const char* value) {
    // A value longer than the field is cut to its 20 characters.
    char* f = wideField(r, field);
    const size_t n = strnlen(value, sizeof r.mezo01 - 1);
    std::memcpy(f, value, n);
    f[n] = 0;
}
std::string wideText(const templist_rec& r, int field) {
    const char* f = wideField(r, field);
    return std::string(f, strnlen(f, sizeof r.mezo01));
}
void putWideLong(templist_rec& r, int field, long value) {
    char t[24];
    std::snprintf(t, sizeof t, "%.12ld", value);
    putWide(r, field, t);
}
void putWideAmount(templist_rec& r, int field, double value) {
    char t[64];
    std::snprintf(t, sizeof t, "%.4f", value);
    putWide(r, field, t);
}
double wideAmount(const templist_rec& r, int field) {
    // The row field 20 holds its text as field 1 would: read it through a copy in field 1.
    templist_rec copy{};
    std::memcpy(copy.mezo01, wideField(r, field), sizeof copy.mezo01);
    return TempAmount(copy, 1);
}

int16_t typeOf(const char* field) { return static_cast<unsigned char>(field[0]); }

// The fee's content per goods unit as the lists print it.
double content(double menny) { return Round(menny, 4); }

}  // namespace

// ---- the fee-kind table ----

termekdijfajta::termekdijfajta(const char* code, double sum, int16_t t, float ex, const char* p, long k)
    : type(t), amount(sum), exemption(ex), kind(k) {
    std::snprintf(ktkod, sizeof ktkod, "%s", code ? code : "");
    std::snprintf(partner, sizeof partner, "%s", p ? p : "");
}

bool termekdijfajta::operator==(const termekdijfajta& o) const {
    return std::strcmp(ktkod, o.ktkod) == 0 && type == o.type;
}

bool termekdijfajta::operator<(const termekdijfajta& o) const {
    const int c = std::strcmp(ktkod, o.ktkod);
    return c < 0 || (c == 0 && type < o.type);
}

unsigned TTermekdijFajtaArray::Find(const termekdijfajta& e) const {
    for (unsigned i = 0; i < items_.size(); ++i)
        if (items_[i] == e) return i;
    return kNotFound;
}

void TTermekdijFajtaArray::Add(const termekdijfajta& e) {
    const unsigned at = Find(e);
    if (at != kNotFound) {
        items_[at].amount += e.amount;
        return;
    }
    items_.insert(std::lower_bound(items_.begin(), items_.end(), e), e);
}

// ---- the shared run ----

TTermekdijRootQuery::TTermekdijRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                         const char* jobSection, TPrnOut* stream)
    : TSzlaCollectingQuery(window, abort, handOverFolder, jobSection, stream) {
    needsStockDb = true;
    needsTempDb = true;
}

TTermekdijRootQuery::~TTermekdijRootQuery() = default;

int TTermekdijRootQuery::Execute() {
    if (classStatus_ != 0) return static_cast<int>(classStatus_);
    if (!stockDbOpen || Version(task.stock).recordCount <= kLastSchemaWithoutFees) return kListNothing;
    ReadListParams();
    wasteMode = Setting("HULLADEKKEZELES", 0) != 0;
    MakeCurrent();
    MakeRecords(HeaderKey());
    FetchList();
    MakeCurrent();
    row = std::make_unique<TEMPLIST>();
    aru = std::make_unique<ARUTORZS>();
    dij = std::make_unique<ARUTERMEKDIJ>();
    raktar = std::make_unique<RAKTAR>();
    int status = CollectRows(TransactionName(), {fej.get(), tetel.get(), raktar.get(), aru.get(), dij.get()},
                             [this] { return QueryList(); });
    if (status == 0) {
        MakeCurrent();
        status = PrintList();
        TerminateList();
    }
    raktar.reset();
    dij.reset();
    aru.reset();
    row.reset();
    FreeRecords();
    return status;
}

int TTermekdijRootQuery::FetchList() {
    MakeCurrent();
    quantityDecimals = 2;
    recLock read(this, pad.get(), 'r');
    if (read.ok() && FindPad(kind, number)) {
        const std::string name = text(pad->rec.nev);
        if (!name.empty()) {
            const std::string title = text(heading) + " / " + name;
            std::snprintf(heading, sizeof heading, "%s", title.c_str());
            quantityDecimals = pad->rec.mennytizedes;
        }
    }
    return 0;
}

int TTermekdijRootQuery::QueryList() {
    if (Stopped()) return kListStopped;
    int walk = WalkHeaders();
    if (walk == 2) return kListNothing;
    while (walk == 0) {
        for (bool on = FirstTetel(); on; on = NextTetel()) {
            const std::string goods = text(tetel->rec.arukod);
            if (goods.empty() || !FindArticleRecord(*aru, goods.c_str())) continue;
            char key[34] = {};
            std::memcpy(key, goods.data(), std::min(goods.size(), sizeof dij->rec.cikkszam - 1));
            for (bool fee = FindAtOrAfter(*dij, key); fee && rstrcmp(dij->rec.cikkszam, goods.c_str(), 0) == 0;
                 fee = dij->Goto(NavNext) == 0) {
                row->clear();
                FillRow(row->rec);
                if (int st = row->NewObj()) return st;
            }
        }
        if (Stopped()) return kListStopped;
        walk = GetNextObj();
    }
    return walk == 2 ? 0 : walk;
}

int TTermekdijRootQuery::FirstRow(TQuery& walk) {
    MakeCurrent();
    const int st = walk.InitQuery(row.get(), kTempKeyLength, dbrec::dbwtemp::K_TEMPLIST_INDEX, TempListLowKey(),
                                  TempListHighKey(), 0);
    return st == 2 ? kListNothing : st;
}

// ---- the annex ----

TTermekdijQuery::TTermekdijQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                 const char* jobSection, TPrnOut* stream)
    : TTermekdijRootQuery(window, abort, handOverFolder, jobSection, stream) {
    needsPartnerDb = true;
}

TTermekdijQuery::~TTermekdijQuery() { fajtak.Flush(); }

void TTermekdijQuery::ReadListParams() {
    kind = ParamLong("PARAM1", 1);
    number = ParamLong("PARAM2", 1);
    firstSerial = ParamLong("SORSZAM1", 1);
    lastSerial = ParamLong("SORSZAM2", 1);
}

const char* TTermekdijQuery::TransactionName() const {
    static const std::string name = "Számlakészítö: Termékdíj részletezés"_cp;
    return name.c_str();
}

int TTermekdijQuery::HeaderKey() const { return dbrec::szamla::K_SZAMLAFEJ_AZON; }

int TTermekdijQuery::WalkHeaders() { return WalkBySerial(kind, number, firstSerial, lastSerial); }

void TTermekdijQuery::FillRow(templist_rec& r) {
    const szamlafej_rec& h = fej->rec;
    const szamlatetel_rec& t = tetel->rec;
    const arutermekdij_rec& d = dij->rec;
    const std::string kt = text(d.ktkod);
    const bool pieces = KTDarabos(kt.c_str());
    PutTempLong(r, 1, h.tetelszam);
    PutTempLong(r, 2, t.tetelsorszam);
    r.mezo03[0] = static_cast<char>(d.tipus);
    PutTempText(r, 5, text(h.szamlaszam).c_str());
    PutTempText(r, 6, text(t.arukod).c_str());
    PutTempText(r, 7, text(t.megnevezes).c_str());
    PutTempAmount(r, 9, t.mennyiseg);
    PutTempAmount(r, 10, d.menny);
    PutTempText(r, 11, pieces ? "1" : "0");
    PutTempAmount(r, 12, d.ar);
    PutTempText(r, 13, text(aru->rec.mennyegyseg).c_str());
    PutTempText(r, 14, pieces ? "db" : "kg");
    PutTempAmount(r, 15, t.afakulcs);
    PutTempLong(r, 16, h.kelt);
    PutTempLong(r, 17, h.teljesites);
    PutTempText(r, 18, kt.c_str());
    PutTempLong(r, 19, d.dijfajta);
    putWideAmount(r, 20, d.kedv);
    putWide(r, 21, text(d.partner).c_str());
}

void TTermekdijQuery::MakePageHead() {
    TPrnOut& out = *prnOut;
    out << header << linefeed(3) << headline
        << (wasteMode ? "Hulladékgazdálkodási díj melléklet"_cp : "Környzetvédelmi termékdíj melléklet"_cp)
        << linefeed(2) << blank << "!/*title*/" << linefeed << cellseparator << linefeed
        << (wasteMode ? "Hulladékgazdálkodási díj"_cp : "T e r m é k d í j"_cp) << linefeed;
    out << "Megnevezés"_cp << "Mennyiség"_cp << "tartalom"
        << "mennyiség"_cp
        << "egységár"_cp
        << "ment.[%]" << blank << "összeg"_cp << linefeed << cellseparator << linefeed(2) << footer << data;
}

std::string TermekdijNyilatkozat(const termekdijfajta& e, bool wasteMode, const std::string& partner,
                                 PrnExFormat& out) {
    char amount[64], exemption[64];
    out.FormatDouble(e.amount, amount, 2, "0.00");
    out.FormatDouble(e.exemption, exemption, 2, "0.00");
    const std::string name = KTMegnevezes(e.ktkod, e.type);
    const char* code = e.ktkod;
    char t[1024];
    if (wasteMode) {
        std::snprintf(t, sizeof t, "bruttó árból %s hulladékgazdálkodási díja: %s Ft"_cp, code, amount);
        return t;
    }
    switch (e.kind) {
    case 2:
        std::snprintf(t, sizeof t,
                      "a%s (KT-kód: %s) környezetvédelmi termékdíja kedvezményben részesül, bruttó árból %s "
                      "környezetvédelmi termékdíja: %s Ft"_cp,
                      name.c_str(), code, exemption, amount);
        break;
    case 3:
        std::snprintf(t, sizeof t,
                      "a%s (KT-kód: %s) környezetvédelmi termékdíj alól %s%%-ban mentes, az ezen felül fennmaradó "
                      "termékdíj a bruttó árból %s Ft"_cp,
                      name.c_str(), code, exemption, amount);
        break;
    case 4:
        std::snprintf(t, sizeof t,
                      "a%s (KT-kód: %s) környezetvédelmi termékdíj alól %s%%-ban mentes, a hasznosítási díj "
                      "megfizetve"_cp,
                      name.c_str(), code, exemption);
        break;
    case 5:
        std::snprintf(t, sizeof t,
                      "a%s (KT-kód: %s) környezetvédelmi termékdíj alól %s%%-ban mentes, a hasznosítási díj "
                      "megfizetve, továbbá az ezen felül fennmaradó termékdíj, a bruttó árból %s Ft"_cp,
                      name.c_str(), code, exemption, amount);
        break;
    case 6:
        std::snprintf(t, sizeof t,
                      "a%s (KT-kód: %s) környezetvédelmi termékdíj az első forgalomba hozatalkor megfizetésre "
                      "került"_cp,
                      name.c_str(), code);
        break;
    case 7:
        std::snprintf(t, sizeof t,
                      "a%s (KT-kód: %s) termékdíj-fizetés alól mentes, mivel a bruttó árból %s Ft termékdíj "
                      "megfizetésre került"_cp,
                      name.c_str(), code, amount);
        break;
    case 8:
        std::snprintf(t, sizeof t,
                      "a termékdíj%s fizetés átvállalásra került, mivel a hasznosítási díj a (cég neve) %s "
                      "hasznosítást koordináló szervezetnek, valamint az ezen felül fennmaradó termékdíj, a bruttó "
                      "árból %s Ft megfizetésre került"_cp,
                      KTTipusJel(e.type), partner.c_str(), amount);
        break;
    default:
        std::snprintf(t, sizeof t, "a%s (KT-kód: %s) környezetvédelmi termékdíj összege a bruttó árból %s Ft"_cp,
                      name.c_str(), code, amount);
        break;
    }
    return t;
}

std::string TTermekdijQuery::PartnerName(const char* code) {
    if (!partner || !partnerDbOpen || !*code) return code;
    recLock read(this, partner.get(), 'r');
    if (!read.ok()) return code;
    char key[sizeof partner->rec.partnerkod] = {};
    std::memcpy(key, code, strnlen(code, sizeof key - 1));
    if (partner->Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)) != 0 ||
        std::strncmp(partner->rec.partnerkod, key, sizeof key) != 0)
        return code;
    return text(partner->rec.partnernev);
}

void TTermekdijQuery::PrintInvoiceEnd(double total) {
    TPrnOut& out = *prnOut;
    out << form(0) << cellseparator << linefeed << form(1)
        << "A környezetvédelmi termékdíj összege a bruttó árból [Ft]:"_cp << blank(9) << real(total, 2, nullptr)
        << linefeed(3);
    constexpr int kRows = 3, kWidth = 127;
    for (const termekdijfajta& e : fajtak) {
        const std::string partnerText = e.kind == 8 && !wasteMode ? PartnerName(e.partner) : std::string(e.partner);
        const std::string statement = TermekdijNyilatkozat(e, wasteMode, partnerText, out);
        char block[kRows * kWidth];
        const int rows = MakeUp(statement.c_str(), kRows, kWidth, block);
        out << form(1);
        for (int i = 0; i < rows; ++i) out << (block + i * kWidth) << linefeed;
    }
}

int TTermekdijQuery::PrintList() {
    TQuery walk(this);
    int st = FirstRow(walk);
    if (st != 0) return st;
    MakeCurrent();
    partner = std::make_unique<PARTNER>();
    if (partnerDbOpen) partner->BindDb(task.partner);
    MakePageHead();
    TPrnOut& out = *prnOut;
    out << size(0) << counter(0) << autopage(true);
    bool stopped = false, first = true;
    while (st == 0 && !stopped) {
        const templist_rec& r = row->rec;
        const std::string serial = TempText(r, 1);
        char pageTitle[64];
        std::snprintf(pageTitle, sizeof pageTitle, "Számlaszám: %s"_cp, TempText(r, 5).c_str());
        // Each invoice has a page of its own.
        if (!first) out << formfeed;
        first = false;
        out << title(pageTitle);
        fajtak.Flush();
        double total = 0;
        std::string lastLine;
        while (st == 0 && TempText(row->rec, 1) == serial) {
            if (Stopped()) {
                stopped = true;
                break;
            }
            const templist_rec& x = row->rec;
            const std::string line = TempText(x, 2), kt = TempText(x, 18);
            const bool pieces = TempText(x, 11) == "1";
            const int16_t type = typeOf(x.mezo03);
            const double quantity = TempAmount(x, 9);
            out << form(1);
            if (line != lastLine) {
                out << TempText(x, 7) << real(quantity, quantityDecimals, nullptr) << TempText(x, 13) << linefeed;
                lastLine = line;
            }
            char code[64];
            if (pieces)
                std::snprintf(code, sizeof code, "KT-kód: %s%s"_cp, kt.c_str(), KTTipusJel(type));
            else
                std::snprintf(code, sizeof code, "KT-kód: %s"_cp, kt.c_str());
            const double c = content(TempAmount(x, 10));
            const double feeQuantity = Round(quantity, quantityDecimals) * c;
            const double unitFee = TempAmount(x, 12);
            const float exemption = static_cast<float>(wideAmount(x, 20));
            // The fee is rounded to fillér before the exemption and not after it.
            const double amount = Round(Round(unitFee, 2) * feeQuantity, 2) * (1 - exemption * 0.01);
            out << code << blank << blank << real(c, 4, nullptr) << (TempText(x, 14) + "/" + TempText(x, 13))
                << real(feeQuantity, pieces ? 0 : 2, nullptr) << TempText(x, 14) << real(unitFee, 2, nullptr)
                << real(exemption, 2, nullptr) << blank << real(amount, 2, nullptr) << linefeed;
            total += amount;
            fajtak.Add(termekdijfajta(kt.c_str(), amount, type, exemption, wideText(x, 21).c_str(), TempLong(x, 19)));
            st = walk.GetNextObj();
        }
        if (!stopped) PrintInvoiceEnd(total);
    }
    fajtak.Flush();
    partner.reset();
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

// ---- the list and the extract ----

TTermekdijListQuery::TTermekdijListQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                         const char* jobSection, TPrnOut* stream)
    : TTermekdijRootQuery(window, abort, handOverFolder, jobSection, stream) {}

void TTermekdijListQuery::ReadListParams() {
    kind = ParamLong("PARAM2", 1);
    number = ParamLong("PARAM3", 1);
    const long year = WorkingDate() / 10000;
    firstDate = ParamLong("DATUM1", year * 10000 + 101);
    lastDate = ParamLong("DATUM2", year * 10000 + 1231);
    plainTable = ParamLong("CEL", 1) == 2;
}

const char* TTermekdijListQuery::TransactionName() const {
    static const std::string name = "Számlakészítö: Termékdíj összesítö"_cp;
    return name.c_str();
}

int TTermekdijListQuery::HeaderKey() const { return dbrec::szamla::K_SZAMLAFEJ_TELJESITES; }

int TTermekdijListQuery::WalkHeaders() { return WalkByDate(kind, number, firstDate, lastDate); }

void TTermekdijListQuery::FillRow(templist_rec& r) {
    const szamlafej_rec& h = fej->rec;
    const szamlatetel_rec& t = tetel->rec;
    const arutermekdij_rec& d = dij->rec;
    PutTempText(r, 1, text(d.ktkod).c_str());
    r.mezo02[0] = static_cast<char>(d.tipus);
    PutTempLong(r, 3, h.tetelszam);
    PutTempText(r, 7, text(h.szamlaszam).c_str());
    PutTempText(r, 8, text(t.arukod).c_str());
    PutTempText(r, 9, text(t.megnevezes).c_str());
    PutTempAmount(r, 11, t.mennyiseg);
    PutTempAmount(r, 12, d.menny);
    PutTempAmount(r, 14, d.ar);
    PutTempText(r, 15, text(aru->rec.mennyegyseg).c_str());
    PutTempText(r, 16, text(aru->rec.mennyegyseg2).c_str());
    PutTempAmount(r, 17, t.afakulcs);
    PutTempLong(r, 18, h.kelt);
    PutTempLong(r, 19, h.teljesites);
    putWideAmount(r, 20, d.kedv);
    putWide(r, 21, text(d.partner).c_str());
    putWideLong(r, 22, d.dijfajta);
}

double TTermekdijListQuery::RowAmount(const templist_rec& r, double& quantity) const {
    quantity = Round(TempAmount(r, 11), quantityDecimals) * content(TempAmount(r, 12));
    const float exemption = static_cast<float>(wideAmount(r, 20));
    return Round(Round(TempAmount(r, 14), 2) * quantity * (1 - exemption * 0.01), 0);
}

void TTermekdijListQuery::DateHeadline(const char* title) {
    const std::string from = DateText(firstDate), to = DateText(lastDate);
    MakeHeadline(title, to.c_str(), "Utolsó dátum:"_cp, from.c_str(), "Kezdő dátum:"_cp, "", "", "", "");
}

void TTermekdijListQuery::MakePageHead() {
    TPrnOut& out = *prnOut;
    if (!plainTable) {
        MakeHeader("Anyag:", wasteMode ? "Hulladékgazdálkodási díj összesítés"_cp : "Termékdíj összesítés"_cp);
        out << headline;
        DateHeadline("!/*title*/");
        out << (wasteMode ? "Hulladékgazdálkodási díj"_cp : "T e r m é k d í j"_cp) << linefeed;
    }
    // The plain table has its caption line among the rows, where no title token is replaced.
    if (plainTable) out << data << form(1);
    out << "Számlaszám"_cp << "Teljesítés"_cp << "Kelt"
        << "Megnevezés"_cp
        << "Mennyiség"_cp << "tartalom";
    if (plainTable)
        out << blank;
    else
        out << "!/*subtitle*/";
    out
        << "egységár"_cp
        << "ment.[%]" << blank << "Összeg"_cp << linefeed;
    if (!plainTable) out << lineseparator << footer;
    out << data;
}

int TTermekdijListQuery::PrintList() {
    TQuery walk(this);
    int st = FirstRow(walk);
    if (st != 0) return st;
    MakePageHead();
    TPrnOut& out = *prnOut;
    out << size(0) << counter(0) << autopage(true);
    auto startLine = [&](const templist_rec& r) {
        out << form(1) << TempText(r, 7) << date(TempLong(r, 19)) << date(TempLong(r, 18));
    };
    auto startPage = [&](const templist_rec& r) {
        const std::string kt = TempText(r, 1);
        char pageTitle[64];
        std::snprintf(pageTitle, sizeof pageTitle, "KT-%s%s", kt.c_str(), KTTipusJel(typeOf(r.mezo02)));
        out << title(pageTitle) << subtitle(KTDarabos(kt.c_str()) ? "[db]" : "[kg]");
        startLine(r);
    };
    startPage(row->rec);
    double pageTotal = 0;
    bool stopped = false;
    while (st == 0) {
        if (Stopped()) {
            stopped = true;
            break;
        }
        const templist_rec r = row->rec;
        const double quantity = TempAmount(r, 11);
        double feeQuantity = 0;
        const double amount = RowAmount(r, feeQuantity);
        out << TempText(r, 9) << real(quantity, quantityDecimals, nullptr) << TempText(r, 15)
            << real(content(TempAmount(r, 12)), 4, nullptr) << real(feeQuantity, 2, nullptr) << TempText(r, 16)
            << real(TempAmount(r, 14), 2, nullptr) << real(static_cast<float>(wideAmount(r, 20)), 2, nullptr) << blank
            << real(amount, 2, nullptr) << linefeed;
        pageTotal += amount;
        st = walk.GetNextObj();
        const templist_rec& next = row->rec;
        const bool more = st == 0;
        if (!more || std::strcmp(TempText(next, 1).c_str(), TempText(r, 1).c_str()) != 0 ||
            typeOf(next.mezo02) != typeOf(r.mezo02)) {
            if (!plainTable)
                out << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank(11)
                    << real(pageTotal, 2, nullptr) << linefeed;
            if (more) {
                out << formfeed;
                pageTotal = 0;
                startPage(next);
            }
        } else if (plainTable || TempText(next, 3) != TempText(r, 3)) {
            startLine(next);
        } else {
            out << form(1) << blank(3);
        }
    }
    if (stopped) return kListStopped;
    return st == 2 ? 0 : st;
}

void TTermekdijKivonatListQuery::MakePageHead() {
    TPrnOut& out = *prnOut;
    if (!plainTable) {
        MakeHeader("Anyag:", "Termékdíj összesítés"_cp);
        out << headline;
        DateHeadline("Termékdíj kivonat"_cp);
        out << "            T e r m é k d í j"_cp << linefeed;
    }
    if (plainTable) out << data << form(1);
    out << "Megnevezés"_cp << blank(5) << "mennyisége"_cp << blank << "egységára"_cp << blank << "értéke"_cp
        << linefeed;
    if (!plainTable) out << lineseparator << footer;
    out << data;
}

int TTermekdijKivonatListQuery::PrintList() {
    TQuery walk(this);
    int st = FirstRow(walk);
    if (st != 0) return st;
    MakePageHead();
    TPrnOut& out = *prnOut;
    out << size(0) << counter(0) << autopage(true);
    double grandTotal = 0;
    bool stopped = false;
    while (st == 0 && !stopped) {
        const std::string kt = TempText(row->rec, 1);
        const int16_t type = typeOf(row->rec.mezo02);
        const double unitFee = Round(TempAmount(row->rec, 14), 2);
        double quantitySum = 0, amountSum = 0;
        while (st == 0 && TempText(row->rec, 1) == kt && typeOf(row->rec.mezo02) == type) {
            if (Stopped()) {
                stopped = true;
                break;
            }
            double feeQuantity = 0;
            amountSum += RowAmount(row->rec, feeQuantity);
            quantitySum += feeQuantity;
            st = walk.GetNextObj();
        }
        if (stopped) break;
        const bool pieces = KTDarabos(kt.c_str());
        if (!plainTable) {
            out << form(1) << ("KT-" + kt + KTMegnevezes(kt.c_str(), type)) << blank(6)
                << real(quantitySum, pieces ? 0 : 2, nullptr) << (pieces ? "db" : "kg") << blank
                << real(unitFee, 2, nullptr) << blank << real(amountSum, 2, nullptr) << linefeed;
        }
        grandTotal += amountSum;
    }
    if (stopped) return kListStopped;
    if (st != 2) return st;
    out << form(0) << lineseparator << form(1) << "Összesen:"_cp << blank(11) << real(grandTotal, 2, nullptr)
        << linefeed;
    return 0;
}

void RegisterTermekdijQueries() {
    RegisterListQueryClass<TTermekdijQuery>("TTermekdijQuery");
    RegisterListQueryClass<TTermekdijListQuery>("TTermekdijListQuery");
    RegisterListQueryClass<TTermekdijKivonatListQuery>("TTermekdijKivonatListQuery");
}
