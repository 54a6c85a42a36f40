/*
 * Fills a tree for a test, from GEDCOM lines held in memory or from a file of the test data, both
 * through the core's GEDCOM reader. A failed ASSERT here marks the test as failed but leaves just
 * the helper, so the calling test runs on.
 */
#include "TavCore/tests/search_fixtures.h"

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace searchtest {

void read_Records(core::CFamilyTree& tree, const std::string& records) {
    // The records must end with a line break, or the trailer would be glued to their last line.
    std::string bytes = "0 HEAD\n1 CHAR UTF-8\n" + records + "0 TRLR\n";
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateByteInputStream(&stream, bytes.data(), ULONG(bytes.size())), S_OK);
    ASSERT_EQ(core::read_GedcomStream(tree, stream.Get(), nullptr), S_OK);
}

void read_Sample(core::CFamilyTree& tree, const char* file) {
    std::u16string path = text::widen(std::string(TAV_TESTDATA "/gedcom/") + file);
    ASSERT_EQ(core::read_GedcomFile(tree, path.c_str(), nullptr), S_OK) << file;
}

}  // namespace searchtest
