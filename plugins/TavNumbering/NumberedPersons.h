// The persons a numbering run numbered, as a person set for the result page.
#pragma once

#include "model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "plugins/TavNumbering/Numbering.h"

namespace numbering {

// A person set over a copy of the run's result, in the result's order.
ComPtr<IPersonManager> make_NumberedPersons(const ResultSet& result);

}  // namespace numbering
