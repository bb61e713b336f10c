// The optician's invoice on a form of its own: a page-sized picture under every page (in colour
// under the first copy, in black and white under the others), the buyer and the document data at
// fixed lines, item rows that join a priced item with the description line after it, the VAT
// summary, the total twice with the amount in words, the notes and the shop's closing texts.
#pragma once
#include <string>

#include "tervix/lists/szlalst/szamlaquery.h"

class TSzamlaSpec4Query : public TSzamlaQuery {
public:
    TSzamlaSpec4Query(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                      TPrnOut* stream, TSzamlaList* list, int target);
    // The rest of the page in line feeds and a form feed; no footer text.
    void PrintPageFooter() override;
    void MakePageHeader() override;
    void PrintBody() override;
    // One item row; `description` the text of the item line that follows a priced item.
    void PrintOpticianItem(const szamlatetel_rec& item, const char* description);

    // The pictures under the pages: the hand-over folder joined with the file names.
    std::string ColourPicture() const;
    std::string GreyPicture() const;

private:
    void Check(int n);
    char thanks_[64] = {}, greeting_[64] = {}, signatory_[64] = {}, position_[64] = {};
};
