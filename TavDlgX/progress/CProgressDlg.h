// The progress pane (kind 30): the action line in bold above the message line, a bar with its caption and
// the estimated time left for every open range, the last lines of the texts in a log, and "&Abbruch". It
// hears a progress source as its IProgressEvents listener; each report lets the windows handle what waits
// for them, so the pane stays alive while the caller works on the same thread.
#pragma once

#include <wx/font.h>

#include <map>
#include <memory>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/progress/CProgressBarRange.h"
#include "TavDlgX/progress/ProgressLog.h"
#include "model/IProgressEvents.h"
#include "platform/com/MemberFace.h"

class wxSizer;

inline constexpr UINT kProgressTemplate = 8879;

class CProgressDlg : public CEditDlg {
public:
    static constexpr int kAction = 8706, kMessage = 8697, kCancel = 2, kLog = 8514, kIcon = 8517;
    static constexpr UINT kIconId = 9011;
    static constexpr std::size_t kLogLines = 100;

    explicit CProgressDlg(IUnknown* context);
    ~CProgressDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"ProgressDlg"; }

    // The listener's operations (IProgressEvents answers with these).
    // Only the outermost begin enables the controls and lets the operation run again after a Cancel.
    HRESULT begin();
    // An end without a begin changes nothing; the outermost end disables the controls.
    HRESULT end();
    HRESULT set_Action(const char16_t* text);
    HRESULT set_Message(const char16_t* text);
    // Replaces an open range of the same id.
    HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption);
    // An id that is not open changes nothing.
    HRESULT end_Range(LONG id);
    HRESULT set_Pos(LONG id, LONG position);
    // S_OK while the operation may go on, E_FAIL once Cancel was pressed.
    HRESULT is_Canceled();

    bool is_Running() const { return running_; }
    const CProgressLog& log() const { return log_; }
    // The open ranges in the order the pane shows them.
    std::vector<CProgressBarRange*> get_Ranges() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    // "&Abbruch" and the Cancel command: the operation is asked to stop; the pane stays.
    void OnCancel() override;

private:
    class CEventsFace final : public com::MemberFace<IProgressEvents> {
    public:
        explicit CEventsFace(CProgressDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT begin(const char16_t*) override { return owner_->begin(); }
        HRESULT end() override { return owner_->end(); }
        HRESULT set_Action(const char16_t* text) override { return owner_->set_Action(text); }
        HRESULT set_Message(const char16_t* text) override { return owner_->set_Message(text); }
        HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) override {
            return owner_->add_Range(id, minimum, maximum, caption);
        }
        HRESULT end_Range(LONG id) override { return owner_->end_Range(id); }
        HRESULT set_Pos(LONG id, LONG position) override { return owner_->set_Pos(id, position); }
        HRESULT is_Canceled() override { return owner_->is_Canceled(); }

    private:
        CProgressDlg* owner_;
    };
    class CLogView;

    void enable_Controls(bool enable);
    // The text into the line and the log.
    void show_Text(int id, const char16_t* text);
    // The icon with the two lines and "&Abbruch", the ranges' rows, the log below.
    void build_Layout();
    // The ranges' rows again, after a range came or went.
    void rebuild_Layout();

    CEventsFace events_{this};
    wxFont actionFont_;
    std::map<LONG, ComPtr<CProgressBarRange>> ranges_;
    CProgressLog log_{kLogLines};
    int nesting_ = 0;
    bool running_ = true;
    CLogView* logView_ = nullptr;
    wxSizer* rangeRows_ = nullptr;  // owned by the pane's layout
};
