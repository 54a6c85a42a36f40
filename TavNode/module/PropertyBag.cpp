/*
 * Packs a getter's flag into a VARIANT.
 */
#include "TavNode/module/PropertyBag.h"

namespace node {

HRESULT set_BoolResult(VARIANT* value, bool flag, HRESULT result) {
    if (SUCCEEDED(result) && value) {
        // Frees a string or object still held, which overwriting vt would leak.
        VariantClear(value);
        value->vt = VT_BOOL;
        value->boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return result;
}

}  // namespace node
