// The relay faces of the core objects. Each pair of a listener interface L and its notify face N has one
// class template: instantiated with N it is the notify face that code calls to announce an event; with L it
// is a listener face of the owner (the owner advises it elsewhere, or other objects call it) that passes each
// call on in the same way. Either way the call goes to every listener advised at the owner's container for L.
//
// The faces are members of their owner and share its identity and count (com::MemberFace).
#pragma once

#include <concepts>

#include "model/IBusyEvents.h"
#include "model/IEventTypeList.h"
#include "model/IFamilyNotify.h"
#include "model/IFeatureNotify.h"
#include "model/IHelpNotify.h"
#include "model/IImageNotify.h"
#include "model/IMenuEvents.h"
#include "model/IMessageNotify.h"
#include "model/IPersonListNotify.h"
#include "model/IPersonNotify.h"
#include "model/IProgressEvents.h"
#include "model/ISourceNotify.h"
#include "model/IStateEvents.h"
#include "model/IStructureNotify.h"
#include "platform/com/IBusyNotify.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/LeanObject.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/MemberFace.h"
#include "platform/com/StaticObject.h"

namespace core {

// The listener face of an owner that implements the listener interface once and hands out faces to connect
// (the undo manager, person lists): each call goes to the owner's implementation, which get_Target names. The
// face is not counted, so a connection never keeps its owner alive; the owner disconnects it before it goes.
//
//     CStructureRelay<IStructureEvents, CEventForwarder> forwarder_{&structureHandler_};
template <class Face>
class CEventForwarder : public com::StaticObject<com::LeanObject<Face>> {
public:
    explicit CEventForwarder(Face* target) : target_(target) {}

    // The owner's implementation, without a reference.
    virtual Face* get_Target() { return target_; }

protected:
    template <class L, com::RelayRule = com::RelayRule::StopAtFailure, class... Params, class... Args>
    HRESULT relay(HRESULT (L::*event)(Params...), Args... args) {
        return (static_cast<L*>(get_Target())->*event)(args...);
    }
    template <class L, class... Params, class... Args>
    HRESULT relay_Change(HRESULT (L::*event)(Params...), Args... args) {
        return relay(event, args...);
    }

private:
    Face* target_;
};

// Notify faces also hand out the container.
template <class Face>
concept NotifyFace = requires(Face* face) {
    { face->get_Connections() } -> std::same_as<IConnectionPointContainer*>;
};

template <class Face>
class CRelayBase : public com::CRelayFace<Face> {
public:
    using com::CRelayFace<Face>::CRelayFace;
};

template <NotifyFace Face>
class CRelayBase<Face> : public com::CRelayFace<Face> {
public:
    using com::CRelayFace<Face>::CRelayFace;
    IConnectionPointContainer* get_Connections() override { return this->host()->get_RelayContainer(); }
};

template <class Face, template <class> class Base = CRelayBase>
class CFeatureRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT OnFeatureChanged(LONG_PTR first, LONG_PTR second, IUnknown* source) override {
        return this->relay_Change(&IFeatureEvents::OnFeatureChanged, first, second, source);
    }
    HRESULT OnFeaturesReset(IUnknown* source) override {
        return this->relay_Change(&IFeatureEvents::OnFeaturesReset, source);
    }
};

template <class Face, template <class> class Base = CRelayBase>
class CFamilyRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT OnFamilyChanged(IUnknown* family) override {
        return this->relay_Change(&IFamilyEvents::OnFamilyChanged, family);
    }
    HRESULT OnChildrenChanged(IUnknown* child, IUnknown* family) override {
        return this->relay_Change(&IFamilyEvents::OnChildrenChanged, child, family);
    }
};

template <class Face, template <class> class Base = CRelayBase>
class CPersonRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT OnNewPerson(IUnknown* person) override {
        return this->relay_Change(&IPersonEvents::OnNewPerson, person);
    }
    HRESULT OnPersonChanged(LONG_PTR value) override {
        return this->relay_Change(&IPersonEvents::OnPersonChanged, value);
    }
    HRESULT OnPersonsChanged(IUnknown* list) override {
        return this->relay_Change(&IPersonEvents::OnPersonsChanged, list);
    }
    HRESULT OnPartnerReplaced(LONG_PTR remaining, LONG_PTR partner) override {
        return this->relay_Change(&IPersonEvents::OnPartnerReplaced, remaining, partner);
    }
};

template <class Face, template <class> class Base = CRelayBase>
class CPersonListRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT OnPersonListChanged(IUnknown* list) override {
        return this->relay_Change(&IPersonListEvents::OnPersonListChanged, list);
    }
};

template <class Face, template <class> class Base = CRelayBase>
class CSourceRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT OnSourceChanged(IUnknown* source) override {
        return this->relay_Change(&ISourceEvents::OnSourceChanged, source);
    }
    HRESULT OnSourcesReset(IUnknown* container) override {
        return this->relay_Change(&ISourceEvents::OnSourcesReset, container);
    }
};

template <class Face, template <class> class Base = CRelayBase>
class CChangeRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT OnItemChanged(IUnknown* item, LONG_PTR value) override {
        return this->relay(&IChangeEvents::OnItemChanged, item, value);
    }
    HRESULT OnItemAdded(IUnknown* item) override { return this->relay(&IChangeEvents::OnItemAdded, item); }
    HRESULT OnItemRenamed(IUnknown* item, LONG_PTR value) override {
        return this->relay(&IChangeEvents::OnItemRenamed, item, value);
    }
    HRESULT OnItemRemoved(IUnknown* item) override {
        return this->relay(&IChangeEvents::OnItemRemoved, item);
    }
};

template <class Face, template <class> class Base = CRelayBase>
class CStructureRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT OnCreatePerson(IUnknown* person) override {
        return this->relay_Change(&IStructureEvents::OnCreatePerson, person);
    }
    HRESULT OnDeletePerson(IUnknown* person) override {
        return this->relay_Change(&IStructureEvents::OnDeletePerson, person);
    }
    HRESULT OnCreateChild(IUnknown* child, IUnknown* family) override {
        return this->relay_Change(&IStructureEvents::OnCreateChild, child, family);
    }
    HRESULT OnDeleteChild(IUnknown* child, IUnknown* family) override {
        return this->relay_Change(&IStructureEvents::OnDeleteChild, child, family);
    }
    HRESULT OnCreatePartner(IUnknown* partner, IUnknown* person) override {
        return this->relay_Change(&IStructureEvents::OnCreatePartner, partner, person);
    }
    HRESULT OnDeletePartner(IUnknown* partner, IUnknown* person) override {
        return this->relay_Change(&IStructureEvents::OnDeletePartner, partner, person);
    }
    HRESULT OnNewImage(IUnknown* image, IUnknown* list) override {
        return this->relay_Change(&IStructureEvents::OnNewImage, image, list);
    }
    HRESULT OnDeleteImage(IUnknown* image, IUnknown* list) override {
        return this->relay_Change(&IStructureEvents::OnDeleteImage, image, list);
    }
};

template <class Face, template <class> class Base = CRelayBase>
class CChildStateRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return this->relay(&IChildState::set_Modified, flag, reporter, arg);
    }
    HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return this->relay(&IChildState::set_Valid, flag, reporter, arg);
    }
};

template <class Face, template <class> class Base = CRelayBase>
class CHelpRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT set_HelpFile(const char16_t* name) override {
        return this->relay(&IHelpTarget::set_HelpFile, name);
    }
    HRESULT search_Keyword(const char16_t* text, HWND window) override {
        return this->relay(&IHelpTarget::search_Keyword, text, window);
    }
    HRESULT show_Help(LONG helpId, HWND window) override {
        return this->relay(&IHelpTarget::show_Help, helpId, window);
    }
    HRESULT show_Topic(const char16_t* topic, HWND window) override {
        return this->relay(&IHelpTarget::show_Topic, topic, window);
    }
};

template <class Face, template <class> class Base = CRelayBase>
class CMenuRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT on_Menu(IUnknown* menu) override { return this->relay(&IMenuSink::on_Menu, menu); }
};

template <class Face, template <class> class Base = CRelayBase>
class CMessageRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) override {
        return this->relay(&IMessageEvents::OnMessage, kind, text, first, second);
    }
};

// Every listener hears every busy call; the result is S_OK.
template <class Face, template <class> class Base = CRelayBase>
class CBusyRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT begin_Busy(const char16_t* text) override {
        return this->template relay<IBusyEvents, com::RelayRule::EveryListener>(&IBusyEvents::begin_Busy,
                                                                                text);
    }
    HRESULT end_Busy() override {
        return this->template relay<IBusyEvents, com::RelayRule::EveryListener>(&IBusyEvents::end_Busy);
    }
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
        return this->template relay<IBusyEvents, com::RelayRule::EveryListener>(&IBusyEvents::set_Progress,
                                                                                object, context);
    }
};

// The tree's IBusyNotify face: after the interface's operations it hands out the container and begins a busy
// state with a formatted text.
class CBusyNotifyFace : public CBusyRelay<IBusyNotify> {
public:
    using CBusyRelay<IBusyNotify>::CBusyRelay;
    virtual IConnectionPointContainer* get_Connections() { return this->host()->get_RelayContainer(); }
    // begin_Busy with the text formatted from format and the arguments (wide printf rules).
    virtual HRESULT begin_BusyFormat(const char16_t* format, ...);
};

template <class Face, template <class> class Base = CRelayBase>
class CImageRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT OnObjectChanged(IUnknown* object, LONG_PTR value) override {
        return this->relay_Change(&IImageEvents::OnObjectChanged, object, value);
    }
    HRESULT OnObjectReleased(IUnknown* object) override {
        return this->relay_Change(&IImageEvents::OnObjectReleased, object);
    }
};

// IProgressSrc (the notify face code reports to) and the listener IProgressEvents share their operations.
template <class Face, template <class> class Base = CRelayBase>
class CProgressRelay : public Base<Face> {
public:
    using Base<Face>::Base;
    HRESULT begin(const char16_t* caption) override { return this->relay(&IProgressEvents::begin, caption); }
    HRESULT end() override { return this->relay(&IProgressEvents::end); }
    HRESULT set_Action(const char16_t* text) override {
        return this->relay(&IProgressEvents::set_Action, text);
    }
    HRESULT set_Message(const char16_t* text) override {
        return this->relay(&IProgressEvents::set_Message, text);
    }
    HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) override {
        return this->relay(&IProgressEvents::add_Range, id, minimum, maximum, caption);
    }
    HRESULT end_Range(LONG id) override { return this->relay(&IProgressEvents::end_Range, id); }
    HRESULT set_Pos(LONG id, LONG position) override {
        return this->relay(&IProgressEvents::set_Pos, id, position);
    }
    HRESULT is_Canceled() override { return this->relay(&IProgressEvents::is_Canceled); }
};

}  // namespace core
