// The module's application context: one per module (the static library is linked into each), created at the
// module's start-up and deleted at its shutdown. It finds sibling libraries beside its module first, never
// changes the process's current folder, binds one export of each ("U" before a file's extension, "W" after
// an export's name) and keeps what it made until release_All.
#pragma once

#include <atomic>
#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "appcontext/CFunctionLoader.h"
#include "appcontext/IAppContext.h"
#include "platform/com/ComPtr.h"
#include "platform/com/LeanObject.h"
#include "platform/com/StaticObject.h"

class CObjectCache;

// Not counted: only the owning module deletes the context (AddRef answers 2, Release 1).
class CAppContext : public com::StaticObject<com::LeanObject<IAppContext>> {
public:
    CAppContext();
    virtual ~CAppContext();
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    HRESULT Lock() override;
    HRESULT Unlock() override;
    HRESULT get_ImportFilters(IImageFilterManager** out, int kind) override;
    HRESULT get_ExportFilters(IImageFilterManager** out, int kind) override;
    HRESULT get_Babel(IBabel** out) override;
    HRESULT load_ObjectFrom(REFIID iid, void** out, IUnknown* source) override;
    HRESULT load_Object(REFIID iid, void** out, const char16_t* file) override;
    HRESULT get_Tree(IFamilyTree** out, IUnknown* object) override;
    HRESULT create_FamilyTree(IFamilyTree** out) override;
    HRESULT create_DesignerManager(IUnknown** out) override;
    HRESULT get_PluginManager(IPluginManager** out) override;
    HRESULT create_Options(IUnknown** out, IUnknown* owner) override;
    HRESULT get_Module(HMODULE* out) override;
    HRESULT set_Module(HMODULE module) override;
    HRESULT get_MessageModule(HMODULE* out) override;
    HRESULT init_DialogIn(const char16_t* library, int kind, HWND host, IUnknown* context) override;
    HRESULT init_Dialog(int kind, HWND host, IUnknown* context) override;
    HRESULT configure_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                             HWND owner) override;
    HRESULT display_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                           HWND owner) override;
    HRESULT release_All() override;

    // The language object without a new reference (made on first use); null when there is none.
    IBabel* get_Language();
    // The translated text of the message; "" when there is no language object or no text. Valid until the
    // language changes.
    LPCWSTR get_String(UINT id);
    // The message with its inserts filled from the arguments. Each insert's type comes from the message text
    // (%1!d! an int, %1!s! or plain %1 a text), so callers pass what the message names. "" when there is no
    // language object.
    LPCWSTR format_String(UINT id, va_list args);
    // Keeps a handle to wait for at release_All; handles already signalled are closed first.
    void add_Handle(HANDLE handle);
    // Waits for every kept handle, closes it and empties the list.
    void wait_Handles();

private:
    using Loader = std::unique_ptr<core::CFunctionLoader>;
    // The loader of the slot, made on first use; null when the library or export is missing (nothing is
    // remembered, so the next call looks again).
    core::CFunctionLoader* bind(Loader& slot, std::u16string_view file, const char* function);
    HRESULT get_Filters(IImageFilterManager** out, int kind, bool exporting);

    HMODULE module_ = nullptr;
    Loader babel_, designer_, familyTree_, plugins_, options_;
    Loader importFilters_, exportFilters_, configure_, display_;
    ComPtr<IImageFilterManager> filters_[2][2];  // [exporting][kind]
    ComPtr<IPluginManager> pluginManager_;
    HMODULE messages_ = nullptr;
    std::unique_ptr<CObjectCache> cache_;
    std::vector<HANDLE> handles_;
    std::recursive_mutex lock_;
    std::map<std::u16string, Loader> panelnubs_;
    // Texts are asked for from reading threads too: the language object is made and read under this lock.
    std::recursive_mutex languageLock_;
    ComPtr<IBabel> language_;
    // The language object once made, read without the lock; null again after release_All.
    std::atomic<IBabel*> loadedLanguage_ = nullptr;
    // The texts' lookup tried to load the language library and found none: texts stay empty until
    // release_All, instead of searching the library path again for every text.
    bool languageMissing_ = false;
};
