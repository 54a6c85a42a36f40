/*
 * Opens the help viewer of the GUI layer at a topic or a search, working from one stored help file
 * path. A help id takes the longest way: the stored file is checked or replaced, the id becomes a
 * topic name through the message library, the name is checked against the book, and the viewer
 * opens. If no help file is found, the start-up help opens instead, and failing that a web
 * address. Topic and search calls use the stored path as it stands, so a file must have been set
 * or looked up before them.
 */
#include "TavCore/app/CHelpTarget.h"

#include <string>

#include "TavCore/app/download/CUrlDownload.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "general/GuiBridge.h"
#include "general/IGeneral.h"
#include "platform/com/ChmStorage.h"
#include "platform/com/HelpAddress.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"

namespace {

constexpr UINT kTextHelpFileName = 4102;
constexpr UINT kTextHelpText = 4104;
constexpr const char16_t* kMessageLibrary = u"messagesU.so";
constexpr const char16_t* kStartupHelp = u"Vozizidid.chm";

}  // namespace

// Replaces character by character without merging, so the length stays the same: "birth  date"
// with two blanks becomes "birth;;date".
std::u16string make_HelpQuery(std::u16string_view text) {
    std::u16string query(text);
    for (char16_t& c : query)
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') c = u';';
    return query;
}

CHelpTarget::CHelpTarget(IUnknown* owner, HWND window) : window_(window), owner_(owner), messages_(nullptr) {
    std::u16string library = in_ProgramFolder(kMessageLibrary);
    // A failed load leaves messages_ null; the object still works, but resolve_HelpId then fails
    // for every id and show_Help goes on without a topic name.
    messages_ = core::general().load_Library(library.c_str(), true);
}

CHelpTarget::~CHelpTarget() {
    if (messages_) core::general().free_Library(messages_);
}

const char16_t* CHelpTarget::in_ProgramFolder(const char16_t* name) {
    IGeneral& general = core::general();
    const char16_t* program = general.get_ModuleName(nullptr);
    // Copied into a string of its own, as the general library hands out its texts from shared
    // buffers that later calls reuse. Callers that keep the result of this method copy it too.
    std::u16string folder = general.get_FolderOrDot(program ? program : u"");
    return general.combine_Path(folder.c_str(), name);
}

HRESULT CHelpTarget::set_HelpFile(const char16_t* name) {
    if (!name) return E_INVALIDARG;
    IGeneral& general = core::general();
    const char16_t* program = general.get_ModuleName(nullptr);
    const std::u16string programPath = program ? program : u"";
    // Two searches: first without a starting path, then with the program's path. A result counts
    // only if the file exists, and when both fail the help file stored before stays in use.
    const char16_t* found = general.find_File(name, nullptr, false);
    if (!found || !general.file_Exists(found)) found = general.find_File(name, programPath.c_str(), false);
    if (!found || !general.file_Exists(found)) return E_FAIL;
    helpFile_ = found;
    // Marks the file as chosen by the caller, so get_HelpFile keeps it for as long as it exists
    // instead of replacing it with the program's own.
    ownFile_ = false;
    return S_OK;
}

HRESULT CHelpTarget::search_Keyword(const char16_t* text, HWND) {
    if (!text) return E_INVALIDARG;
    if (!core::general().file_Exists(helpFile_.c_str())) return E_FAIL;
    return search_Book(helpFile_, make_HelpQuery(text)) ? S_OK : E_FAIL;
}

HRESULT CHelpTarget::show_Help(LONG helpId, HWND window) {
    const char16_t* path = nullptr;
    // Also refreshes helpFile_, which the lines below and show_Topic read, so it has to run first.
    if (FAILED(get_HelpFile(&path))) return show_Vozizidid(window);
    const char16_t* resolved = nullptr;
    std::u16string topic;
    if (SUCCEEDED(resolve_HelpId(&resolved, helpId)) && resolved) topic = resolved;
    // A compiled help file knows its topics: a name it lacks gives way to the topic that its map table has
    // for the id (the dialogs' help ids).
    ComPtr<IStorage> book;
    // If the book cannot be opened as a storage, the check is skipped and the resolved name goes
    // to the viewer unchanged.
    if (SUCCEEDED(chm::open_Storage(helpFile_.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, &book)) &&
        !chm::has_Object(book.Get(), topic))
        topic = chm::map_Topic(book.Get(), static_cast<std::uint32_t>(helpId));
    // A help id without a topic opens the help at its start page.
    return show_Topic(topic.empty() ? nullptr : topic.c_str(), window);
}

HRESULT CHelpTarget::show_Topic(const char16_t* topic, HWND) {
    return open_Book(helpFile_, topic ? topic : u"") ? S_OK : E_FAIL;
}

HRESULT CHelpTarget::download(const char16_t* path, const char16_t* url, HWND window) {
    CUrlDownload download;
    download.owner_ = window;
    ComPtr<IProgressSrc> progress;
    // The owner is optional, and so is its progress interface: without either, progress stays null
    // and the download is still started.
    if (owner_) owner_->QueryInterface(__uuidof(IProgressSrc), com::void_pp(progress.GetAddressOf()));
    return download.save(path, url, progress.Get());
}

const char16_t* CHelpTarget::get_HelpText() {
    return core::load_String(kTextHelpText);
}

const char16_t* CHelpTarget::get_HelpFileName() {
    // A file name: the library's own text. The language tables use the number for a title of theirs
    // ("Stammbaum-Hilfe"), which named no file; the language's own book lies in its folder instead.
    static const HMODULE module = res::module_Of(reinterpret_cast<const void*>(&kStartupHelp));
    if (const auto own = res::find_String(module, kTextHelpFileName)) return own->data();
    return core::load_String(kTextHelpFileName);
}

const char16_t* CHelpTarget::get_HelpFilePath() {
    return in_ProgramFolder(get_HelpFileName());
}

const char16_t* CHelpTarget::get_VozizididName() {
    return kStartupHelp;
}

const char16_t* CHelpTarget::get_VozizididPath() {
    return in_ProgramFolder(kStartupHelp);
}

HRESULT CHelpTarget::check_HelpFile(HWND) {
    const char16_t* path = nullptr;
    return get_HelpFile(&path);
}

HRESULT CHelpTarget::get_HelpFile(const char16_t** path) {
    IGeneral& general = core::general();
    // The program's own file is worked out anew on each call, so a change of language takes effect
    // at the next help request. A file set by the caller is replaced only once it no longer
    // exists.
    if (helpFile_.empty() || !general.file_Exists(helpFile_.c_str()) || ownFile_) {
        // The program's own help in the language of its texts, where the language has its own.
        std::u16string own =
            chm::language_HelpFile(get_HelpFilePath(), core::CCoreModule::get().get_LanguageIndex());
        // Fails before helpFile_ is touched, so the old path is kept.
        if (!general.file_Exists(own.c_str())) return E_FAIL;
        helpFile_ = own;
        ownFile_ = true;
    }
    // The pointer leads into helpFile_ and holds only until that string next changes. A null path
    // is allowed for callers that want just the check.
    if (path) *path = helpFile_.c_str();
    return S_OK;
}

HRESULT CHelpTarget::show_Vozizidid(HWND) {
    std::u16string startup =
        chm::language_HelpFile(get_VozizididPath(), core::CCoreModule::get().get_LanguageIndex());
    if (core::general().file_Exists(startup.c_str())) return open_Book(startup, u"help.html") ? S_OK : E_FAIL;
    open_Address(load_DefaultText());
    return S_OK;
}

// Builds the topic from the message text of the id: a text "Person" gives "person.htm". The result
// comes from format_String because the local string ends with this method, and the name is passed
// as an argument so that a percent sign in it is not read as a format.
HRESULT CHelpTarget::resolve_HelpId(const char16_t** topic, LONG id) {
    if (!topic) return E_POINTER;
    *topic = nullptr;
    if (!messages_) return E_FAIL;
    // Only the message library's own texts: an id it lacks has no topic (never a system error text).
    const char16_t* name = core::general().load_ModuleString(messages_, static_cast<UINT>(id));
    if (!name || !*name) {
        CLogMethod method(core::get_Logger());
        method.log_Debug("Cannot resolve help ID " + std::to_string(id));
        return E_FAIL;
    }
    std::u16string file = text::to_Lower(name) + u".htm";
    *topic = core::general().format_String(u"%s", file.c_str());
    return S_OK;
}

HRESULT CHelpTarget::get_String(const char16_t** text) {
    return get_Text(text);
}

HRESULT CHelpTarget::get_Text(const char16_t** text) {
    // Gives the stored path without looking for the program's own help, so it is empty until a
    // file has been set or found.
    if (!text) return E_POINTER;
    *text = helpFile_.c_str();
    return S_OK;
}

HRESULT CHelpTarget::put_Text(const char16_t* text) {
    return set_HelpFile(text);
}

bool CHelpTarget::open_Book(std::u16string_view book, std::u16string_view topic) {
    ui::IGuiServices* gui = general::get_Gui();
    // Without a GUI layer this gives false, which the callers turn into E_FAIL.
    return gui && gui->show_Help(book, topic);
}

bool CHelpTarget::search_Book(std::u16string_view book, std::u16string_view query) {
    ui::IGuiServices* gui = general::get_Gui();
    return gui && gui->search_Help(book, query);
}

bool CHelpTarget::open_Address(const char16_t* address) {
    return core::general().shell_Open(address);
}

HRESULT create_HelpTarget(IHelpTarget** out, IUnknown* owner, HWND window) {
    return com::create_object<CHelpTarget, com::FailureAs<E_INVALIDARG>>(out, owner, window);
}
