/*
 * Writes persons to a single page, either as a plain list or grouped under the entries of an
 * index. For the index report create_Pages builds the index and write_Page prints what it then
 * holds, so the build must come first. Changing the kind runs through create_Pages again, as does
 * set_DetailAndRebuild, whereas set_Detail alone only stores the level for the next writing.
 */
#include "TavCore/reports/html/ListReports.h"

#include <algorithm>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/reports/html/PersonLines.h"
#include "TavCore/reports/html/ReportPersons.h"
#include "TavCore/tree/persons/CPerson.h"

namespace core {

namespace {

constexpr UINT kPersonListHeading = 4377;

}  // namespace

bool CPersonListReport::create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) {
    if (!CHtmlReport::create_Pages(subject, context, progress)) return false;
    clear_Pages();
    return add_Page(nullptr);
}

bool CPersonListReport::write_Page(CHtmlReportPage* page, IProgressSrc*) {
    if (!page || page->path().empty() || !open_Writer(page->path())) return false;
    CHtmlWriter& writer = *this->writer();
    writer.Heading(1).Text(load_String(kPersonListHeading)).End().Table(0);
    for (CPerson* person : persons_OfSubject(subject())) {
        writer.Row().Cell(0);
        CHtmlPerson::WriteNameLine(writer, *person, true);
        writer.End().End();
    }
    return close_Writer();
}

// index_ is taken from ownIndex_, which works because ownIndex_ is declared, and so initialised,
// before it.
CIndexReport::CIndexReport(LONG mode, LONG kind)
    : ComExtension(mode), ownIndex_(std::make_unique<CIndex>(kind)), index_(ownIndex_.get()) {}

// ownIndex_ stays empty here, so the caller's index must outlive the report.
CIndexReport::CIndexReport(LONG mode, CIndex& index) : ComExtension(mode), index_(&index) {}

bool CIndexReport::create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) {
    if (!CHtmlReport::create_Pages(subject, context, progress)) return false;
    CProgress steps(progress);
    if (!index_->build(index_->kind(), source_Of(subject), &steps)) return false;
    return add_Page(nullptr);
}

bool CIndexReport::write_Page(CHtmlReportPage* page, IProgressSrc*) {
    if (!page || page->path().empty() || !open_Writer(page->path())) return false;
    CHtmlWriter& writer = *this->writer();
    for (int i = 0; i < index_->count(); ++i) {
        const CIndexEntry& entry = index_->entry(i);
        writer.Heading(2).Text(entry.text).End().Tag(u"ul");
        // The entry is constant, so its persons are copied before they are sorted by name.
        std::vector<CPerson*> persons(entry.persons.begin(), entry.persons.end());
        std::sort(persons.begin(), persons.end(), is_BeforeByName);
        for (CPerson* person : persons) {
            writer.Tag(u"li");
            write_PersonLine(writer, *person, detailLevel_);
            writer.End();
        }
        writer.End();
    }
    return close_Writer();
}

// The index keeps the persons of the source it was built over: the same subject gives the same source.
IPersonManager* CIndexReport::source_Of(IUnknown* subject) {
    // The set is made anew only if the subject's pointer differs from the last one. rebuild relies
    // on this: it builds the index and then has create_Pages build it again, both times over the
    // same source.
    if (!source_ || sourceSubject_ != subject) {
        source_ = com::make_object<CPersonSet>(persons_OfSubject(subject));
        sourceSubject_ = subject;
    }
    return source_.Get();
}

HRESULT CIndexReport::get_IndexKind(LONG* kind) {
    if (!kind) return E_POINTER;
    *kind = index_->kind();
    return S_OK;
}

HRESULT CIndexReport::set_IndexKind(LONG kind) {
    return rebuild(kind, nullptr) ? S_OK : E_FAIL;
}

HRESULT CIndexReport::get_Detail(LONG* level) {
    if (!level) return E_POINTER;
    *level = detailLevel_;
    return S_OK;
}

HRESULT CIndexReport::set_Detail(LONG level) {
    // Out-of-range levels are moved to the nearest valid one and not refused: -1 becomes 0 and 7
    // becomes 2.
    detailLevel_ = std::clamp<int>(level, 0, 2);
    return S_OK;
}

bool CIndexReport::rebuild(LONG kind, IProgressSrc* progress) {
    if (kind < 0 || kind >= kIndexKinds || !subject()) return false;
    CProgress steps(progress);
    // The new kind has to be in the index before create_Pages runs, because that method builds
    // with index_->kind().
    if (!index_->build(kind, source_Of(subject()), &steps)) return false;
    // Holds references of its own, since the base class receives these pointers again in
    // create_Pages and may replace the ones it stores.
    const ComPtr<IUnknown> keptSubject = subject();
    const ComPtr<IUnknown> keptContext = context();
    return create_Pages(keptSubject.Get(), keptContext.Get(), progress);
}

bool CIndexReport::set_DetailAndRebuild(LONG level, IProgressSrc* progress) {
    // The level is stored even if there is no subject and the call then returns false.
    set_Detail(level);
    const ComPtr<IUnknown> keptSubject = subject();
    const ComPtr<IUnknown> keptContext = context();
    return keptSubject && create_Pages(keptSubject.Get(), keptContext.Get(), progress);
}

}  // namespace core
