/*
 * Saves the list's index name before ordering it by field name; without a list, constructor and
 * destructor do nothing.
 */
#include "tervix/db/datasets/anyag/afakeylist.h"

AfaKeyOrder::AfaKeyOrder(const AfaKeyList* keys, int mode) {
    if (!keys || !keys->list) return;
    list_ = keys->list;
    indexName_ = list_->IndexName();
    TField* by = list_->FindField(mode == 2 || mode == 3 ? "ertek" : "kod");
    if (by) list_->SetIndexFieldNames(by->FieldName);
}

AfaKeyOrder::~AfaKeyOrder() {
    if (list_) list_->SetIndexName(indexName_);
}
