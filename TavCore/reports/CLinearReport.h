// The linear report: every person of a set with its data and families, then the set's indices, written as one
// continuous text through a report sink. CBookImpl is the base of exporters that work from a report book;
// CLinearReport adds the report. The RTF and text exporters add only their Export.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/IConfigurable.h"
#include "model/IExport.h"
#include "model/IExportBook.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"

struct IExportSelection;
struct IIndex;
struct IFamilyManager;
struct IObjectInfo;
struct IPersonManager;
struct IReportSink;

namespace core {

class CEncodedLineSink;
class CIndexObject;
class CPersonLines;
class CRankedLines;
class CWrittenFamilies;

class CBookImpl : public com::ComObject<IExport, IConfigurable> {
public:
    // The report book is made for the person set.
    explicit CBookImpl(IPersonManager* persons);
    ~CBookImpl() override;

    // Settings in the section "CBookImpl", handed to the book.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    virtual HRESULT get_Book(IReportBook** out);
    virtual HRESULT get_Selection(IExportSelection** out);

    const std::u16string& output_Path() const { return path_; }

protected:
    void set_OutputPath(const char16_t* path) { path_ = path ? path : u""; }

    ComPtr<IReportBook> book_;
    std::u16string path_;
};

class CLinearReport : public CBookImpl {
public:
    explicit CLinearReport(IPersonManager* persons);
    ~CLinearReport() override;

    // Settings in the section "CLinearReport" around those of the base.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;

    // The persons, then the indices. E_INVALIDARG without a sink; E_ABORT when the progress was cancelled
    // (checked between persons and between index entries).
    virtual HRESULT write_Report(IReportSink* sink, IProgressSrc* progress);
    virtual HRESULT write_Index(IReportSink* sink, IIndex* index, IProgressSrc* progress);
    virtual HRESULT write_Indices(IReportSink* sink, IProgressSrc* progress);
    virtual HRESULT write_Persons(IReportSink* sink, IProgressSrc* progress);
    virtual HRESULT write_PersonSet(IReportSink* sink, IPersonManager* persons, IProgressSrc* progress);
    virtual HRESULT write_Members(IReportSink* sink, const char16_t* prefix, IPersonManager* persons,
                                  IProgressSrc* progress);
    virtual HRESULT write_Families(IReportSink* sink, IFamilyManager* families, IProgressSrc* progress);
    // One description as an outline: the kind in italics, ": " and the text, then the sub-items each indented
    // by one more blank.
    HRESULT write_Info(IReportSink* sink, const std::u16string& prefix, IObjectInfo* info);
    // The object's description as filtered by the book, as write_Info writes it.
    HRESULT write_Filtered(IReportSink* sink, IUnknown* object);

protected:
    ComPtr<IPersonManager> persons_;

private:
    // An index of this library into a sink that takes encoded lines: entries straight from the index, the
    // person lines from the cache, and the entries freed once written.
    HRESULT write_OwnIndex(IReportSink* sink, CIndexObject& index, CPersonLines& lines,
                           IProgressSrc* progress);
    // A closure index (descendants or ancestors) of this library: each entry's closure walked when it is
    // written, the person lines copied from the ranked lines.
    HRESULT write_ClosureIndex(IReportSink* sink, CIndexObject& index, CEncodedLineSink& encoded,
                               IProgressSrc* progress);

    // One family's description and members.
    HRESULT write_Family(IReportSink* sink, IUnknown* family, IProgressSrc* progress);
    // One node's line: the prefix, the kind in italics, ": " and the text.
    HRESULT write_Caption(IReportSink* sink, const std::u16string& prefix, IObjectInfo* info);
    HRESULT write_Caption(IReportSink* sink, const std::u16string& prefix, const char16_t* kind,
                          const char16_t* text);

    // The person lines shared by the indices of one write_Indices.
    CPersonLines* lines_ = nullptr;
    // The ranked persons and lines of the closure indices, shared by those of one write_Indices.
    std::unique_ptr<CRankedLines> ranked_;
    // The families written last by write_Persons, as the sink encoded them: a family comes once for each
    // partner.
    std::unique_ptr<CWrittenFamilies> writtenFamilies_;
    // The sink of write_Persons when it encodes caption rows itself, and that sink's report face.
    CEncodedLineSink* captions_ = nullptr;
    IReportSink* captionSink_ = nullptr;
    // The blanks before a node, by depth.
    std::vector<std::u16string> prefixes_;
};

}  // namespace core
