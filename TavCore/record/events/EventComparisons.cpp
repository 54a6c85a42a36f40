/*
 * Compares two events attribute by attribute, and copies events, notes and image lists from one
 * object to another. The objects are reached only through their interfaces, so source and target
 * may be of different classes, such as a stored event and a dialog. compare_Events and copy_Event
 * pass small getter functions to a ComparisonChain or an AttributeCopy, one step per attribute.
 * The helpers above them turn images, attachments and sources into plain texts or counts that can
 * be compared.
 */
#include "TavCore/record/events/EventComparisons.h"

#include <cstdint>
#include <string>
#include <vector>

#include "TavCore/foundation/ObjectHelpers.h"
#include "TavCore/record/events/ItemBatches.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IDate.h"
#include "model/IDisplayImageList.h"
#include "model/IEnumAttachments.h"
#include "model/IEnumDisplayImages.h"
#include "model/IEvent.h"
#include "model/IFeature.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "model/IObjectList.h"
#include "model/ISourceable.h"
#include "platform/com/bstr.h"
#include "platform/gdi/IDisplayImage.h"

namespace {

using Texts = std::vector<std::u16string>;

LONG sign_Of(std::int64_t difference) {
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// Code unit by code unit, with regard to case.
LONG compare_Texts(const std::u16string& a, const std::u16string& b) {
    return sign_Of(a.compare(b));
}

// The difference of the counts, then the first differing item.
LONG compare_Sequences(const Texts& a, const Texts& b) {
    // The count outweighs the content: two items come before three, whatever they say.
    if (a.size() != b.size())
        return sign_Of(static_cast<std::int64_t>(a.size()) - static_cast<std::int64_t>(b.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        if (const LONG result = compare_Texts(a[i], b[i])) return result;
    return 0;
}

// One getter with one out pointer, called on the object's face.
template <class Face, class Base, class T>
auto getter(HRESULT (Base::*get)(T**)) {
    // Base is deduced apart from Face because the member pointers belong to IEventBase while the
    // object is asked for IEvent. The interface is held only for the call; the result keeps its
    // own reference.
    return [get](IUnknown* object, ComPtr<T>& out) -> HRESULT {
        ComPtr<Face> face;
        const HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&face));
        return FAILED(hr) ? hr : (face.Get()->*get)(out.ReleaseAndGetAddressOf());
    };
}

// The text of the feature that a place or cause getter of an event hands out. For comparisons an empty
// feature counts as none, so an event without a place equals any other in that step.
auto feature_Text(HRESULT (IEventBase::*get)(IFeature**, IFeatureList**), bool emptyIsNone) {
    return [get, emptyIsNone](IUnknown* object, std::u16string& text) -> HRESULT {
        ComPtr<IEvent> event;
        ComPtr<IFeature> feature;
        HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&event));
        if (SUCCEEDED(hr)) hr = (event.Get()->*get)(&feature, nullptr);
        // A missing feature becomes a failure even if the getter succeeded. An empty one does so
        // only for comparisons; copy_Event passes false, so that an empty place is copied like any
        // other text.
        if (SUCCEEDED(hr) && (!feature || (emptyIsNone && feature->has_Text() != S_OK))) hr = E_FAIL;
        const char16_t* value = nullptr;
        if (SUCCEEDED(hr)) hr = feature->get_Text(&value);
        if (SUCCEEDED(hr)) text = value ? value : u"";
        return hr;
    };
}

LONG compare_Dates(const ComPtr<IDate>& a, const ComPtr<IDate>& b) {
    LONG first = 0, second = 0;
    a->get_Packed(&first);
    b->get_Packed(&second);
    // The subtraction is done in 64 bits because two LONG values can differ by more than a LONG
    // holds: 2000000000 minus -2000000000 is 4000000000, which would come out with the wrong sign.
    // The qualifiers count only between equal packed dates.
    if (first != second) return sign_Of(std::int64_t{first} - second);
    SHORT qualifier = 0, otherQualifier = 0;
    a->get_Qualifier(&qualifier);
    b->get_Qualifier(&otherQualifier);
    return sign_Of(qualifier - otherQualifier);
}

Texts image_Paths(IImageManager* images) {
    Texts paths;
    ComPtr<IDisplayImageList> list;
    // A list that cannot be had counts as empty, so it compares equal to an event without images.
    if (FAILED(images->get_Images(&list))) return paths;
    visit_Items<IDisplayImage, IEnumDisplayImages>(list.Get(), [&](IDisplayImage* image) {
        BSTR path = nullptr;
        image->get_Path(&path);
        paths.emplace_back(path ? path : u"");
    });
    return paths;
}

Texts attachment_Files(INote* note) {
    Texts files;
    ComPtr<IAttachmentList> list;
    if (FAILED(note->get_Attachments(&list))) return files;
    visit_Items<IAttachment, IEnumAttachments>(list.Get(), [&](IAttachment* attachment) {
        const char16_t* file = nullptr;
        attachment->get_File(&file);
        // An attachment without a file name still adds an empty entry, since compare_Sequences
        // looks at the number of items first.
        files.emplace_back(file ? file : u"");
    });
    return files;
}

std::u16string text_Of(INote* note) {
    const char16_t* text = nullptr;
    return SUCCEEDED(note->get_Text(&text)) && text ? text : u"";
}

LONG count_Of(ISourceable* sources) {
    ComPtr<IUnknown> collection;
    ComPtr<IObjectList> list;
    LONG count = 0;
    // A source object that gives no collection, or one that is not an object list, counts as zero
    // sources.
    if (SUCCEEDED(sources->get_Sources(&collection)) && collection &&
        SUCCEEDED(collection->QueryInterface(IID_PPV_ARGS(&list))))
        list->get_Count(&count);
    return count;
}

template <class Face>
ComPtr<Face> face_Of(IUnknown* object) {
    ComPtr<Face> face;
    // The result of the query is not needed: the pointer stays null if the object lacks the
    // interface, and callers test for that.
    if (object) object->QueryInterface(IID_PPV_ARGS(&face));
    return face;
}

}  // namespace

ComparisonChain::ComparisonChain(IUnknown* a, IUnknown* b, LONG* result) : a_(a), b_(b), result_(result) {}

AttributeCopy::AttributeCopy(IUnknown* target, IUnknown* source) : target_(target), source_(source) {}

// Takes the target first, as copy_Object does, while copy_Event, copy_Note and copy_ImageList take
// the source first.
void AttributeCopy::copy_Into(IUnknown* target, IUnknown* source) {
    copy_Object(target, source);
}

HRESULT compare_Events(IUnknown* event, IUnknown* other, LONG* result) {
    if (!result) return E_POINTER;
    *result = 0;
    // Both objects must be events before any step runs; otherwise the caller gets E_INVALIDARG
    // with the result at 0. After this test the answer is S_OK, and an attribute that cannot be
    // read is not reported.
    if (!face_Of<IEvent>(event) || !face_Of<IEvent>(other)) return E_INVALIDARG;
    ComparisonChain(event, other, result)
        .step<ComPtr<IDate>>(getter<IEvent>(&IEventBase::get_Date), compare_Dates)
        .step<std::u16string>(feature_Text(&IEventBase::get_Place, true), compare_Texts)
        .step<std::u16string>(feature_Text(&IEventBase::get_Cause, true), compare_Texts)
        .step<ComPtr<IImageManager>>(getter<IEvent>(&IEventBase::get_Images),
                                     [](const ComPtr<IImageManager>& a, const ComPtr<IImageManager>& b) {
                                         return compare_Sequences(image_Paths(a.Get()), image_Paths(b.Get()));
                                     })
        .step<ComPtr<INote>>(getter<IEvent>(&IEventBase::get_Note),
                             [](const ComPtr<INote>& a, const ComPtr<INote>& b) {
                                 const LONG texts = compare_Texts(text_Of(a.Get()), text_Of(b.Get()));
                                 // Attachments are fetched only when the texts are equal.
                                 return texts ? texts
                                              : compare_Sequences(attachment_Files(a.Get()),
                                                                  attachment_Files(b.Get()));
                             })
        .step<ComPtr<ISourceable>>(getter<IEvent>(&IEventBase::get_Sources),
                                   [](const ComPtr<ISourceable>& a, const ComPtr<ISourceable>& b) {
                                       // Only the numbers of sources are compared, so a 0 here
                                       // does not mean that both events cite the same ones.
                                       return sign_Of(count_Of(a.Get()) - count_Of(b.Get()));
                                   });
    return S_OK;
}

HRESULT copy_Event(IUnknown* source, IUnknown* target) {
    ComPtr<IEvent> from = face_Of<IEvent>(source), into = face_Of<IEvent>(target);
    if (!from || !into) return E_INVALIDARG;
    // Every attribute is copied; a place the target refuses is the result.
    HRESULT failure = S_OK;
    // Filled by a getter only on success. If the source's place cannot be read, the target keeps
    // its own, whereas an empty place is set as an empty text.
    std::u16string text;
    if (SUCCEEDED(feature_Text(&IEventBase::get_Place, false)(from.Get(), text)))
        failure = into->set_Place(text.c_str());
    // A target without a cause of its own (an event dialog's face) refuses one and shows it elsewhere.
    if (SUCCEEDED(feature_Text(&IEventBase::get_Cause, false)(from.Get(), text)))
        (void)into->set_Cause(text.c_str());
    // These steps run even after a refused place, so the target may have changed although the
    // function answers a failure.
    AttributeCopy(target, source)
        .step<IDate>(getter<IEvent>(&IEventBase::get_Date))
        .step<IImageManager>(getter<IEvent>(&IEventBase::get_Images))
        .step<INote>(getter<IEvent>(&IEventBase::get_Note))
        .step<ISourceable>(getter<IEvent>(&IEventBase::get_Sources));
    // Other success codes of set_Place are turned into S_OK.
    return FAILED(failure) ? failure : S_OK;
}

HRESULT copy_Note(IUnknown* source, IUnknown* target) {
    ComPtr<INote> from = face_Of<INote>(source), into = face_Of<INote>(target);
    // Source and target must be different notes, because the target's attachments are removed
    // before the source's are read.
    if (!from || !into) return E_INVALIDARG;
    // Kept attachments would mix with the copied ones.
    HRESULT hr = into->remove_Attachments();
    if (FAILED(hr)) return hr;
    const char16_t* text = nullptr;
    // A source whose text cannot be read leaves the target's text as it is, and the attachments
    // are still copied. A text the target refuses ends the copy, with the old attachments already
    // removed.
    if (SUCCEEDED(from->get_Text(&text))) {
        hr = into->put_Text(text);
        if (FAILED(hr)) return hr;
    }
    // The target chooses the files it takes (a dialog only those that exist): the others go on.
    ComPtr<IAttachmentList> attachments;
    if (SUCCEEDED(from->get_Attachments(&attachments)))
        visit_Items<IAttachment, IEnumAttachments>(attachments.Get(), [&](IAttachment* attachment) {
            (void)into->add_Attachment(attachment, nullptr);
        });
    return S_OK;
}

HRESULT copy_ImageList(IUnknown* source, IUnknown* target) {
    ComPtr<IImageManager> from = face_Of<IImageManager>(source), into = face_Of<IImageManager>(target);
    // Source and target must be different lists here too: the target is emptied before the source
    // is read.
    if (!from || !into) return E_INVALIDARG;
    // Kept pictures would mix with the copied ones.
    HRESULT hr = into->clear();
    if (FAILED(hr)) return hr;
    // The target chooses the pictures it takes (a dialog only files that exist): the others go on.
    ComPtr<IDisplayImageList> images;
    // S_OK does not promise that every picture arrived. Refused pictures are passed over, and a
    // source that gives no list leaves the target empty.
    if (SUCCEEDED(from->get_Images(&images)))
        visit_Items<IDisplayImage, IEnumDisplayImages>(
            images.Get(), [&](IDisplayImage* image) { (void)into->add_Link(image, nullptr); });
    return S_OK;
}
