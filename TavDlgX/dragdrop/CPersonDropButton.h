// The link button of the person pages (father, mother, partner) onto which one person of this process's tree
// can be dropped. The drop is told to the button's IDialogEvents listeners (OnPersonDropped with the data);
// while a drag is over the button it shows a dotted frame. The button is one component object that no
// reference count owns: it goes with its dialog.
#pragma once

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/CObjectNotifyRelay.h"
#include "TavDlgX/dragdrop/PersonDrop.h"
#include "model/IObjectNotify.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/StaticObject.h"

class CPersonDropButton : public CHoverButton {
public:
    CPersonDropButton(wxWindow* parent, int id, const wxString& caption, IFamilyTree* tree);
    ~CPersonDropButton() override;

    // The button as a component object: IDropTarget, IObjectNotify and, through its container,
    // IConnectionPointContainer.
    IUnknown* unknown() { return &part_; }

private:
    // The component part: the drop target over the person check, the relay of IObjectNotify and the
    // listeners' container. References count nothing.
    class CPart final : public com::StaticObject<com::ComObject<IDropTarget>>,
                        public com::CConnectionContainerMember,
                        private com::IRelayHost {
    public:
        CPart(CPersonDropButton* button, IFamilyTree* tree);
        HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
        HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override;
        HRESULT DragLeave() override;
        HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    private:
        void* query_Face(REFIID iid) override;
        IUnknown* get_Inner() const override { return get_Container(); }
        IConnectionPointContainer* get_RelayContainer() override { return get_Container(); }
        IUnknown* get_RelayIdentity() override { return static_cast<IDropTarget*>(this); }

        CPersonDropButton* button_;
        CObjectNotifyRelay notify_{this};
        ComPtr<CPersonDropTarget> target_;
    };

    CPart part_;
};
