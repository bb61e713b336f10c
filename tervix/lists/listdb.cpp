/*
 * Keeps one current database slot per kind, assigned through the returned reference.
 */
#include "tervix/lists/listdb.h"

StoreDb*& CurrentListDb(ListDb kind) {
    static StoreDb* current[static_cast<int>(ListDb::Count)] = {};
    return current[static_cast<int>(kind)];
}
