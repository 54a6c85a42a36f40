// The fast picture: a placeholder adaptor that, while "Enabled", fills its rectangle with light grey instead
// of drawing the content below it.
#pragma once

#include <span>

#include "TavCommon/pictures/CTavPictureAdaptor.h"
#include "platform/com/ComExtension.h"
#include "platform/com/propbag.h"

class CTavFastPicture : public com::ComExtension<CTavPictureAdaptor, IPropertyBag2, IPropertyBag> {
public:
    explicit CTavFastPicture(IResettablePicture* next) : ComExtension(next) {}

    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) override;

    // IPropertyBag over the property map.
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    HRESULT Write(LPCOLESTR name, VARIANT* value) override;

    // IPropertyBag2: only the count is answered.
    HRESULT Read(ULONG count, PROPBAG2* properties, IErrorLog* log, VARIANT* values,
                 HRESULT* results) override;
    HRESULT Write(ULONG count, PROPBAG2* properties, VARIANT* values) override;
    HRESULT CountProperties(ULONG* count) override;
    HRESULT GetPropertyInfo(ULONG first, ULONG count, PROPBAG2* properties, ULONG* fetched) override;
    HRESULT LoadObject(LPCOLESTR name, DWORD hint, IUnknown* object, IErrorLog* log) override;

    bool is_Enabled() const { return enabled_; }

private:
    struct Property;
    static std::span<const Property> properties();
    static const Property* find_Property(LPCOLESTR name);
    HRESULT get_Enabled(VARIANT* value);
    HRESULT put_Enabled(const VARIANT* value);

    bool enabled_ = false;
};
