// The tax authority's 2013 invoice data file: NGMReport takes the invoices of one pad as the
// query hands them over (pad, invoice types, then per invoice its header, items, seller block,
// buyer partner, company and original invoice number) and writes one XML document with the root
// "szamlak": UTF-8 without a byte-order mark, one element per line, CR LF line ends.
//
// The document goes to a temporary file beside the chosen one and replaces it only when Finish
// succeeds, so a failed or abandoned run leaves an existing file as it was. Every invoice is
// checked for the values the schema cannot do without before its element is written; an
// invoice that lacks one is left out of the file and named, with the value, in Missing.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/ansistring.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"

namespace sys {
class AtomicFile;
}

class NGMReport {
public:
    // The namespace of the 2013 invoice schema.
    static const char* const kNamespace;
    // VAT rows of one invoice; a further rate enters no row but counts in the totals.
    static constexpr int kAfaRovatok = 5;

    struct ParamsRec {
        int32_t exportDatum = 0;  // YYYYMMDD
        int db = 0;               // invoices written
        int32_t elsoTeljesites = 0, utolsoTeljesites = 0;
        int32_t elsoSorszam = 0, utolsoSorszam = 0;
        std::string elsoSzamlaszam, utolsoSzamlaszam;  // CP1250
    };
    // An invoice left out of the file: its number (CP1250; its serial when it has none) and the
    // missing value (CP1250).
    struct Hiany {
        std::string szamlaszam;
        std::string mezo;
    };

    NGMReport();
    ~NGMReport();
    NGMReport(const NGMReport&) = delete;
    NGMReport& operator=(const NGMReport&) = delete;

    // Resets the document, sets the export date to today and creates the temporary file beside
    // the target (CP1250 path); false when it cannot be created. The target is not touched.
    bool Open(const AnsiString& fileName);
    // The whole document into the temporary file, which then replaces the target; false (the
    // target untouched, the temporary removed) on any failure or without Open.
    bool Finish();
    // Drops the temporary file; the target stays as it was.
    void Discard();

    // ---- fed by the query ----
    // A kind of the type list with its base type.
    void SetTypeBase(const nyomtatasimod_rec& tipus);
    void SetPad(const szamlaallomany_rec& pad);
    void ClearInvoice();
    void SetHeader(const szamlafej_rec& fej);
    void AddItem(const szamlatetel_rec& tetel);
    void SetSeller(const szlaceg_rec& ceg, bool egyeniVallalkozo, const char* evSzam, bool kisadozo);
    void SetPartner(const partner_rec& partner);
    void SetCompany(const ceg_rec& ceg);
    // The printed number of the invoice a cancelling invoice cancels (CP1250).
    void SetOriginalNumber(const char* szamlaszam);
    // Checks the invoice and appends its element to the body, or records what it lacks.
    void WriteInvoice();

    // The invoice-type code the "szlatipus" element carries for the current invoice.
    int SzlaTipus() const;
    // The document as it would be written (UTF-8).
    std::string Document() const;

    ParamsRec Params;
    std::vector<Hiany> Missing;

private:
    struct Rovat {
        double netto = 0, kulcs = 0, afa = 0, brutto = 0;
        bool hasznalt = false;
    };
    double kerekit(double value, int bit) const;
    bool foreign() const;
    std::vector<std::string> missingValues() const;
    void writeBody();

    std::unique_ptr<sys::AtomicFile> file_;
    std::string body_;
    std::map<int32_t, int32_t> alaptipus_;
    szamlaallomany_rec pad_{};
    szamlafej_rec fej_{};
    szlaceg_rec szlaceg_{};
    partner_rec partner_{};
    ceg_rec ceg_{};
    std::string eredeti_;
    std::vector<szamlatetel_rec> tetelek_;
    double netto_ = 0, afa_ = 0, brutto_ = 0;
    Rovat rovatok_[kAfaRovatok];
    bool ev_ = false, kisadozo_ = false;
    std::string evSzam_;
};
