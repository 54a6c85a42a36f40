// The texts of an object's collection as a string source (IEnumString), for the toolkit's autocompletion of
// a text field (ui::attach_AutoComplete). The collection is asked of its source on first use and again after
// Reset, so the field always offers the source's current content; its items give their texts through
// IStringable (an item without one gives the empty text).
//
//     ComPtr<IEnumString> texts;
//     new_StringEnumSource(&texts, places);                       // a feature list's features
//     ui::attach_AutoComplete(edit, ui::kAutoSuggest, texts.Get());
#pragma once

#include <memory>
#include <vector>

#include "model/IEnumFeatures.h"
#include "model/IFeature.h"
#include "model/IFeatureCollection.h"
#include "model/IFeatureList.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/enumstring.h"

// One walk over the collection of a source: the collection and its enumerator are fetched on first use.
class ITextWalk {
public:
    virtual ~ITextWalk() = default;
    // The next items (each with a reference) and the enumerator's answer; the collection's or the
    // enumerator's failure when either cannot be had.
    virtual HRESULT next(ULONG count, std::vector<ComPtr<IUnknown>>& items) = 0;
    virtual HRESULT skip(ULONG count) = 0;
    // Drops the collection and the enumerator.
    virtual void reset() = 0;
    // A walk over the same source from its start.
    virtual std::unique_ptr<ITextWalk> fresh() const = 0;
};

// The walk over the collection a source's getter hands out (a typed list: get_Enum gives its enumerator).
template <class Source, class Collection>
class CTextWalk final : public ITextWalk {
    using Enum = com::CollectionEnum<Collection>;
    using Getter = HRESULT (Source::*)(Collection**);

public:
    CTextWalk(Source* source, Getter getter) : source_(source), getter_(getter) {}

    HRESULT next(ULONG count, std::vector<ComPtr<IUnknown>>& items) override {
        const HRESULT ready = open();
        if (FAILED(ready)) return ready;
        std::vector<com::EnumItem<Enum>> fetched(count);
        ULONG got = 0;
        const HRESULT hr = enum_->Next(count, fetched.data(), &got);
        for (ULONG i = 0; i < got && i < count; ++i) {
            items.emplace_back(fetched[i]);
            if (fetched[i]) fetched[i]->Release();
        }
        return hr;
    }
    HRESULT skip(ULONG count) override {
        const HRESULT ready = open();
        return FAILED(ready) ? ready : enum_->Skip(count);
    }
    void reset() override {
        enum_ = nullptr;
        collection_ = nullptr;
    }
    std::unique_ptr<ITextWalk> fresh() const override {
        return std::make_unique<CTextWalk>(source_.Get(), getter_);
    }

private:
    HRESULT open() {
        if (enum_) return S_OK;
        if (!collection_) {
            HRESULT hr = (source_.Get()->*getter_)(&collection_);
            if (FAILED(hr) || !collection_) return FAILED(hr) ? hr : E_FAIL;
        }
        HRESULT hr = collection_->get_Enum(&enum_);
        return FAILED(hr) || !enum_ ? (FAILED(hr) ? hr : E_FAIL) : S_OK;
    }

    ComPtr<Source> source_;
    Getter getter_;
    ComPtr<Collection> collection_;
    ComPtr<Enum> enum_;
};

class CStringEnumSource final : public com::ComObject<IEnumString> {
public:
    explicit CStringEnumSource(std::unique_ptr<ITextWalk> walk) : walk_(std::move(walk)) {}

    // Each text a copy in task memory that the caller frees; S_FALSE for a short batch.
    HRESULT Next(ULONG count, LPOLESTR* texts, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override { return walk_->skip(count); }
    // The next call asks the source again.
    HRESULT Reset() override {
        walk_->reset();
        return S_OK;
    }
    // A new source over the same object, from the start.
    HRESULT Clone(IEnumString** out) override;

private:
    std::unique_ptr<ITextWalk> walk_;
};

// A string source over the collection that getter hands out of source. E_INVALIDARG for a null out pointer
// or source.
template <class Source, class Collection>
HRESULT new_StringEnumSource(IEnumString** out, Source* source, HRESULT (Source::*getter)(Collection**)) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!source) return E_INVALIDARG;
    return com::create_object<CStringEnumSource, com::FailureAs<E_INVALIDARG>>(
        out, std::make_unique<CTextWalk<Source, Collection>>(source, getter));
}

// The features of a feature list.
inline HRESULT new_StringEnumSource(IEnumString** out, IFeatureList* source) {
    return new_StringEnumSource(out, source, &IFeatureList::get_Features);
}
