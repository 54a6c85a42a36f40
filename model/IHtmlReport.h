// The HTML reports of the report pane: a report writes its pages into a folder of its own and hands them out
// one at a time; the index reports also let the pane change their index kind and person line format.
#pragma once

#include "platform/com/unknown.h"

struct IHtmlReportPage : IUnknown {
    TAV_INTERFACE(IHtmlReportPage, IUnknown, "BEAE37C4-87B0-4B24-A471-D6E6B05AB3FB")
    // Writes the page's file when it is not yet written; the path stays valid while the page lives.
    [[nodiscard]] virtual HRESULT open(const char16_t** path) = 0;
};

struct IEnumHtmlPages : IUnknown {
    TAV_INTERFACE(IEnumHtmlPages, IUnknown, "CFD90027-383C-4378-94FC-E7D4CA13D181")
    virtual HRESULT Next(ULONG count, IHtmlReportPage** pages, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumHtmlPages** out) = 0;
};

struct IHtmlPageList : IUnknown {
    TAV_INTERFACE(IHtmlPageList, IUnknown, "B9395316-0DC2-4B44-A1D9-18465B17600E")
    virtual HRESULT get_Count(LONG* count) = 0;
    // index from 1
    virtual HRESULT get_Item(LONG index, IHtmlReportPage** page) = 0;
    virtual HRESULT get_Enum(IEnumHtmlPages** out) = 0;
};

struct IHtmlReport : IUnknown {
    TAV_INTERFACE(IHtmlReport, IUnknown, "D38F8E0F-1520-41BD-827B-5F7C2E6573DB")
    virtual HRESULT create(IUnknown* subject, IUnknown* context) = 0;
    virtual HRESULT get_Mode(LONG* mode) = 0;
    // kind 0: none selected, 1: all, 2: the page at index; 1 when done, else 0.
    virtual LONG select_Pages(LONG kind, LONG index) = 0;
    // The selected pages as one document named name in the report folder; the path stays valid until the
    // next compose.
    virtual HRESULT compose(const char16_t* name, const char16_t** path) = 0;
    virtual HRESULT get_CurrentPage(IHtmlReportPage** page) = 0;
    virtual HRESULT get_CurrentIndex(LONG* index) = 0;
    // kind 0: first, 1: last, 2: previous, 3: next, else the page at index; wraps around.
    virtual HRESULT go_Page(LONG kind, LONG index) = 0;
    virtual HRESULT get_Pages(IHtmlPageList** pages) = 0;
};

struct IReportIndex : IUnknown {
    TAV_INTERFACE(IReportIndex, IUnknown, "A62E4650-55A5-4F2D-8D92-70EDBEE8F567")
    virtual HRESULT get_IndexKind(LONG* kind) = 0;
    [[nodiscard]] virtual HRESULT set_IndexKind(LONG kind) = 0;
};

struct IReportDetail : IUnknown {
    TAV_INTERFACE(IReportDetail, IUnknown, "A059663A-D3EB-4742-9920-52902D5CEFCE")
    virtual HRESULT get_Detail(LONG* level) = 0;
    [[nodiscard]] virtual HRESULT set_Detail(LONG level) = 0;
    virtual HRESULT get_IndexKind(LONG* kind) = 0;
    [[nodiscard]] virtual HRESULT set_IndexKind(LONG kind) = 0;
};

inline constexpr const IID& IID_IHtmlReportPage = IHtmlReportPage::tav_iid;
inline constexpr const IID& IID_IEnumHtmlPages = IEnumHtmlPages::tav_iid;
inline constexpr const IID& IID_IHtmlPageList = IHtmlPageList::tav_iid;
inline constexpr const IID& IID_IHtmlReport = IHtmlReport::tav_iid;
inline constexpr const IID& IID_IReportIndex = IReportIndex::tav_iid;
inline constexpr const IID& IID_IReportDetail = IReportDetail::tav_iid;
