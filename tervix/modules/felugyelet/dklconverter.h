// The light-edition converter: opens a light database (system, parameter and invoice databases
// of one company) in a private session, finds its schema level and checks that its dictionaries
// lay out what the steps read as they read it, summarizes it, and copies it into company 1 of the
// program's session step by step, all steps in one named transaction "DKLConverter" (each pass
// nested in it), so that a failed conversion leaves company 1 as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/ansistring.h"

class DKYSession;
class RDMDb;
class RDMLocks;
class TNevCDS;

// The ten summary texts of a company.
struct DKLDbSummary {
    enum { Nev, HosszuNev, Irszam, Varos, Utca, OrszagKod, Orszag, BankNev, BankSzamla, Adoszam, Count };
    AnsiString text[Count];
};

// Light code clean-up: leading blanks dropped when the text begins with one; a final space
// becomes "_" so the code still names its record after the engine's trimming of texts.
AnsiString DKLCleanCode(const char* src, int srcSize);
// Leading blanks dropped when the text begins with one.
AnsiString DKLTrimLeft(const char* src, int srcSize);
// At most dstSize - 1 characters of the text, zero-terminated.
void DKLCopyText(char* dst, int dstSize, const AnsiString& text);
void DKLCopyText(char* dst, int dstSize, const char* src, int srcSize);
// Halves away from zero.
double DKLRoundHalfAway(double x, int decimals);
// The gross value of an invoice line: the net (quantity x price, whole when roundNet) and its
// VAT (whole forints when wholeVat, else 2 decimals), whole when roundGross.
double DKLLineGross(double quantity, double price, double vat, bool wholeVat, bool roundNet, bool roundGross);
// An exchange rate written with a decimal comma or point; 0 when it does not read.
double DKLRateText(const char* src, int srcSize);

class DKLConverter {
public:
    using Lines = std::vector<AnsiString>;

    explicit DKLConverter(void* context = nullptr);
    ~DKLConverter();
    DKLConverter(const DKLConverter&) = delete;
    DKLConverter& operator=(const DKLConverter&) = delete;

    void setLog(Lines* log) { log_ = log; }
    // The initial password of the administrator "tervix", added when no converting user is kept.
    void setAdminPassword(const AnsiString& password) { adminPassword_ = password; }
    // The login name of the user who runs the conversion. That user keeps its record, its own
    // password and its rights (its code moves above the light users' when a light user has it);
    // a light user of the same name is not copied, and no "tervix" administrator is added.
    void setConvertingUser(const AnsiString& shortName) { convertingUser_ = shortName; }

    bool Convert(DKYSession& session, const AnsiString& lightPath);
    bool SummarizeLight(const AnsiString& lightPath, DKLDbSummary& summary, TNevCDS* rows);
    bool SummarizeTarget(DKYSession& session, DKLDbSummary& summary, TNevCDS* rows);

    // Opens the light database and finds its level; for the summaries and the tests.
    bool OpenLightDb(const AnsiString& lightPath);
    void CloseLightDb();
    bool schema2() const { return schema2_; }
    bool schema3() const { return schema3_; }
    bool hasLightParam() const { return lightParam_ != nullptr; }
    // The cash payment methods read by the last conversion.
    const std::set<int32_t>& cashPaymentMethods() const { return cashPaymentMethods_; }

    void Log(const AnsiString& text);

    // The steps by name, in their order; `stepCount()` of them are built.
    static int stepCount();
    static const char* stepName(int index);

private:
    friend struct DKLConverterTestAccess;  // runs one step on its own
    using Step = bool (DKLConverter::*)();
    struct StepRow { const char* name; Step run; };
    static const StepRow kSteps[];

    bool LockLightDb();
    void UnlockLightDb();
    bool OpenTargetDbs(DKYSession& session);
    bool BeginWrite();
    void EndWrite(bool ok);
    int DeleteAll(RDMDb* db, int key, const char* message);
    int DeletePass(RDMDb* db, int key, const char* message);
    int RunDelete(const char* message, const std::function<int()>& body);

    bool CopyFormFiles();
    bool ConvertCompany();
    bool WriteCompany(const unsigned char* lightCompany);
    bool ConvertTaxRateKind();
    bool ConvertUsers();
    bool ConvertPartners();
    bool ConvertPaymentMethods();
    bool ConvertCurrencies();
    bool ConvertRates();
    bool ConvertBanks();
    bool Replace(std::initializer_list<int (DKLConverter::*)()> deletes, bool (DKLConverter::*copy)());
    bool CopyUsers();
    bool CopyPartners();
    bool CopyPaymentMethods();
    bool CopyCurrencies();
    bool CopyRates();
    bool CopyBanks();
    int DeletePaymentMethods();
    int DeleteCurrencies();
    int DeleteRates();
    void ReadCashPaymentMethods();
    bool ConvertPriceForms();
    bool ConvertInvoiceTypes();
    bool ConvertMovementTypes();
    bool CopyPriceForms();
    bool CopyInvoiceTypes();
    bool CopyMovementTypes();
    int DeletePriceForms();
    int DeleteProductPriceForms();
    int DeleteInvoiceTypes();
    int DeleteMovementTypes();
    int DeleteUsers();
    // The records of `key` but the one whose 32-bit field at `offset` holds `kept` (-1: none).
    int DeleteAllBut(RDMDb* db, int key, size_t offset, size_t size, int32_t kept);
    // Gives the kept user another code, in its credential and its rights too.
    bool RenumberUser(int32_t from, int32_t to);
    int DeletePartners();
    int DeleteBanks();
    int DeleteCollectorCodes();
    int bankCodeOf(const AnsiString& name);
    // A set the records of a delete walk own, with the set each of its members owns (0: none).
    struct OwnedSet { int set; int sub; };
    int DeleteMembers(RDMDb* db, int set, int subSet);
    int DeleteOwners(RDMDb* db, int key, std::initializer_list<OwnedSet> sets);
    struct PadRules {
        int32_t kind, number, newNumber;
        AnsiString currency;
        bool wholeVat, roundNet, roundGross;
    };
    using PadBody = std::function<bool(const unsigned char* pad, int32_t kind, int32_t number, int32_t newNo,
                                       const AnsiString& currency)>;
    bool ForEachPad(const PadBody& body);
    bool NumberPads();
    int32_t padNumber(int32_t kind, int32_t number) const;
    static AnsiString padCurrency(const unsigned char* pad);
    bool ConvertInvoices();
    bool CopyInvoices();
    int DeleteInvoices();
    bool CopyNotes(int lightSet, int targetSet);
    bool CopyPadInvoices(const PadRules& pad);
    bool CopyInvoice(const PadRules& pad, const unsigned char* head);
    bool LinkCancellations(int32_t padNo);
    bool StoreUnits();
    bool ConvertPayments();
    bool CopyPayments();
    bool CopyPadPayments(int32_t kind, int32_t number, int32_t newNo, const AnsiString& currency);
    int DeleteSettlements();
    bool ConvertProducts();
    bool CopyProducts();
    int DeleteProducts();
    int DeleteSellingPrices();
    int DeleteStock();
    bool ConvertStockPostings();
    bool CopyStockPostings();
    int DeleteStockPostings();

    void* context_;
    Lines* log_ = nullptr;
    AnsiString adminPassword_;
    AnsiString convertingUser_;
    int32_t keptUser_ = -1;  // the code of the converting user found in the target, -1 none
    DKYSession* light_ = nullptr;
    RDMDb* lightSys_ = nullptr;
    RDMDb* lightParam_ = nullptr;
    RDMDb* lightSzamla_ = nullptr;
    bool schema2_ = false;
    bool schema3_ = false;
    AnsiString lightPath_;

    DKYSession* session_ = nullptr;
    RDMDb* system_ = nullptr;
    RDMDb* param_ = nullptr;
    RDMDb* partner_ = nullptr;
    RDMDb* anyag_ = nullptr;
    RDMDb* penzugy_ = nullptr;
    RDMDb* szamla_ = nullptr;
    struct Locks;
    Locks* lightLocks_ = nullptr;
    std::vector<Locks*> writeLocks_;

    std::map<std::string, int> bankNameMap_;
    std::set<int32_t> cashPaymentMethods_;
    // The new number of each light pad (kind, number), made by the invoice step.
    std::map<std::pair<int32_t, int32_t>, int32_t> padNumbers_;
    // The units met on the invoice items: the first spelling by its lower-case form.
    std::map<std::string, std::string> units_;
};
