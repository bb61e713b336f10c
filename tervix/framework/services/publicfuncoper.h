// The command objects of module fronts: a function index of a front run as a menu command, and the
// binding of a control to such a command (the menu pages keep a list of them).
#pragma once
#include <functional>
#include <vector>

#include "tervix/framework/services/uimodel.h"

// Calls the front's CallFunc with the index and the context's pointer as the parameter record
// (null for an empty context); whatever the front answers, the command counts as done.
template <class Front, class Index>
class PublicFuncOper : public GenericOperation {
public:
    PublicFuncOper(Index index, Front* front) : index_(index), front_(front) {}
    void Execute(PtrHandle& context) override {
        if (front_) front_->CallFunc(static_cast<int>(index_), context.ptr);
    }
    int Query() { return 0; }
    Index FunctionIndex() const { return index_; }
    Front* GetFront() const { return front_; }

private:
    Index index_;
    Front* front_;
};

// A control bound to a command object with a function index; owns nothing.
class CtrlOperation {
public:
    CtrlOperation(void* control, int index, GenericOperation* operation)
        : control(control), index(index), operation(operation) {}
    virtual ~CtrlOperation() = default;
    void* control;
    int index;
    GenericOperation* operation;
};

// A control bound to a front function: the command object is made with the same index and front.
template <class Front, class Index>
class PublicCtrlOperation : public CtrlOperation {
public:
    PublicCtrlOperation(void* control, Index index, Front* front)
        : CtrlOperation(control, static_cast<int>(index), new PublicFuncOper<Front, Index>(index, front)) {}
};

// The bindings of a menu page in binding order.
class CtrlOperationList {
public:
    void Append(CtrlOperation* op) { items_.push_back(op); }
    void ForEach(const std::function<void(CtrlOperation&)>& fn) {
        for (CtrlOperation* op : items_) fn(*op);
    }
    CtrlOperation* Find(const void* control) const {
        for (CtrlOperation* op : items_)
            if (op->control == control) return op;
        return nullptr;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    CtrlOperation* At(int i) const { return items_.at(static_cast<size_t>(i)); }
    // Deletes every binding's command object, then the bindings.
    void DeleteAll() {
        for (CtrlOperation* op : items_) {
            delete op->operation;
            op->operation = nullptr;
            delete op;
        }
        items_.clear();
    }

private:
    std::vector<CtrlOperation*> items_;
};
