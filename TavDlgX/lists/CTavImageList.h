// An image list of object icons with a key-to-index map: each icon is added once, on first use, and its index
// is handed out again for the same key (the icon source's icon id).
#pragma once

#include <map>
#include <memory>

#include <wx/imaglist.h>

#include "platform/win/types.h"

class wxWindow;
struct IUnknown;
struct IDisplayImage;

class CTavImageList {
public:
    // An empty list of the system's small-icon size.
    static CTavImageList create_Small(wxWindow* window = nullptr);
    // An empty list of the system's large-icon size.
    static CTavImageList create_Large(wxWindow* window = nullptr);
    // An empty list of exactly that size (at least one pixel each way).
    static CTavImageList create_Sized(int width, int height);

    // The index of the source's icon (IIconSource), added on first use; -1 when the source gives no icon.
    int add_Icon(IUnknown* source);
    // The same for a command item: when the source draws no icon, the image of the command its icon id
    // names (the menus' and toolbars' image of it).
    int add_CommandIcon(IUnknown* source);

    // A picture drawn fitted and centred into the list's cell, added once per key; the index, -1 when the
    // picture has no size.
    int add_Picture(IDisplayImage* picture, LONG key);

    // The list; controls show it without owning it.
    wxImageList* images() const { return images_.get(); }

private:
    explicit CTavImageList(int size) : CTavImageList(size, size) {}
    CTavImageList(int width, int height);
    int add_SourceIcon(IUnknown* source, bool commandImage);

    std::unique_ptr<wxImageList> images_;
    std::map<LONG, int> indices_;
};
