/*
 * Puts several standard interfaces on one object and checks that each is found under its published
 * id. The test starts from the property bag, queries its way to the other faces, and returns to
 * the same bag through QueryService.
 */
#include <gtest/gtest.h>

#include "platform/com/ComObject.h"
#include "platform/com/connection.h"
#include "platform/com/persist.h"
#include "platform/com/propbag.h"
#include "platform/com/service.h"

namespace {

constexpr GUID kService = com::make_guid("5B0E7A21-0000-4000-8000-000000000030");

// One object with the faces a settings object of the libraries carries.
class CSettings : public com::ComObject<IPropertyBag, IPersistStreamInit, IServiceProvider> {
public:
    // Converts the fixed text 7 to the type the caller has set in value->vt, so that must be
    // filled in beforehand.
    HRESULT Read(LPCOLESTR, VARIANT* value, IErrorLog*) override {
        com::Variant v(u"7");
        return VariantChangeType(value, &v, 0, value->vt);
    }
    HRESULT Write(LPCOLESTR, VARIANT*) override { return S_OK; }
    HRESULT GetClassID(CLSID* clsid) override {
        *clsid = GUID_NULL;
        return S_FALSE;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return S_OK; }
    HRESULT Save(IStream*, BOOL) override { return S_OK; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT InitNew() override { return S_OK; }
    // Serves kService from the object's own faces. Any other service is refused with a null result
    // before iid is looked at.
    HRESULT QueryService(REFGUID service, REFIID iid, void** out) override {
        if (service != kService) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return InternalQueryInterface(iid, out);
    }
};

TEST(ComInterfaces, FacesAnswerTheirStandardIds) {
    auto settings = com::make_object<CSettings>();
    IPropertyBag* bag = settings.Get();

    ComPtr<IPersist> persist;
    ASSERT_EQ(bag->QueryInterface(IID_IPersist, &persist), S_OK);
    ComPtr<IPersistStreamInit> init;
    ASSERT_EQ(bag->QueryInterface(IID_PPV_ARGS(&init)), S_OK);
    // IPersist is answered as the base of IPersistStreamInit, hence the same pointer.
    EXPECT_EQ(static_cast<IPersist*>(init.Get()), persist.Get());
    ComPtr<IPersistStream> stream;
    // IPersistStreamInit does not derive from IPersistStream, so having the one does not answer
    // for the other.
    EXPECT_EQ(bag->QueryInterface(IID_PPV_ARGS(&stream)), E_NOINTERFACE);

    ComPtr<IServiceProvider> provider;
    ASSERT_EQ(bag->QueryInterface(IID_PPV_ARGS(&provider)), S_OK);
    ComPtr<IPropertyBag> served;
    ASSERT_EQ(provider->QueryService(kService, &served), S_OK);
    EXPECT_EQ(served.Get(), bag);
    ComPtr<IPropertyBag> none;
    EXPECT_EQ(provider->QueryService(GUID_NULL, &none), E_NOINTERFACE);

    com::Variant value(0);
    EXPECT_EQ(served->Read(u"x", &value, nullptr), S_OK);
    EXPECT_EQ(value.lVal, 7);

    // Callers built elsewhere ask for exactly these values, so they are compared as text with the
    // declared ids.
    EXPECT_EQ(com::to_String(IID_IPersistStreamInit), "{7FD52380-4E07-101B-AE2D-08002B2EC713}");
    EXPECT_EQ(com::to_String(IID_IPropertyBag2), "{22F55882-280B-11D0-A8A9-00A0C90C2004}");
    EXPECT_EQ(com::to_String(IID_IPropertyNotifySink), "{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");
}

}  // namespace
