/*
 * Turns the index of a language object into a Windows language identifier, taking the object from
 * the application context and falling back to the neutral identifier whenever a step yields
 * nothing.
 */
#include "Quivet/language/LanguageId.h"

#include "Quivet/app/QuivetModule.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "platform/com/ComPtr.h"

namespace quivet {

namespace {

constexpr std::uint16_t kNeutral = 0x0400;

}  // namespace

std::uint16_t to_LanguageId(std::uint32_t index) {
    // Primary language with SUBLANG_DEFAULT (1) in the upper six bits.
    constexpr std::uint16_t ids[] = {0x0407, 0x0409, 0x040C, 0x0406, 0x041D};
    return index < std::size(ids) ? ids[index] : kNeutral;
}

std::uint16_t get_ObjectLanguageId(IBabel* language) {
    if (!language) return kNeutral;
    // A negative index becomes a huge unsigned one here, so the bounds check in to_LanguageId
    // makes it neutral.
    return to_LanguageId(static_cast<std::uint32_t>(language->get_Language()));
}

std::uint16_t get_LanguageId() {
    CAppContext* context = get_AppContext();
    if (!context) return kNeutral;
    ComPtr<IBabel> language;
    if (FAILED(context->get_Babel(&language))) return kNeutral;
    return get_ObjectLanguageId(language.Get());
}

}  // namespace quivet
