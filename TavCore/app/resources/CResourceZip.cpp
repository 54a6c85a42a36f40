/*
 * Unpacks a ZIP resource into a folder and answers questions about the resulting files. The
 * factory settles the target folder and creates the archive object, whose constructor extracts at
 * once: the resource is written to a temporary archive, unpacked, and listed in files_. get_Files
 * and find_File read that list and extract again if it is empty. deleteFiles_ records whether the
 * files belong to the object, and so whether delete_Files removes them or merely forgets them.
 */
#include "TavCore/app/resources/CResourceZip.h"

#include <memory>

#include "TavCore/formats/zip/ZipUnpack.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/search/index/WildcardMatch.h"
#include "general/IGeneral.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/module.h"
#include "platform/win/ownedhandle.h"
#include "streams/streams.h"

namespace {

// The path without trailing separators, for comparing folders.
std::u16string trimmed(std::u16string path) {
    // "/tmp//" becomes "/tmp", while a lone "/" is kept, since trimming it would leave no path at
    // all.
    while (path.size() > 1 && (path.back() == u'/' || path.back() == u'\\'))
        path.pop_back();
    return path;
}

}  // namespace

CResourceZipFactory::CResourceZipFactory(HMODULE module, const char16_t* type)
    : module_(module), type_(type ? type : u"ZIP") {}

HRESULT CResourceZipFactory::open_Archive(const char16_t* name, const char16_t* folder,
                                          IResourceZip** archive) {
    if (!archive) return E_INVALIDARG;
    *archive = nullptr;
    IGeneral& g = linked::general();
    std::u16string target = g.get_TempPath();
    // A folder that cannot be resolved or made is no error: the target stays the temporary folder.
    if (folder && *folder) {
        const char16_t* full = g.get_FullPathName(folder);
        if (full && *full && g.make_Path((std::u16string(full) + u"/").c_str())) target = full;
    }
    HRESULT hr = com::create_object<CResourceZip>(archive, module_, type_.c_str(), name, std::move(target));
    return FAILED(hr) ? E_INVALIDARG : S_OK;
}

CResourceZip::CResourceZip(HMODULE module, const char16_t* type, const char16_t* name, std::u16string folder)
    : module_(module), type_(type ? type : u"ZIP"), folder_(std::move(folder)) {
    // Small integers pass as names in Win32: a pointer value of 101 is stored as id_ 101 and never
    // read as text. Null passes this test too and gives id 0, which resource_Name treats as "no
    // id", returning the empty name_.
    if (IS_INTRESOURCE(name))
        id_ = reinterpret_cast<ULONG_PTR>(name);
    else
        name_ = name;
    extract_All();
}

CResourceZip::~CResourceZip() {
    // own_ is a member and is destroyed after this body, so the files go before their folder.
    delete_Files();
}

LPCWSTR CResourceZip::resource_Name() const {
    return id_ ? reinterpret_cast<LPCWSTR>(id_) : name_.c_str();
}

HRESULT CResourceZip::get_Files(IStringList** files) {
    if (!files) return E_INVALIDARG;
    *files = nullptr;
    // An empty list stands for "not unpacked", so a failed extraction is tried again on each call,
    // and so is an archive that holds no files.
    if (files_.empty())
        if (HRESULT hr = extract_All(); FAILED(hr)) return hr;
    return streams::create_TextList(files, files_);
}

HRESULT CResourceZip::find_File(const char16_t* pattern, const char16_t** path) {
    if (!pattern || !path) return E_FAIL;
    *path = nullptr;
    if (files_.empty())
        if (HRESULT hr = extract_All(); FAILED(hr)) return hr;
    core::CWildcardMatch wildcard;
    if (!wildcard.compile(pattern, 1)) return E_FAIL;
    // The first match in list order wins. The path returned points into files_ and is valid only
    // until the list is emptied or the object ends.
    for (const auto& file : files_) {
        if (wildcard.match(file.c_str())) {
            *path = file.c_str();
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CResourceZip::save_Resource(const std::u16string& zipPath) {
    HMODULE module = module_;
    HRSRC resource = FindResourceW(module, resource_Name(), type_.c_str());
    if (!resource) {
        // The second place to look is the program's own executable. module has to change along
        // with it, because the size and the data must be asked of the module where the resource
        // was found.
        module = GetModuleHandleW(nullptr);
        resource = FindResourceW(module, resource_Name(), type_.c_str());
    }
    if (!resource) return E_FAIL;
    DWORD size = SizeofResource(module, resource);
    HGLOBAL data = size ? LoadResource(module, resource) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) return E_FAIL;
    win::COwnedHandle file(CreateFileW(zipPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), bytes, size, &written, nullptr) || written != size) return E_FAIL;
    return S_OK;
}

HRESULT CResourceZip::extract_All() {
    // The old files go first, while files_ still names them. On the first call the list is empty,
    // so the initial deleteFiles_ of 1 deletes nothing.
    delete_Files();
    IGeneral& g = linked::general();
    // The archive goes into a new file of its own: a fixed name in the current folder could be another
    // extraction's archive or a file planted there.
    const char16_t* made = g.create_TempFile(u".zip");
    if (!made || !*made) return E_FAIL;
    std::u16string zipPath = made;
    HRESULT hr = save_Resource(zipPath);
    if (SUCCEEDED(hr)) {
        std::u16string temp = g.get_TempPath();
        std::u16string folder = folder_;
        if (folder.empty() || !g.make_Path((folder + u"/").c_str())) folder = temp;
        // Compared without closing separators or case, so "/tmp/" and "/tmp" count as the same
        // folder.
        const bool intoTemp = text::compare_NoCase(trimmed(folder), trimmed(temp)) == 0;
        // Objects over one resource would share the paths in the temporary folder, and the first to end would
        // delete the files of the other.
        if (intoTemp && !own_) own_ = std::make_unique<win::CTempFolder>(u"tavzip");
        // If no folder of its own could be made, the files go straight into the temporary folder
        // and are still deleted later.
        if (intoTemp && !own_->get_Path().empty()) folder = own_->get_Path();
        core::UnzipResult result;
        hr = core::unzip_Archive(zipPath.c_str(), folder.c_str(), &result);
        // Taken over before the result is checked, so files listed by a failed unpacking can still
        // be deleted.
        files_ = std::move(result.files);
        if (FAILED(hr)) hr = E_FAIL;
        deleteFiles_ = intoTemp ? 1 : 0;
    }
    // The temporary archive is removed on success and on failure alike.
    g.delete_File(zipPath.c_str());
    return hr;
}

HRESULT CResourceZip::delete_Files() {
    if (deleteFiles_) {
        IGeneral& g = linked::general();
        for (const auto& file : files_)
            g.delete_File(file.c_str());
    }
    // Emptied even when the files stay on disk, so a repeated call does nothing and the next query
    // extracts again.
    files_.clear();
    return S_OK;
}

HRESULT create_ResourceZipFactory(HMODULE module, const char16_t* type, IResourceZipFactory** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (module == reinterpret_cast<HMODULE>(-1)) module = win::this_Module();
    HRESULT hr = com::create_object<CResourceZipFactory>(out, module, type);
    return FAILED(hr) ? E_INVALIDARG : S_OK;
}
