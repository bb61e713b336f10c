// TExport: the cells of a queue written into a delimited text file: the page template once
// (header, headline and footer lines), then the data lines of every page and copy; every cell
// followed by a TAB, every line ending in CR LF, the texts in the job's code page. Tokens are
// written as empty cells; a TAB or line break inside a text becomes a blank, so each cell stays
// one field. With a title token in the headline, a page whose title changes is preceded by a
// line of its title.
#pragma once
#include <memory>
#include <string>

#include "pageout/queueoutput.h"

class TWindow;
class TPortFile;

class TExport : public TQueueOutput {
public:
    TExport(TWindow* parent, TAbortWindow* progress, TPrintInfo* job);
    ~TExport() override;
    // The whole export ("export.txt" when the name is empty); appends unless job flag 16 is set.
    // 0, 101, 2131 or the queue reader's code.
    int Export(const char* fileName, const char* codePage);

private:
    void writeTemplate();
    void writePage();
    void writeLine(const TLine& line, bool headline);
    void writeCell(const char* text);
    void write(const std::string& bytes);

    char separator_[9] = "\t";
    int codePageType_ = 1;
    bool trackTitle_ = false;
    std::string lastTitle_;
    std::unique_ptr<TPortFile> file_;
};
