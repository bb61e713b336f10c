// The printout of the printing framework: a title, the device context it draws on while a
// printer or a preview runs it, and the page size; the printer calls its operations page by page.
#pragma once
#include <string>

#include "platform/owl/gdi.h"

class TDC;

class TPrintout {
public:
    explicit TPrintout(const char* title) : title_(title ? title : "") {}
    virtual ~TPrintout() = default;
    TPrintout(const TPrintout&) = delete;
    TPrintout& operator=(const TPrintout&) = delete;

    virtual void SetPrintParams(TDC* dc, TSize pageSize) {
        dc_ = dc;
        pageSize_ = pageSize;
    }
    virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
        minPage = maxPage = selFromPage = selToPage = 0;
    }
    virtual void BeginPrinting() {}
    virtual void BeginDocument(int, int, unsigned) {}
    virtual bool HasPage(int page) { return page == 1; }
    virtual void PrintPage(int page, TRect& rect, unsigned flags) {}
    virtual void EndDocument() {}
    virtual void EndPrinting() {}

    const char* GetTitleText() const { return title_.c_str(); }
    TDC* GetDC() const { return dc_; }
    TSize GetPageSize() const { return pageSize_; }
    bool WantBanding = false;

protected:
    std::string title_;
    TDC* dc_ = nullptr;
    TSize pageSize_;
};
