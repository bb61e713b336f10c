// The data root of a new installation: what the program prepares on its first start when the
// user's data folder is still empty, so that the login and the administrator work at once.
#pragma once
#include "platform/sys/ansistring.h"

// The administrator's initial password for a new data root: $TERVIX_ADMIN_PASSWORD when set and
// not empty, else "kalmor". It is stored only as the password hash.
AnsiString InitialAdminPassword();

struct DataRootPreparation {
    bool ok = false;       // the root is usable (prepared now or already there)
    bool created = false;  // prepared by this call
    AnsiString error;      // the reason when not ok (never holds the password)
};

// Prepares `root` from the shipped files in `shippedDir` when the root is missing or an empty
// folder: "cat" (schema files and the user templates), "msg", "doc" (the help and document
// pages), "vista.ctb", the folders "log" and
// "user", the system database "biltosys" with the administrator "tervix" (right 63, the given
// password hashed), the first company "Minta Kft." (code 1, made through
// QzFelugyelet::CreateCeg with its catalogue entries and module databases, given the VAT rates
// 27, 18 and 5 % from 2012.01.01, the payment methods "Készpénz", "Átutalás" and "Bankkártya",
// warehouse 1 and the pads "N1", "S1" and "P1" of the current year with the invoice pad's
// finance register), the
// postal-code database "irszam" filled from "irszam/minta.txt", and
// "tervix.cfg" (section "options": the data folder, the log folder, the system module
// "dkmsys", the GUI modules to load and the table of their ids). Everything is made in "<root>.prepare" beside it and renamed to the root at the
// end, so an interrupted preparation never leaves a half root behind (a stale "<root>.prepare"
// is removed first). Two starts at once take turns through the lock file "<root>.prepare.lock"
// (it stays beside the root). A root that already holds anything is left as it is.
DataRootPreparation PrepareDataRoot(const AnsiString& root, const AnsiString& shippedDir,
                                    const AnsiString& adminPassword);

// Whether `folder` holds a company's databases, checked before it becomes the data folder of a
// company switch: the folder, the system database's schema ("biltosys/biltosys.dbd"), the system
// database itself (with the embedded engine, server type "rdm", its file beside the schema; it
// is never created here) and at least one company in it, read through a session over the given
// lock manager and communication. Returns "" for such a folder, else the reason in Hungarian,
// naming the folder.
AnsiString CompanyFolderProblem(const AnsiString& folder, const AnsiString& serverType, const AnsiString& lockManager,
                                const AnsiString& comm);
