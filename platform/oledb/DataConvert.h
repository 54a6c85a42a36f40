// The data conversion library: converts a provider's cell values to the types a consumer's bindings ask for.
// Wide texts convert to every text, number, Boolean and VARIANT type; fixed-size values convert to their own
// type and to text.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/oledb/interfaces.h"

namespace oledb {

// A new conversion object with one reference.
ComPtr<IDataConvert> new_DataConvert();

// Whether a value of the one type converts to the other; references, arrays and vectors never do.
bool can_Convert(DBTYPE from, DBTYPE to);

}  // namespace oledb
