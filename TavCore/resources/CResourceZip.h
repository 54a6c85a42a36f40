// ZIP archives stored among a module's resources, unpacked into a folder; files unpacked into the temporary
// folder are deleted again when the archive object ends.
#pragma once

#include <string>
#include <vector>

#include "TavCore/model/IResourceZip.h"
#include "TavCore/model/IResourceZipFactory.h"
#include "platform/win/types.h"

class CResourceZipFactory : public IResourceZipFactory {
public:
    virtual ~CResourceZipFactory();

    LONG refs_ = 0;
    HMODULE module_ = nullptr;
    std::u16string type_ = u"ZIP";
};

class CResourceZip : public IResourceZip {
public:
    virtual ~CResourceZip();
    virtual HRESULT save_Resource(std::u16string* zipPath);
    virtual HRESULT extract_All();
    virtual HRESULT delete_Files();

    HMODULE module_ = nullptr;
    std::u16string type_ = u"ZIP";
    std::u16string folder_;
    // A name or an integer id, as the resource lookup takes it.
    const char16_t* name_ = nullptr;
    LONG refs_ = 0;
    std::vector<std::u16string> files_;
    // Set when the files were unpacked into the temporary folder.
    BYTE deleteFiles_ = 1;
};

// module -1 is the core library; a null type means "ZIP".
HRESULT create_ResourceZipFactory(HMODULE module, const char16_t* type, IResourceZipFactory** out);
