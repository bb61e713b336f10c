/*
 * Copies one open database into newly made embedded files through a second task. The schema is
 * read before the old target store is removed, so an unreadable schema leaves that store
 * untouched. Records and then sets follow in one transaction; a failure there leaves the target
 * without the copied data.
 */
#include "platform/rdm/copy_open.h"

#include "platform/rdm/copy_parts.h"
#include "platform/rdm/schema.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/files.h"

namespace rdm {

int CopyOpenDatabase(RDM_TASK src, const std::string& targetBase, const std::string& ctbFolder, CopyResult& result,
                     const std::function<void(const std::string&)>& progress, int srcDb) {
    auto fail = [&](const std::string& what, int st) {
        result.problems.push_back(targetBase + ": " + what + " (" + std::to_string(st) + " " + rdm_status_text(st) + ")");
        return st;
    };
    Schema schema;
    try {
        schema = LoadSchemaFile(sys::ToOsPath(sys::ResolvePath(AnsiString(targetBase + ".dbd"))));
    } catch (const std::exception& e) {
        result.problems.push_back(targetBase + ": " + e.what());
        return S_INVDB;
    }
    copyparts::StoreTask dst(Store{}, ctbFolder);
    if (dst.status() != S_OKAY) return fail("task of the files", dst.status());
    int st = d_destroy(targetBase.c_str(), dst.task());
    if (st != S_OKAY) return fail("emptying", st);
    // Mode x holds the open byte exclusively, keeping other tasks out until the close; the open
    // also makes the tables anew.
    if ((st = d_open(targetBase.c_str(), "x", dst.task())) != S_OKAY) return fail("opening", st);
    if ((st = d_trbegin("rdmcopy", dst.task())) != S_OKAY) {
        d_close(dst.task());
        return fail("transaction", st);
    }
    st = copyparts::CopyRecords(src, dst.task(), schema, targetBase, result, progress, srcDb);
    if (st == S_OKAY) st = copyparts::CopySets(src, dst.task(), schema, targetBase, result, progress, srcDb);
    // The copy parts name their own failures in result.problems, so calling fail here would report
    // them twice.
    if (st != S_OKAY) {
        d_trabort(dst.task());
        d_close(dst.task());
        return st;
    }
    // A failed d_trend has already rolled back and ended the transaction, so no d_trabort follows.
    if ((st = d_trend(dst.task())) != S_OKAY) {
        d_close(dst.task());
        return fail("commit", st);
    }
    d_close(dst.task());
    ++result.databases;
    return S_OKAY;
}

}  // namespace rdm
