// A stand-in for the sibling libraries the context loads by name. The same source is built under several
// names and into two folders; FIXTURE_COPY tells the copies apart through the results of their factories.
#include <atomic>
#include <string>

#include "Pixelon/filters/IImageFilter.h"
#include "TavCommon/settings/IFileFilters.h"
#include "model/IBabel.h"
#include "platform/com/ComObject.h"
#include "platform/text/text.h"
#include "platform/win/export.h"

namespace {

std::atomic<int> g_reads{0};
std::atomic<int> g_babels{0};

class CThing final : public com::ComObject<IUnknown> {};

class CFilter final : public com::ComObject<IImageFilter, IImportFilter> {
public:
    HRESULT accepts(const char16_t*) override { return S_OK; }
    HRESULT get_Extensions(IStringList**) override { return E_NOTIMPL; }
    // Names holding "bad" fail to load; every call counts as a read of the file.
    HRESULT load_File(IUnknown** out, const char16_t* path) override {
        ++g_reads;
        if (text::view(path).find(u"bad") != std::u16string_view::npos) return E_ACCESSDENIED;
        *out = new CThing;
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT get_Extension(const char16_t**) override { return E_NOTIMPL; }
    HRESULT create_Reader(IImageReader**) override { return E_NOTIMPL; }
};

class CFilters final : public com::ComObject<IImageFilterManager> {
public:
    HRESULT get_PersistStream(IPersistStream**, const GUID*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT select_File(IImageFilter**, const char16_t**, const char16_t*, HWND) override {
        return E_NOTIMPL;
    }
    HRESULT get_ImageFilters(IImageFilterList**) override { return E_NOTIMPL; }
    HRESULT get_FileFilters(IFileFilters**) override { return E_NOTIMPL; }
    HRESULT get_Extensions(IStringList**) override { return E_NOTIMPL; }
    HRESULT find_Filter(IImageFilter** out, const char16_t*) override {
        *out = new CFilter;
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT find_FilterByExtension(IImageFilter**, const char16_t*) override { return E_NOTIMPL; }
    HRESULT read_File(IUnknown**, const char16_t*) override { return E_NOTIMPL; }
    HRESULT save_File(const char16_t*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_ImageIOFactory(IImageIOFactory**) override { return E_NOTIMPL; }
    HRESULT read_Clipboard(IUnknown**) override { return E_NOTIMPL; }
    HRESULT read_DataObject(IUnknown**, IDataObject*) override { return E_NOTIMPL; }
    HRESULT copy_Rows(IImageWriter*, IImageReader*, unsigned) override { return E_NOTIMPL; }
};

template <class T, class Out>
HRESULT hand_Out(Out** out) {
    auto* object = new T;
    object->AddRef();
    *out = reinterpret_cast<Out*>(static_cast<IUnknown*>(object));
    return S_OK;
}

}  // namespace

// The copy beside the asking module answers S_OK, the one in the current folder S_FALSE.
extern "C" TAV_EXPORT HRESULT CreateFamilyTreeW(IUnknown** out) {
    hand_Out<CThing>(out);
    return FIXTURE_COPY == 1 ? S_OK : S_FALSE;
}

extern "C" TAV_EXPORT HRESULT CreateImportFiltersW(IImageFilterManager** out, int) {
    *out = new CFilters;
    (*out)->AddRef();
    return S_OK;
}

// A language object is only handed through; the tests compare identities and release it.
// Copy 3 is a factory that succeeds without an object.
extern "C" TAV_EXPORT HRESULT CreateBabelW(IBabel** out) {
    ++g_babels;
    if (FIXTURE_COPY == 3) {
        *out = nullptr;
        return S_OK;
    }
    return hand_Out<CThing>(out);
}

extern "C" TAV_EXPORT HRESULT InitPanelnubW(int kind, HWND, IUnknown*) {
    return kind == 7 ? S_OK : E_INVALIDARG;
}

extern "C" TAV_EXPORT int FixtureReadsW() {
    return g_reads;
}

extern "C" TAV_EXPORT int FixtureBabelsW() {
    return g_babels;
}
