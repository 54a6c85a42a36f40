// A holder's slot for a shared feature (a name part, a place, a city): it holds a reference and, while
// counted, one use of the feature's use counter, so that the counter tells how many holders of the tree use
// the feature. A new slot and a copy count; an assignment keeps the slot's state; a slot that stops being
// counted (a person that leaves the tree, a copy kept for undo) gives its use back but keeps the feature.
// The state lives in the pointer's lowest bit: the slot is as small as a plain pointer.
#pragma once

#include <cstdint>

#include "model/IFeature.h"
#include "platform/com/ComPtr.h"

// The shared empty feature (CTextValue.h); no reference is added.
IFeature* get_EmptyFeature();

class FeatureUse {
public:
    // The shared empty feature.
    FeatureUse() noexcept : FeatureUse(get_EmptyFeature()) {}
    FeatureUse(IFeature* feature) noexcept : bits_(bits_Of(feature, true)) { take(Get()); }
    FeatureUse(const com::ComPtr<IFeature>& feature) noexcept : FeatureUse(feature.Get()) {}
    FeatureUse(const FeatureUse& other) noexcept : FeatureUse(other.Get()) {}
    FeatureUse& operator=(const FeatureUse& other) noexcept { return *this = other.Get(); }
    FeatureUse& operator=(const com::ComPtr<IFeature>& feature) noexcept { return *this = feature.Get(); }
    // The new feature is taken before the old one is given back: assigning a slot its own feature keeps it.
    FeatureUse& operator=(IFeature* feature) noexcept {
        const bool counted = is_Counted();
        IFeature* old = Get();
        if (counted)
            take(feature);
        else if (feature)
            feature->AddRef();
        bits_ = bits_Of(feature, counted);
        if (counted)
            give_Back(old);
        else if (old)
            old->Release();
        return *this;
    }
    ~FeatureUse() {
        if (is_Counted())
            give_Back(Get());
        else if (IFeature* feature = Get())
            feature->Release();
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
        if (feature && counted)
            feature->add_Use();
        else if (feature)
            feature->remove_Use();
        bits_ = bits_Of(feature, counted);
    }

private:
    static constexpr std::uintptr_t kCounted = 1;
    static std::uintptr_t bits_Of(IFeature* feature, bool counted) noexcept {
        return reinterpret_cast<std::uintptr_t>(feature) | (counted ? kCounted : 0);
    }
    static void take(IFeature* feature) noexcept {
        if (!feature) return;
        feature->AddRef();
        feature->add_Use();
    }
    static void give_Back(IFeature* feature) noexcept {
        if (!feature) return;
        feature->remove_Use();
        feature->Release();
    }

    std::uintptr_t bits_;
};
