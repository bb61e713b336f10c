// The editors that a request refills (the stock-posting editor, the partner editor and the invoice
// settlement form) ask before an unsaved document goes: kept, the typed text stays and nothing
// else opens; let go, the request's document is shown.
#include "tests/tervix/modules/keszlet/keszletfixture.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/modules/keszlet/rkonyvkereses.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"

namespace {

using namespace keszlettest;

// The form slots that record the close question and answer it.
class AskingSlots : public FormSlots {
public:
    // Notes the title and answers with letGo, so a case can both count the questions and decide
    // whether the document goes.
    bool confirmClose(const AnsiString& title) override {
        asked.push_back(title.str());
        return letGo;
    }
    std::vector<std::string> asked;
    bool letGo = false;
};

enum class Editor { Posting, Partner, Settlement };
// Menu is sent to any of the three editors. Load goes to the partner editor, while CopyEarlier and
// PostInvoice call the posting editor's form directly and so need it open already.
enum class Request { Menu, Load, CopyEarlier, PostInvoice };

struct UnsavedCase {
    const char* name;
    Editor editor;
    Request request;
    bool letGo;
};

class UnsavedDocumentTest : public KeszletFixture {
protected:
    void SetUp() override {
        KeszletFixture::SetUp();
        // The old center is destroyed before the new one is built; a plain assignment of
        // make_unique would let both exist for a moment.
        formCenter.reset();
        formCenter = std::make_unique<FormCenter>(&asking);
    }
    // The windows go before the modules they belong to, and the modules before the base fixture.
    // Deleting a null form pointer does nothing, so editors that a test never opened need no
    // check.
    void TearDown() override {
        delete PartnerKeszitesForm;
        delete SzamlaKiegyenlitesForm;
        partnerModule.reset();
        penzugyModule.reset();
        KeszletFixture::TearDown();
    }
    // The editor open on a new document (as the menu opens it) with `typed` in one of its texts,
    // marked changed as an edit's change marks it.
    TDbBaseForm* OpenTyped(Editor editor, const char* typed) {
        Send(editor, Request::Menu);
        TDbBaseForm* f = Form(editor);
        // Field dereferences the editor's global form pointer, so a form that did not open has to
        // be caught here.
        if (!f) return nullptr;
        Type(Field(editor), typed);
        f->markEditing(nullptr, true);
        return f;
    }
    static TDbBaseForm* Form(Editor editor) {
        switch (editor) {
            case Editor::Posting: return RaktarikonyvKeszitesForm;
            case Editor::Partner: return PartnerKeszitesForm;
            case Editor::Settlement: return SzamlaKiegyenlitesForm;
        }
        return nullptr;
    }
    // The text of the editor's document that the test types into.
    static TField* Field(Editor editor) {
        switch (editor) {
            case Editor::Posting: return RaktarikonyvKeszitesForm->fej->bizonylatszam;
            case Editor::Partner: return PartnerKeszitesForm->partner->partnernev;
            case Editor::Settlement: return SzamlaKiegyenlitesForm->edit->bizonylatszam;
        }
        return nullptr;
    }
    // Looks the field up anew on each call, so after a request it shows what the editor holds now.
    // The editor must be open.
    static std::string Typed(Editor editor) { return Field(editor)->AsString().str(); }
    void Send(Editor editor, Request request) {
        switch (request) {
            case Request::Menu:
                if (editor == Editor::Posting) keszlet->Front()->CallFunc(kfRaktariKonyvKeszites, nullptr);
                if (editor == Editor::Partner) partnerModule->Front()->CallFunc(pfPartnerKeszites, nullptr);
                if (editor == Editor::Settlement) penzugyModule->Front()->CallFunc(pzKiegyenlitesKeszites, nullptr);
                break;
            case Request::Load: {
                // a double click in the partner search
                PartnerKeszitesFuncParams r;
                // Mode 8 loads an existing partner. P0001 is the one whose name, "Partner Egy
                // Kft", the let-go case expects afterwards.
                r.mode = 8;
                std::strcpy(r.kod, "P0001");
                partnerModule->Front()->CallFunc(pfPartnerKeszites, &r);
                break;
            }
            case Request::CopyEarlier: {
                // the chooser of the earlier posting, should it open, is closed and noted
                searchOpened = false;
                // The timer is armed before copyEarlier, because a modal chooser would keep that
                // call from returning until something closes it.
                QTimer::singleShot(500, [this] {
                    if (auto* s = PrivateForm<TRaktariKonyvelesKeresesForm>(RaktariKonyvelesKeresesForm)) {
                        searchOpened = true;
                        s->SetModalResult(mrCancel);
                    }
                });
                RaktarikonyvKeszitesForm->copyEarlier(1);
                break;
            }
            case Request::PostInvoice: RaktarikonyvKeszitesForm->postInvoice(1); break;
        }
        // Lets queued events run, so that windows and fields are settled before the test looks at
        // them.
        QApplication::processEvents();
    }
    static void Type(TField* field, const char* text) {
        TDataSet* ds = field->DataSet();
        // An empty dataset has no row to edit, so one is appended; otherwise the current row is
        // changed. Post ends either edit.
        if (ds->RecordCount() == 0) ds->Append();
        else ds->Edit();
        field->SetAsString(text);
        ds->Post();
    }

    AskingSlots asking;
    bool searchOpened = false;
    std::unique_ptr<PartnerGuiModule> partnerModule;
    std::unique_ptr<PenzugyGuiModule> penzugyModule;
};

// Kept cases cover all four kinds of request. Let-go cases cover the menu and the partner load,
// where the text shown afterwards can be compared.
const UnsavedCase kCases[] = {
    {"PostingNewFromTheMenuKept", Editor::Posting, Request::Menu, false},
    {"PostingNewFromTheMenuLetGo", Editor::Posting, Request::Menu, true},
    {"PostingCopyEarlierKept", Editor::Posting, Request::CopyEarlier, false},
    {"PostingPostInvoiceKept", Editor::Posting, Request::PostInvoice, false},
    {"PartnerFromTheSearchKept", Editor::Partner, Request::Load, false},
    {"PartnerFromTheSearchLetGo", Editor::Partner, Request::Load, true},
    {"SettlementNewFromTheMenuKept", Editor::Settlement, Request::Menu, false},
    {"SettlementNewFromTheMenuLetGo", Editor::Settlement, Request::Menu, true},
};

TEST_F(UnsavedDocumentTest, TheUserIsAskedBeforeItGoes) {
    Start();
    Company();
    partnerModule = std::make_unique<PartnerGuiModule>("");
    ASSERT_TRUE(partnerModule->Init(context));
    partnerModule->OnNotify(2, nullptr);
    penzugyModule = std::make_unique<PenzugyGuiModule>("");
    ASSERT_TRUE(penzugyModule->Init(context));
    penzugyModule->OnNotify(2, nullptr);
    for (const UnsavedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TDbBaseForm* f = OpenTyped(c.editor, "FELKESZ");
        ASSERT_NE(f, nullptr);
        // The cases rest on this state: a document that is not marked changed would have nothing
        // unsaved to ask about.
        ASSERT_EQ(f->getState(), esChanged);
        asking.letGo = c.letGo;
        // Opening the editor went through Send as well, so the log is emptied here and the count
        // below belongs to the tested request alone.
        asking.asked.clear();
        invoices.calls.clear();
        Send(c.editor, c.request);
        EXPECT_EQ(asking.asked.size(), 1u) << "one question before the document goes";
        if (c.letGo) {
            EXPECT_NE(Typed(c.editor), "FELKESZ");
            if (c.request == Request::Load) {
                EXPECT_EQ(Typed(c.editor), "Partner Egy Kft");
            }
        } else {
            EXPECT_EQ(Typed(c.editor), "FELKESZ") << "the unsaved document stays";
            EXPECT_EQ(f->getState(), esChanged);
            EXPECT_TRUE(invoices.calls.empty()) << "no invoice was asked for";
            // Set by the timer in CopyEarlier; for the other requests it keeps its initial false.
            EXPECT_FALSE(searchOpened) << "no earlier posting was asked for";
        }
        // the next case starts on a window of its own
        f->resetState();
        // Removing the window makes the next case's menu request build a new one, so no typed text
        // or changed mark carries over.
        delete f;
        QApplication::processEvents();
    }
}

}  // namespace
