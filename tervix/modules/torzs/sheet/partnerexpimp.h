// The partner export/import job: every partner with its invoice address and the names of its
// agent, bank, payment method and price form into a sheet; a sheet back into the partners,
// creating new codes and updating existing ones, all or nothing.
#pragma once
#include "tervix/modules/torzs/sheet/sheetjob.h"

class DBWPartner;

// Field identifiers of the partner table.
enum PartnerSheetField : int {
    psPartnerkod = 1, psPartnernev, psAktiv, psTiltott, psSpecialis, psEszamla, psIrszam, psHelyseg, psUtca,
    psOrszag, psEmail, psTelefon, psFax, psUgyintezo, psBeosztas, psUgynokkod, psUgynoknev, psBankkod,
    psBanknev, psBankszla, psEngtipus, psEngedely, psAdoszam, psFizmodkod, psFizetesimod, psArfkod,
    psArforma, psSzlanev1, psSzlanev2, psSzlairszam = 32, psSzlaorszag, psMinkod, psMinosites, psEngedmeny,
    psKeskamat, psHitelkeret
};

class PartnerExpImp : public TableSheetJob {
public:
    explicit PartnerExpImp(DBWPartner* partner);
    // Afterwards the counts of new and modified partners (both 0 when the import failed).
    bool RunImport() override;
    // Afterwards the count of exported partners.
    bool RunExport() override;

    bool includeBlocked = false;

private:
    DBWPartner* partner_;
};
