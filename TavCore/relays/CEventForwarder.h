// The listener face of a consumer: each event goes unchanged to the owner's own implementation of the
// listener interface, which get_Target hands out without a reference. One specialisation per listener
// interface lists its events.
#pragma once

#include "TavCore/model/IFamilyEvents.h"
#include "TavCore/model/IFeatureEvents.h"
#include "TavCore/model/IImageEvents.h"
#include "TavCore/model/IPersonEvents.h"
#include "TavCore/model/IPersonListEvents.h"
#include "TavCore/model/IStructureEvents.h"

template <class Listener>
class CEventForwarder;

template <>
class CEventForwarder<IStructureEvents> : public IStructureEvents {
public:
    virtual IStructureEvents* get_Target() = 0;
    HRESULT OnCreatePerson(LONG_PTR person) override;
    HRESULT OnDeletePerson(LONG_PTR person) override;
    HRESULT OnCreateChild(LONG_PTR child, LONG_PTR family) override;
    HRESULT OnDeleteChild(LONG_PTR child, LONG_PTR family) override;
    HRESULT OnCreatePartner(LONG_PTR partner, LONG_PTR person) override;
    HRESULT OnDeletePartner(LONG_PTR partner, LONG_PTR person) override;
    HRESULT OnNewImage(LONG_PTR image, LONG_PTR imageList) override;
    HRESULT OnDeleteImage(LONG_PTR image, LONG_PTR imageList) override;
};

template <>
class CEventForwarder<IPersonEvents> : public IPersonEvents {
public:
    virtual IPersonEvents* get_Target() = 0;
    HRESULT OnNewPerson(LONG_PTR person) override;
    HRESULT OnPersonChanged(LONG_PTR value) override;
    HRESULT OnPersonsChanged(LONG_PTR personManager) override;
    HRESULT OnPartnersChanged(LONG_PTR person, LONG_PTR related) override;
};

template <>
class CEventForwarder<IFamilyEvents> : public IFamilyEvents {
public:
    virtual IFamilyEvents* get_Target() = 0;
    HRESULT OnFamilyChanged(LONG_PTR family) override;
    HRESULT OnChildrenChanged(LONG_PTR person, LONG_PTR family) override;
};

// The listener interfaces the tree declares with its relays; their events are passed on the same way.
template <>
class CEventForwarder<IPersonListEvents> : public IPersonListEvents {
public:
    virtual IPersonListEvents* get_Target() = 0;
    HRESULT OnPersonListChanged(LONG_PTR list) override;
};

template <>
class CEventForwarder<IImageEvents> : public IImageEvents {
public:
    virtual IImageEvents* get_Target() = 0;
};

template <>
class CEventForwarder<IFeatureEvents> : public IFeatureEvents {
public:
    virtual IFeatureEvents* get_Target() = 0;
    HRESULT OnFeatureChanged(LONG_PTR first, LONG_PTR second, LONG_PTR source) override;
    HRESULT OnFeaturesReset(LONG_PTR source) override;
};
