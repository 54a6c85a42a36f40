/*
 * Passes a source change first to the family tree and then to the dialog's own container, and
 * connects listeners at that same tree, so a listener hears what other panes announced there.
 */
#include "TavDlgX/sources/SourceNotify.h"

#include "TavDlgX/edit/CEditDlg.h"
#include "platform/com/ListenerRelays.h"

HRESULT notify_SourceChange(CEditDlg& dialog, bool list, IUnknown* value) {
    const auto event = list ? &ISourceEvents::OnSourcesReset : &ISourceEvents::OnSourceChanged;
    ComPtr<IUnknown> tree;
    ComPtr<ISourceNotify> relay;
    if (SUCCEEDED(dialog.get_Tree(&tree)) && tree && SUCCEEDED(tree.As(&relay)) && relay) {
        const HRESULT hr = (relay.Get()->*event)(value);
        if (FAILED(hr)) return hr;
    }
    return com::relay_Event(dialog.get_Container(), event, value);
}

HRESULT connect_SourceEvents(CEditDlg& dialog, ISourceEvents* listener, ComPtr<common::IAdviseList>& link) {
    if (link) link->clear();
    link = nullptr;
    HRESULT hr = common::CreateAdviseList(&link);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> tree;
    // A call that succeeds without a tree becomes E_FAIL. On either failure link already holds a
    // new advise list, but one with no connection.
    if (FAILED(hr = dialog.get_Tree(&tree)) || !tree) return FAILED(hr) ? hr : E_FAIL;
    return link->advise(tree.Get(), listener, com::iid_of<ISourceEvents>);
}

CSourceNotifyFace::CSourceNotifyFace(CEditDlg& owner)
    : MemberFace(static_cast<IEditDialog*>(&owner)), owner_(owner) {}

IConnectionPointContainer* CSourceNotifyFace::get_Connections() {
    return owner_.get_Container();
}
