// What every emitter does with the writer: opens a structure line, writes tagged values, pointers and
// sub-objects through their emitters, queues objects, and closes the structure. The first failing write is
// kept and ends the writing; the structure is still closed, so the writer's depth stays right.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "TavCore/foundation/collections/CCollection.h"
#include "model/IGedcomEmitter.h"
#include "model/IGedcomWriter.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CKeptLines;
struct IExportSelection;
struct IFamily;
struct IFeature;
struct IPerson;
struct ISource;

namespace core {
class CPerson;
}  // namespace core

namespace gedcom {

// A short text built on the stack: pointers and dates are written without a heap string. What does not fit
// is cut off (no pointer or date comes near the size).
class ShortText {
public:
    // Only the characters in use are ever read: the rest is left as it is.
    ShortText() { text_[0] = u'\0'; }
    ShortText& operator+=(std::u16string_view text) {
        const std::size_t take = std::min(text.size(), kSize - 1 - size_);
        std::copy_n(text.data(), take, text_ + size_);
        size_ += take;
        text_[size_] = u'\0';
        return *this;
    }
    ShortText& operator+=(char16_t c) {
        if (size_ + 1 < kSize) {
            text_[size_++] = c;
            text_[size_] = u'\0';
        }
        return *this;
    }
    // The number in decimal.
    ShortText& operator+=(LONG number);
    const char16_t* c_str() const { return text_; }
    std::u16string_view view() const { return {text_, size_}; }
    friend bool operator==(const ShortText& a, std::u16string_view b) { return a.view() == b; }

private:
    static constexpr std::size_t kSize = 64;
    char16_t text_[kSize];
    std::size_t size_ = 0;
};

// "@I12@", "@F3@", "@S7@".
ShortText format_Xref(char16_t kind, LONG number);

class GedcomRecord {
public:
    // iid and object name the object being written; selection may be null (everybody is written).
    GedcomRecord(IGedcomWriter* writer, REFIID iid, IUnknown* object, IExportSelection* selection = nullptr);
    GedcomRecord(const GedcomRecord&) = delete;
    GedcomRecord& operator=(const GedcomRecord&) = delete;

    // The structure line; the lines after it are one level deeper until close.
    void open(const char16_t* xref, const char16_t* tag, const char16_t* value = nullptr);
    // After open: the lines a file kept with the object, written below the lines the object writes again
    // and after all of them at close. Null or empty: nothing. A person's lines name the person as child,
    // whose kept links to further parents are written while a family still lists it.
    void keep_Lines(const CKeptLines* lines, const core::CPerson* child = nullptr);
    // A tagged value line, left out for an empty text.
    void value(const char16_t* tag, const char16_t* text);
    // The text of the owner's getter as a tagged value; a failing getter leaves the line out.
    template <class Object, class Owner>
    void text(const char16_t* tag, Object* owner, HRESULT (Owner::*get)(const char16_t**)) {
        const char16_t* fetched = nullptr;
        if (ok() && SUCCEEDED((owner->*get)(&fetched))) value(tag, fetched);
    }
    void feature(const char16_t* tag, IFeature* feature);
    // A pointer to a person, left out for a missing person and for one the selection leaves out.
    void person_Link(const char16_t* tag, IPerson* person);
    // A pointer to a family under the number the writer gives it.
    void family_Link(const char16_t* tag, IFamily* family);
    void source_Link(const char16_t* tag, ISource* source);
    // The sub-object through the writer's emitter for iid, at the current depth. A missing sub-object or
    // emitter, or a failing emitter, leaves the part out.
    void sub(REFIID iid, IUnknown* part);
    // Fetches the part with the owner's getter and writes it as sub; a failing getter leaves it out.
    template <class Object, class Owner, class Part>
    void part(REFIID iid, Object* owner, HRESULT (Owner::*get)(Part**)) {
        com::ComPtr<Part> fetched;
        if (ok() && SUCCEEDED((owner->*get)(&fetched)) && fetched) sub(iid, fetched.Get());
    }
    void queue(REFIID iid, IUnknown* object);
    // Whether the person is written: S_OK from the selection's test, or no selection.
    bool is_Written(IPerson* person) const;
    // Closes an opened structure; the first failure, else S_OK.
    HRESULT close();
    bool ok() const { return SUCCEEDED(result_); }
    IGedcomWriter* writer() const { return writer_; }

private:
    void keep(HRESULT hr) {
        if (FAILED(hr) && ok()) result_ = hr;
    }

    IGedcomWriter* writer_;
    REFIID iid_;
    IUnknown* object_;
    IExportSelection* selection_;
    bool open_ = false;
    bool kept_ = false;
    HRESULT result_ = S_OK;
};

// Calls visit with each item of a typed list (items counted from 1, as every list of the model) until it
// fails; the first failure. A list that cannot be counted and an item that cannot be fetched are passed over.
template <class List, class Visit>
HRESULT for_Each(List* list, Visit visit) {
    using Item = typename core::detail::ItemOf<decltype(&List::get_Item)>::Type;
    LONG count = 0;
    if (!list || FAILED(list->get_Count(&count))) return S_OK;
    for (LONG index = 1; index <= count; ++index) {
        com::ComPtr<Item> item;
        if (FAILED(list->get_Item(index, &item)) || !item) continue;
        const HRESULT hr = visit(item.Get());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// The same over an enumerator.
template <class Enum, class Visit>
HRESULT for_Each_Next(Enum* items, Visit visit) {
    using Item = typename core::detail::NextItemOf<decltype(&Enum::Next)>::Type;
    if (!items) return S_OK;
    for (;;) {
        com::ComPtr<Item> item;
        ULONG fetched = 0;
        if (items->Next(1, &item, &fetched) != S_OK || fetched != 1 || !item) return S_OK;
        const HRESULT hr = visit(item.Get());
        if (FAILED(hr)) return hr;
    }
}

}  // namespace gedcom
