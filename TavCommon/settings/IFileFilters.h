// The image library's file-filter lists as the common library uses them: lists of (wildcard pattern, name)
// items that file dialogs offer, the combiner of such lists and the static tables they are made from. The
// image library implements them.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/persist.h"
#include "platform/win/types.h"

// One filter: its wildcard pattern ("*.jpg;*.jpeg") and its translated name. Texts belong to the item.
struct IFilterInfo : IUnknown {
    TAV_INTERFACE(IFilterInfo, IUnknown, "96B55F22-AA10-45D8-8D9F-4FA7A730BC3A")
    virtual HRESULT get_Key(const char16_t** key) = 0;
    virtual HRESULT get_Name(const char16_t** name) = 0;
};

// The enumerator of a filter list. It shares its IID with the list; asking a list for that IID gives the
// list, so an enumerator is reached only through get_Enum.
struct IEnumFilterInfo : IUnknown {
    TAV_INTERFACE(IEnumFilterInfo, IUnknown, "D0B0B2FC-57ED-4753-89A8-926CADFFC183")
    virtual HRESULT Next(ULONG count, IFilterInfo** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilterInfo** out) = 0;
};

// A read-only list of filters; items count from 1.
struct IFilterInfoList : IUnknown {
    TAV_INTERFACE(IFilterInfoList, IUnknown, "D0B0B2FC-57ED-4753-89A8-926CADFFC183")
    virtual HRESULT get_Count(int* count) = 0;
    virtual HRESULT get_Item(int index, IFilterInfo** item) = 0;
    virtual HRESULT get_Enum(IEnumFilterInfo** out) = 0;
};

// A source of file-dialog filters.
struct IFileFilters : IUnknown {
    TAV_INTERFACE(IFileFilters, IUnknown, "48BE2474-0A91-4B4B-8ABA-788F59A4085F")
    virtual HRESULT get_Filters(IFilterInfoList** out) = 0;
};

// Joins filter lists: get_Filters lists the filters of every added list in the order they were added.
struct IFileFiltersManager : IFileFilters {
    TAV_INTERFACE(IFileFiltersManager, IFileFilters, "433268C4-0ECE-4141-AB70-A95029728894")
    virtual HRESULT add_Filters(IFileFilters* filters) = 0;
};

// One row of a static filter table; a row with text id 0 ends the table.
struct CFileFilter {
    ULONG textId;             // the translated description
    const char16_t* pattern;  // "*.html;*.htm"
    const GUID* classId;      // the format
};

struct IDataObject;
struct IImageFilter;
struct IImageFilterList;
struct IImageIOFactory;
struct IImageReader;
struct IImageWriter;
struct IStringList;

// The image library's manager of its import or export formats; only its first operations are used here.
struct IImageFilterManager : IUnknown {
    TAV_INTERFACE(IImageFilterManager, IUnknown, "CE7C8DA5-EBD9-4F6A-88C6-71117A751636")
    virtual HRESULT get_PersistStream(IPersistStream** out, const GUID* classId, IUnknown* object) = 0;
    virtual HRESULT select_File(IImageFilter** filter, const char16_t** path, const char16_t* initialPath,
                                HWND owner) = 0;
    virtual HRESULT get_ImageFilters(IImageFilterList** out) = 0;
    // The manager's own filter list.
    virtual HRESULT get_FileFilters(IFileFilters** out) = 0;
    virtual HRESULT get_Extensions(IStringList** out) = 0;
    virtual HRESULT find_Filter(IImageFilter** out, const char16_t* path) = 0;
    virtual HRESULT find_FilterByExtension(IImageFilter** out, const char16_t* extension) = 0;
    virtual HRESULT read_File(IUnknown** object, const char16_t* path) = 0;
    virtual HRESULT save_File(const char16_t* path, IUnknown* object) = 0;
    virtual HRESULT get_ImageIOFactory(IImageIOFactory** out) = 0;
    virtual HRESULT read_Clipboard(IUnknown** object) = 0;
    virtual HRESULT read_DataObject(IUnknown** object, IDataObject* data) = 0;
    virtual HRESULT copy_Rows(IImageWriter* writer, IImageReader* reader, unsigned rowsPerChunk) = 0;
};

inline constexpr const IID& IID_IFileFilters = IFileFilters::tav_iid;
inline constexpr const IID& IID_IFileFiltersManager = IFileFiltersManager::tav_iid;
inline constexpr const IID& IID_IFilterInfo = IFilterInfo::tav_iid;
