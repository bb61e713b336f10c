// The dataset against a plain model under a long run of random edits: the orders kept by the
// indexes must always equal a sort of the model, and bookmarks must keep finding their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "platform/sys/collation.h"
#include "platform/vcl/dbclient.h"

namespace {

struct ModelRow {
    int id;
    int group;
    AnsiString name;
};

AnsiString RandomName(std::mt19937& rng) {
    static const char* letters[] = {"a", "B", "\xE1", "\xC1", "z", "\xD6", "o"};  // a B á Á z Ö o
    AnsiString s;
    int n = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < n; ++i) s += letters[rng() % 7];
    return s;
}

}  // namespace

TEST(DataSetModel, IndexesStayInStepWithRandomEdits) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("id", ftInteger);
    ds.FieldDefs()->Add("grp", ftInteger);
    ds.FieldDefs()->Add("name", ftString, 8);
    ds.IndexDefs()->Add("pk", "id", ixPrimary | ixUnique);
    ds.IndexDefs()->Add("byGroup", "grp;name", ixCaseInsensitive);
    ds.IndexDefs()->Items(1)->DescFields = "grp";
    ds.CreateDataSet();
    TField* id = ds.FieldByName("id");
    TField* grp = ds.FieldByName("grp");
    TField* name = ds.FieldByName("name");

    std::mt19937 rng(12345);
    std::map<int, ModelRow> model;
    std::map<int, TBookmark> marks;
    int nextId = 1;
    const char* orders[] = {"pk", "byGroup", "DEFAULT_ORDER"};

    for (int step = 0; step < 4000; ++step) {
        ds.SetIndexName(orders[rng() % 3]);
        unsigned op = rng() % 10;
        if (op < 5 || model.size() < 10) {
            ModelRow r{nextId++, static_cast<int>(rng() % 5), RandomName(rng)};
            if (rng() % 2) ds.Append();
            else ds.Insert();
            id->SetAsInteger(r.id);
            grp->SetAsInteger(r.group);
            name->SetAsString(r.name);
            ds.Post();
            model[r.id] = r;
            marks[r.id] = ds.GetBookmark();
        } else {
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            int key = it->first;
            ASSERT_TRUE(ds.BookmarkValid(marks[key])) << "step " << step;
            ds.GotoBookmark(marks[key]);
            ASSERT_EQ(id->AsInteger(), key);
            if (op < 8) {
                ds.Edit();
                it->second.group = static_cast<int>(rng() % 5);
                it->second.name = RandomName(rng);
                grp->SetAsInteger(it->second.group);
                name->SetAsString(it->second.name);
                ds.Post();
            } else {
                ds.Delete();
                EXPECT_FALSE(ds.BookmarkValid(marks[key]));
                model.erase(key);
                marks.erase(key);
            }
        }
        if (step % 500 != 499) continue;

        ASSERT_EQ(ds.RecordCount(), static_cast<int>(model.size()));
        std::vector<ModelRow> rows;
        for (auto& [k, r] : model) rows.push_back(r);
        // by id
        ds.SetIndexName("pk");
        int n = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++n) ASSERT_EQ(id->AsInteger(), rows[static_cast<size_t>(n)].id);
        ASSERT_EQ(n, static_cast<int>(rows.size()));
        // by group descending, then name in the Hungarian order without letter case (names
        // equal but for letter case may stand in either order: the check compares without it)
        std::stable_sort(rows.begin(), rows.end(), [](const ModelRow& a, const ModelRow& b) {
            if (a.group != b.group) return a.group > b.group;
            int c = sys::HungarianCountryTable().compare(a.name.c_str(), b.name.c_str(), 0, true);
            if (c) return c < 0;
            return a.id < b.id;
        });
        ds.SetIndexName("byGroup");
        n = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++n) {
            ASSERT_EQ(grp->AsInteger(), rows[static_cast<size_t>(n)].group) << "row " << n;
            ASSERT_EQ(sys::CompareIC(name->AsString().view(), rows[static_cast<size_t>(n)].name.view()), 0) << "row " << n;
        }
        // record numbers and positions agree
        ds.SetRecNo(static_cast<int>(rows.size() / 2));
        EXPECT_EQ(ds.RecNo(), static_cast<int>(rows.size() / 2));
    }
}
