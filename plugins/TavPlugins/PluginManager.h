// The plug-in manager of the plug-in library: it loads the plug-in files of one folder (the library's own
// folder at first), lists their filters, finds them by class id and applies them, and tells its listeners
// (IPluginManagerEvents, advised through its connection container) about changes and applies. Choosing runs
// the selection dialog over the plug-in folder; without a running toolkit it answers as a cancelled choice.
#pragma once

#include <memory>
#include <string>

#include "TavCommon/settings/IFileFilters.h"
#include "model/ICollectionSource.h"
#include "model/IConfigurable.h"
#include "model/IFilterFactory.h"
#include "model/IObjectFactory.h"
#include "model/IObjectInfo.h"
#include "model/IPluginManager.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "plugins/TavPlugins/PluginList.h"
#include "streams/stringable.h"

namespace plugins {

class CPluginManagerImpl final : public com::ComObject<IPluginManager, IConfigurable, IFilterFactory,
                                                       IStringable, IText, ICollectionSource, IObjectInfo,
                                                       IFileFilters, IObjectFactory, IPluginManagerEvents> {
public:
    CPluginManagerImpl();
    ~CPluginManagerImpl() override;

    // IPluginManager
    HRESULT find_Plugin(IPluginFilter** out, const GUID* classId, HWND owner) override;
    // A snapshot of the plug-ins' own filter objects: later loads leave it unchanged.
    HRESULT get_Plugins(IFilterCollection** out) override;
    HRESULT apply_Plugin(IUnknown* selection, IUnknown* target, IUnknown* context, HWND owner) override;
    HRESULT choose_Plugin(IPluginFilter** out, IUnknown* context, HWND owner) override;
    HRESULT select_Plugin(GUID* out, IUnknown* context, HWND owner) override;
    HRESULT reset_Plugins() override;
    HRESULT load_Plugins(const char16_t* folder) override;
    HRESULT fire_Changed() override;
    HRESULT fire_BeforeApply(IUnknown* target, IUnknown* filter) override;
    HRESULT fire_AfterApply(IUnknown* target, IUnknown* filter) override;

    // IConfigurable: the folder in the section "PluginManager", value "PluginPath".
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    HRESULT get_Filters(IUnknown** out) override;
    HRESULT get_String(const char16_t** text) override;
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT get_Collection(IUnknown** out) override;

    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // The filters that answer IFilterInfo, for file dialogs.
    HRESULT get_Filters(IFilterInfoList** out) override;
    HRESULT create_Object(REFIID iid, IUnknown** out) override;

    HRESULT on_Changed(IPluginManager*) override { return fire_Changed(); }
    HRESULT on_BeforeApply(IUnknown* target, IUnknown* filter, IPluginManager*) override {
        return fire_BeforeApply(target, filter);
    }
    HRESULT on_AfterApply(IUnknown* target, IUnknown* filter, IPluginManager*) override {
        return fire_AfterApply(target, filter);
    }

    // Applies a chosen filter: announced to the listeners, then as a tree filter and as an object filter
    // (to the selection's persons, else the target's), as far as it is either; the first failure ends it.
    HRESULT apply_Filter(IPluginFilter* filter, IUnknown* selection, IUnknown* target, IUnknown* context,
                         HWND owner);
    // Resets the list and takes the new folder; the second notification's result.
    HRESULT set_Folder(const char16_t* folder);
    const std::u16string& folder() const { return folder_; }

private:
    IUnknown* get_Inner() const override { return events_.Get(); }
    template <class Call>
    HRESULT relay(Call call);

    ComPtr<IUnknown> events_;
    std::u16string folder_;
    std::unique_ptr<CPluginList> list_;
};

// The folder of the library that holds this code: where the plug-in files are installed.
std::u16string library_Folder();

}  // namespace plugins

extern "C" TAV_EXPORT HRESULT CreatePluginManagerW(IPluginManager** out);
