#include "TavCore/tests/tree_fixtures.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "TavCore/foundation/module/CMessageList.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/IDocumentFile2.h"
#include "platform/com/connection.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

// Declared by hand with C linkage, so the linker does not check the parameters: keep them in step
// with the library's definition.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace coretest {

ComPtr<IFamilyTree> new_Tree() {
    ComPtr<IFamilyTree> tree;
    EXPECT_EQ(CreateFamilyTreeW(&tree), S_OK);
    return tree;
}

ComPtr<IFamilyTree> open_Tree(const std::string& path) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IDocumentFile2> document;
    if (!tree || FAILED(tree.As(&document)) ||
        FAILED(document->FileOpen(text::from_Utf8(path).c_str(), nullptr))) {
        ADD_FAILURE() << "cannot open " << path;
        return nullptr;
    }
    return tree;
}

core::CFamilyTree* tree_Of(IFamilyTree* tree) {
    return core::CFamilyTree::from_Unknown(tree);
}

// A failed ASSERT leaves only this function, so the remaining persons are not added but the
// calling test runs on.
void add_Persons(core::CFamilyTree& tree, std::initializer_list<std::pair<LONG, LONG>> persons) {
    for (auto [id, sex] : persons)
        ASSERT_NE(tree.new_Person(id, sex), nullptr);
}

std::vector<LONG> person_Ids(const core::CFamilyTree& tree) {
    std::vector<LONG> ids;
    for (core::CPerson* person : tree.persons())
        ids.push_back(person->id());
    return ids;
}

std::vector<std::string> problems() {
    std::vector<std::string> texts;
    const core::CMessageList& list = core::CCoreModule::get().get_Messages();
    for (std::size_t i = 0; i < list.count(); ++i)
        texts.push_back(text::to_Utf8(list[i].text));
    return texts;
}

bool has_Problem(const std::string& part) {
    for (const std::string& text : problems())
        if (text.find(part) != std::string::npos) return true;
    return false;
}

namespace {

HRESULT read_StandIn(core::CFamilyTree& tree, const char16_t* path, IProgressSrc*) {
    ++StandInFormat::reads;
    // Noted before the file is opened, so a rejected file still shows which reader was chosen.
    StandInFormat::last_Reader = "ged";
    std::ifstream in(win::to_NativePath(path));
    std::string header;
    if (!std::getline(in, header) || header != "STAND-IN") return E_FAIL;
    LONG id = 0, sex = 0;
    // Reading ends at the first pair that is not two numbers, which includes the end of the file.
    while (in >> id >> sex)
        if (!tree.new_Person(id, sex)) return E_FAIL;
    return S_OK;
}

HRESULT write_StandIn(core::CFamilyTree& tree, const char16_t* path, IProgressSrc*, const char16_t* encoding,
                      BYTE) {
    std::u16string name = encoding ? encoding : u"";
    // The encoding is checked by name only and does not alter the bytes written. The check comes
    // before the file is opened, because opening truncates it.
    if (name != u"UTF-16LE" && name != u"UTF-8") return E_INVALIDARG;
    std::ofstream out(win::to_NativePath(path), std::ios::trunc);
    out << "STAND-IN\n";
    int written = 0;
    for (core::CPerson* person : tree.persons()) {
        out << person->id() << ' ' << person->sex() << '\n';
        // written counts only while stop_Halfway is set. With 200 persons the stop comes after the
        // 100th; with a single person half is 0 and is never met.
        if (StandInFormat::stop_Halfway && ++written == tree.persons().count() / 2) {
            // Without the flush the first half would stay in the stream's buffer, and the parent
            // would wait for it in vain.
            out.flush();
            // Halfway through: wait for the parent's SIGKILL.
            for (;;)
                pause();
        }
    }
    // Small files sit in the buffer until here, so a write error may show up in the stream's state
    // only after the flush.
    out.flush();
    return out ? S_OK : E_FAIL;
}

}  // namespace

// The table is copied before any entry changes; entries not set here keep the library's functions.
StandInFormat::StandInFormat() : installed_(core::tree_Formats()) {
    core::TreeFormats& formats = core::tree_Formats();
    formats.read_GEDCOM = &read_StandIn;
    formats.write_GEDCOM = &write_StandIn;
    formats.read_Text = [](core::CFamilyTree&, const char16_t*, IProgressSrc*) {
        last_Reader = "text";
        return true;
    };
    formats.read_Plugin = [](core::CFamilyTree&, const char16_t*, IProgressSrc*) {
        last_Reader = "plugin";
        return true;
    };
    // Static fields outlast a test, so each new instance resets them.
    stop_Halfway = false;
    reads = 0;
    last_Reader.clear();
}

StandInFormat::~StandInFormat() {
    // The real readers and writers the library installed come back for the tests that follow.
    core::tree_Formats() = installed_;
}

DWORD advise(IUnknown* tree, REFIID iid, IUnknown* sink) {
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    // The caller needs the cookie to end the connection with Unadvise on the same connection
    // point.
    return cookie;
}

}  // namespace coretest
