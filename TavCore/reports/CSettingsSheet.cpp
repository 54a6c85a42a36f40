/*
 * Keeps named variants in the order they were added, with an index by normalised name, and nests
 * further sheets as sections. A section is an item of its parent that holds the child sheet, and
 * current_ points to the one that is open, so following current_ from sheet to sheet leads to the
 * innermost. The typed reads and writes work there, between a push_Section and its pop_Section,
 * and rely on VariantChangeType for conversions. The property bag methods work on this sheet's own
 * items instead: they list them and change existing values without altering their types, but add
 * none.
 */
#include "TavCore/reports/CSettingsSheet.h"

#include <cstdint>

#include "TavCore/foundation/module/CoreModule.h"
#include "platform/com/memory.h"

namespace core {

namespace {

bool is_Blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

}  // namespace

CSettingsSheet::CSettingsSheet() = default;

// The sections are released through their items.
CSettingsSheet::~CSettingsSheet() = default;

// Makes a key from a caption: ampersands are removed wherever they stand, then blanks at both
// ends. "&Font size " becomes "Font size"; inner blanks and case are kept, and null gives an empty
// key. Normalising a key again changes nothing, so keys may be passed through the public methods.
std::u16string CSettingsSheet::normalise(const char16_t* name) {
    std::u16string text;
    for (const char16_t* c = name; c && *c; ++c)
        if (*c != u'&') text += *c;
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_Blank(text[begin]))
        ++begin;
    while (end > begin && is_Blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Follows the open sections down to the innermost; with none open it is this sheet.
CSettingsSheet* CSettingsSheet::target() {
    CSettingsSheet* sheet = this;
    while (sheet->current_)
        sheet = sheet->current_;
    return sheet;
}

// Passes the sheet on as an IPropertyBag2, through which its items can be listed and changed. A
// failure code from the module gives false.
bool CSettingsSheet::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return SUCCEEDED(CCoreModule::get().configure_Object(IID_IPropertyBag2, static_cast<IPropertyBag2*>(this),
                                                         object, context, owner));
}

HRESULT CSettingsSheet::set_Title(UINT textId) {
    const char16_t* text = load_String(textId);
    title_ = text ? text : u"";
    return S_OK;
}

HRESULT CSettingsSheet::put_Value(const char16_t* name, const VARIANT* value) {
    CSettingsSheet* sheet = current_ ? current_ : this;
    return sheet->add_Value(name, value);
}

HRESULT CSettingsSheet::get_Value(const char16_t* name, VARIANT* value) {
    CSettingsSheet* sheet = current_ ? current_ : this;
    return sheet->read_Value(name, value);
}

HRESULT CSettingsSheet::add_Value(const char16_t* name, const VARIANT* value) {
    if (!value) return E_POINTER;
    Item item{normalise(name), com::Variant(*value)};
    // Plain integers keep their size under a fixed type.
    if (item.value.vt == VT_INT) item.value.vt = VT_I4;
    if (item.value.vt == VT_UINT) item.value.vt = VT_UI4;
    items_.push_back(std::move(item));
    // The index keeps the item's address, so items_ has to be a container whose elements stay put
    // when more are added. A name added twice leaves two items in the list, and the index points
    // to the newer.
    index_[items_.back().name] = &items_.back();
    return S_OK;
}

HRESULT CSettingsSheet::read_Value(const char16_t* name, VARIANT* value) {
    if (!value) return E_POINTER;
    const auto found = index_.find(normalise(name));
    if (found == index_.end()) return E_FAIL;
    // The variant's type on entry is the request, so callers must initialise it. It is read before
    // VariantClear resets it to VT_EMPTY. A request of VT_EMPTY returns the value as stored;
    // others convert it, and the conversion may fail.
    const VARTYPE wanted = value->vt;
    VariantClear(value);
    if (wanted == VT_EMPTY) return VariantCopy(value, &found->second->value);
    return VariantChangeType(value, &found->second->value, 0, wanted);
}

// Opens the section of that name, or makes it on first use. Opening it again returns to the same
// sheet with its earlier values.
HRESULT CSettingsSheet::open_Section(const char16_t* name) {
    const std::u16string key = normalise(name);
    const auto found = sections_.find(key);
    if (found != sections_.end()) {
        current_ = found->second.Get();
        return S_OK;
    }
    auto section = com::make_object<CSettingsSheet>();
    if (!section) return E_OUTOFMEMORY;
    // The sheet inherits IUnknown through several interfaces, so the cast names one of them to be
    // unambiguous.
    const com::Variant item(static_cast<IUnknown*>(static_cast<IPropertyBag2*>(section.Get())));
    HRESULT hr = put_Value(key.c_str(), &item);
    if (FAILED(hr)) return hr;
    // Recorded only after the item was added, so a failure leaves no section behind. sections_
    // holds a reference, which lets current_ be a plain pointer.
    sections_[key] = section;
    current_ = section.Get();
    return S_OK;
}

HRESULT CSettingsSheet::close_Section() {
    current_ = nullptr;
    return S_OK;
}

// The call is passed down to the innermost open sheet, which opens the section within itself.
// Pushing A and then B from the top makes B a section of A.
bool CSettingsSheet::push_Section(const char16_t* name) {
    if (current_) return current_->push_Section(name);
    return SUCCEEDED(open_Section(name));
}

bool CSettingsSheet::pop_Section() {
    // Stops at the sheet whose open section has none open itself, and closes that one. After
    // pushing A and B, the first pop closes B and the second A. With nothing open it still returns
    // true.
    if (current_ && current_->current_) return current_->pop_Section();
    current_ = nullptr;
    return true;
}

bool CSettingsSheet::read_As(const char16_t* key, VARTYPE vt, com::Variant& out) {
    com::Variant value;
    // Setting the type on an empty variant is how read_Value is told what to convert to. out is
    // assigned only on success.
    value.vt = vt;
    if (FAILED(target()->read_Value(key, &value))) return false;
    out = std::move(value);
    return true;
}

bool CSettingsSheet::write_As(const char16_t* key, com::Variant value) {
    return SUCCEEDED(target()->add_Value(key, &value));
}

// The default in the last parameter is not used, here or in the other typed reads: on failure
// value is left as it was, so the caller sets its default beforehand.
bool CSettingsSheet::read_String(const char16_t* key, const char16_t** value, const char16_t*) {
    com::Variant read;
    if (!value || !read_As(key, VT_BSTR, read)) return false;
    // The text is copied because the variant goes away on return. The pointer handed out holds
    // until the next read_String on this sheet.
    readBuffer_ = std::u16string(read.view());
    *value = readBuffer_.c_str();
    return true;
}

bool CSettingsSheet::read_Bool(const char16_t* key, bool* value, bool) {
    com::Variant read;
    if (!value || !read_As(key, VT_BOOL, read)) return false;
    *value = read.boolVal == VARIANT_TRUE;
    return true;
}

bool CSettingsSheet::read_Long(const char16_t* key, LONG* value, LONG) {
    com::Variant read;
    if (!value || !read_As(key, VT_I4, read)) return false;
    *value = read.lVal;
    return true;
}

bool CSettingsSheet::read_Int(const char16_t* key, int* value, int) {
    com::Variant read;
    if (!value || !read_As(key, VT_I4, read)) return false;
    *value = read.lVal;
    return true;
}

bool CSettingsSheet::read_UShort(const char16_t* key, USHORT* value, USHORT) {
    com::Variant read;
    if (!value || !read_As(key, VT_I2, read)) return false;
    *value = static_cast<USHORT>(read.iVal);
    return true;
}

bool CSettingsSheet::read_Short(const char16_t* key, SHORT* value, SHORT) {
    com::Variant read;
    if (!value || !read_As(key, VT_I2, read)) return false;
    *value = read.iVal;
    return true;
}

bool CSettingsSheet::read_Double(const char16_t* key, double* value, double) {
    com::Variant read;
    if (!value || !read_As(key, VT_R8, read)) return false;
    *value = read.dblVal;
    return true;
}

bool CSettingsSheet::read_Float(const char16_t* key, float* value, float) {
    com::Variant read;
    if (!value || !read_As(key, VT_R4, read)) return false;
    *value = read.fltVal;
    return true;
}

// A null value is stored as an empty string, so the key exists afterwards.
bool CSettingsSheet::write_String(const char16_t* key, const char16_t* value) {
    return write_As(key, com::Variant(text::view(value ? value : u"")));
}

bool CSettingsSheet::write_Bool(const char16_t* key, bool value) {
    return write_As(key, com::Variant(value));
}

bool CSettingsSheet::write_Long(const char16_t* key, LONG value) {
    return write_As(key, com::Variant(static_cast<std::uint32_t>(value)));
}

bool CSettingsSheet::write_Int(const char16_t* key, int value) {
    return write_As(key, com::Variant(static_cast<std::int32_t>(value)));
}

bool CSettingsSheet::write_UShort(const char16_t* key, USHORT value) {
    return write_As(key, com::Variant(static_cast<std::uint16_t>(value)));
}

bool CSettingsSheet::write_Short(const char16_t* key, SHORT value) {
    return write_As(key, com::Variant(static_cast<std::int16_t>(value)));
}

bool CSettingsSheet::write_Double(const char16_t* key, double value) {
    return write_As(key, com::Variant(value));
}

bool CSettingsSheet::write_Float(const char16_t* key, float value) {
    return write_As(key, com::Variant(value));
}

// The pointer refers to title_ itself and holds until the title is changed or the sheet is
// destroyed.
HRESULT CSettingsSheet::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = title_.c_str();
    return S_OK;
}

HRESULT CSettingsSheet::get_Text(const char16_t** text) {
    return get_String(text);
}

HRESULT CSettingsSheet::put_Text(const char16_t* text) {
    title_ = text ? text : u"";
    return S_OK;
}

HRESULT CSettingsSheet::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
    if (!name || !value) return E_FAIL;
    // Tested first so that an unknown name gives E_INVALIDARG, where read_Value would give E_FAIL.
    if (!index_.count(normalise(name))) return E_INVALIDARG;
    return read_Value(name, value);
}

HRESULT CSettingsSheet::Write(LPCOLESTR name, VARIANT* value) {
    if (!name || !value) return E_FAIL;
    const auto found = index_.find(normalise(name));
    if (found == index_.end()) return E_INVALIDARG;
    com::Variant converted;
    // Converted into a separate variant first, so a value that does not fit the item's type leaves
    // the old one in place. Writing "12" to a VT_I4 item stores the number 12.
    HRESULT hr = VariantChangeType(&converted, value, 0, found->second->value.vt);
    if (SUCCEEDED(hr)) found->second->value = std::move(converted);
    return hr;
}

// Counts the items of this sheet, a section being one item whatever it contains.
HRESULT CSettingsSheet::CountProperties(ULONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<ULONG>(items_.size());
    return S_OK;
}

HRESULT CSettingsSheet::GetPropertyInfo(ULONG first, ULONG count, PROPBAG2* properties, ULONG* fetched) {
    if (!properties || !fetched) return E_POINTER;
    *fetched = 0;
    auto item = items_.begin();
    // Walks to the start position; one beyond the end yields no entries and S_OK. With 4 items,
    // first 2 and count 3, two entries are filled and fetched is 2.
    for (ULONG i = 0; i < first && item != items_.end(); ++i)
        ++item;
    for (; item != items_.end() && *fetched < count; ++item) {
        PROPBAG2& property = properties[(*fetched)++];
        property = PROPBAG2{};
        // The name is a copy that passes to the caller, who frees it as usual for IPropertyBag2.
        property.pstrName = com::task_StrDup(item->name.c_str());
        property.vt = item->value.vt;
        property.dwType = item->value.vt == VT_UNKNOWN ? PROPBAG2_TYPE_OBJECT : PROPBAG2_TYPE_DATA;
    }
    return S_OK;
}

HRESULT CSettingsSheet::Read(ULONG count, PROPBAG2* properties, IErrorLog* log, VARIANT* values,
                             HRESULT* results) {
    if (count && (!properties || !values)) return E_POINTER;
    // One failing name does not stop the others. The call returns S_OK all the same, so the
    // outcome of a single read is found in results, if the caller passed it.
    for (ULONG i = 0; i < count; ++i) {
        const HRESULT hr = Read(properties[i].pstrName, &values[i], log);
        if (results) results[i] = hr;
    }
    return S_OK;
}

HRESULT CSettingsSheet::Write(ULONG count, PROPBAG2* properties, VARIANT* values) {
    if (count && (!properties || !values)) return E_POINTER;
    HRESULT hr = S_OK;
    // Unlike reading, writing stops at the first failure and returns it; values written before
    // that stay changed.
    for (ULONG i = 0; i < count && SUCCEEDED(hr); ++i)
        hr = Write(properties[i].pstrName, &values[i]);
    return hr;
}

HRESULT create_SettingsSheet(ISettingsSheet** out) {
    return com::create_object<CSettingsSheet, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace core
