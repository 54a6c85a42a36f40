/*
 * Gathers the picture sources of a person or an event and turns them into files of an HTML export.
 * Constructing a set only collects paths; WritePictures reads the sources, saves the sizes and
 * then writes the pages. A picture's position in the source list is its identity throughout: it
 * gives the file names, the title and the neighbours. A person's set reaches its files through the
 * project, also from WriteLink, while an event's set needs WriteFiles before its links, as links
 * are made only for files the project already lists.
 */
#include "TavCore/html/CHtmlImageSet.h"

#include <memory>

#include "Pixelon/model/CRgbImg.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IDisplayImageList.h"
#include "model/IEnumDisplayImages.h"
#include "model/IEvent.h"
#include "model/IEventType.h"
#include "model/IImageManager.h"
#include "model/IPerson.h"
#include "platform/com/ComPtr.h"
#include "platform/com/EnumCursor.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/format.h"

namespace core {

namespace {

// Indexed by Size, like kBounds below, so the order of both must follow the enum. The zero bounds
// are not used, as the normal size is saved unscaled.
constexpr const char16_t* kSizeFolders[] = {u"normal", u"preview", u"thumb"};
// The bounds of the preview and the thumbnail.
constexpr int kBounds[][2] = {{0, 0}, {256, 256}, {150, 30}};

// Saves the picture as a file of the export and lists it; false, logged, when it cannot.
bool save_Picture(const std::u16string& path, CHtmlProject& project, pixelon::CRgbImg& picture) {
    const std::u16string full = project.destination() + path;
    if (!project.make_FolderOf(full)) {
        TAV_LOG_ERROR(get_HtmlLogger(), "Path could not be created: " << tavlog::to_Utf8(full));
        return false;
    }
    if (!picture.write_File(full.c_str())) {
        TAV_LOG_ERROR(get_HtmlLogger(), "Image could not be written: " << tavlog::to_Utf8(full));
        return false;
    }
    // Listed by the path below the destination, the same text WriteLink looks up, and only after
    // the file was written.
    project.add_File(path);
    return true;
}

}  // namespace

// The second id stays 0, and the owner set here is what later tells a person's set from an
// event's.
CHtmlImageSet::CHtmlImageSet(CPerson& person)
    : firstId_(static_cast<ULONG>(person.id())),
      title_(person.display_Text()),
      prefix_(u"i"),
      owner_(&person) {
    if (person.has_Picture()) add_Pictures(person.person_Face());
}

CHtmlImageSet::CHtmlImageSet(IEvent* event, ULONG firstId, ULONG secondId)
    : firstId_(firstId), secondId_(secondId) {
    // An event without pictures leaves an empty set: count() is 0 and the loops over it do
    // nothing.
    if (!event || event->has_Image() != S_OK) return;
    const char16_t* tag = nullptr;
    if (SUCCEEDED(event->get_Type(&tag)) && tag) prefix_ = tag;
    ComPtr<IEventType> type;
    const char16_t* name = nullptr;
    // The type's display text is the title; when the type or its text cannot be had, the tag used
    // in the file names serves instead.
    title_ = SUCCEEDED(event->get_Type(&type)) && type && SUCCEEDED(type->get_DisplayText(&name)) && name
                 ? name
                 : prefix_;
    add_Pictures(event);
}

void CHtmlImageSet::add_Pictures(IUnknown* owner) {
    ComPtr<IImageManager> manager;
    ComPtr<IPerson> person;
    ComPtr<IEvent> event;
    // Persons and events offer their images through different interfaces, so the owner is asked
    // for each in turn. When neither answers, the manager stays empty and no sources are added.
    if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&person))))
        person->get_Images(&manager);
    else if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&event))))
        event->get_Images(&manager);
    ComPtr<IDisplayImageList> images;
    if (!manager || FAILED(manager->get_Images(&images)) || !images) return;
    for (com::CursorOf<IDisplayImageList> cursor(images.Get()); !cursor.at_End(); cursor.advance()) {
        BSTR path = nullptr;
        IDisplayImage* image = cursor.get();
        // The index counts every picture, so the names of the others do not change when one is missing.
        sources_.emplace_back(image && SUCCEEDED(image->get_Path(&path)) && path ? path : u"");
    }
}

// Ids and index are hexadecimal: picture 10 of person 26 as a thumbnail ends in
// "thumb/i_1a_0_a.jpg". A family's folder comes from the sum of both ids, so couples 5 and 7 or 4
// and 8 share the folder of 12, and only the two ids in the name keep their files apart.
std::u16string CHtmlImageSet::picture_Path(int size, int index) const {
    return person_Folder(static_cast<LONG>(firstId_ + secondId_)) + kSizeFolders[size] +
           text::format(u"/%s_%lx_%lx_%x.jpg", prefix_.c_str(), static_cast<unsigned long>(firstId_),
                        static_cast<unsigned long>(secondId_), static_cast<unsigned>(index));
}

std::u16string CHtmlImageSet::page_Path(int index) const {
    return person_Folder(static_cast<LONG>(firstId_ + secondId_)) +
           text::format(u"%s_%lx_%lx_%x.html", prefix_.c_str(), static_cast<unsigned long>(firstId_),
                        static_cast<unsigned long>(secondId_), static_cast<unsigned>(index));
}

std::u16string CHtmlImageSet::title_Of(int index) const {
    if (count() <= 1) return title_;
    // The index counts from 0, the title from 1: index 0 of three pictures gives "(1/3)".
    return text::format(u"%s (%d/%d)", title_.c_str(), index + 1, count());
}

bool CHtmlImageSet::WriteFiles(CHtmlProject& project) {
    if (owner_) return project.write_PersonPictures(*owner_);
    return WritePictures(project);
}

bool CHtmlImageSet::WritePictures(CHtmlProject& project) {
    std::vector<int> written;
    for (int i = 0; i < count(); ++i) {
        const std::u16string& source = sources_[static_cast<std::size_t>(i)];
        // An empty source is the placeholder add_Pictures left to keep the numbering; it is
        // skipped without a log entry.
        if (source.empty() || !general().file_Exists(source.c_str())) {
            if (!source.empty())
                TAV_LOG_ERROR(get_HtmlLogger(), "Image does not exist: " << tavlog::to_Utf8(source));
            continue;
        }
        pixelon::RgbImgPtr picture = pixelon::new_RgbImg();
        if (!picture || !picture->read_File(source.c_str())) {
            TAV_LOG_ERROR(get_HtmlLogger(), "Image could not be read: " << tavlog::to_Utf8(source));
            continue;
        }
        for (int size : {kPreview, kThumb}) {
            pixelon::RgbImgPtr scaled = pixelon::new_RgbImg();
            // A size that cannot be made does not stop the others; it is just not listed, and
            // WriteLink leaves it out.
            if (scaled && scaled->fit_From(kBounds[size][0], kBounds[size][1], picture.get(), 0))
                save_Picture(picture_Path(size, i), project, *scaled);
        }
        // Only pictures whose full size was saved get a page, since that is what the page shows.
        if (save_Picture(picture_Path(kNormal, i), project, *picture)) written.push_back(i);
    }
    // The pages come after all files, as each links to its neighbours' thumbnails.
    for (int i : written)
        write_Page(project, i);
    return true;
}

// Neighbours are labelled from 1: on the page of index 1 of three, the left cell says "#1/3" and
// the right "#3/3". The first picture has no left cell and the last no right one.
void CHtmlImageSet::write_Page(CHtmlProject& project, int index) {
    const int n = count();
    CHtmlWriter writer(page_Path(index).c_str(), &project);
    const std::u16string title = title_Of(index);
    writer.Head(title.c_str(), writer.RelativePath(CHtmlProject::get_StyleSheetName()).c_str()).Body();
    writer.Table(100).Row();
    if (index > 0) {
        writer.Cell(0).DivLeft();
        WriteLink(writer, index - 1, kThumb);
        writer.Raw(u"<br/>").Text(u"#").Number(index).Text(u"/").Number(n).End().End();
    }
    writer.Cell(100).Heading(1).Text(title).End().End();
    if (index < n - 1) {
        writer.Cell(0).DivRight();
        WriteLink(writer, index + 1, kThumb);
        writer.Raw(u"<br/>").Text(u"#").Number(index + 2).Text(u"/").Number(n).End().End();
    }
    writer.End().End().DivCenter();
    WriteLink(writer, index, kNormal);
    writer.End().WritePageFooter().End();
}

void CHtmlImageSet::WritePersonLinks(CHtmlWriter& writer, CPerson& person, int size) {
    if (person.has_Picture()) CHtmlImageSet(person).WriteLinks(writer, size);
}

void CHtmlImageSet::WriteLinks(CHtmlWriter& writer, int size) {
    for (int i = 0; i < count(); ++i) {
        if (i) writer.Raw(u" ");
        WriteLink(writer, i, size);
    }
}

void CHtmlImageSet::WriteLink(CHtmlWriter& writer, int index, int size) {
    CHtmlProject* project = writer.project();
    if (!project || index < 0 || index >= count()) return;
    // Must come before has_File, as it is what gets a person's files listed. write_Page comes
    // through here too, so the project can be asked again for a person whose pictures are just
    // being written.
    if (owner_) project->write_PersonPictures(*owner_);
    const std::u16string picture = picture_Path(size, index);
    const std::u16string page = page_Path(index);
    // Only files of this export: a picture that could not be read or written gets no link.
    if (!project->has_File(picture) || (size != kNormal && !project->has_File(page))) return;
    const std::u16string title = title_Of(index);
    // The full-size picture stands on its own page, so its link leads back to where the reader
    // came from; the smaller sizes lead to that page.
    const std::u16string href = size == kNormal ? u"javascript:history.back()" : writer.RelativePath(page);
    writer.Link(href.c_str(), title.c_str());
    writer.Image(writer.RelativePath(picture).c_str(), title.c_str(), true, size == kThumb).End();
    if (size == kPreview) writer.Raw(u"<br/>");
}

}  // namespace core
