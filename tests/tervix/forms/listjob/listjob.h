// A list job for the list connector tests, built apart from the window tests because the print
// layer's headers and the class library's headers do not mix in one source.
#pragma once
#include <string>

#include "platform/sys/ansistring.h"
#include "tervix/forms/listconnector.h"

namespace listjob {
// A connector whose list is a plain print-job driver over a three-page query.
DBWListConnector* MakeConnector();
// The job's form file in `dir`, the query, the preview target and the PDF printer.
void Prepare(DBWListConnector* c, const AnsiString& dir);
void KeepQueue(DBWListConnector* c);  // target 8: the queue stays for another reader
int ListsMade(DBWListConnector* c);
// How often the list's query has run in the process.
int QueriesRun();
std::string QueueFile(DBWListConnector* c);
// Answers the print library's dialogs (the start dialog with `start`: 1 go, 2 "Vissza"; the others
// with their second button); false removes the answer.
void AnswerDialogs(bool on, int start = 1);
// How often the start dialog was answered since AnswerDialogs was last turned on.
int StartDialogsAnswered();
}  // namespace listjob
