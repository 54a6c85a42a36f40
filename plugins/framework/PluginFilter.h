// The base of every filter of a plug-in: the filter's main face and the standard behaviour of the faces every
// filter answers (settings, text form, class information, object information, icon, handed objects). A
// concrete filter supplies its path text, its class id and its icon id, and adds the faces of its kind.
#pragma once

#include <array>
#include <map>
#include <string>

#include "model/IClassInfo.h"
#include "model/IConfigurable.h"
#include "model/IFamilyTree.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IPluginManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/persist.h"
#include "platform/gdi/IDisplayImage.h"
#include "streams/stringable.h"

namespace plugin {

// Handed objects are ordered by the 16 bytes of their ids.
struct IidLess {
    bool operator()(const IID& a, const IID& b) const;
};

// The square an icon is drawn in: the rectangle's smaller side, centred (divisions truncating).
RECT icon_Square(const RECT& bounds);

class CPluginFilter
    : public com::ComObject<IPluginFilter, IConfigurable, IStringable, IClassInfo, IPersist, IObjectInfo,
                            IIconSource, IDisplayImage, IObjectSource, IObjectLookup> {
public:
    // IPluginFilter: the module handle is the plug-in library's, whoever calls.
    HRESULT get_Path(const char16_t** path, HMODULE* module) override;
    // The text form in an information box; both arguments are unused.
    HRESULT show_Info(IUnknown* context, HWND owner) override;
    HRESULT get_ClassID(GUID* id) override;

    // IConfigurable: no settings of its own.
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

    // IStringable: the filter path.
    HRESULT get_String(const char16_t** text) override;

    // IClassInfo: the class name is the path's last component.
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return get_ClassGuid(); }

    HRESULT GetClassID(CLSID* id) override { return get_ClassID(id); }

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return get(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource: the icon of the plug-in library and its id.
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IDisplayImage: the icon, 32 by 32.
    HRESULT is_Empty() override { return E_FAIL; }
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_FileName(BSTR* name) override;
    HRESULT get_Size(int* width, int* height) override;
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC dc, const RECT* bounds) override;
    HRESULT get_Dimensions(int* width, int* height) override { return get_Size(width, height); }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return draw(dc, bounds); }
    HRESULT release_Image() override { return S_OK; }

    // IObjectSource and IObjectLookup over the handed objects.
    HRESULT put(REFIID iid, IUnknown* object) override;
    HRESULT clear() override;
    HRESULT has(REFIID iid) override;
    HRESULT get(REFIID iid, void** out) override;

protected:
    CPluginFilter() = default;
    ~CPluginFilter() override;

    virtual const char16_t* get_PathText() = 0;
    virtual const GUID* get_ClassGuid() = 0;
    virtual WORD get_IconId() = 0;
    virtual void release_Target() { target_.Reset(); }
    // The target's tree; null and S_OK without a target.
    virtual HRESULT get_Tree(IFamilyTree** out);

    // The object the filter was last applied to.
    ComPtr<IUnknown> target_;

private:
    HICON load_Icon();

    HICON icon_ = nullptr;
    // The text get_Path hands out.
    std::u16string iconText_;
    std::map<IID, ComPtr<IUnknown>, IidLess> handed_;
};

}  // namespace plugin
