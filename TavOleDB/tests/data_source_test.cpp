// The data source's properties and its loading of the family file named by the consumer.
#include <gtest/gtest.h>

#include "TavOleDB/tests/ProviderLibrary.h"
#include "model/IFamilyTree.h"
#include "platform/com/memory.h"
#include "platform/com/persist.h"
#include "platform/testing/MemoryStream.h"
#include "platform/text/text.h"

namespace oledbtest {
namespace {

// Drives the data source through its property interface and watches the effects on the family tree
// behind it. Setting the data source property loads the file at once, before Initialize; a refused
// path shows as a property status, and the tree is then queried to see whether it was kept or
// replaced. Once initialised, the file is fixed, and sessions and rowsets are opened to see counts
// and properties carried through. The remaining tests read property descriptions and save, load
// and compare the dirty state. ProviderTest supplies the private registry and the missing display
// that the refusals rely on.
class DataSourceTest : public ProviderTest {};

// TAV_TESTDATA is a string literal supplied by the build, joined to the folder at compile time.
std::u16string sample(const char* name) {
    return text::from_Utf8(std::string(TAV_TESTDATA "/gedcom/") + name);
}

TEST_F(DataSourceTest, PathsThatNameNoFamilyFileAreRefused) {
    // Serves twice: its own path is the folder given in place of a file, and it later holds the
    // text file that is no GEDCOM.
    tavtest::TempFolder folder;
    ComPtr<IDBInitialize> source = new_Source();
    // No display: the file dialog that such a path opens is cancelled, so the assignment fails.
    const std::u16string paths[] = {sample("missing.ged"), u"", text::from_Utf8(folder.path())};
    for (const std::u16string& path : paths) {
        // Reset for each path, so the bad value status must come from this very call.
        DBPROPSTATUS status = DBPROPSTATUS_OK;
        EXPECT_EQ(set_Text(source.Get(), DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, path, &status),
                  DB_E_ERRORSOCCURRED)
            << text::to_Utf8(path);
        EXPECT_EQ(status, DBPROPSTATUS_BADVALUE);
    }
    ComPtr<IFamilyTree> tree;
    EXPECT_EQ(source->QueryInterface(IID_PPV_ARGS(&tree)), E_NOINTERFACE);
    // A refused path is not remembered; the property still reads as an empty text.
    VARIANT value = get_Property(source.Get(), DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE);
    EXPECT_EQ(std::u16string(value.bstrVal), u"");
    VariantClear(&value);

    // A file the core cannot read as a family file fails with the core's result, leaving an empty tree.
    const std::u16string notFamily = folder.write("notes.ged", "this is no GEDCOM file\n");
    DBPROPSTATUS status = DBPROPSTATUS_OK;
    EXPECT_EQ(set_Text(source.Get(), DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, notFamily, &status),
              DB_E_ERRORSOCCURRED);
    EXPECT_EQ(status, DBPROPSTATUS_BADVALUE);
}

TEST_F(DataSourceTest, KeepsTheLoadedTreeForTheSamePathInAnotherCase) {
    ComPtr<IDBInitialize> source = new_Source();
    const std::u16string path = sample("kennedy.ged");
    ASSERT_EQ(set_Text(source.Get(), DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, path), S_OK);
    ComPtr<IFamilyTree> first;
    // first holds its reference to the end of the test. The address therefore cannot be reused by
    // a later tree, and comparing pointers tells reliably whether the tree was replaced.
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&first)), S_OK);

    std::u16string upper = path;
    // The last 11 characters are the file name, "kennedy.ged"; the folders before it keep their
    // case.
    upper.replace(upper.size() - 11, 11, u"KENNEDY.GED");
    EXPECT_EQ(set_Text(source.Get(), DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, upper), S_OK);
    ComPtr<IFamilyTree> again;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&again)), S_OK);
    // The same object means that the second assignment did not load the file again.
    EXPECT_EQ(first.Get(), again.Get());

    // A missing file afterwards keeps the tree loaded before.
    EXPECT_EQ(set_Text(source.Get(), DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, sample("missing.ged")),
              DB_E_ERRORSOCCURRED);
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&again)), S_OK);
    EXPECT_EQ(first.Get(), again.Get());

    // Another file replaces the tree until the data source is initialised.
    EXPECT_EQ(set_Text(source.Get(), DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, sample("bronte.ged")), S_OK);
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&again)), S_OK);
    EXPECT_NE(first.Get(), again.Get());
}

TEST_F(DataSourceTest, PropertiesAreReadAndSet) {
    ComPtr<IDBInitialize> source = open_Sample("kennedy.ged");
    VARIANT version = get_Property(source.Get(), DBPROPSET_DATASOURCEINFO, DBPROP_PROVIDEROLEDBVER);
    // Fatal, because bstrVal is read as a text right after it.
    ASSERT_EQ(version.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(version.bstrVal), u"2.1");
    VariantClear(&version);
    VARIANT readOnly = get_Property(source.Get(), DBPROPSET_DATASOURCEINFO, DBPROP_DATASOURCEREADONLY);
    EXPECT_EQ(readOnly.vt, VT_BOOL);
    EXPECT_EQ(readOnly.boolVal, VARIANT_TRUE);

    // Sessions count themselves in and out.
    {
        // The inner block ends the session's life: the count is 1 inside and back at 0 after the
        // closing brace. While the session lives, Uninitialize is refused and the data source
        // stays initialised, which the last check of the test confirms.
        ComPtr<IOpenRowset> session = new_Session(source.Get());
        EXPECT_EQ(get_Property(source.Get(), DBPROPSET_DATASOURCEINFO, DBPROP_ACTIVESESSIONS).lVal, 1);
        EXPECT_EQ(source->Uninitialize(), DB_E_OBJECTOPEN);
    }
    EXPECT_EQ(get_Property(source.Get(), DBPROPSET_DATASOURCEINFO, DBPROP_ACTIVESESSIONS).lVal, 0);

    // Initialised, the file and the window stay; a read-only property takes only its own value; a rowset
    // default can be set on the data source.
    DBPROPSTATUS status = DBPROPSTATUS_OK;
    // bronte.ged loads well before initialisation, so the status is NOTSETTABLE and not BADVALUE:
    // the state refuses the change, not the path.
    EXPECT_EQ(set_Text(source.Get(), DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, sample("bronte.ged"), &status),
              DB_E_ERRORSOCCURRED);
    EXPECT_EQ(status, DBPROPSTATUS_NOTSETTABLE);
    VARIANT flag;
    VariantInit(&flag);
    flag.vt = VT_BOOL;
    // The opposite of the value read above. The same flag is then accepted for CANHOLDROWS, which
    // is writable.
    flag.boolVal = VARIANT_FALSE;
    EXPECT_EQ(set_Property(source.Get(), DBPROPSET_DATASOURCEINFO, DBPROP_DATASOURCEREADONLY, flag, &status),
              DB_E_ERRORSOCCURRED);
    EXPECT_EQ(status, DBPROPSTATUS_NOTSETTABLE);
    EXPECT_EQ(set_Property(source.Get(), DBPROPSET_ROWSET, DBPROP_CANHOLDROWS, flag), S_OK);
    EXPECT_EQ(get_Property(source.Get(), DBPROPSET_ROWSET, DBPROP_CANHOLDROWS).boolVal, VARIANT_FALSE);
    VARIANT wrongType;
    VariantInit(&wrongType);
    // A number is not converted for a property of type VT_BOOL; the type must match.
    wrongType.vt = VT_I4;
    EXPECT_EQ(set_Property(source.Get(), DBPROPSET_ROWSET, DBPROP_CANHOLDROWS, wrongType, &status),
              DB_E_ERRORSOCCURRED);
    EXPECT_EQ(status, DBPROPSTATUS_BADVALUE);
    EXPECT_EQ(source->Initialize(), DB_E_ALREADYINITIALIZED);
}

TEST_F(DataSourceTest, DescribesItsProperties) {
    ComPtr<IDBProperties> properties;
    // The temporary data source goes at the end of this statement; the reference in properties
    // keeps the object alive.
    ASSERT_EQ(new_Source()->QueryInterface(IID_PPV_ARGS(&properties)), S_OK);
    // The third id is unknown to the set. The call then succeeds in part with DB_S_ERRORSOCCURRED
    // and still returns three entries in the order asked, the unknown one flagged as not
    // supported.
    DBPROPID ids[] = {DBPROP_INIT_DATASOURCE, DBPROP_INIT_HWND, 0x7777};
    DBPROPIDSET idSet{ids, 3, DBPROPSET_DBINIT};
    ULONG count = 0;
    DBPROPINFOSET* infos = nullptr;
    OLECHAR* texts = nullptr;
    ASSERT_EQ(properties->GetPropertyInfo(1, &idSet, &count, &infos, &texts), DB_S_ERRORSOCCURRED);
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(infos[0].cPropertyInfos, 3u);
    EXPECT_EQ(std::u16string(infos[0].rgPropertyInfos[0].pwszDescription), u"Data Source");
    EXPECT_EQ(infos[0].rgPropertyInfos[0].vtType, VT_BSTR);
    EXPECT_EQ(std::u16string(infos[0].rgPropertyInfos[1].pwszDescription), u"Window Handle");
    EXPECT_EQ(infos[0].rgPropertyInfos[2].dwFlags, DBPROPFLAGS_NOTSUPPORTED);
    // The inner array is reached through infos, so it has to be freed first. The descriptions lie
    // in the separate block texts and were read before it goes.
    CoTaskMemFree(infos[0].rgPropertyInfos);
    CoTaskMemFree(infos);
    CoTaskMemFree(texts);
}

TEST_F(DataSourceTest, RowsetsReportTheirProperties) {
    ComPtr<IDBInitialize> source = open_Sample("kennedy.ged");
    ComPtr<IOpenRowset> session = new_Session(source.Get());
    std::u16string name = u"ID-{087EC0CB-F14B-4FAB-9524-A39E41DDD8D5}";
    DBID id{};
    id.eKind = DBKIND_NAME;
    id.uName.pwszName = name.data();
    // The consumer's rowset properties apply to the rowset it opens.
    DBPROP hold{};
    hold.dwPropertyID = DBPROP_CANHOLDROWS;
    hold.vValue.vt = VT_BOOL;
    hold.vValue.boolVal = VARIANT_FALSE;
    // One property set with one property, which turns off a rowset default for this rowset alone.
    DBPROPSET sets{&hold, 1, DBPROPSET_ROWSET};
    ComPtr<IRowsetInfo> rowset;
    ASSERT_EQ(session->OpenRowset(nullptr, &id, nullptr, __uuidof(IRowsetInfo), 1, &sets, &rowset), S_OK);
    DBPROPID ids[] = {DBPROP_BOOKMARKTYPE, DBPROP_CANHOLDROWS, DBPROP_IRowsetScroll};
    DBPROPIDSET idSet{ids, 3, DBPROPSET_ROWSET};
    ULONG count = 0;
    DBPROPSET* values = nullptr;
    // S_OK means that the three ids were all found; the values come back in the order of ids.
    ASSERT_EQ(rowset->GetProperties(1, &idSet, &count, &values), S_OK);
    EXPECT_EQ(values[0].rgProperties[0].vValue.lVal, DBPROPVAL_BMK_NUMERIC);
    EXPECT_EQ(values[0].rgProperties[1].vValue.boolVal, VARIANT_FALSE);
    EXPECT_EQ(values[0].rgProperties[2].vValue.boolVal, VARIANT_TRUE);
    // The values are numbers and booleans that own no memory, so freeing the arrays is enough.
    CoTaskMemFree(values[0].rgProperties);
    CoTaskMemFree(values);
}

TEST_F(DataSourceTest, PersistsOnlyItsHeaderAndTellsWhetherItChanged) {
    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(new_Source()->QueryInterface(IID_PPV_ARGS(&persist)), S_OK);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_GEDCOM);
    EXPECT_EQ(persist->IsDirty(), S_OK);  // a new data source
    auto stream = tavtest::memory_Stream();
    // TRUE asks Save to clear the dirty mark, which the next line checks.
    ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    // The saved state is 4 bytes long, with no path or property value in it.
    EXPECT_EQ(stream->text().size(), 4u);

    // Setting a property makes it dirty again; loading the saved header clears that.
    VARIANT window;
    VariantInit(&window);
    window.vt = VT_I4;
    EXPECT_EQ(set_Property(persist.Get(), DBPROPSET_DBINIT, DBPROP_INIT_HWND, window), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ComPtr<IPersistStreamInit> other;
    ASSERT_EQ(new_Source()->QueryInterface(IID_PPV_ARGS(&other)), S_OK);
    // A new object starts dirty, so the S_FALSE below is the work of Load.
    EXPECT_EQ(other->Load(tavtest::memory_Stream(stream->text()).Get()), S_OK);
    EXPECT_EQ(other->IsDirty(), S_FALSE);
    // Two bytes are fewer than the 4-byte header, so Load fails.
    EXPECT_EQ(other->Load(tavtest::memory_Stream("xy").Get()), E_FAIL);

    ComPtr<IObjectSafety> safety;
    ASSERT_EQ(persist->QueryInterface(IID_PPV_ARGS(&safety)), S_OK);
    DWORD supported = 0, enabled = 0;
    // The mask 0x3 asks for the caller and the data option together and is refused as a whole;
    // 0x1, the caller option alone, is accepted and is then the one reported as supported and
    // enabled.
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(__uuidof(IDBProperties), 0x3, 0x3), E_FAIL);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(__uuidof(IDBProperties), 0x1, 0x1), S_OK);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(__uuidof(IDBProperties), &supported, &enabled), S_OK);
    EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_CALLER);
    EXPECT_EQ(enabled, INTERFACESAFE_FOR_UNTRUSTED_CALLER);
    // IRowset is no interface of the data source, so there are no options to report for it.
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(__uuidof(IRowset), &supported, &enabled), E_NOINTERFACE);
}

}  // namespace
}  // namespace oledbtest
