// The maintenance frames that work on a warehouse's postings as a whole: deleting, re-posting
// and the year opening; the movement-type repair of a range of postings; the stock postings of
// a range of invoices or delivery notes.
#pragma once

#include <cstdint>
#include <memory>

#include "tervix/forms/karbantartform.h"

class KeszletGuiModule;
class TDBWRaktarCDS;
class TDBWMozgasnemCDS;
class TDBWSzamlaallomanyCDS;
class TNevCDS;
class TClientDataSet;
class TDataSource;
class TDBGrid;
class TDBLookupComboBox;
class TQzDBEdit;
class TCheckBox;
class GridCustomizer;

// "Raktári könyvelés": the warehouses with their posting counts and the three operations on the
// selected one.
class TRkonyvKarbanFrame : public TQzKarbantartasFrame {
public:
    TRkonyvKarbanFrame(TDbBaseForm* window, KeszletGuiModule* module);
    ~TRkonyvKarbanFrame() override;
    void refreshFrame() override;
    void btnTorlesClick(TObject* sender);
    void btnUjrakonyvelesClick(TObject* sender);
    void btnEvnyitasClick(TObject* sender);
    // the number links: the posting search in select mode writes the chosen number
    void browseNumber(const char* field);

    TLabel* labCaption;
    TDBGrid* gridRkonyvtorlesRaktar;
    TDBLookupComboBox* cbRaktarba;
    TPanel* panTetelszam;
    TLabel* labTetelszamtol;
    TLabel* labTetelszamig;
    TQzDBEdit* edTetelszamtol;
    TQzDBEdit* edTetelszamig;
    TQzDBEdit* edDatum;
    TButton* btnTorles;
    TButton* btnUjrakonyveles;
    TCheckBox* chkMozgasiarcsere;
    TButton* btnEvnyitas;
    TDBWRaktarCDS* raktarak = nullptr;
    TDataSource* raktarSource = nullptr;
    TDBWRaktarCDS* celRaktarak = nullptr;
    TDataSource* celRaktarSource = nullptr;
    // the grid's rows: the warehouses with their posting counts in "tetelszam"
    TClientDataSet* counts = nullptr;
    TDataSource* countSource = nullptr;
    TClientDataSet* params = nullptr;
    TDataSource* paramSource = nullptr;
    int32_t selectedWarehouse() const;
    int sortKey = 1;  // 1 by code, 2 by name

private:
    // the common checks and the selected warehouse's posting count; false stops the operation
    bool prepare(int32_t& raktar, int32_t& count);
    KeszletGuiModule* module_;
    std::unique_ptr<GridCustomizer> customizer_;
};

// "Könyvelés javítása": the movement type of a range of postings of one warehouse.
class TRKonyvtetelJavitasFrame : public TQzKarbantartasFrame {
public:
    TRKonyvtetelJavitasFrame(TDbBaseForm* window, KeszletGuiModule* module);
    void refreshFrame() override;
    void btnRkonyvModositasClick(TObject* sender);
    void browseNumber(const char* field);

    TLabel* labCaption;
    TDBLookupComboBox* cbRaktar;
    TLabel* labTetelszamtol;
    TLabel* labTetelszamig;
    TQzDBEdit* edTetelszamtol;
    TQzDBEdit* edTetelszamig;
    TGroupBox* grpMozgasnem;
    TDBLookupComboBox* cbMozgasnemrol;
    TDBLookupComboBox* cbMozgasnemre;
    TButton* btnRkonyvModositas;
    TDBWRaktarCDS* raktarak = nullptr;
    TDataSource* raktarSource = nullptr;
    TDBWMozgasnemCDS* mozgasnemekrol = nullptr;
    TDataSource* mozgasnemrolSource = nullptr;
    TDBWMozgasnemCDS* mozgasnemek = nullptr;
    TDataSource* mozgasnemSource = nullptr;
    TClientDataSet* params = nullptr;
    TDataSource* paramSource = nullptr;

private:
    KeszletGuiModule* module_;
};

// "Számlák könyvelése": a range of invoices or delivery notes of one pad posted to a warehouse.
class TSzamlakRaktariKonyvFrame : public TQzKarbantartasFrame {
public:
    TSzamlakRaktariKonyvFrame(TDbBaseForm* window, KeszletGuiModule* module);
    void refreshFrame() override;
    void padKindChosen();
    void btnKonyvelesClick(TObject* sender);
    // the number links: the invoice module's search in select mode writes the chosen serial
    void browseNumber(const char* field);

    TLabel* labCaption;
    TDBLookupComboBox* cbRaktar;
    TDBLookupComboBox* cbTombtipus;
    TDBLookupComboBox* cbTomb;
    TLabel* labTetelszamtol;
    TLabel* labTetelszamig;
    TQzDBEdit* edTetelszamtol;
    TQzDBEdit* edTetelszamig;
    TButton* btnKonyveles;
    TDBWRaktarCDS* raktarak = nullptr;
    TDataSource* raktarSource = nullptr;
    TNevCDS* tombtipusok = nullptr;
    TDataSource* tombtipusSource = nullptr;
    TDBWSzamlaallomanyCDS* tombok = nullptr;
    TDataSource* tombSource = nullptr;
    TClientDataSet* params = nullptr;
    TDataSource* paramSource = nullptr;

private:
    KeszletGuiModule* module_;
};
