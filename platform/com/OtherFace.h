// Faces that another object serves with its own count: a control an object holds, a map it shares. The
// query_Face hook hands out an object's own faces (borrowed, under the object's count), so a class that also
// answers ids with another object keeps a QueryInterface and asks that object for those ids first:
//
//     HRESULT QueryInterface(REFIID iid, void** out) override {
//         // The chart's faces are the chart control's, with its count.
//         const HRESULT hr = com::query_Other(&chart_, {IID_ISelection, IID_IExport}, iid, out);
//         return hr != E_NOINTERFACE ? hr : CEditDlg::QueryInterface(iid, out);
//     }
#pragma once

#include <algorithm>
#include <initializer_list>

#include "platform/com/unknown.h"

namespace com {

// The other object's answer (with its reference) when iid is one of ids; E_NOINTERFACE for any other id and
// without the other object, E_POINTER without out. out is null unless the other object answers.
inline HRESULT query_Other(IUnknown* other, std::initializer_list<IID> ids, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!other || std::find(ids.begin(), ids.end(), iid) == ids.end()) return E_NOINTERFACE;
    return other->QueryInterface(iid, out);
}

}  // namespace com
