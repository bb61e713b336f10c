// A stock database (and the partner and system databases beside it) made empty in a temporary
// folder from the shipped schemas and opened in a session of its own, with helpers that store
// records in one transaction.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tervix/db/datasets/testdatasets.h"

namespace dstest {

class ShippedDbTest : public ::testing::Test {
protected:
    // The databases to make, by schema name.
    explicit ShippedDbTest(std::vector<std::string> names) : names_(std::move(names)) {}
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        const std::string data = std::string(TERVIX_SOURCE_DIR) + "/data/";
        std::filesystem::copy_file(data + "vista.ctb", folder.path() + "/vista.ctb");
        RDMErrorLogPath() = (folder.path() + "/rdmerr.log").c_str();
        session.taskFilePath = (folder.path() + "/vista.taf").c_str();
        session.ctbPath = folder.path().c_str();
        ASSERT_TRUE(session.open()) << session.lastError.message.c_str();
        for (const std::string& name : names_) {
            std::filesystem::copy_file(data + "cat/dbd/" + name + ".dbd", folder.path() + "/" + name + ".dbd");
            RDMDb* db = session.openDb((folder.path() + "/" + name).c_str(), name.c_str(), true);
            ASSERT_NE(db, nullptr) << name << " " << session.getStatus();
            dbs.push_back(db);
        }
    }
    void TearDown() override {
        for (RDMDb* db : dbs) session.closeDb(db);
        session.close();
        RDMErrorLogPath() = AnsiString();
    }
    template <class R>
    void put(RDMDb* db, int type, const std::vector<R>& rows) {
        ASSERT_TRUE(session.beginTrans("fill"));
        for (const R& r : rows) ASSERT_EQ(db->fillNew(type, &r), 0);
        ASSERT_TRUE(session.commitTrans());
    }

    TempFolder folder;
    RDMSession session;
    std::vector<RDMDb*> dbs;

private:
    std::vector<std::string> names_;
};

}  // namespace dstest
