// Progress reports of the library's dialogs: CDialogProgress finds the object's progress source (or reports
// to a status window of its own, or nowhere), shows texts by number and the wait cursor while it lives;
// CDialogProgressRange maps steps onto a numbered range and reports only growing values. Every report lets
// the windows handle their waiting events.
#pragma once

#include <memory>

#include "TavDlgX/app/DlgXModule.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/StaticObject.h"

class IStatus;

namespace tavdlgx {

// A progress source inside its owner (not counted): swallows every report, or shows it in a status window.
class CStatusProgressSource final : public com::UncountedFace<IProgressSrc> {
public:
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t* text) override;
    HRESULT set_Message(const char16_t* text) override;
    HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) override;
    HRESULT end_Range(LONG id) override;
    HRESULT set_Pos(LONG id, LONG position) override;
    // 1 when the window's Cancel was pressed, else 0.
    HRESULT is_Canceled() override;
    void attach(IStatus* status) { status_ = status; }

private:
    IStatus* status_ = nullptr;
};

class CDialogProgress {
public:
    // Reports nowhere; no begin, no wait cursor.
    CDialogProgress();
    // Reports to a status window titled with the text of the number (none for 0).
    explicit CDialogProgress(UINT titleId);
    // Reports to the object's progress source, or nowhere; begins with the title and shows the wait cursor.
    CDialogProgress(IUnknown* object, UINT titleId);
    ~CDialogProgress();
    CDialogProgress(const CDialogProgress&) = delete;
    CDialogProgress& operator=(const CDialogProgress&) = delete;

    void SetMessage(UINT id) const;
    void SetAction(UINT id) const;
    void SetStatus(UINT actionId, UINT messageId) const;
    // The text formatted with the arguments (the module's format_String).
    template <class... Args>
    void Format(UINT id, Args... args) const {
        target()->set_Message(formatted(id, args...));
    }
    template <class... Args>
    void FormatAction(UINT id, Args... args) const {
        target()->set_Action(formatted(id, args...));
    }
    bool IsCanceled() const;
    // The object's source; null when the built-in source reports.
    operator IProgressSrc*() const;
    // Where the reports go.
    IProgressSrc* target() const;

private:
    template <class... Args>
    static const char16_t* formatted(UINT id, Args... args) {
        return ::format_String(id, args...);
    }

    struct Record;
    std::unique_ptr<Record> record_;
    bool waitCursor_ = false;
};

class CDialogProgressRange {
public:
    // `steps` (1 for 0 or less) mapped onto 0 to `maximum` (100 for 0 or less).
    CDialogProgressRange(const CDialogProgress& progress, int steps, int maximum = 100, UINT captionId = 0);
    CDialogProgressRange(CDialogProgressRange&& other) noexcept;
    CDialogProgressRange& operator=(CDialogProgressRange&& other) noexcept;
    ~CDialogProgressRange();

    void Set(int step);
    void Step() { Step(1); }
    void Step(int count);
    LONG number() const;

private:
    struct Record;
    void close();
    std::unique_ptr<Record> record_;
};

// The range number for a clock value: one more than the last when the clock has not moved.
LONG next_RangeNumber(long clock);

// Lets this thread's windows handle the events that wait for them (on the UI thread only).
void pump_Messages();

}  // namespace tavdlgx
