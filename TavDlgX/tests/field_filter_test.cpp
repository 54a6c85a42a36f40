// The fields that apply to every object of a set.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/services/FieldFilter.h"
#include "model/IEnumFieldInfo.h"
#include "model/IFieldInfo.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectCollection.h"
#include "streams/stringable.h"

namespace {

// An object that is its own name.
class CRow final : public com::ComObject<IStringable> {
public:
    // The name is all a row has. CField asks for it through IStringable and uses it as the key of
    // its table.
    explicit CRow(std::u16string name) : name_(std::move(name)) {}
    HRESULT get_String(const char16_t** text) override {
        *text = name_.c_str();
        return S_OK;
    }

private:
    std::u16string name_;
};

// Reads a text per row name; a row without an entry fails, an entry of "-" answers a null text.
class CField final : public com::ComObject<IFieldInfo> {
public:
    CField(std::u16string name, std::map<std::u16string, std::u16string> texts)
        : name_(std::move(name)), texts_(std::move(texts)) {}
    HRESULT get_Value(REFIID, void**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Name(const char16_t** name) override {
        *name = name_.c_str();
        return S_OK;
    }
    // Gives three different answers, all used by the tests. For Geburt, Anna gives "1900", Dora's
    // "-" gives success with a null text, and Carl has no entry and gives E_FAIL. An object that
    // is null or has no name is looked up as the empty key, which no table here contains.
    HRESULT get_Text(const char16_t** text, IUnknown* object) override {
        ComPtr<IStringable> named;
        const char16_t* row = u"";
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&named)))) named->get_String(&row);
        auto found = texts_.find(row);
        if (found == texts_.end()) return E_FAIL;
        *text = found->second == u"-" ? nullptr : found->second.c_str();
        return S_OK;
    }
    HRESULT get_Width(LONG*) override { return E_NOTIMPL; }
    HRESULT compare_Objects(LONG*, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Fields(IFieldInfoList**) override { return E_NOTIMPL; }

private:
    std::u16string name_;
    std::map<std::u16string, std::u16string> texts_;
};

// Holds the entries of the test's lists.
template <class Entry>
class CEntries final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t** text) override {
        *text = u"Auswahl";
        return S_OK;
    }
    // The collections made from this object keep a pointer to this vector, so the object has to
    // live as long as they are used.
    std::vector<ComPtr<Entry>> entries;
};

std::vector<std::u16string> names_Of(IFieldInfoList* list) {
    std::vector<std::u16string> names;
    // Starts at -1, so that a failing get_Count leaves the loop without a round. The items
    // themselves count from 1.
    LONG count = -1;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IFieldInfo> field;
        EXPECT_EQ(list->get_Item(i, &field), S_OK);
        const char16_t* name = nullptr;
        field->get_Name(&name);
        names.emplace_back(name);
    }
    return names;
}

class FieldFilter : public ::testing::Test {
protected:
    FieldFilter() {
        // Anna has every field; Bert has no death; Carl's birth reader fails; Dora has nothing.
        add_Field(u"Name", {{u"Anna", u"A"}, {u"Bert", u"B"}, {u"Carl", u"C"}, {u"Dora", u""}});
        add_Field(u"Geburt", {{u"Anna", u"1900"}, {u"Bert", u"1901"}, {u"Dora", u"-"}});
        add_Field(u"Tod", {{u"Anna", u"1980"}, {u"Bert", u""}, {u"Carl", u"1990"}});
        add_Field(u"Beruf", {{u"Anna", u"Bauer"}, {u"Bert", u"Lehrer"}, {u"Carl", u"Schmied"}});
    }
    void add_Field(const char16_t* name, std::map<std::u16string, std::u16string> texts) {
        // The order of these calls is the source order in which the kept fields are expected.
        fieldSet_->entries.push_back(com::make_object<CField>(name, std::move(texts)));
    }
    ComPtr<IFieldInfoList> fields() {
        ComPtr<IFieldInfoList> list;
        core::make_Collection(
            list.GetAddressOf(), fieldSet_->get_Unknown(),
            core::NodeItems<std::vector<ComPtr<IFieldInfo>>, tables::AsIs>{&fieldSet_->entries});
        return list;
    }
    ComPtr<IObjectCollection> rows(std::initializer_list<const char16_t*> names) {
        auto set = com::make_object<CEntries<IUnknown>>();
        for (const char16_t* name : names)
            set->entries.push_back(com::make_object<CRow>(name)->get_Unknown());
        ComPtr<IObjectCollection> list;
        core::make_Collection(list.GetAddressOf(), set->get_Unknown(),
                              core::NodeItems<std::vector<ComPtr<IUnknown>>, core::AsStored>{&set->entries});
        // The returned list points into set->entries. Without this reference the set would depend
        // on the list alone once the function returns.
        rowSets_.push_back(set);
        return list;
    }
    std::vector<std::u16string> applicable(IObjectCollection* objects) {
        ComPtr<IFieldFilter> filter;
        EXPECT_EQ(create_FieldFilter(&filter, objects, fields().Get()), S_OK);
        ComPtr<IFieldInfoList> kept;
        EXPECT_EQ(filter->get_Fields(&kept), S_OK);
        // The marker text keeps a missing list apart from an empty one, since an empty list is a
        // valid expectation here.
        return kept ? names_Of(kept.Get()) : std::vector<std::u16string>{u"(none)"};
    }

    ComPtr<CEntries<IFieldInfo>> fieldSet_ = com::make_object<CEntries<IFieldInfo>>();
    std::vector<ComPtr<CEntries<IUnknown>>> rowSets_;
};

TEST_F(FieldFilter, KeepsTheFieldsWithATextForEveryObjectInSourceOrder) {
    using Names = std::vector<std::u16string>;
    // With no objects there is nothing that could rule a field out, so the whole source is kept.
    EXPECT_EQ(applicable(rows({}).Get()), (Names{u"Name", u"Geburt", u"Tod", u"Beruf"}));
    EXPECT_EQ(applicable(rows({u"Anna"}).Get()), (Names{u"Name", u"Geburt", u"Tod", u"Beruf"}));
    // An empty text drops Tod for Bert; a failing reader drops Geburt for Carl though the others give it.
    EXPECT_EQ(applicable(rows({u"Anna", u"Bert"}).Get()), (Names{u"Name", u"Geburt", u"Beruf"}));
    // Carl has no Geburt entry, so his reader fails and the field goes. Tod stays because both
    // have a text, "1980" and "1990".
    EXPECT_EQ(applicable(rows({u"Anna", u"Carl"}).Get()), (Names{u"Name", u"Tod", u"Beruf"}));
    // Empty and null texts, and a field without a reader for the object: nothing applies.
    EXPECT_EQ(applicable(rows({u"Anna", u"Dora"}).Get()), Names{});
    // Without a field source nothing applies; without objects every field does.
    ComPtr<IFieldFilter> filter;
    ASSERT_EQ(create_FieldFilter(&filter, nullptr, nullptr), S_OK);
    ComPtr<IFieldInfoList> none;
    // Even without a field source a list is handed out, and it has no items. Callers can count it
    // without a null check.
    ASSERT_EQ(filter->get_Fields(&none), S_OK);
    EXPECT_EQ(names_Of(none.Get()), Names{});
    // New sources take effect on the same filter. The list fetched next has all four fields, as
    // there are again no objects to test them against.
    EXPECT_EQ(filter->set_Sources(nullptr, fields().Get()), S_OK);
    ASSERT_EQ(filter->get_Fields(&none), S_OK);
    EXPECT_EQ(names_Of(none.Get()).size(), 4u);
}

TEST_F(FieldFilter, TheListAndItsEnumerator) {
    ComPtr<IFieldFilter> filter;
    ASSERT_EQ(create_FieldFilter(&filter, rows({u"Anna", u"Bert"}).Get(), fields().Get()), S_OK);
    ComPtr<IFieldInfoList> kept;
    ASSERT_EQ(filter->get_Fields(&kept), S_OK);
    filter = nullptr;  // the list lives on its own
    ComPtr<IFieldInfo> field;
    // Anna and Bert share three fields, so 0 and 4 lie just outside the valid positions 1 to 3,
    // and position 3 is Beruf.
    EXPECT_EQ(kept->get_Item(0, &field), E_FAIL);
    EXPECT_EQ(kept->get_Item(4, &field), E_FAIL);
    ASSERT_EQ(kept->get_Item(3, &field), S_OK);
    const char16_t* name = nullptr;
    field->get_Name(&name);
    EXPECT_EQ(std::u16string(name), u"Beruf");

    ComPtr<IEnumFieldInfo> walk;
    ASSERT_EQ(kept->get_Enum(&walk), S_OK);
    IFieldInfo* items[10] = {};
    ULONG fetched = 0;
    // Asking for ten when three are left gives S_FALSE along with the three fields. The returned
    // pointers are raw and carry references, hence the releases below.
    EXPECT_EQ(walk->Next(10, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i)
        items[i]->Release();
    ComPtr<IEnumFieldInfo> asked;
    EXPECT_EQ(kept->QueryInterface(IID_PPV_ARGS(&asked)), S_OK);
}

// A named set of no objects.
class CNamedObjects final : public com::ComObject<IObjectCollection, IStringable> {
public:
    // Has no objects but does have a text, so the filter's text can come only from the collection
    // itself and not from an item.
    HRESULT get_Count(LONG* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT get_Item(LONG, IUnknown**) override { return E_FAIL; }
    HRESULT get_Enum(IEnumObjects**) override { return E_NOTIMPL; }
    HRESULT get_String(const char16_t** text) override {
        *text = u"Auswahl";
        return S_OK;
    }
};

TEST_F(FieldFilter, ItsTextIsThatOfTheObjects) {
    ComPtr<IFieldFilter> filter;
    auto objects = com::make_object<CNamedObjects>();
    ASSERT_EQ(create_FieldFilter(&filter, objects.Get(), fields().Get()), S_OK);
    ComPtr<IStringable> text;
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* value = nullptr;
    ASSERT_EQ(text->get_String(&value), S_OK);
    EXPECT_EQ(std::u16string(value), u"Auswahl");
    // A collection without a text, and none.
    filter->set_Sources(rows({u"Anna"}).Get(), nullptr);
    // The same text pointer is asked after the sources changed, so the filter looks at its present
    // objects. This collection has no text of its own, although the set behind it would answer
    // "Auswahl".
    EXPECT_EQ(text->get_String(&value), E_FAIL);
    filter->set_Sources(nullptr, nullptr);
    EXPECT_EQ(text->get_String(&value), E_FAIL);
}

}  // namespace
