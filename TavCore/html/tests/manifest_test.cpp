// The upload manifest: its text both ways, the digests of pages and files, the archive as unzip sees it, the
// changed files between two uploads, and old archives that try to write outside their folder or fill the
// disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TavCore/foundation/Digest.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/CManifest.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;
using core::CManifest;
using tavtest::TempFolder;

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Names are turned into UTF-8 and paired with their digests, so one EXPECT_EQ compares number,
// order, names and digests together, for a manifest read from text, from files or from an archive.
Entries entries_Of(const CManifest& manifest) {
    Entries out;
    for (const auto& entry : manifest.entries())
        out.emplace_back(text::to_Utf8(entry.name), entry.digest);
    return out;
}

TEST(ManifestText, Reading) {
    struct Case {
        const char* what;
        std::string text;
        bool read;
        Entries entries;
    };
    // The first line is an upper limit, not a promise: 1 before two entries keeps one, 9 before a
    // single entry still succeeds. Comments, blank lines and lines without a usable digest do not
    // use up the count, which is why c.html is still reached with a count of 1. Digests are kept
    // in 32 signed bits, so 4294967295 reads as -1 and 4294967296 wraps to 0. A count of 0 is a
    // failed read.
    const Case cases[] = {
        {"plain", "2\r\na.html\t12\r\nb/c.gif\t4294967295\r\n", true, {{"a.html", 12}, {"b/c.gif", -1}}},
        {"comments and blank lines between",
         "2\r\n# a comment\r\n\r\n:label\r\na.html\t12\r\n\n#x\tnot an entry\r\nb.html\t7\r\n",
         true,
         {{"a.html", 12}, {"b.html", 7}}},
        {"line ends of Unix, no end at the end",
         "2\na.html\t1\nb.html\t2",
         true,
         {{"a.html", 1}, {"b.html", 2}}},
        {"count below the lines", "1\r\na.html\t1\r\nb.html\t2\r\n", true, {{"a.html", 1}}},
        {"count above the lines", "9\r\na.html\t1\r\n", true, {{"a.html", 1}}},
        {"huge count", "4294967295\r\na.html\t1\r\n", true, {{"a.html", 1}}},
        {"signed and wrapped digests",
         "3\r\na\t-5\r\nb\t+6\r\nc\t4294967296\r\n",
         true,
         {{"a", -5}, {"b", 6}, {"c", 0}}},
        {"a line without digest is passed over",
         "1\r\nalone\r\nb.html\tx\r\nc.html\t3\r\n",
         true,
         {{"c.html", 3}}},
        {"names of the other platform",
         "2\r\n.\\b\\c.html\t1\r\n.\\d.html\t2\r\n",
         true,
         {{"b/c.html", 1}, {"d.html", 2}}},
        {"Windows-1252 names", "1\r\nM\xFCller\x80.html\t1\r\n", true, {{"M\u00FCller\u20AC.html", 1}}},
        {"no count", "a.html\t1\r\n", false, {}},
        {"empty", "", false, {}},
        {"count only", "0\r\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CManifest manifest;
        EXPECT_EQ(manifest.read_Text(c.text), c.read);
        // Checked after failed reads too: they must leave the manifest without entries.
        EXPECT_EQ(entries_Of(manifest), c.entries);
    }
}

TEST(ManifestText, LongLinesAreReadInPieces) {
    // A line of 9000 characters is two pieces: the first has no tab, the second is the entry.
    const std::string text = "1\r\n" + std::string(8191, 'x') + std::string(800, 'y') + "\t5\r\n";
    CManifest manifest;
    EXPECT_TRUE(manifest.read_Text(text));
    // The 8191 x fill the first piece to its end. As it has no tab it is passed over without using
    // up the count of 1, so the 800 y, the tab and the 5 that follow still become an entry.
    EXPECT_EQ(entries_Of(manifest), (Entries{{std::string(800, 'y'), 5}}));
}

TEST(ManifestText, WritesWhatItReads) {
    TempFolder folder;
    const std::u16string base = folder.wide();
    folder.write("b/page.html", "<p>x</p><!-- footer -->time");
    folder.write("A.css", "body{}");
    folder.write("unreadable.gif", "gif");
    // Removed before the manifest is made, so that read_Local is given a path that no longer
    // exists. The file must still get an entry, with the digest -1.
    fs::remove(folder.path("unreadable.gif"));
    CManifest manifest;
    // The third path has doubled slashes and steps into b and out again; it must be taken as a
    // file below base all the same.
    ASSERT_TRUE(manifest.read_Local(
        {folder.wide("b/page.html"), folder.wide("A.css"), base + u"//b//..//unreadable.gif"}, base));
    const std::string text = manifest.to_Text();
    // Three entries for three paths: the missing file is counted like the others.
    EXPECT_EQ(text.substr(0, 3), "3\r\n");
    // Digests are written unsigned, so the -1 of the missing file appears as 4294967295.
    EXPECT_NE(text.find("\t4294967295\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    CManifest again;
    ASSERT_TRUE(again.read_Text(text));
    // The round trip covers the missing file as well: 4294967295 has to come back as -1.
    EXPECT_EQ(entries_Of(again), entries_Of(manifest));
    // Sorted without regard to case.
    EXPECT_EQ(entries_Of(manifest)[0].first, "A.css");
    // The paths were handed over with b/page.html first, so this order is made by the manifest and
    // not by its caller.
    EXPECT_EQ(entries_Of(manifest)[1].first, "b/page.html");
}

TEST(ManifestDigest, PagesCountUpToTheirFooter) {
    TempFolder folder;
    // Writes the content under the given name and returns the digest of the file on disk, so each
    // check below differs from the first page only in its name or its content.
    const auto digest = [&](const char* name, const char* content) {
        return core::file_Digest(folder.write(name, content));
    };
    // Only the 8 bytes of "<p>x</p>" before the marker count, so a new time after it leaves the
    // digest alone.
    const std::int32_t page = digest("one.html", "<p>x</p><!-- footer -->written 10:00");
    EXPECT_EQ(digest("two.html", "<p>x</p><!-- footer -->written 11:00"), page);
    // Both the extension and the marker are recognized without regard to case.
    EXPECT_EQ(digest("three.HTML", "<p>x</p><!-- FOOTER -->other"), page);
    EXPECT_NE(digest("four.html", "<p>y</p><!-- footer -->written 10:00"), page);
    // Only pages stop at the marker.
    EXPECT_NE(digest("five.txt", "<p>x</p><!-- footer -->written 10:00"),
              digest("six.txt", "<p>x</p><!-- footer -->written 11:00"));
    // The name does not enter the digest: with no bytes to count, a page and a picture agree.
    EXPECT_EQ(digest("empty.html", ""), digest("empty.gif", ""));
    EXPECT_EQ(core::file_Digest(folder.wide("missing.html")), -1);
}

TEST(ManifestDigest, FilesOfEverySizeGiveTheDigestOfTheirBytes) {
    TempFolder folder;
    const std::string mid(1u << 20, 'm');  // read into the buffer the digests share
    const std::string big(5u << 20, 'b');  // read piece by piece
    // counted is the number of leading bytes the digest has to cover: everything before the marker
    // in a page, the whole content in other files.
    struct Case {
        const char* name;
        std::string content;
        std::size_t counted;
    };
    // The order matters: small.html follows a file of over 1 MB, so bytes left in the shared
    // buffer would show in its digest. Its 8 is the length of "<p>s</p>". For big.png the 15 bytes
    // of the marker are added, since a picture counts whole.
    const Case cases[] = {
        {"mid.html", mid + "<!-- footer -->later", mid.size()},
        {"small.html", "<p>s</p><!-- footer -->x", 8},  // after a larger file in the same buffer
        {"big.html", big + "<!-- footer -->later", big.size()},
        {"big.png", big + "<!-- footer -->", big.size() + 15},
        {"tiny.png", "t", 1},
    };
    std::vector<std::u16string> paths;
    std::vector<std::int32_t> expected;
    for (const Case& c : cases) {
        paths.push_back(folder.write(c.name, c.content));
        // The expected value is a hash of the bytes in memory, cast to the signed type that
        // file_Digest returns. A file read in pieces must therefore give the same digest as one
        // hashed in a single call.
        expected.push_back(static_cast<std::int32_t>(core::hash_Bytes(c.content.data(), c.counted)));
    }
    paths.push_back(folder.wide());  // a folder cannot be read
    expected.push_back(-1);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(core::file_Digest(paths[i]), expected[i]) << text::to_Utf8(paths[i]);
    // The batch call must agree with the single calls and keep the order of the paths, including
    // the -1 in the last place for the folder.
    EXPECT_EQ(core::file_Digests(paths), expected);
}

// The digest a file should have, found the plain way: the whole content, of a page only what comes before
// its last footer marker.
std::int32_t expected_Digest(const std::string& name, const std::string& content) {
    const bool page = name.ends_with(".html");
    // The search runs over the whole content at once, so the tests can hold reading in pieces
    // against it. A negative result stands for no marker, which is also what other files are
    // given.
    const long long footer =
        page ? core::FindFooterMarker(reinterpret_cast<const unsigned char*>(content.data()), content.size())
             : -1;
    // An offset of 0 is a real result: a page that begins with its marker is hashed over no bytes
    // at all. Hence the test for >= 0 and not for > 0.
    return static_cast<std::int32_t>(
        core::hash_Bytes(content.data(), footer >= 0 ? static_cast<std::size_t>(footer) : content.size()));
}

TEST(ManifestDigest, LargePagesCountUpToTheirLastFooter) {
    // Files over 4 MB are read in pieces of 256 KB; a marker may lie across the seam of two pieces, in the
    // last bytes of a piece that wait for the next, or end the file.
    constexpr std::size_t kPiece = 256u << 10;
    const std::string marker = "<!-- footer -->";
    // 4,195,304 bytes, just over 4 MB, so that each page made from it is read in pieces.
    std::string base((4u << 20) + 1000, 'i');
    for (std::size_t at = 0; at < base.size(); at += 997)
        base[at] = '!';  // many a "!" that begins no marker
    // Writes the parts over the base instead of inserting them, so the size and the seams stay
    // where they are. A part has to fit before the end, or the content would grow.
    const auto with = [&](std::initializer_list<std::pair<std::size_t, std::string>> parts) {
        std::string content = base;
        for (const auto& [at, text] : parts)
            content.replace(at, text.size(), text);
        return content;
    };
    const std::size_t end = base.size();
    struct Case {
        const char* what;
        std::string content;
    };
    // With a marker of 15 bytes, kPiece - 7 puts 7 bytes in one piece and 8 in the next, while
    // kPiece - 20 ends 5 bytes before the seam. The cut-off case fills the last 14 bytes with a
    // marker that lacks its ">", so the whole page counts. In the last case the marker at kPiece +
    // 3 remains the valid one, because the later one is never closed.
    const Case cases[] = {
        {"none", base},
        {"across a seam", with({{kPiece - 7, marker}})},
        {"in the last bytes of a piece", with({{kPiece - 20, marker}})},
        {"first in a piece", with({{2 * kPiece, marker}})},
        {"at the start", with({{0, marker}})},
        {"ending the file", with({{end - marker.size(), marker}})},
        {"cut off by the end", with({{end - marker.size() + 1, marker.substr(0, marker.size() - 1)}})},
        {"the last of two counts", with({{100, marker}, {3 * kPiece + 5, "<!-- FOOTER -->"}})},
        {"a later broken one does not", with({{kPiece + 3, marker}, {end - 40, "<!-- footer --"}})},
    };
    TempFolder folder;
    std::vector<std::u16string> paths;
    std::vector<std::int32_t> expected;
    for (const Case& c : cases) {
        const std::string name = std::to_string(paths.size()) + ".html";
        paths.push_back(folder.write(name, c.content));
        expected.push_back(expected_Digest(name, c.content));
        EXPECT_EQ(core::file_Digest(paths.back()), expected.back()) << c.what;
    }
    // The same content as a picture counts whole.
    paths.push_back(folder.write("picture.png", cases[1].content));
    // cases[1] is the page with a marker across a seam. Under a .png name expected_Digest looks
    // for no marker and hashes all of it.
    expected.push_back(expected_Digest("picture.png", cases[1].content));
    EXPECT_EQ(core::file_Digests(paths), expected);
}

TEST(ManifestDigest, TheOrderOfWorkKeepsEachFilesDigest) {
    // Large files go first and alone, small ones in batches: whatever the mix, every file has the digest it
    // has alone, in its place.
    constexpr std::size_t kKB = 1024;
    // Three bytes over 4 MB, the size above which files are read in pieces. The last case also has
    // a file of exactly 4 MB, which is not yet over it.
    constexpr std::size_t kLarge = (4u << 20) + 3;
    struct Case {
        const char* what;
        std::vector<std::size_t> sizes;  // of pages; a size of 1 is a missing file
    };
    const Case cases[] = {
        {"small only", {0, 5, 63, 64, 65, 4 * kKB, 300 * kKB, 511 * kKB, 1}},
        {"large after small", {7, 100 * kKB, 20, kLarge, kLarge + 512 * kKB}},
        {"large among small, growing", {kLarge, 3, kLarge + 1, 600 * kKB, kLarge + 2, 1, 64}},
        {"one file over the batch block", {513 * kKB, 10, 4u << 20, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::vector<std::u16string> paths;
        std::vector<std::int32_t> expected;
        for (std::size_t size : c.sizes) {
            const std::string name = "p" + std::to_string(paths.size()) + ".html";
            // The path is listed but no file is written. Its -1 must stay in its own place and not
            // shift the digests of its neighbours.
            if (size == 1) {
                paths.push_back(folder.wide(name));
                expected.push_back(-1);
                continue;
            }
            // Each file is filled with a letter of its own, taken from its place in the list, so
            // digests that end up in the wrong place do not match.
            std::string content(size, static_cast<char>('a' + paths.size()));
            // The marker starts 30 bytes before the end: a page of 63 bytes counts its first 33.
            // Pages of 40 bytes or less get none, which also keeps size - 30 from wrapping below
            // zero.
            if (size > 40) content.replace(size - 30, 15, "<!-- footer -->");
            paths.push_back(folder.write(name, content));
            expected.push_back(expected_Digest(name, content));
        }
        EXPECT_EQ(core::file_Digests(paths), expected);
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(core::file_Digest(paths[i]), expected[i]) << i;
    }
}

TEST(ManifestArchive, HoldsOneTextFileThatUnzipAccepts) {
    TempFolder folder;
    folder.write("site/index.html", "<p>home</p>");
    CManifest manifest;
    ASSERT_TRUE(manifest.read_Local({folder.wide("site/index.html")}, folder.wide("site")));
    const std::u16string archive = folder.wide("zzz.zip");
    ASSERT_TRUE(manifest.write_Archive(archive));
    const std::string path = text::to_Utf8(archive);
    // unzip -t unpacks without writing files and checks the checksums; an exit code of 0 means it
    // found no error.
    EXPECT_EQ(tavtest::run_System(("unzip -tq " + path + " >/dev/null").c_str()), 0);
    // zipinfo -1 prints one name per line, so comparing the whole output also proves that there is
    // no second entry.
    EXPECT_EQ(tavtest::run_Shell("zipinfo -1 " + path), "zzz.txt\n");
    CManifest back;
    ASSERT_TRUE(back.read_Archive(archive));
    EXPECT_EQ(entries_Of(back), entries_Of(manifest));
}

// A small site and a separate work folder. Each call of changed() plays one upload and leaves its
// archive as zzz.zip in the site; keep_Archive() copies that to the work folder to serve as the
// old archive of the next call. Old archives thus never lie among the files of the site.
class ChangedFiles : public ::testing::Test {
protected:
    std::vector<std::u16string> project() const {
        std::vector<std::u16string> files;
        for (const char* name : {"index.html", "persons/d00/p1.html", "images/up.gif"})
            files.push_back(site.wide(name));
        return files;
    }
    // Writes the new archive over the one of the call before, so that one must be copied first if
    // it is to be compared against. The paths found come back relative to the site, which keeps
    // the temporary folder's name out of the expectations.
    std::vector<std::string> changed(const std::u16string& old) const {
        std::vector<std::u16string> paths;
        EXPECT_TRUE(core::find_ChangedFiles(&paths, site.wide(), project(), site.wide("zzz.zip"), old));
        std::vector<std::string> names;
        for (const auto& path : paths)
            names.push_back(fs::path(text::to_Utf8(path)).lexically_relative(site.path()).generic_string());
        return names;
    }
    // The last upload's archive, as the site would send it back.
    std::u16string keep_Archive() const {
        const std::u16string kept = work.wide("old.zip");
        // Needs an earlier changed(), as copying a file that is not there throws. The same old.zip
        // is used again each time, hence the overwriting.
        fs::copy_file(site.path("zzz.zip"), work.path("old.zip"), fs::copy_options::overwrite_existing);
        return kept;
    }
    void SetUp() override {
        site.write("index.html", "<p>home</p><!-- footer -->10:00");
        site.write("persons/d00/p1.html", "<p>one</p><!-- footer -->10:00");
        site.write("images/up.gif", "GIF89a");
    }

    TempFolder site{"tav-site"};
    TempFolder work{"tav-work"};
};

TEST_F(ChangedFiles, BetweenUploads) {
    // In the order of the names, not in that of project(), which begins with index.html.
    const std::vector<std::string> all = {"images/up.gif", "index.html", "persons/d00/p1.html"};
    EXPECT_EQ(changed(u""), all);
    // keep_Archive() runs before changed() does, as its argument, so the copy is of the previous
    // upload and not of the one about to be written.
    EXPECT_EQ(changed(keep_Archive()), std::vector<std::string>{});
    // Only the footer's time: not sent again.
    site.write("index.html", "<p>home</p><!-- footer -->11:00");
    EXPECT_EQ(changed(keep_Archive()), std::vector<std::string>{});
    site.write("persons/d00/p1.html", "<p>one, changed</p><!-- footer -->11:00");
    // Still the upload before this edit: p1.html has its old digest here, so it alone differs.
    const std::u16string old = keep_Archive();
    EXPECT_EQ(changed(old), std::vector<std::string>{"persons/d00/p1.html"});
    // A missing or damaged old archive: everything.
    EXPECT_EQ(changed(work.wide("none.zip")), all);
    // Begins with the signature of a zip file, so looking at the first bytes is not enough to turn
    // it down.
    EXPECT_EQ(changed(work.write("damaged.zip", "PK\x03\x04 not really")), all);
}

TEST_F(ChangedFiles, FalseWithoutNewArchiveOrFolder) {
    std::vector<std::u16string> paths;
    // The old archive is empty in all three calls. That alone is no failure, as changed(u"")
    // shows, so the false comes from the new archive or the folder.
    EXPECT_FALSE(core::find_ChangedFiles(&paths, site.wide(), project(), u"", u""));
    EXPECT_FALSE(core::find_ChangedFiles(&paths, u"", project(), site.wide("zzz.zip"), u""));
    EXPECT_FALSE(
        core::find_ChangedFiles(&paths, site.wide(), project(), site.wide("no/such/folder/zzz.zip"), u""));
}

// Old archives made by python's zipfile, which writes any name and size.
class HostileArchive : public ChangedFiles {
protected:
    // entries holds Python statements that add to z, each ending in a line break because z.close()
    // follows directly. The script gets the archive's path as argv[1] and that of real.txt as
    // argv[2]; real.txt has to exist only if the entries read it.
    std::u16string make_Archive(const std::string& entries) const {
        const std::string path = work.path("hostile.zip");
        const std::string script =
            "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n" + entries +
            "z.close()\n";
        work.file("make.py", script);
        EXPECT_EQ(tavtest::run_System(
                      ("/usr/bin/python3 " + work.path("make.py") + " " + path + " " + work.path("real.txt"))
                          .c_str()),
                  0);
        return text::from_Utf8(path);
    }
    // Every file below the temporary folder the unpacking used, besides the test's own.
    std::vector<std::string> strays() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
            if (entry.is_regular_file()) found.push_back(entry.path().string());
        return found;
    }

    // Declared before tmpdir, which takes its path, and destroyed after it. The site and work
    // folders belong to the base class and are made before TMPDIR changes, so strays() does not
    // see them.
    TempFolder temp{"tav-tmpdir"};
    tavtest::ScopedEnv tmpdir{"TMPDIR", temp.path()};
};

TEST_F(HostileArchive, WritesNothingOutsideAndCountsAsNone) {
    // The project's true manifest text: read from a plain archive, nothing would count as changed.
    CManifest real;
    ASSERT_TRUE(real.read_Local(project(), site.wide()));
    work.file("real.txt", real.to_Text());
    // A Python expression, not a value. newline='' keeps Python from turning each \r\n into \n, so
    // the archive holds the manifest's text unchanged.
    const std::string text = "open(sys.argv[2], newline='').read()";
    const std::vector<std::string> all = {"images/up.gif", "index.html", "persons/d00/p1.html"};
    struct Case {
        const char* what;
        std::string entries;
        std::vector<std::string> changed;
    };
    // The first case shows that the true text, once accepted, leaves nothing changed. Where the
    // same text comes under a climbing name or with 65 MB of spaces behind it, getting all files
    // back therefore proves that it was not used. In the last case the manifest may be read, but
    // it names none of the project's files.
    const Case cases[] = {
        {"the true manifest, for comparison", "z.writestr('zzz.txt', " + text + ")\n", {}},
        {"climbing names",
         "z.writestr('../x', 'x')\nz.writestr('../../zzz.txt', " + text +
             ")\nz.writestr('/abs/zzz.txt', 'a')\n",
         all},
        {"manifest larger than the limit", "z.writestr('zzz.txt', " + text + " + ' ' * (65 << 20))\n", all},
        {"other entries beside a manifest that lists nothing of ours",
         "z.writestr('index.html', 'planted')\nz.writestr('zzz.txt', '1\\r\\nunknown.html\\t1\\r\\n')\n",
         all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string archive = make_Archive(c.entries);
        EXPECT_EQ(changed(archive), c.changed);
        // Stricter than looking outside the unpacking folder: whatever was unpacked under TMPDIR
        // must be gone as well.
        EXPECT_EQ(strays(), std::vector<std::string>{});
        // The page must still be the one from SetUp, not the 'planted' entry of the last archive.
        EXPECT_EQ(site.read("index.html"), "<p>home</p><!-- footer -->10:00");
    }
}

}  // namespace
