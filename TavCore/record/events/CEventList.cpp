/*
 * Keeps one event holder per tag in a sorted vector, so a lookup is a binary search and a new
 * event goes in where the search ended. get_Event makes and announces a missing event, while
 * find_Event just looks. Holders that leave go through retire, which moves them to removed_
 * instead of deleting them. The listener is called after the vector has changed: once for a single
 * event, and once for the whole list in clear and assign.
 */
#include "TavCore/record/events/CEventList.h"

#include <algorithm>

#include "TavCore/record/events/CEventValue.h"
#include "platform/text/text.h"

namespace core {

// The view points at the text the type hands out, so a caller that keeps the tag must copy it, as
// get_Event does for its entry.
std::u16string_view tag_Of(IEventType* type) {
    const char16_t* tag = nullptr;
    if (!type || FAILED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) || !tag) return {};
    return tag;
}

CEventList::CEventList(IEventTypeMap* types, EventMaker maker) : types_(types), maker_(std::move(maker)) {}

CEventList::CEventList(const CEventList& other) : types_(other.types_), maker_(other.maker_) {
    entries_.reserve(other.entries_.size());
    for (const Entry& entry : other.entries_)
        entries_.push_back({entry.tag, entry.type, entry.event->clone()});
}

CEventList::~CEventList() = default;

// Gives the first entry not below the tag, which is also the place to insert it: with B and D
// held, c gives the position of D. Callers must still check for the end and compare the tags.
std::vector<CEventList::Entry>::const_iterator CEventList::position_Of(std::u16string_view tag) const {
    return std::lower_bound(
        entries_.begin(), entries_.end(), tag,
        [](const Entry& entry, std::u16string_view key) { return text::compare_NoCase(entry.tag, key) < 0; });
}

EventHolder* CEventList::find_Event(std::u16string_view tag) const {
    auto position = position_Of(tag);
    return position != entries_.end() && text::equals_NoCase(position->tag, tag) ? position->event.get()
                                                                                 : nullptr;
}

EventHolder* CEventList::get_Event(IEventType* type) {
    std::u16string_view tag = tag_Of(type);
    if (tag.empty()) return nullptr;
    auto position = position_Of(tag);
    if (position != entries_.end() && text::equals_NoCase(position->tag, tag)) return position->event.get();
    std::unique_ptr<EventHolder> made = maker_ ? maker_(type) : nullptr;
    if (!made) return nullptr;
    // The plain pointer is taken before made is moved from; the holder keeps its address when the
    // vector grows.
    EventHolder* event = made.get();
    entries_.insert(position, {std::u16string(tag), ComPtr<IEventType>(type), std::move(made)});
    if (listener_) listener_->OnItemAdded(type);
    return event;
}

EventHolder* CEventList::get_Event(std::u16string_view tag) {
    ComPtr<IEventType> type;
    std::u16string key(tag);
    if (!types_ || FAILED(types_->find(key.c_str(), &type)) || !type) return nullptr;
    return get_Event(type.Get());
}

bool CEventList::remove_Event(IEventType* type) {
    std::u16string_view tag = tag_Of(type);
    auto position = position_Of(tag);
    if (tag.empty() || position == entries_.end() || !text::equals_NoCase(position->tag, tag)) return false;
    // Erasing drops the entry's reference to the type, so a second one keeps it alive for the
    // listener.
    ComPtr<IEventType> removed = position->type;
    retire(std::move(entries_[position - entries_.begin()].event));
    entries_.erase(position);
    if (listener_) listener_->OnItemRemoved(removed.Get());
    return true;
}

void CEventList::clear() {
    for (Entry& entry : entries_)
        retire(std::move(entry.event));
    entries_.clear();
    if (listener_) listener_->OnItemChanged(nullptr, 0);
}

void CEventList::assign(const CEventList& other) {
    // Without this check the list would drop its own events before copying them.
    if (&other == this) return;
    for (Entry& entry : entries_)
        retire(std::move(entry.event));
    entries_.clear();
    entries_.reserve(other.entries_.size());
    for (const Entry& entry : other.entries_)
        entries_.push_back({entry.tag, entry.type, entry.event->clone()});
    if (listener_) listener_->OnItemChanged(nullptr, 0);
}

void CEventList::retire(std::unique_ptr<EventHolder> event) {
    if (!event) return;
    if (CEventValue* value = event->event_Value()) value->set_Counted(false);
    removed_.push_back(std::move(event));
}

void CEventList::set_Counted(bool counted) {
    for (const Entry& entry : entries_)
        if (CEventValue* value = entry.event ? entry.event->event_Value() : nullptr)
            value->set_Counted(counted);
}

bool CEventList::has_Data() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& entry) { return !entry.event->is_Empty(); });
}

}  // namespace core
