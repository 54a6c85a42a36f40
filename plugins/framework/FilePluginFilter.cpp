/*
 * Keeps the path of one file for an import or export filter and sees to a file name before a
 * concrete filter reads or writes. Both apply overloads may end in ask_FileName, which repeats the
 * file dialog until check_FileName accepts the name. The kind of a filter is not stored:
 * QueryInterface of the two subclasses decides it, and build_Path and icon_IdByKind find it by
 * querying the object. The link, attachment, text and image interfaces share file_, so a change
 * through one shows in the others.
 */
#include "plugins/framework/FilePluginFilter.h"

#include "general/IGeneral.h"
#include "platform/com/bstr.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "plugins/framework/PluginModule.h"

namespace {

// The texts are in res/filters.rc.
constexpr UINT kTextExportGroup = 4660;
constexpr UINT kTextImportGroup = 4678;
constexpr UINT kTextFiles = 4697;
constexpr WORD kImportIcon = 1000;
constexpr WORD kExportIcon = 1001;
constexpr WORD kOtherIcon = 1002;

}  // namespace

namespace plugin {

namespace {

// The reference gained by the query is dropped with face on return; only the answer matters.
bool answers(IUnknown* object, REFIID iid) {
    ComPtr<IUnknown> face;
    return SUCCEEDED(object->QueryInterface(iid, com::void_pp(&face)));
}

// The query of a file filter's kind: IUnknown and its own face give that face; the other kind and
// IConfigurable are refused.
template <class Own, class Other>
HRESULT query_Kind(CFilePluginFilter* filter, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == com::iid_of<Own>) {
        *out = static_cast<Own*>(filter);
        filter->AddRef();
        return S_OK;
    }
    // Refused before the base is asked, since CFilePluginFilter derives from both filter
    // interfaces.
    if (iid == com::iid_of<Other> || iid == IID_IConfigurable) return E_NOINTERFACE;
    // The qualified call skips virtual dispatch; a plain call would come back to the subclass's
    // override and recurse without end.
    return filter->CFilePluginFilter::QueryInterface(iid, out);
}

}  // namespace

HRESULT CFileImportFilter::QueryInterface(REFIID iid, void** out) {
    return query_Kind<ITreeFilter, IObjectFilter>(this, iid, out);
}

HRESULT CFileExportFilter::QueryInterface(REFIID iid, void** out) {
    return query_Kind<IObjectFilter, ITreeFilter>(this, iid, out);
}

HRESULT CFilePluginFilter::apply(IUnknown* target, LONG_PTR, HWND owner) {
    if (!target) return E_INVALIDARG;
    if (file_.empty()) return ask_FileName(false, owner);
    // A path set beforehand is only tested for existence here; its extension is not compared.
    return general().file_Exists(file_.c_str()) ? S_OK : STG_E_FILENOTFOUND;
}

HRESULT CFilePluginFilter::apply(IUnknown* objects, IUnknown* target, LONG_PTR, HWND owner) {
    if (!objects || !target) return E_INVALIDARG;
    target_ = target;
    return ask_FileName(true, owner);
}

// The pointer leads into file_ and is good only until the path changes or release_Target empties
// it.
HRESULT CFilePluginFilter::get_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = file_.c_str();
    return S_OK;
}

HRESULT CFilePluginFilter::get_FullPath(const char16_t*, const char16_t** path) {
    return get_Path(path);
}

HRESULT CFilePluginFilter::put_RelativePath(const char16_t* base, const char16_t* path) {
    // The copy keeps the given text intact while file_ is assigned, even when the caller passes a
    // pointer that get_Path returned. Null becomes an empty path.
    const std::u16string given = path ? path : u"";
    if (base && *base && !given.empty() && !general().is_AbsolutePath(given.c_str()))
        file_ = std::u16string(base) + u"\\" + given;
    else
        file_ = given;
    return S_OK;
}

HRESULT CFilePluginFilter::file_Exists() {
    // S_FALSE also passes SUCCEEDED, so a caller must compare with S_OK to learn whether the file
    // is there.
    return !file_.empty() && general().file_Exists(file_.c_str()) ? S_OK : S_FALSE;
}

HRESULT CFilePluginFilter::put_Text(const char16_t* text) {
    file_ = text ? text : u"";
    return S_OK;
}

HRESULT CFilePluginFilter::get_Key(const char16_t** key) {
    if (!key) return E_INVALIDARG;
    *key = get_Extension();
    return S_OK;
}

HRESULT CFilePluginFilter::get_Name(const char16_t** name) {
    if (!name) return E_INVALIDARG;
    *name = get_Description();
    return S_OK;
}

HRESULT CFilePluginFilter::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = get_Extension();
    if (text) *text = get_Description();
    return S_OK;
}

HRESULT CFilePluginFilter::get_Path(BSTR* path) {
    if (!path) return E_POINTER;
    *path = const_cast<BSTR>(file_.c_str());
    return S_OK;
}

void CFilePluginFilter::release_Target() {
    // The cached pathText_ goes as well, so the next build_Path loads its texts again.
    file_.clear();
    pathText_.clear();
    CPluginFilter::release_Target();
}

const char16_t* CFilePluginFilter::build_Path() {
    if (pathText_.empty()) {
        link_FilterTexts();
        const char16_t* group =
            answers(this->get_Unknown(), IID_IObjectFilter) ? load_String(kTextExportGroup)
            : answers(this->get_Unknown(), IID_ITreeFilter) ? load_String(kTextImportGroup)
                                                            : u"???";
        // The "/" separators let split_FilterPath cut this into three tree levels, as long as none
        // of the texts holds a separator itself.
        pathText_ = std::u16string(group) + u"/" + load_String(kTextFiles) + u"/" + get_Extension();
    }
    return pathText_.c_str();
}

WORD CFilePluginFilter::icon_IdByKind() {
    // The order matters only for an object that answers both interfaces, which would count as
    // export, as in build_Path.
    if (answers(this->get_Unknown(), IID_IObjectFilter)) return kExportIcon;
    if (answers(this->get_Unknown(), IID_ITreeFilter)) return kImportIcon;
    return kOtherIcon;
}

bool CFilePluginFilter::check_FileName(bool save) {
    // Saving needs just a name, as the file may not exist yet; opening needs the file on disk.
    if (save ? file_.empty() : !general().file_Exists(file_.c_str())) return false;
    const std::size_t dot = file_.rfind(u'.');
    const std::size_t slash = file_.find_last_of(u"/\\");
    // A dot before the last separator belongs to a folder: in "C:\my.dir\file" the dot is at 5 and
    // the separator at 9, so the name has no extension and is refused.
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return false;
    return text::equals_NoCase(std::u16string_view(file_).substr(dot + 1), get_Extension());
}

HRESULT CFilePluginFilter::ask_FileName(bool save, HWND owner) {
    const std::u16string extension = get_Extension();
    // The extension "txt" with the description "Text" gives "Text (*.txt)|*.txt||": the shown
    // text, its pattern and the closing bars.
    const std::u16string filter =
        std::u16string(get_Description()) + u" (*." + extension + u")|*." + extension + u"||";
    // A cancelled dialog leaves the path as it was before.
    const std::u16string before = file_;
    // A path that already passes skips the dialog, so an export with a fitting name asks nothing.
    // A chosen name with another extension fails the check and brings the dialog up again.
    while (!check_FileName(save)) {
        const char16_t* chosen = general().get_FileName(!save, filter.c_str(), nullptr, owner);
        if (!chosen) {
            file_ = before;
            return E_FAIL;
        }
        file_ = chosen;
    }
    return S_OK;
}

}  // namespace plugin
