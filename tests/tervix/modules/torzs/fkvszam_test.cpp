// The ledger-account window: the list by number prefix (empty until one is asked, 50 rows at
// most) or "&Mind", the description kept in segments beside the account, the renumbered account,
// the refused delete, and the chooser through FkvszamBrowser and the front's lookup.
#include "tests/tervix/modules/torzs/termekfixture.h"
#include "platform/vcl/dbctrls.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/param/fkvszamlacds.h"
#include "tervix/modules/torzs/fkvszambrowser.h"
#include "tervix/modules/torzs/fkvszamform.h"
#include "tests/fieldtext.h"

namespace {

// An account is spread over three record types: FKVSZAMLA for number and name, FKVSZLALEIRASFEJ
// for the description's header and FKVSZLALEIRAS for its text segments. The tests type through the
// window's datasets and then count records per type to see what a save wrote or left behind.
class FkvszamTest : public TermekFixture {
protected:
    void SetUp() override {
        TermekFixture::SetUp();
        Start();
        // The counts in the tests are absolute, so leftovers of these types would break them.
        for (int type : {dbrec::param::FKVSZAMLA, dbrec::param::FKVSZLALEIRASFEJ, dbrec::param::FKVSZLALEIRAS})
            Clear(Param(), type);
    }
    void TearDown() override {
        delete FkvszamForm;
        TermekFixture::TearDown();
    }
    void Account(const char* number, const char* name) {
        fkvszamla_rec r{};
        FieldText(r.fkvszamlaszam, number);
        FieldText(r.fkvszamlanev, name);
        ASSERT_EQ(Param()->fillNew(dbrec::param::FKVSZAMLA, &r), 0);
    }
    TFkvszamForm* Open() {
        torzs->Front()->CallFunc(tzFokonyviSzamok, nullptr);
        QApplication::processEvents();
        return FkvszamForm;
    }
    // The walk moves the cursor, so the row is put back afterwards: the chooser returns its
    // current row, and the rows are listed just before the choice. An empty list has no row to go
    // back to.
    static std::vector<std::string> Listed(TFkvszamForm* f) {
        std::vector<std::string> out;
        TDBWFkvszamlaCDS* l = f->accounts();
        const int at = l->RecNo();
        for (l->First(); !l->Eof(); l->Next()) out.push_back(l->fkvszamlaszam->AsString().str());
        if (at > 0) l->SetRecNo(at);
        return out;
    }
    static void FilterNumber(TFkvszamForm* f, const char* number) {
        LocalCdsEdit e(f->filter);
        f->filter->fkvszamlaszam->SetAsString(number);
    }
    // The description lives in a dataset of its own, reached through leiras, and is edited and
    // posted separately. The store is not written before commitRec.
    static void Type(TFkvszamForm* f, const char* number, const char* name, const std::string& description) {
        f->edit->Edit();
        f->edit->FieldByName("fkvszamlaszam")->SetAsString(number);
        f->edit->FieldByName("fkvszamlanev")->SetAsString(name);
        f->edit->Post();
        TClientDataSet* d = f->leiras->DataSet();
        d->Edit();
        f->leiras->BlobField()->SetAsString(AnsiString(description.c_str()));
        d->Post();
    }
    int Count(int type) {
        int n = 0;
        for (int s = Param()->recFirst(type); s == 0; s = Param()->recNext()) ++n;
        return n;
    }
    // The description stored under the number, read back through a fresh window row change.
    std::string StoredDescription(TFkvszamForm* f, const char* number) {
        // Filters by prefix but looks up the exact number: after 384 becomes 3841, asking for 384
        // lists 3841 and still finds no account. An empty result means instead that the account
        // exists without a description. The call also leaves the window standing on the account
        // found.
        FilterNumber(f, number);
        f->refreshRec(0);
        if (!f->accounts()->Locate("fkvszamlaszam", Variant(AnsiString(number)), {})) return "<none>";
        return f->Description().str();
    }
};

TEST_F(FkvszamTest, TheListIsEmptyUntilAPrefixOrMindAndStopsAtFifty) {
    // The numbers run from 381000 to 381054. With 911 and 311 that makes 57 accounts.
    for (int i = 0; i < 55; ++i) Account(("38" + std::to_string(1000 + i)).substr(0, 6).c_str(), "Pénztár"_cp);
    Account("911", "Árbevétel"_cp);
    Account("311", "Vevők"_cp);
    TFkvszamForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(Listed(f).empty()) << "no number, no list";
    EXPECT_EQ(f->getMode(), 8);

    FilterNumber(f, "38");
    EXPECT_TRUE(f->refreshRec(0));
    const auto prefix = Listed(f);
    // Of the 55 matches the first 50 are kept, so the last is 381000 + 49.
    ASSERT_EQ(prefix.size(), 50u);
    EXPECT_EQ(prefix.front(), "381000");
    EXPECT_EQ(prefix.back(), "381049");
    // The last value is the number of rows listed. The middle one is 3 for this list, cut at the
    // limit, and 1 for the complete lists below.
    EXPECT_EQ(statusSlots.lastSearch(), (std::array<int, 3>{3, 3, 50}));

    FilterNumber(f, "9");
    f->refreshRec(0);
    EXPECT_EQ(Listed(f), std::vector<std::string>{"911"});
    EXPECT_EQ(statusSlots.lastSearch(), (std::array<int, 3>{3, 1, 1}));

    // listAll is not bound by the limit of 50, and it empties the number filter.
    f->listAll();
    EXPECT_EQ(Listed(f).size(), 57u);
    EXPECT_EQ(f->filter->fkvszamlaszam->AsString().str(), "");
    EXPECT_EQ(statusSlots.lastSearch(), (std::array<int, 3>{3, 1, 57}));
    EXPECT_FALSE(f->stored.osszes);
}

TEST_F(FkvszamTest, TheDescriptionIsStoredInSegmentsOnlyWithAHeader) {
    TFkvszamForm* f = Open();
    ASSERT_NE(f, nullptr);
    // a description over several segments of 42 bytes
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "Sor " + std::to_string(i) + ": vevők és szállítók\r\n"_cp;
    ASSERT_TRUE(f->newRec());
    EXPECT_EQ(f->getMode(), 4);
    Type(f, "311", "Vevők"_cp, longText);
    int reason = -1;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_EQ(Count(dbrec::param::FKVSZLALEIRASFEJ), 1);
    // One header serves the whole description, however many segments the text takes.
    EXPECT_GT(Count(dbrec::param::FKVSZLALEIRAS), 8);
    EXPECT_EQ(StoredDescription(f, "311"), longText);

    // an account without a description has no header
    ASSERT_TRUE(f->newRec());
    Type(f, "312", "Vevők 2"_cp, "");
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_EQ(Count(dbrec::param::FKVSZLALEIRASFEJ), 1);
    EXPECT_EQ(Count(dbrec::param::FKVSZAMLA), 2);

    // a cleared description is rewritten empty: header and segments gone
    EXPECT_EQ(StoredDescription(f, "311"), longText);
    Type(f, "311", "Vevők"_cp, "");
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_EQ(Count(dbrec::param::FKVSZLALEIRASFEJ), 0);
    EXPECT_EQ(Count(dbrec::param::FKVSZLALEIRAS), 0);
    EXPECT_EQ(StoredDescription(f, "311"), "");
}

TEST_F(FkvszamTest, ARenumberedAccountTakesItsDescriptionAlong) {
    TFkvszamForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->newRec());
    Type(f, "384", "Bank", "Elszámolási betétszámla"_cp);
    int reason = -1;
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    // The account is loaded again under its old number, so the save below changes an existing
    // record and does not add one.
    FilterNumber(f, "384");
    f->refreshRec(0);
    Type(f, "3841", "Bank", "Elszámolási betétszámla"_cp);
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_EQ(Count(dbrec::param::FKVSZAMLA), 1) << "the old record was rewritten";
    EXPECT_EQ(StoredDescription(f, "3841"), "Elszámolási betétszámla"_cp);
    EXPECT_EQ(Count(dbrec::param::FKVSZLALEIRASFEJ), 1) << "none left under the old number";
    EXPECT_EQ(StoredDescription(f, "384"), "<none>");
}

TEST_F(FkvszamTest, SaveNeedsNumberAndNameAndDeleteOnlyWarns) {
    Account("311", "Vevők"_cp);
    TFkvszamForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->newRec());
    Type(f, "", "Névtelen"_cp, "");
    int reason = -1;
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(Count(dbrec::param::FKVSZAMLA), 1);

    // The refresh brings the list back to the stored account 311, the row the delete is tried on.
    FilterNumber(f, "3");
    f->refreshRec(0);
    EXPECT_FALSE(f->deleteRec(reason));
    bool warned = false;
    for (const std::string& c : statusSlots.calls)
        warned |= c.rfind("warning Törlés helyett zárolni kell a főkönyvi számot!"_cp, 0) == 0;
    EXPECT_TRUE(warned);
    EXPECT_EQ(Count(dbrec::param::FKVSZAMLA), 1);

    // a duplicate number is the data layer's refusal, the window keeps its input
    ASSERT_TRUE(f->newRec());
    // A description is typed as well: without one there would be no header to write, and the check
    // for leftovers would prove nothing.
    Type(f, "311", "Másik"_cp, "Leírás"_cp);
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_NE(reason, 0);
    EXPECT_EQ(Count(dbrec::param::FKVSZLALEIRASFEJ), 0) << "nothing of the failed save stays";
    EXPECT_EQ(f->getMode(), 4);

    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 760, 560);
    FilterNumber(f, "3");
    f->refreshRec(0);
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), "torzs_fkvszam");
}

TEST_F(FkvszamTest, TheBrowserAndTheFrontLookupChooseAnAccount) {
    Account("311", "Vevők"_cp);
    Account("3111", "Belföldi vevők"_cp);
    Account("454", "Szállítók"_cp);
    auto row = std::make_unique<TDBWFkvszamlaCDS>(nullptr);
    row->CreateDataSet();
    row->Append();
    // The row is both input and output: Browse searches by the 31 in its number field and writes
    // the chosen number and name back into it.
    row->fkvszamlaszam->SetAsString("31");
    row->Post();
    TComponent edit(nullptr), link(nullptr);
    FkvszamBrowser b(torzs->Front(), row->fkvszamlaszam, row->fkvszamlanev, &edit, nullptr, &link, nullptr);
    std::vector<std::string> seen;
    // Arms the answer for the next chooser and returns, so it has to come before the call that
    // opens the window. The reply runs later, from inside that modal call, when the parameters of
    // choose are gone; that is why ok and moveTo are captured by value. seen receives the rows the
    // chooser offered.
    auto choose = [&](bool ok, const char* moveTo) {
        WhenPrivateFormSelecting<TFkvszamForm>(&FkvszamForm, [&, ok, moveTo](TFkvszamForm* f) {
            seen = Listed(f);
            if (moveTo) f->accounts()->Locate("fkvszamlaszam", Variant(AnsiString(moveTo)), {});
            f->SetModalResult(ok ? mrOk : mrCancel);
        });
    };
    choose(true, "3111");
    EXPECT_TRUE(b.Browse(&link));
    EXPECT_EQ(seen, (std::vector<std::string>{"311", "3111"}));
    EXPECT_EQ(row->fkvszamlaszam->AsString().str() + "|" + row->fkvszamlanev->AsString().str(),
              "3111|Belföldi vevők"_cp);
    EXPECT_EQ(b.request.kulcs, 6006);
    choose(false, nullptr);
    // After a Cancel the row still holds the account of the earlier choice.
    EXPECT_FALSE(b.Browse(&edit));
    EXPECT_EQ(row->fkvszamlaszam->AsString().str(), "3111");

    AnsiString number, name;
    // Without a move the chooser's current row is taken, and for 45 the list has just 454.
    choose(true, nullptr);
    EXPECT_TRUE(torzs->Front()->SelectFkvszam("45", "", number, name));
    EXPECT_EQ(number.str() + "|" + name.str(), "454|Szállítók"_cp);
    // by name only: the accounts whose name begins with it
    choose(true, nullptr);
    EXPECT_TRUE(torzs->Front()->SelectFkvszam("", "Szál"_cp, number, name));
    EXPECT_EQ(seen, std::vector<std::string>{"454"});
    EXPECT_EQ(number.str(), "454");
    choose(true, nullptr);
    // The chooser is answered with OK here too, but an empty list has no row to take, so the
    // result is false.
    EXPECT_FALSE(torzs->Front()->SelectFkvszam("", "", number, name)) << "nothing asked, nothing listed";
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(FkvszamForm, nullptr) << "the chooser is a private window";
}

}  // namespace
