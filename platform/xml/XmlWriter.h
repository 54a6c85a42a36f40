// The XML and HTML writers ("Msxml2.MXXMLWriter", "Msxml2.MXHTMLWriter"): SAX content handlers that write
// text into a stream (through a libxml2 output buffer, which encodes) or into a text of their own.
#pragma once

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/xml/Parser.h"
#include "platform/xml/mxwriter.h"

namespace xml {

// One object serves both as the property interface that configures the output and as the content
// handler that a SAX source drives. Both writers share this code and differ only in the flag
// passed to the constructor.
class CXmlWriter : public com::ComObject<IMXWriter, ISAXContentHandler> {
public:
    ~CXmlWriter() override;

    // IMXWriter
    HRESULT put_output(VARIANT destination) override;
    HRESULT get_output(VARIANT* destination) override;
    HRESULT put_encoding(BSTR encoding) override;
    HRESULT get_encoding(BSTR* encoding) override;
    HRESULT put_byteOrderMark(VARIANT_BOOL value) override;
    HRESULT get_byteOrderMark(VARIANT_BOOL* value) override;
    HRESULT put_indent(VARIANT_BOOL value) override;
    HRESULT get_indent(VARIANT_BOOL* value) override;
    HRESULT put_standalone(VARIANT_BOOL value) override;
    HRESULT get_standalone(VARIANT_BOOL* value) override;
    HRESULT put_omitXMLDeclaration(VARIANT_BOOL value) override;
    HRESULT get_omitXMLDeclaration(VARIANT_BOOL* value) override;
    HRESULT put_version(BSTR version) override;
    HRESULT get_version(BSTR* version) override;
    HRESULT put_disableOutputEscaping(VARIANT_BOOL value) override;
    HRESULT get_disableOutputEscaping(VARIANT_BOOL* value) override;
    HRESULT flush() override;

    // ISAXContentHandler
    HRESULT putDocumentLocator(ISAXLocator* locator) override { return S_OK; }
    HRESULT startDocument() override;
    HRESULT endDocument() override;
    HRESULT startPrefixMapping(const char16_t* prefix, int prefixLength, const char16_t* uri,
                               int uriLength) override;
    // Nothing to undo: a mapping is dropped as soon as its element's start tag has been written.
    HRESULT endPrefixMapping(const char16_t* prefix, int prefixLength) override { return S_OK; }
    HRESULT startElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                         const char16_t* qName, int qNameLength, ISAXAttributes* attributes) override;
    HRESULT endElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                       const char16_t* qName, int qNameLength) override;
    HRESULT characters(const char16_t* chars, int length) override;
    HRESULT ignorableWhitespace(const char16_t* chars, int length) override;
    HRESULT processingInstruction(const char16_t* target, int targetLength, const char16_t* data,
                                  int dataLength) override;
    HRESULT skippedEntity(const char16_t* name, int nameLength) override;

protected:
    explicit CXmlWriter(bool html);

private:
    // What must be remembered about an open element until its end tag: its name, and whether text
    // or child markup was seen, which controls indentation.
    struct Element {
        std::string name;
        bool hasText = false;
        bool hasChildren = false;
    };

    // Starts writing when nothing was written since the output was set: opens the stream's buffer.
    void begin();
    // All markup passes through here, as UTF-8, which keeps atLineStart_ correct.
    void emit(std::string_view utf8);
    void close_StartTag();
    void new_Line(std::size_t depth);
    void write_Escaped(std::u16string_view text, bool attribute);
    // Closes the stream's buffer (writing what it holds) and forgets the document state.
    HRESULT end_Output();
    // Without a stream there is nothing that can have failed, so collected text reports S_OK.
    HRESULT check_Stream() const { return output_ ? output_->get_Failure() : S_OK; }
    bool is_VoidElement(const std::string& name) const;

    const bool html_;
    // Holds either the caller's stream object or nothing; nothing means that the text is
    // collected.
    com::Variant destination_;
    // Set only between begin() and end_Output(), and only for a stream destination. Null sends
    // emit() to text_.
    std::unique_ptr<CStreamOutput> output_;
    // Kept as UTF-8 and converted to UTF-16 when get_output() asks for it.
    std::string text_;
    std::u16string encoding_ = u"UTF-16";
    std::u16string version_ = u"1.0";
    bool byteOrderMark_ = true;
    bool indent_ = false;
    bool standalone_ = false;
    bool omitDeclaration_ = false;
    bool noEscaping_ = false;

    bool begun_ = false;
    // True while a start tag has been written without its ">". Whatever writes content next must
    // close it first.
    bool startTagOpen_ = false;
    // Starts true because empty output needs no line break before its first line.
    bool atLineStart_ = true;
    // Innermost element last; the size is the current indentation depth.
    std::vector<Element> open_;
    // Prefix and URI pairs, in UTF-8, waiting for the next startElement().
    std::vector<std::pair<std::string, std::string>> pendingNamespaces_;
};

class CMXXMLWriter final : public CXmlWriter {
public:
    CMXXMLWriter() : CXmlWriter(false) {}
};

// The HTML mode writes no XML declaration, leaves script and style text raw, and ends empty
// elements the HTML way.
class CMXHTMLWriter final : public CXmlWriter {
public:
    CMXHTMLWriter() : CXmlWriter(true) {}
};

}  // namespace xml
