// A list over the pictures of a stack. It reads the stack's list as it is now and keeps the stack alive.
#pragma once

#include <vector>

#include "TavCommon/pictures/IStackedPictures.h"
#include "platform/com/ComObject.h"

class CTavPictureList : public com::ComObject<IPictureList> {
public:
    CTavPictureList(IUnknown* owner, const std::vector<ComPtr<IPicture>>& pictures)
        : owner_(owner), pictures_(pictures) {}

    HRESULT get_Count(int* count) override;
    HRESULT get_Item(int index, IPicture** item) override;
    // An enumerator over the pictures the stack holds now.
    HRESULT get_Enum(IEnumPictures** out) override;

protected:
    // Also answers the system's object-list id, and IEnumPictures with a new enumerator, a tear-off of the
    // list.
    void* query_Face(REFIID iid) override;
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    ComPtr<IUnknown> owner_;
    const std::vector<ComPtr<IPicture>>& pictures_;
};
