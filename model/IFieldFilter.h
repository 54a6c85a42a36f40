// The fields that apply to every object of a set: a filter over a full field list. Shares its IID with
// IEnumFieldInfo (and ITableConfig); each object answers only in its own role. The filter also answers
// IStringable with the text of its objects collection.
#pragma once

#include "platform/com/unknown.h"

struct IFieldInfoList;
struct IObjectCollection;

struct IFieldFilter : IUnknown {
    TAV_INTERFACE(IFieldFilter, IUnknown, "5CC2DED0-BF5C-4A30-B8A2-3347ECBA3656")
    // A new list of the fields that give a non-empty text for every object, in the order of the source.
    virtual HRESULT get_Fields(IFieldInfoList** out) = 0;
    // Either may be null.
    [[nodiscard]] virtual HRESULT set_Sources(IObjectCollection* objects, IFieldInfoList* fields) = 0;
};
