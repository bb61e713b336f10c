// The query classes of the lists by name: each list family registers the class of each of its
// printouts; a print window asks for the class its list code and options choose. A name
// without a registered class is a list without a query (status 198).
#pragma once
#include <functional>
#include <memory>

#include "tervix/lists/listcore/listcore.h"

class TList;

// What a print window hands to the query it creates: the five arguments of every query and the
// extras some families take after them.
struct ListQueryArgs {
    TWindow* window = nullptr;
    TAbortWindow* abort = nullptr;
    const char* handOverFolder = "";
    const char* jobSection = "";
    TPrnOut* stream = nullptr;
    TList* list = nullptr;  // the list job of an invoice printout
    int target = 0;         // the job's target when the run started
    int flag = 0;           // the one switch some families take (export, tariff form)
    int footer = 0;
    int landscape = 0;
    float formVersion = 0;
    AnsiString file;
};

using ListQueryFactory = std::function<std::unique_ptr<TModulRootQuery>(const ListQueryArgs&)>;

// A later registration of a name replaces the earlier one; a null factory removes it.
void RegisterListQuery(const char* className, ListQueryFactory factory);
bool IsListQueryRegistered(const char* className);
// Creates the query, runs it when it is in order (else takes its class status) and deletes
// it: the list status; 198 when no class is registered under the name.
int RunListQuery(const char* className, const ListQueryArgs& args);

template <class Query>
void RegisterListQueryClass(const char* className) {
    RegisterListQuery(className, [](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
        return std::make_unique<Query>(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream);
    });
}

// What a print window's list code and options choose: the form section, the title (its
// string-table id and text) and the registered query class (null: none).
struct TListChoice {
    const char* section = "DEFAULT";
    int titleId = 0;
    const char* title = "";
    const char* query = nullptr;
};

template <class Choice>
Choice ListChoice(const char* section, int titleId, const char* title, const char* query) {
    Choice c;
    c.section = section;
    c.titleId = titleId;
    c.title = title;
    c.query = query;
    return c;
}
