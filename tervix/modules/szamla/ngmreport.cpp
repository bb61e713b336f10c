/*
 * Turns the invoices fed by the query into one XML document. Open() resets the totals and prepares
 * the file; for each invoice the setters and AddItem() collect the records, and WriteInvoice()
 * either appends a finished block to body_ or lists what is missing. Finish() then puts the head,
 * whose count and first and last invoice are known only by then, before the collected body and
 * commits the file. SetPad() and SetHeader() must precede AddItem(): the pad decides the rounding,
 * and the header resets the sums.
 */
#include "tervix/modules/szamla/ngmreport.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/records/szamlatipus.h"
#include "platform/outside/numbers.h"

// Declared as the default namespace of the root element, so the elements inside belong to it
// without a prefix.
const char* const NGMReport::kNamespace = "http://schemas.nav.gov.hu/2013/szamla";

namespace {

constexpr const char* kEol = "\r\n";

// A record's text up to its terminator.
template <size_t N>
std::string Text(const char (&field)[N]) {
    // A field filled to its last byte has no terminator; the limit N keeps the read inside the
    // array.
    return std::string(field, strnlen(field, N));
}

// CP1250 text as XML character data in UTF-8: control characters (the line ends too, which
// would break the one-element-a-line layout) and the bytes the code page leaves undefined
// dropped, "&", "<" and ">" escaped.
std::string Escaped(std::string_view cp1250) {
    static const char16_t* const table = sys::CodePageTable(sys::CodePage::Cp1250);
    std::string clean;
    clean.reserve(cp1250.size());
    for (char c : cp1250) {
        // The cast matters for accented letters: where char is signed, byte 0xE1 would otherwise
        // give a negative index.
        const char16_t u = table[static_cast<unsigned char>(c)];
        // "A", CR, LF, "B" comes out as "AB": the dropped characters are not replaced by a space.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0xFFFD) continue;
        clean += c;
    }
    // Conversion comes before escaping. The bytes of a multi-byte UTF-8 character are all 0x80 or
    // above, so the loop below cannot mistake one for a markup character.
    const std::string utf8 = sys::ToUtf8(clean);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// An amount with a point and two decimals, rounded by the money rule.
std::string Amount(double value) {
    // Own format settings make the output independent of the regional settings of the machine:
    // 1234.5 becomes "1234.50", without a thousands separator.
    static const TFormatSettings point = [] {
        TFormatSettings fs;
        fs.DecimalSeparator = '.';
        fs.ThousandSeparator = 0;
        return fs;
    }();
    return FormatFloat("0.00", sys::RoundMoney(value, 2), point).str();
}

std::string IsoDate(int32_t yyyymmdd) {
    char out[16];
    // Splits the number by division: 20130705 / 10000 is 2013, 20130705 / 100 % 100 is 7 and the
    // rest 5, giving "2013-07-05".
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
    return out;
}

// A date the schema accepts: an existing day.
bool ValidDate(int32_t yyyymmdd) { return yyyymmdd > 0 && sys::DateToLong(sys::LongToDate(yyyymmdd)) == yyyymmdd; }

// One element a line, the children two spaces further in than their parent.
class Lines {
public:
    // Appends to the caller's string through a reference, so the string has to outlive the writer.
    explicit Lines(std::string& out, int level = 0) : out_(out), level_(level) {}
    void open(const char* name) {
        indent();
        out_ += '<';
        out_ += name;
        out_ += '>';
        out_ += kEol;
        ++level_;
    }
    void close(const char* name) {
        // The level drops before the indent is written, which puts the closing tag under its
        // opening one.
        --level_;
        indent();
        out_ += "</";
        out_ += name;
        out_ += '>';
        out_ += kEol;
    }
    // The text is UTF-8 and escaped already.
    void leaf(const char* name, const std::string& text) {
        indent();
        out_ += '<';
        out_ += name;
        out_ += '>';
        out_ += text;
        out_ += "</";
        out_ += name;
        out_ += '>';
        out_ += kEol;
    }
    void text(const char* name, std::string_view cp1250) { leaf(name, Escaped(cp1250)); }
    // Left out when the text is empty.
    void optional(const char* name, std::string_view cp1250) {
        if (!cp1250.empty()) text(name, cp1250);
    }

private:
    void indent() { out_.append(static_cast<size_t>(level_) * 2, ' '); }
    std::string& out_;
    int level_;
};

// The address block of a record with the seller's or the header's address fields.
template <class R>
void Address(Lines& x, const R& r) {
    // Postcode, town and street are written even when empty, as AddressMissing() has already
    // turned away invoices that lack them; the other parts appear only when filled. The template
    // needs just the field names, which seller and header records share.
    x.open("cim");
    x.text("iranyitoszam", Text(r.iranyitoszam));
    x.text("telepules", Text(r.varos));
    x.optional("kerulet", Text(r.kerulet));
    x.text("kozterulet_neve", Text(r.utca));
    x.optional("kozterulet_jellege", Text(r.kozttipus));
    x.optional("hazszam", Text(r.hazszam));
    x.optional("epulet", Text(r.epulet));
    x.optional("lepcsohaz", Text(r.lepcsohaz));
    x.optional("szint", Text(r.emelet));
    x.optional("ajto", Text(r.ajto));
    x.close("cim");
}

// What an address lacks for the schema, each named with the party ("eladó", "vevő").
template <class R>
void AddressMissing(std::vector<std::string>& out, const std::string& party, const R& r) {
    // A postcode counts as missing when it has fewer than 4 or more than 10 characters, so "112"
    // is reported as well as an empty one.
    const size_t irsz = Text(r.iranyitoszam).size();
    if (irsz < 4 || irsz > 10) out.push_back(party + " irányítószáma"_cp);
    if (Text(r.varos).empty()) out.push_back(party + " települése"_cp);
    if (Text(r.utca).empty()) out.push_back(party + " közterülete"_cp);
}

bool TaxNumberFits(const std::string& s) { return s.size() >= 8 && s.size() <= 20; }

}  // namespace

NGMReport::NGMReport() = default;
// A report destroyed without Finish() drops its unfinished file.
NGMReport::~NGMReport() { Discard(); }

bool NGMReport::Open(const AnsiString& fileName) {
    // Gives up a file left from an earlier run before the counters, the list of missing values and
    // the body start anew.
    Discard();
    Params = ParamsRec{};
    Params.exportDatum = sys::DateToLong(::Date());
    Missing.clear();
    body_.clear();
    if (fileName.IsEmpty()) return false;
    try {
        file_ = std::make_unique<sys::AtomicFile>(fileName);
    } catch (const std::exception&) {
        // With no file object left, Finish() returns false.
        file_.reset();
        return false;
    }
    return true;
}

bool NGMReport::Finish() {
    if (!file_) return false;
    try {
        // The document is built and written in one go here; until then the invoices exist only in
        // memory.
        file_->Write(Document());
        file_->Commit();
    } catch (const std::exception&) {
        // After a failed write or commit the file is given up, and a second Finish() returns false
        // too.
        Discard();
        return false;
    }
    file_.reset();
    return true;
}

void NGMReport::Discard() {
    if (!file_) return;
    try {
        file_->Discard();
    } catch (const std::exception&) {
    }
    file_.reset();
}

std::string NGMReport::Document() const {
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    out += kEol;
    out += "<szamlak xmlns=\"";
    out += kNamespace;
    out += "\">";
    out += kEol;
    Lines head(out, 1);
    head.leaf("export_datuma", IsoDate(Params.exportDatum));
    head.leaf("export_szla_db", std::to_string(Params.db));
    head.leaf("kezdo_ido", IsoDate(Params.elsoTeljesites));
    head.leaf("zaro_ido", IsoDate(Params.utolsoTeljesites));
    head.text("kezdo_szla_szam", Params.elsoSzamlaszam);
    head.text("zaro_szla_szam", Params.utolsoSzamlaszam);
    // The blocks in body_ are complete and escaped, so they go in as they stand.
    out += body_;
    out += "</szamlak>";
    out += kEol;
    return out;
}

// ---- fed by the query ------------------------------------------------------------------------

void NGMReport::SetTypeBase(const nyomtatasimod_rec& tipus) {
    // Stored by the kind's code; SzlaTipus() falls back to the code itself when a kind is not in
    // the table.
    alaptipus_[tipus.nyomtatasimodkod] = szamlatipus::Alaptipus(tipus.nyomtatasimodkod, &tipus);
}

void NGMReport::SetPad(const szamlaallomany_rec& pad) { pad_ = pad; }

void NGMReport::ClearInvoice() {
    // Every setter's data is emptied, so an invoice without a seller or an original number cannot
    // inherit those of the one before.
    fej_ = szamlafej_rec{};
    szlaceg_ = szlaceg_rec{};
    partner_ = partner_rec{};
    ceg_ = ceg_rec{};
    eredeti_.clear();
    tetelek_.clear();
    netto_ = afa_ = brutto_ = 0;
    for (Rovat& r : rovatok_) r = Rovat{};
    ev_ = kisadozo_ = false;
    evSzam_.clear();
}

void NGMReport::SetHeader(const szamlafej_rec& fej) {
    fej_ = fej;
    netto_ = afa_ = brutto_ = 0;
    for (Rovat& r : rovatok_) r = Rovat{};
}

double NGMReport::kerekit(double value, int bit) const {
    // Each bit of kerekertek governs one amount: bit 0 the net, bit 1 the tax, bit 2 the gross. A
    // set bit rounds to whole units, a clear one to two decimals; the value 5 gives whole net and
    // gross, but tax with decimals.
    return sys::RoundMoney(value, (pad_.kerekertek >> bit) & 1 ? 0 : 2);
}

void NGMReport::AddItem(const szamlatetel_rec& t) {
    tetelek_.push_back(t);
    const double netto = kerekit(t.kialar * t.mennyiseg, 0);
    // The tax is taken from the net already rounded. With no rounding bits set, 3 pieces at 99.99
    // and 27 % give net 299.97, tax 80.9919 rounded to 80.99, and gross 380.96. Negative special
    // rates carry no tax.
    const double afa = t.afakulcs > 0 ? kerekit(t.afakulcs * netto * 0.01, 1) : 0;
    const double brutto = kerekit(afa + netto, 2);
    netto_ += netto;
    afa_ += afa;
    brutto_ += brutto;
    // The rows by rate: an item joins the used row of its rate, else opens the first unused one.
    // Exempt and other special rates count as 0 %, which keeps a row of its own.
    double kulcs = sys::RoundMoney(t.afakulcs, 2);
    if (kulcs < 0) kulcs = 0;
    for (Rovat& r : rovatok_) {
        // Reaching an unused row proves that the rate has none yet. The rows therefore fill from
        // the front without gaps, which writeBody() relies on when it stops at the first unused
        // one.
        if (r.hasznalt && r.kulcs != kulcs) continue;
        r.hasznalt = true;
        r.kulcs = kulcs;
        r.netto += netto;
        r.afa += afa;
        r.brutto += brutto;
        break;
    }
}

void NGMReport::SetSeller(const szlaceg_rec& ceg, bool egyeniVallalkozo, const char* evSzam, bool kisadozo) {
    szlaceg_ = ceg;
    ev_ = egyeniVallalkozo;
    // Reads at most 16 characters, also when no terminator follows; null gives an empty number.
    evSzam_ = evSzam ? std::string(evSzam, strnlen(evSzam, 16)) : std::string();
    kisadozo_ = kisadozo;
}

void NGMReport::SetPartner(const partner_rec& partner) { partner_ = partner; }

void NGMReport::SetCompany(const ceg_rec& ceg) { ceg_ = ceg; }

void NGMReport::SetOriginalNumber(const char* szamlaszam) { eredeti_ = szamlaszam ? szamlaszam : ""; }

int NGMReport::SzlaTipus() const {
    // The base type of the kind tells a cancelling invoice (4) from a correction (3): both name
    // the invoice they refer to.
    const auto it = alaptipus_.find(fej_.nyomtatasmodkod);
    const int alap = it == alaptipus_.end() ? fej_.nyomtatasmodkod : it->second;
    if (szamlatipus::Ervenytelenito(alap)) return 4;
    if (alap == szamlatipus::kHelyesbito) return 3;
    // Clearing bit 0 lets the values 4 and 5 both count as type 2; that bit has its own meaning in
    // foreign().
    if ((pad_.azonnalnyomtat & ~1) == 4) return 2;
    return 1;
}

bool NGMReport::foreign() const {
    // Both conditions are needed: the pad must allow foreign currency by bit 0, and the invoice's
    // own currency must differ from HUF.
    return (pad_.azonnalnyomtat & 1) != 0 && Text(fej_.mnbkod) != "HUF";
}

std::vector<std::string> NGMReport::missingValues() const {
    // Collects all gaps instead of stopping at the first, so the user can complete an invoice in
    // one go.
    std::vector<std::string> out;
    if (Text(fej_.szamlaszam).empty()) out.push_back("számla sorszáma"_cp);
    // A date passes only if it survives the conversion to a day and back unchanged, which 0 and 31
    // February do not.
    if (!ValidDate(fej_.kelt)) out.push_back("számla kelte"_cp);
    if (!ValidDate(fej_.teljesites)) out.push_back("teljesítés dátuma"_cp);
    if (!TaxNumberFits(Text(szlaceg_.adoszam))) out.push_back("eladó adószáma"_cp);
    const std::string kozadoszam = Text(ceg_.euadoszam);
    // An empty community tax number is acceptable, as the element is optional; one of an unfit
    // length is reported. The buyer's tax number below follows the same rule.
    if (!kozadoszam.empty() && !TaxNumberFits(kozadoszam)) out.push_back("eladó közösségi adószáma"_cp);
    if (Text(szlaceg_.cegnev).empty()) out.push_back("eladó neve"_cp);
    AddressMissing(out, "eladó"_cp, szlaceg_);
    if (ev_ && evSzam_.empty()) out.push_back("EV. vállalkozói szám"_cp);
    const std::string vevoAdoszam = Text(partner_.adoszam);
    if (!vevoAdoszam.empty() && !TaxNumberFits(vevoAdoszam)) out.push_back("vevő adószáma"_cp);
    if (Text(fej_.vevonev).empty()) out.push_back("vevő neve"_cp);
    AddressMissing(out, "vevő"_cp, fej_);
    if (tetelek_.empty()) out.push_back("számla tételei"_cp);
    for (const szamlatetel_rec& t : tetelek_)
        if (Text(t.megnevezes).empty()) {
            out.push_back("tétel megnevezése"_cp);
            // One nameless item is enough: the entry appears once per invoice, however many items
            // lack a name.
            break;
        }
    return out;
}

void NGMReport::WriteInvoice() {
    // All or nothing: with a single value missing, the invoice is left out of both the body and
    // the count, and each gap gets its own entry in Missing.
    const std::vector<std::string> missing = missingValues();
    if (!missing.empty()) {
        std::string number = Text(fej_.szamlaszam);
        // With the invoice number itself missing, the serial identifies the invoice in the list.
        if (number.empty()) number = std::to_string(fej_.tetelszam);
        for (const std::string& m : missing) Missing.push_back({number, m});
        return;
    }
    // The first values are set once, the last ones with every written invoice. Both follow the
    // order in which the invoices arrive, and rejected ones leave no trace in them.
    if (Params.db == 0) {
        Params.elsoTeljesites = fej_.teljesites;
        Params.elsoSorszam = fej_.tetelszam;
        Params.elsoSzamlaszam = Text(fej_.szamlaszam);
    }
    Params.utolsoTeljesites = fej_.teljesites;
    Params.utolsoSorszam = fej_.tetelszam;
    Params.utolsoSzamlaszam = Text(fej_.szamlaszam);
    ++Params.db;
    writeBody();
}

void NGMReport::writeBody() {
    Lines x(body_);
    x.open("szamla");

    x.open("fejlec");
    x.text("szlasorszam", Text(fej_.szamlaszam));
    x.leaf("szlatipus", std::to_string(SzlaTipus()));
    x.leaf("szladatum", IsoDate(fej_.kelt));
    x.leaf("teljdatum", IsoDate(fej_.teljesites));
    x.close("fejlec");

    x.open("szamlakibocsato");
    x.text("adoszam", Text(szlaceg_.adoszam));
    x.optional("kozadoszam", Text(ceg_.euadoszam));
    if (kisadozo_) x.leaf("kisadozo", "1");
    x.text("nev", Text(szlaceg_.cegnev));
    Address(x, szlaceg_);
    if (ev_) {
        x.leaf("egyeni_vallalkozo", "1");
        x.text("ev_nyilv_tart_szam", evSzam_);
        x.text("ev_neve", Text(szlaceg_.cegnev));
    }
    x.close("szamlakibocsato");

    x.open("vevo");
    const std::string adoszam = Text(partner_.adoszam);
    // The same number goes under one of two element names, depending on whether EUTax() accepts
    // it; without a number neither element is written.
    if (!adoszam.empty()) x.text(EUTax(adoszam.c_str()) ? "kozadoszam" : "adoszam", adoszam);
    x.text("nev", Text(fej_.vevonev));
    Address(x, fej_);
    x.close("vevo");

    bool fordAdo = false, adomentes = false;
    const bool deviza = foreign();
    for (const szamlatetel_rec& t : tetelek_) {
        // Rate -4 asks for the ford_ado clause, other negative rates except -2 for adoment_hiv.
        // Items with -4 and -1 on one invoice give both clauses, while -2 alone gives none.
        if (t.afakulcs == -4) fordAdo = true;
        else if (t.afakulcs < 0 && t.afakulcs != -2) adomentes = true;
        const double kulcs = t.afakulcs > 0 ? t.afakulcs : 0;
        const double netto = t.mennyiseg * t.kialar;
        x.open("termek_szolgaltatas_tetelek");
        x.text("termeknev", Text(t.megnevezes));
        x.optional("besorszam", Text(t.itj));
        x.leaf("menny", Amount(t.mennyiseg));
        const std::string egyseg = Text(t.egysegnev);
        // A single space stands in for a missing unit, so that the element is never empty.
        x.text("mertekegys", egyseg.empty() ? std::string(" ") : egyseg);
        if (netto != 0) x.leaf("nettoar", Amount(netto));
        if (t.kialar != 0) x.leaf("nettoegysar", Amount(t.kialar));
        x.leaf("adokulcs", Amount(kulcs));
        // The tax of a line is rounded to whole units, and for a foreign currency converted first:
        // net 100 at 27 % with rate 400 gives 10800.00. The net amounts of the line stay in the
        // invoice's currency.
        x.leaf("adoertek", Amount(sys::RoundMoney(netto * kulcs / 100 * (deviza ? fej_.arfolyam : 1.0), 0)));
        x.close("termek_szolgaltatas_tetelek");
    }

    if (SzlaTipus() == 4) {
        x.open("modosito_szla");
        x.text("eredeti_sorszam", eredeti_);
        x.close("modosito_szla");
    }
    if (fordAdo || adomentes) {
        x.open("zaradekok");
        if (fordAdo) x.leaf("ford_ado", "1");
        if (adomentes) x.leaf("adoment_hiv", "1");
        x.close("zaradekok");
    }
    if (deviza) {
        x.open("nem_kotelezo");
        x.text("penznem", Text(fej_.mnbkod));
        x.close("nem_kotelezo");
    }

    x.open("osszesites");
    for (const Rovat& r : rovatok_) {
        if (!r.hasznalt) break;
        x.open("afarovat");
        // The addends were rounded already; rounding the sum again removes the tiny remainders
        // that adding binary fractions leaves behind.
        x.leaf("nettoar", Amount(kerekit(r.netto, 0)));
        x.leaf("adokulcs", Amount(r.kulcs));
        x.leaf("adoertek", Amount(kerekit(r.afa, 1)));
        x.leaf("bruttoar", Amount(kerekit(r.brutto, 2)));
        x.close("afarovat");
    }
    x.open("vegosszeg");
    // These totals were summed item by item in AddItem(), independently of the rows by rate.
    x.leaf("nettoarossz", Amount(netto_));
    x.leaf("afaertekossz", Amount(afa_));
    x.leaf("bruttoarossz", Amount(brutto_));
    x.close("vegosszeg");
    x.close("osszesites");

    x.close("szamla");
}
