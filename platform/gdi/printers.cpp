// The print system's printers over libcups: the queues, their default paper and margins, and handing a
// finished document to a queue. libcups is opened on the first question about printers: linked, it mapped
// the print system's stack (Kerberos, network discovery, D-Bus) into every process that draws.
#include "platform/gdi/printers.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/systemlibrary.h"

namespace gdi {

namespace {

// Asks CUPS about queues and papers, fills in device names and modes from the answers, and submits
// finished files as jobs. Each public query opens its own connection, finds the queue on it and
// releases everything on return through the owning pointers below. The function table behind
// cups() is shared by all of them and loaded once. A null connection is the single sign of a
// missing library or server, and the callers turn it into an empty list, false or default values.
constexpr SHORT kResolution = 600;

// The first entry is the default paper that init_Mode puts into new settings.
constexpr PaperSize kPapers[] = {
    {u"A4", "iso_a4_210x297mm", 21000, 29700},       {u"A3", "iso_a3_297x420mm", 29700, 42000},
    {u"A5", "iso_a5_148x210mm", 14800, 21000},       {u"B5", "iso_b5_176x250mm", 17600, 25000},
    {u"Letter", "na_letter_8.5x11in", 21590, 27940}, {u"Legal", "na_legal_8.5x14in", 21590, 35560},
};

// Taking the pointer types from the CUPS header keeps them in step with its declarations without
// linking to the functions.
struct CupsFunctions {
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsFreeDestInfo) cupsFreeDestInfo = nullptr;
    decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
    decltype(&::cupsAddOption) cupsAddOption = nullptr;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
    decltype(&::cupsCopyDestInfo) cupsCopyDestInfo = nullptr;
    decltype(&::cupsGetDestMediaDefault) cupsGetDestMediaDefault = nullptr;
    decltype(&::cupsGetDestMediaByName) cupsGetDestMediaByName = nullptr;
    decltype(&::cupsGetDefault2) cupsGetDefault2 = nullptr;
    decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
    decltype(&::cupsPrintFile2) cupsPrintFile2 = nullptr;
};

// Null when libcups or one of its functions is missing: there are then no printers.
const CupsFunctions* cups() {
    // The initializer of a local static runs once, even when several threads ask first. The
    // library object is static as well, so the pointers stay valid after the lambda returns.
    static const CupsFunctions* functions = [] {
        static win::CSystemLibrary library("libcups.so.2");
        static CupsFunctions table;
        bool complete = true;
        auto bind = [&](auto& slot, const char* name) {
            // The slot is a function pointer, while the template argument is the bare function
            // type, hence the two type traits.
            slot = library.function<std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>>(name);
            complete = complete && slot;
        };
        bind(table.httpClose, "httpClose");
        bind(table.httpConnect2, "httpConnect2");
        bind(table.ippPort, "ippPort");
        bind(table.cupsServer, "cupsServer");
        bind(table.cupsEncryption, "cupsEncryption");
        bind(table.cupsFreeDests, "cupsFreeDests");
        bind(table.cupsFreeDestInfo, "cupsFreeDestInfo");
        bind(table.cupsFreeOptions, "cupsFreeOptions");
        bind(table.cupsAddOption, "cupsAddOption");
        bind(table.cupsGetNamedDest, "cupsGetNamedDest");
        bind(table.cupsCopyDestInfo, "cupsCopyDestInfo");
        bind(table.cupsGetDestMediaDefault, "cupsGetDestMediaDefault");
        bind(table.cupsGetDestMediaByName, "cupsGetDestMediaByName");
        bind(table.cupsGetDefault2, "cupsGetDefault2");
        bind(table.cupsGetDests2, "cupsGetDests2");
        bind(table.cupsPrintFile2, "cupsPrintFile2");
        // All or nothing: one missing function makes the whole table null, so callers need not
        // test single pointers.
        return complete ? &table : nullptr;
    }();
    return functions;
}

// A unique_ptr runs its deleter only for a non-null pointer, and such a connection was made
// through cups(), so the table exists here.
struct HttpClose {
    void operator()(http_t* http) const { cups()->httpClose(http); }
};
using HttpPtr = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
    // A destination from cupsGetNamedDest is an array of one.
    void operator()(cups_dest_t* dest) const { cups()->cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

struct DestInfoFree {
    void operator()(cups_dinfo_t* info) const { cups()->cupsFreeDestInfo(info); }
};
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, DestInfoFree>;

// Options for one request, freed with it.
class Options {
public:
    Options() = default;
    // A copy would free the same option array twice.
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    // Uses the table without a test, so create an Options only after a connection has been made,
    // as spool_File does.
    ~Options() { cups()->cupsFreeOptions(count_, options_); }
    void add(const char* name, const char* value) {
        // CUPS may move the array as it grows, which is why it gets the pointer's address. It
        // copies name and value, so temporary strings may be passed.
        count_ = cups()->cupsAddOption(name, value, count_, &options_);
    }
    int count() const { return count_; }
    cups_option_t* get() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// A connection to the print system's server; null when it cannot be reached within a few seconds.
HttpPtr connect_Server() {
    // Lets callers test just the connection before they use the table.
    if (!cups()) return nullptr;
    // Accepts IPv4 or IPv6, and blocks for at most 5000 milliseconds while connecting.
    return HttpPtr(cups()->httpConnect2(cups()->cupsServer(), cups()->ippPort(), nullptr, AF_UNSPEC,
                                        cups()->cupsEncryption(), 1, 5000, nullptr));
}

// Builds the form find_Dest takes apart: queue "Office" with instance "draft" becomes
// "Office/draft".
std::u16string name_Of(const cups_dest_t& dest) {
    std::string name = dest.name ? dest.name : "";
    if (dest.instance) name += std::string("/") + dest.instance;
    return text::from_Utf8(name);
}

// A queue by its "name" or "name/instance".
DestPtr find_Dest(http_t* http, std::u16string_view queue) {
    const std::string full = text::to_Utf8(queue);
    const std::size_t slash = full.find('/');
    // Without a slash the position is npos and the whole text is the name.
    const std::string name = full.substr(0, slash);
    const std::string instance = slash == std::string::npos ? std::string() : full.substr(slash + 1);
    // An empty text or one like "/draft" names no queue and must not be looked up.
    if (name.empty()) return nullptr;
    return DestPtr(
        cups()->cupsGetNamedDest(http, name.c_str(), instance.empty() ? nullptr : instance.c_str()));
}

template <std::size_t N>
void copy_Text(char16_t (&to)[N], std::u16string_view from) {
    // Longer text is cut to leave room for the terminator, which get_PrintGeometry insists on.
    const std::size_t n = std::min(from.size(), N - 1);
    std::copy_n(from.begin(), n, to);
    // Clears the whole rest, so nothing of a longer earlier text stays behind in the settings.
    std::fill(to + n, to + N, u'\0');
}

template <std::size_t N>
void copy_Text(char (&to)[N], std::string_view from) {
    const std::size_t n = std::min(from.size(), N - 1);
    std::copy_n(from.begin(), n, to);
    std::fill(to + n, to + N, '\0');
}

// Negative margins become 0 because get_PrintGeometry rejects them.
void set_Margins(DeviceMode& mode, const cups_size_t& size) {
    mode.dmMargins = PaperMargins{std::max(0, size.left), std::max(0, size.top), std::max(0, size.right),
                                  std::max(0, size.bottom)};
}

void init_Mode(DeviceMode& mode, std::u16string_view device) {
    // Also leaves dmDriverExtra at 0, as get_PrintGeometry requires.
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof(DeviceMode);
    copy_Text(mode.dmDeviceName, device);
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmCopies = 1;
    mode.dmResolution = kResolution;
    mode.dmOutput = DMOUTPUT_PDF;
    // The unnamed device makes set_Paper return before it connects to a server, so this works
    // without a print system.
    set_Paper(DeviceNames{}, mode, kPapers[0]);
}

// The paper of our table the print system's size is, by its name or else by its size (within a millimetre).
const PaperSize* find_Paper(const cups_size_t& size) {
    // The names are compared for the whole table first, so an exact name wins over an earlier
    // paper that is merely close in size.
    for (const auto& paper : kPapers)
        if (std::strcmp(paper.media, size.media) == 0) return &paper;
    // 100 is one millimetre. A paper of 20990 x 29740 differs from A4 by 10 and 40 and is taken as
    // A4; a sheet turned sideways does not match.
    for (const auto& paper : kPapers)
        if (std::abs(paper.width - size.width) <= 100 && std::abs(paper.length - size.length) <= 100)
            return &paper;
    return nullptr;
}

}  // namespace

std::span<const PaperSize> get_PaperSizes() {
    return kPapers;
}

std::vector<std::u16string> enum_Printers() {
    std::vector<std::u16string> printers;
    HttpPtr http = connect_Server();
    if (!http) return printers;
    cups_dest_t* dests = nullptr;
    // Instances are listed as entries of their own, which name_Of tells apart by the slash.
    const int count = cups()->cupsGetDests2(http.get(), &dests);
    for (int i = 0; i < count; ++i)
        printers.push_back(name_Of(dests[i]));
    cups()->cupsFreeDests(count, dests);
    return printers;
}

std::u16string get_DefaultPrinter() {
    HttpPtr http = connect_Server();
    if (!http) return {};
    // The user's and the server's default, confirmed by the server.
    const char* name = cups()->cupsGetDefault2(http.get());
    if (!name) return {};
    const std::u16string queue = text::from_Utf8(name);
    // The default can come from the user's environment or options and name a queue that no longer
    // exists, so it counts only if the server finds it.
    return find_Dest(http.get(), queue) ? queue : std::u16string();
}

bool get_PrinterSettings(std::u16string_view queue, DeviceNames& names, DeviceMode& mode) {
    HttpPtr http = connect_Server();
    if (!http) return false;
    DestPtr dest = find_Dest(http.get(), queue);
    if (!dest) return false;
    // Names and mode are written only once the queue is found; on false they are unchanged.
    names = DeviceNames{PRINT_DRIVER_QUEUE, std::u16string(queue), PRINT_PORT_QUEUE};
    init_Mode(mode, queue);
    // Without usable paper information the A4 settings from init_Mode stay, and the queue still
    // counts as found.
    DestInfoPtr info(cups()->cupsCopyDestInfo(http.get(), dest.get()));
    cups_size_t size{};
    if (info &&
        cups()->cupsGetDestMediaDefault(http.get(), dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT,
                                        &size) &&
        size.width > 0 && size.length > 0) {
        const PaperSize* paper = find_Paper(size);
        copy_Text(mode.dmFormName, paper ? std::u16string(paper->name) : text::from_Utf8(size.media));
        // Keeps the print system's own name even for a paper of the table, as spool_File sends
        // this one with the job.
        copy_Text(mode.dmMedia, size.media);
        mode.dmPaperWidth = size.width;
        mode.dmPaperLength = size.length;
        set_Margins(mode, size);
    }
    return true;
}

void get_FileDeviceSettings(DeviceNames& names, DeviceMode& mode) {
    // This port names no actual file, so a document on the device needs an output name in its
    // DOCINFOW unless CreateDCW was given another port.
    names = DeviceNames{PRINT_DRIVER_FILE, PRINT_DRIVER_FILE, PRINT_PORT_FILE};
    init_Mode(mode, names.device);
}

void set_Paper(const DeviceNames& names, DeviceMode& mode, const PaperSize& paper) {
    copy_Text(mode.dmFormName, paper.name);
    copy_Text(mode.dmMedia, paper.media);
    mode.dmPaperWidth = paper.width;
    mode.dmPaperLength = paper.length;
    // Set before the queue is asked, so the early returns below leave no margins of the previous
    // paper.
    mode.dmMargins = PaperMargins{0, 0, 0, 0};
    if (names.driver != PRINT_DRIVER_QUEUE) return;
    HttpPtr http = connect_Server();
    DestPtr dest = http ? find_Dest(http.get(), names.device) : nullptr;
    if (!dest) return;
    DestInfoPtr info(cups()->cupsCopyDestInfo(http.get(), dest.get()));
    cups_size_t size{};
    if (info && cups()->cupsGetDestMediaByName(http.get(), dest.get(), info.get(), paper.media,
                                               CUPS_MEDIA_FLAGS_DEFAULT, &size))
        set_Margins(mode, size);
}

int spool_File(std::u16string_view queue, const std::string& path, std::u16string_view title,
               const DeviceMode& mode) {
    // Declared before the destination, so the connection is closed after the destination is freed.
    HttpPtr http = connect_Server();
    DestPtr dest = http ? find_Dest(http.get(), queue) : nullptr;
    if (!dest) {
        SetLastError(ERROR_NOT_READY);
        return 0;
    }
    // Only this document's settings: the queue's description (addresses, states) is no job setting.
    Options options;
    options.add("copies", std::to_string(std::max<SHORT>(1, mode.dmCopies)).c_str());
    // Without a media name the option is left out and the queue's own default applies. strnlen
    // keeps the read inside the array.
    if (mode.dmMedia[0])
        options.add("media", std::string(mode.dmMedia, strnlen(mode.dmMedia, sizeof mode.dmMedia)).c_str());
    // The job goes to the bare queue name: for "Office/draft" that is "Office".
    const int job = cups()->cupsPrintFile2(http.get(), dest->name, path.c_str(), text::to_Utf8(title).c_str(),
                                           options.count(), options.get());
    if (job == 0) SetLastError(ERROR_NOT_READY);
    return job;
}

}  // namespace gdi
