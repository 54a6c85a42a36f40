// The plug-in pane: the filters of the plug-in manager and the recently applied ones in two trees; a chosen
// filter is applied to the pane's family tree and persons. The lists are filled at the first paint.
#pragma once

#include <vector>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "TavDlgX/plugins/FilterCache.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/IPluginManager.h"
#include "platform/com/MemberFace.h"

class wxTreeCtrl;

inline constexpr UINT kPluginTemplate = 8877;

class CPluginDlg : public CEditDlg {
public:
    static constexpr int kCacheTree = 8606, kPluginTree = 8585, kMenuButton = 8355, kCacheLabel = 8253,
                         kPluginLabel = 8231;
    static constexpr UINT kMenu = 9070;
    static constexpr UINT kEdit = 16715, kApply = 12321, kInfo = 16759, kFolder = 16710, kInformation = 16682;

    explicit CPluginDlg(IUnknown* context);
    ~CPluginDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"PluginDlg"; }
    HRESULT get_MenuId(int* out) override;
    // Takes the tree and the person set of the objects and listens to the tree's busy events.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT reset() override;
    HRESULT get_Tree(IUnknown** out) override;
    HRESULT get_Person(IPerson** out) override;
    // The person the host reports as current.
    void set_CurrentPerson(IPerson* person) { person_ = person; }

    // The manager of the application context; tests give their own.
    virtual HRESULT get_PluginManager(IPluginManager** out);
    // Fetches the manager and fills both lists, until the manager is there.
    HRESULT load_Lists();
    HRESULT fill_Plugins();
    HRESULT fill_Cache();
    // The selected filter of the tree the last context menu was over, else of the cache, else of the list.
    ComPtr<IPluginFilter> current_Filter() const;
    HRESULT apply_Filter(IPluginFilter* filter);
    void update_Enabling();
    // The text a filter shows: its path from after the last "/" (else the last backslash).
    static std::u16string filter_Label(const char16_t* path);

    const tavdlgx::FilterCache& cache() const { return cache_; }
    wxTreeCtrl* tree_Of(int id) const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CManagerEvents final : public com::MemberFace<IPluginManagerEvents> {
    public:
        explicit CManagerEvents(CPluginDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT on_Changed(IPluginManager*) override { return owner_->fill_Plugins(); }
        HRESULT on_BeforeApply(IUnknown*, IUnknown*, IPluginManager*) override { return S_OK; }
        HRESULT on_AfterApply(IUnknown*, IUnknown*, IPluginManager*) override { return S_OK; }

    private:
        CPluginDlg* owner_;
    };

    HRESULT fill_Tree(int id, const std::vector<ComPtr<IPluginFilter>>& filters);
    bool load_CacheSettings();
    bool save_CacheSettings();
    void add_Commands();

    tavdlgx::FilterCache cache_;
    ComPtr<IPluginManager> manager_;
    ComPtr<common::IAdviseList> managerConnection_;
    ComPtr<common::IAdviseList> busyConnection_;
    ComPtr<IFamilyTree> tree_;
    ComPtr<IPersonManager> persons_;
    ComPtr<IPerson> person_;
    int menuTree_ = 0;
    std::vector<ComPtr<IPluginFilter>> cacheItems_, pluginItems_;
    std::unique_ptr<CTavImageList> images_;
    CManagerEvents managerEvents_{this};
};
