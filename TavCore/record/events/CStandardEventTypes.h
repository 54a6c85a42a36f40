// The types of the fixed events (kind 0: BIRT, DEAT, CHR, BURI; kind 1: MARR, ENGA, DIV), two process-wide
// tables made on first use, and the order in which events are listed.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "TavCore/record/events/TagLess.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IEvent;

namespace core {

class CStandardEventTypes;

// A fixed event's type: one translated label serves as short label, long label and description.
class CStandardEventType final : public com::ComObject<IEventType, IStringable, IObjectInfo, IIconSource> {
public:
    CStandardEventType(CStandardEventTypes* table, std::u16string tag, std::u16string label);

    const std::u16string& tag() const { return tag_; }

    // IEventType
    HRESULT get_DisplayText(const char16_t** text) override;
    HRESULT get_Caption(const char16_t** text) override { return get_DisplayText(text); }
    HRESULT get_Definition(const char16_t** tag, const char16_t** shortLabel, const char16_t** longLabel,
                           const char16_t** description) override;
    HRESULT put_Definition(const char16_t*, const char16_t*, const char16_t*, const char16_t*) override {
        return E_NOTIMPL;
    }
    HRESULT is_Standard() override { return S_OK; }
    HRESULT is_PersonType() override { return S_OK; }
    HRESULT is_Known() override { return S_OK; }
    HRESULT get_Map(IEventTypeMap** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override { return get_DisplayText(text); }

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

private:
    CStandardEventTypes* table_;
    std::u16string tag_;
    std::u16string label_;
};

// One table: the types by tag (without case). Tables are static and not counted.
class CStandardEventTypes : public com::ComObject<IEventTypeMap> {
public:
    struct Row {
        const char16_t* tag;
        UINT label;
    };
    template <std::size_t N>
    explicit CStandardEventTypes(const Row (&rows)[N]) {
        for (const Row& row : rows)
            add(row);
    }

    // IEventTypeMap
    HRESULT enumerate(IEventTypeCollection** out) override;
    HRESULT find(const char16_t* tag, IEventType** out) override;
    HRESULT get_EventType(const char16_t* tag, IEventType** out) override;

private:
    void add(const Row& row);

    std::map<std::u16string, ComPtr<CStandardEventType>, TagLess> types_;
};

// Kind 0 persons, 1 families, each table with one more reference; any other kind gives null and S_OK.
HRESULT create_StandardEventTypes(LONG kind, IEventTypeMap** out);
// True when an event of the first tag is listed before one of the second: BIRT, CHR, DEAT, BURI, CONF, ENGA,
// MARR, DIV in this order, then every other tag by tag without regard to case.
bool compare_EventTags(std::u16string_view first, std::u16string_view second);
// The same for two events by their tags.
bool compare_EventOrder(IEvent* first, IEvent* second);

}  // namespace core
