// The common base of the report pane's HTML reports: a folder of its own (made private, removed with the
// report), numbered pages that are written when first opened, one page writer at a time, the report style
// sheet, the print document of the selected pages and the faces the pane asks for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavCore/export/ReportModes.h"
#include "model/IAttachment.h"
#include "model/IAttachments.h"
#include "model/IDocumentFile.h"
#include "model/IExport.h"
#include "model/IHtmlReport.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/StaticObject.h"
#include "streams/stringable.h"

namespace core {

class CFamilyTree;
class CHtmlProject;
class CHtmlReport;
class CHtmlWriter;
class CPerson;

// Report modes the factory knows; the base class's own mode means "no report yet".
inline constexpr LONG kReportModes = 6;
inline constexpr LONG kNoReportMode = 6;

// One page of a report. Not counted: it lives as long as its report's page list holds it.
class CHtmlReportPage : public com::StaticObject<com::ComObject<IHtmlReportPage, IStringable, IAttachment,
                                                                IObjectInfo, IPersonManager, IAttachments>> {
public:
    CHtmlReportPage(CHtmlReport* owner, std::u16string path, std::u16string title, LONG index,
                    IUnknown* object);

    HRESULT open(const char16_t** path) override;
    HRESULT get_String(const char16_t** text) override;
    HRESULT get_Persons(IObjectCollection** out) override;
    // IAttachment: the page file; the page cannot be moved or renamed.
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    HRESULT update_Path(const char16_t* path) override;
    HRESULT put_Path(const char16_t* path) override;
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override;
    HRESULT get_File(const char16_t** file) override;
    HRESULT file_Exists() override;
    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;
    // IAttachments: the page's extra files.
    HRESULT get_Attachments(IUnknown** out) override;

    const std::u16string& path() const { return path_; }
    const std::u16string& title() const { return title_; }
    CHtmlReport* owner() const { return owner_; }
    // The person or other object the page is about (not held), or null.
    IUnknown* object() const { return object_; }
    CPerson* person() const;
    LONG index() const { return index_; }
    bool selected = false;
    bool written = false;
    // Extra files of the page (pictures copied for it).
    std::vector<std::u16string> files;

protected:
    // The persons the page's collection hands out; by default the page's person.
    virtual std::vector<CPerson*> page_Persons() const;

private:
    std::u16string path_;
    std::u16string title_;
    CHtmlReport* owner_;
    IUnknown* object_;
    LONG index_;
};

class CHtmlReport : public com::ComObject<IHtmlReport, IPersonManager, ISelection, IStringable, IDocumentFile,
                                          IAttachments, IObjectInfo, IExport> {
public:
    // Makes the report folder; throws E_FAIL when it cannot be made.
    explicit CHtmlReport(LONG mode = kNoReportMode);
    ~CHtmlReport() override;

    // IHtmlReport
    HRESULT create(IUnknown* subject, IUnknown* context) override;
    HRESULT get_Mode(LONG* mode) override;
    LONG select_Pages(LONG kind, LONG index) override;
    HRESULT compose(const char16_t* name, const char16_t** path) override;
    HRESULT get_CurrentPage(IHtmlReportPage** page) override;
    HRESULT get_CurrentIndex(LONG* index) override;
    HRESULT go_Page(LONG kind, LONG index) override;
    HRESULT get_Pages(IHtmlPageList** pages) override;
    // IPersonManager: the persons of the pages.
    HRESULT get_Persons(IObjectCollection** out) override;
    // ISelection
    HRESULT get_Selected(REFIID iid, void** out) override;
    // IStringable: the report name of the mode.
    HRESULT get_String(const char16_t** text) override;
    // IDocumentFile
    HRESULT FileOpen(const char16_t* path, HWND owner) override;
    HRESULT FileSave(HWND owner) override;
    HRESULT FileSaveAs(const char16_t* path, HWND owner) override;
    // IAttachments: the pages, their files and the style sheet.
    HRESULT get_Attachments(IUnknown** out) override;
    // IObjectInfo: the report's kind and name; the pages as its properties.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;
    // IExport: the pages and their files copied into the target's folder.
    HRESULT Export(const char16_t* target, LONG_PTR filter, HWND owner) override;

    // The mode classes' operations.
    virtual bool write_Page(CHtmlReportPage* page, IProgressSrc* progress);
    virtual bool create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress);
    virtual std::unique_ptr<CHtmlReportPage> new_Page(std::u16string path, std::u16string title, LONG index,
                                                      IUnknown* object);
    // Writes the selected pages not yet written, then lists every page, its files and the style sheet below
    // the holder's destination (sorted, without doubles) and adds each page to its help contents.
    virtual CHtmlProject& collect_Files(CHtmlProject& holder, IProgressSrc* progress);
    virtual bool open_Writer(const std::u16string& path);
    virtual void write_Head(CHtmlWriter& writer);
    virtual std::u16string write_Css();
    virtual bool write_StyleFile();

    // Writes the end marker and closes the page; true when no writer is open afterwards.
    bool close_Writer();
    bool add_Page(IUnknown* object);
    bool add_Pages(int count);
    void generate_Pages(IProgressSrc* progress);
    // A JPEG copy of a picture in the report folder listed with the page's files, or the picture's own path;
    // empty when there is none.
    std::u16string copy_Picture(IUnknown* picture, CHtmlReportPage& page);
    // The JPEG copy of the person's standard picture, listed with the page's files; empty without one. The
    // picture's own path goes to source.
    std::u16string copy_ImageFile(CPerson& person, CHtmlReportPage& page, std::u16string* source = nullptr);
    static void write_NonBreaking(CHtmlWriter& writer, std::u16string_view text);
    static void write_PersonCell(CHtmlWriter& writer, CPerson* person);

    const std::u16string& folder() const { return folder_; }
    const std::u16string& styleSheet_Path() const { return styleSheetPath_; }
    CHtmlWriter* writer() const { return writer_.get(); }
    CHtmlProject& project() { return *project_; }
    CFamilyTree* tree() const { return tree_; }
    IUnknown* subject() const { return subject_.Get(); }
    IUnknown* context() const { return context_.Get(); }
    int page_Count() const { return static_cast<int>(pages_.size()); }
    CHtmlReportPage* page(int index) const;
    // The progress of the report's tree, or null.
    IProgressSrc* tree_Progress() const;

    static constexpr int kH1Size = 12;
    static constexpr int kH2Size = 10;
    static constexpr int kTextSize = 8;
    static const char16_t* heading_Fonts() { return u"\"Trebuchet MS\", \"Verdana\", \"Arial\", sans-serif"; }
    static const char16_t* body_Fonts() { return u"\"Verdana\", \"Arial\", sans-serif"; }

protected:
    void set_Mode(LONG mode) { mode_ = mode; }
    void clear_Pages() { pages_.clear(); }
    // Closes the writer and lets the pages, subject and context go.
    void release_Subject();
    // The page at index is written now unless it is, or cannot be.
    bool ensure_Written(CHtmlReportPage& page, IProgressSrc* progress);

private:
    // The page's part between the markers, pictures pointing at JPEG files; false for a page without them.
    bool compose_Page(CHtmlWriter& document, const CHtmlReportPage& page);

    std::u16string folder_;
    std::u16string styleSheetPath_;
    std::u16string composedPath_;
    ComPtr<IUnknown> subject_;
    ComPtr<IUnknown> treeRef_;
    CFamilyTree* tree_ = nullptr;
    ComPtr<IUnknown> context_;
    std::vector<std::unique_ptr<CHtmlReportPage>> pages_;
    LONG currentIndex_ = 0;
    LONG mode_;
    std::unique_ptr<CHtmlProject> project_;
    std::unique_ptr<CHtmlWriter> writer_;
};

}  // namespace core
