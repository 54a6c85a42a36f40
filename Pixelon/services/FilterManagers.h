// The filter managers: the one object through which the other libraries find the format filter of a file,
// load and save through it, build the filter text of file dialogs and turn clipboard data into an image
// object. The graphics managers list the format filters (import and export forms); the document manager
// lists the document filters.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Pixelon/base/CacheNames.h"
#include "Pixelon/filters/IImageFilter.h"
#include "Pixelon/formats/outside/OutsideFilters.h"
#include "Pixelon/readers/IRowProcessor.h"
#include "TavCommon/settings/IFileFilters.h"
#include "model/IDocumentFile.h"
#include "model/IObjectFactory.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/picture.h"
#include "platform/win/export.h"
#include "streams/stringable.h"

struct IEnumImageFilters : IUnknown {
    TAV_INTERFACE(IEnumImageFilters, IUnknown, "800BE518-681C-4D19-B63A-1A69E43BFC07")
    virtual HRESULT Next(ULONG count, IImageFilter** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumImageFilters** out) = 0;
};

// A read-only list of filters; items count from 1.
struct IImageFilterList : IUnknown {
    TAV_INTERFACE(IImageFilterList, IUnknown, "6E459A84-B6BA-44CC-9416-47B0724D21DB")
    virtual HRESULT get_Count(int* count) = 0;
    virtual HRESULT get_Item(int index, IImageFilter** item) = 0;
    virtual HRESULT get_Enum(IEnumImageFilters** out) = 0;
};

namespace pixelon {

class CImageFilterManager : public com::ComObject<IImageFilterManager, IDocumentFile, IText, IStringable,
                                                  IObjectFactory, IFileFilters> {
public:
    // registryKey: the outside filters of the manager's kind; exporting: the export manager.
    CImageFilterManager(const char16_t* registryKey, bool exporting);

    HRESULT get_PersistStream(IPersistStream** out, const GUID* classId, IUnknown* object) override;
    HRESULT select_File(IImageFilter** filter, const char16_t** path, const char16_t* initialPath,
                        HWND owner) override;
    HRESULT get_ImageFilters(IImageFilterList** out) override;
    HRESULT get_FileFilters(IFileFilters** out) override;
    HRESULT get_Extensions(IStringList** out) override;
    HRESULT find_Filter(IImageFilter** out, const char16_t* path) override;
    HRESULT find_FilterByExtension(IImageFilter** out, const char16_t* extension) override;
    HRESULT read_File(IUnknown** object, const char16_t* path) override;
    HRESULT save_File(const char16_t* path, IUnknown* object) override;
    HRESULT get_ImageIOFactory(IImageIOFactory** out) override;
    HRESULT read_Clipboard(IUnknown** object) override;
    HRESULT read_DataObject(IUnknown** object, IDataObject* data) override;
    HRESULT copy_Rows(IImageWriter* writer, IImageReader* reader, unsigned rowsPerChunk) override;

    // The manager as a file chooser.
    HRESULT FileOpen(const char16_t* path, HWND owner) override;
    HRESULT FileSave(HWND owner) override;
    HRESULT FileSaveAs(const char16_t* path, HWND owner) override;

    // The dialog filter text over the primary filters, built once; put_Text sets the last path.
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT get_String(const char16_t** text) override;

    // A new bitmap picture named "in-memory" for IImage, IImageBits or IDisplayImage.
    HRESULT create_Object(REFIID iid, IUnknown** out) override;

    // A list over the primary filters.
    HRESULT get_Filters(IFilterInfoList** out) override;

    // The dialog filter text over every filter of the list, valid until the next call.
    virtual HRESULT get_FilterText(const char16_t** out);
    virtual HRESULT create_FromPicture(IUnknown** out, IPicture* picture);
    // Finishes the drop handle whatever the result.
    virtual HRESULT read_DroppedFiles(IUnknown** out, HGLOBAL drop);
    // Kept for the layout of the operations; does nothing.
    virtual HRESULT reserved_Operation(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                       DWORD, DWORD);
    // A bitmap picture over a copy of the pixels that takes the handle over (frees it) on success.
    virtual HRESULT create_FromBitmap(IUnknown** out, HBITMAP bitmap);
    // A metafile picture that takes the handle over on success; on failure the handle stays the caller's.
    virtual HRESULT create_FromEnhMetafile(IUnknown** out, HENHMETAFILE metafile);
    // A metafile picture over a copy of the block's metafile; the block and its metafile stay the caller's.
    virtual HRESULT create_FromMetafilePict(IUnknown** out, HGLOBAL metafilePict);
    virtual HRESULT build_Index();
    // Fills the filter list unless it holds filters already.
    virtual HRESULT add_Filters();

protected:
    ~CImageFilterManager() override = default;

    // Appends a filter made by the factory; a filter that cannot be made is left out.
    void add_Filter(HRESULT (*create)(IImageFilter**));
    void add_Filter(ComPtr<IImageFilter> filter);
    bool has_Filters() const { return !filters_.empty(); }
    COutsideFilterRegistry& get_Registry() { return registry_; }

private:
    using FilterList = std::vector<ComPtr<IImageFilter>>;

    HRESULT choose_File(const char16_t* initialPath, HWND owner);
    std::u16string filter_Text(const std::vector<IImageFilter*>& filters);
    HRESULT default_Filter(IImageFilter** out);
    // A bitmap picture over a copy of the pixels; the handle stays the caller's.
    HRESULT picture_OfBitmap(IUnknown** out, HBITMAP bitmap);
    std::vector<IImageFilter*> primary_Filters() const;

    COutsideFilterRegistry registry_;
    FilterList filters_;
    std::map<std::u16string, std::vector<IImageFilter*>, NoCaseLess> extensions_;
    std::set<IImageFilter*> primary_;
    std::u16string text_;
    bool exporting_;
    std::u16string lastPath_;
    std::u16string listText_;
    ComPtr<IImageFilter> default_;
    ComPtr<IImageIOFactory> factory_;
};

// The document import manager: the document filters in place of the format filters.
class CDocumentFilterManager final : public CImageFilterManager {
public:
    CDocumentFilterManager();
    HRESULT add_Filters() override;
};

}  // namespace pixelon

extern "C" {
// kind 0: the graphics import manager, kind 1: the document import manager; another kind gives E_INVALIDARG
// and leaves the out pointer. Out of memory: null and E_INVALIDARG.
TAV_EXPORT HRESULT CreateImportFiltersW(IImageFilterManager** out, int kind);
// The graphics export manager; the kind is not read.
TAV_EXPORT HRESULT CreateExportFiltersW(IImageFilterManager** out, int kind);
}
