// The component face of a person's name; it works on the name value the person keeps.
#pragma once

#include "TavCore/foundation/info/InfoRowSink.h"
#include "model/IConfigurable.h"
#include "model/IName.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CNameParts;
struct IFeatureCatalog;

class CName final : public com::ComObject<IStringable, IName, IObjectInfo, IConfigurable, IInfoRowSource> {
public:
    // The name is borrowed: the person outlives the object. pools may be null.
    CName(CNameParts* name, IFeatureCatalog* pools);

    // IStringable: the given name, prefix, surname and suffix joined by blanks.
    HRESULT get_String(const char16_t** text) override;

    // IName
    HRESULT get_Text(const char16_t** text) override;
    // Null for 6; null and E_FAIL outside 0 to 6.
    HRESULT get_PartLabel(LONG index, const char16_t** label) override;
    HRESULT get_Part(LONG index, const char16_t** text) override;
    HRESULT get_PartValue(LONG index, IFeature** value, IFeatureList** pool) override;
    // A null text is refused with E_FAIL and leaves the part.
    HRESULT set_Part(LONG index, const char16_t* text) override;
    // The source's IStringable text; E_INVALIDARG without a source, the query's failure without a text.
    HRESULT set_PartFrom(LONG index, IUnknown* source) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** display) override;
    HRESULT get_Properties(IUnknown** out) override;
    // Each part with its label.
    HRESULT describe_Properties(CInfoRowSink& rows) override;

    // IConfigurable: nothing to load, save or configure.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

private:
    CNameParts* name_;
    com::ComPtr<IFeatureCatalog> pools_;
};

// The object over the name with one reference; pools is asked for the tree's feature lists and may be null.
HRESULT create_NameObject(CNameParts* name, IUnknown* pools, IName** out);
// The label of a name part (0 to 5); null for other indexes.
const char16_t* get_FixedLabel(LONG index);
// Compares surnames without case after dropping one leading particle ("von ", "de ", "van " ...).
int compare_Surnames(const char16_t* a, const char16_t* b);
