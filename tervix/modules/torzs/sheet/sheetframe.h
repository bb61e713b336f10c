// The frame of one sheet export or import on a tab of an export/import window: the job's file
// and column settings (TExpImpFileFrame), a run box with the "Start" button and a note, and the
// results memo the job's log writes into. The partner and product frames add their options and
// their success lines.
#pragma once
#include <memory>

#include "platform/vcl/stdctrls.h"
#include "tervix/forms/dbbaseform.h"
#include "tervix/forms/expimpframe.h"
#include "tervix/forms/expimplog.h"

class QzGuiModule;
class TImageList;

class TSheetJobFrame : public TDbFrame {
public:
    // kind 0 export, 1 import; the frame owns the job.
    TSheetJobFrame(TDbBaseForm* host, QzGuiModule* module, const AnsiString& title, int kind,
                   std::unique_ptr<ExpImpBase> job, TImageList* images);
    ~TSheetJobFrame() override;
    // The "Start" button: checks the settings (and for an import the mandatory key column and
    // the question), runs the job keeping the column list's row, and reports. True when it ran
    // and succeeded.
    bool startClick();

    TPanel* panFile;
    TExpImpFileFrame* fileFrame;
    TGroupBox* grpRun;
    TButton* btnStart;
    TLabel* labNote;
    TGroupBox* grpResult;
    TMemo* edMsg;
    std::unique_ptr<ExpImpBase> job;
    std::unique_ptr<ExpImpFrameLog> log;
    int kind;

protected:
    // The key column an import needs among the selected columns, the module text keys of its
    // refusal and of the question.
    const char* mandatoryColumn = nullptr;
    const char* mandatoryKey = nullptr;
    const char* sureKey = nullptr;
    // Before a run (the options into the job) and after a successful one (the log's lines).
    virtual void beforeRun() {}
    virtual void reportSuccess() = 0;
    QzGuiModule* module_;
};
