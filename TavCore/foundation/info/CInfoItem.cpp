/*
 * Builds the label and value rows that describe an object and packs them into read-only sequences.
 * The free add functions turn texts, numbers, flags and objects into calls on a row sink; their
 * overloads for a row vector put a sink in front of it that makes or keeps one row object per
 * call. A row answers caption, string and icon requests from its own texts or by asking its object
 * for the matching interface. The collection functions all end in the one that takes the rows by
 * move, which gives them to the generic collection as its item source.
 */
#include "TavCore/foundation/info/CInfoItem.h"

#include <algorithm>

#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "model/IEnumObjectInfo.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "platform/text/decimal.h"

// The size is in bytes and the room in UTF-16 units, hence the factor. Object and texts are one
// allocation, so a single delete frees both.
void* CInfoItem::operator new(std::size_t size, TextRoom room) {
    return ::operator new(size + room.units * sizeof(char16_t));
}

// Writes behind the object's own end, so it may only run in a block made with enough room. With
// the label "Name" the label fills units 0 to 3, its null unit 4, and textAt_ is 5, where the
// value starts.
CInfoItem::CInfoItem(std::u16string_view label, std::u16string_view text, IUnknown* object, bool isObject)
    : object_(object), textAt_(label.size() + 1), isObject_(isObject) {
    *std::copy(label.begin(), label.end(), texts()) = u'\0';
    *std::copy(text.begin(), text.end(), texts() + textAt_) = u'\0';
}

ComPtr<IObjectInfo> CInfoItem::make(std::u16string_view label, std::u16string_view text, IUnknown* object,
                                    bool isObject) {
    // The 2 counts the two nulls: "Name" and "Bob" ask for 4 + 3 + 2 = 9 units.
    auto* item = new (TextRoom{label.size() + text.size() + 2}) CInfoItem(label, text, object, isObject);
    return ComPtr<IObjectInfo>(static_cast<IObjectInfo*>(item));
}

ComPtr<IObjectInfo> CInfoItem::make_Text(const char16_t* label, const char16_t* text) {
    return make(label ? label : u"", text ? text : u"", nullptr, false);
}

ComPtr<IObjectInfo> CInfoItem::make_Object(const char16_t* label, IUnknown* object) {
    return make(label ? label : u"", u"", object, true);
}

CInfoItem::~CInfoItem() = default;

HRESULT CInfoItem::query_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!isObject_) return E_FAIL;
    // An object row whose object is null answers for itself, so the caller then gets an interface
    // of the row.
    return object_ ? object_->QueryInterface(iid, out) : QueryInterface(iid, out);
}

HRESULT CInfoItem::get_Caption(const char16_t** kind, const char16_t** display) {
    if (kind) *kind = label();
    if (!isObject_) {
        if (display) *display = text();
        return S_OK;
    }
    const char16_t* value = nullptr;
    // An object without a string gives S_OK and a null display here, whereas get_String fails for
    // it.
    const HRESULT hr = get_ObjectRowText(object_.Get(), &value);
    if (display) *display = value;
    return hr;
}

// The text pointer must not be null; it is cleared first, so each early return leaves null.
HRESULT get_ObjectRowText(IUnknown* object, const char16_t** text) {
    *text = nullptr;
    ComPtr<IStringable> stringable;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&stringable))) || !stringable) return S_OK;
    return stringable->get_String(text);
}

// A row has no rows beneath it, which is a success with null, not an error.
HRESULT CInfoItem::get_Properties(IUnknown** out) {
    if (out) *out = nullptr;
    return S_OK;
}

HRESULT CInfoItem::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (!isObject_) {
        *text = this->text();
        return S_OK;
    }
    ComPtr<IStringable> stringable;
    if (!object_ || FAILED(object_->QueryInterface(IID_PPV_ARGS(&stringable))) || !stringable) return E_FAIL;
    return stringable->get_String(text);
}

HRESULT CInfoItem::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    // Only an object row can have an icon, and it comes from the object; otherwise the caller gets
    // E_FAIL and a null icon.
    ComPtr<IIconSource> source;
    if (!isObject_ || !object_ || FAILED(object_->QueryInterface(IID_PPV_ARGS(&source))) || !source)
        return E_FAIL;
    return source->get_Icon(icon);
}

HRESULT CInfoItem::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = 0;
    ComPtr<IIconSource> source;
    if (!isObject_ || !object_ || FAILED(object_->QueryInterface(IID_PPV_ARGS(&source))) || !source)
        return E_FAIL;
    return source->get_IconId(id);
}

namespace {

// Makes each row as an object into the rows.
class CRowObjects final : public CInfoRowSink {
public:
    // Keeps a reference to the caller's vector, which must outlive the sink.
    explicit CRowObjects(InfoRows& rows) : rows_(rows) {}
    void add_Text(const char16_t* label, const char16_t* text) override {
        rows_.push_back(CInfoItem::make_Text(label, text));
    }
    void add_Object(const char16_t* label, IUnknown* object) override {
        rows_.push_back(CInfoItem::make_Object(label, object));
    }
    // The object's own information is kept as it is, with a reference, and not wrapped in a new
    // row.
    void add_Info(IObjectInfo* info) override { rows_.emplace_back(info); }

private:
    InfoRows& rows_;
};

}  // namespace

void add_InfoItem(CInfoRowSink& rows, const char16_t* label, const char16_t* text) {
    // Null becomes an empty text because sinks are promised texts that are never null.
    rows.add_Text(label ? label : u"", text ? text : u"");
}

void add_InfoValue(CInfoRowSink& rows, const char16_t* label, LONG value, std::u16string_view prefix) {
    // Not formatted: rows with numbers are made for every person of an export.
    const text::DecimalText digits(value);
    boost::container::small_vector<char16_t, 64> text(prefix.begin(), prefix.end());
    text.insert(text.end(), digits.view().begin(), digits.view().end());
    // The sink takes a plain pointer, so the text needs its end: prefix "No. " and value 42 give
    // "No. 42" and a null.
    text.push_back(u'\0');
    add_InfoItem(rows, label, text.data());
}

void add_InfoFlag(CInfoRowSink& rows, const char16_t* label, bool flag) {
    add_InfoItem(rows, label, core::load_String(flag ? core::kTextYes : core::kTextNo));
}

void add_InfoObject(CInfoRowSink& rows, const char16_t* label, IUnknown* object) {
    ComPtr<IUnknown> identity;
    // COM gives one IUnknown pointer per object whichever interface is asked, so a sink can
    // compare objects by it. If the query yields nothing, the pointer passed in is used.
    if (object) object->QueryInterface(IID_PPV_ARGS(&identity));
    rows.add_Object(label ? label : u"", identity ? identity.Get() : object);
}

void add_ObjectInfo(CInfoRowSink& rows, IUnknown* object) {
    ComPtr<IObjectInfo> info;
    // Null objects and those without the interface add no row and report nothing.
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&info))) && info) rows.add_Info(info.Get());
}

void add_InfoItem(InfoRows& rows, const char16_t* label, const char16_t* text) {
    CRowObjects sink(rows);
    add_InfoItem(sink, label, text);
}

void add_InfoValue(InfoRows& rows, const char16_t* label, LONG value, std::u16string_view prefix) {
    CRowObjects sink(rows);
    add_InfoValue(sink, label, value, prefix);
}

void add_InfoFlag(InfoRows& rows, const char16_t* label, bool flag) {
    CRowObjects sink(rows);
    add_InfoFlag(sink, label, flag);
}

void add_InfoObject(InfoRows& rows, const char16_t* label, IUnknown* object) {
    CRowObjects sink(rows);
    add_InfoObject(sink, label, object);
}

void add_ObjectInfo(InfoRows& rows, IUnknown* object) {
    CRowObjects sink(rows);
    add_ObjectInfo(sink, object);
}

namespace {

// The rows themselves as the item source: a collection and each of its enumerators hold their own copy,
// which stays in place up to the rows' inline size, so that a collection is one object.
struct OwnRows {
    InfoRows rows;
    LONG count() const { return static_cast<LONG>(rows.size()); }
    // The index must lie from 0 to count() - 1.
    HRESULT get(LONG index, void** out) const {
        IObjectInfo* row = rows[static_cast<std::size_t>(index)].Get();
        return row ? row->QueryInterface(com::iid_of<IObjectInfo>, out) : E_FAIL;
    }
};

}  // namespace

HRESULT make_InfoCollection(REFIID iid, const InfoRows& rows, void** out) {
    // The temporary copy selects the overload that takes rows by move; passing rows itself would
    // call this function again.
    return make_InfoCollection(iid, InfoRows(rows), out);
}

HRESULT make_InfoCollection(REFIID iid, std::span<const ComPtr<IObjectInfo>> rows, void** out) {
    return make_InfoCollection(iid, InfoRows(rows.begin(), rows.end()), out);
}

HRESULT make_InfoCollection(REFIID iid, InfoRows&& rows, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    IObjectSequence* sequence = nullptr;
    HRESULT hr = core::make_Collection(&sequence, nullptr, OwnRows{std::move(rows)});
    if (FAILED(hr)) return hr;
    hr = sequence->QueryInterface(iid, out);
    // Drops the reference from making the sequence. After a successful query the caller's own
    // reference keeps it alive; after a failed one this frees it.
    sequence->Release();
    return hr;
}

HRESULT make_InfoCollection(REFIID iid, IInfoRowSource& source, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    InfoRows rows;
    CRowObjects sink(rows);
    const HRESULT hr = source.describe_Properties(sink);
    // On failure the rows gathered so far are dropped and out stays null.
    return FAILED(hr) ? hr : make_InfoCollection(iid, std::move(rows), out);
}

HRESULT hash_TextOrZero(LONG* out, const char16_t* text) {
    if (!out) return E_POINTER;
    *out = text ? core::hash_StringW(text) : 0;
    return S_OK;
}

HRESULT set_Value(LONG* out, LONG value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}
