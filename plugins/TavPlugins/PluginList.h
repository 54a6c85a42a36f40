// The plug-in files of one folder as the manager loads them: a list of modules (one per "...U.gfl" file),
// each with an entry per filter that the file's factory lists. A module keeps its library loaded; entries
// wrap the plug-in's own filter objects and give them back through IFilterEntry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/IConfigurable.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IPluginManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class IGeneral;

namespace plugins {

// One filter of one plug-in file: the main face is passed to the filter, settings only when it has them.
class CPluginEntry final
    : public com::ComObject<IPluginFilter, IFilterEntry, IObjectInfo, IIconSource, IConfigurable> {
public:
    explicit CPluginEntry(IPluginFilter* filter);

    HRESULT QueryInterface(REFIID iid, void** out) override;

    HRESULT get_Path(const char16_t** path, HMODULE* module) override {
        return filter_->get_Path(path, module);
    }
    HRESULT show_Info(IUnknown* context, HWND owner) override { return filter_->show_Info(context, owner); }
    HRESULT get_ClassID(GUID* id) override { return filter_->get_ClassID(id); }

    HRESULT get_Filter(IUnknown** out) override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    bool load_Settings(IProperties* store) override { return settings_->load_Settings(store); }
    bool save_Settings(IProperties* store) override { return settings_->save_Settings(store); }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override {
        return settings_->Configure(owner, object, context);
    }

private:
    ComPtr<IPluginFilter> filter_;
    ComPtr<IConfigurable> settings_;
};

// One plug-in file. Its library stays loaded for the rest of the process: filters handed out may outlive
// the list (a holder keeps one across a reload), and their code must stay mapped under them.
class CPluginModule {
public:
    // Loads the file and lists its filters; a file whose name does not end in "U.gfl", that cannot be
    // loaded, lacks the export or whose factory fails gives a module without entries.
    explicit CPluginModule(std::u16string path);
    CPluginModule(const CPluginModule&) = delete;
    CPluginModule& operator=(const CPluginModule&) = delete;

    const std::u16string& get_FileName() const { return path_; }
    const std::vector<ComPtr<CPluginEntry>>& entries() const { return entries_; }

private:
    void load();

    std::u16string path_;
    std::vector<ComPtr<CPluginEntry>> entries_;
};

// The plug-in files of a folder, in the order of their names.
class CPluginList {
public:
    // E_FAIL for an empty folder text; otherwise S_OK, whatever the files held.
    HRESULT scan(const std::u16string& folder);
    // Offers one file; a null path fails, a missing file is passed over.
    HRESULT add_File(const char16_t* path);

    const std::vector<std::unique_ptr<CPluginModule>>& modules() const { return modules_; }

private:
    std::vector<std::unique_ptr<CPluginModule>> modules_;
};

// The system-services object the manager and its lists share.
IGeneral& general();
// Whether a file name ends in "U.gfl", ignoring case: the names the manager loads.
bool is_PluginFileName(std::u16string_view path);

}  // namespace plugins
