// The offered version of the core library as the options library describes it, reduced to what the update
// information uses: the offered file's path, its version text "%d.%dß%d", a stream of the file and whether it
// is a beta. The options library makes the real one from the update's description file.
#pragma once

#include <string>

#include "model/IVersionInfo.h"
#include "platform/com/ComObject.h"

class CRemoteVersion : public com::ComObject<IVersionInfo> {
public:
    CRemoteVersion(const char16_t* path, const char16_t* version, bool beta);

    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_Version(const char16_t** text) override;
    // E_NOTIMPL: the offered file has no folder of its own.
    HRESULT get_Folder(const char16_t** folder) override;
    // The offered file opened for reading.
    HRESULT get_Stream(IStream** stream) override;
    // S_FALSE for a beta, S_OK for a release.
    HRESULT is_Present() override;

private:
    std::u16string path_;
    std::u16string version_;
    bool beta_;
};

HRESULT create_RemoteVersion(IVersionInfo** out, const char16_t* path, const char16_t* version, bool beta);
