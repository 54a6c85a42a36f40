/*
 * Presents a date stored inside another object through COM interfaces, as text, a packed number,
 * separate parts, info rows and an icon. Calls read or replace the borrowed CJulianDate in place,
 * so the holder sees a change at once and nothing has to be written back. put_Qualifier and
 * put_Parts build a new CJulianDate from the old one, which is how each keeps what the other sets.
 * Text from a dropped object goes through text_Of, get_String and put_Text before it reaches the
 * value. Small tear-off faces forward the configuration and drop interfaces to the same object.
 */
#include "TavCore/record/values/CDateValue.h"

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/dates/DateTexts.h"
#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "model/IObjectDropTarget.h"
#include "model/IObjectSequence.h"
#include "model/ISelection.h"
#include "model/IValidationResults.h"
#include "platform/resources/resources.h"
#include "platform/win/module.h"

namespace {

constexpr LONG kDateIcon = 107;
constexpr LONG kInvalidFlag = 0x01;
// Qualifiers run from 0 to 3; 0 gets no row in describe_Properties.
constexpr LONG kQualifiers = 4;

enum Text : UINT {
    kTextDateKind = 4163,
    kInvalidDate = 4200,
    kLabelMonth = 4247,
    kLabelDay = 4249,
    kLabelYear = 4251,
    kLabelQualifier = 4327,
};

class CDateConfigFace final : public com::TearOff<CDateValue, IConfigurable> {
public:
    using TearOff::TearOff;
    bool load_Settings(IProperties* store) override { return owner()->load_Settings(store); }
    bool save_Settings(IProperties* store) override { return owner()->save_Settings(store); }
    // The object travels as a LONG_PTR because the owner's Configure takes its second argument in
    // that form; the owner casts it back to IUnknown before use, so nothing but an object pointer
    // or null may be passed here.
    bool Configure(HWND parent, IUnknown* other, LONG_PTR context) override {
        return owner()->Configure(parent, reinterpret_cast<LONG_PTR>(other), context);
    }
};

class CDateAssignFace final : public com::TearOff<CDateValue, ITextAssign> {
public:
    using TearOff::TearOff;
    HRESULT drop_Data(IUnknown* data, BOOL* changed) override { return owner()->assign_Text(data, changed); }
    // Asks only whether the data hands out a text. The text is not parsed, so a drop accepted here
    // can still fail in drop_Data.
    HRESULT can_Drop(IUnknown* data) override {
        ComPtr<IStringable> text;
        return owner()->query_Text(data, reinterpret_cast<void**>(text.GetAddressOf()));
    }
};

// The text object a dropped-data reader hands out through its ISelection.
HRESULT text_Of(IUnknown* source, IStringable** out) {
    ComPtr<ISelection> data;
    if (!source) return E_INVALIDARG;
    const HRESULT hr = source->QueryInterface(IID_PPV_ARGS(&data));
    return FAILED(hr) ? hr : data->get_Selected(com::iid_of<IStringable>, reinterpret_cast<void**>(out));
}

}  // namespace

// The pointer is kept without a test or a reference, and the getters and setters dereference it
// directly, so it must not be null.
CDateValue::CDateValue(CJulianDate* value) : value_(value) {}

HRESULT CDateValue::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CDateConfigFace, CCopyTearOff<CDateValue>, CDateAssignFace,
                         CEditDialogTearOff<CDateValue>>(this, iid, out);
}

// Answers with an HRESULT, not a BOOL: S_OK means empty and E_FAIL means that a date is set, so
// test it with SUCCEEDED and not as a truth value.
HRESULT CDateValue::is_Empty() {
    return value_->packed() == 0 ? S_OK : E_FAIL;
}

HRESULT CDateValue::get_Qualifier(SHORT* qualifier) {
    if (!qualifier) return E_POINTER;
    *qualifier = static_cast<SHORT>(value_->get_Qualifier());
    return S_OK;
}

HRESULT CDateValue::get_Packed(LONG* packed) {
    if (!packed) return E_POINTER;
    *packed = static_cast<LONG>(value_->packed());
    return S_OK;
}

HRESULT CDateValue::get_Parts(SHORT* day, SHORT* month, LONG* year) {
    if (!day || !month || !year) return E_POINTER;
    *day = value_->get_Day();
    *month = value_->get_Month();
    *year = value_->get_Year();
    return S_OK;
}

HRESULT CDateValue::put_Qualifier(LONG qualifier) {
    // Readers index their four-word tables with the qualifier, so it stays within 0 to 3.
    const SHORT low = static_cast<SHORT>(qualifier);
    if (low < 0) return E_INVALIDARG;
    const CJulianDate& date = *value_;
    *value_ = CJulianDate(date.get_Day(), date.get_Month(), date.get_Year(), low % kQualifiers);
    return S_OK;
}

// The day lies in the lowest byte, the month in the next and the year in the upper word:
// 0x07D00C1F gives day 31, month 12 and year 2000. The unsigned copy keeps the shift from dragging
// a sign bit into the year. The qualifier is not taken from the number; put_Parts keeps the
// present one.
HRESULT CDateValue::put_Packed(LONG packed) {
    const auto bits = static_cast<DWORD>(packed);
    return put_Parts(bits & 0xFF, (bits >> 8) & 0xFF, bits >> 16);
}

// Parts are cut to their stored width and not checked, so a day of 300 becomes 44. An impossible
// date is accepted here and reported only by Validate.
HRESULT CDateValue::put_Parts(LONG day, LONG month, LONG year) {
    *value_ = CJulianDate(static_cast<BYTE>(day), static_cast<BYTE>(month), static_cast<WORD>(year),
                          value_->get_Qualifier());
    return S_OK;
}

HRESULT CDateValue::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = value_->to_Text();
    // Committed after the text is written, so that the next user of the ring does not start on top
    // of it.
    core::general().commit_Text();
    return S_OK;
}

HRESULT CDateValue::put_Text(const char16_t* text) {
    return value_->parse(text) ? S_OK : E_FAIL;
}

HRESULT CDateValue::assign_Text(IUnknown* source, LONG* done) {
    ComPtr<IStringable> stringable;
    HRESULT hr = text_Of(source, &stringable);
    if (FAILED(hr)) return hr;
    const char16_t* text = nullptr;
    // A source may report success and still hand out no text object; that case has no failure code
    // of its own and becomes E_FAIL.
    if (!stringable || FAILED(hr = stringable->get_String(&text))) return FAILED(hr) ? hr : E_FAIL;
    hr = put_Text(text);
    if (done) *done = 1;
    return hr;
}

HRESULT CDateValue::query_Text(IUnknown* source, void** text) {
    return text_Of(source, reinterpret_cast<IStringable**>(text));
}

BOOL CDateValue::load_Settings(IProperties*) {
    return false;
}

BOOL CDateValue::save_Settings(IProperties*) {
    return false;
}

BOOL CDateValue::Configure(HWND parent, LONG_PTR flags, LONG_PTR context) {
    // The object is passed as its IDate part because the pointer has to match the IID given beside
    // it; with several base interfaces the addresses differ.
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        IID_IDate, static_cast<IDate*>(this), reinterpret_cast<IUnknown*>(flags), context, parent));
}

HRESULT CDateValue::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

// Either output may be null, so a caller can ask for the kind or the text alone.
HRESULT CDateValue::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextDateKind);
    return text ? get_Text(text) : S_OK;
}

HRESULT CDateValue::get_Properties(IUnknown** out) {
    return make_InfoCollection(IID_IObjectSequence, *this, reinterpret_cast<void**>(out));
}

HRESULT CDateValue::describe_Properties(CInfoRowSink& rows) {
    const CJulianDate& date = *value_;
    // Only 1 to 3 have a text; they map to the three consecutive strings from kTextBefore on, so 2
    // loads the second one.
    if (const LONG qualifier = date.get_Qualifier(); qualifier > 0 && qualifier < kQualifiers)
        add_InfoItem(rows, core::load_String(kLabelQualifier),
                     core::load_String(core::kTextBefore + qualifier - 1));
    if (date.get_Year()) add_InfoValue(rows, core::load_String(kLabelYear), date.get_Year());
    // The modulo keeps the string number within the twelve month names even for an impossible
    // month: 12 loads the last name and 13 the first again. Month 0 means not set and is left out.
    if (date.get_Month())
        add_InfoItem(rows, core::load_String(kLabelMonth),
                     core::load_String(core::kTextMonthLong + (date.get_Month() - 1) % 12));
    if (date.get_Day()) add_InfoValue(rows, core::load_String(kLabelDay), date.get_Day());
    return S_OK;
}

// LoadIconW returns a shared icon, so the caller must not destroy it.
HRESULT CDateValue::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kDateIcon));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CDateValue::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = kDateIcon;
    return S_OK;
}

HRESULT CDateValue::get_String(const char16_t** text) {
    return get_Text(text);
}

// Returns S_OK for a valid date, before flags is looked at, and S_FALSE for an invalid one. The
// flag is or-ed in, so bits set by earlier checks stay. The message is optional: without a
// reporter, or with one that has no IValidationResults, the flag and the return value alone tell
// the result.
HRESULT CDateValue::Validate(IUnknown* reporter, LONG* flags) {
    if (value_->is_Valid()) return S_OK;
    if (!flags) return E_INVALIDARG;
    *flags |= kInvalidFlag;
    ComPtr<IValidationResults> results;
    if (reporter && SUCCEEDED(reporter->QueryInterface(IID_PPV_ARGS(&results)))) {
        IUnknown* self = get_Unknown();
        // The date's text lies in the shared text ring, which the message lookup may use itself.
        const std::u16string shown = value_->to_Text();
        // The flag tells the invalid date where the list refuses its text.
        (void)results->add_Message(1, core::format_String(kInvalidDate, shown.c_str()), self, self);
    }
    return S_FALSE;
}

HRESULT CDateValue::set_Objects(IUnknown*, IUnknown*) {
    return E_NOTIMPL;
}

HRESULT CDateValue::get_Object(REFIID iid, void** object) {
    return QueryInterface(iid, object);
}

HRESULT CDateValue::is_Modified() {
    return E_NOTIMPL;
}

HRESULT CDateValue::validate() {
    return is_Empty();
}

HRESULT CDateValue::apply() {
    return E_NOTIMPL;
}

// Replaces the whole value, the qualifier included, unlike put_Parts.
HRESULT CDateValue::reset() {
    *value_ = CJulianDate();
    return S_OK;
}

HRESULT CDateValue::copy_To(IUnknown* target) {
    ComPtr<IDate> date;
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&date)))) return E_INVALIDARG;
    SHORT qualifier = 0;
    HRESULT hr = S_OK;
    // The two setters of IDate are needed because the packed number is taken without a qualifier.
    // If the target refuses the qualifier, its date is not touched.
    if (SUCCEEDED(get_Qualifier(&qualifier))) hr = date->put_Qualifier(qualifier);
    if (FAILED(hr)) return hr;
    LONG packed = 0;
    if (SUCCEEDED(get_Packed(&packed))) hr = date->put_Packed(packed);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT create_DateValue(CJulianDate* value, IDate** out) {
    return com::create_object<CDateValue, com::FailureAs<E_INVALIDARG>>(out, value);
}
