/*
 * Drives the built provider library through its exported entry points, as a consumer would, for
 * the tests. A test usually goes from open_Sample to new_Session, opens a rowset and reads it with
 * bind and read_All. The helpers report failures with EXPECT macros, because the ASSERT ones
 * cannot be used in functions that return a value, so a null pointer may still come back.
 * ProviderTest gives each suite its own registry folder and takes away the display.
 */
#include "TavOleDB/tests/ProviderLibrary.h"

#include <cstdlib>
#include <cstring>

#include "platform/com/memory.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace oledbtest {

const ProviderLibrary& provider() {
    // Loaded once, on first use, and not unloaded here, so the function pointers stay valid for
    // the whole run. An export that is not found leaves a null pointer.
    static const ProviderLibrary library = [] {
        ProviderLibrary loaded;
        loaded.path = text::from_Utf8(TAV_BINARY_DIR "/bin/TavOleDB.so");
        HMODULE module = LoadLibraryW(loaded.path.c_str());
        EXPECT_NE(module, nullptr);
        if (!module) return loaded;
        loaded.get_ClassObject =
            reinterpret_cast<decltype(loaded.get_ClassObject)>(GetProcAddress(module, "DllGetClassObject"));
        loaded.can_UnloadNow =
            reinterpret_cast<decltype(loaded.can_UnloadNow)>(GetProcAddress(module, "DllCanUnloadNow"));
        loaded.register_Server =
            reinterpret_cast<decltype(loaded.register_Server)>(GetProcAddress(module, "DllRegisterServer"));
        loaded.unregister_Server = reinterpret_cast<decltype(loaded.unregister_Server)>(
            GetProcAddress(module, "DllUnregisterServer"));
        return loaded;
    }();
    return library;
}

// Asks the library's class factory directly, so the provider need not be registered.
ComPtr<IDBInitialize> new_Source() {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(provider().get_ClassObject(CLSID_GEDCOM, IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IDBInitialize> source;
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&source)), S_OK);
    }
    return source;
}

// The value is passed on as a shallow copy and stays the caller's to clear. The status is filled
// in even when SetProperties fails, but not when the object lacks IDBProperties.
HRESULT set_Property(IUnknown* object, REFGUID set, DBPROPID id, const VARIANT& value, DBPROPSTATUS* status) {
    ComPtr<IDBProperties> properties;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&properties)))) return E_NOINTERFACE;
    DBPROP property{};
    property.dwPropertyID = id;
    property.dwOptions = DBPROPOPTIONS_REQUIRED;
    property.vValue = value;
    DBPROPSET propertySet{&property, 1, set};
    const HRESULT hr = properties->SetProperties(1, &propertySet);
    if (status) *status = property.dwStatus;
    return hr;
}

HRESULT set_Text(IUnknown* object, REFGUID set, DBPROPID id, std::u16string_view text, DBPROPSTATUS* status) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // The length is passed along because a string view need not end in a null character.
    value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    const HRESULT hr = set_Property(object, set, id, value, status);
    VariantClear(&value);
    return hr;
}

// Returns an empty variant unless exactly one property comes back.
VARIANT get_Property(IUnknown* object, REFGUID set, DBPROPID id) {
    VARIANT value;
    VariantInit(&value);
    ComPtr<IDBProperties> properties;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&properties)))) return value;
    DBPROPID ids[] = {id};
    DBPROPIDSET idSet{ids, 1, set};
    ULONG count = 0;
    DBPROPSET* sets = nullptr;
    if (SUCCEEDED(properties->GetProperties(1, &idSet, &count, &sets)) && count == 1 &&
        sets[0].cProperties == 1)
        value = sets[0].rgProperties[0].vValue;
    if (sets) {
        // Only the arrays are freed, not the value inside: a string in it now belongs to the
        // caller, who must clear the variant.
        CoTaskMemFree(sets[0].rgProperties);
        CoTaskMemFree(sets);
    }
    return value;
}

ComPtr<IDBInitialize> open_Sample(const char* file) {
    ComPtr<IDBInitialize> source = new_Source();
    const std::u16string path = text::from_Utf8(std::string(TAV_TESTDATA "/gedcom/") + file);
    // The file must be set before Initialize, which would otherwise ask the user for one.
    EXPECT_EQ(set_Text(source.Get(), DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, path), S_OK);
    EXPECT_EQ(source->Initialize(), S_OK);
    return source;
}

ComPtr<IOpenRowset> new_Session(IDBInitialize* source) {
    ComPtr<IDBCreateSession> creator;
    EXPECT_EQ(source->QueryInterface(IID_PPV_ARGS(&creator)), S_OK);
    ComPtr<IOpenRowset> session;
    if (creator) {
        EXPECT_EQ(creator->CreateSession(nullptr, __uuidof(IOpenRowset), &session), S_OK);
    }
    return session;
}

// Lays out status, length and value one after another from the offset. With an 8-byte DBLENGTH,
// offset 0 puts the status at 0, the length at 8 and the value at 16. The maximum length is in
// bytes, terminator included, so a value of 300 ends at 316 and the next binding can start at 320.
DBBINDING bind(DBORDINAL ordinal, DBTYPE type, DBBYTEOFFSET offset, DBLENGTH maxLength) {
    DBBINDING binding{};
    binding.iOrdinal = ordinal;
    binding.obStatus = offset;
    binding.obLength = offset + sizeof(DBSTATUS) + 4;  // aligned for the length
    binding.obValue = binding.obLength + sizeof(DBLENGTH);
    binding.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
    binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
    binding.cbMaxLen = maxLength;
    binding.wType = type;
    return binding;
}

namespace {

std::u16string value_Text(const DBBINDING& binding, const BYTE* row) {
    const BYTE* value = row + binding.obValue;
    switch (binding.wType) {
        case DBTYPE_WSTR:
            return reinterpret_cast<const char16_t*>(value);
        case DBTYPE_STR:
            return text::from_Utf8(reinterpret_cast<const char*>(value));
        case DBTYPE_I4: {
            std::int32_t number = 0;
            // Copied, because the value may not be aligned for a direct read.
            std::memcpy(&number, value, sizeof number);
            return text::from_Utf8(std::to_string(number));
        }
        default:
            return u"?";
    }
}

}  // namespace

std::vector<std::vector<Cell>> read_All(IRowset* rowset, const std::vector<DBBINDING>& bindings) {
    std::vector<std::vector<Cell>> rows;
    ComPtr<IAccessor> accessors;
    EXPECT_EQ(rowset->QueryInterface(IID_PPV_ARGS(&accessors)), S_OK);
    HACCESSOR accessor = 0;
    std::vector<DBBINDSTATUS> status(bindings.size());
    EXPECT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(), 0, &accessor,
                                        status.data()),
              S_OK);
    // Holds one row; obValue plus cbMaxLen of each binding must stay within 4096 bytes.
    std::vector<BYTE> buffer(4096);
    for (;;) {
        HROW handles[5];
        // A non-null pointer makes GetNextRows fill this array instead of allocating one.
        HROW* fetched = handles;
        DBCOUNTITEM obtained = 0;
        const HRESULT hr = rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 5, &obtained, &fetched);
        EXPECT_TRUE(hr == S_OK || hr == DB_S_ENDOFROWSET);
        for (DBCOUNTITEM i = 0; i < obtained; ++i) {
            // Cleared for each row, so a value the provider does not write reads as empty text or
            // 0 and not as the previous row's.
            std::fill(buffer.begin(), buffer.end(), BYTE(0));
            EXPECT_EQ(rowset->GetData(handles[i], accessor, buffer.data()), S_OK);
            std::vector<Cell> cells;
            for (const DBBINDING& binding : bindings) {
                Cell cell{};
                std::memcpy(&cell.status, buffer.data() + binding.obStatus, sizeof cell.status);
                std::memcpy(&cell.length, buffer.data() + binding.obLength, sizeof cell.length);
                cell.text = value_Text(binding, buffer.data());
                cells.push_back(cell);
            }
            rows.push_back(std::move(cells));
        }
        EXPECT_EQ(rowset->ReleaseRows(obtained, handles, nullptr, nullptr, nullptr), obtained ? S_OK : S_OK);
        // Anything but S_OK ends the loop, an error included. Twelve rows come as 5, 5 and 2, the
        // last batch with DB_S_ENDOFROWSET, which is why rows are read before this test.
        if (hr != S_OK) break;
    }
    accessors->ReleaseAccessor(accessor, nullptr);
    return rows;
}

std::vector<std::u16string> table_Names(IOpenRowset* session) {
    ComPtr<IDBSchemaRowset> schemas;
    EXPECT_EQ(session->QueryInterface(IID_PPV_ARGS(&schemas)), S_OK);
    ComPtr<IRowset> tables;
    EXPECT_EQ(
        schemas->GetRowset(nullptr, DBSCHEMA_TABLES, 0, nullptr, __uuidof(IRowset), 0, nullptr, &tables),
        S_OK);
    std::vector<std::u16string> names;
    if (!tables) return names;
    // Column 3 of the TABLES schema rowset is TABLE_NAME. 300 bytes hold 149 UTF-16 units and the
    // terminator, ample for "ID-" and a braced class id, 41 in all.
    for (const auto& row : read_All(tables.Get(), {bind(3, DBTYPE_WSTR, 0, 300)}))
        names.push_back(row[0].text);
    return names;
}

tavtest::TempFolder* ProviderTest::registryFolder_ = nullptr;

void ProviderTest::SetUpTestSuite() {
    // Without a display the file dialogs of the provider and the core are cancelled instead of waiting.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Registry writes land in a temporary folder, away from the user's own settings.
    registryFolder_ = new tavtest::TempFolder("tav-oledb-registry");
    registry::set_StorageFolder(registryFolder_->path());
}

void ProviderTest::TearDownTestSuite() {
    // Changed before the delete, so the registry is not left with the path of a removed folder.
    registry::set_StorageFolder("");
    delete registryFolder_;
    registryFolder_ = nullptr;
}

}  // namespace oledbtest
