/*
 * Stores and restores the parts of a design, each in a section of its own. save_Child writes the
 * part's class id next to its settings. load_Child reads that id and gives it, with a designer
 * manager, to the caller's maker, which creates the part and fills it through load_Instance.
 */
#include "TavNode/pane/DesignStore.h"

#include "model/IConfigurable.h"
#include "platform/com/ComPtr.h"
#include "platform/text/format.h"

extern "C" HRESULT CreateDesignerManagerW(IUnknown** out);

namespace node {

std::u16string child_Section(std::size_t index) {
    // Index 7 gives Object007; from 1000 on the number simply grows longer.
    return text::format(u"Object%03d", static_cast<int>(index));
}

void save_Child(IProperties* store, const char16_t* role, IUnknown* child) {
    store->push_Section(role);
    if (child) {
        com::ComPtr<IClassInfo> info;
        // A part without IClassInfo gets no id, and load_Child then passes over its section.
        if (SUCCEEDED(child->QueryInterface(IID_IClassInfo, &info)))
            store->write_Struct(u"CLSID", info->get_ClassId(), sizeof(GUID));
        com::ComPtr<IConfigurable> configurable;
        if (SUCCEEDED(child->QueryInterface(IID_IConfigurable, &configurable)))
            configurable->save_Settings(store);
    }
    store->pop_Section();
}

void load_Child(IProperties* store, const char16_t* role, const ChildMaker& make) {
    store->push_Section(role);
    GUID clsid{};
    if (store->read_Struct(u"CLSID", &clsid, sizeof(GUID))) {
        com::ComPtr<IUnknown> unknown;
        com::ComPtr<IDesignerManager> manager;
        if (SUCCEEDED(CreateDesignerManagerW(&unknown)) && SUCCEEDED(unknown.As(&manager)))
            make(*manager, clsid, store);
    }
    store->pop_Section();
}

void load_Instance(IUnknown* instance, IProperties* store) {
    com::ComPtr<IConfigurable> configurable;
    if (instance && SUCCEEDED(instance->QueryInterface(IID_IConfigurable, &configurable)))
        configurable->load_Settings(store);
}

}  // namespace node
