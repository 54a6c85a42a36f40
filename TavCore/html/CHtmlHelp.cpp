#include "TavCore/html/CHtmlHelp.h"

#include "TavCore/html/CHtmlIndexPages.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/HtmlEscape.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/tree/persons/CPerson.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace core {

namespace {

constexpr char16_t kSitemapHead[] =
    u"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n<meta name=\"GENERATOR\" "
    u"content=\"Microsoft&reg; HTML Help Workshop 4.1\">\n<!-- Sitemap 1.0 -->\n</HEAD><BODY>\n";

std::u16string escaped(std::u16string_view text) {
    std::u16string out;
    html::append_Text(out, text);
    return out;
}

void write_Item(std::u16string& out, const HelpItem& item) {
    out += u"<LI> <OBJECT type=\"text/sitemap\">\n\t<param name=\"Name\" value=\"";
    out += escaped(item.name);
    out += u"\">\n\t<param name=\"Local\" value=\"";
    out += item.location;
    out += u"\">\n\t</OBJECT>\n";
    if (item.children.empty()) return;
    out += u"<UL>\n";
    for (const auto& child : item.children)
        write_Item(out, *child);
    out += u"</UL>\n";
}

}  // namespace

bool write_AnsiFile(const std::u16string& path, std::u16string_view text) {
    std::u16string encoded;
    html::append_Encoded(encoded, text);
    ComPtr<IStream> file;
    ComPtr<IWriter> writer;
    if (FAILED(CreateStreamOnFileW(&file, path.c_str(), GENERIC_WRITE)) ||
        FAILED(CreateStreamWriterW(&writer, file.Get(), u"1252", 1024))) {
        LOG4CXX_ERROR(get_HtmlLogger(), "cannot write " << tavlog::to_Utf8(path));
        return false;
    }
    ULONG written = 0;
    HRESULT hr = writer->Write(encoded.data(), static_cast<ULONG>(encoded.size()), &written);
    ComPtr<IResettableWriter> closing;
    if (SUCCEEDED(writer.As(&closing)) && SUCCEEDED(hr)) hr = closing->close_Writer();
    return SUCCEEDED(hr);
}

HelpItem* CHtmlHelp::add_ContentsItem(HelpItem* parent, const char16_t* name,
                                      const std::u16string& location) {
    auto item = std::make_unique<HelpItem>();
    item->name = name ? name : u"";
    item->location = location;
    HelpItem* added = item.get();
    (parent ? parent : &root_)->children.push_back(std::move(item));
    return added;
}

void CHtmlHelp::add_IndexContents(const CIndex& index, HelpItem* parent) {
    HelpItem* top = add_ContentsItem(parent, report_Text(index.kind()), index_FramesetPath(index.kind()));
    for (int i = 0; i < index.count(); ++i) {
        const CIndexEntry& entry = index.entry(i);
        HelpItem* key = add_ContentsItem(top, entry.text.c_str(), {});
        for (CPerson* person : entry.persons)
            add_ContentsItem(key, person->display_Text().c_str(), person_PagePath(person->id()));
    }
}

bool CHtmlHelp::write_ContentsFile(const std::u16string& folder, const std::u16string& name) const {
    std::u16string text = kSitemapHead;
    text +=
        u"<OBJECT type=\"text/site properties\">\n\t<param name=\"Window Styles\" "
        u"value=\"0x800027\">\n\t<param "
        u"name=\"ImageType\" value=\"Folder\">\n</OBJECT>\n<UL>\n";
    for (const auto& child : root_.children)
        write_Item(text, *child);
    text += u"</UL>\n</BODY></HTML>\n";
    return write_AnsiFile(folder + name, text);
}

bool CHtmlHelp::write_IndexFile(const std::u16string& folder, const std::u16string& name) const {
    std::u16string text = kSitemapHead;
    text += u"<UL>\n";
    for (int i = 0; i < keywords_.count(); ++i) {
        const CIndexEntry& entry = keywords_.entry(i);
        text += u"<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"";
        text += escaped(entry.text);
        text += u"\">\n";
        for (CPerson* person : entry.persons) {
            text += u"<param name=\"Name\" value=\"";
            text += escaped(person->display_Text());
            text += u"\">\n<param name=\"Local\" value=\"";
            text += escaped(person_PagePath(person->id()));
            text += u"\">\n";
        }
        text += u"</OBJECT>\n";
    }
    text += u"</UL></BODY></HTML>\n";
    return write_AnsiFile(folder + name, text);
}

bool CHtmlHelp::write_HelpProject(const std::u16string& folder, const std::u16string& name,
                                  const std::u16string& title,
                                  const std::vector<std::u16string>& files) const {
    std::u16string text = u"[OPTIONS]\nBinary TOC=Yes\nCompatibility=1.1 or later\nCompiled file=";
    text += folder + name + u".chm\nDefault topic=index/main.html\nDisplay compile progress=Yes\nTitle=";
    text += title + u"\nIndex file=" + name + u".hhk\nContents file=" + name + u".hhc\n[FILES]\n";
    for (const std::u16string& file : files)
        text += file + u"\n";
    const bool project = write_AnsiFile(folder + name + u".hhp", text);
    const bool index = write_IndexFile(folder, name + u".hhk");
    return write_ContentsFile(folder, name + u".hhc") && project && index;
}

}  // namespace core
