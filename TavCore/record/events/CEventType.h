// A type of the process-wide event-type catalogue: a GEDCOM tag with a short label, a long label and a
// description, numbered by the list that made it.
#pragma once

#include <string>

#include "model/IConfigurable.h"
#include "model/IEventType.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace core {

class CEventTypeList;

class CEventType final
    : public com::ComObject<IEventType, IStringable, IObjectInfo, IIconSource, IConfigurable> {
public:
    // A new type has all three labels equal to the tag.
    CEventType(CEventTypeList* list, std::u16string tag, LONG number);

    const std::u16string& tag() const { return tag_; }
    LONG number() const { return number_; }
    // The long label, else the description, else the short label, else the tag.
    const std::u16string& display_Text() const;
    // The label setters: a label given alone fills the others that still hold the tag.
    void set_Long(std::u16string_view text);
    void set_Short(std::u16string_view text);
    void set_Description(std::u16string_view text);

    // IEventType
    HRESULT get_DisplayText(const char16_t** text) override;
    HRESULT get_Caption(const char16_t** text) override;
    HRESULT get_Definition(const char16_t** tag, const char16_t** shortLabel, const char16_t** longLabel,
                           const char16_t** description) override;
    HRESULT put_Definition(const char16_t* tag, const char16_t* shortLabel, const char16_t* longLabel,
                           const char16_t* description) override;
    HRESULT is_Standard() override { return E_FAIL; }
    HRESULT is_PersonType() override { return S_OK; }
    HRESULT is_Known() override { return S_OK; }
    HRESULT get_Map(IEventTypeMap** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override { return get_DisplayText(text); }

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IConfigurable
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

private:
    CEventTypeList* list_;
    std::u16string tag_;
    std::u16string description_;
    std::u16string long_;
    std::u16string short_;
    LONG number_;
};

// The icon handle of events, event types and event lists: none, as the icons are not among the library's
// resources yet.
HRESULT no_EventIcon(HICON* icon);
// The icon number of a type by its tag ("BIRT" 116 ... any other 112).
LONG get_EventTypeIcon(std::u16string_view tag);
// The information rows of a type's definition: description, long label, short label and tag.
HRESULT get_EventTypeProperties(IEventType* type, IUnknown** out);

}  // namespace core
