// The columns of the event table: one field description for each editable value of an event (date, place,
// cause, pictures, sources, note). A description reads the value of a row's event, gives its text and
// editor kind, and writes a text into it through its value face (IFieldValue). Asked for IText it hands out
// a text adapter over the cell, asked for IObjectDrop a cell that takes dropped data.
#pragma once

#include <string>

#include "model/IEvent.h"
#include "model/IFieldInfo.h"
#include "model/IFieldValue.h"
#include "model/ITableConfig.h"
#include "platform/com/ComObject.h"

namespace eventtable {

// Editor kinds: the dialog kind that edits such a value.
inline constexpr LONG kTextKind = 0, kDateKind = 1, kPicturesKind = 2, kSourcesKind = 37, kNoteKind = 42;

enum class EventColumn { date, place, cause, pictures, sources, note };

class CEventField final : public com::ComObject<IFieldInfo, IFieldValue> {
public:
    explicit CEventField(EventColumn column) : column_(column) {}

    // IFieldInfo: get_Value answers the cell object in the asked interface, the proposal list of a text
    // column (IFeatureList), a text adapter (IText) or a bound cell (IObjectDrop).
    HRESULT get_Value(REFIID iid, void** value, IUnknown* row) override;
    // The column title.
    HRESULT get_Name(const char16_t** name) override;
    // The display text of the row's value; fails when the value cannot be read.
    HRESULT get_Text(const char16_t** text, IUnknown* row) override;
    // The editor kind (this slot is a table column's width elsewhere).
    HRESULT get_Width(LONG* kind) override;
    HRESULT compare_Objects(LONG*, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Fields(IFieldInfoList**) override { return E_NOTIMPL; }

    // IFieldValue
    HRESULT put_Value(const char16_t* value, IUnknown* row) override;
    HRESULT clear_Value(IUnknown* row) override;

    // The row object's event.
    static HRESULT get_Event(IUnknown* row, IEvent** out);
    // The value that the column reads from the row's event (null for an empty place or cause).
    HRESULT get_CellObject(IUnknown* row, IUnknown** out);
    EventColumn column() const { return column_; }
    static UINT title_Id(EventColumn column);
    static LONG editor_Kind(EventColumn column);

private:
    EventColumn column_;
    std::u16string title_, text_;
};

// The six descriptions in column order as a field set.
HRESULT create_EventFields(IFieldSet** out);

// The editor kind of a field description (its get_Width slot); -1 when it gives none.
LONG editor_KindOf(IFieldInfo* field);

}  // namespace eventtable
