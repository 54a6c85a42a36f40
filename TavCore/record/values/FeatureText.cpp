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
    com::ComPtr<IFeature> feature;
    hr = list->get_Feature(text, &feature);
    slot = feature ? feature.Get() : get_EmptyFeature();
    return hr;
}
