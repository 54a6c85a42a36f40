// The Ghostscript streams: locating the program through its installation keys or PATH, the command line it
// gets, the EPS line filter (over stand-in programs that echo their input), and real conversions checked by
// pdfinfo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Pixelon/services/tools/Eps2PdfStream.h"
#include "Pixelon/services/tools/GhostscriptStreams.h"
#include "platform/registry/registry.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/process.h"

namespace {

using tavtest::CMemoryStream;
using tavtest::TempFolder;

// Sets an environment variable for the life of the object.
class CScopedVariable {
public:
    // Copies the old value before the change, because the pointer from getenv may become invalid
    // with setenv. The name is kept as a pointer and must outlive the object; a literal does.
    CScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist is removed again, while one that existed with an empty value
    // gets that empty value back; the optional keeps the two apart.
    ~CScopedVariable() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a later change.
    CScopedVariable(const CScopedVariable&) = delete;
    CScopedVariable& operator=(const CScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

enum class Root { User, Machine };
enum class Key { Gpl, Afpl };

// One installation to set up. With libraryExists false, the key still names a library but the file
// is not there.
struct Installed {
    Root root;
    Key key;
    const char* version;
    bool libraryExists;
};

// Supplies the registry and the folder in which the tests set up their installations. The usual
// course is install, then creating a stream, then run, which feeds the stream and collects the
// output. A test that needs PATH as the source simply leaves out install.
class Ghostscript : public ::testing::Test {
protected:
    // An installation in the folder named after root, key and version whose program writes its arguments,
    // one a line, into the file "args" beside it and copies its input to its output.
    std::string install(const Installed& entry, const std::string& script = echo_Script()) {
        // For example user-gpl-8.54, so that the path reported by a stream shows which
        // installation was chosen.
        const std::string name = std::string(entry.root == Root::User ? "user" : "machine") +
                                 (entry.key == Key::Gpl ? "-gpl-" : "-afpl-") + entry.version;
        if (entry.libraryExists) folder_.file(name + "/libgs.so", "");
        const std::string program = folder_.file(name + "/gs", script);
        // The file is written as plain text and needs the execute permission before it can be
        // started.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const std::u16string key = std::u16string(entry.key == Key::Gpl ? u"SOFTWARE\\GPL Ghostscript"
                                                                        : u"SOFTWARE\\AFPL Ghostscript") +
                                   u"\\" + text::widen(entry.version);
        HKEY handle = nullptr;
        EXPECT_EQ(RegCreateKeyExW(entry.root == Root::User ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                                  key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        set_String(handle, u"GS_DLL", folder_.wide(name + "/libgs.so"));
        // The search path contains an empty element, a folder that does not exist and its own
        // folder twice. The command line test depends on exactly this mixture.
        set_String(handle, u"GS_LIB",
                   folder_.wide(name) + u";;" + folder_.wide("missing") + u";" + folder_.wide(name));
        RegCloseKey(handle);
        return folder_.path(name);
    }

    // The script finds its folder through $0, so each installation has its own args file. The
    // quoted "$@" keeps an argument with blanks on one line, which makes the number of lines the
    // number of arguments.
    static std::string echo_Script() {
        return "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\nexec cat\n";
    }

    // The size of a REG_SZ value is given in bytes and includes the terminating zero: a text of 4
    // characters is stored as (4 + 1) * 2 = 10 bytes.
    static void set_String(HKEY key, const char16_t* name, const std::u16string& value) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    }

    // Runs the stream over the input pieces; the output and the result of the close.
    static std::pair<std::string, HRESULT> run(IResettableStream* stream,
                                               const std::vector<std::string>& pieces) {
        // Connects the output, writes the pieces one by one, so that a test can place a write
        // boundary inside a line, and closes. The text is taken only after the close, because the
        // EPS stream still sends its closing text there and the program may still be writing.
        auto output = tavtest::memory_Stream();
        EXPECT_EQ(stream->reset_Stream(output.Get()), S_OK);
        for (const std::string& piece : pieces) {
            ULONG written = 0;
            EXPECT_EQ(stream->Write(piece.data(), ULONG(piece.size()), &written), S_OK);
            EXPECT_EQ(written, piece.size());
        }
        const HRESULT closed = stream->close_Stream();
        return {output->text(), closed};
    }

    // The value of one field of what pdfinfo says.
    static std::string field(const std::string& info, const std::string& name) {
        // Takes the text after the colon and its padding up to the end of the line. A field that
        // is absent gives an empty string, which then fails the comparison.
        const std::size_t at = info.find(name + ":");
        if (at == std::string::npos) return {};
        const std::size_t start = info.find_first_not_of(' ', at + name.size() + 1);
        return info.substr(start, info.find('\n', start) - start);
    }

    static std::string pdf_Info(const std::string& pdf, TempFolder& folder) {
        const std::string file = folder.file("out.pdf", pdf);
        // Error messages are merged into the result, so a failing test prints them along with the
        // info.
        return tavtest::run_Shell("pdfinfo '" + file + "' 2>&1");
    }

    tavtest::TestRegistry registry_;
    TempFolder folder_{"tav-ghostscript"};
};

ComPtr<IResettableStream> pdf_Stream() {
    ComPtr<IResettableStream> stream;
    EXPECT_EQ(CreatePdfStream(&stream, nullptr, 0), S_OK);
    return stream;
}

ComPtr<IResettableStream> eps_Stream() {
    ComPtr<IResettableStream> stream;
    EXPECT_EQ(CreateEps2PdfStream(&stream, nullptr, 0), S_OK);
    return stream;
}

std::pair<std::string, std::string> version_And_Path(IUnknown* stream) {
    ComPtr<IRemoteVersion> version;
    EXPECT_EQ(stream->QueryInterface(IID_PPV_ARGS(&version)), S_OK);
    // Start values that no correct answer has, so an output that was not written is noticed. Build
    // is expected to be 0 and beta false, as the version consists of two numbers.
    int major = -1, minor = -1, build = -1;
    bool beta = true;
    EXPECT_EQ(version->get_Version(&major, &minor, &build, &beta), S_OK);
    EXPECT_EQ(build, 0);
    EXPECT_FALSE(beta);
    const char16_t* path = nullptr;
    EXPECT_EQ(version->get_Path(&path), S_OK);
    return {std::to_string(major) + "." + std::to_string(minor), text::to_Utf8(text::view(path))};
}

TEST_F(Ghostscript, TheFirstKeyWithAUsableVersionWins) {
    struct Case {
        const char* name;
        std::vector<Installed> installed;
        std::size_t winner;  // index into installed
        const char* version;
    };
    // The root counts most, then the product, then the version: a user's AFPL 8.50 beats a
    // machine's GPL 9.10, and GPL 8.54 beats AFPL 8.60. Only within one key does the highest
    // version win, with 8.54 above 8.5 because 54 is greater than 5. The last case shows that the
    // minor part is read as a number, so 8.05 is reported as 8.5.
    const Case cases[] = {
        {"GPL before AFPL",
         {{Root::User, Key::Gpl, "8.54", true}, {Root::User, Key::Afpl, "8.60", true}},
         0,
         "8.54"},
        {"a missing library is skipped",
         {{Root::Machine, Key::Gpl, "8.60", false}, {Root::Machine, Key::Gpl, "8.15", true}},
         1,
         "8.15"},
        {"user before machine",
         {{Root::Machine, Key::Gpl, "9.10", true}, {Root::User, Key::Afpl, "8.50", true}},
         1,
         "8.50"},
        {"the highest version of a key",
         {{Root::User, Key::Gpl, "8.5", true},
          {Root::User, Key::Gpl, "8.54", true},
          {Root::User, Key::Gpl, "7.9", true}},
         1,
         "8.54"},
        {"8.05", {{Root::User, Key::Gpl, "8.05", true}}, 0, "8.5"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh registry for each case. If the user's GPL 8.54 of the first case remained, it
        // would win over the machine's entries in the second.
        tavtest::TestRegistry registry;
        std::vector<std::string> folders;
        for (const Installed& entry : test.installed)
            folders.push_back(install(entry));
        ComPtr<IRemoteVersion> stream;
        ASSERT_EQ(CreateGhostScript(IID_PPV_ARGS(&stream)), S_OK);
        const auto [version, path] = version_And_Path(stream.Get());
        EXPECT_EQ(version, test.version);
        EXPECT_EQ(path, folders[test.winner] + "/gs");
    }
}

TEST_F(Ghostscript, CommandLineOfEachStream) {
    const std::string folder = install({Root::User, Key::Gpl, "9.0", true});
    // The program reads from standard input and writes its result to standard output, both given
    // as "-". Its messages are therefore sent elsewhere through -sstdout, or they would mix with
    // the result. The target of the messages may vary, so only the start of that argument is
    // compared.
    const std::string messages = "-sstdout=", tail = "-sOutputFile=-\n-q\n-f\n-\n";
    // The search path skips the empty element and the missing folder.
    const std::string search = "-I" + folder + ";" + folder + ";\n";
    const std::string pdf =
        "-dNOPAUSE\n-dBATCH\n-dSAFER\n-q\n-dUseFlateCompression=true\n-sDEVICE=pdfwrite\n"
        "-dCompatibilityLevel=1.4\n-dDOPDFMARKS\n";
    const std::string bitmap = "-dNOPAUSE\n-dBATCH\n-dSAFER\n-q\n";
    struct Case {
        const char* name;
        ComPtr<IResettableStream> stream;
        std::string device;
    };
    std::vector<Case> cases;
    {
        ComPtr<IResettableStream> plain, sized = pdf_Stream(), smooth, rough;
        EXPECT_EQ(CreateGhostScript(IID_PPV_ARGS(&plain)), S_OK);
        ComPtr<IPageSize> size;
        ASSERT_EQ(sized->QueryInterface(IID_PPV_ARGS(&size)), S_OK);
        // The size is passed on as a number of dots, together with a fixed resolution. At 2540
        // dots per inch one dot is 0.01 mm, so 21000 x 29700 means 210 x 297 mm.
        EXPECT_EQ(size->set_Size(21000, 29700), S_OK);
        ComPtr<IPageSize> none;
        // The EPS stream offers the page size interface as the PDF stream does; the bitmap stream,
        // checked below, does not.
        EXPECT_EQ(eps_Stream()->QueryInterface(IID_PPV_ARGS(&none)), S_OK);
        EXPECT_EQ(CreateBitmapStream(&smooth, nullptr, TRUE, 0), S_OK);
        EXPECT_EQ(CreateBitmapStream(&rough, nullptr, FALSE, 0), S_OK);
        EXPECT_EQ(smooth->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
        ComPtr<IResettableStream> widthOnly = pdf_Stream();
        ASSERT_EQ(widthOnly->QueryInterface(IID_PPV_ARGS(&size)), S_OK);
        // One dimension without the other is not used: the command line must then carry neither -g
        // nor -r.
        EXPECT_EQ(size->set_Size(21000, 0), S_OK);
        cases = {
            {"plain", plain, ""},
            {"pdf", pdf_Stream(), pdf},
            {"pdf sized", sized, pdf + "-g21000x29700\n-r2540x2540\n"},
            {"pdf without height", widthOnly, pdf},
            {"eps", eps_Stream(), pdf + "-dAutoRotatePages=/None\n"},
            {"smooth bitmap", smooth, bitmap + "-dTextAlphaBits=4\n-dGraphicsAlphaBits=4\n-sDEVICE=ppmraw\n"},
            {"rough bitmap", rough, bitmap + "-dTextAlphaBits=1\n-dGraphicsAlphaBits=1\n-sDEVICE=ppmraw\n"}};
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto [output, closed] = run(test.stream.Get(), {"%!PS\n"});
        EXPECT_EQ(closed, S_OK);
        // The args file is overwritten by each run, so it is read directly after the run that
        // wrote it. By then close_Stream has waited for the program.
        const std::string arguments = TempFolder::read_File(folder + "/args");
        ASSERT_EQ(arguments.rfind(search + test.device + messages, 0), 0u) << arguments;
        EXPECT_EQ(arguments.substr(arguments.size() - tail.size()), tail);
        // The message file is one argument of its own.
        EXPECT_EQ(std::count(arguments.begin(), arguments.end(), '\n'),
                  std::count(search.begin(), search.end(), '\n') +
                      std::count(test.device.begin(), test.device.end(), '\n') + 5);
    }
}

TEST_F(Ghostscript, EpsBoundingBoxIsRewritten) {
    install({Root::User, Key::Gpl, "9.0", true});
    // What the box 10 20 110 220 turns into: the width is 110 - 10 = 100 and the height 220 - 20 =
    // 200. The page gets this size, and the drawing is moved by -10 and -20 so that the lower left
    // corner of the box becomes the origin.
    const std::string box =
        "%%BoundingBox: 0 0 100.000000 200.000000\n<< /PageSize [100.000000 200.000000 ] >> "
        "setpagedevice\ngsave -10.000000 -20.000000 translate\n";
    // Sent at the close in each case, also when no box was rewritten.
    const std::string closing = "\ngrestore\n";
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string expected;
    };
    // The first box with numbers is rewritten; (atend) does not count as one, and later boxes pass
    // unchanged. A line can be judged only once its end has arrived, so a box spread over several
    // writes is put together first. Whatever is left without a line end goes out as it is at the
    // close, even if it is a box.
    const Case cases[] = {
        {"whole box",
         {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 220\nshowpage\n"},
         "%!PS-Adobe-3.0 EPSF-3.0\n" + box + "showpage\n" + closing},
        {"box split between writes",
         {"%!PS\n%%BoundingBox: 10 2", "0 110 220\nrest\n"},
         "%!PS\n" + box + "rest\n" + closing},
        {"line longer than a write", {"%%Bound", "ingBox:", " 10 20", " 110 220", "\n"}, box + closing},
        {"atend then the box",
         {"%%BoundingBox: (atend)\nx\n%%BoundingBox: 10 20 110 220\n%%BoundingBox: 1 2 3 4\n"},
         "%%BoundingBox: (atend)\nx\n" + box + "%%BoundingBox: 1 2 3 4\n" + closing},
        {"no box", {"%!PS\nshowpage\n"}, "%!PS\nshowpage\n" + closing},
        {"last line without an end", {"%!PS\nshow", "page"}, "%!PS\nshowpage" + closing},
        {"a box without a line end stays as it is",
         {"%%BoundingBox: 10 20 110 220"},
         "%%BoundingBox: 10 20 110 220" + closing},
    };
    // One object serves all cases, so reset_Stream has to clear the line in progress as well as
    // the fact that a box was seen; otherwise the box of the second case would pass unchanged.
    ComPtr<IResettableStream> stream = eps_Stream();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each run starts afresh on the same object.
        const auto [output, closed] = run(stream.Get(), test.pieces);
        EXPECT_EQ(closed, S_OK);
        EXPECT_EQ(output, test.expected);
    }
}

TEST_F(Ghostscript, MissingGhostscriptFailsCleanly) {
    // With PATH empty and nothing installed in the test registry, neither way of finding the
    // program succeeds. The old PATH returns when the test ends.
    CScopedVariable path("PATH", "");
    ComPtr<IResettableStream> plain, eps = eps_Stream();
    ASSERT_EQ(CreateGhostScript(IID_PPV_ARGS(&plain)), S_OK);
    for (IResettableStream* stream : {plain.Get(), eps.Get()}) {
        auto output = tavtest::memory_Stream();
        EXPECT_EQ(stream->reset_Stream(output.Get()), E_FAIL);
        ComPtr<IRemoteVersion> version;
        ASSERT_EQ(stream->QueryInterface(IID_PPV_ARGS(&version)), S_OK);
        int major = -1, minor = -1, build = -1;
        bool beta = true;
        // S_FALSE is a success code, and the outputs are still filled, with zeros and false. A
        // caller that checks with SUCCEEDED alone would read this as version 0.0.
        EXPECT_EQ(version->get_Version(&major, &minor, &build, &beta), S_FALSE);
        EXPECT_EQ(major + minor + build, 0);
        EXPECT_FALSE(beta);
        const char16_t* program = u"x";
        EXPECT_TRUE(FAILED(version->get_Path(&program)));
        EXPECT_EQ(program, nullptr);
        ComPtr<IStringable> name;
        ASSERT_EQ(stream->QueryInterface(IID_PPV_ARGS(&name)), S_OK);
        const char16_t* text = nullptr;
        EXPECT_EQ(name->get_String(&text), S_OK);
        // The name does not depend on an installation having been found.
        EXPECT_EQ(text::view(text), u"AFPL Ghostscript");
    }
    // Nothing ran: the EPS stream's closing text cannot go anywhere, which its close reports.
    EXPECT_TRUE(FAILED(eps->close_Stream()));
    // The plain stream has nothing of its own to send, so closing it succeeds even though the
    // reset failed.
    EXPECT_EQ(plain->close_Stream(), S_OK);
}

TEST_F(Ghostscript, FailingProgramFailsTheRun) {
    struct Case {
        const char* name;
        std::string script;
        bool starts;
    };
    // The two failures appear in different places: a program that cannot be started already fails
    // reset_Stream, while an error exit is known only at close_Stream. The first script reads all
    // its input before it ends, so that Write itself has a reader and succeeds.
    const Case cases[] = {{"ends with an error", "#!/bin/sh\ncat >/dev/null\nexit 1\n", true},
                          {"cannot be started", "no program", false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        tavtest::TestRegistry registry;
        const std::string folder = install({Root::User, Key::Gpl, "9.0", true}, test.script);
        // Taken away after install, which makes every program executable.
        if (!test.starts) std::filesystem::permissions(folder + "/gs", std::filesystem::perms::owner_read);
        ComPtr<IResettableStream> stream = pdf_Stream();
        auto output = tavtest::memory_Stream();
        const HRESULT reset = stream->reset_Stream(output.Get());
        if (!test.starts) {
            EXPECT_TRUE(FAILED(reset));
            continue;
        }
        ASSERT_EQ(reset, S_OK);
        // The count of written bytes may be left out with a null pointer.
        EXPECT_EQ(stream->Write("%!PS\n", 5, nullptr), S_OK);
        EXPECT_EQ(stream->close_Stream(), E_FAIL);
    }
}

// The installed Ghostscript, found on PATH.
class RealGhostscript : public Ghostscript {
protected:
    // No installation is set up for these tests, so the registry of the fixture offers none and
    // the search has to go on to PATH.
    void SetUp() override { TAV_NEED_TOOLS("gs"); }
};

TEST_F(RealGhostscript, PostScriptBecomesPdfOfThePageSize) {
    TAV_NEED_TOOLS("pdfinfo");
    ComPtr<IResettableStream> stream = pdf_Stream();
    ComPtr<IPageSize> size;
    ASSERT_EQ(stream->QueryInterface(IID_PPV_ARGS(&size)), S_OK);
    ASSERT_EQ(size->set_Size(21000, 29700), S_OK);
    const auto [pdf, closed] =
        run(stream.Get(), {"%!PS\nnewpath 100 100 moveto 300 400 lineto stroke\n", "showpage\n"});
    EXPECT_EQ(closed, S_OK);
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const std::string info = pdf_Info(pdf, folder_);
    EXPECT_EQ(field(info, "Pages"), "1") << info;
    // The points follow from the size in hundredths of a millimetre: 21000 / 2540 * 72 = 595.28
    // and 29700 / 2540 * 72 = 841.89.
    EXPECT_EQ(field(info, "Page size"), "595.28 x 841.89 pts (A4)") << info;
}

TEST_F(RealGhostscript, EpsBecomesPdfOfItsBox) {
    TAV_NEED_TOOLS("pdfinfo");
    // The first piece ends in the middle of the box line, so the real conversion also depends on
    // lines being joined across writes.
    const auto [pdf, closed] =
        run(eps_Stream().Get(), {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 50 60 ", "250 160\n",
                                 "newpath 60 70 moveto 240 150 lineto stroke\nshowpage\n"});
    EXPECT_EQ(closed, S_OK);
    const std::string info = pdf_Info(pdf, folder_);
    // The box gives 250 - 50 = 200 by 160 - 60 = 100 points; the default page size must not show.
    EXPECT_EQ(field(info, "Page size"), "200 x 100 pts") << info;
}

TEST_F(RealGhostscript, VersionAndPostScriptErrors) {
    ComPtr<IResettableStream> stream = pdf_Stream();
    const auto [version, path] = version_And_Path(stream.Get());
    EXPECT_EQ(path, text::to_Utf8(win::find_Program(u"gs")));
    // stoi stops at the point, so this compares the major version alone.
    EXPECT_GE(std::stoi(version), 8) << version;
    // A PostScript error stops the program: the run fails.
    const auto [pdf, closed] = run(stream.Get(), {"%!PS\nnosuchoperator\n"});
    EXPECT_EQ(closed, E_FAIL);
}

}  // namespace
