// DlgXModule.h speaks HRESULT.
#include "platform/com/hresult.h"

#include "TavDlgX/progress/DialogProgress.h"

#include <chrono>
#include <cstdarg>
#include <thread>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "general/GuiBridge.h"
#include "general/IGeneral.h"
#include "general/IStatus.h"
#include "platform/text/text.h"
#include "platform/win/time.h"

namespace tavdlgx {

namespace {

// The last range number given out in this process.
LONG lastRangeNumber = 0;

// Number 0 yields null, so a missing title or caption reaches the source as no text instead of
// being looked up.
const char16_t* text_Of(UINT id) {
    return id ? load_String(id) : nullptr;
}

}  // namespace

void pump_Messages() {
    // Without a GUI service, or on a thread other than the UI thread, nothing is pumped, so the
    // same reporting code can run there.
    ui::IGuiServices* gui = general::get_Gui();
    if (gui && gui->is_UiThread()) gui->pump();
}

LONG next_RangeNumber(long clock) {
    LONG number = static_cast<LONG>(clock);
    if (number == lastRangeNumber) ++number;
    lastRangeNumber = number;
    return number;
}

HRESULT CStatusProgressSource::set_Action(const char16_t* text) {
    // Without a status window this return also skips the pause below, so silent reporting costs no
    // time.
    if (!status_) return S_OK;
    status_->set_Texts(text, nullptr);
    // Long enough for the line to be read before the next one replaces it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return S_OK;
}

HRESULT CStatusProgressSource::set_Message(const char16_t* text) {
    if (status_) status_->set_Texts(nullptr, text);
    return S_OK;
}

HRESULT CStatusProgressSource::add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) {
    if (status_) status_->add_Progress(id, minimum, maximum, caption);
    return S_OK;
}

HRESULT CStatusProgressSource::end_Range(LONG id) {
    if (status_) status_->remove_Progress(id);
    return S_OK;
}

HRESULT CStatusProgressSource::set_Pos(LONG id, LONG position) {
    if (status_) status_->set_Position(id, position);
    return S_OK;
}

HRESULT CStatusProgressSource::is_Canceled() {
    // A cancel is the value 1, not a failure code, so SUCCEEDED would hold either way; compare
    // with 0 instead.
    return status_ && status_->is_Canceled() ? 1 : 0;
}

// The target points at the record's own built-in source until an object's source replaces it, so
// the record must keep its address; it stays on the heap and is not copied.
struct CDialogProgress::Record {
    IStatus* status = nullptr;
    ComPtr<IProgressSrc> held;
    IProgressSrc* target = nullptr;
    CStatusProgressSource builtIn;
    Record() : target(&builtIn) {}
};

CDialogProgress::CDialogProgress() : record_(std::make_unique<Record>()) {}

CDialogProgress::CDialogProgress(UINT titleId) : record_(std::make_unique<Record>()) {
    if (!titleId) return;
    record_->status = NewStatus();
    if (!record_->status) return;
    record_->builtIn.attach(record_->status);
    record_->status->set_Title(load_String(titleId));
}

// A null object, or one without the interface, leaves the target at the built-in source, which has
// no status window here and swallows the reports.
CDialogProgress::CDialogProgress(IUnknown* object, UINT titleId) : record_(std::make_unique<Record>()) {
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&record_->held))) && record_->held)
        record_->target = record_->held.Get();
    record_->target->begin(text_Of(titleId));
    if (IGeneral* services = general()) waitCursor_ = services->begin_WaitCursor() >= 0;
}

// The end report needs the source and the status window, so both are let go only after it. The
// constructors without an object sent no begin, but their target is the built-in source, whose end
// does nothing.
CDialogProgress::~CDialogProgress() {
    record_->target->end();
    if (record_->status) record_->status->release();
    record_.reset();
    // Only the cursor this object showed is taken back.
    if (waitCursor_)
        if (IGeneral* services = general()) services->end_WaitCursor();
}

void CDialogProgress::SetMessage(UINT id) const {
    record_->target->set_Message(load_String(id));
}

void CDialogProgress::SetAction(UINT id) const {
    record_->target->set_Action(load_String(id));
}

// With a status window, the pause after the action passes before the message appears.
void CDialogProgress::SetStatus(UINT actionId, UINT messageId) const {
    SetAction(actionId);
    SetMessage(messageId);
}

bool CDialogProgress::IsCanceled() const {
    // Every value but 0 counts as canceled: the built-in source's 1 as well as a failure code such
    // as E_FAIL.
    return record_->target->is_Canceled() != 0;
}

// The pointer carries no reference of its own; it relies on the one this object holds.
CDialogProgress::operator IProgressSrc*() const {
    return record_->held.Get();
}

IProgressSrc* CDialogProgress::target() const {
    return record_->target;
}

struct CDialogProgressRange::Record {
    IProgressSrc* target = nullptr;
    LONG number = 0;
    int current = 0;
    int steps = 1;
    int maximum = 100;
    LONG reported = -1;
};

// The target is borrowed: `progress` must outlive the range, because close() still reports to it.
// At least one step keeps the division in Set from having a zero divisor. The begin here is paired
// with the end in close().
CDialogProgressRange::CDialogProgressRange(const CDialogProgress& progress, int steps, int maximum,
                                           UINT captionId)
    : record_(std::make_unique<Record>()) {
    record_->target = progress.target();
    record_->steps = steps > 0 ? steps : 1;
    record_->maximum = maximum > 0 ? maximum : 100;
    record_->number = next_RangeNumber(win::get_Clock());
    const char16_t* caption = text_Of(captionId);
    record_->target->begin(caption);
    record_->target->add_Range(record_->number, 0, record_->maximum, caption);
    pump_Messages();
}

CDialogProgressRange::CDialogProgressRange(CDialogProgressRange&& other) noexcept
    : record_(std::move(other.record_)) {}

// The range held so far is ended before the other's record replaces it; without the self check, an
// assignment to itself would end its own range.
CDialogProgressRange& CDialogProgressRange::operator=(CDialogProgressRange&& other) noexcept {
    if (this != &other) {
        close();
        record_ = std::move(other.record_);
    }
    return *this;
}

CDialogProgressRange::~CDialogProgressRange() {
    close();
}

// A range that was moved from has no record and reports nothing, so each begin gets one end.
void CDialogProgressRange::close() {
    if (!record_) return;
    if (record_->target) {
        record_->target->end_Range(record_->number);
        record_->target->end();
    }
    pump_Messages();
    record_.reset();
}

// MulDiv rounds to the nearest value: with 200 steps onto 100, steps 1 and 2 both give 1, and the
// second is not sent. `reported` starts at -1, so a first value of 0 still goes out.
void CDialogProgressRange::Set(int step) {
    if (!record_) return;
    record_->current = step;
    const LONG value = MulDiv(record_->current, record_->maximum, record_->steps);
    if (value <= record_->reported) return;
    // Stored before the report, since windows may handle events during it and a nested Set must
    // compare with the new value.
    record_->reported = value;
    if (record_->target) record_->target->set_Pos(record_->number, value);
    pump_Messages();
}

// Counts from the last step set, even if its value was not reported.
void CDialogProgressRange::Step(int count) {
    if (record_) Set(record_->current + count);
}

LONG CDialogProgressRange::number() const {
    return record_ ? record_->number : 0;
}

}  // namespace tavdlgx
