// Plays an enhanced metafile record by record through the GDI+ device.
#pragma once

#include "TavCommon/CEmfForwarder.h"
#include "TavCommon/CGdiPlusDevice.h"

class TAV_EXPORT CGdiPlusEmfPlayer : public CEmfForwarder {
public:
    CGdiPlusEmfPlayer();
    ~CGdiPlusEmfPlayer() override;
    CGdiPlusDevice& get_Device() { return m_gdiPlus; }

private:
    CGdiPlusDevice m_gdiPlus;
};
