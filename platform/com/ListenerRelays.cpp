#include "platform/com/ListenerRelays.h"

namespace com {

HRESULT relay_Connections(IConnectionPointContainer* container, REFIID iid, IConnectionCallback* callback) {
    ComPtr<IConnectionPoint> point;
    if (!container || FAILED(container->FindConnectionPoint(iid, &point)) || !point) return S_OK;
    // Our own containers fire over a snapshot that follows unadvises; others through their enumerator.
    ComPtr<IConnectionFire> fire;
    if (SUCCEEDED(container->QueryInterface(IID_PPV_ARGS(&fire))) && fire)
        return fire->transfer_Connections(iid, callback);
    return walk_Connections(point.Get(), callback);
}

IConnectionPointContainer* CAggregatedRelayHost::get_RelayContainer() {
    if (!container_) return nullptr;
    ComPtr<IConnectionPointContainer> face;
    if (FAILED(container_->QueryInterface(IID_PPV_ARGS(&face)))) return nullptr;
    // The face is the aggregate's own: the owner's count keeps it while the owner lives.
    return face.Get();
}

HRESULT CBusyRelay::begin_Busy(const char16_t* text) {
    return relay<IBusyNotify, RelayRule::EveryListener>(&IBusyNotify::begin_Busy, text);
}
HRESULT CBusyRelay::end_Busy() {
    return relay<IBusyNotify, RelayRule::EveryListener>(&IBusyNotify::end_Busy);
}
HRESULT CBusyRelay::set_Progress(IUnknown* object, LONG_PTR context) {
    return relay<IBusyNotify, RelayRule::EveryListener>(&IBusyNotify::set_Progress, object, context);
}

HRESULT CProgressRelay::begin(const char16_t* caption) {
    return relay(&IProgressSrc::begin, caption);
}
HRESULT CProgressRelay::end() {
    return relay(&IProgressSrc::end);
}
HRESULT CProgressRelay::set_Action(const char16_t* text) {
    return relay(&IProgressSrc::set_Action, text);
}
HRESULT CProgressRelay::set_Message(const char16_t* text) {
    return relay(&IProgressSrc::set_Message, text);
}
HRESULT CProgressRelay::add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) {
    return relay(&IProgressSrc::add_Range, id, minimum, maximum, caption);
}
HRESULT CProgressRelay::end_Range(LONG id) {
    return relay(&IProgressSrc::end_Range, id);
}
HRESULT CProgressRelay::set_Pos(LONG id, LONG position) {
    return relay(&IProgressSrc::set_Pos, id, position);
}
// A listener that asks to stop is heard: the walk ends at the first listener that does not answer S_OK.
HRESULT CProgressRelay::is_Canceled() {
    HRESULT canceled = S_OK;
    auto call = [&](IProgressSrc* listener) {
        canceled = listener->is_Canceled();
        return canceled == S_OK ? S_OK : E_ABORT;
    };
    CCallOnSink<IProgressSrc, decltype(call)> callback(call);
    relay_Connections(get_RelayContainer(), iid_of<IProgressSrc>, &callback);
    return canceled;
}

}  // namespace com
