// The report view (kind 21, template 8836): the core's HTML reports of a set of persons, page by page in a
// browser. The user picks the report kind, its index and format, pages through it, finds a person's page,
// prints, exports and copies it; the report is made again when the persons change.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/reportview/ReportBrowser.h"
#include "model/IHtmlReport.h"
#include "model/IPersonManager.h"
#include "model/IReportFactory.h"
#include "platform/ui/StandardCommands.h"

namespace common {
struct IAdviseList;
}

inline constexpr UINT kHtmlTemplate = 8836;
inline constexpr UINT kHtmlMenu = 9049;
// The page dialog of the toolbar's "go to page".
inline constexpr UINT kPageTemplate = 8829;

// The translated text of report index kind 0 to 22; "" for any other.
const char16_t* dlg_ReportText(int index);

class CHtmlDlg : public CEditDlg {
public:
    static constexpr int kStatus = 8309, kListTypeLabel = 8500, kIndexLabel = 8548, kFormatLabel = 8430,
                         kListType = 8501, kIndexKind = 8499, kFormat = 8498, kBrowser = 8252,
                         kMenuButton = 8355;
    static constexpr UINT kInformation = 16682, kPersonList = 16644, kCopy = ui::commands::kEditCopy,
                          kExport = 16743, kFind = ui::commands::kEditFind, kChoose = 16772,
                          kPrint = ui::commands::kFilePrint, kPrintPreview = ui::commands::kFilePrintPreview,
                          kPrintSetup = ui::commands::kFilePrintSetup, kFirst = 16563, kPrevious = 16564,
                          kNext = 16565, kLast = 16566, kGoToPage = 16567, kRefresh = 16570,
                          kPrintPage = 16571, kHelp = ui::commands::kHelp;
    // The mode that stands for "no report".
    static constexpr LONG kNoMode = 6;

    explicit CHtmlDlg(IUnknown* context);
    ~CHtmlDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"HtmlDlg"; }
    HRESULT get_MenuId(int* out) override;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    virtual HRESULT advise_Changes();
    virtual void enable_Controls();
    virtual HRESULT navigate_To(const std::u16string& url);
    virtual void set_Status(const std::u16string& text);
    virtual HRESULT show_Blank();
    virtual HRESULT show_Page(LONG kind, LONG index);
    virtual HRESULT apply_ListType();
    virtual HRESULT new_Report(LONG mode, bool keepMode);
    virtual HRESULT rebuild_PersonSet(IUnknown* object);
    virtual HRESULT announce_Object(IUnknown* object);
    virtual HRESULT print_Report(HWND owner, int command);
    virtual HRESULT wait_Ready();
    virtual HRESULT get_Report(IHtmlReport** out);
    virtual void set_Busy(bool busy);

    // The page of the person with the id.
    HRESULT show_PersonId(LONG id);
    // The view's own export: all pages through the report's export.
    HRESULT export_Report(const char16_t* path, LONG_PTR context, HWND owner);
    // A person of the model changed (or went): the report is made again when it is one of its persons. The
    // view does not listen at the tree itself: the document replaces the tree's connections at its close
    // while listeners still hold them.
    HRESULT object_Changed(IUnknown* object);
    HRESULT persons_Changed(IUnknown* object);

    bool is_Busy() const { return busy_ != 0; }
    IHtmlReport* report() const { return report_.Get(); }
    IPersonManager* persons() const { return persons_.Get(); }
    ui::WebBrowser* browser() const { return browser_.browser(); }
    const std::u16string& status() const { return status_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CFaces;
    void fill_Choices();
    void enable_Choices(LONG mode);
    void add_Commands();
    IUnknown* context_Object();
    bool has_Report() const { return report_ && !is_Busy(); }
    HRESULT fail_Report(HRESULT hr);
    HRESULT go_ToPage();
    HRESULT choose_Person(bool fromTree);

    ComPtr<IHtmlReport> report_;
    ComPtr<IReportFactory> factory_;
    ComPtr<IPersonManager> persons_;
    std::set<IUnknown*> personSet_;             // identities of the persons, for change detection
    std::vector<ComPtr<IUnknown>> personRefs_;  // keeps the set's persons alive
    int busy_ = 0;
    ComPtr<common::IAdviseList> connections_;
    tavdlgx::ReportBrowser browser_;
    std::u16string status_;
    ComPtr<IUnknown> context_;
    std::unique_ptr<CFaces> faces_;
};
