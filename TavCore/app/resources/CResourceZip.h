// ZIP archives stored among a module's resources, unpacked into a folder; an archive unpacked into the
// temporary folder takes a folder of its own there, which goes again when the archive object ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/IResourceZip.h"
#include "model/IResourceZipFactory.h"
#include "platform/com/ComObject.h"
#include "platform/win/types.h"

namespace win {
class CTempFolder;
}

class CResourceZipFactory : public com::ComObject<IResourceZipFactory> {
public:
    CResourceZipFactory(HMODULE module, const char16_t* type);

    HRESULT open_Archive(const char16_t* name, const char16_t* folder, IResourceZip** archive) override;

private:
    HMODULE module_;
    std::u16string type_;
};

class CResourceZip : public com::ComObject<IResourceZip> {
public:
    // Unpacks at once; a failure shows as an empty list.
    CResourceZip(HMODULE module, const char16_t* type, const char16_t* name, std::u16string folder);
    ~CResourceZip() override;

    HRESULT get_Files(IStringList** files) override;
    HRESULT find_File(const char16_t* pattern, const char16_t** path) override;

    // Writes the resource's bytes into the file; E_FAIL when it is missing, empty or cannot be written.
    virtual HRESULT save_Resource(const std::u16string& zipPath);
    virtual HRESULT extract_All();
    // Deletes the listed files when they were unpacked into the temporary folder; empties the list.
    virtual HRESULT delete_Files();

private:
    // The resource name: a text, or an integer id kept as its number.
    LPCWSTR resource_Name() const;

    HMODULE module_;
    std::u16string type_;
    std::u16string folder_;
    std::u16string name_;
    ULONG_PTR id_ = 0;
    std::vector<std::u16string> files_;
    // Set when the files were unpacked into the temporary folder.
    BYTE deleteFiles_ = 1;
    // The object's own folder in the temporary folder, made on the first unpacking there.
    std::unique_ptr<win::CTempFolder> own_;
};

// module -1 is the core library; a null type means "ZIP".
HRESULT create_ResourceZipFactory(HMODULE module, const char16_t* type, IResourceZipFactory** out);
