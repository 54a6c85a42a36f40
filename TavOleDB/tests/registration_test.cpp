// Registering and unregistering the provider in a private registry, and its class object and unloading.
#include <gtest/gtest.h>

#include "TavOleDB/tests/ProviderLibrary.h"
#include "platform/registry/registry.h"

namespace oledbtest {
namespace {

// Calls the exported functions of the loaded library directly and checks their effects from
// outside. Registration is verified by reading back the keys under HKEY_CLASSES_ROOT, which
// ProviderTest redirects to a private folder, then repeated over a leftover key and finally
// undone. The second test follows the library's count of living objects and locks through
// can_UnloadNow, which is shared by the whole process because the library is loaded once; an
// object left alive elsewhere would change its answers.
class RegistrationTest : public ProviderTest {};

constexpr char16_t kClassKey[] = u"CLSID\\{1684874E-3D4A-4529-994E-7058EF7A85FE}";

// A null name reads the default value of the key. A missing key, a value that is not REG_SZ or one
// too long for the buffer gives "<missing>", which differs from an empty value.
std::u16string read_Text(const std::u16string& key, const char16_t* name) {
    char16_t buffer[1024] = {};
    // The size is in bytes, 2048 for the 1024 characters, as RegGetValueW expects.
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return u"<missing>";
    return buffer;
}

// Opens the key just to learn whether it is there and closes it at once.
bool key_Exists(const std::u16string& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

TEST_F(RegistrationTest, RegistersAndUnregistersTheProvider) {
    const std::u16string key = kClassKey;
    ASSERT_EQ(provider().register_Server(), S_OK);
    EXPECT_EQ(read_Text(key, nullptr), u"GEDCOM OLE DB Provider");
    EXPECT_EQ(read_Text(key + u"\\InprocServer32", nullptr), provider().path);
    EXPECT_EQ(read_Text(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_EQ(read_Text(key + u"\\ProgID", nullptr), u"TavOleDB.GEDCOM.1");
    EXPECT_EQ(read_Text(key + u"\\VersionIndependentProgID", nullptr), u"TavOleDB.GEDCOM");
    EXPECT_EQ(read_Text(key + u"\\OLE DB Provider", nullptr), u"GEDCOM OLE DB Provider");
    EXPECT_EQ(read_Text(key + u"\\TypeLib", nullptr), u"{2ED0CAC8-9CB2-4C1C-8E85-D139E5BD3959}");
    DWORD services = 0, size = sizeof services;
    EXPECT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), u"OLEDB_SERVICES", RRF_RT_REG_DWORD, nullptr,
                           &services, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(services, 0xFFFFFFFFu);
    EXPECT_EQ(read_Text(u"TavOleDB.GEDCOM\\CurVer", nullptr), u"TavOleDB.GEDCOM.1");
    EXPECT_EQ(read_Text(u"TavOleDB.GEDCOM.1\\CLSID", nullptr), u"{1684874E-3D4A-4529-994E-7058EF7A85FE}");
    EXPECT_EQ(read_Text(u"GEDCOM OLE DB Provider\\CLSID", nullptr),
              u"{1684874E-3D4A-4529-994E-7058EF7A85FE}");
    // The type library is registered under the path of the provider library itself.
    EXPECT_EQ(read_Text(u"TypeLib\\{2ED0CAC8-9CB2-4C1C-8E85-D139E5BD3959}\\1.0\\0\\linux64", nullptr),
              provider().path);

    // A key left over from an older registration under the class is removed first.
    HKEY stale = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, (key + u"\\Stale").c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &stale, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(stale);
    // Registering over an existing registration succeeds, so no unregistering is needed in
    // between.
    ASSERT_EQ(provider().register_Server(), S_OK);
    EXPECT_FALSE(key_Exists(key + u"\\Stale"));

    // Another class under CLSID is not touched; unregistering twice succeeds.
    HKEY other = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-0000-0000-0000-0000000000AA}", 0, nullptr,
                              0, KEY_WRITE, nullptr, &other, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(other);
    EXPECT_EQ(provider().unregister_Server(), S_OK);
    EXPECT_EQ(provider().unregister_Server(), S_OK);
    // The class, both program ids, the provider name and the type library must be gone, while the
    // foreign class checked below stays.
    for (const char16_t* gone :
         {kClassKey, u"TavOleDB.GEDCOM", u"TavOleDB.GEDCOM.1", u"GEDCOM OLE DB Provider",
          u"TypeLib\\{2ED0CAC8-9CB2-4C1C-8E85-D139E5BD3959}"})
        EXPECT_FALSE(key_Exists(gone)) << std::string(gone, gone + 10).size();
    EXPECT_TRUE(key_Exists(u"CLSID\\{00000000-0000-0000-0000-0000000000AA}"));
}

TEST_F(RegistrationTest, ClassObjectAndUnloading) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(provider().get_ClassObject(CLSID_GEDCOM, IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IClassFactory> again;
    EXPECT_EQ(provider().get_ClassObject(CLSID_GEDCOM, IID_PPV_ARGS(&again)), S_OK);
    // Repeated requests return one shared class object.
    EXPECT_EQ(factory.Get(), again.Get());
    // The namespace view's class is registered by the product but has no class object here.
    const CLSID view = com::make_guid("076E11AC-CA54-44B9-A286-0041054D5EB5");
    EXPECT_EQ(provider().get_ClassObject(view, IID_PPV_ARGS(&again)), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(provider().get_ClassObject(CLSID_GEDCOM, IID_IClassFactory, nullptr), E_POINTER);

    // The test still holds the class object here, so a reference to it does not keep the library
    // loaded; a living data source or LockServer does.
    EXPECT_EQ(provider().can_UnloadNow(), S_OK);
    {
        ComPtr<IDBInitialize> source = new_Source();
        EXPECT_EQ(provider().can_UnloadNow(), S_FALSE);
    }
    EXPECT_EQ(provider().can_UnloadNow(), S_OK);
    factory->LockServer(TRUE);
    EXPECT_EQ(provider().can_UnloadNow(), S_FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(provider().can_UnloadNow(), S_OK);

    // An aggregating consumer gets the inner unknown, and only when it asks for IUnknown.
    ComPtr<IDBInitialize> outerSource = new_Source();
    ComPtr<IUnknown> inner;
    // The data source stands in as the outer object. COM lets an aggregated object hand out just
    // its inner IUnknown at creation, so the request for IDBInitialize below is refused. inner is
    // declared after outerSource and thus released before it.
    EXPECT_EQ(factory->CreateInstance(outerSource.Get(), IID_IUnknown, &inner), S_OK);
    ComPtr<IDBInitialize> refused;
    EXPECT_EQ(factory->CreateInstance(outerSource.Get(), IID_PPV_ARGS(&refused)), CLASS_E_NOAGGREGATION);
}

}  // namespace
}  // namespace oledbtest
