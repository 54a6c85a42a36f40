// The event types of persons ('P') or families ('F'), one list of each per process, shared by every tree.
// Types are kept sorted by tag (without regard to case) and made on first request for a tag. Listeners of
// IChangeEvents advised at the list hear of every type it adds.
#pragma once

#include <string>
#include <vector>

#include "TavCommon/connections/CInConnections.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IEventType.h"
#include "TavCore/model/IEventTypeMap.h"
#include "TavCore/notify/RelayFaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/StaticObject.h"
#include "streams/stringable.h"

namespace core {

class CEventTypeList;

class CEventType final : public com::ComObject<IEventType, IStringable> {
public:
    CEventType(CEventTypeList* list, std::u16string tag, LONG number);

    const std::u16string& tag() const { return tag_; }
    // The long label, else the description, else the short label, else the tag.
    const std::u16string& display_Text() const;
    // The label setters: a label given alone fills the others that still hold the tag.
    void set_Long(std::u16string_view text);
    void set_Short(std::u16string_view text);
    void set_Description(std::u16string_view text);

    HRESULT get_DisplayText(const char16_t** text) override;
    HRESULT get_Caption(const char16_t** text) override;
    HRESULT get_Definition(const char16_t** tag, const char16_t** shortLabel, const char16_t** longLabel,
                           const char16_t** description) override;
    HRESULT put_Definition(const char16_t* tag, const char16_t* shortLabel, const char16_t* longLabel,
                           const char16_t* description) override;
    HRESULT is_Standard() override { return E_FAIL; }
    HRESULT is_PersonType() override { return S_OK; }
    HRESULT is_Known() override { return S_OK; }
    HRESULT get_Map(IEventTypeMap** out) override;
    HRESULT get_String(const char16_t** text) override { return get_DisplayText(text); }

private:
    CEventTypeList* list_;
    std::u16string tag_;
    std::u16string description_;
    std::u16string long_;
    std::u16string short_;
    LONG number_;
};

class CEventTypeList : public com::ComObject<IEventTypeMap, IConfigurable>, private IRelayHost {
public:
    // The list of the kind, not counted: it lives until destroy.
    static CEventTypeList* create(char16_t kind);
    static void destroy(CEventTypeList* list);

    char16_t kind() const { return kind_; }
    // The type of the tag, made and announced when the list has none; null when it cannot be made.
    CEventType* find_EventType(std::u16string_view tag);
    const std::vector<ComPtr<CEventType>>& types() const { return types_; }
    // The face through which the list announces its changes.
    IEventTypeList* get_Notify() { return &notify_; }

    HRESULT enumerate(IEventTypeCollection** out) override;
    HRESULT find(const char16_t* tag, IEventType** out) override;
    HRESULT get_EventType(const char16_t* tag, IEventType** out) override;

    bool load_Settings(IProperties* store) override { return true; }
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override { return false; }

protected:
    explicit CEventTypeList(char16_t kind);

private:
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }
    void* query_Face(REFIID iid) override;
    IConnectionPointContainer* get_RelayContainer() override;
    IUnknown* get_RelayIdentity() override { return get_Unknown(); }

    char16_t kind_;
    LONG nextNumber_ = 1;
    std::vector<ComPtr<CEventType>> types_;
    CInConnections connections_;
    CChangeRelay<IEventTypeList> notify_{this};
};

}  // namespace core
