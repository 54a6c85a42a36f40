// Creators of the picture, attachment and clipboard objects the core library hands out, and its small
// helpers. Each creator hands out one reference and answers S_OK, or a null out and E_INVALIDARG when the
// object cannot be made.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/gdi/icon.h"

class CNoteRecord;
struct IAttachment;
struct IAttachments;
struct IDisplayImage;
struct IImageManager;
struct IIndexManager;
struct IUriResolver;

namespace tavlog {
class Logger;
}

HRESULT create_ImageList(IUnknown* context, IUnknown* owner, IImageManager** out);
// The index kinds switched on, 0 to 20 at first (search/index).
HRESULT create_IndexManager(IIndexManager** out);
HRESULT create_IconPicture(IDisplayImage** out, HICON icon);
HRESULT create_FilePicture(IDisplayImage** out, const char16_t* path);
// Both icons as one picture (mode 1: side by side, as for a family's partners); either may be null.
HRESULT create_PairedIcon(IDisplayImage** out, IDisplayImage* first, IDisplayImage* second, BYTE mode);
HRESULT create_TreeDataObject(IUnknown* tree, IUnknown* objects, LONG_PTR kind, IUnknown** out);
HRESULT create_FileAttachment(const char16_t* path, const char16_t* title, IAttachment** out);
HRESULT create_NoteAttachment(CNoteRecord* record, IUnknown* owner, IAttachment** out);
HRESULT create_PathAttachment(const char16_t* path, IAttachment** out);
HRESULT create_ResolverAttachments(IAttachments** out, const std::vector<std::u16string>& paths,
                                   IUriResolver* resolver);
HRESULT create_AttachmentCollection(IAttachments** out, IUnknown* object);
HRESULT create_AttachmentPair(IAttachments** out, IUnknown* first, IUnknown* second);
HRESULT create_ResolvedAttachments(IAttachments** out, IUnknown* object, IUriResolver* resolver);
// A standard URI resolver for the base path and the attachments over the paths and it.
HRESULT new_UriResolver(IAttachments** out, const std::vector<std::u16string>& paths,
                        const char16_t* basePath);
HRESULT new_UriResolverAttachments(IAttachments** out, IUnknown* object, const char16_t* basePath);

// The logger "com.morav.qx.core", looked up once.
tavlog::Logger* get_CoreLogger();
// The level, a blank, the tag and a blank: the start of a GEDCOM line.
void write_GedcomLineStart(std::basic_ostream<char16_t>& stream, const char16_t* tag, LONG level);
// Whether two interface pointers belong to one object; false when either is null.
bool is_SameObject(IUnknown* a, IUnknown* b);
