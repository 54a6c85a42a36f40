// The placeholder a table dialog hands out while it builds its reference list; it adds no operation.
#pragma once

#include "platform/com/unknown.h"

struct IReferenceList : IUnknown {
    TAV_INTERFACE(IReferenceList, IUnknown, "F9BBF4F3-4516-4B8A-A61C-733F0379F1EA")
};
