/*
 * Runs the import of a data file into a target tree and keeps the filter's settings, file path and
 * messages. A run loads the settings, makes a message list, settles the file and reads it twice:
 * persons first, then families, so a family record can refer to persons that stand later in the
 * file. The tree and the message list are members shared by the reading methods, so both must be
 * set up before a pass starts, and end_Import releases them afterwards.
 */
#include "plugins/Tarvolin/TarvolinFilter.h"

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/IProperties.h"
#include "general/IGeneral.h"
#include "model/IObjectFactory.h"
#include "platform/com/bstr.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "plugins/Tarvolin/TagKinds.h"
#include "plugins/framework/PluginModule.h"
#include "plugins/framework/Progress.h"

namespace {

// The texts are in res/strings.rc.
constexpr UINT kTextImport = 4678;
constexpr UINT kTextTarvolin = 4424;
// Reading has a text of its own: 4656 says that a file is written.
constexpr UINT kTextReadingFile = 5290;
constexpr UINT kTextPersons = 4113;
constexpr UINT kTextFamilies = 4115;
constexpr LONG kMessageKind = 128;
// Settings are stored under this name; with another one, those already saved would no longer be
// found.
constexpr const char16_t kSection[] = u"TarvolinFilter";

// One dialog for all filters of the module; while it is null, show_About returns 0.
tarvolin::AboutDialog g_aboutDialog = nullptr;

}  // namespace

namespace tarvolin {

CTarvolinFilter::~CTarvolinFilter() = default;

const char16_t* CTarvolinFilter::get_PathText() {
    // The text is put together on the first call and kept, and the returned pointer refers to the
    // kept string.
    if (pathText_.empty()) {
        // "Import" is the framework's text.
        plugin::link_FilterTexts();
        pathText_ =
            std::u16string(plugin::load_String(kTextImport)) + u"/" + plugin::load_String(kTextTarvolin);
    }
    return pathText_.c_str();
}

// ---- settings

bool CTarvolinFilter::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kSection);
    const char16_t* text = nullptr;
    // The present folder is passed as the default, so a store without this entry leaves it
    // unchanged.
    if (store->read_String(u"RootPath", &text, baseFolder_.c_str()) && text) baseFolder_ = text;
    int count = 0;
    store->read_Int(u"Count", &count, 0);
    for (int i = 0; i < count; ++i) {
        const char16_t* path = nullptr;
        const char16_t* key = nullptr;
        store->read_String(text::format(u"Path%d", i).c_str(), &path, u"");
        // The path is copied before the key is read, so it does not depend on how long the store
        // keeps its text.
        std::u16string pathText = path ? path : u"";
        store->read_String(text::format(u"Key%d", i).c_str(), &key, u"");
        // An equal key keeps its first text and takes the later path.
        keys_[key ? key : u""] = pathText;
    }
    // The section is left before the base class reads its settings, which would otherwise be
    // looked up inside it.
    store->pop_Section();
    return CPluginFilter::load_Settings(store);
}

bool CTarvolinFilter::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kSection);
    store->write_String(u"RootPath", baseFolder_.c_str());
    // load_Settings reads exactly this many pairs, numbered from 0: two entries give Path0, Key0,
    // Path1 and Key1. Pairs left in the store from a longer list are then not read.
    store->write_Int(u"Count", int(keys_.size()));
    int i = 0;
    for (const auto& [key, path] : keys_) {
        store->write_String(text::format(u"Path%d", i).c_str(), path.c_str());
        store->write_String(text::format(u"Key%d", i).c_str(), key.c_str());
        ++i;
    }
    store->pop_Section();
    return CPluginFilter::save_Settings(store);
}

// Goes both ways: true writes the settings, false reads them. The run does not look at the result,
// so it goes on with the present values when the store cannot be opened.
HRESULT CTarvolinFilter::set_FilterSettings(bool save) {
    ComPtr<IProperties> store = create_RegistrySettings();
    if (!store) return E_FAIL;
    return (save ? save_Settings(store.Get()) : load_Settings(store.Get())) ? S_OK : E_FAIL;
}

void set_AboutDialog(AboutDialog dialog) {
    g_aboutDialog = dialog;
}

bool CTarvolinFilter::Configure(HWND owner, IUnknown*, LONG_PTR) {
    return SUCCEEDED(ask_BaseFolder(owner));
}

int CTarvolinFilter::show_About(HWND owner) {
    return g_aboutDialog ? g_aboutDialog(owner) : 0;
}

// Asks again until a folder can be entered or the user gives up. Giving up returns E_FAIL and
// keeps the old folder, which makes Configure return false.
HRESULT CTarvolinFilter::ask_BaseFolder(HWND owner) {
    IGeneral& general = plugin::general();
    for (;;) {
        const char16_t* chosen =
            general.get_FolderName(u"Bitte geben Sie das Basisverzeichnis Ihrer Tarvolin Installation an.",
                                   baseFolder_.c_str(), owner);
        if (!chosen || !*chosen) return E_FAIL;
        if (general.can_EnterFolder(chosen)) {
            baseFolder_ = chosen;
            return S_OK;
        }
    }
}

// ---- the data file

HRESULT CTarvolinFilter::get_Path(const char16_t** path) {
    return get_FullPath(nullptr, path);
}

// The first argument plays no part. The caller gets a pointer to the filter's own string, good
// only until the path changes.
HRESULT CTarvolinFilter::get_FullPath(const char16_t*, const char16_t** path) {
    if (!path) return E_POINTER;
    *path = dataFile_.c_str();
    return S_OK;
}

// Joins base and path only when both are given and the path is not absolute: "C:\data" and "a.gdf"
// give "C:\data\a.gdf". Otherwise the path is taken as it is, and a null path clears the file.
// Whether the file exists is not checked here.
HRESULT CTarvolinFilter::put_RelativePath(const char16_t* base, const char16_t* path) {
    const std::u16string given = path ? path : u"";
    if (base && *base && !given.empty() && !plugin::general().is_AbsolutePath(given.c_str()))
        dataFile_ = std::u16string(base) + u"\\" + given;
    else
        dataFile_ = given;
    return S_OK;
}

// A missing file gives S_FALSE, which SUCCEEDED accepts, so callers must compare with S_OK.
HRESULT CTarvolinFilter::file_Exists() {
    return !dataFile_.empty() && plugin::general().file_Exists(dataFile_.c_str()) ? S_OK : S_FALSE;
}

HRESULT CTarvolinFilter::get_Path(BSTR* path) {
    if (!path) return E_POINTER;
    *path = const_cast<BSTR>(dataFile_.c_str());
    return S_OK;
}

std::optional<std::u16string> CTarvolinFilter::choose_DataFile(HWND owner) {
    IGeneral& general = plugin::general();
    // A path that is set and exists is used without asking the user.
    if (!dataFile_.empty() && general.file_Exists(dataFile_.c_str())) return dataFile_;
    const std::u16string filter = std::u16string(plugin::load_String(kTextTarvolin)) + u" (*.gdf)|*.gdf||";
    for (;;) {
        const char16_t* chosen = general.get_FileName(true, filter.c_str(), nullptr, owner);
        // Giving up the dialog clears the path and ends the loop; a chosen name that does not
        // exist is asked for again.
        dataFile_ = chosen ? chosen : u"";
        if (dataFile_.empty()) return std::nullopt;
        if (general.file_Exists(dataFile_.c_str())) return dataFile_;
    }
}

// ---- messages

HRESULT CTarvolinFilter::add_Message(LONG code, const char16_t* text, IUnknown* object, IUnknown* related) {
    // Without a message list this fails and does nothing else, so code that reports need not check
    // for the list.
    return messages_ ? messages_->add_Message(code, text, object, related) : E_FAIL;
}

HRESULT CTarvolinFilter::get_Messages(IValidationMessageList** out) {
    if (out) *out = nullptr;
    return messages_ ? messages_->get_Messages(out) : E_FAIL;
}

// The filter itself is passed as the object of the message, and the object it concerns as the
// related one.
HRESULT CTarvolinFilter::add_Message(IUnknown* object, LONG kind, const char16_t* text) {
    return add_Message(kind, text, static_cast<IValidationResults*>(this), object);
}

void CTarvolinFilter::log_Message(IUnknown* object, const char16_t* text) {
    add_Message(object, kMessageKind, text);
}

// A QX.REG line at level 1 gives "Ignoriere Eintrag: QX.REG (1)"; a line without a tag is shown
// with an empty one.
void CTarvolinFilter::report_Ignored(IUnknown* object, const CGedcomLine* line) {
    log_Message(object, text::format(u"Ignoriere Eintrag: %s (%d)\n", line->tag_ ? line->tag_ : u"",
                                     int(line->level_))
                            .c_str());
}

// The target must offer an object factory. If it does not, messages_ stays empty and the run goes
// on without messages.
HRESULT CTarvolinFilter::new_MessageList(IUnknown* target) {
    ComPtr<IObjectFactory> factory;
    if (FAILED(target->QueryInterface(IID_PPV_ARGS(&factory))) || !factory) return E_NOINTERFACE;
    ComPtr<IUnknown> made;
    HRESULT hr = factory->create_Object(IID_IValidationResults, &made);
    if (FAILED(hr) || !made) return FAILED(hr) ? hr : E_FAIL;
    return made.As(&messages_);
}

// From here on adding or fetching messages gives E_FAIL, until the next run makes a new list.
void CTarvolinFilter::end_Import() {
    tree_.Reset();
    messages_.Reset();
}

// ---- the run

HRESULT CTarvolinFilter::apply(IUnknown* target, LONG_PTR, HWND owner) {
    if (!target) return E_FAIL;
    set_FilterSettings(false);
    messages_.Reset();
    // Made before the file is read, because both passes report the lines they ignore.
    new_MessageList(target);
    const std::optional<std::u16string> path = choose_DataFile(owner);
    if (!path || !plugin::general().file_Exists(path->c_str())) return E_FAIL;
    tree_.Reset();
    if (FAILED(target->QueryInterface(IID_PPV_ARGS(&tree_))) || !tree_) {
        end_Import();
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    bool cancelled = false;
    {
        // The block ends the life of the progress object before end_Import releases the tree.
        plugin::CProgress progress(target, kTextTarvolin);
        hr = read_Pass(path->c_str(), 1, progress, cancelled);
        // Families are read only after a complete first pass, since they refer to its persons.
        if (SUCCEEDED(hr) && !cancelled) hr = read_Pass(path->c_str(), 2, progress, cancelled);
        // A cancelled pass still returns S_OK, so the settings are saved then too.
        if (SUCCEEDED(hr)) set_FilterSettings(true);
    }
    end_Import();
    // A cancelled run fails, so the caller keeps the tree it had rather than half of the file.
    return SUCCEEDED(hr) && cancelled ? E_ABORT : hr;
}

// Opens the file anew for each pass and walks its top-level records. Cancelling is reported
// through the flag and not through the result; apply turns it into E_ABORT.
HRESULT CTarvolinFilter::read_Pass(const char16_t* path, int pass, plugin::CProgress& progress,
                                   bool& cancelled) {
    CGedcomParser reader;
    if (!reader.open_File(path)) return E_FAIL;
    progress.Format(kTextReadingFile, path);
    // A length of zero becomes 1, so the progress range is never empty.
    plugin::CProgressRange range(progress, reader.get_Length() > 0 ? int(reader.get_Length()) : 1, 100,
                                 pass == 1 ? kTextPersons : kTextFamilies);
    IUnknown* tree = tree_.Get();
    for (const CGedcomLine* line = reader.first_Record(); line; line = reader.next_Record(0)) {
        if (progress.IsCanceled()) {
            cancelled = true;
            break;
        }
        const TagKind kind = tag_Kind(line->tag_);
        if (kind == kTrailer) break;
        // Persons and families are each read in their own pass and passed over without a message
        // in the other. What read_Person or read_Family returns is not checked, so a record that
        // fails does not stop the pass.
        if (kind == kIndividual) {
            if (pass == 1) read_Person(reader);
        } else if (kind == kFamily) {
            if (pass == 2) read_Family(reader);
        } else {
            report_Ignored(tree, line);
        }
        range.Set(int(reader.get_Position()));
    }
    return S_OK;
}

}  // namespace tarvolin
