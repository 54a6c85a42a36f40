// A module's service locator: it loads the system's sibling libraries by name on first use and hands out
// their objects (language object, filter lists, family trees, plug-in manager, options) and the dialog
// library's entry points. Every module owns exactly one (appcontext/CAppContext.h).
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IBabel;
struct IFamilyTree;
struct IImageFilterManager;
struct IPluginManager;

struct IAppContext : IUnknown {
    TAV_INTERFACE(IAppContext, IUnknown, "9A7A2F68-A12A-4250-806A-758FFE95A86B")
    virtual HRESULT Lock() = 0;
    virtual HRESULT Unlock() = 0;
    // The image library's filter list of kind 0 or 1, made once; E_FAIL for another kind, E_INVALIDARG and
    // null when none can be made.
    virtual HRESULT get_ImportFilters(IImageFilterManager** out, int kind) = 0;
    virtual HRESULT get_ExportFilters(IImageFilterManager** out, int kind) = 0;
    // The language object, made once; E_INVALIDARG and null when it cannot be made (tried again next time).
    virtual HRESULT get_Babel(IBabel** out) = 0;
    // load_Object with the file name the source object's first operation gives.
    virtual HRESULT load_ObjectFrom(REFIID iid, void** out, IUnknown* source) = 0;
    // The object of a file through the import filters, kept in a cache of 16 files.
    virtual HRESULT load_Object(REFIID iid, void** out, const char16_t* file) = 0;
    // The tree an object belongs to, following parent links; E_FAIL and null when there is none.
    virtual HRESULT get_Tree(IFamilyTree** out, IUnknown* object) = 0;
    // New objects of the core, box-designer and options libraries on every call.
    virtual HRESULT create_FamilyTree(IFamilyTree** out) = 0;
    virtual HRESULT create_DesignerManager(IUnknown** out) = 0;
    virtual HRESULT get_PluginManager(IPluginManager** out) = 0;
    virtual HRESULT create_Options(IUnknown** out, IUnknown* owner) = 0;
    virtual HRESULT get_Module(HMODULE* out) = 0;
    // The module beside which the libraries are looked for first; set before the first load.
    virtual HRESULT set_Module(HMODULE module) = 0;
    // The text library as data; S_FALSE and null when it cannot be loaded.
    virtual HRESULT get_MessageModule(HMODULE* out) = 0;
    // The dialog of a kind from a library's InitPanelnubW, into the host window.
    virtual HRESULT init_DialogIn(const char16_t* library, int kind, HWND host, IUnknown* context) = 0;
    virtual HRESULT init_Dialog(int kind, HWND host, IUnknown* context) = 0;
    // The dialog library's ConfigureObjectW and DisplayObjectW.
    virtual HRESULT configure_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                                     HWND owner) = 0;
    virtual HRESULT display_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                                   HWND owner) = 0;
    // Releases every object and library the context holds; it then works as if new.
    virtual HRESULT release_All() = 0;
};

inline constexpr const IID& IID_IAppContext = IAppContext::tav_iid;
