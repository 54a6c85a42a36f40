// The drop target of the person buttons (father, mother, partner): one person of this process's tree can be
// dropped on the button. The dropped data names the person by process, tree and id; data of another process
// or tree is refused.
#pragma once

#include <functional>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/dragdrop.h"

struct IFamilyTree;
struct IPerson;

class CPersonDropTarget : public com::ComObject<IDropTarget> {
public:
    // Hears of a person dropped, with the data that named it.
    using Listener = std::function<HRESULT(IPerson* person, IDataObject* data)>;
    CPersonDropTarget(IFamilyTree* tree, Listener dropped);

    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // The focus frame on the button during a drag.
    bool is_Highlighted() const { return highlighted_; }

private:
    // The person the data names in this process's tree; null for data of another process or tree.
    ComPtr<IPerson> person_Of(IDataObject* data, HRESULT* result) const;

    ComPtr<IFamilyTree> tree_;
    Listener dropped_;
    bool highlighted_ = false;
};
