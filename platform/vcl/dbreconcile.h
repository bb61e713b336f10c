// The client dataset's reconcile error: the error the provider gave for one change of a row,
// with its context, error code and the previous error's code, and the kind of the change.
#pragma once
#include "platform/vcl/db.h"

enum TUpdateKind { ukModify = 0, ukInsert = 1, ukDelete = 2 };

class EReconcileError : public EDatabaseError {
public:
    EReconcileError(const AnsiString& message, const AnsiString& context, int errorCode, int previousError)
        : EDatabaseError(message), Context(context), ErrorCode(errorCode), PreviousError(previousError) {}
    AnsiString Context;
    int ErrorCode = 0;
    int PreviousError = 0;
};
