// The sources of a container whose text matched a source search, in the container's order.
#pragma once

#include <vector>

#include "TavCore/model/ICloneable.h"
#include "TavCore/model/IObjectProvider.h"
#include "TavCore/model/ISourceable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

struct ISource;

class CSourceMatchList : public com::ComObject<IObjectProvider, ISourceable, ICloneable> {
public:
    explicit CSourceMatchList(std::vector<com::ComPtr<ISource>> sources);
    ~CSourceMatchList() override;

    // IObjectProvider
    HRESULT get_Objects(IObjectList** out) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

private:
    std::vector<com::ComPtr<ISource>> sources_;
};
