/*
 * Checks how a property table stores, refuses and describes values. Each test builds a fresh table
 * of two declared properties, so changes do not carry over. Calls report at two levels, a result
 * code for the whole call and a status in each property, and the tests check both. Memory returned
 * by the table is released by the test.
 */
#include <gtest/gtest.h>

#include "platform/com/memory.h"
#include "platform/oledb/PropertyTable.h"

namespace {

constexpr GUID kSet = DBPROPSET_DBINIT;

// The first property is writable and has no literal description. The second lacks the write flag
// and carries its own text, so the pair covers both outcomes of setting and of describing.
oledb::PropertyTable make_Table() {
    return oledb::PropertyTable({
        {kSet, DBPROP_INIT_DATASOURCE, VT_BSTR, DBPROPFLAGS_DBINIT | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE, 0,
         u"", 180, nullptr},
        {kSet, DBPROP_INIT_HWND, VT_I4, DBPROPFLAGS_DBINIT | DBPROPFLAGS_READ, 0, nullptr, 0,
         u"Window Handle"},
    });
}

// Frees from the inside out, since the variants and property arrays are reached through the outer
// block.
void free_Sets(ULONG count, DBPROPSET* sets) {
    for (ULONG i = 0; i < count; ++i) {
        for (ULONG k = 0; k < sets[i].cProperties; ++k)
            VariantClear(&sets[i].rgProperties[k].vValue);
        CoTaskMemFree(sets[i].rgProperties);
    }
    CoTaskMemFree(sets);
}

TEST(PropertyTable, SetsAndReadsWithStatusPerProperty) {
    oledb::PropertyTable table = make_Table();
    DBPROP props[3] = {};
    props[0].dwPropertyID = DBPROP_INIT_DATASOURCE;
    props[0].vValue.vt = VT_BSTR;
    props[0].vValue.bstrVal = SysAllocString(u"a.ged");
    props[1].dwPropertyID = DBPROP_INIT_HWND;  // read-only: another value is not settable
    props[1].vValue.vt = VT_I4;
    props[1].vValue.lVal = 5;
    props[2].dwPropertyID = 0x999;  // not declared
    DBPROPSET set{props, 3, kSet};
    // One of the three properties was accepted, so the call is a partial success and not a
    // failure.
    EXPECT_EQ(table.set(1, &set), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(props[0].dwStatus, DBPROPSTATUS_OK);
    EXPECT_EQ(props[1].dwStatus, DBPROPSTATUS_NOTSETTABLE);
    EXPECT_EQ(props[2].dwStatus, DBPROPSTATUS_NOTSUPPORTED);
    // Clearing the caller's string before reading back shows that the table holds its own copy.
    VariantClear(&props[0].vValue);

    ULONG count = 0;
    DBPROPSET* sets = nullptr;
    ASSERT_EQ(table.get(0, nullptr, &count, &sets), S_OK);
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(sets[0].cProperties, 2u);
    EXPECT_EQ(std::u16string(sets[0].rgProperties[0].vValue.bstrVal), u"a.ged");
    free_Sets(count, sets);
}

TEST(PropertyTable, RefusedChangeKeepsTheOldValue) {
    oledb::PropertyTable table = make_Table();
    DBPROP prop{};
    prop.dwPropertyID = DBPROP_INIT_DATASOURCE;
    prop.vValue.vt = VT_BSTR;
    prop.vValue.bstrVal = SysAllocString(u"b.ged");
    DBPROPSET set{&prop, 1, kSet};
    // The callback vetoes the change. Its E_FAIL appears as a bad-value status, and with no
    // property accepted the call itself fails.
    EXPECT_EQ(table.set(1, &set, {}, [](const oledb::PropertyDef&, const VARIANT&) { return E_FAIL; }),
              DB_E_ERRORSOCCURRED);
    EXPECT_EQ(prop.dwStatus, DBPROPSTATUS_BADVALUE);
    EXPECT_EQ(std::u16string(table.find(kSet, DBPROP_INIT_DATASOURCE)->bstrVal), u"");
    VariantClear(&prop.vValue);
}

TEST(PropertyTable, DescribesFromTheStringTableOrAsUnknown) {
    oledb::PropertyTable table = make_Table();
    ULONG count = 0;
    DBPROPINFOSET* infos = nullptr;
    OLECHAR* texts = nullptr;
    ASSERT_EQ(table.get_Info(0, nullptr, &count, &infos, &texts, [](UINT) { return std::u16string(); }),
              S_OK);
    ASSERT_EQ(infos[0].cPropertyInfos, 2u);
    EXPECT_EQ(std::u16string(infos[0].rgPropertyInfos[0].pwszDescription), u"UNKNOWN");
    EXPECT_EQ(std::u16string(infos[0].rgPropertyInfos[1].pwszDescription), u"Window Handle");
    EXPECT_EQ(infos[0].rgPropertyInfos[1].vtType, VT_I4);
    CoTaskMemFree(infos[0].rgPropertyInfos);
    CoTaskMemFree(infos);
    // The descriptions lie in this one block, so they are not freed singly.
    CoTaskMemFree(texts);
}

}  // namespace
