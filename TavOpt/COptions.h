// The options library's object, made fresh for each caller by CreateTavOptionsW. It holds no settings: each
// operation shows a modal dialog, sheet or wizard, or makes an update object, and the settings live in the
// registry and in the objects the caller passes in. Its five faces share one count; the owner given to the
// factory is held until the last release.
#pragma once

#include "model/IExportOptions.h"
#include "model/IFtpTransfer.h"
#include "model/IObjectFactory.h"
#include "model/IOptions.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace opt {

class COptions final
    : public com::ComObject<IOptions, IHtmlExportOptions, IFtpTransfer, IObjectFactory, IExportOptions> {
public:
    explicit COptions(IUnknown* owner = nullptr) : owner_(owner) {}

    IUnknown* get_Owner() const { return owner_.Get(); }

    // IOptions
    HRESULT run_Wizard(HWND parent, IUnknown* frame) override;
    HRESULT show_Options(HWND parent) override;
    HRESULT reserved5() override { return E_NOTIMPL; }
    HRESULT reserved6() override { return E_NOTIMPL; }
    HRESULT edit_BitmapSize(HWND parent, BitmapSize* size) override;
    HRESULT edit_PostScriptSize(HWND parent, PostScriptSize* size) override;
    HRESULT select_GraphicImport(HWND parent, IUnknown* source, GraphicImportResult* result) override;
    HRESULT edit_FtpSite(HWND parent, IFtpSite* site) override;
    HRESULT show_Updates(HWND parent, IUnknown* updates) override;
    HRESULT setup_PicturePrint(IUnknown** out, IUnknown* picture, IPrintDevice* device,
                               IServiceProvider* provider, HWND parent) override;

    // IObjectFactory
    HRESULT create_Object(REFIID iid, IUnknown** out) override;

    // IHtmlExportOptions
    HRESULT edit_HtmlExport(IUnknown* exportConfig, IUnknown* persons, HWND parent) override;

    // IExportOptions
    HRESULT edit_Export(IUnknown* selection, IUnknown* tree, HWND parent) override;

    // IFtpTransfer
    HRESULT get_File(const char16_t* localPath, const char16_t* remoteName, const char16_t* host,
                     const char16_t* login, const char16_t* password, IProgressSrc* progress) override;
    HRESULT put_File(const char16_t* localPath, const char16_t* remoteName, const char16_t* host,
                     const char16_t* login, const char16_t* password, IProgressSrc* progress) override;
    HRESULT put_Tree(const char16_t* remoteFolder, const char16_t* localBase, const char16_t* host,
                     const char16_t* login, const char16_t* password, const char16_t* const* files,
                     ULONG count, IProgressSrc* progress) override;

private:
    ComPtr<IUnknown> owner_;
};

}  // namespace opt
