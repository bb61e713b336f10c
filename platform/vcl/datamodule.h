// TDataModule: a non-visual container of components (datasets, connections, services). It is an
// owner like any component: deleting it deletes, last first, every component it owns, so a
// module's datasets and connections go with it.
#pragma once
#include "platform/vcl/component.h"

class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner) : TComponent(owner) {}
};
