// A holder's slot for a shared feature (a name part, a place, a city): it holds a reference and, while
// counted, one use of the feature's use counter, so that the counter tells how many holders of the tree use
// the feature. A new slot and a copy count; an assignment keeps the slot's state; a slot that stops being
// counted (a person that leaves the tree, a copy kept for undo) gives its use back but keeps the feature.
// The shared empty feature stands for every empty text: it is neither counted nor referenced (it is never
// freed), which keeps the slots of a large file's empty parts as cheap as plain pointers. The state lives in
// the pointer's lowest bit: the slot is as small as a plain pointer.
#pragma once

#include <atomic>
#include <cstdint>

#include "model/IFeature.h"
#include "platform/com/ComPtr.h"

// The shared empty feature (CTextValue.h); no reference is added.
IFeature* get_EmptyFeature();

namespace feature_use {
// The shared empty feature once get_EmptyFeature has made it; null before (no slot can hold it then).
extern std::atomic<IFeature*> sharedEmpty;
}  // namespace feature_use

class FeatureUse {
public:
    // The shared empty feature.
    FeatureUse() noexcept : FeatureUse(empty_Feature()) {}
    FeatureUse(IFeature* feature) noexcept : bits_(bits_Of(feature, true)) { take(Get(), true); }
    FeatureUse(const com::ComPtr<IFeature>& feature) noexcept : FeatureUse(feature.Get()) {}
    FeatureUse(const FeatureUse& other) noexcept : FeatureUse(other.Get()) {}
    FeatureUse& operator=(const FeatureUse& other) noexcept { return *this = other.Get(); }
    FeatureUse& operator=(const com::ComPtr<IFeature>& feature) noexcept { return *this = feature.Get(); }
    // The new feature is taken before the old one is given back: assigning a slot its own feature keeps it.
    FeatureUse& operator=(IFeature* feature) noexcept {
        const bool counted = is_Counted();
        IFeature* old = Get();
        take(feature, counted);
        bits_ = bits_Of(feature, counted);
        give_Back(old, counted);
        return *this;
    }
    ~FeatureUse() { give_Back(Get(), is_Counted()); }
    // As the assignment, for a feature whose reference the caller hands over (a getter's out value): the slot
    // keeps it, or lets it go when the feature is the shared empty one.
    FeatureUse& adopt(IFeature* feature) noexcept {
        const bool counted = is_Counted();
        IFeature* old = Get();
        if (is_Shared(feature)) {
            if (feature) feature->Release();
        } else if (counted) {
            feature->add_Use();
        }
        bits_ = bits_Of(feature, counted);
        give_Back(old, counted);
        return *this;
    }

    IFeature* Get() const noexcept { return reinterpret_cast<IFeature*>(bits_ & ~kCounted); }
    IFeature* operator->() const noexcept { return Get(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    HRESULT CopyTo(IFeature** out) const noexcept {
        if (!out) return E_POINTER;
        *out = Get();
        if (*out) (*out)->AddRef();
        return S_OK;
    }

    bool is_Counted() const noexcept { return (bits_ & kCounted) != 0; }
    // Registers or gives back the slot's use; nothing when it is in that state already.
    void set_Counted(bool counted) noexcept {
        if (counted == is_Counted()) return;
        IFeature* feature = Get();
        if (!is_Shared(feature)) counted ? feature->add_Use() : feature->remove_Use();
        bits_ = bits_Of(feature, counted);
    }

private:
    static constexpr std::uintptr_t kCounted = 1;
    static std::uintptr_t bits_Of(IFeature* feature, bool counted) noexcept {
        return reinterpret_cast<std::uintptr_t>(feature) | (counted ? kCounted : 0);
    }
    static IFeature* empty_Feature() noexcept {
        IFeature* empty = feature_use::sharedEmpty.load(std::memory_order_relaxed);
        return empty ? empty : get_EmptyFeature();
    }
    // No slot at all, or the shared empty feature: nothing to reference or count.
    static bool is_Shared(IFeature* feature) noexcept {
        return !feature || feature == feature_use::sharedEmpty.load(std::memory_order_relaxed);
    }
    static void take(IFeature* feature, bool counted) noexcept {
        if (is_Shared(feature)) return;
        feature->AddRef();
        if (counted) feature->add_Use();
    }
    static void give_Back(IFeature* feature, bool counted) noexcept {
        if (is_Shared(feature)) return;
        if (counted) feature->remove_Use();
        feature->Release();
    }

    std::uintptr_t bits_;
};
