// The sources of control pages: one per dialog kind, with the objects the page's dialog is given, and the
// list that holds them.
#pragma once

#include <string>
#include <vector>

#include "TavDlgX/pages/IControlPage.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

namespace tavdlgx {

class CControlPageSource final : public com::ComObject<IControlPage, IStringable> {
public:
    CControlPageSource(int kind, IUnknown* object, IUnknown* other);

    HRESULT get_Objects(IUnknown** object, IUnknown** other, IUnknown** unused) override;
    HRESULT get_Title(const char16_t** text) override;
    HRESULT get_Kind(int* kind) override;
    HRESULT get_String(const char16_t** text) override { return get_Title(text); }

private:
    int kind_;
    ComPtr<IUnknown> object_;
    ComPtr<IUnknown> other_;
    std::u16string title_;
};

class CControlPageList final : public com::ComObject<IControlPageList> {
public:
    void add(ComPtr<IControlPage> page) { pages_.push_back(std::move(page)); }
    HRESULT get_Pages(IControlPages** out) override;

private:
    std::vector<ComPtr<IControlPage>> pages_;
};

// A list with one source per kind of the zero-terminated array (none for a null array).
ComPtr<CControlPageList> make_ControlPageList(const int* kinds, IUnknown* object, IUnknown* other);

}  // namespace tavdlgx
