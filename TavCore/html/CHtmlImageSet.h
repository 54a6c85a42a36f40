// The pictures of one person or one event in an HTML export: each picture in three sizes (the picture
// itself, a preview fitting 256 by 256 pixels and a thumbnail fitting 150 by 30), all JPEG, and a page of its
// own with links to its neighbours.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

struct IEvent;
struct IUnknown;

namespace core {

class CHtmlProject;
class CHtmlWriter;
class CPerson;

class CHtmlImageSet {
public:
    enum Size { kNormal = 0, kPreview = 1, kThumb = 2 };

    // A person's own pictures.
    explicit CHtmlImageSet(CPerson& person);
    // The pictures of an event: a person's (the person number and 0) or a family's (husband and wife).
    CHtmlImageSet(IEvent* event, ULONG firstId, ULONG secondId);

    int count() const { return static_cast<int>(sources_.size()); }
    CPerson* owner() const { return owner_; }
    // Below the destination folder.
    std::u16string picture_Path(int size, int index) const;
    std::u16string page_Path(int index) const;
    // The set's title, with "(i/n)" when the set holds more than one picture.
    std::u16string title_Of(int index) const;

    // Makes sure the picture files exist: a person's once per export, an event's each time.
    bool WriteFiles(CHtmlProject& project);
    // Every picture whose source can be read, in three sizes, and its page.
    bool WritePictures(CHtmlProject& project);
    void WriteLinks(CHtmlWriter& writer, int size);
    // The links of a person's own pictures; nothing is made for a person without pictures.
    static void WritePersonLinks(CHtmlWriter& writer, CPerson& person, int size);
    // Nothing when the file of that size was not written in this export.
    void WriteLink(CHtmlWriter& writer, int index, int size);

private:
    void add_Pictures(IUnknown* owner);
    void write_Page(CHtmlProject& project, int index);

    std::vector<std::u16string> sources_;
    ULONG firstId_ = 0;
    ULONG secondId_ = 0;
    std::u16string title_;
    std::u16string prefix_;
    CPerson* owner_ = nullptr;
};

}  // namespace core
