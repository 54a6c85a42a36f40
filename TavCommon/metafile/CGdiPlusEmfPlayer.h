// Plays an enhanced metafile record by record through the GDI+ device.
#pragma once

#include "TavCommon/metafile/CEmfForwarder.h"
#include "TavCommon/metafile/CGdiPlusDevice.h"

class TAV_EXPORT CGdiPlusEmfPlayer : public CEmfForwarder {
public:
    CGdiPlusEmfPlayer();
    ~CGdiPlusEmfPlayer() override;
    CGdiPlusDevice& get_Device() { return gdiPlus_; }

private:
    CGdiPlusDevice gdiPlus_;
};
