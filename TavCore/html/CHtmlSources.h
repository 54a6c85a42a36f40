// The sources page of an HTML export: every source a written page cites, once, in the order of its first
// citation, on "sources.html" in the export root. The page is opened with the first source and finished when
// the list is closed or destroyed.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ISource;

namespace core {

class CHtmlProject;
class CHtmlWriter;

class CHtmlSources {
public:
    // Citation texts longer than this are cut in citation links.
    static constexpr std::size_t kMaxCitationLength = 32;

    explicit CHtmlSources(CHtmlProject& project);
    CHtmlSources(const CHtmlSources&) = delete;
    CHtmlSources& operator=(const CHtmlSources&) = delete;
    ~CHtmlSources();

    static const char16_t* get_PageName() { return u"sources.html"; }
    // The anchor of a source on the page.
    static std::u16string anchor_Of(LONG number);
    // The text of a citation link: the text itself, or its first 32 characters and "...".
    static std::u16string link_Text(std::u16string_view text);

    // Writes the source unless it is missing or already on the page; the page writer, or null when the page
    // was never opened.
    CHtmlWriter* Add(ISource* source);
    // Finishes the page; sources added later are not written (a new page would truncate this one).
    void Close();
    bool is_Written(LONG number) const { return written_.count(number) != 0; }

private:
    void open();
    void write_Details(ISource* source, LONG number);

    CHtmlProject& project_;
    std::set<LONG> written_;
    std::unique_ptr<CHtmlWriter> writer_;
    bool closed_ = false;
};

// The sources an object (a person, family or event) cites, each written as a link into the sources page
// followed by "<br/>" and added to the page; nothing without a sources list.
void write_SourceLinks(CHtmlWriter& writer, CHtmlProject& project, IUnknown* object);
// True when the object cites at least one source; asks without making a source container.
bool has_Sources(IUnknown* object);
// The sources an object cites, in order: each source's text and its first text citation (empty without).
struct CitedSource {
    std::u16string title;
    std::u16string text;
};
std::vector<CitedSource> cited_Sources(IUnknown* object);

}  // namespace core
