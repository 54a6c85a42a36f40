// What a catalog's lists and their clones know of the catalog: a counted link that the catalog cuts when it
// goes, so that a list that outlives its catalog finds no parent instead of a freed one.
#pragma once

#include "platform/com/ComObject.h"

namespace core {

class CFeatureCatalog;

class CCatalogLink final : public com::ComObject<IUnknown> {
public:
    explicit CCatalogLink(CFeatureCatalog* catalog) : catalog_(catalog) {}
    // Null once the catalog is gone.
    CFeatureCatalog* catalog() const { return catalog_; }
    void detach() { catalog_ = nullptr; }

private:
    CFeatureCatalog* catalog_;
};

}  // namespace core
