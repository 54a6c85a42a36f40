#include "TavDlgX/windows/GdiFunctions.h"

#include "platform/gdi/gdi.h"

const GdiFunctions& load_GdiFunctions() {
    // The platform's drawing layer has every one of them.
    static const GdiFunctions functions{&::AngleArc,          &::PolyPolyline,         &::GetWorldTransform,
                                        &::SetWorldTransform, &::ModifyWorldTransform, &::CombineTransform,
                                        &::SetGraphicsMode};
    return functions;
}
