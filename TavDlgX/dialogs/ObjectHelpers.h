// What the dialogs do with an object of the family file through one of its interfaces (configure, load, save,
// copy, clone, compare, create, open and save as a document), and the cursor with which they walk its
// collections. The operations are the core's own, linked into this library; held interfaces and images are
// ComPtrs, whose Attach and Reset take over and release them.
#pragma once

#include "TavCore/foundation/objects/ObjectOperations.h"
#include "platform/com/EnumCursor.h"
