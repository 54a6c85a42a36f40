#include "TavCore/html/CHtmlHelp.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "TavCore/html/CHtmlIndexPages.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/HtmlEscape.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/html/PageFileStream.h"
#include "TavCore/search/index/PersonLineCache.h"
#include "TavCore/tree/persons/CPerson.h"
#include "platform/com/stream.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace core {

namespace {

constexpr char16_t kSitemapHead[] =
    u"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n<meta name=\"GENERATOR\" "
    u"content=\"Microsoft&reg; HTML Help Workshop 4.1\">\n<!-- Sitemap 1.0 -->\n</HEAD><BODY>\n";

constexpr std::size_t kFlushSize = std::size_t{1} << 20;
// The most pages one keyword of the index file names.
constexpr std::size_t kKeywordPages = 100;

// A file written in Windows-1252 with CR LF line ends (characters the code page lacks as references). Text is
// handed over in pieces of whole items and encoded at once, so a long contents file is never held whole.
class CAnsiFile {
public:
    explicit CAnsiFile(const std::u16string& path) : path_(path) {
        if (FAILED(create_PageFileStream(&stream_, path.c_str()))) stream_ = nullptr;
    }

    // Text to be encoded by the next put.
    std::u16string& text() { return text_; }

    // Encodes the text handed over so far; writes the bytes once they are many.
    void put() {
        html::append_Encoded(bytes_, text_);
        text_.clear();
        if (bytes_.size() >= kFlushSize) flush();
    }

    // Appends bytes already encoded (after the text handed over before them). A person's line is put for
    // every entry the person is in, mostly with no text before it.
    void put_Encoded(std::string_view bytes) {
        if (!text_.empty()) put();
        bytes_ += bytes;
        if (bytes_.size() >= kFlushSize) flush();
    }

    // The bytes of text as this file writes them, appended to out.
    static void encode(std::string& out, std::u16string_view text) { html::append_Encoded(out, text); }

    bool close() {
        put();
        flush();
        const bool written = stream_ && !failed_;
        if (!stream_) TAV_LOG_ERROR(get_HtmlLogger(), "cannot write " << tavlog::to_Utf8(path_));
        stream_ = nullptr;
        return written;
    }

private:
    void flush() {
        if (stream_ && !failed_ && !bytes_.empty()) {
            ULONG written = 0;
            if (FAILED(stream_->Write(bytes_.data(), static_cast<ULONG>(bytes_.size()), &written)) ||
                written != bytes_.size())
                failed_ = true;
        }
        bytes_.clear();
    }

    std::u16string path_;
    ComPtr<IStream> stream_;
    std::u16string text_;
    std::string bytes_;
    bool failed_ = false;
};

void write_Leaf(std::u16string& out, std::u16string_view name, std::u16string_view location) {
    out += u"<LI> <OBJECT type=\"text/sitemap\">\n\t<param name=\"Name\" value=\"";
    html::append_Text(out, name);
    out += u"\">\n\t<param name=\"Local\" value=\"";
    out += location;
    out += u"\">\n\t</OBJECT>\n";
}

// A person stands under many entries of many indices: its line is encoded once per file and copied.
using EncodedLines = CPersonLineCache<std::string>;

// A contents item with a page, a person's too.
EncodedLines::View contents_Line(EncodedLines& persons, CPerson* person, std::u16string& leaf) {
    return persons.line(person, [&](std::string& out) {
        leaf.clear();
        write_Leaf(leaf, person->display_Text(), person_PagePath(person->id()));
        CAnsiFile::encode(out, leaf);
    });
}

// False when the index entries could not be read back.
bool write_Item(CAnsiFile& file, const HelpItem& item, const CIndexSpill& spill, EncodedLines& persons) {
    write_Leaf(file.text(), item.name, item.location);
    const bool hasEntries = item.entries && item.entries->end > item.entries->begin;
    if (item.children.empty() && !hasEntries) {
        file.put();
        return true;
    }
    file.text() += u"<UL>\n";
    bool read = true;
    for (const auto& child : item.children)
        read = write_Item(file, *child, spill, persons) && read;
    if (hasEntries) {
        // Each entry is an item without a page above its persons'.
        CIndexSpill::Reader entries = spill.read(*item.entries);
        SpilledEntry entry;
        std::u16string leaf;
        while (entries.next(entry)) {
            write_Leaf(
                file.text(), entry.text,
                item.entryPages ? index_EntryPagePath(*item.entryPages, entry.sort_Key()) : std::u16string());
            if (entry.persons.empty()) {
                file.put();
                continue;
            }
            file.text() += u"<UL>\n";
            for (CPerson* person : entry.persons)
                file.put_Encoded(contents_Line(persons, person, leaf));
            file.text() += u"</UL>\n";
            file.put();
        }
        read = !entries.failed() && read;
    }
    file.text() += u"</UL>\n";
    file.put();
    return read;
}

// The keyword entries of several runs merged by key, as one index that took them in turn: entries of equal
// keys become the first of them, with the persons of all by number without doubles.
class CKeywordMerge {
public:
    CKeywordMerge(const CIndexSpill& spill, const std::vector<CIndexSpill::Run>& runs) {
        heads_.reserve(runs.size());
        for (const CIndexSpill::Run& run : runs) {
            heads_.push_back({spill.read(run), {}, false});
            advance(heads_.back());
        }
    }

    // The next keyword; false at the end.
    bool next(SpilledEntry& out) {
        Head* first = nullptr;
        for (Head& head : heads_)
            if (head.live &&
                (!first || compare_IndexKeys(head.entry.sort_Key(), first->entry.sort_Key()) < 0))
                first = &head;
        if (!first) return false;
        // Equal keys in the order a merge keeps them: the earlier run's first, each run's in its order.
        std::vector<SpilledEntry> equal;
        const std::u16string key = first->entry.sort_Key();
        for (Head& head : heads_)
            while (head.live && compare_IndexKeys(head.entry.sort_Key(), key.c_str()) == 0) {
                equal.push_back(std::move(head.entry));
                advance(head);
            }
        out = std::move(equal.front());
        if (equal.size() > 1) merge_Persons(out, equal);
        return true;
    }

    bool failed() const {
        return std::any_of(heads_.begin(), heads_.end(),
                           [](const Head& head) { return head.reader.failed(); });
    }

private:
    struct Head {
        CIndexSpill::Reader reader;
        SpilledEntry entry;
        bool live;
    };

    static void advance(Head& head) { head.live = head.reader.next(head.entry); }

    static bool by_Number(const CPerson* a, const CPerson* b) { return a->id() < b->id(); }

    // Strictly ascending numbers: inserting one person at a time by binary search then gives exactly the
    // union by number, the earlier entry's person kept for a number both have.
    static bool is_Ascending(const std::vector<CPerson*>& persons) {
        return std::adjacent_find(persons.begin(), persons.end(), [](const CPerson* a, const CPerson* b) {
                   return !by_Number(a, b);
               }) == persons.end();
    }

    // From the last entry down, each gives its persons to the one before (by number, without doubles).
    static void merge_Persons(SpilledEntry& out, const std::vector<SpilledEntry>& equal) {
        // A common keyword of a large tree has hundreds of thousands of persons: inserted one by one, each
        // insert moved the half of them behind it. Ordered lists are merged in one pass instead.
        const bool ascending = is_Ascending(out.persons) &&
                               std::all_of(equal.begin() + 1, equal.end(),
                                           [](const SpilledEntry& e) { return is_Ascending(e.persons); });
        if (ascending) {
            std::vector<CPerson*> merged = equal.back().persons;
            std::vector<CPerson*> next;
            for (std::size_t i = equal.size() - 1; i-- > 0;) {
                const std::vector<CPerson*>& earlier = i == 0 ? out.persons : equal[i].persons;
                next.clear();
                std::set_union(earlier.begin(), earlier.end(), merged.begin(), merged.end(),
                               std::back_inserter(next), by_Number);
                merged.swap(next);
            }
            out.persons = std::move(merged);
            return;
        }
        std::vector<std::unique_ptr<CIndexEntry>> entries;
        for (std::size_t i = 0; i < equal.size(); ++i) {
            entries.push_back(std::make_unique<CIndexEntry>(std::u16string(), 0, 0));
            // The first entry was moved out already.
            for (CPerson* person : i == 0 ? out.persons : equal[i].persons)
                entries.back()->persons.array_Add(person);
        }
        for (std::size_t i = entries.size() - 1; i > 0; --i)
            for (CPerson* person : entries[i]->persons)
                entries[i - 1]->add_Person(person);
        out.persons.assign(entries.front()->persons.begin(), entries.front()->persons.end());
    }

    std::vector<Head> heads_;
};

}  // namespace

bool write_AnsiFile(const std::u16string& path, std::u16string_view text) {
    CAnsiFile file(path);
    file.text() = text;
    return file.close();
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

bool CHtmlHelp::Spilled::same(const CIndex& other) const {
    return index == &other && count == other.count() && (count == 0 || first == &other.entry(0));
}

std::optional<CIndexSpill::Run> CHtmlHelp::spill(const CIndex& index) {
    if (last_.same(index)) return last_.run;
    CIndexSpill::Run run;
    if (!spill_.append(index, run)) return std::nullopt;
    last_ = {&index, index.count(), index.count() ? &index.entry(0) : nullptr, run};
    return run;
}

void CHtmlHelp::add_IndexContents(const CIndex& index, HelpItem* parent, bool linkEntries) {
    HelpItem* top = add_ContentsItem(parent, report_Text(index.kind()), index_FramesetPath(index.kind()));
    top->entries = spill(index);
    if (linkEntries) top->entryPages = index.kind();
}

bool CHtmlHelp::add_Index(CIndex& index) {
    if (!index.owns_Entries()) return false;
    const std::optional<CIndexSpill::Run> run = spill(index);
    if (!run) return false;
    keywords_.push_back(*run);
    last_ = {};
    index.clear_Entries();
    return true;
}

bool CHtmlHelp::write_ContentsFile(const std::u16string& folder, const std::u16string& name) const {
    CAnsiFile file(folder + name);
    std::u16string& text = file.text();
    text = kSitemapHead;
    text +=
        u"<OBJECT type=\"text/site properties\">\n\t<param name=\"Window Styles\" "
        u"value=\"0x800027\">\n\t<param "
        u"name=\"ImageType\" value=\"Folder\">\n</OBJECT>\n<UL>\n";
    EncodedLines persons;
    bool read = true;
    for (const auto& child : root_.children)
        read = write_Item(file, *child, spill_, persons) && read;
    file.text() += u"</UL>\n</BODY></HTML>\n";
    return file.close() && read && !spill_.failed();
}

bool CHtmlHelp::write_IndexFile(const std::u16string& folder, const std::u16string& name) const {
    CAnsiFile file(folder + name);
    file.text() = kSitemapHead;
    file.text() += u"<UL>\n";
    EncodedLines persons;
    CKeywordMerge keywords(spill_, keywords_);
    SpilledEntry entry;
    while (keywords.next(entry)) {
        // The help compiler fails on a keyword of some hundred pages ("unbekannt" of a large tree has
        // thousands): the pages beyond each hundred go to a keyword of their own, numbered after the first.
        for (std::size_t first = 0, part = 1; first == 0 || first < entry.persons.size();
             first += kKeywordPages, ++part) {
            std::u16string& text = file.text();
            text += u"<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"";
            html::append_Text(text, entry.text);
            if (part > 1) text += u" (" + text::from_Utf8(std::to_string(part)) + u")";
            text += u"\">\n";
            const std::size_t end = std::min(entry.persons.size(), first + kKeywordPages);
            for (std::size_t i = first; i < end; ++i)
                file.put_Encoded(persons.line(entry.persons[i], [&](std::string& out) {
                    CPerson* person = entry.persons[i];
                    std::u16string line = u"<param name=\"Name\" value=\"";
                    html::append_Text(line, person->display_Text());
                    line += u"\">\n<param name=\"Local\" value=\"";
                    html::append_Text(line, person_PagePath(person->id()));
                    line += u"\">\n";
                    CAnsiFile::encode(out, line);
                }));
            file.text() += u"</OBJECT>\n";
            file.put();
        }
    }
    file.text() += u"</UL></BODY></HTML>\n";
    return file.close() && !keywords.failed() && !spill_.failed();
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
