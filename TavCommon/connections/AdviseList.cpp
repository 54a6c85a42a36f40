#include "TavCommon/connections/AdviseList.h"

#include <algorithm>
#include <vector>

namespace common {

namespace {

class CAdviseList final : public com::ComObject<IAdviseList> {
public:
    ~CAdviseList() override { clear(); }

    HRESULT advise(IUnknown* source, IUnknown* sink, REFIID iid) override {
        if (!source || !sink) return E_INVALIDARG;
        ComPtr<IConnectionPointContainer> container;
        HRESULT hr = source->QueryInterface(IID_PPV_ARGS(&container));
        if (FAILED(hr)) return hr;
        if (!container) return E_NOINTERFACE;
        ComPtr<IConnectionPoint> point;
        hr = container->FindConnectionPoint(iid, &point);
        if (FAILED(hr)) return hr;
        if (!point) return E_FAIL;
        unadvise(source, iid);
        DWORD cookie = 0;
        hr = point->Advise(sink, &cookie);
        if (FAILED(hr)) return hr;
        records_.push_back({iid, source, std::move(point), cookie});
        return S_OK;
    }

    HRESULT unadvise(IUnknown* source, REFIID iid) override {
        undo_If([&](const Record& r) { return r.source == source && r.iid == iid; });
        return S_OK;
    }

    HRESULT clear() override {
        undo_If([](const Record&) { return true; });
        return S_OK;
    }

    HRESULT unadvise_All(IUnknown* source) override {
        undo_If([&](const Record& r) { return r.source == source; });
        return S_OK;
    }

private:
    // The source is a key only; the list keeps the connection point, which outlives a source that is gone.
    struct Record {
        IID iid;
        IUnknown* source;
        ComPtr<IConnectionPoint> point;
        DWORD cookie;
    };

    template <class Match>
    void undo_If(Match match) {
        // Taken out of the list first: a sink's release may reach this list again.
        std::vector<Record> undone;
        auto keep = std::stable_partition(records_.begin(), records_.end(),
                                          [&](const Record& r) { return !match(r); });
        std::move(keep, records_.end(), std::back_inserter(undone));
        records_.erase(keep, records_.end());
        for (auto& record : undone)
            record.point->Unadvise(record.cookie);
    }

    std::vector<Record> records_;
};

}  // namespace

HRESULT CreateAdviseList(IAdviseList** out) {
    if (!out) return E_INVALIDARG;
    HRESULT hr = com::create_object<CAdviseList>(out);
    return FAILED(hr) ? E_INVALIDARG : hr;
}

}  // namespace common
