/*
 * Loads one plug-in library on demand, reads its PiPL resources into entries_, and runs a chosen
 * entry's About box or its filter. The constructor reads the entries and lets the library go
 * again; About and filter runs reload it through load_Library, look up the entry point by the name
 * in the entry, and send it selectors through call_Plugin. data_ and result_ are members shared by
 * those calls, so the plug-in's data lasts from one selector to the next. A filter run sends
 * parameters, prepare and start, repeats continue, writes the output and ends with finish.
 */
#include "Addinyard/plugins/CFilterPluginFile.h"

#include "Addinyard/module/AddinyardModule.h"
#include "Addinyard/progress/Progress.h"
#include "Addinyard/suites/HostSuites.h"
#include "general/IGeneral.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/win/module.h"

namespace addinyard {

namespace {

constexpr const char16_t* kPiplType = u"PiPL";
constexpr const char16_t* kPimiType = u"PiMI";

struct Enumeration {
    std::vector<std::unique_ptr<PiplEntry>>* entries;  // null: count nothing (PiMI)
};

BOOL add_Entry(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    auto* enumeration = reinterpret_cast<Enumeration*>(param);
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return FALSE;
    if (!enumeration->entries) return TRUE;
    // The bytes are the library's own memory, and read_Entries frees the library soon after, so a
    // PiplEntry may not keep the span.
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    if (bytes) enumeration->entries->push_back(std::make_unique<PiplEntry>(std::span(bytes, size)));
    return TRUE;
}

// Pictures whose size fits the record's 16-bit rectangles and whose rows are given.
bool is_Usable(const FilterImage& image) {
    // A PIRect edge is an int16_t: 32767 fits, while 32768 would turn negative.
    return image.rows && image.width > 0 && image.height > 0 && image.width <= 32767 &&
           image.height <= 32767 && image.bitsPerPixel >= 8;
}

}  // namespace

CFilterPluginFile::CFilterPluginFile(std::u16string path, std::u16string loadFolder, IColourSource* host)
    : path_(std::move(path)), loadFolder_(std::move(loadFolder)), host_(host) {
    read_Entries();
}

CFilterPluginFile::~CFilterPluginFile() {
    free_Library();
}

bool CFilterPluginFile::load_Library() {
    // A library already loaded is not loaded again, so a single free_Library undoes any number of
    // calls.
    if (module_) return true;
    if (path_.empty()) return false;
    // The load folder is current while the library loads, so that libraries it needs beside it are found.
    IGeneral& services = general();
    const char16_t* current = services.get_CurrentFolder();
    const std::u16string previous = current ? current : u"";
    if (!loadFolder_.empty()) services.set_CurrentFolder(loadFolder_.c_str());
    module_ = LoadLibraryW(path_.c_str());
    // The current folder belongs to the whole process, so it is put back whether or not the
    // library loaded.
    if (!loadFolder_.empty() && !previous.empty()) services.set_CurrentFolder(previous.c_str());
    return module_ != nullptr;
}

void CFilterPluginFile::free_Library() {
    if (!module_) return;
    FreeLibrary(module_);
    module_ = nullptr;
}

void CFilterPluginFile::read_Entries() {
    if (!load_Library()) return;
    Enumeration pipl{&entries_}, pimi{nullptr};
    EnumResourceNamesW(module_, kPiplType, add_Entry, reinterpret_cast<LONG_PTR>(&pipl));
    EnumResourceNamesW(module_, kPimiType, add_Entry, reinterpret_cast<LONG_PTR>(&pimi));
    free_Library();
}

PIEntryPoint CFilterPluginFile::find_EntryPoint(std::size_t index) {
    if (!module_ || index >= entries_.size()) return nullptr;
    const auto name = entries_[index]->get_EntryName();
    if (!name) return nullptr;
    // The address holds only while the library stays loaded; free_Library makes it invalid.
    return reinterpret_cast<PIEntryPoint>(GetProcAddress(module_, name->c_str()));
}

bool CFilterPluginFile::call_Plugin(PIEntryPoint entry, int16_t selector, void* record) {
    if (!entry || path_.empty() || entries_.empty() || !load_Library()) return false;
    entry(selector, record, &data_, &result_);
    return result_ == 0;
}

bool CFilterPluginFile::run_About(std::size_t index, HWND owner) {
    if (!load_Library()) return false;
    PIEntryPoint entry = find_EntryPoint(index);
    // The first valid owner stays the owner of all later About boxes of the file.
    if (!ui::IsWindow(owner_) && ui::IsWindow(owner)) owner_ = owner;
    AboutRecord about{};
    // The plug-in gets the address of this word, so it is a member and outlives the call.
    ownerWord_ = reinterpret_cast<std::uintptr_t>(owner_);
    about.platformData = &ownerWord_;
    about.sSPBasic = host_Tables().broker;
    if (!call_Plugin(entry, filterSelectorAbout, &about)) return false;
    free_Library();
    return true;
}

bool CFilterPluginFile::run_Filter(std::size_t index, FilterImage& destination, FilterImage& source,
                                   HWND owner) {
    if (!is_Usable(destination) || !is_Usable(source) || destination.width != source.width ||
        destination.height != source.height)
        return false;
    FilterRun run(destination, source, owner, host_ ? host_->get_Colours() : RunColours{});
    // Only one run at a time in the process: a second one touches nothing of the first.
    if (!run.claim()) return false;
    // Declared after run, so it is destroyed first: on every return below, the library is freed
    // while the record still exists.
    struct CleanUp {
        CFilterPluginFile& file;
        ~CleanUp() {
            file.free_Library();
            free_Preview();
            progress::close_Window(false);
        }
    } cleanUp{*this};

    load_Library();
    if (path_.empty() || index >= entries_.size()) return false;
    PIEntryPoint entry = find_EntryPoint(index);
    if (!entry) return false;

    FilterRecord& record = run.record();
    // A failure in one of these ends the run without finish, which is sent only once start has
    // succeeded.
    for (int16_t selector : {filterSelectorParameters, filterSelectorPrepare, filterSelectorStart})
        if (!call_Plugin(entry, selector, &record)) return false;

    progress::close_Window(true);
    bool going = true, cancelled = false;
    do {
        // Runs before each continue call, so that the plug-in finds the pixels it asked for in the
        // call before.
        FilterRun::advance_State();
        going = call_Plugin(entry, filterSelectorContinue, &record);
        cancelled = progress::test_Abort() != 0;
    } while (going && !cancelled && !run.is_Done());

    // Runs after a cancel too, and before finish, so finish sees the output already written.
    run.write_Output();
    const bool finished = call_Plugin(entry, filterSelectorFinish, &record);
    // A cancelled run, or one whose continue call failed, is no success whatever finish answers: the caller
    // must not take the half-filtered picture.
    return finished && going && !cancelled;
}

}  // namespace addinyard
