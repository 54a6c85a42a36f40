/*
 * Holds the data of one event: date, place and kind directly, the rarer parts (note, images,
 * sources, date phrase, kept lines and the like) in an extra block made on first need. Writers
 * reach that block through extras(), which creates it; readers test extras_ first, so that reading
 * an event costs no memory. The kind supplies tag, label, icon, sign and standard type list, and a
 * value without one falls back to neutral answers. The format methods build the text lines from
 * sign, date and place.
 */
#include "TavCore/record/events/CEventValue.h"

#include <string_view>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/LazyPart.h"
#include "TavCore/record/events/CEvent.h"
#include "TavCore/record/events/CStandardEventTypes.h"
#include "TavCore/record/events/EventLine.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/record/values/FeatureText.h"
#include "model/IEventTypeMap.h"
#include "model/IFeature.h"
#include "model/ISourceable.h"
#include "platform/resources/resources.h"

namespace {

// The same number get_EventTypeIcon gives for a tag it does not know.
constexpr LONG kNoTypeIcon = 112;
constexpr UINT kPlaceFormat = 4143;

}  // namespace

namespace event_kinds {
// The burial sign is the genealogical one: U+007F would put a control character into every text.
const EventKind birth{u"BIRT", 116, 4116, 0, u"*"};
const EventKind death{u"DEAT", 117, 4117, 0, u"\u2020"};
const EventKind christening{u"CHR", 119, 4118, 0, u"~"};
const EventKind burial{u"BURI", 120, 4119, 0, u"\u26B0"};
// The kinds of the second type list have no sign, so format_Line starts their lines with the date
// or place.
const EventKind marriage{u"MARR", 121, 4120, 1, nullptr};
const EventKind engagement{u"ENGA", 123, 4121, 1, nullptr};
const EventKind divorce{u"DIV", 122, 4122, 1, nullptr};
}  // namespace event_kinds

CEventValue::CEventValue() = default;

// Only the address is kept: the kind must outlive the value, as the event_kinds constants do.
CEventValue::CEventValue(const EventKind& kind) : kind_(&kind) {}

static_assert(sizeof(CEventValue) <= 48, "an event value keeps its rarely used parts in its extra block");

// Written out member by member because the extra block needs its own way of copying. A new member
// must be added here and in the assignment.
CEventValue::CEventValue(const CEventValue& other)
    : type_(other.type_),
      date_(other.date_),
      place_(other.place_),
      extras_(copy_LazyPart(other.extras_)),
      kind_(other.kind_) {}

CEventValue& CEventValue::operator=(const CEventValue& other) {
    if (this == &other) return *this;
    type_ = other.type_;
    date_ = other.date_;
    place_ = other.place_;
    assign_LazyPart(extras_, other.extras_);
    kind_ = other.kind_;
    return *this;
}

CEventValue::~CEventValue() = default;

void CEventValue::set_Counted(bool counted) {
    place_.set_Counted(counted);
}

HRESULT CEventValue::get_Place(IFeature** out) {
    if (!out) return E_POINTER;
    *out = place_.Get();
    // Without a place the result is E_INVALIDARG and out is already null.
    if (!place_) return E_INVALIDARG;
    place_->AddRef();
    return S_OK;
}

HRESULT CEventValue::set_Place(const char16_t* text, IFeatureCatalog* catalog) {
    return store_Feature(place_, catalog, kPlaceFeatureKind, text);
}

HRESULT CEventValue::set_Cause(const char16_t*, IFeatureCatalog*) {
    return E_NOTIMPL;
}

bool CEventValue::is_Unknown() const {
    return is_Empty();
}

int CEventValue::format_Line(char16_t* buffer, std::size_t count) const {
    EventLine line(buffer, count);
    const char16_t* sign = kind_ ? kind_->sign : nullptr;
    // The sign needs a date or a place behind it; an event with only a note gets no lone sign.
    if (sign && (has_Date() || !std::u16string_view(get_PlaceText()).empty())) line.append(sign);
    // The body is written right behind the sign, and the result counts both: a sign of one
    // character and a body of 12 give 13.
    return line.length() + format_Body(line.rest(), line.room());
}

int CEventValue::format_Body(char16_t* buffer, std::size_t count) const {
    EventLine line(buffer, count);
    if (has_Date()) line.append_Date(date_);
    if (const char16_t* place = get_PlaceText(); *place) {
        // The space only separates the place from a date before it. The line break below is added
        // in any case, so an event without date and place gives just that.
        if (line.length()) line.append(u" ");
        line.append(core::format_String(kPlaceFormat, place));
    }
    line.append(u"\n");
    return line.length();
}

LONG CEventValue::get_IconId() const {
    return kind_ ? kind_->icon : kNoTypeIcon;
}

const char16_t* CEventValue::get_Tag() const {
    return kind_ ? kind_->tag : u"";
}

const char16_t* CEventValue::get_Label() const {
    return kind_ ? core::load_String(kind_->label) : u"";
}

HRESULT CEventValue::get_EventType(IEventType** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!kind_) return E_FAIL;
    ComPtr<IEventTypeMap> types;
    // typeList selects the standard map in which the kind's tag is looked up; out stays null if
    // the map cannot be had.
    HRESULT hr = core::create_StandardEventTypes(kind_->typeList, &types);
    if (FAILED(hr)) return hr;
    return types ? types->get_EventType(kind_->tag, out) : E_FAIL;
}

HRESULT CEventValue::get_Sourceable(ISourceable** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return has_SourceList() ? extras_->sources->QueryInterface(IID_PPV_ARGS(out)) : E_FAIL;
}

HRESULT CEventValue::put_Sourceable(IUnknown* sources) {
    // Clearing the sources of a value without an extra block must not create one.
    if (sources || extras_) extras().sources = sources;
    return S_OK;
}

HRESULT CEventValue::new_EventObject(IUnknown* owner, IEvent** out) {
    return make_EventObject<CEvent>(this, owner, out);
}

const char16_t* CEventValue::get_PlaceText() const {
    return text_Of(place_.Get());
}

// Anything a user or a read record could have left counts as content, even a bare statement that
// the event took place or a phrase without a date. The own tag and type_ are not looked at, so
// they alone leave the event empty.
bool CEventValue::is_Empty() const {
    if (has_Date() || *get_PlaceText()) return false;
    if (extras_ && (extras_->stated != Stated::no || get_DatePhrase() || !extras_->kept.empty() ||
                    !extras_->lineValue.empty()))
        return false;
    ComPtr<ISourceable> sources;
    if (has_SourceList() && SUCCEEDED(extras_->sources->QueryInterface(IID_PPV_ARGS(&sources))) &&
        sources->is_Empty() != S_OK)
        return false;
    return !has_NoteText() && !has_Images();
}

bool CEventValue::has_NoteText() const {
    return extras_ && (*extras_->note.get_Text() || *extras_->note.get_Path());
}

const char16_t* CEventValue::get_NoteText() const {
    return extras_ ? extras_->note.get_Text() : u"";
}

bool CEventValue::has_Images() const {
    return extras_ && !extras_->images.is_Empty();
}

int CEventValue::format_BirthDate(char16_t* buffer, std::size_t count) const {
    // The sign is that of birth whatever the value's own kind is.
    return format_SignedDate(event_kinds::birth.sign, date_, buffer, count);
}

int CEventValue::format_DeathDate(char16_t* buffer, std::size_t count) const {
    return format_SignedDate(event_kinds::death.sign, date_, buffer, count);
}

// Date and place are taken over only if other has them, and kept lines are appended. The note
// follows other in every case, so an empty one there clears it here. Images, sources and the
// remaining extras stay as they are.
void CEventValue::merge_From(const CEventValue& other) {
    if (other.has_Date()) date_ = other.date_;
    if (other.extras_)
        extras().note = other.extras_->note;
    else if (extras_)
        extras_->note = CNoteRecord();
    if (other.place_ && other.place_->has_Text() == S_OK) place_ = other.place_;
    if (const CKeptLines* kept = other.find_KeptLines()) kept_Lines().append(*kept);
}

CKeptLines& CEventValue::kept_Lines() {
    return extras().kept;
}

// A phrase read with a real date is no longer handed out afterwards, since the date it belongs to
// is gone.
void CEventValue::clear_DateAndImages() {
    date_ = CJulianDate();
    if (extras_) extras_->images.clear();
}

// Creates the extra block and makes is_Empty answer false, even with no other data.
void CEventValue::mark_Stated(bool withYes) {
    extras().stated = withYes ? Stated::yes : Stated::plain;
}

void CEventValue::set_DatePhrase(std::u16string_view text) {
    if (text.empty() && !extras_) return;
    Extras& parts = extras();
    parts.datePhrase.assign(text);
    // The date is remembered with the phrase, so it must be set before this call.
    parts.phraseDate = date_;
}

// date() lets callers change the date directly, so the phrase is checked on reading: once the date
// or its qualifier differs from the remembered one the result is null, and setting the old date
// again brings the phrase back.
const char16_t* CEventValue::get_DatePhrase() const {
    if (!extras_ || extras_->datePhrase.empty()) return nullptr;
    const CJulianDate& read = extras_->phraseDate;
    const bool unchanged = read.packed() == date_.packed() && read.get_Qualifier() == date_.get_Qualifier();
    return unchanged ? extras_->datePhrase.c_str() : nullptr;
}

void CEventValue::set_OwnTag(std::u16string_view tag) {
    if (tag.empty() && !extras_) return;
    extras().ownTag.assign(tag);
}

void CEventValue::set_LineValue(std::u16string_view value) {
    // Empty text clears an existing value but does not create the block just to store nothing.
    if (value.empty() && !extras_) return;
    extras().lineValue.assign(value);
}

// None is reported as null, unlike get_NoteText, which gives an empty string.
const char16_t* CEventValue::get_LineValue() const {
    return extras_ && !extras_->lineValue.empty() ? extras_->lineValue.c_str() : nullptr;
}

const char16_t* CEventValue::get_OwnTag() const {
    return extras_ && !extras_->ownTag.empty() ? extras_->ownTag.c_str() : nullptr;
}

CJulianDate& CEventValue::date() {
    return date_;
}

// Creates the extra block even if the caller only reads; has_NoteText and get_NoteText do not.
CNoteRecord& CEventValue::note() {
    return extras().note;
}

CImageList& CEventValue::images() {
    return extras().images;
}

CEventValue::Extras& CEventValue::extras() {
    return lazy_Part(extras_);
}
