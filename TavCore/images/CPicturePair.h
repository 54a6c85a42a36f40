// Two pictures shown as one, side by side or stacked, each part scaled to the shared height or width.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CPicturePair : public IDisplayImage, public IStringable {
public:
    CPicturePair(IDisplayImage* first, IDisplayImage* second, bool sideBySide);
    virtual ~CPicturePair();

    LONG refs_ = 0;
    com::ComPtr<IDisplayImage> first_;
    com::ComPtr<IDisplayImage> second_;
    BYTE sideBySide_ = 1;
};
