// The list-parameter rows of the invoice and stock list screens into the print hand-over: each
// routine copies the current row of its one-row parameter dataset into the hand-over object's
// members and its current section; the caller saves and deletes the object. Integers and
// booleans (1/0) go through WriteInteger, texts through WriteText, dates through WriteDate.
//
// The stock lists' datasets (list codes 701, 702, 707) are read by their field names: Cel,
// Nyomtato, Port, KellJobnev, Fajlnev, Raktar, Sorszamtol, Sorszamig, Cikktol, Cikkig and,
// per list, Arforma, Datumtol, Datumig, Nyomtatasimod and Mozgasnem.
#pragma once

class DBWPrintParams;
class TDataSet;
class TDBWSzamlanyomtatasParamCDS;
class TDBWSzamlalistaParamCDS;
class TDBWAFAListaParamCDS;

// The common head: list code, CEL := Cel, printer device and port := Nyomtato and Port, the
// job-name flag := KellJobnev, the job name := Fajlnev. Karakteres and Kozvetlen are not
// handed over.
void FillLstHead(DBWPrintParams* params, TDataSet* dataSet, int listCode);

void FillSzamlaNyomtatasParams(DBWPrintParams* params, TDBWSzamlanyomtatasParamCDS* dataSet, int listCode);
void FillSzamlaListaParams(DBWPrintParams* params, TDBWSzamlalistaParamCDS* dataSet, int listCode);
void FillAfaListaParams(DBWPrintParams* params, TDBWAFAListaParamCDS* dataSet, int listCode);
void FillLeltarListaParams(DBWPrintParams* params, TDataSet* dataSet, int listCode);
void FillKartonListaParams(DBWPrintParams* params, TDataSet* dataSet, int listCode);
void FillNaplolistaParams(DBWPrintParams* params, TDataSet* dataSet, int listCode);
