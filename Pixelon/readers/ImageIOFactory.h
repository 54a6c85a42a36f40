// The factory of the row-processing wrappers (half-size writer and reader, inverting writer) and the copy
// of every row of a reader into a writer.
#pragma once

#include "Pixelon/readers/IRowProcessor.h"

namespace pixelon {

HRESULT create_ImageIOFactory(IImageIOFactory** out);

// Copies the rows of an opened reader into an opened writer, at most rowsPerChunk at a time. A reader that
// runs dry before its height makes the copy fail.
HRESULT copy_Rows(IImageWriter* writer, IImageReader* reader, unsigned rowsPerChunk);

}  // namespace pixelon
