#pragma once
// Every stored record of every database: include this one header to get them all.
// Structs are packed (no gaps; offsets and sizes are the stored format) and live in the
// global namespace under their stored names (szamlafej_rec ...); texts are zero-terminated
// CP1250 char arrays, dates long YYYYMMDD (0: no date), flags one byte;
// record types, field and key numbers and set types are in dbrec::<database>:
//   record type  dbrec::szamla::SZAMLAFEJ                 (10016)
//   field        dbrec::szamla::F_SZAMLAFEJ_ARFORMAKOD     (16031)
//   key          dbrec::szamla::K_SZAMLAFEJ_AZON           (16046); a keyed single field
//                also has K_<RECORD>_<FIELD>
//   set          dbrec::szamla::S_SZAMLAFEJSZAMLATETEL     (20009)

#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/szamla.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/irszam.h"
#include "tervix/db/records/dbwtemp.h"
#include "tervix/db/records/fokonyv.h"
#include "tervix/db/records/merleg.h"
#include "tervix/db/records/berszam.h"
#include "tervix/db/records/rendeles.h"
#include "tervix/db/records/munkalap.h"
#include "tervix/db/records/eszkoz.h"
#include "tervix/db/records/ber.h"
#include "tervix/db/records/gepkocsi.h"
#include "tervix/db/records/nyilv.h"
#include "tervix/db/records/prodman.h"

namespace dbrec {

// The layouts of every database, in the order of the module table and then the
// temporary list database.
inline constexpr const DatabaseLayout* allDatabases[] = {
    &dbrec::biltosys::database,
    &dbrec::param::database,
    &dbrec::szamla::database,
    &dbrec::anyag::database,
    &dbrec::partner::database,
    &dbrec::penzugy::database,
    &dbrec::irszam::database,
    &dbrec::dbwtemp::database,
    &dbrec::fokonyv::database,
    &dbrec::merleg::database,
    &dbrec::berszam::database,
    &dbrec::rendeles::database,
    &dbrec::munkalap::database,
    &dbrec::eszkoz::database,
    &dbrec::ber::database,
    &dbrec::gepkocsi::database,
    &dbrec::nyilv::database,
    &dbrec::prodman::database,
};

}  // namespace dbrec
