// A text shared by many holders (names, places): kept once in the tree's pools and counted by its users. One
// process-wide empty value stands for every empty text.
#pragma once

#include <string>
#include <string_view>

#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "model/IFeature.h"
#include "platform/com/LeanObject.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

struct IProperties;

// IUnknown and IStringable give the IStringable face, IFeature the object; IObjectInfo, IText, IConfigurable
// and IEditDialog each a new tear-off that holds the value.
class CTextValue : public com::LeanObject<IStringable, IFeature>, public EditTableFace, public InfoTableFace {
public:
    explicit CTextValue(const char16_t* text) : text_(text ? text : u"") {}
    explicit CTextValue(std::u16string_view text) : text_(text) {}
    ~CTextValue() override;

    // IFeature
    HRESULT get_Text(const char16_t** text) override;
    HRESULT has_Text() override;
    LONG is_Filled() override;
    LONG add_Use() override;
    LONG remove_Use() override;
    // IStringable
    HRESULT get_String(const char16_t** text) override;
    // The edit table the IEditDialog tear-off forwards to.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** object) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

    // The information table the IObjectInfo tear-off forwards to.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** display) override;
    HRESULT get_Properties(void** properties) override;

    virtual HRESULT load_Settings(IProperties* store);
    virtual HRESULT save_Settings(IProperties* store);
    virtual BOOL configure(HWND parent, LONG_PTR flags, LONG_PTR context);
    // Null makes the value empty.
    virtual HRESULT put_Text(const char16_t* text);

    LONG uses_ = 0;
    std::u16string text_;

protected:
    HRESULT query_TearOff(REFIID iid, void** out) override;
};

HRESULT create_TextValue(const char16_t* text, IFeature** out);
// The same for a text whose length is known.
HRESULT create_TextValue(std::u16string_view text, IFeature** out);
// The shared empty value; no reference is added.
IFeature* get_EmptyFeature();
