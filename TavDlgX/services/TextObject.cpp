/*
 * Wraps a copied text in a counted COM object; get_String hands out a pointer into that copy,
 * valid only while the object lives, and Detach passes the first reference to the caller.
 */
#include "TavDlgX/services/TextObject.h"

#include <string>

#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace {

class CTextObject final : public com::ComObject<IStringable> {
public:
    explicit CTextObject(const char16_t* text) : text_(text) {}
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = text_.c_str();
        return S_OK;
    }

private:
    std::u16string text_;
};

}  // namespace

HRESULT create_TextObject(const char16_t* text, IStringable** out) {
    // A null text leaves out as it was.
    if (!out || !text) return E_INVALIDARG;
    *out = com::make_object<CTextObject>(text).Detach();
    return S_OK;
}
