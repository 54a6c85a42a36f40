// The ordered images of a person or event value; the first is the primary image. Copies share the entries:
// a path set through one copy is seen through the other.
#pragma once

#include <list>
#include <memory>

#include "TavCore/record/images/CImageLink.h"
#include "platform/com/unknown.h"

struct IImageManager;

class CImageList {
public:
    CImageList();
    CImageList(const CImageList& other);
    CImageList& operator=(const CImageList& other);
    virtual ~CImageList();
    // The three slots pass on to the primary entry's clipboard operations, making the entry first.
    virtual bool copy_PrimaryAndRelease(const char16_t* base);
    virtual bool copy_PrimaryToClipboard(const char16_t* base);
    virtual bool paste_PrimaryFromClipboard(const char16_t* base);
    bool is_Empty() const;
    int count() const;
    void ensure_Primary();
    void set_PrimaryPath(const char16_t* path);
    const char16_t* get_PrimaryPath() const;
    const char16_t* get_PrimaryFullPath(const char16_t* base) const;
    CImageHandle* load_Primary(const char16_t* base);
    // The index of the entry with the path, added when missing; -1 for no path or a folder. The path is
    // stored relative to the base where it has a relative form, less one leading backslash.
    int add_Image(const char16_t* path, const char16_t* base);
    int add_ImageFrom(const char16_t* path, IUnknown* object);
    // Without regard to case; -1 when absent.
    int find(const char16_t* path) const;
    // Both take n modulo the count; false without entries.
    bool move_ToFront(int n);
    bool rotate(int n);
    void clear();
    // For the image manager: whether there is a list (an emptied one included), the stored path of an
    // entry (null outside the list), moving one entry to another place, erasing entries.
    bool has_List() const;
    const char16_t* path_At(int index) const;
    bool move_To(int from, int to);
    bool erase_At(int index);
    // Erases every entry with the path (without regard to case); how many went.
    int erase_Path(const char16_t* path);
    // Drops a list that has no entries left.
    void drop_IfEmpty();
    // The link of an entry, shared so that objects over it outlive its removal; null outside the list.
    std::shared_ptr<CImageLink> link_At(int index) const;
    // The image manager over this list for the owner.
    HRESULT make_Manager(IUnknown* owner, IImageManager** out);

private:
    using Entries = std::list<std::shared_ptr<CImageLink>>;
    CImageLink& primary();
    // The position k of n taken modulo the count; false without entries.
    bool position_Of(int n, Entries::iterator& at);

    // Made on first need; null means no list.
    std::unique_ptr<Entries> entries_;
};

// The name the person code uses for the same list.
using CPictureList = CImageList;
