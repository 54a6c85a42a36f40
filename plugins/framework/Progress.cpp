/*
 * Carries progress from a long run to a progress source, which is either the caller's or a small
 * adapter over a status window. CProgress chooses the source and swaps it into its base class, and
 * CProgressRange copies such a progress and opens its own range on the same target. Begin and end
 * calls are paired through the begun_ and open_ flags, so destructors close just what was opened.
 * Range changes are followed by a pump of pending window messages.
 */
#include "plugins/framework/Progress.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "general/GuiBridge.h"
#include "general/IGeneral.h"
#include "general/IStatus.h"
#include "platform/com/ComObject.h"
#include "plugins/framework/PluginModule.h"

namespace plugin {

namespace {

// The id of the module's last range.
LONG lastRangeId = -1;

const char16_t* text_Of(UINT id) {
    return id ? load_String(id) : nullptr;
}

}  // namespace

// Messages are pumped only on the UI thread; on a worker thread, or without a GUI, the call does
// nothing. Pumping can run other event handlers, so callers should be in a consistent state when
// they report progress.
int dispatch_PendingMessages() {
    ui::IGuiServices* gui = general::get_Gui();
    if (gui && gui->is_UiThread()) gui->pump();
    return 0;
}

// A progress source over a status window of the general library.
class CProgress::CStatusSource final : public com::ComObject<IProgressSrc> {
public:
    explicit CStatusSource(UINT captionId) : status_(NewStatus()) {
        if (status_ && captionId) status_->set_Title(load_String(captionId));
    }
    ~CStatusSource() override {
        if (status_) status_->release();
    }
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t* text) override {
        if (!status_) return S_OK;
        status_->set_Texts(text, nullptr);
        // Long enough for the line to be read before the next one replaces it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return S_OK;
    }
    HRESULT set_Message(const char16_t* text) override {
        if (status_) status_->set_Texts(nullptr, text);
        return S_OK;
    }
    HRESULT add_Range(LONG id, LONG low, LONG high, const char16_t* text) override {
        if (status_) status_->add_Progress(id, low, high, text);
        return S_OK;
    }
    HRESULT end_Range(LONG id) override {
        if (status_) status_->remove_Progress(id);
        return S_OK;
    }
    HRESULT set_Pos(LONG id, LONG value) override {
        if (status_) status_->set_Position(id, value);
        return S_OK;
    }
    HRESULT is_Canceled() override { return status_ && status_->is_Canceled() ? S_OK : S_FALSE; }

private:
    IStatus* status_;
};

CProgress::CProgress() : ::CProgress(nullptr) {}

CProgress::CProgress(UINT captionId) : ::CProgress(nullptr) {
    if (!captionId) return;
    // The member keeps its own reference to the source, and the base is then rebuilt over the same
    // object.
    status_ = com::make_object<CStatusSource>(captionId);
    ::CProgress::operator=(::CProgress(status_.Get()));
}

CProgress::CProgress(IUnknown* object, UINT captionId) : ::CProgress(nullptr) {
    ComPtr<IProgressSrc> source;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source))) && source) {
        callers_ = source.Get();
        ::CProgress::operator=(::CProgress(callers_));
    }
    // Begin is sent even when no source was found, so target_ has to be usable for a progress
    // built over null. The flag then makes the destructor undo both this call and the wait cursor.
    target_->begin(text_Of(captionId));
    begun_ = true;
    general().begin_WaitCursor();
}

CProgress::~CProgress() {
    if (begun_) {
        target_->end();
        general().end_WaitCursor();
    }
    // The base lets go of the status source before the member does.
    ::CProgress::operator=(::CProgress(nullptr));
}

CProgressRange::CProgressRange(const ::CProgress& progress, int steps, int range, UINT captionId)
    : ::CProgress(progress), steps_(steps > 0 ? steps : 1), range_(range > 0 ? range : 100) {
    LONG id = static_cast<LONG>(std::clock());
    if (id == lastRangeId) ++id;
    lastRangeId = id;
    id_ = id;
    target_->begin(text_Of(captionId));
    target_->add_Range(id_, 0, range_, text_Of(captionId));
    dispatch_PendingMessages();
}

CProgressRange::CProgressRange(CProgressRange&& other) noexcept
    : ::CProgress(other),
      id_(other.id_),
      position_(other.position_),
      steps_(other.steps_),
      range_(other.range_),
      reported_(other.reported_) {
    // The destructor of the emptied range returns at once, so the range is ended once, by its new
    // owner.
    other.open_ = false;
}

CProgressRange::~CProgressRange() {
    if (!open_) return;
    // Closing mirrors the constructor in reverse: the range goes first, then the begin that
    // preceded it.
    target_->end_Range(id_);
    target_->end();
    dispatch_PendingMessages();
}

void CProgressRange::Set(int position) {
    position_ = position;
    // Rounded to the nearest value with a 64-bit intermediate; only forward moves are reported.
    const long long product = static_cast<long long>(position_) * range_;
    // With 3 steps and a range of 100, Set(1) gives (100 + 1) / 3 = 33 and Set(2) gives (200 + 1)
    // / 3 = 67. As reported_ starts at -1, Set(0) still reports 0.
    const long long value = (product >= 0 ? product + steps_ / 2 : product - steps_ / 2) / steps_;
    if (value <= reported_) return;
    reported_ = static_cast<LONG>(value);
    target_->set_Pos(id_, reported_);
    dispatch_PendingMessages();
}

}  // namespace plugin
