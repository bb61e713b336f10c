/*
 * Turns a status number of the record engine into a symbol and an English text. RDMErrorText has
 * findRow scan a constant table, writes the result into one program-wide buffer and, if the caller
 * gave a buffer of its own, copies it on from there through copyBounded. A status that the table
 * lacks is shown by its number. The shared buffer is the only state kept between calls.
 */
#include "tervix/db/engine/rdmerrortext.h"

#include <cstdio>
#include <cstring>

namespace {

// Both pointers are to string literals, so a row owns nothing.
struct StatusRow {
    // The search key. The closing row takes 0, and a real row with it would end the scan early and
    // hide the rows after it.
    int status;
    // Cut to the symbol buffer's 20 bytes with the terminator; the longest here, such as
    // S_NOTIMPLEMENTED, have 16 characters.
    const char* symbol;
    // May be empty, as for -926, where only the symbol says anything, so an empty text does not
    // prove status 0.
    const char* text;
};

// The engine's negative statuses with their symbols and English texts; ended by status 0.
const StatusRow kStatusTable[] = {
    {-1, "S_DBOPEN", "database not opened"},
    {-2, "S_INVSET", "invalid set"},
    {-3, "S_INVREC", "invalid record"},
    {-4, "S_INVDB", "can not open dictionary"},
    {-5, "S_INVFLD", "invalid field name"},
    {-6, "S_INVADDR", "invalid database address"},
    {-7, "S_NOCR", "no current record"},
    {-8, "S_NOCO", "set has no current owner"},
    {-9, "S_NOCM", "set has no current member"},
    {-10, "S_KEYREQD", "key value required"},
    {-11, "S_BADTYPE", "invalid lock value"},
    {-12, "S_HASMEM", "record is owner of non-empty set(s)"},
    {-13, "S_ISMEM", "record is member of set(s)"},
    {-14, "S_ISOWNED", "member already owned"},
    {-15, "S_ISCOMKEY", "field is a compound key"},
    {-16, "S_NOTCON", "record not connected to set"},
    {-17, "S_NOTKEY", "field is not a valid key"},
    {-18, "S_INVOWN", "record not legal owner of set"},
    {-19, "S_INVMEM", "record not legal member of set"},
    {-20, "S_SETPAGES", "must call d_setpages() before opening the database"},
    {-21, "S_INCOMPAT", "incompatible dictionary file"},
    {-22, "S_DELSYS", "illegal attempt to delete/add system record"},
    {-23, "S_NOTFREE", "illegal attempt to lock locked set/record"},
    {-24, "S_NOTLOCKED", "attempt to access unlocked set/record"},
    {-25, "S_TRANSID", "transaction ID not supplied"},
    {-26, "S_TRACTIVE", "transaction already active"},
    {-27, "S_TRNOTACT", "transaction not active"},
    {-28, "S_BADPATH", "directory string is invalid"},
    {-29, "S_TRFREE", "cannot free locks within a transaction"},
    {-30, "S_RECOVERY", "automatic recovery about to occur"},
    {-31, "S_NOTRANS", "cannot update database outside a transaction"},
    {-32, "S_EXCLUSIVE", "exclusive access required"},
    {-33, "S_STATIC", "locks not allowed on static files"},
    {-34, "S_USERID", "unspecified user id"},
    {-35, "S_NAMELEN", "database path or file name too long"},
    {-36, "S_RENAME", "invalid file number was passed to d_renfile"},
    {-37, "S_NOTOPTKEY", "field is not an optional key field"},
    {-38, "S_BADFIELD", "field is not defined in current record type"},
    {-39, "S_COMKEY", "record/field has/in a compound key"},
    {-40, "S_INVNUM", "invalid record or set number"},
    {-41, "S_TIMESTAMP", "record/set not timestamped"},
    {-42, "S_BADUSERID", "bad DBUSERID (too long or contains non-alphanumeric)"},
    {-43, "S_NOPROTOCOL", "unable to initialize communication protocol layer"},
    {-44, "S_44", "-44"},
    {-45, "S_45", "-45"},
    {-46, "S_NOTYPE", "no current record type"},
    {-47, "S_INVSORT", "invalid country table sort string"},
    {-48, "S_DBCLOSE", "database not closed"},
    {-49, "S_INVPTR", "invalid pointer"},
    {-50, "S_INVID", "invalid internal ID"},
    {-51, "S_INVLOCK", "invalid lockmgr communication type"},
    {-52, "S_INVTASK", "invalid task"},
    {-53, "S_NOLOCKCOMM", "Lock Manager Communication not initialized"},
    {-54, "S_NOTIMPLEMENTED", "option is not implemented in this version"},
    {-900, "S_NOSPACE", "out of disk space"},
    {-901, "S_SYSERR", "system error"},
    {-902, "S_FAULT", "page fault"},
    {-903, "S_NOWORK", "cannot access dbQuery dictionary"},
    {-904, "S_NOMEMORY", "out of memory"},
    {-905, "S_NOFILE", "error opening data or key file"},
    {-906, "S_DBLACCESS", "unable to open TAF or DBL or LOG file"},
    {-907, "S_DBLERR", "error reading/writing TAF or DBL file"},
    {-908, "S_BADLOCKS", "inconsistent database locks"},
    {-909, "S_RECLIMIT", "file record limit exceeded"},
    {-910, "S_KEYERR", "key file inconsistency"},
    {-911, "S_TTSUNAVAILABLE", "Novell's Transaction Tracking is not available"},
    {-912, "S_FSEEK", "file seek error"},
    {-913, "S_LOGIO", "error reading/writing LOG file"},
    {-914, "S_READ", "error reading from a data or key file"},
    {-915, "S_NETSYNC", "lock manager synchronization error"},
    {-916, "S_DEBUG", "debug check interrupt"},
    {-917, "S_NETERR", "network communications error"},
    {-918, "S_918", "-918"},
    {-919, "S_WRITE", "error writing to a data or key file"},
    {-920, "S_NOLOCKMGR", "no lock manager is installed"},
    {-921, "S_DUPUSERID", "DBUSERID is already being used"},
    {-922, "S_LMBUSY", "the lock manager table(s) are full"},
    {-923, "S_DISCARDED", "attempt to lock discarded memory"},
    {-924, "S_SEM", "RDM Semaphore / Mutex error"},
    {-925, "S_LMCERROR", "network layer error"},
    {-926, "S_TTSERROR", ""},
    {-927, "S_927", "-927"},
    {-928, "S_928", "-928"},
    {-929, "S_929", "-929"},
    {-930, "S_930", "-930"},
    {-931, "S_931", "-931"},
    {-932, "S_932", "-932"},
    {-933, "S_933", "-933"},
    {-934, "S_934", "-934"},
    {-935, "S_935", "-935"},
    {-936, "S_936", "-936"},
    {-937, "S_CLOSE", "error closing file"},
    {-938, "S_NODBQUERY", "db_QUERY not linked with this Raima DLL"},
    {-939, "S_READONLY", "unable to update file due to READONLY option"},
    {-940, "S_EACCESS", "file in use"},
    {-941, "S_NOSHARE", "SHARE not loaded"},
    {-942, "S_PROTECTED", "must run in protected mode"},
    {-943, "S_RECFAIL", "recovery failed"},
    {-944, "S_TAFSYNC", "TAF-lockmgr synchronization error"},
    {-945, "S_BLOCKIOPG", "Block-I/O page sizes must be multiples of 512"},
    {-946, "S_ALIGNMENT", "dictionary alignment does not match program"},
    {-947, "S_REENTER", "RDM entered re-entrantly"},
    {-948, "S_DBLIMIT", "too many databases open in one task"},
    {-9001, "SYS_BADLEVEL", "bad nesting level"},
    {-9002, "SYS_INVOWNER", "illegal owner record"},
    {-9003, "SYS_BADTREE", "b-tree malformed"},
    {-9004, "SYS_KEYEXIST", "key value already exists"},
    {-9005, "SYS_INVHANDLE", "free of invalid handle"},
    {-9006, "SYS_LOCKARRAY", "lock packet array exceeded"},
    {-9007, "SYS_INTERNALMEM", "accessing shared table"},
    {-9008, "SYS_BADFREE", "attempt to free empty table"},
    {-9009, "SYS_BADOPTKEY", "calculating optkey index"},
    {-9010, "SYS_TIMER", "unable to set system time"},
    {-9011, "SYS_IXNOTCLEAR", "ix-cache not reset after trans"},
    {-9012, "SYS_INVLOGPAGE", "invalid page in log file"},
    {-9013, "SYS_INVFLDTYPE", "illegal field type"},
    {-9014, "SYS_INVSORT", "illegal sort ordering"},
    {-9015, "SYS_BADREOPEN", "bad reopen status"},
    {-9016, "SYS_INVPGTAG", "invalid page tag"},
    {-9017, "SYS_INVHOLD", "bad hold count"},
    {-9018, "SYS_HASHCYCLE", "cycle detected in hash chain"},
    {-9019, "SYS_INVLRU", "invalid lru page"},
    {-9020, "SYS_INVPAGE", "invalid cache page"},
    {-9021, "SYS_INVPGCOUNT", "bad page tag page count"},
    {-9022, "SYS_INVPGSIZE", "invalid cache page size"},
    {-9023, "SYS_PZACCESS", "invalid access to page zero"},
    {-9024, "SYS_BADPAGE", "wrong page"},
    {-9025, "SYS_INVEXTEND", "illegal attempt to extend file"},
    {-9026, "SYS_BADREAD", "bad read"},
    {-9027, "SYS_PZNEXT", "bad pznext"},
    {-9028, "SYS_DCHAIN", "bad dchain"},
    {-9029, "SYS_EOF", "attempt to write past EOF"},
    {-9030, "SYS_FILEMODIFIED", "locked file was modified by another user"},
    {0, nullptr, nullptr},
};

// A call with a textOut is written here too, so a pointer returned earlier shows the newer text
// afterwards. A caller that needs two texts together copies the first.
char g_text[kRDMErrorTextSize];

// Compares row by row from the top, so the rows need no order and the first of two equal ones
// would win. Status 0 gives null, since the loop ends at the closing row before comparing it.
const StatusRow* findRow(int status) {
    for (const StatusRow* r = kStatusTable; r->status != 0; ++r)
        if (r->status == status) return r;
    return nullptr;
}

// The size is the whole room at `to`, terminator included: with 6, "dberr=-9999" becomes "dberr",
// and with 1 only the terminator is written. Source and target must not overlap.
void copyBounded(char* to, const char* from, int size) {
    if (size < 1) {
        // Below 1 means that no limit was given, so the target must have room for the entire text;
        // kRDMErrorTextSize bytes are enough for what the shared buffer holds. This case comes
        // first because a negative size cast to size_t would become a huge bound.
        std::strcpy(to, from);
        return;
    }
    std::snprintf(to, static_cast<size_t>(size), "%s", from);
}

}  // namespace

const char* RDMErrorText(int status, char* symbolOut, char* textOut, int textSize) {
    const char* text = "";
    // Declared out here because text may point into it until the copy to g_text. The longest
    // result is "dberr=-2147483648", 17 characters and the terminator.
    char number[32];
    // Status 0 is set apart before the search: findRow gives null for it as for an unknown status,
    // and it would come out as "dberr=0".
    if (status != 0) {
        if (const StatusRow* row = findRow(status)) {
            text = row->text;
            // Written only on a hit. For 0 or an unknown status the buffer keeps what it had, so a
            // caller that reads it afterwards sets it beforehand.
            if (symbolOut) std::snprintf(symbolOut, kRDMErrorSymbolSize, "%s", row->symbol);
        } else {
            std::snprintf(number, sizeof number, "dberr=%d", status);
            text = number;
        }
    }
    // Copying the text, rather than returning the pointer, lets the number text outlive this
    // function.
    std::snprintf(g_text, sizeof g_text, "%s", text);
    if (!textOut) return g_text;
    copyBounded(textOut, g_text, textSize);
    return textOut;
}
