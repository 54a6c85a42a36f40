// The fields of a table that apply to a set of objects: those that read a non-empty text from each of them.
//
//     ComPtr<IFieldFilter> filter;
//     create_FieldFilter(&filter, objects, allFields);
//     ComPtr<IFieldInfoList> usable;
//     filter->get_Fields(&usable);
#pragma once

#include "model/IFieldFilter.h"

// The filter with one reference in out; E_POINTER for a null out.
HRESULT create_FieldFilter(IFieldFilter** out, IObjectCollection* objects, IFieldInfoList* fields);
