// Helpers shared by the variant sources; not part of the layer's interface.
#pragma once

#include "platform/com/variant.h"

namespace com::detail {

// The variant types this layer stores, copies and converts.
bool is_SupportedType(VARTYPE type);

// Parses a date text as VarDateFromStr does (no flags); DISP_E_TYPEMISMATCH when it is not a date.
HRESULT parse_Date(std::u16string_view text, DATE* out);

// Whether a number is inside the range of dates (years 100 to 9999).
bool is_DateInRange(double value);

}  // namespace com::detail
