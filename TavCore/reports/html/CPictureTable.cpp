/*
 * Collects the pictures of a subject's persons and of their events into categories and writes one
 * HTML page a category, as a table of images with the owner under each. create_Pages fills and
 * sorts categories_ and asks for as many pages as there are categories. write_Page then uses the
 * page's index as a position in that vector, so categories_ must not be reordered between the two.
 * It also sets pictureCount_ before it opens the writer, because write_Head prints that number
 * into the resize script.
 */
#include "TavCore/reports/html/CPictureTable.h"

#include <algorithm>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlEscape.h"
#include "TavCore/reports/html/ReportPersons.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IDisplayImageList.h"
#include "model/IEnumDisplayImages.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IImageManager.h"
#include "model/IPerson.h"
#include "platform/com/EnumCursor.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace core {

namespace {

constexpr UINT kPicturesCaption = 4162;
constexpr UINT kTextPictureTitle = 4220;
constexpr UINT kPictureCountText = 4354;
constexpr UINT kTextPicturesWritten = 4357;
constexpr UINT kOwnPictures = 4508;
constexpr UINT kMissingPicture = 4511;

// A null image, a failed call and a null path all give an empty string, so callers have one
// condition to test.
std::u16string path_Of(IDisplayImage* image) {
    BSTR path = nullptr;
    return image && SUCCEEDED(image->get_Path(&path)) && path ? std::u16string(path) : std::u16string();
}

// Prefers the display text of the event's type and falls back to the event's tag; the argument
// decides which get_Type overload is called. Events that have neither share one category with an
// empty key.
std::u16string type_Name(IEvent* event) {
    ComPtr<IEventType> type;
    const char16_t* text = nullptr;
    if (SUCCEEDED(event->get_Type(&type)) && type && SUCCEEDED(type->get_DisplayText(&text)) && text)
        return text;
    const char16_t* tag = nullptr;
    return SUCCEEDED(event->get_Type(&tag)) && tag ? tag : u"";
}

}  // namespace

// The owner may be a person or an event, and the person interface is tried first. If it is
// neither, or an event without an image, manager stays null and nothing is added.
void CPictureTable::add_Pictures(const std::u16string& key, IUnknown* owner, CPerson* person) {
    ComPtr<IImageManager> manager;
    ComPtr<IPerson> face;
    ComPtr<IEvent> event;
    if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&face))))
        face->get_Images(&manager);
    else if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&event))) && event->has_Image() == S_OK)
        event->get_Images(&manager);
    ComPtr<IDisplayImageList> images;
    if (!manager || FAILED(manager->get_Images(&images)) || !images) return;
    for (com::CursorOf<IDisplayImageList> cursor(images.Get()); !cursor.at_End(); cursor.advance()) {
        IDisplayImage* image = cursor.get();
        // Tested before the category is looked up, so a category is created only together with its
        // first picture and is not left empty.
        if (path_Of(image).empty()) continue;
        // Keys are matched without regard to case: "Wedding" and "wedding" share one category,
        // which keeps the spelling met first.
        auto category = std::find_if(categories_.begin(), categories_.end(),
                                     [&key](const Category& c) { return text::equals_NoCase(c.key, key); });
        if (category == categories_.end())
            category = categories_.insert(categories_.end(), Category{key, {}});
        // The image is held by a reference of its own, but the person is a bare pointer and must
        // live as long as categories_ is used.
        category->pictures.emplace_back(ComPtr<IDisplayImage>(image), person);
    }
}

bool CPictureTable::create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) {
    if (!CHtmlReport::create_Pages(subject, context, progress) || !tree()) return false;
    // Without an existing folder for the tree the report stops here, before the categories of an
    // earlier run are cleared.
    const char16_t* treeFolder = nullptr;
    if (FAILED(tree()->get_Folder(&treeFolder)) || !treeFolder || !general().is_Folder(treeFolder))
        return false;
    CProgress steps(progress);
    steps.SetAction(kTextPicturesWritten);
    categories_.clear();
    // The leading space puts this category ahead of keys that begin with a letter when the
    // categories are sorted by key below.
    const std::u16string ownKey = text::format(u" %s", load_String(kOwnPictures));
    int total = 0;
    for (CPerson* person : persons_OfSubject(subject)) {
        if (steps.IsCanceled()) return false;
        add_Pictures(ownKey, person->person_Face(), person);
        ComPtr<IEventList> events;
        ComPtr<IEnumEvents> items;
        // Only the events are skipped here; the person's own pictures have already been added.
        if (FAILED(person->person_Face()->get_Events(&events)) || !events ||
            FAILED(events->enum_Events(&items)) || !items)
            continue;
        IEvent* event = nullptr;
        ULONG fetched = 0;
        while (items->Next(1, &event, &fetched) == S_OK && fetched == 1) {
            // Takes over the reference that Next handed out, so it is released at the end of each
            // pass.
            const ComPtr<IEvent> held = com::attach(event);
            if (held->has_Image() == S_OK) add_Pictures(type_Name(held.Get()), held.Get(), person);
        }
    }
    for (Category& category : categories_) {
        total += static_cast<int>(category.pictures.size());
        // Orders by the owner's date of birth. The sort is stable, so pictures with equal dates,
        // such as several of one person, keep the order in which they were collected.
        std::stable_sort(
            category.pictures.begin(), category.pictures.end(), [](const auto& a, const auto& b) {
                return a.second->details().birth.date().packed() < b.second->details().birth.date().packed();
            });
    }
    steps.Format(kPictureCountText, total);
    std::stable_sort(categories_.begin(), categories_.end(), [](const Category& a, const Category& b) {
        return text::compare_NoCase(a.key, b.key) < 0;
    });
    add_Pages(static_cast<int>(categories_.size()));
    return !steps.IsCanceled();
}

void CPictureTable::write_Head(CHtmlWriter& writer) {
    writer.Head(load_String(kTextPictureTitle), u"styles.css");
    writer.Tag(u"body", u"onResize=\"DoResize()\" onLoad=\"DoResize()\"");
    // Divides the free width by one more than the number of columns: with 4 columns and 1000
    // pixels between the margins each image becomes 200 wide, and the remaining fifth is left for
    // borders and gaps.
    writer.Printf(
        u"<script language=\"JavaScript\">\n<!--\nfunction DoResize()\n{\n\tnum = %d;\n\ttmp = "
        u"(document.body.clientWidth - document.body.leftMargin - document.body.rightMargin)/(%d+1);\n\t"
        u"for (i=0; i<num; i++)\n\t\tdocument.images[i].width = tmp;\n}\n//-->\n</script>\n",
        pictureCount_, kColumns);
}

bool CPictureTable::write_Page(CHtmlReportPage* page, IProgressSrc* progress) {
    if (!page || page->path().empty()) return false;
    const std::size_t index = static_cast<std::size_t>(page->index());
    // Refuses a page that has no category; a negative index would become a huge number through the
    // cast and fail the same test.
    if (index >= categories_.size()) return false;
    const Category& category = categories_[index];
    pictureCount_ = static_cast<int>(category.pictures.size());
    if (!open_Writer(page->path())) return false;
    CHtmlWriter& writer = *this->writer();
    writer.Heading(1).Text(category.key).End().Table(100);
    CProgressRange range(progress, static_cast<ULONG>(category.pictures.size()), kPicturesCaption);
    int n = 0;
    for (const auto& [picture, owner] : category.pictures) {
        // Leaves the loop instead of returning, so the writer is still closed below.
        if (range.IsCanceled()) break;
        range.Step();
        // A row starts at n = 0, 4, 8 and so on, and each start but the first closes the row
        // before it. Six pictures give a row of four and a row of two; the last row is closed
        // after the loop.
        if (n % kColumns == 0) {
            if (n > 0) writer.End();
            writer.Row();
        }
        ++n;
        writer.Cell(0).DivCenter();
        // The original path serves as the alternative text and in the message for a missing
        // picture, while the image itself is linked to the copy. An empty name from copy_Picture
        // selects the message.
        const std::u16string full = path_Of(picture.Get());
        const std::u16string file = copy_Picture(picture.Get(), *page);
        if (!file.empty()) {
            std::u16string source;
            std::u16string alt;
            html::append_Attribute(source, writer.RelativePath(file));
            html::append_Attribute(alt, full);
            writer.Printf(u"<img src=\"%s\" alt=\"%s\" border=\"1\">", source.c_str(), alt.c_str());
        } else {
            writer.FontColor(0xFF0000)
                .Tag(u"b")
                .Text(format_String(kMissingPicture, full.c_str()))
                .End()
                .End();
        }
        writer.Raw(u"<br/>");
        write_PersonCell(writer, owner);
        writer.Raw(u"<br/>").End().End();
    }
    writer.End().End();
    return close_Writer();
}

}  // namespace core
