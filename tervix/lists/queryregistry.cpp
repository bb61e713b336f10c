/*
 * Maps class names to factories in one shared table and runs a list query by name: the factory
 * builds it, isOK decides between running it and returning its class status, and it is destroyed
 * on return.
 */
#include "tervix/lists/queryregistry.h"

#include <map>
#include <string>

#include "tervix/lists/modulquery.h"

namespace {
// Created on first use, whatever the order of static initialisation.
std::map<std::string, ListQueryFactory>& registry() {
    static std::map<std::string, ListQueryFactory> r;
    return r;
}
}  // namespace

void RegisterListQuery(const char* className, ListQueryFactory factory) {
    if (!className) return;
    if (factory) registry()[className] = std::move(factory);
    else registry().erase(className);
}

bool IsListQueryRegistered(const char* className) { return className && registry().count(className) != 0; }

int RunListQuery(const char* className, const ListQueryArgs& args) {
    if (!IsListQueryRegistered(className)) return kListNoQuery;
    std::unique_ptr<TModulRootQuery> query = registry()[className](args);
    if (!query) return kListNoQuery;
    return static_cast<int>(query->isOK() ? query->MakeQuery() : query->GetClassStatus());
}
