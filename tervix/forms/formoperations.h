// Command objects that open forms. A CreateFormFunc opens a form through a factory: it creates
// the form on first use and brings the existing instance forward afterwards (when it reuses and
// has a global form pointer); because a form clears its global pointer when it is destroyed, the
// next run after the user closed it creates a new one. Without a global pointer every run
// creates a new form.
#pragma once
#include "platform/vcl/forms.h"
#include "tervix/forms/baseform.h"
#include "tervix/framework/services/uimodel.h"

// An abstract form factory.
class FormCreatorFunc {
public:
    virtual ~FormCreatorFunc() = default;
    virtual TBaseForm* create(TComponent* owner) = 0;
    virtual int query() { return 0; }
    virtual void destroy(TBaseForm* form) { delete form; }
};

// The factory of one form class, constructed with the owner.
template <class Form>
class FormCreator : public FormCreatorFunc {
public:
    TBaseForm* create(TComponent* owner) override { return new Form(owner); }
};

class CreateFormFunc : public GenericOperation {
public:
    template <class T>
    CreateFormFunc(TComponent* owner, T** global, FormCreatorFunc* factory, bool mdiChild, bool maximize, bool reuse)
        : owner(owner), factory(factory), maximize(maximize), reuse(reuse), mdiChild(mdiChild) {
        if (global) {
            getGlobal = [global]() -> TBaseForm* { return *global; };
            setGlobal = [global](TBaseForm* f) { *global = static_cast<T*>(f); };
        }
    }
    ~CreateFormFunc() override { delete factory; }
    CreateFormFunc(const CreateFormFunc&) = delete;
    CreateFormFunc& operator=(const CreateFormFunc&) = delete;

    // Opens or brings forward the form; false without a factory.
    bool execute(PtrHandle* context = nullptr);
    void Execute(PtrHandle& context) override { execute(&context); }
    int query() const { return 0; }

    TComponent* owner;
    TBaseForm* lastForm = nullptr;
    FormCreatorFunc* factory;
    bool maximize;
    bool reuse;
    bool mdiChild;

private:
    std::function<TBaseForm*()> getGlobal;
    std::function<void(TBaseForm*)> setGlobal;
};
