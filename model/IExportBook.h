// The face an HTML export works against: which persons are exported, and any model object as an information
// tree filtered by the export selection.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IExportSelection;
struct IObjectCollection;
struct IObjectInfo;

struct IExportBook : IUnknown {
    TAV_INTERFACE(IExportBook, IUnknown, "F417F2B9-E34E-4870-92CE-419A2CFD8428")
    // The index list of the book's persons, made by its index manager.
    virtual HRESULT create_IndexList(IUnknown** indexList) = 0;
    // The information tree of the object restricted by the selection.
    virtual HRESULT filter_Object(IObjectInfo** filtered, IObjectInfo* info) = 0;
    // S_OK when the object may be exported.
    virtual HRESULT check_Object(IObjectInfo* info, IUnknown* owner) = 0;
    virtual HRESULT get_Filter(IExportSelection** filter) = 0;
    // Null drops the filter; otherwise the object's IExportSelection becomes it.
    [[nodiscard]] virtual HRESULT put_Filter(IUnknown* filter) = 0;
    virtual HRESULT get_Persons(IObjectCollection** persons) = 0;
};

inline constexpr const IID& IID_IExportBook = IExportBook::tav_iid;

// The GEDCOM writer answers this IID with the filter operations only.
using IExportReceiver = IExportBook;
inline constexpr const IID& IID_IExportReceiver = IExportBook::tav_iid;

// The reports' name for the book.
using IReportBook = IExportBook;
inline constexpr const IID& IID_IReportBook = IExportBook::tav_iid;

// The name under which the tree's factory hands the book out as an information filter.
using IInfoFilter = IExportBook;
inline constexpr const IID& IID_IInfoFilter = IExportBook::tav_iid;
