// The Graphviz streams: one base that locates Graphviz at construction and tells its version, and one layout
// stream per program.
#include "Pixelon/services/tools/GraphvizStreams.h"

#include <string>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/services/tools/QueryFactory.h"
#include "Pixelon/services/tools/RegistryKey.h"
#include "Pixelon/services/tools/ToolStream.h"
#include "model/IConfigurable.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"
#include "platform/win/path.h"
#include "platform/win/process.h"

namespace pixelon {

namespace {

// Runs an installed Graphviz through one process stream that serves both the layouts and the
// version query. The constructor of CDot finds the folder, makes that stream and keeps it twice:
// as the held stream that carries the data, and as control_, which takes the command. get_Version
// runs dot with its output split into lines for CDotVersionParser, then answers from the stored
// numbers. That query changes the command and the output channel, so CLayoutStream sets both again
// at each reset before it passes the target on. A failed search is kept as a state that the
// getters report.
constexpr HRESULT kUnknown = 1;
constexpr char16_t kGraphvizKey[] = u"SOFTWARE\\ATT\\Graphviz";
constexpr char16_t kInstallPath[] = u"InstallPath";
constexpr char16_t kDotProgram[] = u"bin/dot";

// Writes major, minor and build to the pointers given; beta is never set.
void write_Version(const int (&version)[3], int* major, int* minor, int* build, bool* beta) {
    // A caller may pass null for a part it does not want.
    if (major) *major = version[0];
    if (minor) *minor = version[1];
    if (build) *build = version[2];
    if (beta) *beta = false;
}

// The line handler of "dot -V": keeps the numbers after the word "version" of the last line that has it.
struct IDotVersionSink : ILineSink {
    TAV_INTERFACE(IDotVersionSink, IUnknown, "5B0D7C1E-2F4A-4B9E-9C3D-6E1A8F2B4C70")
};

class CDotVersionParser final : public com::ComObject<IDotVersionSink, IRemoteVersion> {
public:
    // A line without the word is skipped; the next lines are still read.
    HRESULT on_Line(const char16_t* line, ULONG length) override {
        return com::guard([&] {
            const std::u16string lower = text::to_Lower(std::u16string_view(line, length));
            const std::size_t at = lower.find(u"version");
            if (at == std::u16string::npos) return S_OK;
            log_Note("Pixelon", [&] { return "Dot Version: " + text::to_Utf8(lower.substr(at)); });
            int numbers[3] = {};
            // 7 is the length of "version". From "dot - graphviz version 2.43.0 (0)" the rest is "
            // 2.43.0 (0)"; %d skips the blank, and the scan gives 2, 43 and 0.
            const std::u16string rest = lower.substr(at + 7);
            const int read = text::scan(rest.c_str(), u"%d.%d.%d", &numbers[0], &numbers[1], &numbers[2]);
            // One number is enough: "version 12" becomes 12.0.0. A line that has the word but no
            // number sets E_FAIL, even when an earlier line was read well.
            state_ = read >= 1 ? S_OK : E_FAIL;
            for (int i = 0; i < 3; ++i)
                version_[i] = i < read ? numbers[i] : 0;
            return S_OK;
        });
    }
    HRESULT reset_Lines(IStream*) override { return S_OK; }
    HRESULT end_Lines() override { return S_OK; }

    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override {
        // Until a line with the word has arrived this is E_INVALIDARG, and the caller's numbers
        // stay untouched.
        if (FAILED(state_)) return state_;
        write_Version(version_, major, minor, build, beta);
        return S_OK;
    }
    HRESULT get_Path(const char16_t** path) override { return E_NOTIMPL; }

private:
    // No line with a version seen yet.
    HRESULT state_ = E_INVALIDARG;
    int version_[3] = {};
};

// The path of a program below a folder; STG_E_FILENOTFOUND when it is missing or a folder.
HRESULT program_In(const std::u16string& folder, const char16_t* file, std::u16string& path) {
    char16_t buffer[MAX_PATH] = {};
    // PathCombineW fails when the joined path does not fit into MAX_PATH. PathFileExistsW is also
    // true for a folder, hence the third test. path is written only on success.
    if (!PathCombineW(buffer, folder.c_str(), file) || !PathFileExistsW(buffer) || PathIsDirectoryW(buffer))
        return STG_E_FILENOTFOUND;
    path = buffer;
    return S_OK;
}

// The folder above the one of "dot" on PATH; empty when it is not there.
std::u16string folder_OnPath() {
    std::u16string dot = win::find_Program(u"dot");
    if (dot.empty()) return {};
    dot.push_back(u'\0');
    // The first call takes off the file name and the second the folder: C:\Graphviz\bin\dot.exe
    // becomes C:\Graphviz, below which kDotProgram is looked up again. The calls cut the text in
    // place without changing the string's size, so the return copies up to the first null.
    PathRemoveFileSpecW(dot.data());
    PathRemoveFileSpecW(dot.data());
    return std::u16string(dot.c_str());
}

class CDot : public com::ComExtension<CToolStream, IRemoteVersion, IStringable, IConfigurable> {
public:
    CDot(IStream* target, ULONG bufferSize) {
        // The guard turns an exception into an HRESULT, so the object is made even without
        // Graphviz, and Configure can still be reached to choose a folder.
        locate_ = com::guard([&] { return locate_Graphviz(target, bufferSize); });
        if (FAILED(locate_)) log_Error("Pixelon", "Unable to locate GraphViz.");
    }

    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override {
        // Without any pointer the call only asks whether Graphviz was found, and no program is
        // started for that.
        if (!major && !minor && !build && !beta) return locate_;
        // The result replaces kUnknown, success or failure, so later calls do not run dot again
        // unless Configure has reset the state.
        if (versionState_ == kUnknown) versionState_ = com::guard([&] { return determine_Version(); });
        if (FAILED(versionState_)) return versionState_;
        write_Version(version_, major, minor, build, beta);
        return versionState_;
    }
    HRESULT get_Path(const char16_t** path) override {
        if (!path) return E_POINTER;
        // On failure *path keeps the caller's value, so the result must be tested first. The
        // pointer leads into dotPath_ and ends with this object.
        if (!FAILED(locate_)) *path = dotPath_.c_str();
        return locate_;
    }
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = u"ATT Graphviz";
        return S_OK;
    }

    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    // The user chooses the Graphviz folder; a new object finds it.
    bool Configure(HWND owner, IUnknown*, LONG_PTR) override {
        GeneralRef general;
        if (!general) return false;
        const char16_t* chosen = general->get_FolderName(u"ATT Graphviz", installFolder_.c_str(), owner);
        if (!chosen || !PathIsDirectoryW(chosen)) return false;
        const std::u16string folder(chosen);
        HKEY key = nullptr;
        // Creates the key or opens the one that is there. Writing below HKEY_LOCAL_MACHINE
        // normally needs administrator rights; without them the method answers false.
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kGraphvizKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        // REG_SZ data is counted in bytes with its closing null: "C:\Graphviz" has 11 characters,
        // so (11 + 1) * 2 = 24 bytes are written.
        const LSTATUS written =
            RegSetValueExW(key, kInstallPath, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
        if (written != ERROR_SUCCESS) return false;
        versionState_ = locate_ = kUnknown;
        return true;
    }

protected:
    IProcessStream* get_Control() const { return control_.Get(); }
    const std::u16string& get_InstallFolder() const { return installFolder_; }

private:
    HRESULT locate_Graphviz(IStream* target, ULONG bufferSize) {
        std::u16string folder;
        RegistryKey key;
        if (key.open(HKEY_LOCAL_MACHINE, kGraphvizKey) == ERROR_SUCCESS) {
            DWORD type = 0, size = 0;
            // The first query asks only for the size. A key without InstallPath ends the search
            // here; PATH is tried only when the key itself cannot be opened.
            if (RegQueryValueExW(key.get(), kInstallPath, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                return STG_E_PATHNOTFOUND;
            // Registry text need not end in a null. The extra character, already zero, closes it:
            // 24 bytes give a buffer of 13 characters.
            std::u16string value(size / sizeof(char16_t) + 1, u'\0');
            if (RegQueryValueExW(key.get(), kInstallPath, nullptr, &type,
                                 reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
                return STG_E_FILENOTFOUND;
            folder = text::view(value.c_str());
        } else {
            folder = folder_OnPath();
        }
        char16_t full[MAX_PATH] = {};
        const DWORD length = folder.empty() ? 0 : GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr);
        // GetFullPathNameW answers 0 on failure and the size it would need when the buffer is too
        // small, so a length of MAX_PATH or more means that full holds no usable path.
        if (length == 0 || length >= MAX_PATH || !PathIsDirectoryW(full) || !PathFileExistsW(full))
            return STG_E_PATHNOTFOUND;
        // Stored before dot is looked for, so a folder without the program can still be the
        // starting folder in Configure.
        installFolder_ = full;
        const HRESULT hr = program_In(installFolder_, kDotProgram, dotPath_);
        if (FAILED(hr)) return hr;
        ComPtr<IResettableStream> process;
        com::check(
            CreateResettableProcessStream(process.GetAddressOf(), target, nullptr, nullptr, bufferSize));
        // Reached only once the folder and dot are known, so after an earlier failure control_
        // stays null; locate_Program tests for that.
        com::check(process->QueryInterface(IID_PPV_ARGS(control_.GetAddressOf())));
        set_Held(process.Get());
        return S_OK;
    }

    // Runs "dot -V" to its end and reads the version from what it prints.
    HRESULT determine_Version() {
        if (FAILED(locate_)) return locate_;
        if (!get_Held() || dotPath_.empty()) return E_POINTER;
        ComPtr<CDotVersionParser> parser = com::make_object<CDotVersionParser>();
        ComPtr<IResettableWriter> lines;
        com::check(CreateLineParser(lines.GetAddressOf(), parser.Get()));
        ComPtr<IResettableStream> decoder;
        // The program's bytes go into decoder, which feeds the line parser, which calls on_Line of
        // parser. They are linked from the last receiver back to the first.
        com::check(CreateResettableWriterStream(decoder.GetAddressOf(), lines.Get(), nullptr, 512));
        com::check(control_->set_Command(dotPath_.c_str(), u"-V"));
        // dot prints its version on standard error.
        com::check(control_->use_StdOut(FALSE));
        HRESULT hr = decoder->reset_Stream(nullptr);
        if (SUCCEEDED(hr)) hr = get_Held()->reset_Stream(decoder.Get());
        // Both closes come before any result is checked, because a failed check leaves the method
        // at once: standard output must be selected again and the decoder ended first. The close
        // of the held stream comes before that of the decoder, which receives its output.
        const HRESULT closed = get_Held()->close_Stream();
        control_->use_StdOut(TRUE);
        const HRESULT ended = decoder->close_Stream();
        com::check(hr);
        com::check(closed);
        com::check(ended);
        // Fails when dot ran but printed no readable version; get_Version then stores that
        // failure.
        com::check(parser->get_Version(&version_[0], &version_[1], &version_[2], nullptr));
        return S_OK;
    }

    std::u16string installFolder_;
    std::u16string dotPath_;
    HRESULT locate_ = kUnknown;
    HRESULT versionState_ = kUnknown;
    int version_[3] = {};
    ComPtr<IProcessStream> control_;
};

// A stream that runs one layout program with the output format "plain".
class CLayoutStream final : public CDot {
public:
    CLayoutStream(IStream* target, ULONG bufferSize, const char16_t* programFile)
        : CDot(target, bufferSize), programFile_(programFile) {}

    // The program is looked up at the first reset, not at construction, so a missing one shows up
    // here and not in the factory.
    HRESULT reset_Stream(IStream* target) override {
        if (programState_ == kUnknown) programState_ = com::guard([&] { return locate_Program(); });
        if (FAILED(programState_)) return programState_;
        return com::guard([&] {
            // Set at each reset, since a version query in between leaves "-V" as the command of
            // the same process stream.
            com::check(get_Control()->set_Command(program_.c_str(), u"-Tplain"));
            com::check(get_Control()->use_StdOut(TRUE));
            return CDot::reset_Stream(target);
        });
    }

private:
    // Once: a failure stays for the life of the object.
    HRESULT locate_Program() {
        if (!get_Control() || !get_Held()) return E_POINTER;
        if (get_InstallFolder().empty()) return STG_E_PATHNOTFOUND;
        return program_In(get_InstallFolder(), programFile_, program_);
    }

    // Only the pointer is kept, so the text must outlive the object; the factories pass literals.
    const char16_t* programFile_;
    HRESULT programState_ = kUnknown;
    std::u16string program_;
};

}  // namespace

}  // namespace pixelon

extern "C" {

// Succeeds without Graphviz too, as long as the object has the interface asked for; the state
// comes out through get_Version and get_Path.
HRESULT CreateGraphVizStream(REFIID iid, void** out, IStream* target, ULONG bufferSize) {
    return pixelon::answer_Query<pixelon::CDot>(iid, out, target, bufferSize);
}
HRESULT CreateGraphVizDotStream(REFIID iid, void** out, IStream* target, ULONG bufferSize) {
    return pixelon::answer_Query<pixelon::CLayoutStream>(iid, out, target, bufferSize, u"bin/dot");
}
HRESULT CreateGraphVizNeatoStream(REFIID iid, void** out, IStream* target, ULONG bufferSize) {
    return pixelon::answer_Query<pixelon::CLayoutStream>(iid, out, target, bufferSize, u"bin/neato");
}
HRESULT CreateGraphVizFdpStream(REFIID iid, void** out, IStream* target, ULONG bufferSize) {
    return pixelon::answer_Query<pixelon::CLayoutStream>(iid, out, target, bufferSize, u"bin/fdp");
}
HRESULT CreateGraphVizCircoStream(REFIID iid, void** out, IStream* target, ULONG bufferSize) {
    return pixelon::answer_Query<pixelon::CLayoutStream>(iid, out, target, bufferSize, u"bin/circo");
}
HRESULT CreateGraphVizTwopiStream(REFIID iid, void** out, IStream* target, ULONG bufferSize) {
    return pixelon::answer_Query<pixelon::CLayoutStream>(iid, out, target, bufferSize, u"bin/twopi");
}

}  // extern "C"
