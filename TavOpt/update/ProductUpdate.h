// The update of one product: compares its installed version with the version of its PAD file and, in the
// background, downloads the PAD file and then the newer installer, keeping its state in the product's key
// until the installer is ready.
#pragma once

#include <string>

#include "TavOpt/update/UpdateState.h"
#include "model/IRemoteVersionManager.h"
#include "platform/com/ComPtr.h"

namespace opt::update {

class CUpdateBits : public CUpdateConstants {
public:
    CUpdateBits(IRemoteVersion* installed, const GUID& product, std::u16string padAddress, int mode,
                net::CDownloadService* service = nullptr);

    // The background state machine: true with the downloaded version when an installer newer than the
    // installed version is ready. Starts the PAD and installer downloads that are due; `notify` hears them.
    bool Poll(ComPtr<IRemoteVersion>& ready, const JobNotify& notify);
    // Reads the PAD file now (waiting for its download); true when it offers a newer version.
    bool download_PadNow(ComPtr<IRemoteVersion>& offered);
    // The same on a PAD file that was downloaded already (and is deleted after reading).
    bool check_LoadedPad(ComPtr<IRemoteVersion>& offered, const std::u16string& path);
    // The version of a downloaded PAD file, which is deleted after reading.
    bool GetPadVersion(ComPtr<IRemoteVersion>& offered, const std::u16string& path);
    // "<temp>/<product>/<title>/<version>/<file name of the address>"; empty when the address has no file
    // name that can stay in that folder.
    std::u16string make_InstallerPath(IRemoteVersion* offered);

private:
    void start_PadDownload(CUpdateKey& key, const JobNotify& notify);
    void start_InstallerDownload(CUpdateKey& key, IRemoteVersion* offered, const JobNotify& notify);
    void drop_Installer(CUpdateKey& key, IRemoteVersion* downloaded);

    const GUID product_;
    const std::u16string productText_;
    const std::u16string padAddress_;
    ComPtr<IRemoteVersion> installed_;
};

}  // namespace opt::update
