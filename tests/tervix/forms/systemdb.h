// The system database of the start-up tests: the administrator "tervix" (right 63) with the
// hashed password "kalmor" and the company "Kovács és Társa Kft.".
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sys/literal.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/services/DBWBiltosys.h"

inline void FillAdministrator(const std::string& root) {
    using namespace dbrec::biltosys;
    DKYSession s;
    s.setup(root.c_str(), "", "INTERNAL");
    ASSERT_TRUE(s.open());
    RDMDb* db = s.openModuleDb(0, 0);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(s.beginTrans("fill"));
    felhasznalo_rec u{};
    u.felhasznalokod = 1;
    std::strcpy(u.rovidnev, "tervix");
    u.defaultjogkod = 63;
    u.aktiv = 1;
    ASSERT_EQ(db->fillNew(FELHASZNALO, &u), 0);
    ceg_rec c{};
    c.cegkod = 1;
    std::strcpy(c.cegnev, "Kovács és Társa Kft."_a.c_str());
    ASSERT_EQ(db->fillNew(CEG, &c), 0);
    ASSERT_TRUE(s.commitTrans());
    ASSERT_TRUE(s.loadCatalogue());
    DBWBiltosys svc(&s);
    svc.AttachSession(&s);
    const PasswordChangeAuth admin{"tervix", nullptr, 63};
    ASSERT_EQ(svc.writeDBWPwd("tervix", "kalmor", admin), 0);
    s.closeAll();
    s.close();
}
