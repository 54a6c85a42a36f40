// Field sets made by the table dialogs: a set over given fields, and a set restricted to the fields every
// person of a person set has.
#pragma once

#include <vector>

#include "model/IFieldInfo.h"
#include "model/ITableConfig.h"
#include "platform/com/ComPtr.h"

struct IPersonManager;

// A new field set whose field list gives the fields in order; E_INVALIDARG when it cannot be made.
HRESULT make_FieldSet(std::vector<ComPtr<IFieldInfo>> fields, IFieldSet** out);
// The fields of the set in order, less every field whose text fails or is empty for a person of the set.
HRESULT restrict_FieldSet(IFieldSet** out, IPersonManager* persons, IFieldSet* fields);
// The fields of a field list, in order.
std::vector<ComPtr<IFieldInfo>> fields_Of(IFieldSet* set);
