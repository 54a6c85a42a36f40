// The data source's persistence and safety options: a stream holds only a version header, since neither the
// family file's path nor its tree is stored.
#include "TavOleDB/TavOleDBIds.h"
#include "TavOleDB/source/CGEDCOMSource.h"

namespace oledb_provider {

namespace {

// Save writes exactly this value and Load accepts no other, so changing it makes Load refuse
// streams saved before.
constexpr DWORD kStreamVersion = 0x0710;
// Name of the stream inside a storage; both storage overloads must use the same one.
constexpr char16_t kContents[] = u"Contents";

}  // namespace

HRESULT CGEDCOMSource::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_GEDCOM;
    return S_OK;
}

HRESULT CGEDCOMSource::IsDirty() {
    return requiresSave_ ? S_OK : S_FALSE;
}

HRESULT CGEDCOMSource::Load(IStream* stream) {
    if (!stream) return E_POINTER;
    DWORD version = 0;
    ULONG read = 0;
    const HRESULT hr = stream->Read(&version, sizeof version, &read);
    if (FAILED(hr)) return hr;
    // Read can succeed with fewer bytes than asked, so the count is checked as well as the value.
    // A refused stream leaves the dirty flag as it was.
    if (read != sizeof version || version != kStreamVersion) return E_FAIL;
    requiresSave_ = false;
    return S_OK;
}

HRESULT CGEDCOMSource::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    const HRESULT hr = stream->Write(&kStreamVersion, sizeof kStreamVersion, nullptr);
    // A caller that writes a mere copy passes FALSE, and the source stays dirty.
    if (SUCCEEDED(hr) && clearDirty) requiresSave_ = false;
    return hr;
}

HRESULT CGEDCOMSource::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = sizeof kStreamVersion;
    return S_OK;
}

HRESULT CGEDCOMSource::InitNew() {
    requiresSave_ = true;
    return S_OK;
}

// The storage is not kept, which is why SaveCompleted and HandsOffStorage have nothing to do.
HRESULT CGEDCOMSource::InitNew(IStorage* storage) {
    return storage ? InitNew() : E_POINTER;
}

HRESULT CGEDCOMSource::Load(IStorage* storage) {
    if (!storage) return E_POINTER;
    ComPtr<IStream> stream;
    const HRESULT hr = storage->OpenStream(kContents, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    return FAILED(hr) ? hr : Load(stream.Get());
}

HRESULT CGEDCOMSource::Save(IStorage* storage, BOOL) {
    if (!storage) return E_POINTER;
    ComPtr<IStream> stream;
    // STGM_CREATE replaces a stream left by an earlier save, and structured storage demands
    // exclusive sharing for streams.
    const HRESULT hr =
        storage->CreateStream(kContents, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, &stream);
    return FAILED(hr) ? hr : Save(stream.Get(), TRUE);
}

HRESULT CGEDCOMSource::SaveCompleted(IStorage*) {
    return S_OK;
}

HRESULT CGEDCOMSource::HandsOffStorage() {
    return S_OK;
}

HRESULT CGEDCOMSource::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) {
    if (!supported || !enabled) return E_POINTER;
    ComPtr<IUnknown> face;
    // Queried only to learn whether the object has the interface; the reference is dropped on
    // return.
    if (FAILED(QueryInterface(iid, &face))) {
        *supported = *enabled = 0;
        return E_NOINTERFACE;
    }
    *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    *enabled = safety_;
    return S_OK;
}

HRESULT CGEDCOMSource::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) {
    ComPtr<IUnknown> face;
    if (FAILED(QueryInterface(iid, &face))) return E_NOINTERFACE;
    // Any unsupported bit refuses the whole call before safety_ changes.
    if (mask & ~INTERFACESAFE_FOR_UNTRUSTED_CALLER) return E_FAIL;
    // Only bits in the mask change: with mask 1, enabled 1 gives 1 and enabled 0 gives 0, while
    // mask 0 keeps the old value. One value serves all interfaces.
    safety_ = (safety_ & ~mask) | (enabled & mask);
    return S_OK;
}

}  // namespace oledb_provider
