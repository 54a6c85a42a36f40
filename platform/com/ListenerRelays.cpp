#include "platform/com/ListenerRelays.h"

#include <utility>

#include "platform/com/ConnectionContainer.h"

namespace com {

namespace {

template <class Face, class Call>
HRESULT relay(const ComPtr<IUnknown>& container, Call call) {
    if (!container) return S_OK;
    CCallOnSink<Face, Call> callback(std::move(call));
    FireConnections(iid_of<Face>, container.Get(), &callback);
    return S_OK;
}

}  // namespace

HRESULT CBusyRelay::begin_Busy(const char16_t* text) {
    return relay<IBusyNotify>(container_, [&](IBusyNotify* s) { return s->begin_Busy(text); });
}
HRESULT CBusyRelay::end_Busy() {
    return relay<IBusyNotify>(container_, [&](IBusyNotify* s) { return s->end_Busy(); });
}
HRESULT CBusyRelay::set_Progress(IUnknown* object, LONG_PTR context) {
    return relay<IBusyNotify>(container_, [&](IBusyNotify* s) { return s->set_Progress(object, context); });
}

HRESULT CProgressRelay::begin(const char16_t* caption) {
    return relay<IProgressSrc>(container_, [&](IProgressSrc* s) { return s->begin(caption); });
}
HRESULT CProgressRelay::end() {
    return relay<IProgressSrc>(container_, [&](IProgressSrc* s) { return s->end(); });
}
HRESULT CProgressRelay::set_Action(const char16_t* text) {
    return relay<IProgressSrc>(container_, [&](IProgressSrc* s) { return s->set_Action(text); });
}
HRESULT CProgressRelay::set_Message(const char16_t* text) {
    return relay<IProgressSrc>(container_, [&](IProgressSrc* s) { return s->set_Message(text); });
}
HRESULT CProgressRelay::add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) {
    return relay<IProgressSrc>(container_,
                               [&](IProgressSrc* s) { return s->add_Range(id, minimum, maximum, caption); });
}
HRESULT CProgressRelay::end_Range(LONG id) {
    return relay<IProgressSrc>(container_, [&](IProgressSrc* s) { return s->end_Range(id); });
}
HRESULT CProgressRelay::set_Pos(LONG id, LONG position) {
    return relay<IProgressSrc>(container_, [&](IProgressSrc* s) { return s->set_Pos(id, position); });
}
// A listener that asks to stop is heard: the walk ends at the first listener that does not answer 0.
HRESULT CProgressRelay::is_Canceled() {
    HRESULT canceled = S_OK;
    relay<IProgressSrc>(container_, [&](IProgressSrc* s) {
        canceled = s->is_Canceled();
        return canceled == S_OK ? S_OK : E_ABORT;
    });
    return canceled;
}

}  // namespace com
