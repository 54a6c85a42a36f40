// The 16 × 16 pictures of the filters in a tree: index 0 is the module's default plug-in icon, and each
// filter's icon is added once under its icon id.
#pragma once

#include <wx/imaglist.h>

#include <map>
#include <memory>

#include "platform/win/types.h"

struct IUnknown;

namespace plugins {

class CFilterImageList {
public:
    // The default plug-in icon of the module that holds this code.
    static constexpr int kDefaultIcon = 1008;

    CFilterImageList();
    ~CFilterImageList();
    CFilterImageList(const CFilterImageList&) = delete;
    CFilterImageList& operator=(const CFilterImageList&) = delete;

    // The index of the object's icon: 0 without an icon source or icon id; the index kept for a known icon
    // id; else the icon is added (-1 when the source gives none).
    int add_Object(IUnknown* object);

    // The list; trees show it without owning it.
    wxImageList* images() const { return images_.get(); }

private:
    std::unique_ptr<wxImageList> images_;
    std::map<LONG, int> indices_;
};

}  // namespace plugins
