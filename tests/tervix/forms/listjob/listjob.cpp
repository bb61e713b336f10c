/*
 * Drives a small three-page print job through a list connector, so that tests can follow its list
 * object, queue and dialogs. Prepare writes the form file, stores the connector's job in
 * runningJob and hangs fill on it; when the query runs, fill takes the job from that pointer and
 * writes to its output. Prepare must therefore come before the job starts. The query and dialog
 * counters are shared by the whole process, while the count of lists belongs to each connector.
 */
#include "tests/tervix/forms/listjob/listjob.h"

#include <QCoreApplication>
#include <cstring>

#include "pageout/printinfo.h"
#include "pageout/prnlist.h"
#include "pageout/prnout.h"
#include "pageout/prnwin.h"
#include "pageout/xyprinter.h"
#include "platform/owl/window.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"

namespace listjob {
namespace {

const char* kForm =
    "[SETUP]\r\nVersion=1.00\r\nFont#1=0,10.00,12,Courier New CE\r\n"
    "[LISTA]\r\nNAME=Lista\r\nHEADER#1=0,0,0,0,0,40;\r\nHEADLINE#1=0,0,0,0,0,40;\r\n"
    "FOOTER#1=0,0,0,0,0,40;\r\nDATA#1=0,0,0,0,0,20;0,0,2,20,0,10;\r\n";

// fill takes no arguments, so the job reaches it through this pointer; a later Prepare for another
// connector replaces it.
TPrintInfo* runningJob = nullptr;
int queriesRun = 0;

int fill() {
    ++queriesRun;
    // A long list lets its progress window handle the events that wait, as the lists do
    // between their records.
    QCoreApplication::processEvents();
    TPrnOut& out = *runningJob->GetPrnOut();
    out << pageout::header << "Terméklista"_a.c_str() << pageout::linefeed;
    out << pageout::data;
    for (int page = 0; page < 3; ++page) {
        // The rows are numbered straight through the pages: page 2 with i 4 gives 2 * 5 + 4 + 1,
        // so the last row is "Cikk 15".
        for (int i = 0; i < 5; ++i)
            out << pageout::form(0) << ("Cikk " + std::to_string(page * 5 + i + 1)).c_str() << "12" << pageout::linefeed;
        out << pageout::formfeed;
    }
    return 0;
}

class TestConnector : public DBWListConnector {
public:
    // Called here because virtual calls from the base destructor would no longer reach this
    // class's overrides.
    ~TestConnector() override { releaseListAndWindow(); }
    int lists = 0;

protected:
    // A print window of the print library: left to itself it runs its job from the message
    // loop once it is set up.
    struct PrintWindow : TPrnWin {
        PrintWindow(TPrintInfo* info) : TPrnWin(nullptr, info, nullptr) {}
        int SetupPrint() override { return 1; }
    };
    TWindow* createPrintWindow(TWindow*, const char*, const char*, TPrintInfo* info, TModule*) override {
        return new PrintWindow(info);
    }
    void deletePrintWindow(TWindow* w) override { delete w; }
    TPrnList* createList(TWindow* parent, TPrintInfo* info, TWindow*) override {
        ++lists;
        return new TPrnList(parent, info);
    }
    void deleteList(TPrnList* l) override { delete l; }
};

}  // namespace

DBWListConnector* MakeConnector() { return new TestConnector; }

void Prepare(DBWListConnector* c, const AnsiString& dir) {
    sys::AtomicWriteFile(sys::JoinPath(dir, "lista.ini"), kForm);
    TPrintInfo* info = c->JobInfo();
    runningJob = info;
    info->SetPrgShortName("TVX");
    info->SetFormFile(sys::ToOsPath(sys::JoinPath(dir, "lista.ini")).c_str());
    info->SetFormFileSection("LISTA");
    info->SetQueryFunction(fill);
    info->InitialStatus(0);
    info->SetTarget(ptPreview);
    info->GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(sys::JoinPath(dir, "pdf")).c_str());
}

void KeepQueue(DBWListConnector* c) { c->JobInfo()->SetTarget(ptQueueOnly); }

// The cast is unchecked, so `c` must come from MakeConnector.
int ListsMade(DBWListConnector* c) { return static_cast<TestConnector*>(c)->lists; }

int QueriesRun() { return queriesRun; }

std::string QueueFile(DBWListConnector* c) { return c->JobInfo()->GetQueueFile(); }

namespace {
int startDialogs = 0;
}

void AnswerDialogs(bool on, int start) {
    // Turning the answer off clears the count too, so it has to be read first.
    startDialogs = 0;
    if (on)
        TDialog::SetExecuteHook([start](TDialog& d) {
            if (std::strcmp(d.GetTemplateName(), "INIT_DLG") != 0) return 2;
            ++startDialogs;
            return start;
        });
    else
        TDialog::SetExecuteHook(nullptr);
}

int StartDialogsAnswered() { return startDialogs; }

}  // namespace listjob
