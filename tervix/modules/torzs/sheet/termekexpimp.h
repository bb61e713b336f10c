// The product export/import job: the products of one warehouse with their registered price,
// barcode and the sale prices of the first five price forms into a sheet; a sheet back into the
// products, creating new codes and updating existing ones, all or nothing.
#pragma once
#include <cstdint>

#include "tervix/modules/torzs/sheet/sheetjob.h"

class DBWAnyag;
class QzTorzsadatok;

enum TermekSheetField : int {
    tsTermekkod = 1, tsNev, tsTipus, tsIdegennev, tsEgyseg, tsVtsz, tsAfakod, tsNyilvar, tsVonalkod, tsCsoportkod,
    tsCsoportnev, tsSpecialis, tsJovedeki, tsAr1, tsAr2, tsAr3, tsAr4, tsAr5
};

class TermekExpImp : public TableSheetJob {
public:
    TermekExpImp(DBWAnyag* anyag, QzTorzsadatok* torzsadatok);
    bool RunImport() override;
    bool RunExport() override;

    bool includeBlocked = true;
    int32_t warehouse = 1;

private:
    DBWAnyag* anyag_;
    QzTorzsadatok* torzsadatok_;
};
