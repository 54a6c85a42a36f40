// The text export object: its faces, the references it holds on its options and object, and its settings.
#include <gtest/gtest.h>

#include "TavCommon/settings/Properties.h"
#include "TavCore/export/TextExport.h"
#include "model/ICloneable.h"
#include "platform/com/ComObject.h"
#include "platform/testing/TempFolder.h"

namespace {

// Counts the objects alive.
class CCounted final : public com::ComObject<ICloneable> {
public:
    // The counter belongs to the test and must outlive the object, since the destructor still
    // writes to it.
    explicit CCounted(int* alive) : alive_(alive) { ++*alive_; }
    ~CCounted() override { --*alive_; }
    // Both stubs are there only to make the class concrete.
    HRESULT clone_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT new_Object(REFIID, void**) override { return E_NOTIMPL; }

private:
    int* alive_;
};

}  // namespace

TEST(TextExport, FacesAndHeldObjects) {
    int alive = 0;
    {
        auto options = com::make_object<CCounted>(&alive);
        auto object = com::make_object<CCounted>(&alive);
        ComPtr<IExport> exporter;
        ASSERT_EQ(create_TextExporter(options.Get(), object.Get(), &exporter), S_OK);
        // With the test's own references gone, only those of the exporter can keep the two objects
        // alive.
        options.Reset();
        object.Reset();
        EXPECT_EQ(alive, 2) << "the exporter holds both";

        ComPtr<IUnknown> unknown;
        ASSERT_EQ(exporter->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
        // COM identifies an object by its IUnknown pointer. The comparison with the IExport
        // pointer also needs both to share one address in the object.
        EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(exporter.Get()));
        ComPtr<IConfigurable> configurable;
        ASSERT_EQ(exporter->QueryInterface(IID_PPV_ARGS(&configurable)), S_OK);
        EXPECT_TRUE(configurable->Configure(nullptr, nullptr, 0));
        // The held object is an ICloneable, but the exporter must not answer for it, and a refused
        // query has to leave the pointer null.
        ComPtr<ICloneable> other;
        EXPECT_EQ(exporter->QueryInterface(IID_PPV_ARGS(&other)), E_NOINTERFACE);
        EXPECT_EQ(other.Get(), nullptr);

        EXPECT_EQ(exporter->Export(u"out.txt", 0, nullptr), E_NOTIMPL) << "the report routine is not built";

        // The settings stay in the report base's section and leave the store's place as it was.
        tavtest::TempFolder folder;
        ComPtr<IProperties> store;
        // Attach takes over the reference the function returns. Assigning the raw pointer would
        // add a second one that nobody releases.
        store.Attach(create_IniSettings(folder.wide("report.ini").c_str()));
        EXPECT_TRUE(configurable->save_Settings(store.Get()));
        EXPECT_TRUE(configurable->load_Settings(store.Get()));
        EXPECT_FALSE(configurable->load_Settings(nullptr));
    }
    EXPECT_EQ(alive, 0) << "both released with the exporter";

    // Options and object may both be null, but the place for the result may not.
    ComPtr<IExport> empty;
    ASSERT_EQ(create_TextExporter(nullptr, nullptr, &empty), S_OK);
    EXPECT_EQ(create_TextExporter(nullptr, nullptr, nullptr), E_POINTER);
}
