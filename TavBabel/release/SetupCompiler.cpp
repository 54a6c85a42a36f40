// The run of the Inno Setup 5 compiler on a written script.
#include <cstdio>
#include "TavBabel/release/ReleaseLog.h"

#include "TavBabel/release/CInnoInstall.h"
#include "TavBabel/release/OutsideProgram.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace release {

// True means that the compiler ran and ended with exit code 0; a missing compiler, a failed start
// and another exit code are each logged and give false.
bool CInnoInstall::compile(const std::filesystem::path& scriptPath) {
    char16_t folder[MAX_PATH] = {};
    const std::u16string compilerFolder = full_Path(kCompilerFolder);
    const DWORD length = GetShortPathNameW(compilerFolder.c_str(), folder, MAX_PATH);
    // A buffer that is too small yields the size it would need, and a failure yields 0, so in both
    // cases the folder stays empty.
    std::u16string compiler = std::u16string(folder, length < MAX_PATH ? length : 0);
    if (!compiler.empty() && compiler.back() != u'\\' && compiler.back() != u'/') compiler += u'/';
    compiler += u"iscc.exe";
    // Without a folder the name is the bare "iscc.exe", which could match a file in the current
    // folder, so the length is checked first.
    if (length == 0 || length >= MAX_PATH || !PathFileExistsW(compiler.c_str())) {
        TAV_LOG_ERROR(logger,
                      "the setup compiler is missing: " << tavlog::to_Utf8(kCompilerFolder) << "iscc.exe");
        return false;
    }
    std::printf("running compiler: %s\n", text::to_Utf8(compiler).c_str());
    const std::optional<std::uint32_t> exitCode =
        run_Program(compiler, {full_Path(text::from_Utf8(scriptPath.string()))});
    if (!exitCode) {
        TAV_LOG_ERROR(logger, "the setup compiler cannot be started: " << text::to_Utf8(compiler));
        return false;
    }
    if (*exitCode != 0) {
        TAV_LOG_ERROR(logger, "the setup compiler failed with exit code " << *exitCode);
        return false;
    }
    return true;
}

}  // namespace release
