/*
 * Supplies the layer's own interface texts, looking first in a messages module and then in a
 * built-in German table. One process-wide record holds the module and language under a mutex;
 * set_UiTexts fills it and forget_UiTexts takes the module out again. ui_Text uses the enum value
 * as message id and falls back to German when no module is set or the message is missing or empty.
 */
#include "platform/resources/ui_texts.h"

#include <mutex>
#include <optional>

#include "platform/resources/messages.h"

namespace res {

namespace {

struct UiTexts {
    std::mutex lock;
    HMODULE messages = nullptr;
    WORD language = 0;
};

UiTexts& ui_Texts() {
    static UiTexts texts;
    return texts;
}

std::u16string_view german_Text(UiText text) {
    switch (text) {
        case UiText::OK:
            return u"OK";
        case UiText::Cancel:
            return u"Abbrechen";
        case UiText::Abort:
            return u"Abbruch";
        case UiText::Retry:
            return u"Wiederholen";
        case UiText::Ignore:
            return u"Ignorieren";
        case UiText::Yes:
            return u"Ja";
        case UiText::No:
            return u"Nein";
        case UiText::WizardBack:
            return u"< &Zur\u00fcck";
        case UiText::WizardNext:
            return u"&Weiter >";
        case UiText::WizardFinish:
            return u"Fertig stellen";
        case UiText::Apply:
            return u"\u00dc&bernehmen";
        case UiText::WholeNumberBetween:
            return u"Bitte geben Sie eine ganze Zahl zwischen %1 und %2 ein.";
        case UiText::WholeNumber:
            return u"Bitte geben Sie eine ganze Zahl ein.";
        case UiText::Number:
            return u"Bitte geben Sie eine Zahl ein.";
        case UiText::PositiveWholeNumber:
            return u"Bitte geben Sie eine positive ganze Zahl ein.";
        case UiText::PreviewTitle:
            return u"Seitenansicht";
        case UiText::PreviewPrevious:
            return u"&Vorherige Seite";
        case UiText::PreviewNext:
            return u"&N\u00e4chste Seite";
        case UiText::PreviewClose:
            return u"&Schlie\u00dfen";
        case UiText::PreviewPage:
            return u"Seite %1 von %2";
        case UiText::PreviewNoPages:
            return u"Keine Seiten";
    }
    // Reached only for a value that has no case above.
    return u"";
}

}  // namespace

void set_UiTexts(HMODULE messages, WORD language) {
    UiTexts& texts = ui_Texts();
    std::lock_guard guard(texts.lock);
    // Module and language change under one lock, so a reader cannot pair a new module with the old
    // language.
    texts.messages = messages;
    texts.language = language;
}

void forget_UiTexts(HMODULE messages) {
    UiTexts& texts = ui_Texts();
    std::lock_guard guard(texts.lock);
    // If another module has been set meanwhile, it stays in use.
    if (texts.messages == messages) texts.messages = nullptr;
}

std::u16string ui_Text(UiText text, const DWORD_PTR* inserts) {
    const DWORD id = static_cast<DWORD>(text);
    {
        UiTexts& texts = ui_Texts();
        // The lock is held until the message is copied into a string, so an owner that calls
        // forget_UiTexts before unloading waits for a lookup in progress.
        std::lock_guard guard(texts.lock);
        if (texts.messages) {
            std::optional<std::u16string> found = FormatMessage(texts.messages, id, texts.language, inserts);
            if (found && !found->empty()) return std::move(*found);
        }
    }
    // With inserts for the texts 1 and 10, WholeNumberBetween asks for a number "zwischen 1 und
    // 10".
    return expand_Inserts(german_Text(text), inserts);
}

}  // namespace res
