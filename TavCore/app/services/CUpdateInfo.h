// The installed and the offered version of the core library, and the fetching of the offered file.
#pragma once

#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IObjectFactory.h"
#include "model/IObjectInfo.h"
#include "model/IUpdateInfo.h"
#include "model/IVersionInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CUpdateInfo : public com::ComObject<IUpdateInfo, IVersionInfo, IConfigurable, IObjectFactory,
                                          IDocumentFile, IObjectInfo, IStringable> {
public:
    CUpdateInfo(IUnknown* creator, IVersionInfo* local, IVersionInfo* remote);

    // IUpdateInfo
    HRESULT get_LocalVersion(IVersionInfo** version) override;
    HRESULT get_RemoteVersion(IVersionInfo** version) override;
    HRESULT is_Current() override;
    HRESULT is_Beta() override;
    // Copies the offered file into the target with a copier of the creator's factory.
    HRESULT copy_Update(ISequentialStream* target);

    // IVersionInfo: the object's own name, then the offered version's path, version and stream; the fifth is
    // is_Beta.
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_Version(const char16_t** text) override;
    HRESULT get_Folder(const char16_t** folder) override;
    HRESULT get_Stream(IStream** stream) override;
    HRESULT is_Present() override;

    // IConfigurable
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IObjectFactory: the options library's objects.
    HRESULT create_Object(REFIID id, IUnknown** out) override;

    // IDocumentFile: saves the offered file into the temporary folder, or to a path.
    HRESULT FileOpen(const char16_t* path, HWND owner) override;
    HRESULT FileSave(HWND owner) override;
    HRESULT FileSaveAs(const char16_t* path, HWND owner) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    friend HRESULT create_UpdateInfo(IUpdateInfo** out, IUnknown* creator);

    com::ComPtr<IVersionInfo> local_;
    com::ComPtr<IVersionInfo> remote_;
    // The object whose factory made this one (the family tree).
    com::ComPtr<IUnknown> creator_;
};

// The update information for the creator: the offered version from the options library, the installed one
// from the creator's factory. A failure of either is returned and nothing handed out.
HRESULT create_UpdateInfo(IUpdateInfo** out, IUnknown* creator);

// Whether the installed version text is at least as new as the offered one, both "%d.%dß%d" (major, minor,
// beta build; 0 a release; unreadable numbers 0). A release is not replaced by a beta of the same minor.
bool is_CurrentVersion(const char16_t* local, const char16_t* remote);
