// The network-model record engine: tasks, numbered databases, record types, keys, sets,
// currency, record-type and set locks and transactions, stored in SQLite files or on a
// PostgreSQL server (rdm_dbserver).
//
// Conventions of every entry point:
// - Every function returns a status: S_OKAY (0) on success, a positive status for the ordinary
//   outcomes (S_EOS, S_NOTFOUND, S_DUPLICATE, S_UNAVAIL) and a negative status for an error.
// - A negative status is first handed to the error callback installed with d_set_dberr (when
//   one is installed), with its English text; then the call returns it. The callback may throw:
//   the engine is in a consistent state whenever it calls it. Positive statuses are returned
//   silently.
// - "task" is the handle made by d_opentask; "db" the number of an open database of the task
//   (0 for the first d_open, then 1, 2, ... for each d_iopen; closing one with d_iclose moves
//   every later database down by one).
// - Record types are 10000 + the record's index in its schema, set types 20000 + the set's
//   index, field numbers record index * 1000 + field index (see docs/schema-format.md).
// - Values (records, fields, keys) are the packed bytes of the record layout.
#pragma once

#include <cstddef>
#include <cstdint>

// Statuses.
inline constexpr int S_OKAY = 0;
inline constexpr int S_EOS = 1;        // end of set: no (further) member
inline constexpr int S_NOTFOUND = 2;   // key not found, no further key or record
inline constexpr int S_DUPLICATE = 3;  // a unique key value exists already; nothing was written
inline constexpr int S_UNAVAIL = 5;    // a lock or the database is held by another task; nothing of the request held

inline constexpr int S_DBOPEN = -1;        // database not opened
inline constexpr int S_INVSET = -2;        // invalid set
inline constexpr int S_INVREC = -3;        // invalid record
inline constexpr int S_INVDB = -4;         // can not open dictionary
inline constexpr int S_INVFLD = -5;        // invalid field name
inline constexpr int S_INVADDR = -6;       // invalid database address
inline constexpr int S_NOCR = -7;          // no current record
inline constexpr int S_NOCO = -8;          // set has no current owner
inline constexpr int S_NOCM = -9;          // set has no current member
inline constexpr int S_KEYREQD = -10;      // key value required
inline constexpr int S_BADTYPE = -11;      // invalid lock value
inline constexpr int S_HASMEM = -12;       // record is owner of non-empty set(s)
inline constexpr int S_ISMEM = -13;        // record is member of set(s)
inline constexpr int S_ISOWNED = -14;      // member already owned
inline constexpr int S_ISCOMKEY = -15;     // field is a compound key
inline constexpr int S_NOTCON = -16;       // record not connected to set
inline constexpr int S_NOTKEY = -17;       // field is not a valid key
inline constexpr int S_INVOWN = -18;       // record not legal owner of set
inline constexpr int S_INVMEM = -19;       // record not legal member of set
inline constexpr int S_INCOMPAT = -21;     // incompatible dictionary file
inline constexpr int S_DELSYS = -22;       // illegal attempt to delete/add system record
inline constexpr int S_NOTFREE = -23;      // illegal attempt to lock locked set/record
inline constexpr int S_NOTLOCKED = -24;    // attempt to access unlocked set/record
inline constexpr int S_TRANSID = -25;      // transaction ID not supplied
inline constexpr int S_TRACTIVE = -26;     // transaction already active
inline constexpr int S_TRNOTACT = -27;     // transaction not active
inline constexpr int S_BADPATH = -28;      // directory string is invalid
inline constexpr int S_TRFREE = -29;       // cannot free locks within a transaction
inline constexpr int S_EXCLUSIVE = -32;    // exclusive access required
inline constexpr int S_USERID = -34;       // unspecified user id
inline constexpr int S_NAMELEN = -35;      // database path or file name too long
inline constexpr int S_NOTOPTKEY = -37;    // field is not an optional key field
inline constexpr int S_BADFIELD = -38;     // field is not defined in current record type
inline constexpr int S_INVNUM = -40;       // invalid record or set number
inline constexpr int S_BADUSERID = -42;    // bad user id (empty or too long)
inline constexpr int S_NOTYPE = -46;       // no current record type
inline constexpr int S_INVSORT = -47;      // invalid country table sort string
inline constexpr int S_DBCLOSE = -48;      // database not closed
inline constexpr int S_INVPTR = -49;       // invalid pointer
inline constexpr int S_INVLOCK = -51;      // invalid lock communication type
inline constexpr int S_INVTASK = -52;      // invalid task
inline constexpr int S_NOLOCKCOMM = -53;   // lock communication not initialized
inline constexpr int S_NOTIMPLEMENTED = -54;
inline constexpr int S_NOSPACE = -900;     // out of disk space
inline constexpr int S_SYSERR = -901;      // system error
inline constexpr int S_NOMEMORY = -904;    // out of memory
inline constexpr int S_NOFILE = -905;      // error opening data or key file
inline constexpr int S_DBLACCESS = -906;   // unable to open the task file or a lock file
inline constexpr int S_RECLIMIT = -909;    // file record limit exceeded
inline constexpr int S_KEYERR = -910;      // key file inconsistency
inline constexpr int S_READ = -914;        // error reading from a data or key file
inline constexpr int S_WRITE = -919;       // error writing to a data or key file
inline constexpr int S_NETERR = -917;      // the connection to the database server was lost
inline constexpr int S_DUPUSERID = -921;   // the user id is already being used by another task
inline constexpr int S_LMCERROR = -925;    // the lock manager did not answer (a busy lock manager)
inline constexpr int S_CLOSE = -937;       // error closing file
inline constexpr int S_READONLY = -939;    // unable to update file (read-only)
inline constexpr int S_EACCESS = -940;     // file in use
inline constexpr int S_DBLIMIT = -948;     // too many databases open in one task
// The database's data were moved to a database server (its file lies aside as "<name>.db3.onserver"):
// a task on the files does not open it, nor makes an empty one in its place.
inline constexpr int S_ONSERVER = -960;

// Whether a status says "busy, try again": a refused lock or database (5), or a lock manager
// that did not answer (-925).
inline constexpr bool rdm_busy(int status) { return status == S_UNAVAIL || status == S_LMCERROR; }

// The longest key a schema may declare, in bytes. Callers size their key buffers by it, since
// d_keyread and d_keyfind move whole stored keys.
enum : int { RDM_MAXKEYLEN = 1024 };

// A database address: record index in the high 8 bits, the record's slot in the low 24 bits.
// It stays the same for the record's whole life. 0 is no address.
typedef uint32_t DB_ADDR;

// The task handle.
struct RdmTask;
typedef RdmTask* RDM_TASK;

// Error callback: status and its English text.
typedef void (*RDM_ERRFN)(int status, char* message);

// A lock packet (5 bytes packed): item is a record type, or a set type when above 19999;
// type is 'r' read (shared), 'w' write (exclusive) or 'k' keep (a read lock that survives the
// end of the transaction).
#pragma pack(push, 1)
struct LOCK_REQUEST {
    int32_t item;
    char type;
};
#pragma pack(pop)
static_assert(sizeof(LOCK_REQUEST) == 5, "lock packets are 5 bytes");

// Lock communication kinds of d_lockcomm.
inline constexpr int LOCKCOMM_INTERNAL = 3;
inline constexpr int LOCKCOMM_TCP = 6;

// Task.
int d_opentask(RDM_TASK* task);
int d_closetask(RDM_TASK task);                         // closes the task's databases first
int d_set_dberr(RDM_ERRFN callback, RDM_TASK task);
int d_ctbpath(const char* folder, RDM_TASK task);       // country table: folder + "vista.ctb"
int d_dbtaf(const char* path, RDM_TASK task);           // task file: its folder holds the task's files
int d_dbuserid(const char* id, RDM_TASK task);          // S_DUPUSERID when another task has it
int d_lockcomm(int kind, RDM_TASK task);                // LOCKCOMM_INTERNAL or LOCKCOMM_TCP
int d_lockmgr(const char* name, RDM_TASK task);         // accepted and kept; one machine serves
// Lock requests (d_lock, and the write byte a writer takes) wait up to this many seconds for
// a lock another task holds; 0, the default, never waits.
int d_timeout(int seconds, RDM_TASK task);
// S_DUPLICATE (a status, not an error) when another task uses the id (in the task file's
// folder, or the first open database's), S_OKAY when it is free or the task's own.
int d_checkid(const char* id, RDM_TASK task);
// Accepted, with no effect on this engine: option bits, the page cache's size (SQLite sizes
// its own cache), an initialisation file and a log file.
int d_on_opt(unsigned long bits, RDM_TASK task);
int d_off_opt(unsigned long bits, RDM_TASK task);
int d_setpages(int pages, int pageSize, RDM_TASK task);  // before the first open (-48 after)
int d_rdmini(const char* path, RDM_TASK task);
int d_dblog(const char* path, RDM_TASK task);

// Databases. name: folder and database name without extension ("\" or "/" separated);
// mode: "s" shared, "x" exclusive, "o" one user. d_open opens the task's first database and
// fixes the mode; d_iopen opens a further one in the same mode.
int d_open(const char* name, const char* mode, RDM_TASK task);
int d_iopen(const char* name, RDM_TASK task);
int d_iclose(RDM_TASK task, int db);
int d_close(RDM_TASK task);                             // closes every database of the task
int d_initialize(RDM_TASK task, int db);                // empties the whole database

// Transactions over every database of the task.
int d_trbegin(const char* name, RDM_TASK task);
int d_trend(RDM_TASK task);
int d_trabort(RDM_TASK task);

// Locks.
int d_lock(int count, LOCK_REQUEST* packets, RDM_TASK task, int db);
int d_recfree(int rectype, RDM_TASK task, int db);
int d_setfree(int settype, RDM_TASK task, int db);
// The lock requests of several of the task's databases set at once (on the server in one
// statement): each names a database and its packets, as d_lock takes them; a database named
// twice makes one request of its packets. All or nothing: S_OKAY when every lock is held,
// otherwise (S_UNAVAIL when another task holds one past d_timeout's wait, or a failure) none
// of the call's locks is held and the locks are as they were.
struct RDM_LOCKSET {
    int db;
    int count;
    LOCK_REQUEST* packets;
};
int rdm_lockdbs(int count, const RDM_LOCKSET* sets, RDM_TASK task);
// Frees the task's locks of several record and set types at once (as d_recfree and d_setfree
// each of them).
int rdm_freelocks(int count, const int* items, RDM_TASK task, int db);
// The same over several of the task's databases at once (on the server in one statement):
// each names a database and its record and set types. Every database and item is checked
// before anything is freed; inside a transaction nothing is freed (S_TRFREE).
struct RDM_FREESET {
    int db;
    int count;
    const int* items;
};
int rdm_freedbs(int count, const RDM_FREESET* sets, RDM_TASK task);

// Keys. A key value is the bytes of its parts one after another; a key of one text part may
// be given as a shorter zero-terminated text.
int d_keyfind(int field, const void* value, RDM_TASK task, int db);
// As d_keyfind, for a walk that goes on along the key from the value (a range): on the server
// the find reads enough entries ahead that a short list needs no second read.
int rdm_keywalkfind(int field, const void* value, RDM_TASK task, int db);
int d_keyfrst(int field, RDM_TASK task, int db);
int d_keylast(int field, RDM_TASK task, int db);
int d_keynext(int field, RDM_TASK task, int db);
int d_keyprev(int field, RDM_TASK task, int db);
int d_keyread(void* value, RDM_TASK task);              // key at the task's last key position
int d_keyexist(int field, RDM_TASK task, int db);       // optional key of the current record
int d_keystore(int field, RDM_TASK task, int db);
int d_keydel(int field, RDM_TASK task, int db);
int d_curkey(RDM_TASK task, int db);                    // current record's keys become positions

// Records.
int d_fillnew(int rectype, const void* record, RDM_TASK task, int db);
int d_recread(void* record, RDM_TASK task, int db);
// As d_recread into a buffer of `size` bytes: S_INCOMPAT, and nothing copied, when the current
// record's type (as the dictionary lays it out) is longer than the buffer.
int rdm_recread(void* record, size_t size, RDM_TASK task, int db);
int d_recwrite(const void* record, RDM_TASK task, int db);
int d_delete(RDM_TASK task, int db);
int d_recfrst(int rectype, RDM_TASK task, int db);      // storage order
int d_recnext(RDM_TASK task, int db);
int d_recset(int rectype, RDM_TASK task, int db);
int d_crget(DB_ADDR* addr, RDM_TASK task, int db);
int d_crset(const DB_ADDR* addr, RDM_TASK task, int db);
int d_crread(int field, void* value, RDM_TASK task, int db);
int d_crwrite(int field, const void* value, RDM_TASK task, int db);

// Sets.
int d_setor(int set, RDM_TASK task, int db);            // current record becomes current owner
int d_setro(int set, RDM_TASK task, int db);            // current owner becomes current record
int d_setrm(int set, RDM_TASK task, int db);            // current member becomes current record
int d_setmr(int set, RDM_TASK task, int db);            // current record becomes current member
int d_connect(int set, RDM_TASK task, int db);          // current record into the owner's set
int d_discon(int set, RDM_TASK task, int db);           // current member out of the set
int d_findfm(int set, RDM_TASK task, int db);
int d_findnm(int set, RDM_TASK task, int db);
int d_findlm(int set, RDM_TASK task, int db);
int d_findpm(int set, RDM_TASK task, int db);

// Where the databases of the tasks opened from now on are stored (process-wide; tasks already
// open keep theirs): type "rdm" (or empty) the embedded files beside each schema file; "pgsql"
// a PostgreSQL server, named by `name` ("host", "host:port", "host:port/database", a socket
// folder "/run/postgresql", or a libpq connection text; the database defaults to "tervix", or
// a service's or PGDATABASE's when the name gives none) and
// reached by `net` ("TCP" the host, "INTERNAL" the local socket). The password comes from the
// server's password file or the local socket's peer authentication, never from the name.
// S_INVLOCK for an unknown type (each open of such a task then fails with it).
int rdm_dbserver(const char* type, const char* name, const char* net);
// "rdm" or "pgsql": the store of the tasks opened from now on.
const char* rdm_dbserver_type();
// The round trips to the database server that the process's tasks made so far (each statement
// sent alone, each batch of statements sent at once): 0 on the files.
long long rdm_server_round_trips();
// The statements that the process's tasks prepared on the database server so far (a
// statement's preparing goes with its first execution and costs no round trip of its own, but
// the server's work): 0 on the files.
long long rdm_server_statements_prepared();
// As d_fillnew, at a given address that holds no record (S_INVADDR otherwise): a copy of a
// database into another store keeps its addresses.
int rdm_fillat(int rectype, const void* record, DB_ADDR addr, RDM_TASK task, int db);
// Reads ahead the entries of `count` values of a key (each as d_keyfind takes it, one after
// another at the key's size), with their records, in one read of the store: a d_keyfind of one
// of them that follows, the d_keynext after it and the d_recread of the record found are then
// answered from what was read, as long as nothing can have changed it (the same rules as a
// walk's read-ahead). Replaces what an earlier call read ahead for the key; changes no currency.
int rdm_keyprefetch(int field, const void* values, int count, RDM_TASK task, int db);
// Reads ahead the first `rows` entries, with their records, of a walk along a key that a later
// call of the task starts: from the first entry (value null, last 0: d_keyfrst), from the last
// (value null, last not 0: d_keylast) or from a value (d_keyfind, rdm_keywalkfind of it). On a
// server outside a transaction the read waits to go with the next statement sent, so that the
// first entries of several walks asked one after another, and the read that follows them, cost
// one round trip; the walk's first call takes them as its own read as long as nothing can have
// changed them (the rules of a walk's read-ahead). Otherwise, and when they no longer hold, that
// call reads `rows` entries at once. Replaces what an earlier call asked for the key; changes no
// currency. rows 0 asks for nothing.
int rdm_walkahead(int field, const void* value, int last, int rows, RDM_TASK task, int db);
// S_OKAY when the task's store holds data of a database (its file, or its data on the server),
// S_NOTFOUND when not.
int d_stored(const char* name, RDM_TASK task);
// The bytes the task's store keeps of a database: its file's size, or on the server what its
// tables and their indexes take there; S_NOTFOUND (and 0) when the store holds none.
int rdm_storedsize(const char* name, long long* bytes, RDM_TASK task);
// Removes the stored data of a database that no task has open (its files, or its data on the
// server); S_OKAY when there is none. The schema file stays.
int d_destroy(const char* name, RDM_TASK task);

// A reading snapshot: from rdm_snapshot on, every read of the task sees the one committed state
// of its store of that moment, while other tasks go on writing and committing, and the task holds
// none of them back (on the server: one REPEATABLE READ, READ ONLY transaction of the task's
// connection, whose snapshot is taken here). Until rdm_endsnapshot (or d_close) the task neither
// writes (S_READONLY) nor begins a transaction, opens or destroys a database (S_TRACTIVE). Needs
// an open database and no transaction (S_DBOPEN, S_TRACTIVE). S_NOTIMPLEMENTED on the files,
// where a reader has one state by holding the database's write byte.
int rdm_snapshot(RDM_TASK task);
int rdm_endsnapshot(RDM_TASK task);   // S_TRNOTACT when the task reads in none

// The English text of a status the engine hands to the error callback ("" for S_OKAY).
const char* rdm_status_text(int status);
