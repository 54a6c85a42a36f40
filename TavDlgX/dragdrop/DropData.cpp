/*
 * Reads a drop or the clipboard and turns it into the program's objects: a person or family, text,
 * a picture or a set of files. CDropObject takes a request by interface id and passes it to its
 * CDropData reader, which asks the data object for a suitable format and builds the result.
 * Persons, families and person descriptions all pass through accepted_Record, which takes only
 * records of this process and this tree. The description is kept in the CDropObject, so its
 * callers share one.
 */
#include "TavDlgX/dragdrop/DropData.h"

#include <cstring>

#include "TavCommon/settings/IFileFilters.h"
#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/DropDescription.h"
#include "TavDlgX/services/TextObject.h"
#include "appcontext/CAppContext.h"
#include "general/GuiBridge.h"
#include "model/IAttachment.h"
#include "model/IAttachments.h"
#include "model/IFamilyTree.h"
#include "model/IObjectFactory.h"
#include "model/ISelection.h"
#include "platform/com/clipboard.h"
#include "platform/text/text.h"
#include "platform/ui/services.h"
#include "platform/win/dropfiles.h"
#include "platform/win/file.h"
#include "platform/win/globalmem.h"
#include "platform/win/sync.h"
#include "streams/stringable.h"

namespace {

constexpr UINT kAnsiCodePage = 1252;
constexpr size_t kMaxPath = 260;

// The data object of the clipboard: the desktop's when there is a display, else the process's own.
ComPtr<IDataObject> clipboard_Data() {
    ComPtr<IDataObject> data;
    // A desktop clipboard that fails or hands out nothing falls through to the process's own; if
    // that has no data either, the result is null and the callers must cope with it.
    if (ui::IGuiServices* gui = general::get_Gui(); gui && SUCCEEDED(gui->get_Clipboard(&data)) && data)
        return data;
    ComPtr<IUnknown> held;
    if (OleGetClipboard(&held) == S_OK && held) held.As(&data);
    return data;
}

// One dropped file: a link with the absolute path as it came.
class CDroppedFile final : public com::ComObject<IAttachment, IStringable> {
public:
    explicit CDroppedFile(std::u16string path) : path_(std::move(path)) {}
    HRESULT get_Path(const char16_t** path) override { return hand_Out(path); }
    // The base path is ignored because the dropped path is already absolute. The pointers handed
    // out belong to this object and last only as long as it does.
    HRESULT get_FullPath(const char16_t*, const char16_t** path) override { return hand_Out(path); }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_File(const char16_t** file) override { return hand_Out(file); }
    HRESULT file_Exists() override {
        // A folder has attributes as well, so a dropped folder also counts as existing.
        return GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES ? S_FALSE : S_OK;
    }
    HRESULT get_String(const char16_t** text) override { return hand_Out(text); }

private:
    HRESULT hand_Out(const char16_t** out) const {
        if (!out) return E_POINTER;
        *out = path_.c_str();
        return S_OK;
    }
    std::u16string path_;
};

class CDroppedFiles final : public com::ComObject<IAttachments, IStringable> {
public:
    // The text is built once, one path per line with a line end after the last too: paths A and B
    // give "A\r\nB\r\n". get_String can then hand out a pointer that stays valid while the object
    // lives.
    explicit CDroppedFiles(std::vector<std::u16string> paths) : paths_(std::move(paths)) {
        for (const std::u16string& path : paths_)
            text_ += path + u"\r\n";
    }
    HRESULT get_Attachments(IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Each call makes new attachment objects and a new list, so changes to one list do not
        // reach the next caller's.
        std::vector<ComPtr<IAttachment>> items;
        for (const std::u16string& path : paths_)
            items.push_back(com::make_object<CDroppedFile>(path));
        ComPtr<IAttachmentList> list;
        const HRESULT hr = create_AttachmentList(items, &list);
        if (FAILED(hr)) return hr;
        *out = list.Detach();
        return S_OK;
    }
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = text_.c_str();
        return S_OK;
    }

private:
    std::vector<std::u16string> paths_;
    std::u16string text_;
};

// A person description for a dragged person, a map description for files.
HRESULT new_DropDescription(bool forFiles, IDropDescription** out) {
    return forFiles ? create_DropDescriptionMap(out) : create_DropDescription(out);
}

// Opens the reader's getters: a null out pointer is refused, and the target is cleared so that an
// early return leaves null there rather than a stale pointer.
template <class T>
HRESULT check_Out(T** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return S_OK;
}

}  // namespace

HRESULT create_DroppedFiles(std::vector<std::u16string> paths, IUnknown** out) {
    // The cast in the next line picks one of the object's two interfaces, since each brings its
    // own IUnknown base. Detach passes the single reference to the caller. An empty list of paths
    // still makes an object.
    if (!out) return E_INVALIDARG;
    *out = static_cast<IAttachments*>(com::make_object<CDroppedFiles>(std::move(paths)).Detach());
    return S_OK;
}

// ---- the reader

CDropData::CDropData(IDataObject* data, IUnknown* tree)
    : data_(data ? ComPtr<IDataObject>(data) : clipboard_Data()), tree_(tree) {}

bool CDropData::offers(CLIPFORMAT format, DWORD medium) {
    // Index -1 asks for the whole content. Only S_OK counts as an offer, as S_FALSE is a success
    // code too; a reader without data offers nothing.
    FORMATETC asked{format, nullptr, DVASPECT_CONTENT, -1, medium};
    return data_ && data_->QueryGetData(&asked) == S_OK;
}

// Copies the whole memory block of a format, so the result outlives the medium. Nullopt means that
// the format is not offered, could not be fetched or could not be locked.
std::optional<std::string> CDropData::bytes_Of(CLIPFORMAT format) {
    if (!offers(format)) return std::nullopt;
    FORMATETC asked{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data_->GetData(&asked, &medium)) || medium.tymed != TYMED_HGLOBAL) return std::nullopt;
    std::optional<std::string> bytes;
    if (const auto* start = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
        // GlobalSize gives the size of the block, which may exceed what was written, so callers
        // must find the end of a text themselves.
        bytes.emplace(start, GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
    }
    // If the medium names a release object, its provider owns the memory and is told to let go;
    // otherwise the receiver frees it.
    if (medium.pUnkForRelease)
        medium.pUnkForRelease->Release();
    else
        GlobalFree(medium.hGlobal);
    return bytes;
}

std::optional<PersonClip> CDropData::accepted_Record() {
    const std::optional<std::string> bytes = bytes_Of(person_ClipFormat());
    // A record of another size is not ours.
    if (!bytes || bytes->size() != sizeof(PersonClip)) return std::nullopt;
    PersonClip record;
    // Copied rather than cast, since the string's buffer need not be aligned for the record.
    std::memcpy(&record, bytes->data(), sizeof record);
    // The tree token and person id are compared and looked up in this process, so a record from
    // another one must stop here.
    if (record.processId != GetCurrentProcessId()) return std::nullopt;
    // Without a tree no record is accepted, and one dragged out of another open tree has a
    // different token. Otherwise its id could find an unrelated person in this tree.
    if (!tree_ || record.treeToken != tree_Token(tree_.Get())) return std::nullopt;
    return record;
}

// Answers what the data could give without building it. For files and pictures a no is S_FALSE,
// which passes SUCCEEDED, so callers must compare with S_OK; any other interface id is answered by
// the person record, with E_FAIL as the no.
HRESULT CDropData::is_Available(REFIID iid) {
    if (iid == com::iid_of<IAttachment>) return offers(CF_HDROP) ? S_OK : S_FALSE;
    if (iid == com::iid_of<IDisplayImage>) {
        // Each format is asked for with the medium it travels in, as a query with the wrong one
        // would be refused. Files count as a possible picture without a look at their type.
        for (CLIPFORMAT format : {CF_HDROP, CF_DIB, CF_BITMAP, CF_ENHMETAFILE, CF_METAFILEPICT})
            if (offers(format, format == CF_BITMAP         ? TYMED_GDI
                               : format == CF_ENHMETAFILE  ? TYMED_ENHMF
                               : format == CF_METAFILEPICT ? TYMED_MFPICT
                                                           : TYMED_HGLOBAL))
                return S_OK;
        return S_FALSE;
    }
    return accepted_Record() ? S_OK : E_FAIL;
}

// Unicode text is preferred; ANSI text is converted only when no Unicode block could be read.
// Empty text still makes a text object, whereas data without text is E_FAIL.
HRESULT CDropData::get_Text(IUnknown** out) {
    if (HRESULT hr = check_Out(out); FAILED(hr)) return hr;
    std::u16string text;
    if (std::optional<std::string> wide = bytes_Of(CF_UNICODETEXT)) {
        // Whole UTF-16 units only: a block of 7 bytes gives 3 units and the odd byte is left out.
        text.resize(wide->size() / 2);
        std::memcpy(text.data(), wide->data(), text.size() * 2);
    } else if (std::optional<std::string> ansi = bytes_Of(CF_TEXT)) {
        // The cut at the first zero byte comes before the conversion, so padding behind the text
        // is not converted; without a zero the whole block is taken.
        text = text::from_CodePage(std::string_view(*ansi).substr(0, ansi->find('\0')), kAnsiCodePage)
                   .value_or(u"");
    } else {
        return E_FAIL;
    }
    // Drops the terminator and whatever follows it: a 16-byte block holding "Ada" is read as 8
    // units and cut to 3.
    text = text.substr(0, text.find(u'\0'));
    IStringable* made = nullptr;
    const HRESULT hr = create_TextObject(text.c_str(), &made);
    *out = made;
    return hr;
}

// Leaves the choice of format to the import filters, which get the whole data object. It therefore
// needs an application context, and fails with E_FAIL without one.
HRESULT CDropData::get_Picture(IDisplayImage** out) {
    if (HRESULT hr = check_Out(out); FAILED(hr)) return hr;
    if (!data_) return E_FAIL;
    CAppContext* context = get_AppContext();
    ComPtr<IImageFilterManager> filters;
    if (!context || FAILED(context->get_ImportFilters(&filters, 0)) || !filters) return E_FAIL;
    ComPtr<IUnknown> picture;
    const HRESULT hr = filters->read_DataObject(&picture, data_.Get());
    if (FAILED(hr)) return hr;
    // The filters return a plain IUnknown, so the picture interface is asked for here; a success
    // without a picture becomes E_FAIL.
    return picture ? picture->QueryInterface(IID_PPV_ARGS(out)) : E_FAIL;
}

HRESULT CDropData::get_Files(IUnknown** out) {
    if (HRESULT hr = check_Out(out); FAILED(hr)) return hr;
    if (!offers(CF_HDROP)) return E_FAIL;
    FORMATETC asked{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data_->GetData(&asked, &medium)) || medium.tymed != TYMED_HGLOBAL) return E_FAIL;
    std::vector<std::u16string> paths;
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(medium.hGlobal, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Room for 260 characters and the terminator. An entry whose name cannot be read is left
        // out, so the result may hold fewer paths than the count.
        char16_t name[kMaxPath + 1] = {};
        if (DragQueryFileW(medium.hGlobal, i, name, kMaxPath + 1) > 0) paths.emplace_back(name);
    }
    // The same ownership rule as in bytes_Of, but a drop handle is given back with DragFinish. The
    // paths have been copied by now, so nothing refers to it any more.
    if (medium.pUnkForRelease)
        medium.pUnkForRelease->Release();
    else
        DragFinish(medium.hGlobal);
    return create_DroppedFiles(std::move(paths), out);
}

// Hands out nothing and fails on every call; unlike the other getters it accepts a null out
// pointer.
HRESULT CDropData::get_Reserved(IUnknown** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

HRESULT CDropData::get_Person(IPerson** out) {
    if (HRESULT hr = check_Out(out); FAILED(hr)) return hr;
    const std::optional<PersonClip> record = accepted_Record();
    ComPtr<IFamilyTree> tree;
    // An accepted record implies a tree, but the tree is held as IUnknown and must still offer
    // IFamilyTree for the lookup.
    if (!record || FAILED(tree_.As(&tree))) return E_FAIL;
    return tree->get_Person(record->personId, out);
}

// The drag carries only a person, so the family is asked of a description whose source is that
// person.
HRESULT CDropData::get_Family(IFamily** out) {
    if (HRESULT hr = check_Out(out); FAILED(hr)) return hr;
    ComPtr<IDropDescription> description;
    const HRESULT hr = get_PersonFormat(&description);
    if (FAILED(hr)) return hr;
    // Both tests are needed: S_FALSE or a missing family would otherwise pass for success.
    return description->get_Source(com::iid_of<IFamily>, reinterpret_cast<void**>(out)) == S_OK && *out
               ? S_OK
               : E_FAIL;
}

HRESULT CDropData::get_PersonFormat(IDropDescription** out) {
    if (HRESULT hr = check_Out(out); FAILED(hr)) return hr;
    ComPtr<IPerson> person;
    if (FAILED(get_Person(&person)) || !person) return E_FAIL;
    ComPtr<IDropDescription> description;
    const HRESULT hr = new_DropDescription(false, &description);
    if (FAILED(hr)) return hr;
    // The description reaches the caller only after its source is set; on failure the local
    // pointer releases it and the out pointer stays null.
    if (const HRESULT set = description->set_Source(com::iid_of<IPerson>, person.Get()); FAILED(set))
        return set;
    *out = description.Detach();
    return S_OK;
}

HRESULT CDropData::get_FileDescription(IDropDescription** out) {
    if (HRESULT hr = check_Out(out); FAILED(hr)) return hr;
    ComPtr<IUnknown> files;
    HRESULT hr = get_Files(&files);
    if (FAILED(hr)) return hr;
    ComPtr<IDropDescription> description;
    if (FAILED(hr = new_DropDescription(true, &description))) return hr;
    // The source is the whole set of files, not a single attachment, which is why the map
    // description is made here.
    if (FAILED(hr = description->set_Source(com::iid_of<IAttachments>, files.Get()))) return hr;
    *out = description.Detach();
    return S_OK;
}

HRESULT CDropData::get_Description(IDropDescription** out) {
    if (HRESULT hr = check_Out(out); FAILED(hr)) return hr;
    // The person record goes first, so data that carries both a person and files is described as
    // the person. Data with neither ends in get_Files with E_FAIL.
    if (accepted_Record()) return get_PersonFormat(out);
    return get_FileDescription(out);
}

// ---- the dropped-data object

namespace {

// Presents one drop under four interfaces: three ways to ask for an object by its interface id,
// and the raw data object for those who read formats themselves.
class CDropObject final : public com::ComObject<IObjectLookup, ISelection, IObjectFactory, IDataObject> {
public:
    CDropObject(IDataObject* data, IUnknown* tree) : reader_(data, tree) {}

    HRESULT has(REFIID iid) override { return reader_.is_Available(iid); }
    HRESULT get(REFIID iid, void** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (iid == com::iid_of<IDropDescription>) return hand_Description(out);
        if (iid == com::iid_of<IPerson>) return reader_.get_Person(reinterpret_cast<IPerson**>(out));
        if (iid == com::iid_of<IFamily>) return reader_.get_Family(reinterpret_cast<IFamily**>(out));
        if (iid == com::iid_of<IAttachment>) return reader_.get_Reserved(reinterpret_cast<IUnknown**>(out));
        // The reader returns files and text as IUnknown, so they pass through made_ and are then
        // asked for the requested interface. Persons, families and pictures arrive with the right
        // type and go straight to the caller.
        if (iid == com::iid_of<IAttachments>) return hand_Out(reader_.get_Files(&made_), iid, out);
        if (iid == com::iid_of<IStringable>) return hand_Out(reader_.get_Text(&made_), iid, out);
        if (iid == com::iid_of<IDisplayImage>)
            return reader_.get_Picture(reinterpret_cast<IDisplayImage**>(out));
        return E_NOINTERFACE;
    }
    HRESULT get_Selected(REFIID iid, void** out) override { return get(iid, out); }
    HRESULT create_Object(REFIID iid, IUnknown** out) override {
        return get(iid, reinterpret_cast<void**>(out));
    }

    // The dropped data's own operations.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // With no data given and an empty clipboard the reader holds null, so each forwarded call
        // checks for it first.
        return data() ? data()->GetData(format, medium) : E_UNEXPECTED;
    }
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override {
        return data() ? data()->GetDataHere(format, medium) : E_UNEXPECTED;
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        return data() ? data()->QueryGetData(format) : E_UNEXPECTED;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override {
        return data() ? data()->GetCanonicalFormatEtc(in, out) : E_UNEXPECTED;
    }
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        return data() ? data()->SetData(format, medium, release) : E_UNEXPECTED;
    }
    HRESULT EnumFormatEtc(DWORD direction, IUnknown** out) override {
        return data() ? data()->EnumFormatEtc(direction, out) : E_UNEXPECTED;
    }
    // Change notifications are not offered; the advise calls are refused here and never reach the
    // dropped data.
    HRESULT DAdvise(FORMATETC*, DWORD, IUnknown*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IUnknown**) override { return E_NOTIMPL; }

private:
    IDataObject* data() const { return reader_.data(); }
    // The description is made once: the destinations a drop target sets stay for those who read it later.
    HRESULT hand_Description(void** out) {
        // A failed attempt leaves the member null, so the next request tries again. On success the
        // copy made below gives the caller a reference of its own while the member keeps the
        // shared one.
        if (!description_) {
            const HRESULT hr = reader_.get_Description(&description_);
            if (FAILED(hr)) return hr;
        }
        *out = ComPtr<IDropDescription>(description_).Detach();
        return S_OK;
    }
    HRESULT hand_Out(HRESULT made, REFIID iid, void** out) {
        // Emptied before the result is checked, so that made_ holds nothing between requests, even
        // after a failure.
        ComPtr<IUnknown> object = std::move(made_);
        if (FAILED(made)) return made;
        return object ? object->QueryInterface(iid, out) : E_FAIL;
    }

    CDropData reader_;
    ComPtr<IUnknown> made_;
    ComPtr<IDropDescription> description_;
};

}  // namespace

HRESULT create_DropObject(IDataObject* data, IUnknown* tree, IObjectLookup** out) {
    // The object starts with one reference, which passes to the caller. Null data is allowed and
    // makes the reader take the clipboard; a null tree only rules out persons and families.
    if (!out) return E_INVALIDARG;
    *out = static_cast<IObjectLookup*>(com::make_object<CDropObject>(data, tree).Detach());
    return S_OK;
}
