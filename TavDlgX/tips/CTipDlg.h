// The tip panel: one tip at a time from "tips.txt" in a browser, under the heading "Wußten Sie schon ...".
// Where it stopped in the file is kept per user, so the next opening starts with the following tip.
#pragma once

#include <memory>
#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/tips/TipFile.h"
#include "platform/ui/widgets/WebBrowser.h"

inline constexpr UINT kTipTemplate = 8912;

class CTipDlg : public CEditDlg {
public:
    static constexpr int kNextButton = 8527, kMenuButton = 8355, kBrowser = 8252;
    static constexpr UINT kMenu = 8201;
    // Library texts: the seek failure, the heading, and the tip of a file that cannot be opened.
    static constexpr UINT kSeekFailedText = 8192, kHeadingText = 8193, kUnopenedText = 8194;

    explicit CTipDlg(IUnknown* context);
    // Stores where the panel stopped.
    ~CTipDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"CTipDlg"; }
    // Section "Tip": "FilePos" and "TimeStamp". Loading first looks the tips file up; without one there
    // are no tips and nothing is read.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;

    // The next tip of the file, "" without tips; the place moves after it.
    std::u16string read_NextTip();
    // Writes the next tip under the heading into the browser; E_FAIL without a browser page.
    HRESULT show_NextTip();

    bool has_Tips() const { return hasTips_; }
    const std::u16string& tips_Path() const { return path_; }
    const tavdlgx::TipPlace& place() const { return place_; }
    ui::WebBrowser* browser() const { return browser_.get(); }
    // Enter and Escape show the next tip; the panel never closes on them.
    void OnOK() override { show_NextTip(); }
    void OnCancel() override { show_NextTip(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;

private:
    // The full path of "tips.txt" in the search path or one folder up; "" when there is none.
    static std::u16string find_TipsFile();
    void store_Place();
    void add_Commands();

    tavdlgx::TipPlace place_;
    std::u16string path_;
    bool hasTips_ = false;
    std::unique_ptr<ui::WebBrowser> browser_;
};
