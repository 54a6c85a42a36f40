/*
 * Turns SAX events into XML or HTML markup, composed as UTF-8 and either appended to a string or
 * pushed through an encoding buffer into a COM stream. An event that adds content first runs
 * begin(), which opens the stream on first use, then settles a start tag still waiting for its
 * end, then emits. The stack of open elements and the line-start flag together decide where
 * indentation goes. Helpers report failure by throwing an HRESULT, so they have to run inside the
 * guard() bodies of the interface methods. Setting a new output ends the previous one and resets
 * the document state.
 */
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/text/text.h"
#include "platform/xml/Guard.h"
#include "platform/xml/escape.h"

namespace xml {

namespace {

// SAX strings come as pointer and length, with no terminator to rely on. A null pointer or a
// length of zero or less gives an empty view, which also keeps a negative length from becoming a
// huge size_t.
std::u16string_view counted_View(const char16_t* text, int length) {
    if (!text || length <= 0) return {};
    return {text, static_cast<std::size_t>(length)};
}

bool is_Utf16(std::u16string_view encoding) {
    return text::equals_NoCase(encoding, u"UTF-16");
}

bool is_Utf8(std::u16string_view encoding) {
    return text::equals_NoCase(encoding, u"UTF-8");
}

// The encoder of the stream's bytes: none for UTF-8, little-endian for UTF-16 (the mark tells readers).
xmlCharEncodingHandlerPtr find_Encoder(std::u16string_view encoding, bool* known) {
    *known = true;
    // A null encoder is a valid answer here, so callers must look at known, not at the pointer, to
    // tell UTF-8 from an encoding that was not found.
    if (is_Utf8(encoding)) return nullptr;
    // Naming the byte order leaves the byte order mark to begin(), where the byteOrderMark
    // property decides whether it is written.
    std::string name = is_Utf16(encoding) ? "UTF-16LE" : to_Xml(encoding);
    xmlCharEncodingHandlerPtr encoder = xmlFindCharEncodingHandler(name.c_str());
    *known = encoder != nullptr;
    return encoder;
}

// Writes the decimal form: a tab, code 9, becomes "&#9;".
void append_CharacterReference(std::string& out, unsigned code) {
    out += "&#" + std::to_string(code) + ";";
}

}  // namespace

CXmlWriter::CXmlWriter(bool html) : html_(html) {
    init_Library();
}

// Closing here writes out what the buffer still holds when the caller never replaced the output.
// The result is dropped because a destructor has nobody to return it to.
CXmlWriter::~CXmlWriter() {
    end_Output();
}

bool CXmlWriter::is_VoidElement(const std::string& name) const {
    static constexpr std::array<std::string_view, 13> voids{"area",  "base", "basefont", "br",    "col",
                                                            "frame", "hr",   "img",      "input", "isindex",
                                                            "link",  "meta", "param"};
    // The comparison is on a lowercase copy, so "BR" and "br" both match. The unsigned char
    // parameter matters: tolower is undefined for the negative values that UTF-8 bytes can have as
    // plain char.
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(voids.begin(), voids.end(), lower) != voids.end();
}

void CXmlWriter::begin() {
    if (begun_) return;
    begun_ = true;
    // Without a stream destination output_ stays null, and that is what makes emit() collect into
    // text_.
    if (V_VT(&destination_) != VT_UNKNOWN) return;
    ComPtr<ISequentialStream> stream = as_Stream(V_UNKNOWN(&destination_));
    if (!stream) throw E_INVALIDARG;
    bool known = false;
    xmlCharEncodingHandlerPtr encoder = find_Encoder(encoding_, &known);
    if (!known) throw E_INVALIDARG;
    output_ = std::make_unique<CStreamOutput>(stream.Get());
    if (!output_->open(encoder)) throw E_OUTOFMEMORY;
    // The mark is given as the UTF-8 bytes of U+FEFF because the buffer takes UTF-8 input; the
    // little-endian encoder turns them into FF FE. It must be the first thing emitted. UTF-8
    // output gets no mark, whatever the property says.
    if (is_Utf16(encoding_) && byteOrderMark_) emit("\xEF\xBB\xBF");
}

void CXmlWriter::emit(std::string_view utf8) {
    // An empty piece must leave atLineStart_ as it was, and back() may not be called on an empty
    // view.
    if (utf8.empty()) return;
    atLineStart_ = utf8.back() == '\n';
    if (!output_) {
        text_.append(utf8);
        return;
    }
    // When the write fails, the error recorded by the stream is preferred to the general E_FAIL,
    // so the caller sees the real cause.
    if (xmlOutputBufferWrite(output_->get(), static_cast<int>(utf8.size()), utf8.data()) < 0)
        throw FAILED(output_->get_Failure()) ? output_->get_Failure() : E_FAIL;
}

// The ">" is held back by startElement() until content follows, so that endElement() can still
// write an empty element in its short form.
void CXmlWriter::close_StartTag() {
    if (!startTagOpen_) return;
    startTagOpen_ = false;
    emit(">");
}

void CXmlWriter::new_Line(std::size_t depth) {
    // The line break is left out when the output already stands at a line start, so the root
    // element after the XML declaration does not get a blank line before it. At depth 2 the rest
    // is two tabs.
    if (!atLineStart_) emit("\n");
    emit(std::string(depth, '\t'));
}

void CXmlWriter::write_Escaped(std::u16string_view text, bool attribute) {
    std::string raw = text::to_Utf8(text);
    // Text goes out unescaped when escaping is disabled or when the innermost open HTML element is
    // script or style, whose content HTML parsers do not decode. Attribute values are escaped in
    // either case, since a bare quote would end them.
    bool rawText =
        !attribute && (noEscaping_ || (html_ && !open_.empty() &&
                                       (open_.back().name == "script" || open_.back().name == "style")));
    if (rawText) {
        emit(raw);
        return;
    }
    std::string out;
    out.reserve(raw.size());
    const Quotes quotes = attribute ? Quotes::double_Quote : Quotes::none;
    // Working byte by byte is fine for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so they cannot be mistaken for markup or control characters.
    for (char c : raw) {
        if (const Entity entity = entity_Of(static_cast<unsigned char>(c), quotes)) {
            out += entity.narrow;
            continue;
        }
        switch (c) {
            case '\r':
                // A parser turns a literal carriage return into a line feed, so only a reference
                // brings it back unchanged.
                out += "&#13;";
                break;
            case '\n':
            case '\t':
                // In an attribute a parser would normalize these to spaces, so "a", tab, "b" is
                // written as "a&#9;b". In element text they survive and stay literal.
                if (attribute)
                    append_CharacterReference(out, static_cast<unsigned char>(c));
                else
                    out += c;
                break;
            default:
                // Without the cast, a signed char holding a UTF-8 byte would be negative, pass the
                // test and be written as a reference.
                if (static_cast<unsigned char>(c) < 0x20)
                    append_CharacterReference(out, static_cast<unsigned char>(c));
                else
                    out += c;
        }
    }
    emit(out);
}

// Clearing begun_ makes the next event open the output anew. text_ is not touched, so collected
// text lasts until put_output() clears it.
HRESULT CXmlWriter::end_Output() {
    HRESULT hr = output_ ? output_->close() : S_OK;
    output_.reset();
    begun_ = false;
    startTagOpen_ = false;
    atLineStart_ = true;
    open_.clear();
    pendingNamespaces_.clear();
    return hr;
}

HRESULT CXmlWriter::put_output(VARIANT destination) {
    return guard([&]() -> HRESULT {
        bool toText = V_VT(&destination) == VT_EMPTY || V_VT(&destination) == VT_NULL;
        // The new destination is checked before the old output is closed, so a refused call leaves
        // the writer working as before.
        if (!toText && (V_VT(&destination) != VT_UNKNOWN || !as_Stream(V_UNKNOWN(&destination))))
            return E_INVALIDARG;
        // What the previous output still holds goes out before it is let go.
        end_Output();
        destination_ = com::Variant(destination);
        if (toText) destination_.Clear();
        text_.clear();
        return S_OK;
    });
}

HRESULT CXmlWriter::get_output(VARIANT* destination) {
    if (!destination) return E_POINTER;
    VariantInit(destination);
    return guard([&] {
        // A stream destination is handed back as it was set. Otherwise the result is the text so
        // far, which may stop inside a tag: right after startElement() for "a" it ends in "<a".
        if (V_VT(&destination_) == VT_UNKNOWN) return destination_.CopyTo(destination);
        return com::Variant(text::from_Utf8(text_)).Detach(destination);
    });
}

HRESULT CXmlWriter::put_encoding(BSTR encoding) {
    return guard([&]() -> HRESULT {
        std::u16string_view name = xml::view_Of(encoding);
        bool known = false;
        xmlCharEncodingHandlerPtr encoder = find_Encoder(name, &known);
        // The encoder was looked up only to learn whether the encoding exists, and has to be
        // released here. begin() finds its own, so a change made later does not affect a buffer
        // that is already open.
        if (encoder) xmlCharEncCloseFunc(encoder);
        if (!known || name.empty()) return E_INVALIDARG;
        encoding_ = name;
        return S_OK;
    });
}

HRESULT CXmlWriter::get_encoding(BSTR* encoding) {
    return make_Bstr(encoding_, encoding);
}

HRESULT CXmlWriter::put_byteOrderMark(VARIANT_BOOL value) {
    byteOrderMark_ = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::get_byteOrderMark(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = byteOrderMark_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::put_indent(VARIANT_BOOL value) {
    indent_ = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::get_indent(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = indent_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::put_standalone(VARIANT_BOOL value) {
    standalone_ = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::get_standalone(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = standalone_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::put_omitXMLDeclaration(VARIANT_BOOL value) {
    omitDeclaration_ = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::get_omitXMLDeclaration(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = omitDeclaration_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::put_version(BSTR version) {
    return guard([&] {
        version_ = xml::view_Of(version);
        return S_OK;
    });
}

HRESULT CXmlWriter::get_version(BSTR* version) {
    return make_Bstr(version_, version);
}

// write_Escaped() reads this flag on each call, so it can be switched on and off between two
// characters() events.
HRESULT CXmlWriter::put_disableOutputEscaping(VARIANT_BOOL value) {
    noEscaping_ = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::get_disableOutputEscaping(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = noEscaping_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlWriter::flush() {
    return guard([&] {
        // Collected text has nothing to flush, and check_Stream() then gives S_OK.
        if (output_ && xmlOutputBufferFlush(output_->get()) < 0)
            return FAILED(check_Stream()) ? check_Stream() : E_FAIL;
        return check_Stream();
    });
}

HRESULT CXmlWriter::startDocument() {
    return guard([&] {
        begin();
        open_.clear();
        startTagOpen_ = false;
        if (!html_ && !omitDeclaration_) {
            // Collected text is UTF-16 whatever encoding the writer is set to.
            std::u16string encoding = output_ ? encoding_ : u"UTF-16";
            // The closing line feed sets atLineStart_, which new_Line() relies on for the first
            // element.
            emit("<?xml version=\"" + to_Xml(version_) + "\" encoding=\"" + to_Xml(encoding) +
                 "\" standalone=\"" + (standalone_ ? "yes" : "no") + "\"?>\n");
        }
        return check_Stream();
    });
}

HRESULT CXmlWriter::endDocument() {
    return guard([&] {
        // A start tag may still be pending if the events stop early. Elements left open are not
        // closed here, and the stream buffer stays open after the flush until the output is
        // replaced or the writer goes away.
        close_StartTag();
        return flush();
    });
}

HRESULT CXmlWriter::startPrefixMapping(const char16_t* prefix, int prefixLength, const char16_t* uri,
                                       int uriLength) {
    return guard([&] {
        // Mappings arrive before the startElement() they belong to, so they are copied and wait
        // there to be written as xmlns attributes.
        pendingNamespaces_.emplace_back(to_Xml(counted_View(prefix, prefixLength)),
                                        to_Xml(counted_View(uri, uriLength)));
        return S_OK;
    });
}

HRESULT CXmlWriter::startElement(const char16_t* uri, int uriLength, const char16_t* localName,
                                 int localNameLength, const char16_t* qName, int qNameLength,
                                 ISAXAttributes* attributes) {
    return guard([&] {
        std::u16string_view qualified = counted_View(qName, qNameLength);
        // The qualified name keeps its prefix and is preferred; the local name is the fallback.
        std::string name = to_Xml(qualified.empty() ? counted_View(localName, localNameLength) : qualified);
        // Refused before begin(), so a nameless element neither opens the stream nor closes the
        // parent's start tag.
        if (name.empty()) return E_INVALIDARG;
        begin();
        close_StartTag();
        bool inText = !open_.empty() && open_.back().hasText;
        if (!open_.empty()) open_.back().hasChildren = true;
        // The new element is not on the stack yet, so the size is its number of ancestors: 0 for
        // the root, 1 for its children. Inside an element that already has text nothing is
        // inserted, as added whitespace would change that text.
        if (indent_ && !inText) new_Line(open_.size());
        emit("<" + name);
        for (const auto& [prefix, target] : pendingNamespaces_) {
            // The default namespace has an empty prefix: ("", "urn:x") gives xmlns="urn:x", while
            // ("p", "urn:x") gives xmlns:p="urn:x".
            std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
            std::u16string wide = text::from_Utf8(attribute);
            int index = -1;
            // Declarations the attributes already carry are not written twice.
            if (attributes &&
                SUCCEEDED(attributes->getIndexFromQName(wide.data(), static_cast<int>(wide.size()), &index)))
                continue;
            emit(" " + attribute + "=\"");
            write_Escaped(text::from_Utf8(target), true);
            emit("\"");
        }
        // The mappings belong to this element alone; left in place they would be declared again on
        // the next one.
        pendingNamespaces_.clear();
        int count = 0;
        if (attributes) check(attributes->getLength(&count));
        for (int i = 0; i < count; ++i) {
            const char16_t *attributeName = nullptr, *value = nullptr;
            int nameLength = 0, valueLength = 0;
            check(attributes->getQName(i, &attributeName, &nameLength));
            // Attributes without a qualified name fall back to their local name, as the element
            // itself does.
            if (nameLength == 0) check(attributes->getLocalName(i, &attributeName, &nameLength));
            check(attributes->getValue(i, &value, &valueLength));
            emit(" " + to_Xml(counted_View(attributeName, nameLength)) + "=\"");
            write_Escaped(counted_View(value, valueLength), true);
            emit("\"");
        }
        startTagOpen_ = true;
        open_.push_back(Element{name});
        return check_Stream();
    });
}

HRESULT CXmlWriter::endElement(const char16_t* uri, int uriLength, const char16_t* localName,
                               int localNameLength, const char16_t* qName, int qNameLength) {
    return guard([&] {
        std::u16string_view qualified = counted_View(qName, qNameLength);
        std::string name = to_Xml(qualified.empty() ? counted_View(localName, localNameLength) : qualified);
        Element element{name};
        if (!open_.empty()) {
            // The entry is copied before the pop because its flags are needed below. After the
            // pop, the stack size is the depth at which the matching start tag was indented.
            element = open_.back();
            open_.pop_back();
            // A caller may leave out the name, and the one recorded at the start tag is then used.
            if (name.empty()) name = element.name;
        }
        begin();
        // A start tag still pending means the element had no content. XML gives "<a/>"; HTML gives
        // "<br>" for a void element and "<p></p>" for others, as HTML has no short form for those.
        if (startTagOpen_) {
            startTagOpen_ = false;
            if (!html_)
                emit("/>");
            else if (is_VoidElement(name))
                emit(">");
            else
                emit("></" + name + ">");
        } else {
            // The end tag gets its own line only after child markup without text, so "<a>x</a>"
            // stays on one line.
            if (indent_ && element.hasChildren && !element.hasText) new_Line(open_.size());
            emit("</" + name + ">");
        }
        return check_Stream();
    });
}

HRESULT CXmlWriter::characters(const char16_t* chars, int length) {
    return guard([&] {
        begin();
        close_StartTag();
        // From here on, children of this element are not indented. The flag concerns this element
        // only, not its descendants.
        if (!open_.empty()) open_.back().hasText = true;
        write_Escaped(counted_View(chars, length), false);
        return check_Stream();
    });
}

HRESULT CXmlWriter::ignorableWhitespace(const char16_t* chars, int length) {
    return guard([&] {
        begin();
        close_StartTag();
        // The whitespace is written as it comes and does not count as text, so indentation goes on
        // around it. If it ends in a line feed, new_Line() adds only the tabs.
        emit(to_Xml(counted_View(chars, length)));
        return check_Stream();
    });
}

HRESULT CXmlWriter::processingInstruction(const char16_t* target, int targetLength, const char16_t* data,
                                          int dataLength) {
    return guard([&] {
        begin();
        close_StartTag();
        bool inText = !open_.empty() && open_.back().hasText;
        // An instruction counts as a child, so with indentation the parent's end tag moves to a
        // line of its own.
        if (!open_.empty()) open_.back().hasChildren = true;
        if (indent_ && !inText) new_Line(open_.size());
        std::string text = to_Xml(counted_View(data, dataLength));
        // The space is written only when data follows: target "t" without data gives "<?t?>". The
        // data is not escaped because references are not recognized inside an instruction.
        emit("<?" + to_Xml(counted_View(target, targetLength)) + (text.empty() ? "" : " " + text) + "?>");
        return check_Stream();
    });
}

HRESULT CXmlWriter::skippedEntity(const char16_t* name, int nameLength) {
    return guard([&] {
        begin();
        close_StartTag();
        // This bypasses write_Escaped() so that the ampersand stays markup and the entity remains
        // a reference.
        emit("&" + to_Xml(counted_View(name, nameLength)) + ";");
        return check_Stream();
    });
}

}  // namespace xml
