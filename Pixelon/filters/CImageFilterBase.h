// The base of every format filter: one format presented through IImageFilter, IImportFilter and
// IExportFilter, with its name (IStringable, IObjectInfo), its format GUID (IPersist), and busy and progress
// relays (IBusyNotify, IProgressSrc) that pass each call on to the listeners connected to the filter's
// connection points. Loading and saving go through the codec of the path's extension; a derived filter makes
// its row readers and writers.
#pragma once

#include <string>
#include <vector>

#include "Pixelon/filters/IImageFilter.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/persist.h"
#include "streams/stringable.h"

namespace pixelon {

class CImageFilterBase
    : public com::ComObject<IImageFilter, IImportFilter, IExportFilter, IStringable, IObjectInfo, IPersist> {
public:
    // extensions without dots, in the order they are listed; format names the format the filter saves.
    CImageFilterBase(std::u16string name, std::vector<std::u16string> extensions, const GUID& format);

    HRESULT accepts(const char16_t* path) override;
    HRESULT get_Extensions(IStringList** out) override;

    HRESULT load_File(IUnknown** out, const char16_t* path) override;
    HRESULT get_Extension(const char16_t** out) override;
    HRESULT create_Reader(IImageReader** out) override { return E_NOTIMPL; }

    HRESULT save_File(const char16_t* path, IUnknown* image) override;
    HRESULT create_Writer(REFIID iid, void** out) override;

    HRESULT get_String(const char16_t** text) override;

    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    HRESULT GetClassID(CLSID* id) override;

    // The relays, for the filter's own reports while it works.
    IBusyNotify* get_Busy() { return &busy_; }
    IProgressSrc* get_Progress() { return &progress_; }

protected:
    // The writers of a derived filter; a format without pages has no multi-page writer.
    virtual HRESULT create_Writer(void** out) { return E_NOTIMPL; }
    virtual HRESULT create_MultiPageWriter(void** out) { return E_NOTIMPL; }

    void* query_Face(REFIID iid) override;
    IUnknown* get_Inner() const override { return container_.Get(); }

private:
    std::u16string name_;
    std::vector<std::u16string> extensions_;
    GUID format_;
    ComPtr<IUnknown> container_;
    com::CBusyRelay busy_{get_Unknown(), container_};
    com::CProgressRelay progress_{get_Unknown(), container_};
};

}  // namespace pixelon
