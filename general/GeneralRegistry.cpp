// Registry values, file-type registration and the user's e-mail address.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "general/DesktopFiles.h"
#include "general/General.h"
#include "general/TextRing.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/win/path.h"
#include "platform/xml/escape.h"

// run_Helper hands this environment to its child processes.
extern char** environ;

namespace general {

namespace {

HKEY root_Key(int root) {
    switch (root) {
        case GENERAL_HKLM:
            return HKEY_LOCAL_MACHINE;
        case GENERAL_HKCU:
            return HKEY_CURRENT_USER;
        case GENERAL_HKCR:
            return HKEY_CLASSES_ROOT;
        default:
            // Callers take null as an unknown root and fail before they touch the registry.
            return nullptr;
    }
}

// A REG_SZ value, cut to maxBytes; nullopt for a missing key or value, another type or a failing close.
std::optional<std::u16string> read_Text(int root, LPCWSTR key, LPCWSTR name, std::size_t maxBytes) {
    HKEY base = root_Key(root);
    if (!base || !key || !name) return std::nullopt;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(base, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<std::u16string> value;
    // The first query asks only for type and size, so nothing is allocated for a value that is not
    // text.
    if (RegQueryValueExW(opened, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // One spare character keeps the buffer from being empty for a value of size 0; a null data
        // pointer would turn the next call into another size query.
        std::vector<BYTE> data(size + sizeof(char16_t));
        DWORD read = size;
        // The value can change between the two queries. The type is therefore checked again, and a
        // value that has grown beyond the buffer makes this call fail.
        if (RegQueryValueExW(opened, name, nullptr, &type, data.data(), &read) == ERROR_SUCCESS &&
            type == REG_SZ) {
            read = static_cast<DWORD>(std::min<std::size_t>(read, maxBytes));
            std::u16string textValue(reinterpret_cast<const char16_t*>(data.data()), read / sizeof(char16_t));
            // The stored size usually counts the terminator: "ab" takes 6 bytes, which gives three
            // characters. Cutting at the first null leaves two, and also drops whatever follows an
            // earlier null.
            textValue.resize(text::length(textValue.c_str()));
            value = std::move(textValue);
        }
    }
    if (RegCloseKey(opened) != ERROR_SUCCESS) return std::nullopt;
    return value;
}

// "application/x-" and the file-type identifier in the characters a MIME type allows.
std::string mime_Type(std::u16string_view identifier) {
    std::string type = "application/x-";
    // The identifier is handled byte by byte in UTF-8, so "vmorav.abc" gives
    // "application/x-vmorav-abc" and a character of several bytes can give several dashes.
    for (char c : text::to_Utf8(identifier)) {
        unsigned char u = static_cast<unsigned char>(c);
        type += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '-';
    }
    return type;
}

// Runs a helper program with an argument vector and waits for it; false when it cannot be run.
bool run_Helper(const std::vector<std::string>& arguments) {
    // The pointers borrow from arguments, which must stay unchanged until the child has been
    // started. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // The program is looked up in PATH and started without a shell, so spaces or special
    // characters in an argument are passed on as they are.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait, which then has to be started again, or the child's exit
    // would not be collected.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Tells the desktop about the file type: a MIME package, a desktop entry that opens the type with the
// program, and the default application when asked.
void register_WithDesktop(std::u16string_view extension, std::u16string_view identifier,
                          std::u16string_view verb, std::u16string_view program, bool isDefault,
                          LPCWSTR iconFile, std::u16string_view description) {
    std::string data = get_DataHome();
    // Without a data folder nothing is done here; the registry entries made by the caller stand by
    // themselves.
    if (data.empty()) return;
    std::string type = mime_Type(identifier);
    // The part behind the slash, such as "x-vmorav-abc", names both the MIME package and the
    // desktop entry.
    std::string name = type.substr(type.find('/') + 1);
    // The caller passes the extension with its dot, so ".abc" gives the pattern "*.abc".
    std::string pattern = "*" + text::to_Utf8(extension);
    std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        xml::escape_Text(type, xml::Quotes::both) +
        "\">\n"
        "    <comment>" +
        xml::escape_Text(text::to_Utf8(description), xml::Quotes::both) +
        "</comment>\n"
        "    <glob pattern=\"" +
        xml::escape_Text(pattern, xml::Quotes::both) +
        "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // The database is rebuilt from the package files, so the helper runs only after the package is
    // in place. Its result is not used: the desktop entry is written even where the helper is
    // absent.
    if (write_FileAtomically(data + "/mime/packages/" + name + ".xml", package)) {
        run_Helper({"update-mime-database", data + "/mime"});
    }
    std::string desktop = name + "-" + text::to_Utf8(verb) + ".desktop";
    // The verb comes from the caller and may hold characters such as spaces or slashes. A slash
    // would lead into another folder, so what does not fit a plain file name becomes a dash.
    for (char& c : desktop) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') c = '-';
    }
    std::string entry = "[Desktop Entry]\nVersion=1.0\nType=Application\n";
    entry += "Name=" + escape_DesktopValue(text::to_Utf8(description)) + "\n";
    // Two layers apply, in this order: quoting for the command line, then escaping for a value in
    // a desktop file. "%f" is added outside the quotes because the desktop replaces it with the
    // opened file's path only there.
    entry += "Exec=" + escape_DesktopValue(quote_ExecArgument(win::to_NativePath(program)) + " %f") + "\n";
    entry += "MimeType=" + type + ";\n";
    if (iconFile && *iconFile)
        entry += "Icon=" + escape_DesktopValue(win::to_NativePath(text::view(iconFile))) + "\n";
    // The entry stays out of the menus but can still open files of its type.
    entry += "NoDisplay=true\n";
    // The default refers to the entry by its file name, so it is set only once that file has been
    // written.
    if (write_FileAtomically(data + "/applications/" + desktop, entry) && isDefault) {
        set_DefaultApplication(type, desktop);
    }
}

}  // namespace

bool CGeneral::read_Registry(int root, LPCWSTR key, LPCWSTR name, LPCWSTR* textOut) {
    if (!textOut || !ring_Attached()) return false;
    // The limit is one character short of a ring entry, which leaves room for the terminator. On
    // failure textOut is left untouched.
    auto value = read_Text(root, key, name, (CTextRing::ENTRY - 1) * sizeof(char16_t));
    if (!value) return false;
    *textOut = ring_Put(*value);
    return true;
}

bool CGeneral::write_Registry(int root, LPCWSTR key, LPCWSTR name, LPCWSTR textIn) {
    HKEY base = root_Key(root);
    if (!base || !key || !name || !textIn) return false;
    HKEY created = nullptr;
    if (RegCreateKeyExW(base, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                        nullptr, &created, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The size is in bytes and includes the terminator, as REG_SZ expects: "ab" gives 6.
    auto bytes = static_cast<DWORD>((text::length(textIn) + 1) * sizeof(char16_t));
    bool written = RegSetValueExW(created, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(textIn), bytes) ==
                   ERROR_SUCCESS;
    // The close stands first in the condition so that it runs after a failed write too; the other
    // way round the key would stay open.
    return RegCloseKey(created) == ERROR_SUCCESS && written;
}

bool CGeneral::register_FileType(LPCWSTR extension, LPCWSTR verb, LPCWSTR program, bool isDefault,
                                 LPCWSTR iconFile, int iconIndex, LPCWSTR description) {
    if (!extension || !verb || !program) return false;
    // The extension may come with or without its dot; "abc" and ".abc" both become ".abc".
    std::u16string dotted =
        extension[0] == u'.' ? std::u16string(extension) : u"." + std::u16string(extension);
    // An empty value name addresses a key's default value, which is where file types keep their
    // identifier, description, command and icon.
    auto read = [](const std::u16string& key) {
        return read_Text(GENERAL_HKCR, key.c_str(), u"", (CTextRing::ENTRY - 1) * sizeof(char16_t));
    };
    // An identifier already registered for the extension is kept, so the new verb is added to the
    // existing type. Otherwise one is made, "vmorav.abc" for ".abc".
    std::u16string identifier = read(dotted).value_or(std::u16string());
    if (identifier.empty()) {
        identifier = u"vmorav" + dotted;
        write_Registry(GENERAL_HKCR, dotted.c_str(), u"", identifier.c_str());
    }
    std::u16string describedAs;
    // A given description replaces the stored one. Without one the stored text is kept, and only
    // if that is missing or empty is a text such as "Morav.abc" made up and written.
    if (description) {
        describedAs = description;
        write_Registry(GENERAL_HKCR, identifier.c_str(), u"", description);
    } else {
        describedAs = read(identifier).value_or(std::u16string());
        if (describedAs.empty()) {
            describedAs = u"Morav" + dotted;
            write_Registry(GENERAL_HKCR, identifier.c_str(), u"", describedAs.c_str());
        }
    }
    // The quotes keep paths with spaces together as one argument, and "%1" is where the shell puts
    // the opened file.
    std::u16string command = u"\"" + std::u16string(program) + u"\" \"%1\"";
    std::u16string commandKey = identifier + u"\\shell\\" + std::u16string(verb) + u"\\command";
    write_Registry(GENERAL_HKCR, commandKey.c_str(), u"", command.c_str());
    // The default value of the shell key names the verb used for a plain open.
    if (isDefault) write_Registry(GENERAL_HKCR, (identifier + u"\\shell").c_str(), u"", verb);
    std::u16string iconKey = identifier + u"\\DefaultIcon";
    // An icon that is already set is replaced only when the program becomes the default. An empty
    // stored value counts as set, because only a missing one gives nullopt.
    if (isDefault || !read(iconKey)) {
        // The form is a quoted path, a comma and the index, as in "C:\p.exe",0 with the program
        // itself when no icon file is given.
        std::u16string icon = u"\"" + std::u16string(iconFile ? iconFile : program) + u"\"," +
                              text::widen(std::to_string(iconIndex));
        write_Registry(GENERAL_HKCR, iconKey.c_str(), u"", icon.c_str());
    }
    // This comes last because it needs the identifier and description settled above.
    register_WithDesktop(dotted, identifier, verb, program, isDefault, iconFile, describedAs);
    return true;
}

LPCWSTR CGeneral::get_EmailAddress() {
    if (!ring_Attached()) return nullptr;
    constexpr std::size_t limit = 8192;  // bytes
    std::optional<std::u16string> address;
    // Mail accounts: the last account that holds an address wins.
    const std::u16string accounts = u"Software\\Microsoft\\Internet Account Manager\\Accounts";
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, accounts.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &opened) ==
        ERROR_SUCCESS) {
        for (DWORD index = 0;; ++index) {
            char16_t name[256];
            // The call overwrites length with the length of the name found, so it must be set to
            // the full buffer size again in each round.
            DWORD length = 256;
            if (RegEnumKeyExW(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            std::u16string account = accounts + u"\\" + std::u16string(name, length);
            auto value = read_Text(GENERAL_HKCU, account.c_str(), u"SMTP Email Address", limit);
            // An account without an address does not displace one found earlier.
            if (value && !value->empty()) address = value;
        }
        RegCloseKey(opened);
    }
    // The remaining places are asked in turn, each only while no address has been found. An empty
    // value counts as none.
    if (!address || address->empty()) {
        address = read_Text(GENERAL_HKCU, u"Software\\FTP Explorer\\FTP Explorer\\Settings", u"Email", limit);
    }
    if (!address || address->empty()) {
        address = read_Text(GENERAL_HKLM, u"Software\\Netscape\\Netscape Navigator\\Users\\default",
                            u"EmailAddr", limit);
    }
    if (!address || address->empty()) return nullptr;
    return ring_Put(*address);
}

}  // namespace general
