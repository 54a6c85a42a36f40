// The base of filters that read or write one kind of file: it keeps the file's path (IFileLink, IAttachment,
// IText), names the filter after its file type (IFilterInfo, path "<group>/<files>/<extension>"), asks the
// user for a file and checks the name. CFileImportFilter and CFileExportFilter decide the kind; a concrete
// filter supplies its extension, description and class id, and its real apply.
#pragma once

#include <string>

#include "TavCommon/settings/IFileFilters.h"
#include "model/IAttachment.h"
#include "model/IText.h"
#include "platform/com/ComExtension.h"
#include "plugins/framework/PluginFilter.h"

namespace plugin {

class CFilePluginFilter
    : public com::ComExtension<CPluginFilter, ITreeFilter, IObjectFilter, IAttachment, IText, IFilterInfo> {
public:
    // The import kind: E_INVALIDARG without a target; without a path the user is asked for one; else S_OK
    // when the file exists, STG_E_FILENOTFOUND when not.
    HRESULT apply(IUnknown* target, LONG_PTR value, HWND owner) override;
    // The export kind: E_INVALIDARG without objects or target; keeps the target and makes sure of a name.
    HRESULT apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) override;

    // IFileLink over the file path; a relative path is joined to the base as "base\path".
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    HRESULT update_Path(const char16_t* path) override { return put_Path(path); }
    HRESULT put_Path(const char16_t* path) override { return put_RelativePath(nullptr, path); }
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    // IAttachment: the path, and S_FALSE when no file is there (S_OK when one is).
    HRESULT get_File(const char16_t** file) override { return get_Path(file); }
    HRESULT file_Exists() override;

    HRESULT get_Text(const char16_t** text) override { return get_Path(text); }
    HRESULT put_Text(const char16_t* text) override;

    // IFilterInfo: the extension and the description.
    HRESULT get_Key(const char16_t** key) override;
    HRESULT get_Name(const char16_t** name) override;

    // IObjectInfo: the extension as the kind, the description as the text.
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;

    // IDisplayImage: the file path.
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_FileName(BSTR* name) override { return get_Path(name); }

    using CPluginFilter::get_Path;

    // Whether the path names a file of the filter's type: an existing one to open, any to save.
    bool check_FileName(bool save);

protected:
    const char16_t* get_PathText() override { return build_Path(); }
    const GUID* get_ClassGuid() override { return get_FilterClass(); }
    WORD get_IconId() override { return icon_IdByKind(); }
    // Empties the file path too, so the next apply asks for a file again.
    void release_Target() override;

    virtual const char16_t* build_Path();
    virtual WORD icon_IdByKind();
    virtual const char16_t* get_Extension() = 0;
    virtual const char16_t* get_Description() = 0;
    virtual const GUID* get_FilterClass() = 0;
    // S_OK when the path is acceptable or the user chose one; E_FAIL when the user cancelled.
    virtual HRESULT ask_FileName(bool save, HWND owner);

    std::u16string file_;
    std::u16string pathText_;
};

// The kind that works on a tree: answers ITreeFilter (its identity), neither IObjectFilter nor IConfigurable.
class CFileImportFilter : public CFilePluginFilter {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
};

// The kind that writes objects for a target: answers IObjectFilter (its identity), neither ITreeFilter nor
// IConfigurable.
class CFileExportFilter : public CFilePluginFilter {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
};

}  // namespace plugin
