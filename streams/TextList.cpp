// A read-only list of texts over a vector the list keeps; its items and enumerators keep the texts alive.
#include <memory>

#include "platform/com/ComObject.h"
#include "streams/streams.h"

namespace streams {

namespace {

using Texts = std::shared_ptr<const std::vector<std::u16string>>;

// One text; it keeps the list's texts alive.
class CText final : public com::ComObject<IStringable> {
public:
    CText(Texts texts, std::size_t index) : texts_(std::move(texts)), index_(index) {}
    // The pointer leads into the shared vector, so it holds as long as this item or another holder
    // keeps the texts.
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = (*texts_)[index_].c_str();
        return S_OK;
    }

private:
    Texts texts_;
    std::size_t index_;
};

// Walks the texts from position_, which stays between 0 and the size: Next stops at the end and
// Skip is clamped to it. Clones share the vector but move on their own.
class CTextEnum final : public com::ComObject<IEnumStrings> {
public:
    CTextEnum(Texts texts, std::size_t position) : texts_(std::move(texts)), position_(position) {}
    HRESULT Next(ULONG count, IStringable** items, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (count > 0 && !items) return E_POINTER;
        ULONG made = 0;
        for (; made < count && position_ < texts_->size(); ++made, ++position_) {
            HRESULT hr = com::create_object<CText>(&items[made], texts_, position_);
            if (FAILED(hr)) return hr;
        }
        if (fetched) *fetched = made;
        // Fewer items than asked for is S_FALSE: with 3 texts and position 2, Next(2) makes one
        // item. Next(0) is S_OK even at the end.
        return made == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // Cannot wrap, as position_ never passes the size. With 3 texts and position 2, left is 1,
        // so Skip(2) moves to 3 and answers S_FALSE.
        const std::size_t left = texts_->size() - position_;
        position_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    // The copy goes on from the current position, not from the first text.
    HRESULT Clone(IEnumStrings** out) override {
        return com::create_object<CTextEnum>(out, texts_, position_);
    }

private:
    Texts texts_;
    std::size_t position_;
};

class CTextList final : public com::ComObject<IStringList> {
public:
    // Moves the vector into one shared constant block, so that items and enumerators can outlive
    // the list without copying texts.
    explicit CTextList(std::vector<std::u16string> texts)
        : texts_(std::make_shared<const std::vector<std::u16string>>(std::move(texts))) {}
    HRESULT get_Count(int* count) override {
        if (!count) return E_POINTER;
        *count = int(texts_->size());
        return S_OK;
    }
    HRESULT get_Item(int index, IStringable** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        // Indexes start at 1: with 3 texts, 0 and 4 answer E_FAIL and leave the item null.
        if (index < 1 || std::size_t(index) > texts_->size()) return E_FAIL;
        return com::create_object<CText>(item, texts_, std::size_t(index - 1));
    }
    HRESULT get_Enum(IEnumStrings** out) override { return com::create_object<CTextEnum>(out, texts_, 0); }

private:
    Texts texts_;
};

}  // namespace

HRESULT create_TextList(IStringList** out, std::vector<std::u16string> texts) {
    return com::create_object<CTextList>(out, std::move(texts));
}

}  // namespace streams
