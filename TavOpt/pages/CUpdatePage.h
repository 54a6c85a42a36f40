// The update settings of the first-run wizard: whether the program looks for updates in the background
// ("EnableAutoUpdate", on unless switched off) and whether test versions count ("CheckForTestUpdates", off
// unless switched on). Without the background download service both boxes stay visible but disabled.
#pragma once

#include "TavOpt/pages/COptionPage.h"

namespace opt {

class CUpdatePage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8787;
    static constexpr int kInformation = 8226, kAutoUpdate = 8227, kTestUpdates = 8228;

    // Whether the background download service is there; the program's own by default.
    explicit CUpdatePage(IUnknown* owner, bool downloadsAvailable = is_DownloadServiceAvailable());

    // The platform's background download service can be made.
    static bool is_DownloadServiceAvailable();

protected:
    void load_Values() override;
    void store_Values() override;

private:
    const bool downloadsAvailable_;
};

}  // namespace opt
