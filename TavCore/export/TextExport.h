// The exporter for plain-text and word-processor output: the linear report of a person set as a text file.
#pragma once

#include "model/IExport.h"

struct IPersonManager;

namespace core {
class CFamilyTree;
}

// A new text exporter with one reference for the persons; the tree shows the progress. E_INVALIDARG and a
// null out when out is null or the object cannot be made.
HRESULT create_TextExporter(IPersonManager* persons, core::CFamilyTree* tree, IExport** out);
