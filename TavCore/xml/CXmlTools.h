// Parts of a family tree rendered for a web-style response (IXmlTools): pictures at a requested size, a chart
// as a JPEG picture, and an HTML page made by writing XML through a SAX writer and transforming it with one
// of the library's XSLT style sheets.
#pragma once

#include <functional>

#include "model/IXmlTools.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

struct IFamilyTree;
struct IGraphObject;
struct IXMLDOMDocument;
struct IXSLTemplate;
struct ISAXContentHandler;

namespace core {

class CSaxWriter;

// The library's style sheets, resources of type "XSLT".
enum XsltId { kXsltTestPage = 137, kXsltChartPage = 138, kXsltIdentity = 139 };

class CXmlTools final : public com::ComObject<IXmlTools> {
public:
    explicit CXmlTools(IFamilyTree* tree);

    HRESULT write_PersonChart(IXmlResponse* response, LONG personId, LONG kind, LONG width,
                              LONG height) override;
    HRESULT write_ChartPage(IXmlResponse* response, IXmlRequest* request, LONG personId, LONG width,
                            LONG height, LONG kind) override;
    HRESULT write_TestPage(IXmlResponse* response) override;
    HRESULT save_Image(IStream* stream, IImage* image) override;
    HRESULT write_Image(IStream* stream, IImage* image, LONG width, LONG height) override;
    HRESULT write_Picture(IStream* stream, IUnknown* picture, LONG width, LONG height) override;
    HRESULT write_Jpeg(IXmlResponse* response, IUnknown* picture, LONG width, LONG height) override;
    HRESULT write_ListPicture(IXmlResponse* response, IUnknown* owner, LONG width, LONG height,
                              LONG index) override;
    HRESULT write_PersonImage(IXmlResponse* response, LONG personId, LONG width, LONG height,
                              LONG index) override;
    HRESULT write_PersonImage2(IXmlResponse* response, LONG personId, const char16_t* tag, LONG width,
                               LONG height, LONG index) override;
    HRESULT write_PersonImage3(IXmlResponse* response, LONG personId, LONG width, LONG height,
                               LONG index) override;
    HRESULT write_EventPicture(IXmlResponse* response, IUnknown* event, LONG width, LONG height,
                               LONG index) override;
    HRESULT write_TaggedEventPicture(IXmlResponse* response, IUnknown* events, const char16_t* tag,
                                     LONG width, LONG height, LONG index) override;
    HRESULT write_PersonEventPicture(IXmlResponse* response, IUnknown* person, const char16_t* tag,
                                     LONG width, LONG height, LONG index) override;
    HRESULT write_PersonPicture(IXmlResponse* response, IUnknown* person, LONG width, LONG height,
                                LONG index) override;
    HRESULT write_PartnerEventImage(IXmlResponse* response, LONG personId, LONG partnerId,
                                    const char16_t* tag, LONG width, LONG height, LONG index) override;
    HRESULT write_PartnerEventPicture(IXmlResponse* response, IUnknown* person, IUnknown* partner,
                                      const char16_t* tag, LONG width, LONG height, LONG index) override;
    HRESULT write_FamilyEventPicture(IXmlResponse* response, IUnknown* family, const char16_t* tag,
                                     LONG width, LONG height, LONG index) override;
    HRESULT write_ChartJpeg(IXmlResponse* response, IGraphTree* chart, LONG width, LONG height) override;
    HRESULT create_Chart(IGraphTree** out, LONG personId, LONG kind) override;

    // What a chart page asks for; the chart is filled in while the XML is written.
    struct ChartRequest {
        ComPtr<IGraphTree> chart;
        LONG personId = 0;
        LONG width = 0;
        LONG height = 0;
        LONG kind = 0;
    };
    // Writes the XML of a page through the element writer.
    using XmlWriter = std::function<HRESULT(CSaxWriter& writer)>;

    // The page made by the style sheet from the XML the writer writes, into the stream.
    HRESULT transform_Xml(IStream* output, int styleSheet, const XmlWriter& write);
    HRESULT write_ChartXml(IXmlRequest* request, CSaxWriter& writer, ChartRequest& chart);
    HRESULT write_Node(IXmlUrlBuilder* urls, CSaxWriter& writer, IGraphObject* node,
                       const ChartRequest& chart);
    static HRESULT write_TestXml(CSaxWriter& writer);
    // A stream over the library's style sheet.
    static HRESULT open_Xslt(IStream** out, int id);
    // A document parsed from the stream; E_FAIL, with the parser's reason logged, when it does not parse.
    static HRESULT load_Document(IXMLDOMDocument** out, IStream* stream);

private:
    HRESULT write_HtmlPage(IXmlResponse* response, int styleSheet, const XmlWriter& write);
    static HRESULT new_Template(IXSLTemplate** out, IStream* styleSheet);

    ComPtr<IFamilyTree> tree_;
};

}  // namespace core
