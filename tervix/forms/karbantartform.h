// The maintenance window (a numbered list of maintenance tasks on the left, one page per task on
// the right), the frame base of the maintenance tasks, and the frames window (one tab per hosted
// data frame).
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbclient.h"
#include "tervix/forms/qzbaseform.h"

class TDBGrid;
class GridCustomizer;

// The frame of one maintenance task, aligned to its page; its messages go through the hosting
// window's FormCenter and connector.
class TQzKarbantartasFrame : public TPanel {
public:
    TQzKarbantartasFrame(TDbBaseForm* host, const AnsiString& title);
    explicit TQzKarbantartasFrame(TDbBaseForm* host) : TQzKarbantartasFrame(host, AnsiString()) {}
    ~TQzKarbantartasFrame() override;
    // Loads or refreshes the task's data; the base does nothing.
    virtual void refreshFrame() {}
    void reportMessage(const AnsiString& text, const char* caption);
    // Without a text: the text of "msg_error_in_general" ("msg_success_in_general"), read once.
    void showError(const char* text, const char* detail = nullptr, int flags = 0);
    void showSuccess(const char* text, const char* detail = nullptr, int flags = 0);
    int askYesNo(const char* text, const char* detail = nullptr);
    // Copies a table ended by an entry without a control; null deletes the copy; a table with no
    // entry leaves the copy as it was.
    void setBrowseFields(const BrowseFieldEntry* table);
    const std::vector<BrowseFieldEntry>* BrowseFields() const { return browseFields_.get(); }

    FormCenter* formCenter;
    DbFormConnector* connector;
    AnsiString title;

private:
    std::unique_ptr<std::vector<BrowseFieldEntry>> browseFields_;
};

// One page of the window's page control: its caption and the sheet that holds the frame.
struct FramePage {
    AnsiString caption;
    TTabSheet* sheet;
};

// The window's page control (multi-line tabs) with one sheet per frame.
class FramePages {
public:
    explicit FramePages(TWinControl* area);
    TTabSheet* AddPage(const AnsiString& caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    int ActivePageIndex() const { return control_ ? control_->ActivePageIndex() : -1; }
    void SetActivePageIndex(int index);
    FramePage& Page(int i) { return pages_.at(static_cast<size_t>(i)); }
    TPageControl* Control() const { return control_; }

private:
    TPageControl* control_ = nullptr;
    std::vector<FramePage> pages_;
};

class TKarbantartForm : public TDialogForm {
public:
    explicit TKarbantartForm(TComponent* owner, TKarbantartForm** global = nullptr);
    ~TKarbantartForm() override;

    // A wanted frame gets the next page; an unwanted one is deleted at once.
    void addFrame(TWinControl* window, TQzKarbantartasFrame* frame, bool wanted);
    // Lists the tasks numbered from 1 in the order added and loads each frame; true.
    bool runFrames(void* request = nullptr);
    bool refreshRec(int mode) override;
    bool commitRec(int& reason) override { return false; }
    bool newRec() override { return false; }
    bool deleteRec(int& reason) override { return false; }
    bool browseRec(int) override { return true; }

    TPanel* pageArea;
    TGroupBox* GroupBox1;
    TDBGrid* gridFunc;
    TClientDataSet* funcList;
    TDataSource* funcSource;
    FramePages pageFunc;
    std::vector<TQzKarbantartasFrame*> frames;

private:
    std::unique_ptr<GridCustomizer> customizer_;
};

class TDbFramesForm : public TDialogForm {
public:
    explicit TDbFramesForm(TComponent* owner, TDbFramesForm** global = nullptr);
    ~TDbFramesForm() override;
    void addFrame(TWinControl* window, TDbFrame* frame);
    bool runFrames();
    bool refreshRec(int mode) override { return runFrames(); }
    void initForm() override;
    bool commitRec(int& reason) override { return false; }
    bool newRec() override { return false; }
    bool deleteRec(int& reason) override { return false; }
    bool browseRec(int) override { return true; }

    TPanel* pageArea;
    FramePages pageFunc;
    std::vector<TDbFrame*> frames;
};

extern TKarbantartForm* KarbantartForm;
extern TDbFramesForm* DbFramesForm;
