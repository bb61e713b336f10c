// The hand-over the invoice printing screen writes for list code 601: one row of its parameter
// dataset (target 1, one copy) with the pad, the serial range and the print format.
#pragma once
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/services/dbwprintparams.h"
#include "tervix/services/lstprintparams.h"

struct PrintingScreenRow {
    int padKind;
    int pad;
    long from, to;
    int format;
    int target = 1;  // CEL: 1 the preview, 8 the printer
};

// The same row serves the product-fee annex (list code 612), which reads the pad and the range.
inline void FillPrintingScreenHandOver(DBWPrintParams& p, const PrintingScreenRow& row, int listCode = 601) {
    TDBWSzamlanyomtatasParamCDS ds(nullptr);
    ds.CreateDataSet();
    szlalstszamla_rec r;
    r.Cel = row.target;
    r.Sorszamtol = row.from;
    r.Sorszamig = row.to;
    r.Allomanyjelleg = row.padKind;
    r.Allomanykod = row.pad;
    r.Peldanyszam = 1;
    r.Formatum = row.format;
    ds.Append();
    ds.writeRecord(&r, 0);
    ds.Post();
    FillSzamlaNyomtatasParams(&p, &ds, listCode);
}
