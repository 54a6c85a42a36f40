#include "TavCore/record/values/FeatureText.h"

#include "TavCore/record/values/CTextValue.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"

const char16_t* text_Of(IFeature* feature) {
    const char16_t* text = nullptr;
    if (!feature || FAILED(feature->get_Text(&text)) || !text) return u"";
    return text;
}

HRESULT store_Feature(FeatureUse& slot, IFeatureCatalog* catalog, LONG kind, const char16_t* text) {
    if (!catalog) return E_POINTER;
    com::ComPtr<IFeatureList> list;
    HRESULT hr = catalog->get_List(kind, &list);
    if (FAILED(hr)) return hr;
    // Every list answers the shared empty feature for the empty text.
    if (!text || !*text) {
        // Most such slots are new and hold it already.
        IFeature* empty = get_EmptyFeature();
        if (slot.Get() != empty) slot = empty;
        return S_OK;
    }
    IFeature* feature = nullptr;
    hr = list->get_Feature(text, &feature);
    if (feature)
        slot.adopt(feature);
    else
        slot = get_EmptyFeature();
    return hr;
}
