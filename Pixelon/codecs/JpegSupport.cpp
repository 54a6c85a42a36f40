/*
 * Connects libjpeg's error callbacks to the log and to the recovery point in JpegErrors. Warnings
 * are noted and decoding goes on, while fatal errors are logged and then jump back into
 * jpeg_Guarded.
 */
#include "Pixelon/codecs/JpegSupport.h"

#include <string>

#include "Pixelon/base/PixelonLog.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

void log_Message(j_common_ptr info, bool fatal) {
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    if (fatal)
        log_Error("Jpeg", std::string("JPEG error: ") + text);
    else
        log_Note("Jpeg", [&] { return std::string("JPEG warning: ") + text; });
}

void on_Error(j_common_ptr info) {
    log_Message(info, true);
    // libjpeg requires error_exit not to return. The cast relies on manager being the first member
    // of JpegErrors.
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->recovery, 1);
}

void on_Message(j_common_ptr info) {
    if (info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegErrors*>(info->err)->truncated = true;
    log_Message(info, false);
}

}  // namespace

jpeg_error_mgr* init_JpegErrors(JpegErrors& errors) {
    jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
    manager->error_exit = on_Error;
    manager->output_message = on_Message;
    return manager;
}

#define PIXELON_TEXT(x) #x
// The extra step expands the version macro before it is quoted; PIXELON_TEXT alone would quote the
// macro's name.
#define PIXELON_VERSION(x) PIXELON_TEXT(x)

const char16_t* jpeg_VersionText() {
#ifdef LIBJPEG_TURBO_VERSION
    static const std::u16string text =
        text::widen("6b (libjpeg-turbo " PIXELON_VERSION(LIBJPEG_TURBO_VERSION) ")");
#else
    static const std::u16string text = u"6b";
#endif
    return text.c_str();
}

}  // namespace pixelon
