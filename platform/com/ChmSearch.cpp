/*
 * Finds the pages of a compiled help file that hold every word of a query and orders them by a
 * weighted count of occurrences. The query is cut into lower-case words, which are looked up first
 * in the file's own full-text index and, when that cannot be used, in the text of the pages
 * themselves. Both ways fill one map per word from a document number to its score, and one ranking
 * step intersects the maps. A document number is a position in the topic list passed to that step,
 * so the list must keep its order and its gaps between counting and ranking.
 */
#include "platform/com/ChmSearch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/com/ChmStorage.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"

namespace chm {

namespace {

// No table or page of a help file that we search is larger.
constexpr std::size_t kObjectLimit = 64u << 20;
constexpr std::size_t kTopicRecord = 16;
constexpr std::size_t kUrlRecord = 12;
// A word of a topic's title weighs as much as this many in its text.
constexpr int kTitleWeight = 10;
// A score stops at 2^30, which fits an int; the sums are formed in 64 bits first, so adding to a
// full score cannot overflow.
constexpr std::int64_t kScoreLimit = 1 << 30;

// Reads a little-endian number: the bytes 78 56 34 12 give 0x12345678. Past the end it answers
// 0xFFFFFFFF instead of failing, so callers have to check the value against the size of what it
// points into.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    if (at + 4 > bytes.size()) return 0xFFFFFFFFu;
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// Like le32, with 0xFFFF for a read past the end.
std::uint16_t le16(const std::string& bytes, std::size_t at) {
    if (at + 2 > bytes.size()) return 0xFFFF;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

bool read_Object(IStorage* storage, const char16_t* name, std::string& bytes) {
    ComPtr<IStream> stream;
    return SUCCEEDED(storage->OpenStream(name, nullptr, STGM_READ, 0, &stream)) &&
           read_All(stream.Get(), bytes, kObjectLimit);
}

// The text from the offset up to its zero byte. An offset past the end gives an empty text, and a
// text without a zero byte runs to the end of the table.
std::string c_String(const std::string& bytes, std::size_t at) {
    if (at >= bytes.size()) return {};
    const std::size_t end = bytes.find('\0', at);
    return bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Index words, page text and query words all pass through here before they are compared, so a
// change to the folding has to stay common to the three.
std::string lower_Utf8(std::string_view word) {
    return text::to_Utf8(text::to_Lower(text::from_Utf8(std::string(word))));
}

// The bits of the index's word location lists, highest bit of each byte first.
class BitReader {
public:
    // The range is given in bytes and kept in bits. An end past the data is cut back to it, so bit
    // only has to compare with one limit. The string is held by reference and must outlive the
    // reader.
    BitReader(const std::string& bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), bit_(begin * 8), end_(std::min(end, bytes.size()) * 8) {}

    bool bit(bool& value) {
        if (bit_ >= end_) return false;
        value = (static_cast<unsigned char>(bytes_[bit_ / 8]) >> (7 - bit_ % 8)) & 1;
        ++bit_;
        return true;
    }
    // A number in scale-and-root form (scale 2): a run of k ones and a zero, then the root's bits for k = 0,
    // or root + k - 1 bits under an implied leading one.
    bool number(int root, std::uint64_t& value) {
        // With root 2, the bits 0 11 give 3: no ones, then two root bits. The bits 10 01 give 5: a
        // single one, two bits of value 1, and the implied bit worth 4. The bits 110 001 give 9:
        // two ones, three bits of value 1, and the implied bit worth 8.
        int ones = 0;
        for (bool b = true;;) {
            if (!bit(b)) return false;
            if (!b) break;
            // A longer run cannot belong to a number that is accepted here, so damaged data ends
            // early instead of being read as one huge number.
            if (++ones > 32) return false;
        }
        const int count = root + (ones ? ones - 1 : 0);
        // No count of a help file needs more bits.
        if (count > 62) return false;
        value = 0;
        for (int i = 0; i < count; ++i) {
            bool b = false;
            if (!bit(b)) return false;
            value = value << 1 | (b ? 1 : 0);
        }
        // The implied leading one sits just above the bits read. The limit of 62 on count keeps
        // this shift within the 64-bit value.
        if (ones) value |= std::uint64_t{1} << count;
        return true;
    }
    // Moves to the next byte boundary and stays put when already on one: bit 13 goes to 16, and 16
    // stays at 16.
    void align() { bit_ = (bit_ + 7) / 8 * 8; }

private:
    const std::string& bytes_;
    std::size_t bit_;
    std::size_t end_;
};

// A number of 7-bit groups, highest first, each but the last with its top bit set.
bool enc_Int(const std::string& bytes, std::size_t& at, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 10; ++i) {
        if (at >= bytes.size()) return false;
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// The header fields the walk needs: where the tree starts, how many levels it has, how large a
// node is, and the root sizes of the three kinds of number in the location lists.
struct IndexHeader {
    std::uint32_t root = 0;
    std::uint16_t depth = 0;
    std::uint32_t nodeSize = 0;
    int documentRoot = 0, countRoot = 0, locationRoot = 0;
};

bool read_Header(const std::string& index, IndexHeader& header) {
    // The last field read is the four bytes at 0x2E, which end at 0x32, so this one test covers
    // the unchecked byte reads below.
    if (index.size() < 0x32) return false;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(index[at]); };
    // Only scale 2 is ever written.
    if (byte(0x1E) != 2 || byte(0x20) != 2 || byte(0x22) != 2) return false;
    header.root = le32(index, 0x14);
    header.depth = le16(index, 0x18);
    header.nodeSize = le32(index, 0x2E);
    header.documentRoot = byte(0x1F);
    header.countRoot = byte(0x21);
    header.locationRoot = byte(0x23);
    // Depth counts the leaf level, so 1 means that the root is itself a leaf. A node has at least
    // the 8 bytes of a leaf's header, which walk_Leaves reads before the entries.
    return header.depth >= 1 && header.depth < 16 && header.nodeSize >= 8 && header.nodeSize <= 0x10000 &&
           header.root < index.size();
}

// The first leaf node: the index nodes' first entries lead down.
bool first_Leaf(const std::string& index, const IndexHeader& header, std::uint32_t& leaf) {
    leaf = header.root;
    // Runs once per level above the leaves: not at all for depth 1, twice for depth 3. Only the
    // leftmost path is followed, since walk_Leaves then visits the leaves through their links and
    // does not search the tree by word.
    for (int level = 1; level < header.depth; ++level) {
        // An index node: its free space, then entries of a word and the node below.
        const std::size_t at = leaf + 2;
        if (at + 2 > index.size()) return false;
        const auto length = static_cast<unsigned char>(index[at]);
        if (length == 0) return false;
        // The length byte counts the bytes that follow it up to the node offset, so the offset
        // lies at the length byte plus 1 plus the length.
        leaf = le32(index, at + 1 + length);
        if (leaf >= index.size()) return false;
    }
    return true;
}

using Counts = std::map<std::uint64_t, int>;  // document -> weighted occurrences

// The documents of one word location list and how often the word stands in each.
bool read_Locations(const std::string& index, const IndexHeader& header, std::uint64_t lists,
                    std::uint32_t offset, std::uint64_t size, int weight, Counts& counts) {
    if (offset >= index.size()) return false;
    BitReader bits(index, offset, offset + size);
    std::uint64_t document = 0;
    // Both loops end on damaged counts too: each number takes at least one bit, so an oversized
    // count runs out of data and fails.
    for (std::uint64_t i = 0; i < lists; ++i) {
        // Each list starts on a byte boundary, so the bits left over from the list before are
        // passed over. The first list already starts on one.
        if (i) bits.align();
        std::uint64_t step = 0, count = 0, location = 0;
        if (!bits.number(header.documentRoot, step) || !bits.number(header.countRoot, count)) return false;
        // Documents are stored as steps from the one before: steps 3, 4 and 2 stand for documents
        // 3, 7 and 9.
        document += step;
        // The locations themselves are not used, but they have to be read to find where the next
        // list starts.
        for (std::uint64_t k = 0; k < count; ++k)
            if (!bits.number(header.locationRoot, location)) return false;
        // Saturated: a score only orders the hits.
        int& sum = counts[document];
        // Adds to what is there, because a word can have several entries that match once lowered,
        // in title and text or in different case. One title occurrence and three in the text give
        // 10 + 3 = 13.
        sum = static_cast<int>(std::min<std::int64_t>(
            std::int64_t{sum} + static_cast<std::int64_t>(std::min<std::uint64_t>(count, 1u << 20)) * weight,
            kScoreLimit));
    }
    return true;
}

// Every word of the leaves, with the documents that hold the words asked for.
bool walk_Leaves(const std::string& index, const IndexHeader& header, const std::vector<std::string>& words,
                 std::vector<Counts>& found) {
    std::uint32_t leaf = 0;
    if (!first_Leaf(index, header, leaf)) return false;
    std::set<std::uint32_t> seen;
    while (leaf) {
        // A leaf met twice means that the links form a loop, which would never end; the whole walk
        // then fails, as it does for a node that reaches past the file.
        if (!seen.insert(leaf).second || leaf + header.nodeSize > index.size()) return false;
        const std::uint32_t next = le32(index, leaf);
        const std::uint16_t free = le16(index, leaf + 6);
        if (free > header.nodeSize) return false;
        // Entries fill the node from byte 8 up to its free space. With a node size of 4096 and 96
        // bytes free, they end 4000 bytes after the node's start.
        const std::size_t end = leaf + header.nodeSize - free;
        std::size_t at = leaf + 8;
        std::string word;
        while (at < end) {
            if (at + 2 > end) return false;
            const auto length = static_cast<unsigned char>(index[at]);
            const auto kept = static_cast<unsigned char>(index[at + 1]);
            if (length == 0 || kept > word.size() || at + 1 + length > end) return false;
            // A word shares its first bytes with the word before it, and the length counts the
            // byte that holds kept as well. After "help", length 3 and kept 4 add two bytes, such
            // as "er", and give "helper". The word must therefore be rebuilt for every entry, also
            // for those that do not match.
            word = word.substr(0, kept) + index.substr(at + 2, length - 1u);
            at += 1 + length;
            const bool title = at < index.size() && index[at] != 0;
            ++at;
            std::uint64_t lists = 0, size = 0;
            if (!enc_Int(index, at, lists)) return false;
            const std::uint32_t offset = le32(index, at);
            // Passes the four bytes of the offset and two more that are not used here.
            at += 6;
            if (!enc_Int(index, at, size)) return false;
            const std::string lower = lower_Utf8(word);
            for (std::size_t w = 0; w < words.size(); ++w)
                if (lower == words[w] &&
                    !read_Locations(index, header, lists, offset, size, title ? kTitleWeight : 1, found[w]))
                    return false;
        }
        leaf = next;
    }
    return true;
}

// The pages that hold every word, by their summed counts, best first (ties in the topics' order). A page
// that several topics name (its index entries) is one hit, under the title of its first topic.
std::vector<SearchHit> ranked(const std::vector<Topic>& topics, const std::vector<Counts>& found) {
    // An empty list of words gives no hits; without this test front would be called on an empty
    // vector.
    std::vector<SearchHit> hits;
    if (found.empty()) return hits;
    std::map<std::u16string, std::size_t> firstOf;  // page -> its first topic
    for (std::size_t k = 0; k < topics.size(); ++k)
        firstOf.emplace(topics[k].page, k);
    std::map<std::size_t, int> best;  // first topic of a page -> score
    // A page has to hold every word, so walking the first word's documents is enough; the other
    // maps are only asked about those.
    for (const auto& [document, count] : found.front()) {
        // The index may name a document that the topic table does not have; such a number has no
        // page to show.
        if (document >= topics.size()) continue;
        int score = count;
        bool all = true;
        for (std::size_t w = 1; w < found.size() && all; ++w) {
            const auto other = found[w].find(document);
            all = other != found[w].end();
            if (all)
                score = static_cast<int>(
                    std::min<std::int64_t>(std::int64_t{score} + other->second, kScoreLimit));
        }
        if (!all) continue;
        // Topics of one page compete instead of adding up, as they describe the same text: topics
        // 2 and 5 with scores 12 and 7 become one hit, topic 2 with 12.
        int& kept = best[firstOf[topics[static_cast<std::size_t>(document)].page]];
        kept = std::max(kept, score);
    }
    for (const auto& [first, score] : best)
        hits.push_back({topics[first], score});
    // The hits arrive in topic order from the map, and the stable sort keeps that order among
    // equal scores.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const SearchHit& a, const SearchHit& b) { return a.score > b.score; });
    return hits;
}

// The common named entities and the numbered ones decoded (UTF-8).
std::string decode_Entities(const std::string& html) {
    static const std::pair<const char*, char16_t> named[] = {
        {"auml", u'\u00E4'}, {"ouml", u'\u00F6'}, {"uuml", u'\u00FC'},  {"Auml", u'\u00C4'},
        {"Ouml", u'\u00D6'}, {"Uuml", u'\u00DC'}, {"szlig", u'\u00DF'}, {"amp", u'&'},
        {"nbsp", u' '},      {"lt", u'<'},        {"gt", u'>'},         {"quot", u'"'}};
    std::string out;
    for (std::size_t at = 0; at < html.size();) {
        const std::size_t end = html[at] == '&' ? html.find(';', at) : std::string::npos;
        // The limit admits names of up to seven characters, so an ampersand in running text is not
        // paired with a semicolon far behind it.
        if (end != std::string::npos && end - at <= 8) {
            const std::string name = html.substr(at + 1, end - at - 1);
            char16_t value = 0;
            if (name.size() > 1 && name[0] == '#') {
                const unsigned long number = std::strtoul(name.c_str() + 1, nullptr, 10);
                // Only numbers below the surrogate range fit the single UTF-16 unit used here.
                // Others, and hexadecimal forms, which strtoul reads as 0, leave the value at 0,
                // and the entity is copied as written.
                if (number > 0 && number < 0xD800) value = static_cast<char16_t>(number);
            } else {
                for (const auto& [key, character] : named)
                    if (name == key) value = character;
            }
            if (value) {
                out += text::to_Utf8(std::u16string(1, value));
                // Decoding goes on behind the entity, so its result is not decoded again:
                // "&amp;lt;" becomes "&lt;" and not "<".
                at = end + 1;
                continue;
            }
        }
        out += html[at++];
    }
    return out;
}

// The text of a page without its tags, scripts and styles, with entities decoded, in lower case; its title
// apart (as written, entities decoded).
void page_Text(const std::string& html, std::string& body, std::string& title) {
    body.clear();
    title.clear();
    std::string lower = html;
    // Only A to Z are changed, byte for byte, so a position found in the lowered copy is valid in
    // the page as written.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (const std::size_t open = lower.find("<title"); open != std::string::npos)
        if (const std::size_t start = lower.find('>', open); start != std::string::npos)
            if (const std::size_t close = lower.find("</title", start); close != std::string::npos)
                title = decode_Entities(html.substr(start + 1, close - start - 1));
    std::string stripped;
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] != '<') {
            stripped += html[at++];
            continue;
        }
        for (const char* skipped : {"<script", "<style"})
            if (lower.compare(at, std::char_traits<char>::length(skipped), skipped) == 0) {
                const std::string close = std::string("</") + (skipped + 1);
                const std::size_t end = lower.find(close, at);
                // Jumps to the closing tag, which the search for '>' below then removes like other
                // tags. A script or style that is never closed takes the rest of the page with it.
                at = end == std::string::npos ? html.size() : end;
            }
        const std::size_t end = html.find('>', at);
        at = end == std::string::npos ? html.size() : end + 1;
        // A tag leaves a space, so that "one<br>two" stays two words.
        stripped += ' ';
    }
    // Entities are decoded after the tags are gone; the other way round, a written "&lt;b&gt;"
    // would turn into a tag and vanish from the text.
    body = lower_Utf8(decode_Entities(stripped));
}

// The words of a text: runs of letters and digits (any byte of a multi-byte character counts as a letter).
std::vector<std::string> words_Of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // The unsigned value is needed because isalnum is undefined for a negative char.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalnum(byte)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The pages of the file's contents file, for a file without a topic table.
std::vector<Topic> contents_Topics(IStorage* storage) {
    std::vector<Topic> topics;
    std::string system;
    // The first of these files that can be read is the only one used, even when it yields no
    // pages.
    for (const char16_t* name : {u"/Vozizidid.hhc", u"/Ostrelle.hhc", u"/contents.hhc", u"/toc.hhc"}) {
        std::string contents;
        if (!read_Object(storage, name, contents)) continue;
        std::set<std::string> seen;
        const std::string key = "name=\"local\" value=\"";
        std::string lower = contents;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        for (std::size_t at = lower.find(key); at != std::string::npos; at = lower.find(key, at + 1)) {
            const std::size_t start = at + key.size();
            const std::size_t end = contents.find('"', start);
            if (end == std::string::npos) break;
            std::string page = contents.substr(start, end - start);
            // Entries that lead to different places of one page become the same page here, and
            // seen then keeps just the first.
            if (const std::size_t hash = page.find('#'); hash != std::string::npos) page.erase(hash);
            if (!page.empty() && seen.insert(page).second) topics.push_back({text::from_Utf8(page), u""});
        }
        break;
    }
    return topics;
}

}  // namespace

std::vector<Topic> read_Topics(IStorage* storage) {
    std::vector<Topic> topics;
    std::string table, urls, names, strings;
    if (!storage || !read_Object(storage, u"#TOPICS", table) || !read_Object(storage, u"#URLTBL", urls) ||
        !read_Object(storage, u"#URLSTR", names))
        return topics;
    // The result is not checked: without the strings the topics still have their pages and only
    // lack titles.
    read_Object(storage, u"#STRINGS", strings);
    for (std::size_t at = 0; at + kTopicRecord <= table.size(); at += kTopicRecord) {
        Topic topic;
        const std::uint32_t title = le32(table, at + 4);
        const std::uint32_t url = le32(table, at + 8);
        if (title != 0xFFFFFFFFu) topic.title = text::from_Utf8(decode_Entities(c_String(strings, title)));
        if (url + kUrlRecord <= urls.size()) {
            // Follows the chain of tables: the topic's record leads to a URL record, whose number
            // at byte 8 leads into the name table, where the text starts 8 bytes further on.
            const std::uint32_t name = le32(urls, url + 8);
            std::string page = c_String(names, static_cast<std::size_t>(name) + 8);
            while (!page.empty() && page.front() == '/')
                page.erase(0, 1);
            topic.page = topic_Name(storage, u"/" + text::from_Utf8(page));
        }
        // A topic is added even when its page could not be found. The index names documents by
        // their position in this table, so leaving one out would shift all that follow.
        topics.push_back(std::move(topic));
    }
    return topics;
}

std::vector<std::string> query_Words(std::u16string_view query) {
    std::vector<std::string> words;
    // Cuts the query by the same rules as the page text: "E-Mail e-mail" gives "e" and "mail",
    // each once. A repeated word would otherwise count twice in the score.
    for (const std::string& word : words_Of(lower_Utf8(text::to_Utf8(query))))
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    return words;
}

std::optional<std::vector<SearchHit>> search_Index(IStorage* storage, const std::vector<std::string>& words) {
    std::string index;
    IndexHeader header;
    // An empty optional means that the index cannot be used and the pages should be read instead;
    // an empty list means that it was searched and holds no match.
    if (!storage || !read_Object(storage, u"$FIftiMain", index) || !read_Header(index, header))
        return std::nullopt;
    const std::vector<Topic> topics = read_Topics(storage);
    if (topics.empty()) return std::nullopt;
    std::vector<Counts> found(words.size());
    if (!walk_Leaves(index, header, words, found)) return std::nullopt;
    return ranked(topics, found);
}

std::vector<SearchHit> search_Text(IStorage* storage, const std::vector<std::string>& words) {
    if (!storage || words.empty()) return {};
    std::vector<Topic> topics;
    std::set<std::u16string> seen;
    for (Topic& topic : read_Topics(storage)) {
        const std::u16string lower = text::to_Lower(topic.page);
        // Keeps one topic per page and only HTML pages. From here on a document number is a
        // position in this shorter list, not in the topic table, which is why ranked below gets
        // this list.
        if ((lower.ends_with(u".html") || lower.ends_with(u".htm")) && seen.insert(topic.page).second)
            topics.push_back(std::move(topic));
    }
    if (topics.empty()) topics = contents_Topics(storage);
    std::vector<Counts> found(words.size());
    for (std::size_t k = 0; k < topics.size(); ++k) {
        std::string html, body, title;
        // A page that cannot be read keeps its place in the list but gets no counts, so it cannot
        // become a hit.
        if (!read_Object(storage, (u"/" + topics[k].page).c_str(), html)) continue;
        page_Text(html, body, title);
        if (topics[k].title.empty()) topics[k].title = text::from_Utf8(title);
        const std::string lowerTitle = lower_Utf8(title);
        const std::vector<std::string> titleWords = words_Of(lowerTitle);
        const std::vector<std::string> bodyWords = words_Of(body);
        for (std::size_t w = 0; w < words.size(); ++w) {
            const int inBody = static_cast<int>(std::count(bodyWords.begin(), bodyWords.end(), words[w]));
            // The text count includes the title, so the title's share is taken out before it is
            // weighted: three in the text with one of them in the title give 3 - 1 + 10 = 12.
            const int inTitle = static_cast<int>(std::count(titleWords.begin(), titleWords.end(), words[w]));
            // The title stands in the page's text too.
            const int count = inBody - inTitle + inTitle * kTitleWeight;
            if (inBody || inTitle) found[w][k] += std::max(count, 1);
        }
    }
    return ranked(topics, found);
}

std::vector<SearchHit> search_Book(IStorage* storage, std::u16string_view query) {
    const std::vector<std::string> words = query_Words(query);
    // A query of punctuation alone has no words and ends here, before the file is read.
    if (words.empty()) return {};
    std::optional<std::vector<SearchHit>> indexed = search_Index(storage, words);
    // The pages are read only when the index gave no answer; an index that answers with no hits is
    // final.
    std::vector<SearchHit> hits = indexed ? std::move(*indexed) : search_Text(storage, words);
    // A topic that its file leaves untitled is named by its page's title.
    for (SearchHit& hit : hits) {
        std::string html, body, title;
        if (hit.topic.title.empty() && read_Object(storage, (u"/" + hit.topic.page).c_str(), html)) {
            page_Text(html, body, title);
            hit.topic.title = text::from_Utf8(title);
        }
    }
    return hits;
}

}  // namespace chm
