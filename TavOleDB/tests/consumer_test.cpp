// A consumer reads the kennedy family file through the provider: data source, session, the open-rowset and
// command paths, accessors with value, length and status parts, schema rowsets and the errors of each.
#include <gtest/gtest.h>

#include <algorithm>

#include "TavOleDB/tests/ProviderLibrary.h"
#include "model/IFamilyTree.h"
#include "platform/com/memory.h"
#include "platform/text/text.h"

namespace oledbtest {
namespace {

// The core's table of names and addresses (the one selected in a new table manager) and its table of names.
constexpr char16_t kNamesAndAddresses[] = u"ID-{3A7D8DAF-4170-4C1C-A57E-A97F24DA96C0}";
constexpr char16_t kNames[] = u"ID-{087EC0CB-F14B-4FAB-9524-A39E41DDD8D5}";
// Selects a table with no columns besides Person::ID; it still yields one row per person, 208 for
// the sample.
constexpr char16_t kNoFields[] = u"ID-{5E629A9F-B27D-4DF7-8BE0-04E3BC3BE90D}";
// Persons of the sample file: 208 (the placeholder partners are not listed); 104 is John Fitzgerald Kennedy.
constexpr std::size_t kKennedyPersons = 208;

// Fixture that gives a test its own data source with kennedy.ged loaded and one session on it.
// open_Table goes straight from the session to a rowset by table name, while new_Command leads to
// a command whose text names the table. column_Names accepts the result of either path, and
// read_Names with expect_Kennedys hold the rowsets of both paths to the same persons.
class ConsumerTest : public ProviderTest {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so the tests use session_
    // without checking it again.
    void SetUp() override {
        source_ = open_Sample("kennedy.ged");
        session_ = new_Session(source_.Get());
        ASSERT_TRUE(session_);
    }

    // The name is taken by value because DBID wants a pointer to writable characters, and this
    // copy lives until OpenRowset has returned. The HRESULT goes back unchecked, so a test can
    // expect a refusal as well as a success.
    HRESULT open_Table(std::u16string name, ComPtr<IRowset>* rowset) {
        DBID id{};
        id.eKind = DBKIND_NAME;
        id.uName.pwszName = name.data();
        return session_->OpenRowset(nullptr, &id, nullptr, __uuidof(IRowset), 0, nullptr, &*rowset);
    }

    // EXPECT is used instead of ASSERT because ASSERT leaves with a bare return, which a function
    // returning a value cannot have.
    ComPtr<ICommandText> new_Command() {
        ComPtr<IDBCreateCommand> creator;
        EXPECT_EQ(session_->QueryInterface(IID_PPV_ARGS(&creator)), S_OK);
        ComPtr<ICommandText> command;
        EXPECT_EQ(creator->CreateCommand(nullptr, __uuidof(ICommandText), &command), S_OK);
        return command;
    }

    // Asks the object for IColumnsInfo, which rowsets and commands both offer here. Ordinals must
    // run 1, 2, 3 without a gap, so entry i of the result is the column to bind with ordinal i +
    // 1. If GetColumnInfo fails, the result is an empty list.
    static std::vector<std::u16string> column_Names(IUnknown* object) {
        ComPtr<IColumnsInfo> info;
        EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
        DBORDINAL count = 0;
        DBCOLUMNINFO* columns = nullptr;
        OLECHAR* names = nullptr;
        std::vector<std::u16string> result;
        if (info && SUCCEEDED(info->GetColumnInfo(&count, &columns, &names)))
            for (DBORDINAL i = 0; i < count; ++i) {
                EXPECT_EQ(columns[i].iOrdinal, i + 1);
                result.push_back(columns[i].pwszName);
            }
        // The names were copied into strings above, so both blocks can go. CoTaskMemFree accepts
        // null, which covers a GetColumnInfo that delivered nothing.
        CoTaskMemFree(columns);
        CoTaskMemFree(names);
        return result;
    }

    // The person number, the given names and the family names of every row.
    static std::vector<std::vector<Cell>> read_Names(IRowset* rowset) {
        // The cells of a row follow the order of the bindings, not the ordinals: cell 2 is column
        // 4. The offsets 0, 64 and 600 keep the parts apart, since the wide text may take 400
        // bytes from its start. The family name is bound as DBTYPE_STR to exercise the narrow
        // conversion too.
        return read_All(
            rowset, {bind(1, DBTYPE_I4, 0, 4), bind(2, DBTYPE_WSTR, 64, 400), bind(4, DBTYPE_STR, 600, 200)});
    }

    // Expects rows in the cell order of read_Names. A failing ASSERT leaves just this helper; the
    // calling test carries on after it.
    static void expect_Kennedys(const std::vector<std::vector<Cell>>& rows) {
        ASSERT_EQ(rows.size(), kKennedyPersons);
        EXPECT_EQ(rows[0][0].text, u"1");
        // The length of a fixed-size type is its size, 4 bytes for DBTYPE_I4, however few digits
        // the number has.
        EXPECT_EQ(rows[0][0].length, 4u);
        auto john =
            std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[0].text == u"104"; });
        ASSERT_NE(john, rows.end());
        EXPECT_EQ((*john)[1].text, u"John, Fitzgerald");
        // "John, Fitzgerald" has 16 characters of two bytes each, hence 32 without a terminator;
        // KENNEDY below is bound as narrow text, so its 7 characters give 7.
        EXPECT_EQ((*john)[1].length, 32u);  // bytes of the whole text
        EXPECT_EQ((*john)[2].text, u"KENNEDY");
        EXPECT_EQ((*john)[2].length, 7u);
        for (const auto& row : rows)
            for (const Cell& cell : row)
                EXPECT_EQ(cell.status, DBSTATUS_S_OK);
    }

    ComPtr<IDBInitialize> source_;
    // Declared after source_, so it is released first and the data source outlives its session.
    ComPtr<IOpenRowset> session_;
};

TEST_F(ConsumerTest, OpenRowsetByTableNameReadsEveryPersonForward) {
    const std::vector<std::u16string> tables = table_Names(session_.Get());
    ASSERT_FALSE(tables.empty());
    EXPECT_NE(std::find(tables.begin(), tables.end(), kNamesAndAddresses), tables.end());

    ComPtr<IRowset> rowset;
    ASSERT_EQ(open_Table(kNamesAndAddresses, &rowset), S_OK);
    const auto columns = column_Names(rowset.Get());
    // Fatal, because the checks below index up to columns[3]. Further columns of the table are
    // left open.
    ASSERT_GE(columns.size(), 4u);
    EXPECT_EQ(columns[0], u"Person::ID");
    EXPECT_EQ(columns[1], u"Person.Name.Vornamen");
    EXPECT_EQ(columns[3], u"Person.Name.Familiennamen");
    expect_Kennedys(read_Names(rowset.Get()));
}

TEST_F(ConsumerTest, CommandTextSelectsTheTableItNames) {
    ComPtr<ICommandText> command = new_Command();
    // A fresh command already has the columns of the selected table, but no text to execute.
    ComPtr<IRowset> rowset;
    EXPECT_EQ(command->Execute(nullptr, __uuidof(IRowset), nullptr, nullptr, &rowset), DB_E_NOCOMMAND);
    EXPECT_EQ(column_Names(command.Get()).size(), 0u);

    // Here the table name stands in brackets inside a statement. Other tests pass the name alone,
    // and the step below passes just the braces with the id by skipping the three characters of
    // "ID-".
    const std::u16string text = std::u16string(u"SELECT * FROM [") + kNames + u"]";
    ASSERT_EQ(command->SetCommandText(DBGUID_DEFAULT, text.c_str()), S_OK);
    EXPECT_EQ(column_Names(command.Get()), (std::vector<std::u16string>{u"Person::ID", u"Person.Name"}));

    // The bare class id in braces selects the same table; the last text wins.
    ASSERT_EQ(command->SetCommandText(DBGUID_DEFAULT, kNamesAndAddresses + 3), S_OK);
    DBROWCOUNT rows = 0;
    ASSERT_EQ(command->Execute(nullptr, __uuidof(IRowset), nullptr, &rows, &rowset), S_OK);
    // Execute reports the size of the whole table before a single row has been fetched.
    EXPECT_EQ(rows, static_cast<DBROWCOUNT>(kKennedyPersons));
    expect_Kennedys(read_Names(rowset.Get()));

    // While the rowset is open the text stays.
    EXPECT_EQ(command->SetCommandText(DBGUID_DEFAULT, kNames), DB_E_OBJECTOPEN);
    // This is the last reference to the rowset; dropping it closes the rowset, and the command
    // accepts a new text again.
    rowset = nullptr;
    EXPECT_EQ(command->SetCommandText(DBGUID_DEFAULT, kNames), S_OK);
}

TEST_F(ConsumerTest, CommandTextsTheProviderDoesNotUnderstand) {
    ComPtr<ICommandText> command = new_Command();
    ASSERT_EQ(command->SetCommandText(DBGUID_DEFAULT, kNames), S_OK);
    // The first four cases vary the text under the default dialect: no braces, braces in the wrong
    // order, braces around something that is no GUID, and a well-formed id that names no table.
    // The last two keep a good text and vary the dialect, so their errors can come from the
    // dialect alone.
    struct Case {
        GUID dialect;
        const char16_t* text;
        HRESULT expected;
    } cases[] = {
        {DBGUID_DEFAULT, u"SELECT * FROM Persons", E_FAIL},
        {DBGUID_DEFAULT, u"} then {", E_FAIL},
        {DBGUID_DEFAULT, u"{not a class id}", CO_E_CLASSSTRING},
        {DBGUID_DEFAULT, u"{00000000-0000-0000-0000-000000000001}", E_FAIL},
        {DBGUID_SQL, kNames, DB_E_BADCONVERTFLAG},
        {GUID_NULL, kNames, DB_E_DIALECTNOTSUPPORTED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(command->SetCommandText(c.dialect, c.text), c.expected) << text::to_Utf8(c.text);
        // The columns of the table selected before stay.
        EXPECT_EQ(column_Names(command.Get()).size(), 2u);
    }
}

TEST_F(ConsumerTest, BadBindingsAreRefused) {
    ComPtr<IRowset> rowset;
    ASSERT_EQ(open_Table(kNamesAndAddresses, &rowset), S_OK);
    ComPtr<IAccessor> accessors;
    ASSERT_EQ(rowset->QueryInterface(IID_PPV_ARGS(&accessors)), S_OK);
    // With dwPart 0 the binding asks for neither value, length nor status, which makes it invalid
    // although its column and type are fine.
    DBBINDING noParts = bind(1, DBTYPE_WSTR, 0, 100);
    noParts.dwPart = 0;
    // One good binding and three that fail for different reasons: an ordinal beyond the columns, a
    // text column as GUID, and no parts. The good one keeps its OK status, but one bad binding is
    // enough to refuse the whole accessor.
    const DBBINDING bindings[] = {bind(2, DBTYPE_WSTR, 0, 100), bind(999, DBTYPE_WSTR, 200, 100),
                                  bind(2, DBTYPE_GUID, 400, 16), noParts};
    DBBINDSTATUS status[4] = {};
    HACCESSOR accessor = 0;
    EXPECT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 4, bindings, 0, &accessor, status),
              DB_E_ERRORSOCCURRED);
    EXPECT_EQ(accessor, DB_INVALID_HACCESSOR);
    EXPECT_EQ(status[0], DBBINDSTATUS_OK);
    EXPECT_EQ(status[1], DBBINDSTATUS_BADORDINAL);
    EXPECT_EQ(status[2], DBBINDSTATUS_UNSUPPORTEDCONVERSION);
    EXPECT_EQ(status[3], DBBINDSTATUS_BADBINDINFO);
    EXPECT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 0, nullptr, 0, &accessor, nullptr),
              DB_E_NULLACCESSORNOTSUPPORTED);

    // A name read as a number fails the fetch with the conversion's error and status.
    const DBBINDING number = bind(2, DBTYPE_I4, 0, 4);
    // Creation succeeds because text to number is a possible conversion; whether a given value
    // converts shows when GetData reads it. The GUID binding above was refused at creation
    // instead.
    ASSERT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 1, &number, 0, &accessor, nullptr), S_OK);
    HROW handles[1];
    // Passing a pointer to an array of our own makes GetNextRows fill it, so there is no handle
    // array to free afterwards.
    HROW* fetched = handles;
    DBCOUNTITEM obtained = 0;
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &fetched), S_OK);
    BYTE buffer[64] = {};
    EXPECT_EQ(rowset->GetData(handles[0], accessor, buffer), DB_E_CANTCONVERTVALUE);
    DBSTATUS cellStatus = 0;
    // The status lies at a byte offset in a plain byte buffer, so it is copied out rather than
    // read through a cast pointer.
    std::memcpy(&cellStatus, buffer + number.obStatus, sizeof cellStatus);
    EXPECT_EQ(cellStatus, DBSTATUS_E_CANTCONVERTVALUE);
    EXPECT_EQ(rowset->GetData(handles[0], accessor + 100, buffer), DB_E_BADACCESSORHANDLE);
    // One row was fetched, so the next handle value was not handed out, even though the table has
    // a second row.
    EXPECT_EQ(rowset->GetData(handles[0] + 1, accessor, buffer), DB_E_BADROWHANDLE);
    EXPECT_EQ(rowset->GetData(handles[0], accessor, nullptr), E_INVALIDARG);
    rowset->ReleaseRows(1, handles, nullptr, nullptr, nullptr);
    // The same call gave a conversion error before the release; now the handle itself is refused.
    EXPECT_EQ(rowset->GetData(handles[0], accessor, buffer), DB_E_BADROWHANDLE);
}

// An accessor made on a command is accepted without a look at its ordinals, and the rowset that
// the command opens reports a bad one in GetData. An accessor made on a rowset is checked at
// creation, as BadBindingsAreRefused shows.
TEST_F(ConsumerTest, CommandAccessorsAreCheckedWhenTheRowsetReadsThem) {
    ComPtr<ICommandText> command = new_Command();
    ASSERT_EQ(command->SetCommandText(DBGUID_DEFAULT, kNamesAndAddresses), S_OK);
    const auto columns = column_Names(command.Get());
    // The first column is Person::ID; the remaining ones are the fields.
    const DBORDINAL fields = columns.size() - 1;
    ComPtr<IAccessor> accessors;
    ASSERT_EQ(command->QueryInterface(IID_PPV_ARGS(&accessors)), S_OK);

    // One binding per field: ordinal k reads field column k + 1, so ordinal 1 gives the given names.
    std::vector<DBBINDING> perField;
    // Slots are 160 bytes apart with at most 120 bytes of text: ordinal 1 starts at 0, ordinal 2
    // at 160, ordinal 3 at 320.
    for (DBORDINAL k = 1; k <= fields; ++k)
        perField.push_back(bind(k, DBTYPE_WSTR, (k - 1) * 160, 120));
    HACCESSOR fieldAccessor = 0;
    ASSERT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, perField.size(), perField.data(), 0,
                                        &fieldAccessor, nullptr),
              S_OK);
    // The vector is reused with its last ordinal moved one up. That number equals the column
    // count, so it would be valid in an accessor made on the rowset, but it lies past the last
    // field in the numbering used here.
    perField.back().iOrdinal = fields + 1;
    HACCESSOR pastLast = 0;
    ASSERT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, perField.size(), perField.data(), 0, &pastLast,
                                        nullptr),
              S_OK);
    const DBBINDING unknown = bind(fields + 5, DBTYPE_WSTR, 0, 100);
    HACCESSOR badOrdinal = 0;
    ASSERT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 1, &unknown, 0, &badOrdinal, nullptr), S_OK);

    ComPtr<IRowset> rowset;
    // The accessors were created before this call, and their handles are passed to the rowset
    // unchanged.
    ASSERT_EQ(command->Execute(nullptr, __uuidof(IRowset), nullptr, nullptr, &rowset), S_OK);
    HROW handles[1];
    HROW* fetched = handles;
    DBCOUNTITEM obtained = 0;
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 103, 1, &obtained, &fetched), S_OK);  // person 104
    std::vector<BYTE> buffer(fields * 160 + 64);
    ASSERT_EQ(rowset->GetData(handles[0], fieldAccessor, buffer.data()), S_OK);
    // The string is built from the bare pointer, so it relies on the terminator that the provider
    // writes after the text.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer.data() + perField[0].obValue)),
              u"John, Fitzgerald");
    EXPECT_EQ(rowset->GetData(handles[0], pastLast, buffer.data()), DB_E_BADORDINAL);
    EXPECT_EQ(rowset->GetData(handles[0], badOrdinal, buffer.data()), DB_E_BADORDINAL);
    rowset->ReleaseRows(1, handles, nullptr, nullptr, nullptr);
}

TEST_F(ConsumerTest, TableWithoutFieldsHasOnlyThePersonColumn) {
    ComPtr<IRowset> rowset;
    ASSERT_EQ(open_Table(kNoFields, &rowset), S_OK);
    EXPECT_EQ(column_Names(rowset.Get()), std::vector<std::u16string>{u"Person::ID"});
    // The numeric person column is read as text here, and the row count does not depend on the
    // table having fields.
    EXPECT_EQ(read_All(rowset.Get(), {bind(1, DBTYPE_WSTR, 0, 40)}).size(), kKennedyPersons);

    // A name without an id and an id of no table both give E_FAIL, whereas an empty name gives
    // DB_E_NOTABLE. A refused open leaves the pointer null.
    struct Case {
        const char16_t* name;
        HRESULT expected;
    } cases[] = {
        {u"Persons", E_FAIL}, {u"ID-{00000000-0000-0000-0000-000000000001}", E_FAIL}, {u"", DB_E_NOTABLE}};
    for (const Case& c : cases) {
        ComPtr<IRowset> none;
        EXPECT_EQ(open_Table(c.name, &none), c.expected) << text::to_Utf8(c.name);
        EXPECT_FALSE(none);
    }
}

TEST_F(ConsumerTest, PositionsAndBookmarks) {
    ComPtr<IRowset> rowset;
    ASSERT_EQ(open_Table(kNames, &rowset), S_OK);
    ComPtr<IRowsetExactScroll> scroll;
    ASSERT_EQ(rowset->QueryInterface(IID_PPV_ARGS(&scroll)), S_OK);
    // Position starts at 99 so that the 0 expected below proves it was written.
    DBCOUNTITEM position = 99, count = 0;
    // A bookmark of length 0 asks for the row count alone, and the position comes back as 0.
    EXPECT_EQ(scroll->GetApproximatePosition(DB_NULL_HCHAPTER, 0, nullptr, &position, &count), S_OK);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(count, kKennedyPersons);
    // The standard bookmarks are a single byte, while the bookmark of a row is a four-byte number
    // counted from 1. The length argument tells them apart: 1 here, 4 below.
    const BYTE last = DBBMK_LAST;
    EXPECT_EQ(scroll->GetExactPosition(DB_NULL_HCHAPTER, 1, &last, &position, nullptr), S_OK);
    EXPECT_EQ(position, kKennedyPersons);
    // The values just outside the valid range of 1 to 208, that is 0 and 209.
    for (ULONG bad : {0u, static_cast<ULONG>(kKennedyPersons + 1)})
        EXPECT_EQ(scroll->GetApproximatePosition(DB_NULL_HCHAPTER, 4, reinterpret_cast<const BYTE*>(&bad),
                                                 &position, nullptr),
                  DB_E_BADBOOKMARK);
    EXPECT_EQ(scroll->GetRowsAtRatio(0, DB_NULL_HCHAPTER, 1, 2, 1, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(scroll->Hash(DB_NULL_HCHAPTER, 0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);

    // The row at bookmark 104 is the same row as the 104th fetched forward.
    const ULONG bookmark = 104;
    HROW byBookmark[1];
    HROW* fetched = byBookmark;
    DBCOUNTITEM obtained = 0;
    ASSERT_EQ(scroll->GetRowsAt(0, DB_NULL_HCHAPTER, 4, reinterpret_cast<const BYTE*>(&bookmark), 0, 1,
                                &obtained, &fetched),
              S_OK);
    HROW forward[1];
    fetched = forward;
    // GetRowsAt did not move the position for forward reading, so skipping 103 rows from the start
    // lands on row 104.
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 103, 1, &obtained, &fetched), S_OK);
    ComPtr<IRowsetIdentity> identity;
    ASSERT_EQ(rowset->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
    EXPECT_EQ(identity->IsSameRow(byBookmark[0], forward[0]), S_OK);
    // The row was fetched twice, so it is released once for each fetch.
    rowset->ReleaseRows(1, byBookmark, nullptr, nullptr, nullptr);
    rowset->ReleaseRows(1, forward, nullptr, nullptr, nullptr);

    // Backwards from the end.
    ASSERT_EQ(rowset->RestartPosition(DB_NULL_HCHAPTER), S_OK);
    fetched = forward;
    // Skipping 208 rows from the start stands behind the last row; a count of -1 then reads one
    // row backwards, which is row 208.
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, static_cast<DBROWOFFSET>(kKennedyPersons), -1, &obtained,
                                  &fetched),
              S_OK);
    EXPECT_EQ(forward[0], static_cast<HROW>(kKennedyPersons));
    rowset->ReleaseRows(1, forward, nullptr, nullptr, nullptr);
}

TEST_F(ConsumerTest, SchemaRowsets) {
    ComPtr<IDBSchemaRowset> schemas;
    ASSERT_EQ(session_->QueryInterface(IID_PPV_ARGS(&schemas)), S_OK);
    ULONG count = 0;
    GUID* guids = nullptr;
    ULONG* support = nullptr;
    ASSERT_EQ(schemas->GetSchemas(&count, &guids, &support), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(guids[0], DBSCHEMA_TABLES);
    EXPECT_EQ(guids[1], DBSCHEMA_COLUMNS);
    EXPECT_EQ(guids[2], DBSCHEMA_PROVIDER_TYPES);
    // A zero for each of the three schemas: no restriction column is announced as supported.
    EXPECT_EQ(support[0] | support[1] | support[2], 0u);
    CoTaskMemFree(guids);
    CoTaskMemFree(support);

    // The tables as a table: name, type and description of each.
    ComPtr<IRowset> tables;
    // TABLES defines four restriction columns. VT_EMPTY leaves a column unrestricted, so four
    // empty values are accepted and the full list comes back.
    VARIANT empty[4];
    for (VARIANT& v : empty)
        VariantInit(&v);
    ASSERT_EQ(schemas->GetRowset(nullptr, DBSCHEMA_TABLES, 4, empty, __uuidof(IRowset), 0, nullptr, &tables),
              S_OK);
    EXPECT_EQ(column_Names(tables.Get()),
              (std::vector<std::u16string>{u"TABLE_CATALOG", u"TABLE_SCHEMA", u"TABLE_NAME", u"TABLE_TYPE",
                                           u"TABLE_GUID", u"DESCRIPTION", u"TABLE_PROPID", u"DATE_CREATED",
                                           u"DATE_MODIFIED"}));
    // The cells are name, type and catalog in this order, because the bindings name ordinals 3, 4
    // and 1.
    const auto rows = read_All(tables.Get(), {bind(3, DBTYPE_WSTR, 0, 200), bind(4, DBTYPE_WSTR, 300, 40),
                                              bind(1, DBTYPE_WSTR, 400, 40)});
    ASSERT_EQ(rows.size(), 9u);
    for (const auto& row : rows) {
        EXPECT_EQ(row[0].text.substr(0, 4), u"ID-{");
        // "ID-" has 3 characters and a GUID in braces 38: 32 hex digits, 4 hyphens and 2 braces.
        EXPECT_EQ(row[0].text.size(), 41u);
        EXPECT_EQ(row[1].text, u"TABLE");
        EXPECT_EQ(row[2].text, u"");
    }

    ComPtr<IRowset> none;
    VARIANT named;
    VariantInit(&named);
    named.vt = VT_BSTR;
    // The name is that of an existing table, so the refusal below is due to the restriction having
    // a value at all.
    named.bstrVal = SysAllocString(kNames);
    // One more than the four restriction columns of TABLES, so the call fails although the values
    // are empty.
    VARIANT five[5];
    for (VARIANT& v : five)
        VariantInit(&v);
    EXPECT_EQ(schemas->GetRowset(nullptr, DBSCHEMA_TABLES, 1, &named, __uuidof(IRowset), 0, nullptr, &none),
              E_INVALIDARG);
    EXPECT_EQ(schemas->GetRowset(nullptr, DBSCHEMA_TABLES, 5, five, __uuidof(IRowset), 0, nullptr, &none),
              E_INVALIDARG);
    EXPECT_EQ(schemas->GetRowset(nullptr, DBGUID_DEFAULT, 0, nullptr, __uuidof(IRowset), 0, nullptr, &none),
              E_INVALIDARG);
    EXPECT_EQ(schemas->GetRowset(nullptr, DBSCHEMA_COLUMNS, 0, nullptr, __uuidof(IRowset), 0, nullptr, &none),
              E_FAIL);
    EXPECT_FALSE(none);
    // Frees the BSTR, which the variant owns.
    VariantClear(&named);

    ComPtr<IRowset> types;
    ASSERT_EQ(schemas->GetRowset(nullptr, DBSCHEMA_PROVIDER_TYPES, 0, nullptr, __uuidof(IRowset), 0, nullptr,
                                 &types),
              S_OK);
    // The rowset of provider types opens without error but has no rows.
    EXPECT_TRUE(read_All(types.Get(), {bind(1, DBTYPE_WSTR, 0, 100)}).empty());
}

// The data source and its session hand out the same tree object, so a consumer can reach the model
// from either. Before a file is loaded the data source answers E_NOINTERFACE, so whether this
// interface exists depends on its state.
TEST_F(ConsumerTest, TheTreeIsTheDataSourcesAndTheSessions) {
    ComPtr<IFamilyTree> fromSource, fromSession;
    ASSERT_EQ(source_->QueryInterface(IID_PPV_ARGS(&fromSource)), S_OK);
    ASSERT_EQ(session_->QueryInterface(IID_PPV_ARGS(&fromSession)), S_OK);
    EXPECT_EQ(fromSource.Get(), fromSession.Get());

    ComPtr<IDBInitialize> fresh = new_Source();
    ComPtr<IFamilyTree> none;
    EXPECT_EQ(fresh->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
}

}  // namespace
}  // namespace oledbtest
