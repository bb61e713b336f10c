// The UI module model (fronts, their dispatch, the publics store, menu descriptions) and the
// message sinks (the main window's boxes and log, the emergency log).
#include <fstream>

#include "fixture.h"
#include "platform/vcl/dbclient.h"
#include "tervix/framework/core/mainformmessages.h"

namespace {

// ---- front dispatch ---------------------------------------------------------------------------

class Front : public UIModulePublics {
public:
    // The version is what UIPublicsStore compares when several fronts share one name.
    explicit Front(int version = 0) : version_(version) {}
    int getVersion() override { return version_; }
    // Both methods log the index they were given, f1 with 100 added, so one number shows which
    // method ran and with what: 101 means f1 called with index 1.
    bool f0(int i, void*) { return calls.push_back(i), true; }
    bool f1(int i, void*) { return calls.push_back(100 + i), true; }
    std::vector<int> calls;

private:
    int version_;
};

// The tables hold two methods and a null end entry. Index 2 meets the end entry, 3 and -1 lie
// outside the table, and each of these must be refused without calling anything.
TEST(FrontDispatch, DirectSearchedAndRefused) {
    const FrontFunc<Front> ordered[] = {{0, &Front::f0}, {1, &Front::f1}, {0, nullptr}};
    // Here an entry's place differs from its index: position 0 holds index 1. Taking the entry by
    // position alone would run f1 for index 0 and log 100 instead of 0.
    const FrontFunc<Front> shuffled[] = {{1, &Front::f1}, {0, &Front::f0}, {0, nullptr}};
    const struct {
        const FrontFunc<Front>* table;
        int index;
        bool ok;
        // The first number expected in Front::calls, or -1 when no method may run.
        int call;
    } cases[] = {{ordered, 0, true, 0},  {ordered, 1, true, 101}, {ordered, 2, false, -1}, {ordered, 3, false, -1},
                 {shuffled, 0, true, 0}, {shuffled, 1, true, 101}, {shuffled, 2, false, -1}, {ordered, -1, false, -1}};
    for (const auto& c : cases) {
        // A new front for each case keeps calls[0] from being left over from an earlier one.
        Front f;
        EXPECT_EQ(DispatchFrontFunc(f, c.table, 3, c.index, nullptr), c.ok) << c.index;
        EXPECT_EQ(f.calls.empty() ? -1 : f.calls[0], c.call) << c.index;
    }
}

// The store holds pointers to local fronts. It is declared first and so destroyed last, when the
// fronts are already gone, which means its entries must not own or touch them at that point.
TEST(PublicsStore, PublishFindUnpublish) {
    UIPublicsStore store;
    Front a(0), b(0), v1(1), v3(3);
    store.Publish("szamla", &a);
    store.Publish("szamla", &b);  // same name and version: replaces
    EXPECT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.Find("szamla", '=', 0), &b);
    store.Publish("keszlet", &v1);
    store.Publish("keszlet", &v3);
    EXPECT_EQ(store.Find("keszlet", '=', 0), &v1);  // version 0: the earlier one
    // Version 2 lies between the two published ones, so the sign decides: '+' accepts 2 or higher
    // and finds 3, '-' accepts 2 or lower and finds 1.
    EXPECT_EQ(store.Find("keszlet", '+', 2), &v3);
    EXPECT_EQ(store.Find("keszlet", '-', 2), &v1);
    EXPECT_EQ(store.Find("keszlet", '=', 3), &v3);
    // An unknown sign finds nothing, even though version 3 is published.
    EXPECT_EQ(store.Find("keszlet", '?', 3), nullptr);
    EXPECT_EQ(store.Find("nincs", '=', 0), nullptr);
    store.Unpublish("nincs", &a);
    EXPECT_EQ(store.Entries().size(), 3u);
    // Only version 1 remains under this name, which is too low for '+' with 2.
    store.Unpublish("keszlet", &v3);
    EXPECT_EQ(store.Find("keszlet", '+', 2), nullptr);
    // A null name or a null front adds no entry, so the count stays at 2: one "szamla" and one
    // "keszlet".
    store.Publish(nullptr, &a);
    store.Publish("x", nullptr);
    EXPECT_EQ(store.Entries().size(), 2u);
}

// Number of CountedOperation objects alive. It rises in the constructor and falls in the
// destructor, so a test sees exactly when an operation is deleted.
int gOwned = 0;
class CountedOperation : public GenericOperation {
public:
    CountedOperation() { ++gOwned; }
    ~CountedOperation() override { --gOwned; }
    // Keeps the pointer from the handle, so that the test can tell on which object the operation
    // was run.
    void Execute(PtrHandle& h) override { executedWith = h.ptr; }
    void* executedWith = nullptr;
};

// Copies of a UIFuncInfo share their nested pointers. Clear must therefore only forget them, and
// ClearFuncs on the module is the one call here that deletes.
TEST(ModuleInfo, ClearFuncsDeletesNestedObjectsAndClearDeletesNothing) {
    UIModuleInfo info("Modul");
    auto* visitorOp = new CountedOperation;
    // The operation is handed over inside the visitor; it is freed along with it, or the count
    // could not return to 0 below. The numbers 1 and 2 become the item id "1.2".
    info.functions.emplace_back("Fo", "", 0, nullptr, new NavigatorVisitor(1, 2, "Csomopont", visitorOp, 0, true));
    info.AddSubFunc("Al", new CountedOperation);
    info.AddSubSeparator();
    info.AddSeparator();
    info.AddFunc("Masik", new CountedOperation);
    // One operation each from the visitor, "Al" and "Masik"; the separators bring none.
    EXPECT_EQ(gOwned, 3);
    EXPECT_EQ(info.functions[0].visitor->itemData->id, "1.2");
    info.functions[0].visitor->activate();
    // activate passes the visitor itself as the handle's pointer.
    EXPECT_EQ(visitorOp->executedWith, info.functions[0].visitor);
    UIFuncInfo copy = info.functions[2];
    // If Clear deleted the operation, the count would drop to 2 here and ClearFuncs would later
    // delete the same object again.
    copy.Clear();
    EXPECT_EQ(gOwned, 3);
    // The sub-function and the sub-separator went below "Fo" and take no place in the top list, so
    // index 1 is the separator and index 2 is "Masik".
    EXPECT_EQ(info.functions[1].caption, "-");
    info.ClearFuncs();
    EXPECT_EQ(gOwned, 0);
    EXPECT_TRUE(info.functions.empty());
}

TEST(CentralFront, PrinterRequestIsBounded) {
    PrinterRequest r;
    // The 80 characters are cut to 49, with the closing zero after them.
    r.FillIdText(2, std::string(80, 'p').c_str());
    EXPECT_EQ(std::strlen(r.name), 49u);
    CentralGui gui;
    EXPECT_TRUE(gui.CallFunc(0, &r));  // dispatched (no main window to select on yet)
    EXPECT_FALSE(gui.CallFunc(1, &r));  // the end entry
    EXPECT_FALSE(gui.CallFunc(2, &r));
}

// ---- the main window's message-box sink --------------------------------------------------------

class ScriptedBoxes : public StandardBoxes {
public:
    struct Shown {
        Kind kind;
        std::string heading, text;
        int buttons, defaultAnswer;
    };
    // One record per box, in call order, so back() is the box of the latest sink call.
    std::vector<Shown> shown;
    int answer = kAnswerOk;
    // Asked for its state while a box is up. It is set after construction because the sink itself
    // needs the boxes first; while null, showingSeen stays false.
    MainFormMsgboxM* sink = nullptr;
    bool showingSeen = false;
    // Returns the preset answer at once instead of waiting for a user. isShowing has to be sampled
    // in here, since the sink reports false again once the call has returned.
    int Show(Kind kind, const AnsiString& h, const AnsiString& t, const AnsiString&, int buttons, int def, int) override {
        shown.push_back({kind, h.str(), t.str(), buttons, def});
        showingSeen = sink && sink->isShowing();
        return answer;
    }
};

// An unknown key comes back as its own text, so a test can read from a box which key was looked
// up. Misses count as lookups too.
class KeyTexts : public FormTextSource {
public:
    int lookups = 0;
    std::map<std::string, std::string> texts;
    AnsiString GetFormText(const AnsiString& key) override {
        ++lookups;
        auto it = texts.find(key.str());
        return it == texts.end() ? key : AnsiString(it->second);
    }
};

TEST(MainWindowSink, HeadingsDefaultsAndAnswers) {
    ScriptedBoxes boxes;
    KeyTexts texts;
    texts.texts["msg_are_you_sure"] = "Biztos?";
    MainFormMsgboxM sink(nullptr, &boxes);
    boxes.sink = &sink;
    sink.Bind(&texts, nullptr, 50);
    boxes.answer = kAnswerNo;
    EXPECT_FALSE(sink.confirmYesNo(nullptr, "Torli?"));
    EXPECT_TRUE(boxes.showingSeen);
    EXPECT_FALSE(sink.isShowing());
    EXPECT_EQ(boxes.shown.back().heading, "Biztos?");
    EXPECT_EQ(boxes.shown.back().defaultAnswer, kAnswerNo);
    boxes.answer = kAnswerYes;
    EXPECT_TRUE(sink.confirmYesNo("Sajat", "Torli?"));
    EXPECT_EQ(boxes.shown.back().heading, "Sajat");
    boxes.answer = kAnswerCancel;
    // This question takes OK as consent and Cancel as refusal, unlike confirmYesNo, which is
    // answered by Yes or No.
    EXPECT_FALSE(sink.confirmLoseData(nullptr));
    boxes.answer = kAnswerOk;
    EXPECT_TRUE(sink.confirmLoseData(nullptr));
    // Reset so that only the two boxes below are counted.
    texts.lookups = 0;
    sink.accessDeniedMsg(0, nullptr);
    sink.accessDeniedMsg(0, nullptr);
    EXPECT_EQ(texts.lookups, 2);  // one heading and one description, both kept for the second box
    EXPECT_EQ(boxes.shown.back().heading, "msg_access_denied");
    EXPECT_EQ(boxes.shown.back().text, "msg_access_denied_desc");
    sink.commitSuccessMsg("ok");
    EXPECT_EQ(boxes.shown.back().kind, StandardBoxes::kMsgboxTimed);
    sink.featureOffMsg(1, "ESzamla", nullptr);
    EXPECT_NE(boxes.shown.back().text.find("ESzamla"), std::string::npos);
}

// ---- the main window's message log --------------------------------------------------------------

TEST(MainWindowLog, MessagesGoToTheDatasetWithKindAndSender) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("type", ftString, 1);
    ds.FieldDefs()->Add("date", ftDateTime);
    ds.FieldDefs()->Add("text", ftString, 200);
    ds.FieldDefs()->Add("sender", ftString, 40);
    ds.CreateDataSet();
    // With a dataset and no line callback, each message becomes a record; the memo log further
    // down is the opposite case.
    MainFormMessageMachine log(&ds, nullptr, nullptr);
    // Kind 0 is stored as "i", and without a sender the log fills in its own default name.
    log.Message(0, "elso");
    LogMessageFrom(&log, 'w', "masodik", "szamla");
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    EXPECT_EQ(ds.FieldByName("type")->AsString(), "i");
    EXPECT_EQ(ds.FieldByName("sender")->AsString(), "Belső"_a);
    ds.Next();
    EXPECT_EQ(ds.FieldByName("type")->AsString(), "w");
    EXPECT_EQ(ds.FieldByName("sender")->AsString(), "szamla");
    std::vector<std::string> lines;
    MainFormMessageMachine memo(nullptr, nullptr, [&](const AnsiString& l) { lines.push_back(l.str()); });
    memo.Message('e', "hiba");
    ASSERT_EQ(lines.size(), 1u);
    // Only the end is compared, five characters for "-hiba"; what stands before it is left open.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "-hiba");
    EXPECT_EQ(MessageKindImage('x'), 4);
    EXPECT_EQ(MessageKindImage('z'), 0);
}

// ---- the emergency log ----------------------------------------------------------------------------

TEST(DisasterLog, EntriesInCallOrderNamingTheUser) {
    TempDir dir;
    // Declared after dir so that it is destroyed first: the process goes back to its old folder
    // before TempDir deletes this one. The log goes to the current folder, hence the guard.
    CurrentDirGuard here(dir.path());
    // A null first text writes nothing and does not even create the file.
    WriteDisasterLog("anna", nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "disaster.log"));
    WriteDisasterLog("anna", "Konfigurációs probléma!"_cp);
    WriteDisasterLog("bela", "Váratlan RTL hiba: "_cp, "rossz", nullptr);
    // A null part is skipped and does not end the list, so the "!" after it is still written; a
    // null user is written as "user".
    WriteDisasterLog(nullptr, "Váratlan hiba"_cp, nullptr, "!");
    std::ifstream in(dir / "disaster.log");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Each of the three calls writes two lines, first the joined text and then the line with the
    // user.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Konfigurációs probléma!"_cp);
    EXPECT_EQ(lines[1].substr(0, 7), "anna - ");
    // 7 characters for "anna - " and 24 for the rest of the line.
    EXPECT_EQ(lines[1].size(), 7u + 24u);
    EXPECT_EQ(lines[2], std::string("Váratlan RTL hiba: "_cp) + "rossz");
    EXPECT_EQ(lines[3].substr(0, 7), "bela - ");
    EXPECT_EQ(lines[4], std::string("Váratlan hiba"_cp) + "!");
    EXPECT_EQ(lines[5].substr(0, 7), "user - ");
}

}  // namespace
