/*
 * Pairs an installed and an offered version, compares them and saves the offered file. As a
 * version object it speaks for the offered one, except that its path is its own name. Saving runs
 * from FileSave, which works out a temporary path, through FileSaveAs, which opens the target, to
 * copy_Update, which joins the offered stream to a copier. The creator supplies that copier,
 * serves as its progress owner and is asked first in query_Object.
 */
#include "TavCore/app/services/CUpdateInfo.h"

#include <string>
#include <tuple>

#include "TavCore/app/services/ServiceTexts.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "general/IGeneral.h"
#include "model/IAttachment.h"
#include "model/IObjectSequence.h"
#include "model/IStreamCopier.h"
#include "platform/text/format.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace {

struct VersionNumber {
    int major = 0;
    int minor = 0;
    // 0 for a release
    int beta = 0;
};

// Numbers the scan does not reach stay 0, so "2.6" reads as the release 2.6 and a null text as
// 0.0.
VersionNumber read_Version(const char16_t* text) {
    VersionNumber number;
    if (text) text::scan(text, u"%d.%dß%d", &number.major, &number.minor, &number.beta);
    return number;
}

// A new reference to the version as IVersionInfo; E_POINTER when there is none.
HRESULT query_Version(IVersionInfo* version, IVersionInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return version ? version->QueryInterface(IID_PPV_ARGS(out)) : E_POINTER;
}

// An object made by the factory of `owner`, asked for the interface.
template <class I>
HRESULT create_Through(IUnknown* owner, I** out) {
    *out = nullptr;
    ComPtr<IObjectFactory> factory;
    HRESULT hr = owner ? owner->QueryInterface(IID_PPV_ARGS(&factory)) : E_POINTER;
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> object;
    hr = factory->create_Object(com::iid_of<I>, &object);
    if (FAILED(hr)) return hr;
    // A factory that reports success without an object ends as E_POINTER instead of a call through
    // null.
    return object ? object->QueryInterface(IID_PPV_ARGS(out)) : E_POINTER;
}

}  // namespace

bool is_CurrentVersion(const char16_t* local, const char16_t* remote) {
    const VersionNumber l = read_Version(local);
    const VersionNumber r = read_Version(remote);
    // Different major or minor numbers decide alone, whatever the beta builds: with 2.6 installed,
    // an offered 2.5 leaves it current, while 2.7ß1 does not.
    if (std::tie(r.major, r.minor) != std::tie(l.major, l.minor))
        return std::tie(r.major, r.minor) < std::tie(l.major, l.minor);
    // From here major and minor are equal. An installed release is current against any beta. An
    // installed beta 3 is current against beta 2, but not against beta 4 or the release, whose 0
    // must not be taken for a lower build.
    if (r.beta == l.beta || l.beta == 0) return true;
    return r.beta != 0 && r.beta <= l.beta;
}

CUpdateInfo::CUpdateInfo(IUnknown* creator, IVersionInfo* local, IVersionInfo* remote)
    : local_(local), remote_(remote), creator_(creator) {}

HRESULT CUpdateInfo::get_LocalVersion(IVersionInfo** version) {
    return query_Version(local_.Get(), version);
}

HRESULT CUpdateInfo::get_RemoteVersion(IVersionInfo** version) {
    return query_Version(remote_.Get(), version);
}

HRESULT CUpdateInfo::is_Current() {
    const char16_t* remote = nullptr;
    const char16_t* local = nullptr;
    // The object's own get_Version gives the offered text; the installed one has to be asked of
    // local_.
    HRESULT hr = get_Version(&remote);
    if (FAILED(hr)) return hr;
    hr = local_ ? local_->get_Version(&local) : E_POINTER;
    if (FAILED(hr)) return hr;
    // Both answers pass SUCCEEDED, and 1 has the value of S_FALSE, so a caller must compare the
    // number and not just test for success.
    return is_CurrentVersion(local, remote) ? 1 : 0;
}

// Leans towards beta: a missing version gives 1, and so does a failure code from is_Present, since
// it is not 0 either.
HRESULT CUpdateInfo::is_Beta() {
    // A version object's fifth operation answers 0 for a release.
    if (!local_ || !remote_) return 1;
    return local_->is_Present() != 0 || remote_->is_Present() != 0 ? 1 : 0;
}

HRESULT CUpdateInfo::copy_Update(ISequentialStream* target) {
    ComPtr<IStreamCopier> copier;
    HRESULT hr = create_Through(creator_.Get(), copier.GetAddressOf());
    if (FAILED(hr)) return hr;
    ComPtr<IStream> source;
    hr = get_Stream(&source);
    if (FAILED(hr)) return hr;
    // The creator goes along as progress owner; if it has no progress source, the copy runs
    // without display and cannot be cancelled.
    return copier->copy_Stream(target, source.Get(), creator_.Get());
}

HRESULT CUpdateInfo::get_Path(const char16_t** path) {
    return get_String(path);
}

HRESULT CUpdateInfo::get_Version(const char16_t** text) {
    return remote_ ? remote_->get_Version(text) : E_POINTER;
}

HRESULT CUpdateInfo::get_Folder(const char16_t** folder) {
    return remote_ ? remote_->get_Folder(folder) : E_POINTER;
}

HRESULT CUpdateInfo::get_Stream(IStream** stream) {
    return remote_ ? remote_->get_Stream(stream) : E_POINTER;
}

HRESULT CUpdateInfo::is_Present() {
    return is_Beta();
}

bool CUpdateInfo::load_Settings(IProperties*) {
    return false;
}

bool CUpdateInfo::save_Settings(IProperties*) {
    return false;
}

// The object has several interface bases, so the pointer must be cast to the one that the
// interface id names.
bool CUpdateInfo::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        IID_IUpdateInfo, static_cast<IUpdateInfo*>(this), object, context, owner));
}

// create_UpdateInfo relies on this method to get the offered version. The copier and the installed
// version come from the creator's factory instead.
HRESULT CUpdateInfo::create_Object(REFIID id, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> options;
    HRESULT hr = core::CCoreModule::get().create_Options(0, &options);
    if (FAILED(hr)) return hr;
    ComPtr<IObjectFactory> factory;
    hr = options ? options->QueryInterface(IID_PPV_ARGS(&factory)) : E_POINTER;
    return FAILED(hr) ? hr : factory->create_Object(id, out);
}

HRESULT CUpdateInfo::FileOpen(const char16_t*, HWND) {
    return E_NOTIMPL;
}

HRESULT CUpdateInfo::FileSave(HWND owner) {
    if (!remote_) return E_POINTER;
    const char16_t* path = nullptr;
    ComPtr<IAttachment> attachment;
    // An offered version that is also an attachment names its file through get_File. Otherwise
    // remote_ is asked directly, because this object's own get_Path returns its name and not a
    // file.
    HRESULT hr = SUCCEEDED(remote_->QueryInterface(IID_PPV_ARGS(&attachment))) && attachment
                     ? attachment->get_File(&path)
                     : remote_->get_Path(&path);
    if (FAILED(hr)) return hr;
    if (!path) return E_POINTER;
    IGeneral& general = core::general();
    std::u16string target = text::format(u"%s\\%s", general.get_TempPath(), general.get_NamePart(path));
    // normalize_Path works on the raw buffer and cannot change the string's stored length, so the
    // string is cut afterwards at the terminator it finds.
    general.normalize_Path(target.data());
    target.resize(text::length(target.c_str()));
    return FileSaveAs(target.c_str(), owner);
}

HRESULT CUpdateInfo::FileSaveAs(const char16_t* path, HWND) {
    ComPtr<IStream> file;
    HRESULT hr = CreateStreamOnFileW(&file, path, GENERIC_WRITE);
    if (FAILED(hr)) return hr;
    hr = copy_Update(file.Get());
    // The order matters: the stream is released first so that it no longer holds the file open
    // when the file is deleted.
    if (FAILED(hr)) {
        // A cut copy is no update: it must not be left where the user would run it.
        file.Reset();
        DeleteFileW(path);
    }
    return hr;
}

// The creator's answer wins for an interface that both support; this object is only the fallback.
HRESULT CUpdateInfo::query_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (creator_ && SUCCEEDED(creator_->QueryInterface(iid, out))) return S_OK;
    return QueryInterface(iid, out);
}

// Either pointer may be null when the caller wants just the other text. The text is the object's
// name, not the offered file's path.
HRESULT CUpdateInfo::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(core::kTextUpdateKind);
    return text ? get_Path(text) : S_OK;
}

HRESULT CUpdateInfo::get_Properties(IUnknown** collection) {
    InfoRows rows;
    add_ObjectInfo(rows, local_.Get());
    add_ObjectInfo(rows, remote_.Get());
    return make_InfoCollection(IID_IObjectSequence, rows, reinterpret_cast<void**>(collection));
}

HRESULT CUpdateInfo::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = core::load_String(core::kTextClassName);
    return S_OK;
}

HRESULT create_UpdateInfo(IUpdateInfo** out, IUnknown* creator) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        // The object starts without versions because its own create_Object has to deliver the
        // offered one. On an early return the smart pointer releases the half-filled object and
        // the caller's pointer stays null; on success Detach passes the reference on.
        ComPtr<CUpdateInfo> info = com::make_object<CUpdateInfo>(creator, nullptr, nullptr);
        HRESULT hr = create_Through(info->get_Unknown(), info->remote_.GetAddressOf());
        if (FAILED(hr)) return hr;
        hr = create_Through(creator, info->local_.GetAddressOf());
        if (FAILED(hr)) return hr;
        *out = static_cast<IUpdateInfo*>(info.Detach());
        return S_OK;
    });
}
