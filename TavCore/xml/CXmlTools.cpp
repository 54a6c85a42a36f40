/*
 * Answers web requests for a family tree with pictures and HTML pages written to the response
 * stream. The picture methods step from a person, partner, family or event to an image list, take
 * one entry and end in write_Jpeg, which scales and saves it. The page methods have a callback
 * write XML through a CSaxWriter, and transform_Xml turns that into HTML with a style sheet kept
 * as a resource. Errors travel as HRESULTs: once hr holds a failure, the later steps are skipped
 * and the first failure is returned.
 */
#include "TavCore/xml/CXmlTools.h"

#include <memory>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/IImage.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/xml/CSaxWriter.h"
#include "TavCore/xml/CStringOutStream.h"
#include "model/IDisplayImageList.h"
#include "model/IEnumObjects.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IGraphObject.h"
#include "model/IGraphObjectList.h"
#include "model/IGraphTree.h"
#include "model/IImageManager.h"
#include "model/IPerson.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/bstr.h"
#include "platform/com/classes.h"
#include "platform/com/persist.h"
#include "platform/com/variant.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/xml/classes.h"
#include "streams/streams.h"
#include "streams/stringable.h"

namespace core {

namespace {

// The chart component of the family tree (IFamilyTree::get_Component).
constexpr LONG kChartComponent = 3;
// A chart drawn without a requested size is this wide.
constexpr LONG kDefaultChartWidth = 800;

// ensure_Classes runs before the lookup, as the ProgIDs used here belong to XML classes that it
// prepares.
template <class T>
HRESULT create_ByProgId(const char16_t* progId, ComPtr<T>& out) {
    xml::ensure_Classes();
    CLSID clsid{};
    const HRESULT hr = CLSIDFromProgID(progId, &clsid);
    return FAILED(hr) ? hr : CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&out));
}

// The content type is set before the stream is fetched, so it is in place when the body starts.
HRESULT response_Stream(IXmlResponse* response, const char16_t* contentType, IStream** out) {
    if (!response) return E_POINTER;
    const HRESULT hr = response->put_ContentType(contentType);
    return FAILED(hr) ? hr : response->get_Stream(out);
}

// The URL the builder writes, as text.
HRESULT build_Url(IXmlUrlBuilder* urls, std::u16string& url, LONG personId, LONG kind, LONG width,
                  LONG height) {
    if (!urls) return E_POINTER;
    CStringOutStream text;
    // This reference keeps the count above zero while the builder uses the stream. Without it, a
    // balanced AddRef and Release inside write_Url would be the last release and put a zero
    // character at the end of the text.
    text.AddRef();
    const HRESULT hr = urls->write_Url(&text, personId, kind, width, height);
    // Copied before Release for the same reason: the final release appends a zero that must not
    // become part of the URL. The copy is made even when the builder failed, so callers go by hr.
    url = text.text();
    text.Release();
    return hr;
}

// Starts an element with exactly the given attributes. The writer keeps attributes until they are
// cleared, so they are cleared before, to drop leftovers, and after, so that a plain start_Element
// that follows gets none. Because the first clear counts, the call fails without an attribute
// object even for an empty list.
HRESULT start_WithAttributes(CSaxWriter& writer, const char16_t* name,
                             std::initializer_list<std::pair<const char16_t*, std::u16string>> attributes) {
    HRESULT hr = writer.clear_Attributes();
    for (const auto& [key, value] : attributes)
        if (SUCCEEDED(hr)) hr = writer.add_Attribute(key, value.c_str());
    if (SUCCEEDED(hr)) hr = writer.start_Element(name);
    writer.clear_Attributes();
    return hr;
}

// A copy of the shown picture's pixels as an image that saves itself (JPEG by default).
HRESULT saveable_Copy(IDisplayImage* shown, IImage** out) {
    int w = 0, h = 0;
    void* rows = nullptr;
    HRESULT hr = shown ? shown->get_Size(&w, &h) : E_POINTER;
    if (SUCCEEDED(hr)) hr = shown->get_Rows(&rows);
    // A success code without usable rows or with an empty size becomes E_FAIL, so the caller does
    // not go on with a picture that has no pixels.
    if (FAILED(hr) || !rows || w <= 0 || h <= 0) return FAILED(hr) ? hr : E_FAIL;
    pixelon::RgbImgPtr source = pixelon::new_RgbImg();
    pixelon::RgbImgPtr copy = pixelon::new_RgbImg();
    if (!source || !copy) return E_OUTOFMEMORY;
    source->attach_Rows(static_cast<pixelon::Rows>(rows), w, h);
    if (!copy->create(w, h) || !copy->copy_From(source.get()) || !copy->get_Image(out, true)) return E_FAIL;
    // The pointer is let go just after get_Image has succeeded; on the failure paths above, the
    // smart pointer still holds the copy.
    copy.release();
    return S_OK;
}

}  // namespace

CXmlTools::CXmlTools(IFamilyTree* tree) : tree_(tree) {}

HRESULT CXmlTools::write_PersonChart(IXmlResponse* response, LONG personId, LONG kind, LONG width,
                                     LONG height) {
    ComPtr<IGraphTree> chart;
    const HRESULT hr = create_Chart(&chart, personId, kind);
    return FAILED(hr) ? hr : write_ChartJpeg(response, chart.Get(), width, height);
}

HRESULT CXmlTools::write_ChartPage(IXmlResponse* response, IXmlRequest* request, LONG personId, LONG width,
                                   LONG height, LONG kind) {
    // The chart pointer starts null and write_ChartXml fills it in. The callback below refers to
    // this local and to the parameters, which works because write_HtmlPage runs it before it
    // returns.
    ChartRequest chart{nullptr, personId, width, height, kind};
    return write_HtmlPage(response, kXsltChartPage,
                          [&](CSaxWriter& writer) { return write_ChartXml(request, writer, chart); });
}

HRESULT CXmlTools::write_TestPage(IXmlResponse* response) {
    return write_HtmlPage(response, kXsltTestPage, &CXmlTools::write_TestXml);
}

HRESULT CXmlTools::save_Image(IStream* stream, IImage* image) {
    if (!stream || !image) return E_POINTER;
    ComPtr<IPersistStream> persist;
    const HRESULT hr = image->QueryInterface(IID_PPV_ARGS(&persist));
    // TRUE clears the image's modified mark once it is saved.
    return FAILED(hr) ? hr : persist->Save(stream, TRUE);
}

// Saves the picture, scaled when exactly one side is given; the other side then follows from the
// proportions. For a 400 by 300 picture, width 200 and height 0 give MulDiv(300, 200, 400) = 150,
// and width 0 with height 150 gives a width of 200. With both sides given they are not applied, so
// callers that want an exact size must scale beforehand.
HRESULT CXmlTools::write_Image(IStream* stream, IImage* image, LONG width, LONG height) {
    if (!stream || !image) return E_POINTER;
    int w = 0, h = 0;
    HRESULT hr = image->get_Size(&w, &h);
    if (FAILED(hr)) return hr;
    // Both sides given, or neither: the picture as it is.
    if ((width != 0) == (height != 0)) return save_Image(stream, image);
    // The sizes divide below, so zero has to be ruled out first.
    if (w <= 0 || h <= 0) return E_FAIL;
    const int newWidth = width ? static_cast<int>(width) : MulDiv(w, static_cast<int>(height), h);
    const int newHeight = height ? static_cast<int>(height) : MulDiv(h, static_cast<int>(width), w);
    // Catches negative requests and sides that round to nothing: a 1000 by 1 picture at width 100
    // gets height 0.
    if (newWidth <= 0 || newHeight <= 0) return E_INVALIDARG;
    // Nothing to scale, so the picture is saved directly without resampling its pixels.
    if (newWidth == w && newHeight == h) return save_Image(stream, image);

    void* rows = nullptr;
    hr = image->get_Bits(&rows);
    if (FAILED(hr) || !rows) return FAILED(hr) ? hr : E_FAIL;
    pixelon::RgbImgPtr source = pixelon::new_RgbImg();
    pixelon::RgbImgPtr scaled = pixelon::new_RgbImg();
    if (!source || !scaled) return E_OUTOFMEMORY;
    source->attach_Rows(static_cast<pixelon::Rows>(rows), w, h);
    if (!scaled->create(newWidth, newHeight) || !scaled->resample_From(source.get(), 0)) return E_FAIL;
    ComPtr<IImage> resized;
    if (!scaled->get_Image(&resized, true) || !resized) return E_FAIL;
    scaled.release();
    // The resampled picture keeps the format the picture saves itself in.
    ComPtr<IImageBits> from, to;
    GUID format{};
    // Carrying the format over is optional: if one of these steps fails, the scaled picture is
    // saved in the format it has by itself.
    if (SUCCEEDED(image->QueryInterface(IID_PPV_ARGS(&from))) && SUCCEEDED(from->get_Format(&format)) &&
        SUCCEEDED(resized.As(&to)))
        to->set_Format(&format);
    return save_Image(stream, resized.Get());
}

HRESULT CXmlTools::write_Picture(IStream* stream, IUnknown* picture, LONG width, LONG height) {
    if (!picture) return E_POINTER;
    ComPtr<IImage> image;
    const HRESULT hr = picture->QueryInterface(IID_PPV_ARGS(&image));
    return FAILED(hr) ? hr : write_Image(stream, image.Get(), width, height);
}

// Labels the response as JPEG but converts nothing, so the picture passed in should already save
// itself as JPEG, as the result of saveable_Copy does by default. The content type is set before
// the picture is examined and stays set if a later step fails.
HRESULT CXmlTools::write_Jpeg(IXmlResponse* response, IUnknown* picture, LONG width, LONG height) {
    ComPtr<IStream> stream;
    const HRESULT hr = response_Stream(response, u"image/jpeg", &stream);
    return FAILED(hr) ? hr : write_Picture(stream.Get(), picture, width, height);
}

// Accepts an image manager, a person or an event, tried in that order, and takes the list from
// whichever fits. The shown picture is copied first, because the list gives display images while
// write_Jpeg needs one that can be saved.
HRESULT CXmlTools::write_ListPicture(IXmlResponse* response, IUnknown* owner, LONG width, LONG height,
                                     LONG index) {
    if (!owner) return E_POINTER;
    ComPtr<IImageManager> manager;
    ComPtr<IPerson> person;
    ComPtr<IEvent> event;
    // Stays as the result when the owner is none of the three kinds.
    HRESULT hr = E_NOINTERFACE;
    if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&manager))))
        hr = S_OK;
    else if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&person))))
        hr = person->get_Images(&manager);
    else if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&event))))
        hr = event->get_Images(&manager);
    ComPtr<IDisplayImageList> images;
    if (SUCCEEDED(hr)) hr = manager ? manager->get_Images(&images) : E_FAIL;
    // The list counts from 1.
    ComPtr<IDisplayImage> shown;
    // Callers count from 0: index 0 asks the list for item 1.
    if (SUCCEEDED(hr)) hr = images ? images->get_Item(index + 1, &shown) : E_FAIL;
    ComPtr<IImage> picture;
    if (SUCCEEDED(hr)) hr = saveable_Copy(shown.Get(), &picture);
    return FAILED(hr) ? hr : write_Jpeg(response, picture.Get(), width, height);
}

HRESULT CXmlTools::write_PersonImage(IXmlResponse* response, LONG personId, LONG width, LONG height,
                                     LONG index) {
    if (!tree_) return E_UNEXPECTED;
    ComPtr<IPerson> person;
    const HRESULT hr = tree_->find_Person(personId, &person);
    return FAILED(hr) ? hr : write_ListPicture(response, person.Get(), width, height, index);
}

// Here the picture comes from one of the person's events, chosen by tag, and not from the person's
// own images.
HRESULT CXmlTools::write_PersonImage2(IXmlResponse* response, LONG personId, const char16_t* tag, LONG width,
                                      LONG height, LONG index) {
    if (!tree_) return E_UNEXPECTED;
    ComPtr<IPerson> person;
    const HRESULT hr = tree_->find_Person(personId, &person);
    return FAILED(hr) ? hr : write_PersonEventPicture(response, person.Get(), tag, width, height, index);
}

// Reaches the person's own images like write_PersonImage, but fetches the image manager in
// write_PersonPicture before the list is read.
HRESULT CXmlTools::write_PersonImage3(IXmlResponse* response, LONG personId, LONG width, LONG height,
                                      LONG index) {
    if (!tree_) return E_UNEXPECTED;
    ComPtr<IPerson> person;
    const HRESULT hr = tree_->find_Person(personId, &person);
    return FAILED(hr) ? hr : write_PersonPicture(response, person.Get(), width, height, index);
}

HRESULT CXmlTools::write_EventPicture(IXmlResponse* response, IUnknown* event, LONG width, LONG height,
                                      LONG index) {
    ComPtr<IEvent> face;
    HRESULT hr = event ? event->QueryInterface(IID_PPV_ARGS(&face)) : E_POINTER;
    ComPtr<IImageManager> pictures;
    if (SUCCEEDED(hr)) hr = face->get_Images(&pictures);
    if (SUCCEEDED(hr) && !pictures) hr = E_FAIL;
    return FAILED(hr) ? hr : write_ListPicture(response, pictures.Get(), width, height, index);
}

// The common end of the person and family event routes. A lookup that succeeds without finding an
// event for the tag becomes E_FAIL, so the next step does not get a null event.
HRESULT CXmlTools::write_TaggedEventPicture(IXmlResponse* response, IUnknown* events, const char16_t* tag,
                                            LONG width, LONG height, LONG index) {
    if (!tag) return E_INVALIDARG;
    ComPtr<IEventList> list;
    HRESULT hr = events ? events->QueryInterface(IID_PPV_ARGS(&list)) : E_POINTER;
    ComPtr<IEvent> event;
    if (SUCCEEDED(hr)) hr = list->get_EventByTag(tag, &event);
    if (SUCCEEDED(hr) && !event) hr = E_FAIL;
    return FAILED(hr) ? hr : write_EventPicture(response, event.Get(), width, height, index);
}

HRESULT CXmlTools::write_PersonEventPicture(IXmlResponse* response, IUnknown* person, const char16_t* tag,
                                            LONG width, LONG height, LONG index) {
    ComPtr<IPerson> face;
    HRESULT hr = person ? person->QueryInterface(IID_PPV_ARGS(&face)) : E_POINTER;
    ComPtr<IEventList> events;
    if (SUCCEEDED(hr)) hr = face->get_Events(&events);
    if (SUCCEEDED(hr) && !events) hr = E_FAIL;
    return FAILED(hr) ? hr : write_TaggedEventPicture(response, events.Get(), tag, width, height, index);
}

HRESULT CXmlTools::write_PersonPicture(IXmlResponse* response, IUnknown* person, LONG width, LONG height,
                                       LONG index) {
    ComPtr<IPerson> face;
    HRESULT hr = person ? person->QueryInterface(IID_PPV_ARGS(&face)) : E_POINTER;
    ComPtr<IImageManager> pictures;
    if (SUCCEEDED(hr)) hr = face->get_Images(&pictures);
    if (SUCCEEDED(hr) && !pictures) hr = E_FAIL;
    return FAILED(hr) ? hr : write_ListPicture(response, pictures.Get(), width, height, index);
}

// Both ids must be found in the tree before the family that joins the two persons is looked up.
HRESULT CXmlTools::write_PartnerEventImage(IXmlResponse* response, LONG personId, LONG partnerId,
                                           const char16_t* tag, LONG width, LONG height, LONG index) {
    if (!tree_) return E_UNEXPECTED;
    ComPtr<IPerson> person, partner;
    HRESULT hr = tree_->find_Person(personId, &person);
    if (SUCCEEDED(hr)) hr = tree_->find_Person(partnerId, &partner);
    return FAILED(hr)
               ? hr
               : write_PartnerEventPicture(response, person.Get(), partner.Get(), tag, width, height, index);
}

HRESULT CXmlTools::write_PartnerEventPicture(IXmlResponse* response, IUnknown* person, IUnknown* partner,
                                             const char16_t* tag, LONG width, LONG height, LONG index) {
    ComPtr<IPerson> face, other;
    HRESULT hr = person && partner ? person->QueryInterface(IID_PPV_ARGS(&face)) : E_POINTER;
    if (SUCCEEDED(hr)) hr = partner->QueryInterface(IID_PPV_ARGS(&other));
    ComPtr<IFamily> family;
    // The search starts at the first person and names the second as partner; a success without a
    // family is turned into E_FAIL below.
    if (SUCCEEDED(hr)) hr = face->find_Family(other.Get(), &family);
    if (SUCCEEDED(hr) && !family) hr = E_FAIL;
    return FAILED(hr) ? hr : write_FamilyEventPicture(response, family.Get(), tag, width, height, index);
}

HRESULT CXmlTools::write_FamilyEventPicture(IXmlResponse* response, IUnknown* family, const char16_t* tag,
                                            LONG width, LONG height, LONG index) {
    ComPtr<IFamily> face;
    HRESULT hr = family ? family->QueryInterface(IID_PPV_ARGS(&face)) : E_POINTER;
    // A family gives its events as a plain IUnknown; write_TaggedEventPicture asks it for the
    // event list, so persons and families share that code.
    ComPtr<IUnknown> events;
    if (SUCCEEDED(hr)) hr = face->get_Events(&events);
    if (SUCCEEDED(hr) && !events) hr = E_FAIL;
    return FAILED(hr) ? hr : write_TaggedEventPicture(response, events.Get(), tag, width, height, index);
}

// Draws the chart at the final size instead of scaling a finished picture. One given side sets the
// other by proportion: a 1200 by 600 chart at width 400 gets height 200. With neither side or both
// given, the width is 800, and the same chart gets MulDiv(600, 800, 1200) = 400 as its height.
HRESULT CXmlTools::write_ChartJpeg(IXmlResponse* response, IGraphTree* chart, LONG width, LONG height) {
    if (!chart) return E_POINTER;
    LONG w = 0, h = 0;
    HRESULT hr = chart->get_Size(&w, &h);
    if (FAILED(hr)) return hr;
    if (w <= 0 || h <= 0) return E_FAIL;
    if (width && !height) {
        height = MulDiv(h, width, w);
    } else if (height && !width) {
        width = MulDiv(w, height, h);
    } else {
        width = kDefaultChartWidth;
        height = MulDiv(h, kDefaultChartWidth, w);
    }
    // A very flat or narrow chart can round to zero here: 2000 by 1 at the default width gives
    // height 0 and is refused.
    if (width <= 0 || height <= 0) return E_INVALIDARG;
    ComPtr<IUnknown> picture;
    hr = chart->create_Image(&picture, width, height);
    if (FAILED(hr)) return hr;
    // A chart image that cannot save itself is copied into one that can.
    ComPtr<IPersistStream> persist;
    ComPtr<IDisplayImage> shown;
    if (FAILED(picture.As(&persist)) && SUCCEEDED(picture.As(&shown))) {
        ComPtr<IImage> copy;
        hr = saveable_Copy(shown.Get(), &copy);
        if (FAILED(hr)) return hr;
        // Both sides are nonzero by now, so write_Image saves the picture as it is and does not
        // scale it a second time.
        return write_Jpeg(response, copy.Get(), width, height);
    }
    return write_Jpeg(response, picture.Get(), width, height);
}

// Looks the person up first, so an unknown id fails before the tree's chart component is fetched.
// That component is then told to build the chart of the given kind for this person. The caller
// gets a reference on success and null otherwise.
HRESULT CXmlTools::create_Chart(IGraphTree** out, LONG personId, LONG kind) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!tree_) return E_UNEXPECTED;
    ComPtr<IPerson> person;
    HRESULT hr = tree_->find_Person(personId, &person);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> component;
    hr = tree_->get_Component(kChartComponent, &component);
    if (FAILED(hr)) return hr;
    ComPtr<IGraphTree> chart;
    hr = component.As(&chart);
    if (SUCCEEDED(hr)) hr = chart->create_Chart(person.Get(), kind);
    if (FAILED(hr)) return hr;
    *out = chart.Detach();
    return S_OK;
}

HRESULT CXmlTools::write_HtmlPage(IXmlResponse* response, int styleSheet, const XmlWriter& write) {
    ComPtr<IStream> stream;
    const HRESULT hr = response_Stream(response, u"text/html", &stream);
    return FAILED(hr) ? hr : transform_Xml(stream.Get(), styleSheet, write);
}

// Works in three stages: the callback's XML is collected as a string, the string is parsed into a
// document, and the compiled style sheet transforms that document into the output stream. The
// stream is not handed over until the last stage, so a failure in writing or parsing puts no
// partial page into it.
HRESULT CXmlTools::transform_Xml(IStream* output, int styleSheet, const XmlWriter& write) {
    ComPtr<IMXWriter> xmlWriter;
    HRESULT hr = create_ByProgId(u"Msxml2.MXXMLWriter", xmlWriter);
    if (SUCCEEDED(hr)) hr = xmlWriter->put_encoding(com::Bstr(u"UTF-8"));
    if (SUCCEEDED(hr)) hr = xmlWriter->put_indent(VARIANT_TRUE);
    // An empty variant makes the XML writer collect its output as a string, which get_output
    // returns below.
    if (SUCCEEDED(hr)) hr = xmlWriter->put_output(com::Variant());
    ComPtr<ISAXContentHandler> handler;
    if (SUCCEEDED(hr)) hr = xmlWriter.As(&handler);
    if (FAILED(hr)) return hr;
    {
        // The inner block matters: the destructor of CSaxWriter ends the document, and that has to
        // happen before get_output reads the text.
        CSaxWriter writer(handler.Get());
        hr = write(writer);
    }
    if (FAILED(hr)) return hr;
    // The written XML becomes the document the style sheet transforms.
    com::Variant text;
    ComPtr<IXMLDOMDocument> document;
    hr = xmlWriter->get_output(&text);
    if (SUCCEEDED(hr) && text.vt != VT_BSTR) hr = E_UNEXPECTED;
    if (SUCCEEDED(hr)) hr = create_ByProgId(u"MSXML2.FreeThreadedDOMDocument", document);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (SUCCEEDED(hr)) hr = document->loadXML(text.bstrVal, &loaded);
    // Text that is not well formed can come back with a success code and loaded false, so both are
    // checked.
    if (SUCCEEDED(hr) && loaded != VARIANT_TRUE) hr = E_FAIL;
    ComPtr<IStream> sheet;
    if (SUCCEEDED(hr)) hr = open_Xslt(&sheet, styleSheet);
    ComPtr<IXSLTemplate> compiled;
    if (SUCCEEDED(hr)) hr = new_Template(&compiled, sheet.Get());
    ComPtr<IXSLProcessor> processor;
    if (SUCCEEDED(hr)) hr = compiled->createProcessor(&processor);
    if (SUCCEEDED(hr)) hr = processor->put_input(com::Variant(static_cast<IUnknown*>(document.Get())));
    if (SUCCEEDED(hr)) hr = processor->put_output(com::Variant(static_cast<IUnknown*>(output)));
    VARIANT_BOOL done = VARIANT_FALSE;
    if (SUCCEEDED(hr)) hr = processor->transform(&done);
    // The transform can also report failure through its flag alone; that becomes E_FAIL.
    return SUCCEEDED(hr) && done != VARIANT_TRUE ? E_FAIL : hr;
}

// Writes an image element with the chart's URL, holding a nodes element with one node per person
// box. It also leaves the chart it creates in the request, since the boxes and their links are
// read from it. On failure, elements may stay open; transform_Xml then throws the XML away.
HRESULT CXmlTools::write_ChartXml(IXmlRequest* request, CSaxWriter& writer, ChartRequest& chart) {
    if (!request) return E_POINTER;
    HRESULT hr = create_Chart(&chart.chart, chart.personId, chart.kind);
    ComPtr<IXmlUrlBuilder> urls;
    if (SUCCEEDED(hr)) hr = request->get_UrlBuilder(&urls);
    std::u16string href;
    if (SUCCEEDED(hr))
        hr = build_Url(urls.Get(), href, chart.personId, chart.kind, chart.width, chart.height);
    if (SUCCEEDED(hr)) hr = start_WithAttributes(writer, u"image", {{u"href", href}, {u"id", u"GraphTree"}});
    if (SUCCEEDED(hr)) hr = start_WithAttributes(writer, u"nodes", {{u"id", u"GraphTree"}});
    // The chart's node list: its boxes as objects, read a batch at a time.
    ComPtr<IUnknown> objects;
    if (SUCCEEDED(hr)) hr = chart.chart->get_Objects(&objects);
    ComPtr<IGraphObjectSet> set;
    if (SUCCEEDED(hr)) hr = objects.As(&set);
    ComPtr<IGraphObjectList> nodes;
    if (SUCCEEDED(hr)) hr = set->get_GraphObjects(nullptr, &nodes);
    if (FAILED(hr)) return hr;
    com::CEnumCursor<IEnumGraphObjects> cursor(nodes.Get());
    for (; SUCCEEDED(hr) && !cursor.at_End(); cursor.advance()) {
        IGraphObject* node = cursor.get();
        if (!node) return E_POINTER;
        // Only person boxes link to a person's page; family boxes have no area.
        ComPtr<IPerson> person;
        // A box without a person is skipped without touching hr, so the loop goes on with the next
        // box.
        if (FAILED(node->get_Object(IID_PPV_ARGS(&person))) || !person) continue;
        // No attributes are pending at this point, because start_WithAttributes clears them after
        // each start tag.
        hr = writer.start_Element(u"node");
        if (SUCCEEDED(hr)) hr = write_Node(urls.Get(), writer, node, chart);
        if (SUCCEEDED(hr)) hr = writer.end_Element();
    }
    if (SUCCEEDED(hr)) hr = writer.end_Element();  // nodes
    if (SUCCEEDED(hr)) hr = writer.end_Element();  // image
    return hr;
}

// Fills the node element that the caller has opened and will close: first the person's title, then
// the box position, then an image element with a link. Each of the three is closed here, so the
// stack of open elements is back at node on success.
HRESULT CXmlTools::write_Node(IXmlUrlBuilder* urls, CSaxWriter& writer, IGraphObject* node,
                              const ChartRequest& chart) {
    ComPtr<IPerson> person;
    HRESULT hr = node->get_Object(IID_PPV_ARGS(&person));
    ComPtr<IStringable> stringable;
    const char16_t* title = nullptr;
    if (SUCCEEDED(hr)) hr = person.As(&stringable);
    if (SUCCEEDED(hr)) hr = stringable->get_String(&title);
    // The title's text has to be written between this start tag and its end tag, so the element
    // stays open for one more call.
    if (SUCCEEDED(hr)) hr = start_WithAttributes(writer, u"title", {});
    if (SUCCEEDED(hr)) hr = writer.write_Characters(title ? title : u"");
    if (SUCCEEDED(hr)) hr = writer.end_Element();
    RECT rect{};
    if (SUCCEEDED(hr)) hr = node->get_Rect(&rect);
    if (SUCCEEDED(hr))
        hr = start_WithAttributes(writer, u"position",
                                  {{u"left", text::widen(std::to_string(rect.left))},
                                   {u"top", text::widen(std::to_string(rect.top))},
                                   {u"right", text::widen(std::to_string(rect.right))},
                                   {u"bottom", text::widen(std::to_string(rect.bottom))}});
    if (SUCCEEDED(hr)) hr = writer.end_Element();
    LONG id = 0;
    if (SUCCEEDED(hr)) hr = person->get_Id(&id);
    std::u16string href;
    // Same kind and size as the current chart but with the id of the person in the box, so
    // following the link gives that person's chart in the same form.
    if (SUCCEEDED(hr)) hr = build_Url(urls, href, id, chart.kind, chart.width, chart.height);
    if (SUCCEEDED(hr)) hr = start_WithAttributes(writer, u"image", {{u"href", href}});
    if (SUCCEEDED(hr)) hr = writer.end_Element();
    return hr;
}

HRESULT CXmlTools::write_TestXml(CSaxWriter& writer) {
    HRESULT hr = S_OK;
    // The four elements are nested, not side by side, which gives a document with a single root.
    for (const char16_t* name : {u"Velmor", u"Velmor", u"Velmor", u"Morav"})
        if (SUCCEEDED(hr)) hr = writer.start_Element(name);
    // Must match the number of names above: a fifth call would find no open element and give
    // E_UNEXPECTED.
    for (int i = 0; i < 4 && SUCCEEDED(hr); ++i)
        hr = writer.end_Element();
    return hr;
}

HRESULT CXmlTools::open_Xslt(IStream** out, int id) {
    // Uses the address of this function to find the module that contains it, so the style sheets
    // are looked up there and not in the program that loaded it. The lookup happens once.
    static const HMODULE module = res::module_Of(reinterpret_cast<const void*>(&CXmlTools::open_Xslt));
    return CreateStreamOnResourceW(out, module, MAKEINTRESOURCEW(id), u"XSLT");
}

HRESULT CXmlTools::load_Document(IXMLDOMDocument** out, IStream* stream) {
    ComPtr<IXMLDOMDocument> document;
    // The free-threaded kind of document is required, because an XSL template accepts no other
    // kind as its style sheet.
    HRESULT hr = create_ByProgId(u"MSXML2.FreeThreadedDOMDocument", document);
    // Neither external parts nor validation is used, so loading depends on the stream's content
    // alone.
    if (SUCCEEDED(hr)) hr = document->put_resolveExternals(VARIANT_FALSE);
    if (SUCCEEDED(hr)) hr = document->put_validateOnParse(VARIANT_FALSE);
    // Loading must be finished when load returns; otherwise the loaded flag and the parse error
    // would be read too early.
    if (SUCCEEDED(hr)) hr = document->put_async(VARIANT_FALSE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (SUCCEEDED(hr)) hr = document->load(com::Variant(static_cast<IUnknown*>(stream)), &loaded);
    if (FAILED(hr)) return hr;
    if (loaded != VARIANT_TRUE) {
        // A style sheet that does not parse fails the page, with the parser's reason in the log.
        ComPtr<IXMLDOMParseError> error;
        com::Bstr reason;
        // If the reason cannot be fetched, the error is still logged, with an empty reason.
        if (SUCCEEDED(document->get_parseError(&error)) && error)
            error->get_reason(reason.ReleaseAndGetAddressOf());
        TAV_LOG_ERROR(
            tavlog::get_Logger("com.morav.qx.xml"),
            "Style sheet could not be read: " << tavlog::to_Utf8(reason.Get() ? reason.Get() : u""));
        return E_FAIL;
    }
    *out = document.Detach();
    return S_OK;
}

// Loads and compiles the style sheet anew at each call. The out pointer is written on success
// alone, so callers should pass one that starts out null.
HRESULT CXmlTools::new_Template(IXSLTemplate** out, IStream* styleSheet) {
    ComPtr<IXMLDOMDocument> document;
    HRESULT hr = load_Document(&document, styleSheet);
    ComPtr<IXSLTemplate> compiled;
    if (SUCCEEDED(hr)) hr = create_ByProgId(u"Msxml2.XSLTemplate", compiled);
    if (SUCCEEDED(hr)) hr = compiled->putref_stylesheet(document.Get());
    if (FAILED(hr)) return hr;
    *out = compiled.Detach();
    return S_OK;
}

// A missing tree is refused here, although the methods that look persons up test for it again. The
// caller owns the reference that QueryInterface gives, and an interface that the object does not
// have comes back as that call's error.
HRESULT create_XmlTools(IFamilyTree* tree, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!tree) return E_INVALIDARG;
    return com::make_object<CXmlTools>(tree)->QueryInterface(iid, out);
}

}  // namespace core
