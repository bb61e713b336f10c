// The rights service of the module tests: one rights level for every module and company, every
// login accepted.
#pragma once
#include <vector>

#include "tervix/framework/core/dkmsysbase.h"

class FixedRights : public DKMSysBase {
public:
    FixedRights() : DKMSysBase(nullptr) {}
    bool open() override { return true; }
    void close() override {}
    bool connect(bool) override { return true; }
    bool disconnect() override { return true; }
    int checkLogin(const char*, const char*) override { return 0; }
    int getDefaultLogin(std::vector<DKYDbGroupInfo>&, LoginInfo&) override { return 0; }
    int getRightsLevel(int, int) override { return level; }
    int getDefaultRight() override { return level; }
    int level = 63;
};
