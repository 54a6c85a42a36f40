// The version of the core library and where it was loaded from, worked out once when the object is made.
#pragma once

#include <string>

#include "model/IVersionInfo.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

class IFileInfo;

class CVersionInfo : public com::ComObject<IVersionInfo, IStringable> {
public:
    CVersionInfo();
    ~CVersionInfo() override;

    // IVersionInfo
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_Version(const char16_t** text) override;
    HRESULT get_Folder(const char16_t** folder) override;
    HRESULT get_Stream(IStream** stream) override;
    HRESULT is_Present() override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    // "%d.%d (%d)", or "%d.%d(%d) BETA"
    std::u16string version_;
    // the loaded library as the general library names it; empty when it is not loaded
    std::u16string path_;
};

HRESULT create_VersionInfo(IVersionInfo** out);

// The core library's file name.
inline constexpr const char16_t* kCoreFileName = u"TavQuivetU.so";

// Reads the FileVersion entry of the core library beside the program; true when the major number is above 0.
bool read_FileVersion(LONG* major, LONG* minor, LONG* third, bool* beta);
// The same from a file's information list: the first entry named FileVersion in any case, "%d,%d,%d,%d".
bool read_FileVersion(IFileInfo* info, LONG* major, LONG* minor, LONG* third, bool* beta);
// "%d.%d (%d)", or "%d.%d(%d) BETA", in the text ring.
const char16_t* format_FileVersion(LONG major, LONG minor, LONG third, bool beta);
