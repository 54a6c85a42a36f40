// The object itself: lifetime, the ring, texts, the language and memory.
#include "general/General.h"

#include <cstdarg>
#include <cstdlib>

#include "general/MessageText.h"
#include "general/TextRing.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace general {

namespace {
// The message buffer of format_Message; one per thread like the ring.
thread_local char16_t t_message[CGeneral::TEXT_SIZE];
}  // namespace

CGeneral::CGeneral() = default;

CGeneral::~CGeneral() {
    free_Libraries();
}

CGeneral& CGeneral::instance() {
    static CGeneral general;
    return general;
}

// Lowers the count and nothing more; the object is a static and lives until the process ends.
void CGeneral::release() {
    useCount_.fetch_sub(1);
}

bool CGeneral::free_Libraries() {
    std::lock_guard lock(mutex_);
    // The handle is cleared after freeing, so a second call, such as the destructor's after an
    // explicit one, does not free it again.
    if (resourceModule_) free_Library(resourceModule_);
    resourceModule_ = nullptr;
    detached_.store(true);
    return true;
}

LPWSTR CGeneral::ring_Position() {
    return ring_Attached() ? CTextRing::current().get_Position() : nullptr;
}

LPCWSTR CGeneral::ring_Put(std::u16string_view text) {
    return ring_Attached() ? CTextRing::current().put(text) : nullptr;
}

LPWSTR CGeneral::get_TextBuffer() {
    return ring_Position();
}

void CGeneral::commit_Text() {
    if (ring_Attached()) CTextRing::current().commit();
}

int CGeneral::get_TextSize() {
    return TEXT_SIZE;
}

// The result stays valid until the same thread formats its next message, since each call
// overwrites the thread's one buffer.
LPCWSTR CGeneral::format_Message(DWORD id, const DWORD_PTR* args) {
    HMODULE module;
    WORD language;
    {
        // Both values are read under one lock, so they belong together, and the formatting runs
        // without holding it.
        std::lock_guard lock(mutex_);
        module = resourceModule_;
        language = language_;
    }
    std::u16string message = format_MessageText(module, id, language, args);
    // Longer messages are cut to 8191 units to leave room for the terminator.
    std::size_t length = std::min<std::size_t>(message.size(), TEXT_SIZE - 1);
    std::char_traits<char16_t>::copy(t_message, message.data(), length);
    t_message[length] = 0;
    return t_message;
}

LPCWSTR CGeneral::format_String(LPCWSTR format, ...) {
    LPWSTR position = ring_Position();
    if (!format || !position) return nullptr;
    va_list args;
    va_start(args, format);
    text::vformat_ToTerminated(position, TEXT_SIZE, format, args);
    va_end(args);
    // The entry is committed after it is written; until then the next user of the ring would get
    // the same position.
    CTextRing::current().commit();
    return position;
}

LPCWSTR CGeneral::load_String(UINT id) {
    LPWSTR position = ring_Position();
    if (!position) return nullptr;
    HMODULE module;
    {
        std::lock_guard lock(mutex_);
        module = resourceModule_ ? resourceModule_ : res::main_Module();
    }
    // If neither module has the text, the caller gets this empty text and not null.
    position[0] = 0;
    // The messages library holds the translated tables; a text it lacks comes from the modules' own tables.
    if (LoadStringW(module, id, position, TEXT_SIZE) == 0 && module != res::main_Module())
        LoadStringW(res::main_Module(), id, position, TEXT_SIZE);
    CTextRing::current().commit();
    return position;
}

bool CGeneral::set_Language(WORD language, LPCWSTR file) {
    HMODULE old;
    {
        std::lock_guard lock(mutex_);
        // Adds the sublanguage bit to a bare language number: 0x07 becomes 0x0407, while 0x0409
        // stays as it is.
        language_ = static_cast<WORD>(language | 0x0400);
        old = resourceModule_;
        resourceModule_ = nullptr;
    }
    // Freed outside the lock and after the member was cleared, so load_String meanwhile falls back
    // to the main module.
    if (old) free_Library(old);
    // Without a file the new language is kept although the result is false.
    if (!file) return false;
    LPCWSTR path = find_File(file, nullptr, false);
    HMODULE module = path ? load_Library(path, true) : nullptr;
    std::lock_guard lock(mutex_);
    resourceModule_ = module;
    return module != nullptr;
}

HMODULE CGeneral::get_ResourceModule() {
    std::lock_guard lock(mutex_);
    return resourceModule_;
}

void* CGeneral::alloc_Memory(std::size_t size) {
    return std::malloc(size);
}

void* CGeneral::realloc_Memory(void* block, std::size_t size) {
    return std::realloc(block, size);
}

void CGeneral::free_Memory(void* block) {
    std::free(block);
}

}  // namespace general

extern "C" TAV_EXPORT IGeneral* NewGeneral() {
    general::CGeneral& general = general::CGeneral::instance();
    // Each call counts one user, to be matched by one release.
    general.add_User();
    return &general;
}
