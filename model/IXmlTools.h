// Parts of a family tree rendered for a web-style response: pictures as JPEG at a requested size, a chart as
// a JPEG picture, and an HTML page holding the chart picture with a clickable image map. The response and
// request objects come from the caller.
#pragma once

#include "platform/com/stream.h"
#include "platform/com/unknown.h"

struct IGraphTree;
struct IImage;

// Where a response goes: its content type and the stream its body is written to.
struct IXmlResponse : IUnknown {
    TAV_INTERFACE(IXmlResponse, IUnknown, "952A99C9-9445-448F-A4D9-978AF7DB0114")
    [[nodiscard]] virtual HRESULT put_ContentType(const char16_t* type) = 0;
    virtual HRESULT get_Stream(IStream** out) = 0;
};

// Writes the URL of a chart picture or a person's picture as UTF-16 text into a stream.
struct IXmlUrlBuilder : IUnknown {
    TAV_INTERFACE(IXmlUrlBuilder, IUnknown, "6E4304B7-E5C5-46C0-B582-875E14F6F103")
    [[nodiscard]] virtual HRESULT write_Url(IStream* text, LONG personId, LONG kind, LONG width,
                                            LONG height) = 0;
};

// The request a page answers: it knows how to build the URLs its pictures are fetched by.
struct IXmlRequest : IUnknown {
    TAV_INTERFACE(IXmlRequest, IUnknown, "C8BCCEF0-E12D-46CB-883D-FC1B1146E4E9")
    virtual HRESULT get_UrlBuilder(IXmlUrlBuilder** out) = 0;
};

struct IXmlTools : IUnknown {
    TAV_INTERFACE(IXmlTools, IUnknown, "2556C1DE-0E84-4D94-A3D2-6025314948B9")
    // The chart of the person as a JPEG picture (its size: see write_ChartJpeg).
    [[nodiscard]] virtual HRESULT write_PersonChart(IXmlResponse* response, LONG personId, LONG kind,
                                                    LONG width, LONG height) = 0;
    // An HTML page with the chart picture and an image map with an area per chart node.
    [[nodiscard]] virtual HRESULT write_ChartPage(IXmlResponse* response, IXmlRequest* request, LONG personId,
                                                  LONG width, LONG height, LONG kind) = 0;
    [[nodiscard]] virtual HRESULT write_TestPage(IXmlResponse* response) = 0;
    // The image into the stream in the image's format.
    [[nodiscard]] virtual HRESULT save_Image(IStream* stream, IImage* image) = 0;
    // The image at the requested size: a side that is 0 follows from the other; neither given or both given
    // save the image unchanged.
    [[nodiscard]] virtual HRESULT write_Image(IStream* stream, IImage* image, LONG width, LONG height) = 0;
    // The same for an object that answers IImage.
    [[nodiscard]] virtual HRESULT write_Picture(IStream* stream, IUnknown* picture, LONG width,
                                                LONG height) = 0;
    // Content type "image/jpeg", then write_Picture into the response's stream.
    [[nodiscard]] virtual HRESULT write_Jpeg(IXmlResponse* response, IUnknown* picture, LONG width,
                                             LONG height) = 0;
    // Picture number index (from 0) of a person, an event or a picture list as JPEG at the requested size.
    [[nodiscard]] virtual HRESULT write_ListPicture(IXmlResponse* response, IUnknown* owner, LONG width,
                                                    LONG height, LONG index) = 0;
    // The same for the person with the id.
    [[nodiscard]] virtual HRESULT write_PersonImage(IXmlResponse* response, LONG personId, LONG width,
                                                    LONG height, LONG index) = 0;
    // Picture number index of the event with the tag (a GEDCOM tag such as "BIRT") of the person with the id.
    [[nodiscard]] virtual HRESULT write_PersonImage2(IXmlResponse* response, LONG personId,
                                                     const char16_t* tag, LONG width, LONG height,
                                                     LONG index) = 0;
    // Picture number index of the person with the id, through the person's picture list.
    [[nodiscard]] virtual HRESULT write_PersonImage3(IXmlResponse* response, LONG personId, LONG width,
                                                     LONG height, LONG index) = 0;
    // The steps of those: from an event to its pictures; from an event list to its event with the tag; from
    // a person to the list of its events; from a person to its pictures; from the person with the id to a
    // family with the partner with the other id; from a person to its family with a partner; from a family
    // to its event list. Each ends in write_ListPicture.
    [[nodiscard]] virtual HRESULT write_EventPicture(IXmlResponse* response, IUnknown* event, LONG width,
                                                     LONG height, LONG index) = 0;
    [[nodiscard]] virtual HRESULT write_TaggedEventPicture(IXmlResponse* response, IUnknown* events,
                                                           const char16_t* tag, LONG width, LONG height,
                                                           LONG index) = 0;
    [[nodiscard]] virtual HRESULT write_PersonEventPicture(IXmlResponse* response, IUnknown* person,
                                                           const char16_t* tag, LONG width, LONG height,
                                                           LONG index) = 0;
    [[nodiscard]] virtual HRESULT write_PersonPicture(IXmlResponse* response, IUnknown* person, LONG width,
                                                      LONG height, LONG index) = 0;
    [[nodiscard]] virtual HRESULT write_PartnerEventImage(IXmlResponse* response, LONG personId,
                                                          LONG partnerId, const char16_t* tag, LONG width,
                                                          LONG height, LONG index) = 0;
    [[nodiscard]] virtual HRESULT write_PartnerEventPicture(IXmlResponse* response, IUnknown* person,
                                                            IUnknown* partner, const char16_t* tag,
                                                            LONG width, LONG height, LONG index) = 0;
    [[nodiscard]] virtual HRESULT write_FamilyEventPicture(IXmlResponse* response, IUnknown* family,
                                                           const char16_t* tag, LONG width, LONG height,
                                                           LONG index) = 0;
    // The chart rendered at width × height; with one side 0 it follows the chart's proportions, with both
    // or neither given it is 800 wide.
    [[nodiscard]] virtual HRESULT write_ChartJpeg(IXmlResponse* response, IGraphTree* chart, LONG width,
                                                  LONG height) = 0;
    // The tree's chart of the person in the kind.
    virtual HRESULT create_Chart(IGraphTree** out, LONG personId, LONG kind) = 0;
};

inline constexpr const IID& IID_IXmlTools = IXmlTools::tav_iid;
