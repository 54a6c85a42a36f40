// The root fill of the person list's flat mode: one item per person of the list in the list's order. Root
// items already there are reused (only their object changes) and the surplus deleted, so showing the same
// list again rebuilds nothing; the person to select is looked for in the same pass. Runs on a worker of a
// task runner; the tree changes only through the UI dispatcher, and "CPersonListDlg::OnFilled" is posted to
// the tree's parent however the fill ends.
#pragma once

#include "TavDlgX/tasks/TaskRunner.h"
#include "platform/com/ComObject.h"

struct IPerson;
struct IPersonManager;

namespace tavdlgx {

class CPersonFlatFillTask final : public com::ComObject<ITask> {
public:
    // On the UI thread. The progress texts go to the label (a window; none when null).
    CPersonFlatFillTask(IPerson* select, IPersonManager* list, HWND tree, HWND label);

    // E_INVALIDARG without a list or without the tree's window.
    HRESULT begin() override;
    HRESULT execute(ITaskHost* host) override;
    HRESULT end() override { return S_OK; }

private:
    void stop_Check() const;
    void set_Progress(UINT textId);

    ComPtr<IPerson> select_;
    ComPtr<IPersonManager> list_;
    HWND tree_;
    HWND label_;
    HWND owner_ = nullptr;
    ITaskHost* host_ = nullptr;
};

}  // namespace tavdlgx
