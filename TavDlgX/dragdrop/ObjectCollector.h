// How a dialog fills a data source by interface and puts it on the clipboard: the collector makes the data
// source for the first object and adds the later ones; when it goes, the data goes to the clipboard (when it
// was made for the clipboard) or is dropped.
//
//     ComPtr<IObjectSource> collector;
//     create_ObjectSource(&collector, true);
//     collector->put(IID_IPerson, person);
//     collector = nullptr;  // the person is on the clipboard now
#pragma once

#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "model/IPluginManager.h"

class CObjectCollector final : public com::ComObject<IObjectSource> {
public:
    explicit CObjectCollector(bool toClipboard);
    ~CObjectCollector() override;

    // The first object makes the data source; later ones are stored with it. E_NOINTERFACE for a kind the
    // data source does not take (IImageManager, IDisplayImage, IPerson, IGraphTree, ISelection, IAttachments
    // and, after the first, IPersonManager and IFamily).
    HRESULT put(REFIID iid, IUnknown* object) override;
    // Nothing to clear once data is collected (E_NOTIMPL); S_OK while there is none.
    HRESULT clear() override { return source_ ? E_NOTIMPL : S_OK; }

    CObjectDataSource* data() const { return source_.Get(); }

private:
    bool toClipboard_;
    ComPtr<CObjectDataSource> source_;
};

HRESULT create_ObjectSource(IObjectSource** out, bool toClipboard);
// Puts the data on the clipboard: the desktop's when there is a display, else the process's own.
HRESULT put_OnClipboard(IDataObject* data);
