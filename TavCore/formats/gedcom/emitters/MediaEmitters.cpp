// Media links: of one picture or attachment, of a picture list, and of the attached files of an object.
#include <string>
#include <string_view>

#include "TavCore/formats/gedcom/emitters/CEmitterOf.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/IFileForm.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "model/IDisplayImageList.h"
#include "model/IFileLink.h"
#include "model/IImageManager.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace gedcom {
namespace {

// The path as this platform's file system spells it: the stored form of a relative path has the separators
// of the shell's path functions, which other programs here cannot open. A path of a drive or a network share
// names another system's file and is written as stored.
std::u16string platform_Form(std::u16string_view path) {
    const bool drive = path.size() >= 2 && path[1] == u':' &&
                       ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
    if (drive || path.starts_with(u"\\\\")) return std::u16string(path);
    return win::from_NativePath(win::to_NativePath(path));
}

class CFileLinkEmitter final : public CEmitterOf<IFileLink> {
public:
    explicit CFileLinkEmitter(REFIID iid) : iid_(iid) {}

private:
    HRESULT emit(IFileLink* link, IGedcomWriter* writer) override {
        const char16_t* path = nullptr;
        if (FAILED(link->get_Path(&path)) || !path || !*path) return S_OK;
        // The form the family file gave comes back as read (an e-mail address given as "URL"); else the one
        // the path implies.
        com::ComPtr<IFileForm> forms;
        const char16_t* kept = nullptr;
        const bool hasKept =
            SUCCEEDED(link->QueryInterface(IID_PPV_ARGS(&forms))) && forms->get_KeptForm(&kept) == S_OK;
        const std::u16string form = hasKept ? std::u16string(kept) : images::file_Form(path);
        const std::u16string native = platform_Form(path);
        // The media link alone: a PHOT line beside it is read by other programs as an event of its own.
        GedcomRecord record(writer, iid_, link);
        record.open(nullptr, u"OBJE");
        record.value(u"FORM", form.c_str());
        record.value(u"FILE", native.c_str());
        return record.close();
    }

    const IID iid_;
};

class CImageManagerEmitter final : public CEmitterOf<IImageManager> {
    HRESULT emit(IImageManager* images, IGedcomWriter* writer) override {
        com::ComPtr<IDisplayImageList> list;
        if (FAILED(images->get_Images(&list))) return S_OK;
        GedcomRecord record(writer, IID_IImageManager, images);
        for_Each(list.Get(), [&record](IDisplayImage* image) {
            record.sub(IID_IDisplayImage, image);
            return S_OK;
        });
        return record.close();
    }
};

class CAttachmentsEmitter final : public CEmitterOf<IAttachments> {
    HRESULT emit(IAttachments* attachments, IGedcomWriter* writer) override {
        com::ComPtr<IUnknown> files;
        com::ComPtr<IAttachmentList> list;
        if (FAILED(attachments->get_Attachments(&files)) || !files ||
            FAILED(files->QueryInterface(IID_PPV_ARGS(&list))))
            return S_OK;
        GedcomRecord record(writer, IID_IAttachments, attachments);
        for_Each(list.Get(), [&record](IAttachment* file) {
            record.sub(IID_IAttachment, file);
            return S_OK;
        });
        return record.close();
    }
};

}  // namespace

HRESULT create_FileLinkEmitter(REFIID iid, IGedcomEmitter** out) {
    return com::create_object<CFileLinkEmitter, com::FailureAs<E_INVALIDARG>>(out, iid);
}

HRESULT create_ImageManagerEmitter(IGedcomEmitter** out) {
    return com::create_object<CImageManagerEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT create_AttachmentsEmitter(IGedcomEmitter** out) {
    return com::create_object<CAttachmentsEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
