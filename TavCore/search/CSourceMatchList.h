// The sources of a container whose text matched a source search, in the container's order.
#pragma once

#include <vector>

#include "model/ICloneable.h"
#include "model/IObjectProvider.h"
#include "model/ISourceable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

struct ISource;

class CSourceMatchList : public com::ComObject<IObjectProvider, ISourceable, ICloneable> {
public:
    explicit CSourceMatchList(std::vector<com::ComPtr<ISource>> sources);
    ~CSourceMatchList() override;

    // IObjectProvider: as get_Sources.
    HRESULT get_Objects(IObjectList** out) override;

    // ISourceable: appended in order, doubles kept; nothing is removed.
    HRESULT add_Source(ISource* source) override;
    HRESULT remove_Source(LONG number) override;
    // The first source with the number.
    HRESULT get_Source(LONG number, ISource** out) override;
    // A collection over the sources as they are now.
    HRESULT get_Sources(IUnknown** out) override;
    HRESULT is_Empty() override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

private:
    std::vector<com::ComPtr<ISource>> sources_;
};
