// A consumer's view of the built provider library: loaded by path as OLE DB consumers load it, its class
// object asked for a data source, and small helpers to set properties and bind columns.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavOleDB/TavOleDBIds.h"
#include "platform/com/classes.h"
#include "platform/oledb/interfaces.h"
#include "platform/testing/TempFolder.h"

namespace oledbtest {

struct ProviderLibrary {
    HRESULT (*get_ClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT (*can_UnloadNow)() = nullptr;
    HRESULT (*register_Server)() = nullptr;
    HRESULT (*unregister_Server)() = nullptr;
    std::u16string path;
};

// Loads the library once for the process (it stays loaded, as a consumer keeps it).
const ProviderLibrary& provider();

// A new data source of the provider.
ComPtr<IDBInitialize> new_Source();
// Sets one property of a set; the call's result, with the property's status in `status`.
HRESULT set_Property(IUnknown* object, REFGUID set, DBPROPID id, const VARIANT& value,
                     DBPROPSTATUS* status = nullptr);
HRESULT set_Text(IUnknown* object, REFGUID set, DBPROPID id, std::u16string_view text,
                 DBPROPSTATUS* status = nullptr);
// One property's value (VT_EMPTY when it cannot be read); the caller clears it.
VARIANT get_Property(IUnknown* object, REFGUID set, DBPROPID id);

// A data source with the sample family file loaded and initialised.
ComPtr<IDBInitialize> open_Sample(const char* file);
ComPtr<IOpenRowset> new_Session(IDBInitialize* source);

// A binding with value, length and status parts at the given offset of a row buffer.
DBBINDING bind(DBORDINAL ordinal, DBTYPE type, DBBYTEOFFSET offset, DBLENGTH maxLength);

// Every row of a rowset, read forward in batches of five: for each row the status and value of every
// binding, texts as UTF-16 and numbers as decimal text.
struct Cell {
    DBSTATUS status;
    DBLENGTH length;
    std::u16string text;
};
std::vector<std::vector<Cell>> read_All(IRowset* rowset, const std::vector<DBBINDING>& bindings);

// The class ids of the tables, from the TABLES schema rowset's TABLE_NAME column.
std::vector<std::u16string> table_Names(IOpenRowset* session);

// Test suites whose registry and display are the test's own: a private registry folder, and no display, so
// no dialog can open (a dialog of the provider is then cancelled).
class ProviderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static tavtest::TempFolder* registryFolder_;
};

}  // namespace oledbtest
