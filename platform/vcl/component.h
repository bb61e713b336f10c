// TObject and TComponent: the class library's object root and its owned components.
// A component deletes the components it owns when it is deleted (the last owned first); a
// component deleted on its own leaves its owner's list.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sys/ansistring.h"

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int i) const { return components_.at(static_cast<size_t>(i)); }
    // The owned component of that name (case-insensitive), or null.
    TComponent* FindComponent(const AnsiString& name) const;
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

    AnsiString Name;
    // Pointer-sized, so that a form can keep an object in it.
    intptr_t Tag = 0;

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
};
