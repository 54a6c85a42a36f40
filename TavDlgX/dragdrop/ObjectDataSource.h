// The data that leaves a dialog through the clipboard or a drag: one data source holds the objects (a
// person, a person list, pictures, a chart, a selection, a family, attachments) and offers each format they
// make available, rendered only when a receiver asks. A person travels as the person record (process, tree
// token, person id), never as a pointer.
//
//     ComPtr<CObjectDataSource> data = CObjectDataSource::make(IID_IPerson, person);
//     data->set_PersonList(list);
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TavDlgX/edit/PersonData.h"
#include "model/IAttachments.h"
#include "model/IFamily.h"
#include "model/IGraphTree.h"
#include "model/IImageManager.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"

class CObjectDataSource final : public com::ComObject<IDataObject, IPersonClipData> {
public:
    // A data source over one object of the kind: IPerson, IPersonManager, IImageManager, IDisplayImage,
    // IGraphTree, ISelection, IFamily or IAttachments; null for another kind or a null object.
    static ComPtr<CObjectDataSource> make(REFIID kind, IUnknown* object);

    CObjectDataSource();
    ~CObjectDataSource() override;

    // Stores an object (replacing one of its kind) and announces the formats it makes available. The object
    // is asked for the interface of its kind; S_OK when it was stored.
    HRESULT set_Object(REFIID kind, IUnknown* object);
    HRESULT set_Person(IPerson* person, IPersonManager* list = nullptr);
    HRESULT set_PersonList(IPersonManager* list);
    HRESULT set_ImageManager(IImageManager* images);
    HRESULT set_Picture(IDisplayImage* picture);
    HRESULT set_Chart(IGraphTree* chart);
    HRESULT set_Selection(ISelection* selection);
    HRESULT set_Family(IFamily* family);
    HRESULT set_Attachments(IAttachments* attachments);

    // The formats announced so far, in the order they were announced.
    const std::vector<CLIPFORMAT>& announced() const { return announced_; }

    // IDataObject: announced formats are rendered at each request; data set in other formats is kept and
    // handed back.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD, IUnknown**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IUnknown*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IUnknown**) override { return E_NOTIMPL; }

    // IPersonClipData: the record of the stored person (or the selection's); E_FAIL without one.
    HRESULT get_Person(PersonClip* out) override;

    // The object a drag shows: the person, else the family, else the picture, else the selection; null
    // without any.
    ComPtr<IUnknown> main_Object() const;

    // The renderings, each null when its object is missing or fails.
    std::u16string render_Text() const;
    HGLOBAL render_UnicodeText() const;
    HGLOBAL render_AnsiText() const;
    HGLOBAL render_PersonRecord();
    HGLOBAL render_Files() const;
    HGLOBAL render_Dib() const;
    HBITMAP render_Bitmap() const;
    HENHMETAFILE render_Metafile() const;

private:
    void announce(std::initializer_list<CLIPFORMAT> formats);
    // The picture behind CF_BITMAP and CF_DIB: the stored one, else the first of the image manager.
    ComPtr<IDisplayImage> main_Picture() const;
    ComPtr<IImageManager> images_Of_Person() const;
    std::vector<std::u16string> file_Paths() const;

    // Persons and families are owned by their tree and not counted; any of the other objects may hold the
    // last reference to that tree. The owned ones are declared last so that they are released first.
    ComPtr<IPersonManager> list_;
    ComPtr<IGraphTree> chart_;
    ComPtr<IImageManager> images_;
    ComPtr<IDisplayImage> picture_;
    ComPtr<ISelection> selection_;
    ComPtr<IAttachments> attachments_;
    ComPtr<IPerson> person_;
    ComPtr<IFamily> family_;
    std::vector<CLIPFORMAT> announced_;
    // Data set in formats the source does not render (bytes of global memory), by format.
    std::map<CLIPFORMAT, std::string> cache_;
};

// The files behind an attachment list, in its order ("" entries skipped).
std::vector<std::u16string> attachment_Paths(IUnknown* attachments);

// Drags the data source out of a dialog with the allowed effects until the mouse button comes up, its
// object's card at the pointer (COleDropSourcePerson); answers the effect the drop answered, DROPEFFECT_NONE
// when there was no drop.
DWORD do_DragDrop(CObjectDataSource* data, DWORD allowed);
