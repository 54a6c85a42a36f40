// A one-column list of model objects with their texts and icons, in the list view's virtual mode: the view
// knows only the count and asks for the visible items. Objects come from an indexed source, asked item by
// item, or from a collection, copied once. Texts and icons are kept for the last 500 objects shown.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "model/ICollectionSource.h"
#include "model/IObjectSnapshot.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Window.h"

class TavListCtrl : public ui::Window {
public:
    static constexpr size_t kCacheSize = 500;

    struct Display {
        std::u16string text;
        int image = -1;
    };

    TavListCtrl();
    ~TavListCtrl() override;

    // Makes the list view (report, single selection, no header, one column) as the child `id` of `parent`.
    bool Create(wxWindow* parent, int id);
    wxListCtrl* list() const;

    virtual HRESULT set_List(ICollectionSource* source);
    virtual HRESULT set_IndexedList(IObjectSnapshot* source);
    // The object's indexed source, else its collection source; E_NOINTERFACE (nothing changed) for neither.
    virtual HRESULT set_Object(IUnknown* object);
    virtual HRESULT load_IndexedList(IObjectSnapshot* source);
    virtual HRESULT load_Collection(ICollectionSource* source);

    // The text and image of item `index` (from 0), from the cache or computed; null when the object cannot
    // be had (logged).
    const Display* display_Of(long index);
    size_t cached() const { return order_.size(); }

protected:
    void OnDestroy() override;

private:
    class View;
    struct Entry {
        ComPtr<IUnknown> object;  // held: an address is never taken for another object's
        Display display;
    };

    void empty();
    void empty_Cache();
    void show_Count(long count);
    HRESULT object_At(long index, IUnknown** out);
    int image_Of(IUnknown* object);

    ComPtr<IObjectSnapshot> indexed_;
    ComPtr<ICollectionSource> collection_;
    std::vector<ComPtr<IUnknown>> items_;
    // Least recently used first.
    std::list<Entry> order_;
    std::unordered_map<IUnknown*, std::list<Entry>::iterator> cache_;
    std::unique_ptr<wxImageList> images_;
    std::unordered_map<LONG, int> imageIds_;
};
