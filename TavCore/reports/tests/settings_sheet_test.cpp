// The settings sheet: names with access keys and blanks, doubled names, nested sections, unknown names, the
// typed store view and the property bags the dialog uses.
#include <gtest/gtest.h>

#include <functional>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/reports/CSettingsSheet.h"
#include "platform/com/memory.h"

namespace {

using com::ComPtr;
using com::Variant;

ComPtr<core::CSettingsSheet> new_Sheet() {
    return com::make_object<core::CSettingsSheet>();
}

TEST(SettingsSheet, NamesAndTypedValues) {
    auto sheet = new_Sheet();
    // The typed calls go through the IProperties face, while the sheet pointer keeps the object
    // alive.
    IProperties* store = sheet.Get();
    ASSERT_TRUE(store->write_String(u" &Title ", u"Family"));
    ASSERT_TRUE(store->write_Long(u"Width", 640));
    ASSERT_TRUE(store->write_Bool(u"Fra&mes", true));
    ASSERT_TRUE(store->write_Double(u"Scale", 1.5));
    ASSERT_TRUE(store->write_Short(u"Depth", -3));

    struct Case {
        const char* name;
        std::function<bool()> check;
    };
    // The lambdas below write to these locals by reference, so a value read by one case is still
    // there for the next.
    const char16_t* title = nullptr;
    LONG width = 0;
    int widthInt = 0;
    bool frames = false;
    double scale = 0;
    SHORT depth = 0;
    // 7 differs from the default of 1 passed to read_Float, so the check would notice if a failed
    // read stored the default.
    float untouched = 7.0f;
    // The order of the cases matters: the failed read of "Title" expects width to be 640 still,
    // which the "long" case put there.
    const Case cases[] = {
        {"access key and blanks, other case",
         [&] { return store->read_String(u"title", &title, u"") && text::view(title) == u"Family"; }},
        {"long", [&] { return store->read_Long(u"WIDTH", &width, 0) && width == 640; }},
        {"int from a long", [&] { return store->read_Int(u"width", &widthInt, 0) && widthInt == 640; }},
        {"bool", [&] { return store->read_Bool(u"&Frames", &frames, false) && frames; }},
        {"double", [&] { return store->read_Double(u"Scale", &scale, 0) && scale == 1.5; }},
        {"short", [&] { return store->read_Short(u"Depth", &depth, 0) && depth == -3; }},
        {"unknown name leaves the output",
         [&] { return !store->read_Float(u"Missing", &untouched, 1.0f) && untouched == 7.0f; }},
        {"text that is no number", [&] { return !store->read_Long(u"Title", &width, 0) && width == 640; }},
        {"struct and path views do nothing",
         [&] { return !store->write_Struct(u"S", "x", 1) && !store->set_Section(u"A"); }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.check()) << c.name;
}

TEST(SettingsSheet, DoubledNamesKeepBothItems) {
    auto sheet = new_Sheet();
    // "Size" and "size " are the same name once case and blanks are ignored, yet the second write
    // adds an item instead of replacing the first. The count is therefore 2, and a read by name
    // finds the later value.
    sheet->write_Int(u"Size", 1);
    sheet->write_Int(u"size ", 2);
    ULONG count = 0;
    ASSERT_EQ(sheet->CountProperties(&count), S_OK);
    EXPECT_EQ(count, 2u);
    int size = 0;
    EXPECT_TRUE(sheet->read_Int(u"SIZE", &size, 0));
    EXPECT_EQ(size, 2);
}

// push A, push B, write x, pop, write y, pop: x lives in B inside A, y in A.
TEST(SettingsSheet, SectionsNest) {
    auto sheet = new_Sheet();
    ASSERT_TRUE(sheet->push_Section(u"A"));
    ASSERT_TRUE(sheet->push_Section(u"B"));
    sheet->write_Int(u"x", 1);
    ASSERT_TRUE(sheet->pop_Section());
    sheet->write_Int(u"y", 2);
    ASSERT_TRUE(sheet->pop_Section());
    sheet->write_Int(u"z", 3);

    // Fetches a nested section as a property bag. A section is stored as a VT_UNKNOWN value, which
    // is asked for its IPropertyBag2 face; a missing name, another type or a failed query gives a
    // null pointer, which the caller asserts on.
    auto bag_Of = [](IPropertyBag2* parent, const char16_t* name) {
        VARIANT value{};
        ComPtr<IPropertyBag> bag;
        ComPtr<IPropertyBag2> bag2;
        PROPBAG2 property{};
        property.pstrName = const_cast<LPOLESTR>(name);
        // Read reports each property separately through this array. Starting from E_FAIL makes an
        // entry that was never filled in count as a failure.
        HRESULT result = E_FAIL;
        if (SUCCEEDED(parent->Read(1, &property, nullptr, &value, &result)) && SUCCEEDED(result) &&
            value.vt == VT_UNKNOWN && value.punkVal)
            value.punkVal->QueryInterface(IID_PPV_ARGS(&bag2));
        // Releases the reference held by the variant; bag2 has its own from QueryInterface, so the
        // section stays usable.
        VariantClear(&value);
        return bag2;
    };
    // Looked up in lower case although it was pushed as "A", so section names ignore case too.
    ComPtr<IPropertyBag2> a = bag_Of(sheet.Get(), u"a");
    ASSERT_TRUE(a);
    ComPtr<IPropertyBag2> b = bag_Of(a.Get(), u"B");
    ASSERT_TRUE(b);
    ULONG count = 0;
    sheet->CountProperties(&count);
    EXPECT_EQ(count, 2u) << "A and z";
    a->CountProperties(&count);
    EXPECT_EQ(count, 2u) << "B and y";
    b->CountProperties(&count);
    EXPECT_EQ(count, 1u) << "x";
    ComPtr<IPropertyBag> bagB;
    ASSERT_EQ(b.As(&bagB), S_OK);
    Variant x;
    // The type set before the call is the one asked for, so lVal is the member to look at
    // afterwards.
    x.vt = VT_I4;
    EXPECT_EQ(bagB->Read(u"x", &x, nullptr), S_OK);
    EXPECT_EQ(x.lVal, 1);
    int z = 0;
    EXPECT_TRUE(sheet->read_Int(u"z", &z, 0));
    EXPECT_FALSE(sheet->read_Int(u"x", &z, 0)) << "x is not in the sheet itself";
}

TEST(SettingsSheet, PropertyBags) {
    auto sheet = new_Sheet();
    sheet->write_Int(u"&Width", 10);
    sheet->write_String(u"Name", u"Tom");
    IPropertyBag* bag = sheet.Get();

    // The item holds a long, so the text "25" is stored as the number 25. The VT_I4 check below
    // shows that the item kept its type.
    Variant text(u"25");
    EXPECT_EQ(bag->Write(u"width", &text), S_OK) << "converted to the stored type";
    int width = 0;
    EXPECT_TRUE(sheet->read_Int(u"Width", &width, 0));
    EXPECT_EQ(width, 25);
    Variant stored;
    stored.vt = VT_EMPTY;
    EXPECT_EQ(bag->Read(u"Width", &stored, nullptr), S_OK);
    EXPECT_EQ(stored.vt, VT_I4) << "an exact copy for VT_EMPTY";

    // Unlike the typed write calls, which add an item for a new name, the bag's Write changes
    // existing items only. That is why the count at the end is still 2.
    Variant any(7);
    EXPECT_EQ(bag->Write(u"New", &any), E_INVALIDARG) << "Write adds nothing";
    EXPECT_EQ(bag->Read(u"New", &stored, nullptr), E_INVALIDARG);
    EXPECT_EQ(bag->Read(nullptr, &stored, nullptr), E_FAIL);
    EXPECT_EQ(bag->Write(u"Width", nullptr), E_FAIL);
    Variant notANumber(u"ten");
    EXPECT_TRUE(FAILED(bag->Write(u"Width", &notANumber)));
    EXPECT_TRUE(sheet->read_Int(u"Width", &width, 0));
    EXPECT_EQ(width, 25) << "a failed conversion keeps the value";
    ULONG count = 0;
    sheet->CountProperties(&count);
    EXPECT_EQ(count, 2u);

    PROPBAG2 info[4] = {};
    ULONG fetched = 0;
    // Starts at index 1 and asks for four entries. The sheet holds two items, so one is left to
    // return, and fetched has to say 1 and not 4.
    ASSERT_EQ(sheet->GetPropertyInfo(1, 4, info, &fetched), S_OK);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(text::view(info[0].pstrName), u"Name");
    EXPECT_EQ(info[0].vt, VT_BSTR);
    EXPECT_EQ(info[0].dwType, DWORD{PROPBAG2_TYPE_DATA});
    // The name was allocated for the caller, who frees it with CoTaskMemFree.
    CoTaskMemFree(info[0].pstrName);
}

TEST(SettingsSheet, TitleAndFaces) {
    ComPtr<ISettingsSheet> sheet;
    ASSERT_EQ(core::create_SettingsSheet(&sheet), S_OK);
    ComPtr<IText> title;
    ASSERT_EQ(sheet.As(&title), S_OK);
    title->put_Text(u"Chart");
    ComPtr<IStringable> stringable;
    ASSERT_EQ(sheet.As(&stringable), S_OK);
    const char16_t* text = nullptr;
    stringable->get_String(&text);
    EXPECT_EQ(text::view(text), u"Chart");
    ComPtr<IConfigurable> configurable;
    EXPECT_EQ(sheet.As(&configurable), S_OK);
    // Loading from a null source counts as success.
    EXPECT_TRUE(configurable->load_Settings(nullptr));
    // The dialog library's property dialog gets the sheet's IPropertyBag2; its answer is the result.
    IID asked{};
    IUnknown* shown = nullptr;
    HRESULT answer = E_FAIL;
    // The hook lives in the module-wide object but refers to locals of this test, so it has to be
    // removed before they go out of scope. The checks in between are EXPECTs, which do not return
    // early and so cannot skip the removal. It reads answer at each call, which lets one hook
    // serve both the refused and the accepted dialog.
    core::CCoreModule::get().set_ConfigureHook([&](REFIID kind, IUnknown* object) {
        asked = kind;
        shown = object;
        return answer;
    });
    EXPECT_FALSE(sheet->Configure(nullptr, nullptr, 0));
    answer = S_OK;
    EXPECT_TRUE(sheet->Configure(nullptr, nullptr, 0));
    core::CCoreModule::get().set_ConfigureHook(nullptr);
    EXPECT_EQ(asked, IID_IPropertyBag2);
    ComPtr<IPropertyBag2> bag;
    sheet.As(&bag);
    // Compares the pointer of the IPropertyBag2 face itself. An object with several interfaces has
    // several IUnknown bases, so a pointer taken through another face could differ for the same
    // sheet.
    EXPECT_EQ(shown, static_cast<IUnknown*>(bag.Get()));
    Variant value(3);
    // The value goes into the section and is not visible from the sheet itself after closing.
    // Opening "inner" finds the existing "Inner" again instead of starting an empty section.
    ASSERT_EQ(sheet->open_Section(u"Inner"), S_OK);
    ASSERT_EQ(sheet->put_Value(u"v", &value), S_OK);
    sheet->close_Section();
    Variant read;
    EXPECT_EQ(sheet->read_Value(u"v", &read), E_FAIL);
    ASSERT_EQ(sheet->open_Section(u"inner"), S_OK);
    EXPECT_EQ(sheet->get_Value(u"v", &read), S_OK);
    EXPECT_EQ(read.vt, VT_I4);
}

}  // namespace
