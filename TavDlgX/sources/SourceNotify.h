// How source panes take part in the change notifications of the family file's sources: a change a pane
// makes goes to the family tree, which relays it to every pane connected to it, and to the pane's own
// listeners.
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "model/ISourceNotify.h"
#include "platform/com/ComPtr.h"
#include "platform/com/MemberFace.h"

class CEditDlg;

// Announces a change of sources (list: the citations of `value` changed; else the source `value` changed)
// to the family tree of the dialog when it answers ISourceNotify, then to the dialog's own ISourceEvents
// listeners, stopping at the first failure.
HRESULT notify_SourceChange(CEditDlg& dialog, bool list, IUnknown* value);

// Connects the listener to the dialog's family tree for ISourceEvents through a new connection object,
// dropping the earlier connection.
HRESULT connect_SourceEvents(CEditDlg& dialog, ISourceEvents* listener, ComPtr<common::IAdviseList>& link);

// The ISourceNotify face of a source pane.
class CSourceNotifyFace final : public com::MemberFace<ISourceNotify> {
public:
    explicit CSourceNotifyFace(CEditDlg& owner);
    HRESULT OnSourceChanged(IUnknown* value) override { return notify_SourceChange(owner_, false, value); }
    HRESULT OnSourcesReset(IUnknown* value) override { return notify_SourceChange(owner_, true, value); }
    IConnectionPointContainer* get_Connections() override;

private:
    CEditDlg& owner_;
};
