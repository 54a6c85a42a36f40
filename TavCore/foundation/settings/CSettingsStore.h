// The base of the core's settings stores: the common library's store base, which keeps the current section
// (first "default") and the section stack, and builds every typed operation and the property-bag face on a
// store's six primitives.
#pragma once

#include "TavCommon/settings/CSettingsBase.h"

using CSettingsStore = CSettingsBase;
