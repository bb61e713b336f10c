// The data root of a new installation: what the program prepares on its first start when the
// user's data folder is still empty, so that the login and the administrator work at once.
#pragma once
#include "platform/sys/ansistring.h"
#include "tervix/framework/core/adminpassword.h"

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
// QzFelugyelet::CreateCeg with its catalogue entries and module databases, and what its first
// invoice needs: the VAT rates 5, 18 and 27 % from 2012.01.01, the payment methods "Készpénz",
// "Átutalás" and "Bankkártya", warehouse 1 "Központi raktár", the factory movement types, the
// usual units, the price form 1 of consumer prices, the invoice types 1 "Normál",
// 2 "Érvénytelenítő", 3 "Proforma" and 5 "Helyesbítő", and the pads "N1", "S1" and "P1" of the
// current year with the quantity decimals of parameter 1/4, the invoice and delivery-note pads
// booking to warehouse 1, the invoice pad with its finance register; the currencies of
// "deviza/devizak.txt" and the partners' collection type 5 in the system database), the
// postal-code database "irszam" filled from "irszam/minta.txt", and
// "tervix.cfg" (section "options": the data folder, the log folder, the system module
// "dkmsys", the GUI modules to load, the table of their ids and a maximised main window). Everything is made in "<root>.prepare" beside it and renamed to the root at the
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
