// The help pane: pages of a compiled help file in a browser, with a small toolbar (start page, back, forward,
// print) and the page's title beside it. Browser and toolbar are made when the pane is first painted.
// Pages are addressed as "its:<help file>::<page>"; topics by their map id through the file's "#IVB" table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IText.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/widgets/WebBrowser.h"
#include "streams/stringable.h"

class wxToolBar;

inline constexpr UINT kHtmlHelpTemplate = 8838;

class CHtmlHelpDlg : public CEditDlg {
public:
    static constexpr int kTitle = 8706, kBrowser = 8252, kToolbar = 1;
    static constexpr int kStart = 65280, kBack = 65281, kForward = 65282, kPrint = 65283, kLastButton = 65284;
    // The browser's command-state numbers of going forward and back.
    static constexpr int kCanForward = 1, kCanBack = 2;
    // The language text shown when there is no browser.
    static constexpr UINT kNoBrowserText = 4587;
    // The language texts of the page shown when the help file cannot be read: heading, file missing, file
    // not readable.
    static constexpr UINT kNoHelpText = 4820, kHelpMissingText = 4821, kHelpUnreadableText = 4822;

    // The topic map id and the offset of the topic's file name in "#STRINGS".
    using MapEntry = std::pair<std::uint32_t, std::uint32_t>;
    // Reads the map table and the strings of a help file (the pane's own reads compiled help files; tests
    // give another).
    struct HelpStorage {
        virtual ~HelpStorage() = default;
        // Whether the file opens as a help file: its failure code otherwise.
        virtual HRESULT check_File(const std::u16string& /*helpFile*/) { return S_OK; }
        // STG_E_PATHNOTFOUND when the file cannot be opened as storage, STG_E_FILENOTFOUND without "#IVB",
        // STG_E_READFAULT for a short table.
        virtual HRESULT read_MapTable(const std::u16string& helpFile, std::vector<MapEntry>& table) = 0;
        // The NUL-terminated name at the offset of "#STRINGS".
        virtual HRESULT read_String(const std::u16string& helpFile, std::uint32_t offset,
                                    std::u16string& name) = 0;
    };

    explicit CHtmlHelpDlg(IUnknown* context);
    ~CHtmlHelpDlg() override;

    void* walk_Faces(REFIID iid) override;
    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"HtmlHelpDlg"; }
    // S_OK when the file is found; otherwise the name becomes the help file as given and E_FAIL.
    HRESULT set_HelpFile(const char16_t* name) override;

    HRESULT on_ToolbarCommand(int id);
    // Navigation hooks of the browser: the title goes to the title line, the command states to the back and
    // forward buttons.
    void on_TitleChange(const std::u16string& title);
    void on_CommandStateChange(int command, bool enable);
    using CEditDlgBase::show_Topic;
    HRESULT show_Topic(std::uint32_t mapId);
    HRESULT show_Page(const std::u16string& page);
    // Makes the browser and the toolbar once (the first paint does).
    void create_Panes();

    const std::u16string& help_File() const { return helpFile_; }
    void set_StartPage(std::u16string page) { startPage_ = std::move(page); }
    void set_StartMapId(std::uint32_t id) { startMapId_ = id; }
    void set_Storage(std::unique_ptr<HelpStorage> storage) { storage_ = std::move(storage); }
    ui::WebBrowser* browser() const { return browser_.get(); }
    wxToolBar* toolbar() const { return toolbar_; }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CStringFace final : public com::MemberFace<IStringable> {
    public:
        explicit CStringFace(CHtmlHelpDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_String(const char16_t** text) override;

    private:
        CHtmlHelpDlg* owner_;
    };
    class CTextFace final : public com::MemberFace<IText> {
    public:
        explicit CTextFace(CHtmlHelpDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override;
        HRESULT put_Text(const char16_t* text) override { return owner_->set_HelpFile(text); }

    private:
        CHtmlHelpDlg* owner_;
    };

    HRESULT navigate(const std::u16string& url);
    // The found help file's book in the program's language, where there is one (the language may change while
    // the pane lives).
    void follow_Language();
    // The page of ours that tells why the help file cannot be shown; the reason goes to the log too.
    void show_Failure(HRESULT reason);
    void make_Toolbar();

    std::u16string helpFile_;
    std::u16string foundFile_;  // the help file as found, before the language's book
    std::u16string startPage_;
    std::uint32_t startMapId_ = 0;
    int lastButton_ = kLastButton;
    std::vector<MapEntry> mapTable_;
    bool mapLoaded_ = false;
    std::unique_ptr<HelpStorage> storage_;
    std::unique_ptr<ui::WebBrowser> browser_;
    wxToolBar* toolbar_ = nullptr;
    bool panesMade_ = false;
    CStringFace string_{this};
    CTextFace text_{this};
};
