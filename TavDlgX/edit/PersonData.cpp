#include "TavDlgX/edit/PersonData.h"

#include <map>

#include "platform/com/ComObject.h"
#include "platform/com/DataSource.h"
#include "platform/win/globalmem.h"
#include "platform/win/registered_names.h"

namespace {

class CPersonData final : public com::DataSource<IPersonClipData> {
public:
    explicit CPersonData(const PersonClip& person) : person_(person) {}
    HRESULT get_Person(PersonClip* out) override {
        if (!out) return E_POINTER;
        *out = person_;
        return S_OK;
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        if (!format || format->cfFormat != person_ClipFormat()) return DV_E_FORMATETC;
        return format->tymed & TYMED_HGLOBAL ? S_OK : DV_E_TYMED;
    }
    // The record itself in global memory, for the desktop clipboard; readers in the process take it through
    // IPersonClipData.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        const HRESULT offered = QueryGetData(format);
        if (offered != S_OK) return offered;
        HGLOBAL record = win::global_Copy(&person_, sizeof person_);
        if (!record) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = record;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }

private:
    PersonClip person_;
};

}  // namespace

CLIPFORMAT person_ClipFormat() {
    static const CLIPFORMAT format =
        static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Tarvolin-Ostrelle::Person"));
    return format;
}

LONG tree_Token(IUnknown* tree) {
    if (!tree) return 0;
    ComPtr<IUnknown> identity;
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&identity)))) return 0;
    // Keyed by identity only; a tree that goes and a new one at the same place may share a token, which a
    // paste checks against the person id anyway.
    static auto* tokens = new std::map<IUnknown*, LONG>;
    auto [entry, added] = tokens->try_emplace(identity.Get(), static_cast<LONG>(tokens->size() + 1));
    return entry->second;
}

HRESULT create_PersonData(const PersonClip& person, IDataObject** out) {
    if (!out) return E_POINTER;
    auto data = com::make_object<CPersonData>(person);
    *out = static_cast<IDataObject*>(data.Detach());
    return S_OK;
}
