// The list reports: mode 0, a numbered list of the selected persons on one page; mode 1, the persons grouped
// under the keys of an index, which the pane may switch to another kind and person line format.
#pragma once

#include <memory>

#include "TavCore/reports/html/CHtmlReport.h"
#include "TavCore/search/index/CIndex.h"
#include "platform/com/ComExtension.h"

namespace core {

class CPersonListReport : public CHtmlReport {
public:
    CPersonListReport() : CHtmlReport(0) {}
    bool create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) override;
    bool write_Page(CHtmlReportPage* page, IProgressSrc* progress) override;
};

class CIndexReport : public com::ComExtension<CHtmlReport, IReportIndex, IReportDetail> {
public:
    static constexpr LONG kIndexKind = 3;
    static constexpr LONG kTableIndexKind = 22;

    // An index of its own of the kind.
    CIndexReport(LONG mode = 1, LONG kind = kIndexKind);
    // Over an index the caller keeps.
    CIndexReport(LONG mode, CIndex& index);

    bool create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) override;
    bool write_Page(CHtmlReportPage* page, IProgressSrc* progress) override;

    HRESULT get_IndexKind(LONG* kind) override;
    HRESULT set_IndexKind(LONG kind) override;
    HRESULT get_Detail(LONG* level) override;
    HRESULT set_Detail(LONG level) override;

    virtual bool rebuild(LONG kind, IProgressSrc* progress);
    virtual bool set_DetailAndRebuild(LONG level, IProgressSrc* progress);

    int detail_Level() const { return detailLevel_; }
    const CIndex& index() const { return *index_; }

private:
    IPersonManager* source_Of(IUnknown* subject);

    ComPtr<IPersonManager> source_;
    IUnknown* sourceSubject_ = nullptr;
    std::unique_ptr<CIndex> ownIndex_;
    CIndex* index_;
    int detailLevel_ = 1;
};

}  // namespace core
