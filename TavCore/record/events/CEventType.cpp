/*
 * Keeps the labels of one event type and answers for it with a text, an icon number, information
 * rows and settings. A label that still equals the tag counts as not given, which is how the
 * setters decide what they may overwrite. load_Settings goes through those setters, while
 * put_Definition writes the labels as they come. The free functions at the end need only a tag or
 * an IEventType, not this class.
 */
#include "TavCore/record/events/CEventType.h"

#include <array>

#include "TavCommon/settings/IProperties.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "platform/text/text.h"

namespace core {

namespace {

// Case does not matter: for the tag BIRT a label "birt" still counts as not given.
bool holds_Tag(const std::u16string& label, const std::u16string& tag) {
    return text::equals_NoCase(label, tag);
}

constexpr const char16_t* kKeyTag = u"GEDCOM";
constexpr const char16_t* kKeyShort = u"Short";
constexpr const char16_t* kKeyLong = u"Long";
constexpr const char16_t* kKeyDescription = u"Description";

}  // namespace

// Members are initialised in the order of their declaration, so tag_ must stay declared before the
// labels: they copy tag_, as the parameter has been moved from by then.
CEventType::CEventType(CEventTypeList* list, std::u16string tag, LONG number)
    : list_(list), tag_(std::move(tag)), description_(tag_), long_(tag_), short_(tag_), number_(number) {}

// Labels can be empty after put_Definition, hence the chain down to the tag.
const std::u16string& CEventType::display_Text() const {
    if (!long_.empty()) return long_;
    if (!description_.empty()) return description_;
    if (!short_.empty()) return short_;
    return tag_;
}

// On a new type BAPM, set_Long("Baptism") puts "Baptism" in all three labels; a later
// set_Long("Christian baptism") changes the long label alone, because the others no longer hold
// the tag.
void CEventType::set_Long(std::u16string_view text) {
    long_ = text;
    if (holds_Tag(description_, tag_)) description_ = text;
    if (holds_Tag(short_, tag_)) short_ = text;
}

void CEventType::set_Short(std::u16string_view text) {
    short_ = text;
    if (holds_Tag(description_, tag_)) description_ = text;
    if (holds_Tag(long_, tag_)) long_ = text;
}

void CEventType::set_Description(std::u16string_view text) {
    description_ = text;
    // A long label equal to the short one is taken as filled in rather than given, so the
    // description replaces it. The short label follows only if it still holds the tag.
    if (holds_Tag(long_, tag_) || text::equals_NoCase(long_, short_)) set_Long(text);
}

HRESULT CEventType::get_DisplayText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = display_Text().c_str();
    return S_OK;
}

HRESULT CEventType::get_Caption(const char16_t** text) {
    return get_DisplayText(text);
}

HRESULT CEventType::get_Definition(const char16_t** tag, const char16_t** shortLabel,
                                   const char16_t** longLabel, const char16_t** description) {
    // The pointers lead into this object's strings: they are borrowed and last only until the
    // label is changed. Each argument may be null when the caller does not want that part.
    if (tag) *tag = tag_.c_str();
    if (shortLabel) *shortLabel = short_.c_str();
    if (longLabel) *longLabel = long_.c_str();
    if (description) *description = description_.c_str();
    return S_OK;
}

HRESULT CEventType::put_Definition(const char16_t*, const char16_t* shortLabel, const char16_t* longLabel,
                                   const char16_t* description) {
    // The tag names the type in its map: it stays.
    short_ = text::view(shortLabel);
    long_ = text::view(longLabel);
    description_ = text::view(description);
    return S_OK;
}

HRESULT CEventType::get_Map(IEventTypeMap** out) {
    if (!out) return E_POINTER;
    *out = list_;
    // list_ is a plain pointer, since the list itself holds counted references to its types; the
    // caller still gets a reference of its own.
    if (list_) list_->AddRef();
    return list_ ? S_OK : E_FAIL;
}

HRESULT CEventType::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTextEventType);
    if (text) *text = display_Text().c_str();
    return S_OK;
}

HRESULT CEventType::get_Properties(IUnknown** out) {
    return get_EventTypeProperties(this, out);
}

HRESULT CEventType::get_Icon(HICON* icon) {
    return no_EventIcon(icon);
}

HRESULT CEventType::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = get_EventTypeIcon(tag_);
    return S_OK;
}

bool CEventType::load_Settings(IProperties* store) {
    if (!store) return false;
    // Each label read is applied as the setters apply it, so a lone label fills the others.
    const char16_t* value = nullptr;
    // The description comes first because it can fill all labels; the long and the short label
    // then replace only their own. With "Baptism" as description and "Bapt." as short label, the
    // long label becomes "Baptism". An empty stored value is skipped and leaves the label as it
    // is.
    if (store->read_String(kKeyDescription, &value, u"") && value && *value) set_Description(value);
    if (store->read_String(kKeyLong, &value, u"") && value && *value) set_Long(value);
    if (store->read_String(kKeyShort, &value, u"") && value && *value) set_Short(value);
    return true;
}

bool CEventType::save_Settings(IProperties* store) {
    if (!store) return false;
    // Writing stops at the first failure. The tag is written too, but load_Settings does not read
    // it.
    return store->write_String(kKeyTag, tag_.c_str()) && store->write_String(kKeyShort, short_.c_str()) &&
           store->write_String(kKeyLong, long_.c_str()) &&
           store->write_String(kKeyDescription, description_.c_str());
}

bool CEventType::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    // The cast picks the interface that matches the IID passed with it, as the class has several
    // COM bases.
    return SUCCEEDED(CCoreModule::get().configure_Object(IID_IEventType, static_cast<IEventType*>(this),
                                                         object, context, owner));
}

HRESULT no_EventIcon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    return E_FAIL;
}

// The comparison is exact, unlike the list's search by tag: "BIRT" gives 116, "birt" gives 112.
// The numbers are repeated in the event_kinds constants of CEventValue.cpp and must agree with
// them.
LONG get_EventTypeIcon(std::u16string_view tag) {
    struct TagIcon {
        std::u16string_view tag;
        LONG icon;
    };
    static constexpr std::array<TagIcon, 7> icons{{{u"BIRT", 116},
                                                   {u"DEAT", 117},
                                                   {u"CHR", 119},
                                                   {u"BURI", 120},
                                                   {u"MARR", 121},
                                                   {u"DIV", 122},
                                                   {u"ENGA", 123}}};
    for (const TagIcon& entry : icons)
        if (entry.tag == tag) return entry.icon;
    return 112;
}

// Reads the definition through the interface, so it serves other implementations of IEventType as
// well. The rows appear in the order they are added here.
HRESULT get_EventTypeProperties(IEventType* type, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const char16_t* tag = nullptr;
    const char16_t* shortLabel = nullptr;
    const char16_t* longLabel = nullptr;
    const char16_t* description = nullptr;
    HRESULT hr = type->get_Definition(&tag, &shortLabel, &longLabel, &description);
    if (FAILED(hr)) return hr;
    InfoRows rows;
    add_InfoItem(rows, load_String(kTextDescription), description);
    add_InfoItem(rows, load_String(kTextLongLabel), longLabel);
    add_InfoItem(rows, load_String(kTextShortLabel), shortLabel);
    add_InfoItem(rows, load_String(kTextTag), tag);
    return make_InfoCollection(IID_IUnknown, rows, reinterpret_cast<void**>(out));
}

}  // namespace core
