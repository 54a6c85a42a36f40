/*
 * Keeps outgoing COM connections in a two-level map, first by listener interface and then by
 * source address. Each map entry owns a record that finds the connection point, advises the sink
 * and keeps the cookie; destroying the record unadvises. Removal therefore means taking records
 * out of the map and letting them go. The removing methods do this in that order, because Unadvise
 * runs foreign code that may call back into the list.
 */
#include "TavCommon/connections/AdviseList.h"

#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"

namespace common {

namespace {

// One connection made, or an empty record after a failed one. Destroying it undoes the connection.
class CConnectionRecord {
public:
    CConnectionRecord() = default;
    ~CConnectionRecord() { disconnect(); }
    CConnectionRecord(const CConnectionRecord&) = delete;
    CConnectionRecord& operator=(const CConnectionRecord&) = delete;

    HRESULT connect(IUnknown* source, IUnknown* sink, REFIID iid) {
        // The old connection goes first; if its Unadvise fails, no new one is tried, and the
        // record is already empty.
        HRESULT hr = disconnect();
        if (FAILED(hr)) return hr;
        ComPtr<IConnectionPoint> point;
        hr = source->QueryInterface(IID_PPV_ARGS(&container_));
        if (SUCCEEDED(hr) && !container_) hr = E_NOINTERFACE;
        if (SUCCEEDED(hr)) hr = container_->FindConnectionPoint(iid, &point);
        if (SUCCEEDED(hr) && !point) hr = E_FAIL;
        if (SUCCEEDED(hr)) hr = point->Advise(sink, &cookie_);
        // Without a container, disconnect does nothing, so a failed attempt never leads to an
        // Unadvise with a cookie that was not given.
        if (FAILED(hr)) {
            container_ = nullptr;
            cookie_ = 0;
            return hr;
        }
        iid_ = iid;
        return hr;
    }

    // Unadvise's result when the point is still found, else S_OK; the record is empty afterwards.
    HRESULT disconnect() {
        // Both members are emptied before any outside call, so a nested or repeated disconnect
        // finds nothing left to undo.
        ComPtr<IConnectionPointContainer> container = std::exchange(container_, nullptr);
        const DWORD cookie = std::exchange(cookie_, 0);
        if (!container) return S_OK;
        ComPtr<IConnectionPoint> point;
        if (FAILED(container->FindConnectionPoint(iid_, &point)) || !point) return S_OK;
        return point->Unadvise(cookie);
    }

private:
    ComPtr<IConnectionPointContainer> container_;
    DWORD cookie_ = 0;
    IID iid_{};
};

struct IidLess {
    // The byte order has no meaning of its own; the map only needs it to be consistent.
    bool operator()(const IID& a, const IID& b) const { return std::memcmp(&a, &b, sizeof(IID)) < 0; }
};

class CAdviseList final : public com::ComObject<IAdviseList> {
public:
    ~CAdviseList() override { clear(); }

    HRESULT advise(IUnknown* source, IUnknown* sink, REFIID iid) override {
        if (!source || !sink) return E_INVALIDARG;
        auto& record = records_[iid][source];
        if (!record) record = std::make_unique<CConnectionRecord>();
        return record->connect(source, sink, iid);
    }

    HRESULT unadvise(IUnknown* source, REFIID iid) override {
        auto bySource = records_.find(iid);
        if (bySource == records_.end()) return S_FALSE;
        auto found = bySource->second.find(source);
        if (found == bySource->second.end()) return S_FALSE;
        // Taken out first: the sink's release may reach this list again.
        std::unique_ptr<CConnectionRecord> gone = std::move(found->second);
        bySource->second.erase(found);
        return S_OK;
    }

    HRESULT clear() override {
        if (records_.empty()) return S_FALSE;
        Records gone;
        // The member map is empty before the first record is destroyed, which happens when the
        // local map goes out of scope.
        gone.swap(records_);
        return S_OK;
    }

    HRESULT unadvise_All(IUnknown* source) override {
        // Declared outside the loop so that the records live until the function returns. No
        // Unadvise then runs while the loop still holds iterators into the map.
        std::vector<std::unique_ptr<CConnectionRecord>> gone;
        for (auto& [iid, bySource] : records_) {
            auto found = bySource.find(source);
            if (found == bySource.end()) continue;
            gone.push_back(std::move(found->second));
            bySource.erase(found);
        }
        return gone.empty() ? S_FALSE : S_OK;
    }

private:
    // By listener interface, then by the source's address (a key only: the record holds the source's
    // container).
    using Records = std::map<IID, std::map<IUnknown*, std::unique_ptr<CConnectionRecord>>, IidLess>;
    Records records_;
};

}  // namespace

HRESULT CreateAdviseList(IAdviseList** out) {
    return com::create_object<CAdviseList, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace common
