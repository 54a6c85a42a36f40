/*
 * Maps the columns of the event grid to the values of a row's event. A request names a row object;
 * the field takes the event from it, fetches the date, place, cause, pictures, sources or note
 * that its column stands for, and then reads, writes or clears that value. Text adapters and drop
 * cells are thin objects that hold a field and a row and call back into the field, so writes
 * through them end in put_Value. Returned text lives in buffers of the field, one for titles and
 * one for cell texts, which the next call of the same kind overwrites.
 */
#include "TavDlgX/eventtable/EventFields.h"

#include <vector>

#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/app/DlgXModule.h"
#include "model/IDate.h"
#include "model/IEditDialog.h"
#include "model/IEnumFieldInfo.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/IFieldInfoList.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "model/IObjectDrop.h"
#include "model/ISourceable.h"
#include "model/IText.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

namespace eventtable {

namespace {

// The order here is the order in which the field set lists its fields.
constexpr EventColumn kColumns[] = {EventColumn::date,     EventColumn::place,   EventColumn::cause,
                                    EventColumn::pictures, EventColumn::sources, EventColumn::note};

// Place and cause are written through the event itself and are the columns that offer a proposal
// list.
bool is_TextColumn(EventColumn column) {
    return column == EventColumn::place || column == EventColumn::cause;
}

// The cell of one row as an editable text: reads through the field's text, writes through its value face.
class CCellText final : public com::ComObject<IText, IEditDialog> {
public:
    // Both references are held, so the adapter stays usable after the caller has let go of the
    // field and the row.
    CCellText(CEventField* field, IUnknown* row) : field_(field), row_(row) {}
    // The returned pointer leads into the field's own buffer, which all rows of the column share:
    // reading a second row through the same field replaces the text of the first, so copy it
    // before the next read.
    HRESULT get_Text(const char16_t** text) override { return field_->get_Text(text, row_.Get()); }
    HRESULT put_Text(const char16_t* text) override { return field_->put_Value(text, row_.Get()); }
    HRESULT set_Objects(IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT is_Modified() override { return E_NOTIMPL; }
    HRESULT validate() override { return E_NOTIMPL; }
    HRESULT apply() override { return E_NOTIMPL; }
    HRESULT reset() override { return E_NOTIMPL; }

private:
    ComPtr<CEventField> field_;
    ComPtr<IUnknown> row_;
};

// The cell of one row taking dropped or pasted data: the data's text becomes the value.
class CBoundCell final : public com::ComObject<IObjectDrop> {
public:
    CBoundCell(CEventField* field, IUnknown* row) : field_(field), row_(row) {}
    // The changed flag is cleared first and set only after the field has taken the text, so a
    // caller sees FALSE on each failure. In the pictures column put_Value calls add_Image, so a
    // drop there adds to the list.
    HRESULT drop_Data(IUnknown* data, BOOL* changed) override {
        if (changed) *changed = FALSE;
        std::u16string text;
        HRESULT hr = text_Of(data, text);
        if (FAILED(hr) || FAILED(hr = field_->put_Value(text.c_str(), row_.Get()))) return hr;
        if (changed) *changed = TRUE;
        return S_OK;
    }
    // Looks only at whether the data yields a text; the column and the row are not asked, so
    // put_Value can still refuse a drop that was answered with S_OK here.
    HRESULT can_Drop(IUnknown* data) override {
        std::u16string text;
        return SUCCEEDED(text_Of(data, text)) ? S_OK : S_FALSE;
    }

private:
    // Tries IText first and falls back to IStringable, also when IText exists but its get_Text
    // fails. A null string from a successful call counts as empty text, not as a failure.
    static HRESULT text_Of(IUnknown* data, std::u16string& text) {
        if (!data) return E_INVALIDARG;
        const char16_t* value = nullptr;
        ComPtr<IText> editable;
        ComPtr<IStringable> stringable;
        const bool editableText =
            SUCCEEDED(data->QueryInterface(IID_PPV_ARGS(&editable))) && SUCCEEDED(editable->get_Text(&value));
        if (!editableText && (FAILED(data->QueryInterface(IID_PPV_ARGS(&stringable))) ||
                              FAILED(stringable->get_String(&value))))
            return E_NOINTERFACE;
        // The text is copied because the interfaces that supplied the pointer are released on
        // return.
        text = value ? value : u"";
        return S_OK;
    }

    ComPtr<CEventField> field_;
    ComPtr<IUnknown> row_;
};

class CEventFieldSet final : public com::ComObject<IFieldSet> {
public:
    CEventFieldSet() {
        for (EventColumn column : kColumns)
            fields_.push_back(com::make_object<CEventField>(column));
    }
    HRESULT get_Fields(IFieldInfoList** out) override {
        if (!out) return E_POINTER;
        // The collection works on a pointer to fields_, not on a copy, so this set has to outlive
        // it; the set's own IUnknown is passed along with the pointer.
        return core::make_Collection(
            out, get_Unknown(), core::NodeItems<std::vector<ComPtr<IFieldInfo>>, tables::AsIs>{&fields_});
    }

private:
    std::vector<ComPtr<IFieldInfo>> fields_;
};

// An event without a place or cause gives a null feature with a success code; that is an empty
// text here, not an error.
HRESULT feature_Text(IFeature* feature, const char16_t** text) {
    if (!feature) {
        *text = u"";
        return S_OK;
    }
    return feature->get_Text(text);
}

}  // namespace

// String resource ids of the titles. Zero is reached only by a value outside the enumeration.
UINT CEventField::title_Id(EventColumn column) {
    switch (column) {
        case EventColumn::date:
            return 4163;
        case EventColumn::place:
            return 4134;
        case EventColumn::cause:
            return 4141;
        case EventColumn::pictures:
            return 4162;
        case EventColumn::sources:
            return 4154;
        case EventColumn::note:
            return 4151;
    }
    return 0;
}

LONG CEventField::editor_Kind(EventColumn column) {
    switch (column) {
        case EventColumn::date:
            return kDateKind;
        case EventColumn::place:
        case EventColumn::cause:
            return kTextKind;
        case EventColumn::pictures:
            return kPicturesKind;
        case EventColumn::sources:
            return kSourcesKind;
        case EventColumn::note:
            return kNoteKind;
    }
    return -1;
}

// The out pointer is cleared before the row is looked at, so it is null after a failure on a
// missing row.
HRESULT CEventField::get_Event(IUnknown* row, IEvent** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return row ? row->QueryInterface(IID_PPV_ARGS(out)) : E_INVALIDARG;
}

// Success does not promise an object: when the event's getter succeeds with null, the result is
// S_OK and a null out pointer. Callers have to test both, as get_Text and put_Value do.
HRESULT CEventField::get_CellObject(IUnknown* row, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IEvent> event;
    HRESULT hr = get_Event(row, &event);
    if (FAILED(hr)) return hr;
    // The value comes in by reference and the getter that fills it runs as the second argument, so
    // it is filled by the time this body runs. Detach hands its reference to the caller without
    // another AddRef.
    auto hand_Out = [out](auto& value, HRESULT result) {
        if (SUCCEEDED(result) && value) *out = value.Detach();
        return result;
    };
    switch (column_) {
        case EventColumn::date: {
            ComPtr<IDate> date;
            return hand_Out(date, event->get_Date(&date));
        }
        case EventColumn::place: {
            ComPtr<IFeature> place;
            // The event's getter serves the value and the proposal list through two out
            // parameters; null skips the list here, and get_Value skips the value in the same way.
            return hand_Out(place, event->get_Place(&place, nullptr));
        }
        case EventColumn::cause: {
            ComPtr<IFeature> cause;
            return hand_Out(cause, event->get_Cause(&cause, nullptr));
        }
        case EventColumn::pictures: {
            ComPtr<IImageManager> images;
            return hand_Out(images, event->get_Images(&images));
        }
        case EventColumn::sources: {
            ComPtr<ISourceable> sources;
            return hand_Out(sources, event->get_Sources(&sources));
        }
        case EventColumn::note: {
            ComPtr<INote> note;
            return hand_Out(note, event->get_Note(&note));
        }
    }
    return E_FAIL;
}

// The order of the tests matters. IText and IObjectDrop are answered with adapters before the row
// is examined, so a row that is no event shows up only when the adapter is used. They also hide an
// IText of the cell object itself, which is why put_Value and clear_Value start from
// get_CellObject: going through here would lead from the adapter back into put_Value.
HRESULT CEventField::get_Value(REFIID iid, void** value, IUnknown* row) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (iid == com::iid_of<IText>)
        return com::create_object<CCellText, com::FailureAs<E_INVALIDARG>>(reinterpret_cast<IText**>(value),
                                                                           this, row);
    if (iid == com::iid_of<IObjectDrop>)
        return com::create_object<CBoundCell, com::FailureAs<E_INVALIDARG>>(
            reinterpret_cast<IObjectDrop**>(value), this, row);
    ComPtr<IEvent> event;
    HRESULT hr = get_Event(row, &event);
    if (FAILED(hr)) return hr;
    // For the other columns this request falls through to the cell object, which may or may not
    // know the interface.
    if (iid == com::iid_of<IFeatureList> && is_TextColumn(column_)) {
        ComPtr<IFeatureList> list;
        hr = column_ == EventColumn::place ? event->get_Place(nullptr, &list)
                                           : event->get_Cause(nullptr, &list);
        // A success without a list becomes a failure, so a caller that gets a success code can use
        // the pointer.
        if (SUCCEEDED(hr) && !list) hr = E_FAIL;
        if (SUCCEEDED(hr)) *value = list.Detach();
        return hr;
    }
    if (iid == com::iid_of<IEvent>) {
        *value = event.Detach();
        return S_OK;
    }
    ComPtr<IUnknown> cell;
    if (FAILED(hr = get_CellObject(row, &cell))) return hr;
    // Unlike get_CellObject, an empty value is a failure here: asking for IUnknown on an event
    // without a place gives E_FAIL.
    return cell ? cell->QueryInterface(iid, value) : E_FAIL;
}

// The title is loaded anew on each call and kept in title_, so the pointer holds until the next
// call. A string that cannot be loaded gives an empty title and still S_OK.
HRESULT CEventField::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    const char16_t* text = load_String(title_Id(column_));
    title_ = text ? text : u"";
    *name = title_.c_str();
    return S_OK;
}

// On failure the out pointer is null and text_ keeps its former content; on success the pointer is
// never null.
HRESULT CEventField::get_Text(const char16_t** text, IUnknown* row) {
    if (!text) return E_POINTER;
    *text = nullptr;
    ComPtr<IUnknown> cell;
    HRESULT hr = get_CellObject(row, &cell);
    if (FAILED(hr)) return hr;
    const char16_t* value = nullptr;
    switch (column_) {
        case EventColumn::date: {
            ComPtr<IDate> date;
            hr = cell ? cell.As(&date) : E_FAIL;
            if (SUCCEEDED(hr)) hr = date->get_Text(&value);
            break;
        }
        case EventColumn::place:
        case EventColumn::cause: {
            ComPtr<IFeature> feature;
            // The result of the query is ignored on purpose of the next call: without a feature
            // the pointer stays null and feature_Text answers with an empty string.
            if (cell) cell.As(&feature);
            hr = feature_Text(feature.Get(), &value);
            break;
        }
        case EventColumn::note: {
            ComPtr<INote> note;
            hr = cell ? cell.As(&note) : E_FAIL;
            if (SUCCEEDED(hr)) hr = note->get_Text(&value);
            break;
        }
        case EventColumn::pictures:
        case EventColumn::sources: {
            // Lists give their text as objects; an empty list has none.
            ComPtr<IStringable> stringable;
            // A missing list object is an error, while a list object that gives no string is
            // simply shown as empty.
            if (!cell)
                hr = E_FAIL;
            else if (FAILED(cell.As(&stringable)) || FAILED(stringable->get_String(&value)))
                value = u"";
            break;
        }
    }
    if (FAILED(hr)) return hr;
    // The string belongs to the object that cell still holds, so it has to be copied before cell
    // is released at the end of the method.
    text_ = value ? value : u"";
    *text = text_.c_str();
    return S_OK;
}

HRESULT CEventField::get_Width(LONG* kind) {
    if (!kind) return E_POINTER;
    *kind = editor_Kind(column_);
    return S_OK;
}

// A null text is treated as an empty one. Place and cause go to the event first, because an event
// without them has no cell object to write into; the remaining columns need an existing object and
// fail with E_FAIL without one.
HRESULT CEventField::put_Value(const char16_t* value, IUnknown* row) {
    ComPtr<IEvent> event;
    HRESULT hr = get_Event(row, &event);
    if (FAILED(hr)) return hr;
    if (!value) value = u"";
    switch (column_) {
        case EventColumn::place:
            return event->set_Place(value);
        case EventColumn::cause:
            return event->set_Cause(value);
        default:
            break;
    }
    ComPtr<IUnknown> cell;
    if (FAILED(hr = get_CellObject(row, &cell))) return hr;
    if (!cell) return E_FAIL;
    switch (column_) {
        case EventColumn::date: {
            ComPtr<IDate> date;
            return FAILED(hr = cell.As(&date)) ? hr : date->put_Text(value);
        }
        case EventColumn::pictures: {
            ComPtr<IImageManager> images;
            // Adds the picture named by the text to the list instead of replacing what is there;
            // clear_Value is the way to empty it.
            return FAILED(hr = cell.As(&images)) ? hr : images->add_Image(value, nullptr);
        }
        case EventColumn::sources: {
            // This is the IText of the sources object itself, not the adapter that get_Value
            // creates for the same interface.
            ComPtr<IText> sources;
            return FAILED(hr = cell.As(&sources)) ? hr : sources->put_Text(value);
        }
        case EventColumn::note: {
            ComPtr<INote> note;
            return FAILED(hr = cell.As(&note)) ? hr : note->put_Text(value);
        }
        default:
            return E_FAIL;
    }
}

// Place and cause are cleared by writing an empty text. Other values are first asked to reset
// themselves through IEditDialog, and the result of that reset is final: the fallbacks below run
// only when the interface is absent.
HRESULT CEventField::clear_Value(IUnknown* row) {
    if (is_TextColumn(column_)) return put_Value(u"", row);
    ComPtr<IUnknown> cell;
    HRESULT hr = get_CellObject(row, &cell);
    if (FAILED(hr) || !cell) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IEditDialog> resettable;
    if (SUCCEEDED(cell.As(&resettable))) return resettable->reset();
    // Values that cannot reset themselves are emptied by their own operations.
    ComPtr<IDate> date;
    ComPtr<IImageManager> images;
    ComPtr<INote> note;
    ComPtr<IText> text;
    // The first interface that the object supports decides, so an object with several of them is
    // emptied by the earliest in this order.
    if (SUCCEEDED(cell.As(&date))) return date->put_Packed(0);
    if (SUCCEEDED(cell.As(&images))) return images->clear();
    if (SUCCEEDED(cell.As(&note))) return note->put_Text(nullptr);
    if (SUCCEEDED(cell.As(&text))) return text->put_Text(nullptr);
    return E_NOINTERFACE;
}

HRESULT create_EventFields(IFieldSet** out) {
    return com::create_object<CEventFieldSet, com::FailureAs<E_INVALIDARG>>(out);
}

// The extra return matters when get_Width fails after writing to its argument: the caller still
// gets -1.
LONG editor_KindOf(IFieldInfo* field) {
    LONG kind = -1;
    if (!field || FAILED(field->get_Width(&kind))) return -1;
    return kind;
}

}  // namespace eventtable
