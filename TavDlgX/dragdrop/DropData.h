// The receiving side of the clipboard and of drops: a reader over the dropped data (or the clipboard) that
// says which objects it can deliver and hands them out, the dropped-data object around it, and the list of
// dropped files.
//
// A person arrives as the person record; only a record of this process and of the receiver's tree is taken,
// and the person is looked up in that tree by id. Data of another process or tree is refused, never read as
// a pointer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavDlgX/edit/PersonData.h"
#include "model/IDropDescription.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "model/IPluginManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"

class CDropData {
public:
    // Over the data given, or over the clipboard when it is null. The tree is the receiver's: persons are
    // looked up there.
    CDropData(IDataObject* data, IUnknown* tree);

    // S_OK when the data can deliver the interface: IAttachment needs a file list, IDisplayImage a file
    // list or a picture format, anything else an accepted person record. Otherwise S_FALSE for those two
    // and E_FAIL for the rest.
    HRESULT is_Available(REFIID iid);
    // Unicode text, else the ANSI text converted, as an IStringable object; E_FAIL without text.
    HRESULT get_Text(IUnknown** out);
    // A picture read from the data by the image library's import filters.
    HRESULT get_Picture(IDisplayImage** out);
    // The dropped files as a file list (IAttachments, IStringable); E_FAIL without a file list.
    HRESULT get_Files(IUnknown** out);
    HRESULT get_Reserved(IUnknown** out);
    HRESULT get_Family(IFamily** out);
    HRESULT get_Person(IPerson** out);
    // The drop description: of the person record when accepted, else of the dropped files.
    HRESULT get_Description(IDropDescription** out);
    HRESULT get_PersonFormat(IDropDescription** out);
    HRESULT get_FileDescription(IDropDescription** out);
    HRESULT reserved_Operation(LONG_PTR) { return S_OK; }

    // The person record when it is present and of this process and tree; none otherwise.
    std::optional<PersonClip> accepted_Record();
    IDataObject* data() const { return data_.Get(); }

private:
    bool offers(CLIPFORMAT format, DWORD medium = TYMED_HGLOBAL);
    std::optional<std::string> bytes_Of(CLIPFORMAT format);

    ComPtr<IDataObject> data_;
    ComPtr<IUnknown> tree_;
};

// The dropped-data object: the reader as a component object. Its get (also ISelection get_Selected and
// IObjectFactory create_Object) hands out the drop description (made once, so that the destinations a drop
// target sets reach the listeners it hands the object to), the person, the family, the file list
// (IAttachments), the text (IStringable) and the picture; E_FAIL for IAttachment, E_NOINTERFACE else.
// It also passes the data object's own operations through, so that it travels where dropped data does.
HRESULT create_DropObject(IDataObject* data, IUnknown* tree, IObjectLookup** out);

// A list of dropped files, in the dropped order: IAttachments (1-based attachments made from the paths) and
// IStringable (the paths, one a line).
HRESULT create_DroppedFiles(std::vector<std::u16string> paths, IUnknown** out);
