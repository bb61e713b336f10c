// The monthly sales export of list code 608: the items of the chosen invoices summed by partner,
// item and month, written to a dBase III table when the export name ends in ".DBF" (any case),
// else to a tab-separated text table with a caption line.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/szlalst/szlaeladasossz.h"

// The export file: written under a temporary name beside the target, which it takes on Close
// only when every byte was written.
class TExFile : public TTextOut {
public:
    explicit TExFile(const char* name) { OpenTextOutput(name, "w"); }
    bool Write(const void* bytes, size_t count);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Moves to a byte offset from the beginning.
    bool Seek(long offset);
    // 0 when the file is complete under its name.
    int Close() { return CloseTextOutput(); }
};

// The sums of one partner, item and month.
struct TSalesExportLine {
    std::string partner, partnerName, item, itemName;
    long month = 0, year = 0;
    double rate = 0;  // the average EUR rate of the rows that have one, 0 without
    double quantity = 0, sales = 0, cost = 0;
};

// The dBase III image of the export: the 417-byte header with the run date and the record
// count, one 179-byte record per line, the end marker.
std::string SalesExportDbfHeader(long runDate, uint32_t records);
std::string SalesExportDbfRecord(const TSalesExportLine& line);
// The text table: the caption line and one line per partner, item and month, CR LF ended.
std::string SalesExportTextHeader();
std::string SalesExportTextLine(const TSalesExportLine& line);

class TExportQuery : public TEladasRootQuery {
public:
    TExportQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                 TPrnOut* stream);
    ~TExportQuery() override;

    void ReadListParams() override;
    int Execute() override;
    // The rows of the items in the item range and pattern, one per item: the storing status of
    // a row that was not stored, 103 when no pad's walk could start, 102 after a stop, else 0.
    int QueryList() override;
    // The file: 103 without rows (no file), 110 when it cannot be made or written, 102 after a
    // stop (the lines so far, a whole table), else 0.
    int PrintList() override;

    std::string fileName;
    bool dbf = false;

private:
    // The EUR rate of an invoice: its own rate when it is in EUR, else the latest "EUR"
    // exchange rate; false when there is none.
    bool EuroRate(const szamlafej_rec& header, double& rate);

    std::unique_ptr<ELADASOSSZESITO> sale;
    std::unique_ptr<ARFOLYAM> arfolyam;
};
