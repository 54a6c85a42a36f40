// libFuzzer target: bytes taken as a command text (UTF-16 code units, as a consumer passes it) set on a
// command of the provider over a small family tree, executed, and the rowset read whole through an accessor
// of every column. The text a command was given is the text it answers; an open rowset keeps the text from
// changing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/fuzz/fuzz_tree.h"
#include "TavOleDB/command/CGEDCOMCommand.h"
#include "platform/com/memory.h"

// fontconfig keeps a block of its configuration; cairo keeps scaled fonts it made.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

namespace {

// Persons with names, events, addresses and notes, so that the tables have cells to convert.
constexpr std::string_view kFamily =
    "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
    "0 @I1@ INDI\n1 NAME Anna /M\xc3\xbcller/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n2 PLAC Bern\n"
    "1 RESI\n2 ADDR Hauptstrasse 1\n3 CITY Bern\n1 NOTE Eine Notiz\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 DEAT\n2 DATE ABT 1970\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME /Meier/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 MARR\n2 DATE 1925\n"
    "0 TRLR\n";

// The tree is read once: the command only reads it.
IFamilyTree* family() {
    static ComPtr<IFamilyTree> tree = [] {
        ComPtr<IFamilyTree> made = fuzztree::new_Tree();
        if (FAILED(fuzztree::read_Bytes(made.Get(), reinterpret_cast<const uint8_t*>(kFamily.data()),
                                        kFamily.size())))
            fuzztree::fail("the family did not read");
        return made;
    }();
    return tree.Get();
}

constexpr DBLENGTH kCellBytes = 128;

// Every column as a wide text of at most kCellBytes, one cell after the other.
std::vector<DBBINDING> bindings_Of(DBORDINAL columns) {
    std::vector<DBBINDING> bindings;
    for (DBORDINAL i = 0; i < columns; ++i) {
        DBBINDING b{};
        const DBBYTEOFFSET at = i * (kCellBytes + 16);
        b.iOrdinal = i + 1;
        b.obStatus = at;
        b.obLength = at + 8;
        b.obValue = at + 16;
        b.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
        b.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
        b.cbMaxLen = kCellBytes;
        b.wType = DBTYPE_WSTR;
        bindings.push_back(b);
    }
    return bindings;
}

void read_Rowset(IRowset* rowset, DBORDINAL columns) {
    ComPtr<IAccessor> accessors;
    if (FAILED(rowset->QueryInterface(IID_PPV_ARGS(&accessors))))
        fuzztree::fail("a rowset without accessors");
    const std::vector<DBBINDING> bindings = bindings_Of(columns);
    HACCESSOR accessor = DB_INVALID_HACCESSOR;
    if (bindings.empty() || FAILED(accessors->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(),
                                                             bindings.data(), 0, &accessor, nullptr)))
        return;
    std::vector<BYTE> row(columns * (kCellBytes + 16));
    for (;;) {
        HROW handles[2];
        HROW* fetched = handles;
        DBCOUNTITEM obtained = 0;
        const HRESULT hr = rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 2, &obtained, &fetched);
        for (DBCOUNTITEM i = 0; i < obtained; ++i)
            rowset->GetData(handles[i], accessor, row.data());
        if (obtained) rowset->ReleaseRows(obtained, handles, nullptr, nullptr, nullptr);
        if (hr != S_OK || obtained == 0) break;
    }
    accessors->ReleaseAccessor(accessor, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::u16string given(size / 2, u'\0');
    std::memcpy(given.data(), data, given.size() * 2);
    auto command = com::make_object<oledb_provider::CGEDCOMCommand>();
    // The tree as the site: the command takes it, though no table manager answers there.
    command->SetSite(family());
    const HRESULT set = command->SetCommandText(DBGUID_DEFAULT, given.c_str());
    // The text is the consumer's up to its first null.
    const std::u16string_view expected(given.c_str());
    LPOLESTR answered = nullptr;
    const HRESULT got = command->GetCommandText(nullptr, &answered);
    if (SUCCEEDED(got) != !expected.empty())
        fuzztree::fail("the command's text is there or not against its set");
    if (SUCCEEDED(got)) {
        if (std::u16string_view(answered) != expected) fuzztree::fail("the command answers another text");
        CoTaskMemFree(answered);
    }
    if (FAILED(set)) return 0;
    DBORDINAL columns = 0;
    DBCOLUMNINFO* info = nullptr;
    OLECHAR* names = nullptr;
    if (SUCCEEDED(command->GetColumnInfo(&columns, &info, &names))) {
        CoTaskMemFree(info);
        CoTaskMemFree(names);
    }
    ComPtr<IUnknown> made;
    if (FAILED(command->Execute(nullptr, __uuidof(IRowset), nullptr, nullptr, &made)) || !made) return 0;
    if (command->SetCommandText(DBGUID_DEFAULT, u"{C711DFBF-52C9-4E08-8D79-99522435FCED}") != DB_E_OBJECTOPEN)
        fuzztree::fail("the text changed under an open rowset");
    ComPtr<IRowset> rowset;
    if (FAILED(made.As(&rowset))) fuzztree::fail("the rowset answers no IRowset");
    read_Rowset(rowset.Get(), columns);
    return 0;
}
