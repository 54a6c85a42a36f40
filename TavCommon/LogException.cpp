/*
 * Fetches the exception's text into a buffer borrowed from the general library, converts it to
 * UTF-8 and writes it with the context's text as one log entry.
 */
#include "TavCommon/LogException.h"

#include "general/IGeneral.h"
#include "platform/text/text.h"

void LogException(const tavlog::LoggerPtr& logger, CException* exception, const CLogContext& context) {
    // The message goes to the general library's text ring as scratch, without committing it.
    IGeneral* general = NewGeneral();
    LPWSTR buffer = general ? general->get_TextBuffer() : nullptr;
    const int size = general ? general->get_TextSize() : 0;
    // A null exception, a missing buffer or a size of 0 ends this chain before GetErrorMessage is
    // called.
    const bool hasMessage = exception && buffer && size > 0 &&
                            exception->GetErrorMessage(buffer, static_cast<UINT>(size), nullptr);
    if (logger && logger->isInfoEnabled()) {
        std::string entry =
            hasMessage ? "Exception: " + tavlog::to_Utf8(text::view(buffer)) + ", " + context.get_Text()
                       : "Exception in " + context.get_Text();
        logger->write(tavlog::Level::Info, entry, "TavLogger", "LogException", 0);
    }
    // Released last, because the entry is built from the buffer that general handed out.
    if (general) general->release();
}
