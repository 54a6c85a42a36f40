// The Java stream proxy: a child-process stream that runs the installed Java launcher with a class path and
// reports the runtime's version, which the launcher prints to its standard error when asked with -version.
#include <string>

#include "platform/com/ComExtension.h"
#include "platform/text/text.h"
#include "platform/win/path.h"
#include "platform/win/process.h"
#include "streams/Guard.h"
#include "streams/JavaRuntime.h"
#include "streams/StreamLog.h"
#include "streams/java.h"

namespace streams {

namespace {

// Means that no version is known yet. The value is a success code, so FAILED does not catch it;
// callers must compare with S_OK.
constexpr HRESULT kOpen = 1;

// The line sink that finds the version in the launcher's output.
struct IJavaVersionSink : ILineSink {
    TAV_INTERFACE(IJavaVersionSink, IUnknown, "9A1B2942-7D1B-4C6C-849C-3516EE7EFDB1")
};

// A suffix is cut off at the hyphen: "1.2.3-x" is read as "1.2.3".
bool ends_Version(char16_t c) {
    return c == u'-' || c == u'"' || c == u' ' || c == u'\t';
}

// The leading digits of a part (0 when there are none).
int number_Of(std::u16string_view part) {
    // Only digits reach parse_Long, so a part such as "3x" gives 3 and "x3" gives 0.
    std::size_t end = 0;
    while (end < part.size() && part[end] >= u'0' && part[end] <= u'9')
        ++end;
    return end == 0 ? 0 : static_cast<int>(text::parse_Long(part.substr(0, end)));
}

// Picks the version out of the launcher's output, line by line. The first line with a version
// wins; after it, further lines are skipped until reset_Lines.
class CJavaVersionHandler final : public com::ComObject<IJavaVersionSink, IRemoteVersion> {
public:
    HRESULT on_Line(const char16_t* line, ULONG length) override {
        if (status_ == S_OK || !line) return S_OK;
        return guard([&] {
            // Lower case lets the labels match in whatever case they are printed. The digits and
            // separators of the version are not affected.
            line_ = text::to_Lower(std::u16string_view(line, length));
            std::size_t at = line_.npos;
            for (std::u16string_view label : {u"java version", u"openjdk version"}) {
                if (at = line_.find(label); at != line_.npos) {
                    at += label.size();
                    break;
                }
            }
            if (at == line_.npos) return S_OK;
            std::size_t quote = line_.find(u'"', at);
            if (quote == line_.npos) return S_OK;
            // The version starts after the first quote that follows the label. From java version
            // "1.2.3_4" the text 1.2.3_4 is taken; a line that ends without a closing quote is
            // read to its end.
            std::size_t end = quote + 1;
            while (end < line_.size() && !ends_Version(line_[end]))
                ++end;
            take_Version(std::u16string_view(line_).substr(quote + 1, end - quote - 1));
            return S_OK;
        });
    }
    HRESULT reset_Lines(IStream* target) override {
        // Before the first reset the status is E_INVALIDARG; from here on kOpen says that the run
        // has shown no version so far.
        status_ = kOpen;
        major_ = minor_ = build_ = 0;
        return S_OK;
    }
    HRESULT end_Lines() override { return S_OK; }

    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override {
        if (status_ == S_OK) {
            if (major) *major = major_;
            if (minor) *minor = minor_;
            if (build) *build = build_;
            if (beta) *beta = false;
        }
        return status_;
    }
    HRESULT get_Path(const char16_t** path) override { return E_NOTIMPL; }

private:
    void take_Version(std::u16string_view version) {
        const bool info = get_Logger()->isInfoEnabled();
        if (info) TAV_LOG_INFO(get_Logger(), "Java Version: " << tavlog::to_Utf8(version));
        int numbers[4] = {};
        std::size_t start = 0;
        // "1.2.3_4" gives 1, 2, 3 and 4; missing parts stay 0 and a fifth part is ignored. For
        // "1.2", the second part ends at 3, start becomes 4, past the size of 3, and the loop
        // stops.
        for (int& number : numbers) {
            if (start > version.size()) break;
            std::size_t end = version.find_first_of(u"._", start);
            if (end == version.npos) end = version.size();
            number = number_Of(version.substr(start, end - start));
            start = end + 1;
        }
        if (info)
            TAV_LOG_INFO(get_Logger(), "Major: " << numbers[0] << ", minor: " << numbers[1] << ", feature: "
                                                 << numbers[2] << ", maintenance: " << numbers[3]);
        major_ = numbers[0];
        minor_ = numbers[1];
        // Packs feature and maintenance into one number: 3 and 4 give 3 * 65536 + 4 = 196612. The
        // mask keeps a large maintenance number out of the feature's bits.
        build_ = numbers[2] * 65536 + (numbers[3] & 0xFFFF);
        status_ = S_OK;
    }

    HRESULT status_ = E_INVALIDARG;
    int major_ = 0;
    int minor_ = 0;
    int build_ = 0;
    std::u16string line_;
};

// The launcher's path, or the failure to find the Java home: the registry's answer when it has one, else
// the homes of this platform.
HRESULT find_Launcher(std::u16string& launcher) {
    HRESULT status = E_FAIL;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        std::u16string home;
        // Each pass overwrites status, so after the loop it holds the answer for
        // HKEY_LOCAL_MACHINE.
        status = read_JavaValue(root, u"JavaHome", home);
        // A registry error other than a missing version is only logged and then treated as no
        // answer, so the search goes on.
        if (FAILED(status) && status != E_FAIL) {
            log_Failure(status);
            status = E_FAIL;
        } else if (SUCCEEDED(status) && !PathIsDirectoryW(home.c_str())) {
            status = STG_E_PATHNOTFOUND;
        }
        if (SUCCEEDED(status)) {
            launcher = launcher_Of(home);
            return S_OK;
        }
    }
    // Only a registry that names no Java at all lets the platform's own places answer.
    if (status != E_FAIL) return status;
    for (const std::u16string& home : default_JavaHomes()) {
        if (PathIsDirectoryW(home.c_str())) {
            launcher = launcher_Of(home);
            return S_OK;
        }
    }
    return status;
}

class CJavaStream final : public com::ComExtension<CProcessStreamFilter, IStringable, IRemoteVersion> {
public:
    // A missing Java home does not make construction fail. The failure is kept in homeStatus_, and
    // get_Path and get_Version return it.
    CJavaStream(const char16_t* classPath, IStream* processStream)
        : ComExtension(processStream), classPath_(text::view(classPath)) {
        homeStatus_ = find_Launcher(javawPath_);
        if (FAILED(homeStatus_)) javawPath_.clear();
    }

    // The launcher with the class path and the Java command (class name and its arguments); the second
    // argument is not used.
    HRESULT set_Command(const char16_t* program, const char16_t* arguments) override {
        return guard([&] {
            std::u16string text;
            if (!classPath_.empty()) text = u"-cp " + win::quote_Argument(classPath_) + u" ";
            text += text::view(program);
            // The text is kept because the version run replaces the process's command, and
            // restore_Command needs it to put the caller's command back.
            command_ = std::move(text);
            hasCommand_ = true;
            return get_Process()->set_Command(javawPath_.c_str(), command_.c_str());
        });
    }

    HRESULT use_StdOut(BOOL stdOut) override {
        // Remembered for restore_Command, since the version run switches the output choice.
        stdOut_ = static_cast<BYTE>(stdOut) != 0;
        return get_Process()->use_StdOut(stdOut);
    }

    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = u"Java Runtime Environment";
        return S_OK;
    }

    // The first call starts a child process and waits for its output, so it can take a while and
    // uses the same process stream as the caller's own command. The out parameters may be null and
    // are written only with S_OK.
    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override {
        determine_Version();
        if (versionStatus_ == S_OK) {
            if (major) *major = major_;
            if (minor) *minor = minor_;
            if (build) *build = build_;
            if (beta) *beta = false;
        }
        return versionStatus_;
    }

    HRESULT get_Path(const char16_t** path) override {
        // The pointer handed out belongs to this object and ends with it; the path does not change
        // after construction.
        if (SUCCEEDED(homeStatus_)) {
            if (!path) return E_POINTER;
            *path = javawPath_.c_str();
        }
        return homeStatus_;
    }

protected:
private:
    // Runs the launcher with -version once; a run without a version line leaves the version open.
    void determine_Version() {
        // A version found and a failure are both final. With kOpen the next call runs the launcher
        // again.
        if (versionStatus_ != kOpen) return;
        if (FAILED(homeStatus_)) {
            versionStatus_ = homeStatus_;
            return;
        }
        IProcessStream* process = get_Process();
        HRESULT hr = guard([&] {
            // The output flows from the process through writer and parser to the handler, which
            // gets it as lines.
            auto handler = com::make_object<CJavaVersionHandler>();
            ComPtr<IResettableWriter> parser;
            check(CreateLineParser(&parser, handler.Get()));
            ComPtr<IResettableStream> writer;
            check(CreateResettableWriterStream(&writer, parser.Get(), nullptr, 512));
            check(process->set_Command(javawPath_.c_str(), u"-version"));
            // The launcher prints its version to standard error, so standard output is not the one
            // to read.
            check(process->use_StdOut(FALSE));
            // run keeps the first failure, and each step needs the one before it. It is checked
            // only after restore_Command, so the caller's settings are back before an error leaves
            // the block.
            HRESULT run = writer->reset_Stream(nullptr);
            if (SUCCEEDED(run)) run = process->reset_Stream(writer.Get());
            if (SUCCEEDED(run)) run = process->close_Stream();
            if (SUCCEEDED(run)) run = writer->close_Stream();
            restore_Command();
            check(run);
            return handler->get_Version(&major_, &minor_, &build_, nullptr);
        });
        // Covers a check that failed before the restore above was reached. After a failed run this
        // restores a second time, which only sets the same values again.
        if (FAILED(hr)) restore_Command();
        versionStatus_ = hr;
    }

    // The version run leaves the caller's command and output choice as they were.
    void restore_Command() {
        IProcessStream* process = get_Process();
        process->use_StdOut(stdOut_ ? TRUE : FALSE);
        // Without an earlier set_Command there is no caller's command to put back.
        if (hasCommand_) process->set_Command(javawPath_.c_str(), command_.c_str());
    }

    HRESULT homeStatus_ = kOpen;
    HRESULT versionStatus_ = kOpen;
    std::u16string javawPath_;
    std::u16string classPath_;
    std::u16string command_;
    bool hasCommand_ = false;
    bool stdOut_ = true;
    int major_ = 0;
    int minor_ = 0;
    int build_ = 0;
};

}  // namespace

}  // namespace streams

extern "C" HRESULT CreateJavaStreamProxyW(IResettableStream** out, const char16_t* classPath,
                                          IStream* processStream) {
    return streams::make_Export<streams::CJavaStream>(out, classPath, processStream);
}
