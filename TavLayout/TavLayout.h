// The layout library: layouters that hand a chart's graph to an installed Graphviz and read its placements
// back. Kinds of the program layouter: 0 dot, 1 neato, 2 fdp, 3 circo, 4 twopi.
#pragma once

#include "TavLayout/LayoutInterfaces.h"
#include "platform/win/export.h"

extern "C" {
// Lays out with "dot".
TAV_EXPORT HRESULT CreateDotLayouter(ILayouter** out);
// A layouter over the program of the kind; it also answers IRemoteVersion, the installed Graphviz's version
// (get_Version with four null pointers fails when Graphviz cannot be found). E_INVALIDARG for another kind.
TAV_EXPORT HRESULT CreateExeLayouter(IUnknown** out, int kind);
}
