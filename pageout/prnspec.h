// Raw printing: the cell texts of a queue sent to a printer as the list code stored them, with
// no layout, fonts or code-page conversion; every queue line ends with CR LF.
// TSpecPrint writes the data lines of every page to a port or file; TSpecPrintX writes all four
// parts of every page to an installed printer as pass-through data and expands the page-number
// tokens.
#pragma once
#include <memory>
#include <string>

#include "pageout/queueoutput.h"

class TWindow;
class TPortFile;
class TRawPrintDC;

class TSpecPrint : public TQueueOutput {
public:
    TSpecPrint(TWindow* parent, TAbortWindow* progress, TPrintInfo* job);
    ~TSpecPrint() override;
    // The whole output ("LPT1" when the port is empty); 0, 101, 2141 or the queue reader's code.
    int Print(const char* port);

private:
    void put(const char* data, size_t count, bool always = false);
    std::unique_ptr<TPortFile> port_;
};

class TSpecPrintX : public TQueueOutput {
public:
    TSpecPrintX(TWindow* parent, TAbortWindow* progress, const char* jobName, TPrintInfo* job);
    ~TSpecPrintX() override;
    int Print();

private:
    void put(const std::string& bytes);
    void expandToken(std::string& text);
    std::string jobName_;
};
