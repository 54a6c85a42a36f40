#include "Pixelon/services/acquire/SaneKit.h"

#include <sane/sane.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>

#include "Pixelon/services/acquire/BackendThreads.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/systemlibrary.h"

namespace pixelon::acquire {

namespace {

struct KitState {
    // Recursive: the cancel question during a scan may reach listeners that ask the kit again.
    std::recursive_mutex lock;
    std::optional<bool> loaded;
    std::string source;
    std::string appName;
    bool disableParent = false;
};

KitState& kit() {
    static KitState state;
    return state;
}

// How long a cancelled scan goes on reading to the end of its frame, and how long a stopped scan then waits
// for the backend's threads, before the device is cancelled anyway.
constexpr std::chrono::milliseconds kDrainLimit{2000};
constexpr std::chrono::milliseconds kSettleLimit{2000};

// The SANE library is opened on the first scan question: linked, it mapped the scanner stack (USB, network
// discovery) into every process that reads pictures.
struct SaneFunctions {
    decltype(&::sane_init) init;
    decltype(&::sane_exit) exit;
    decltype(&::sane_get_devices) get_devices;
    decltype(&::sane_open) open;
    decltype(&::sane_cancel) cancel;
    decltype(&::sane_close) close;
    decltype(&::sane_get_parameters) get_parameters;
    decltype(&::sane_read) read;
    decltype(&::sane_start) start;
    bool complete() const {
        return init && exit && get_devices && open && cancel && close && get_parameters && read && start;
    }
};

// Null when the library or one of its functions is missing: the backends are then not available.
const SaneFunctions* sane() {
    static const SaneFunctions* functions = [] {
        static win::CSystemLibrary library("libsane.so.1");
        static SaneFunctions table{
            library.function<SANE_Status(SANE_Int*, SANE_Auth_Callback)>("sane_init"),
            library.function<void()>("sane_exit"),
            library.function<SANE_Status(const SANE_Device***, SANE_Bool)>("sane_get_devices"),
            library.function<SANE_Status(SANE_String_Const, SANE_Handle*)>("sane_open"),
            library.function<void(SANE_Handle)>("sane_cancel"),
            library.function<void(SANE_Handle)>("sane_close"),
            library.function<SANE_Status(SANE_Handle, SANE_Parameters*)>("sane_get_parameters"),
            library.function<SANE_Status(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*)>("sane_read"),
            library.function<SANE_Status(SANE_Handle)>("sane_start"),
        };
        return table.complete() ? &table : nullptr;
    }();
    return functions;
}

// Callers hold the lock.
bool load_Backends(KitState& state) {
    if (!state.loaded) state.loaded = sane() && sane()->init(nullptr, nullptr) == SANE_STATUS_GOOD;
    return *state.loaded;
}

std::string first_Device() {
    const SANE_Device** devices = nullptr;
    if (sane()->get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices || !devices[0]) return {};
    return devices[0]->name ? devices[0]->name : "";
}

std::string current_Device(KitState& state) {
    if (!load_Backends(state)) return {};
    return state.source.empty() ? first_Device() : state.source;
}

// An open device, closed at the end of the scope; a started scan is cancelled first, once the threads the
// backend started for it have finished their work (a scan stopped early may still have its reader busy).
class OpenDevice {
public:
    explicit OpenDevice(const std::string& name) {
        if (sane()->open(name.c_str(), &handle_) != SANE_STATUS_GOOD) handle_ = nullptr;
    }
    ~OpenDevice() {
        if (!handle_) return;
        threads_.wait_Settled(kSettleLimit);
        sane()->cancel(handle_);
        sane()->close(handle_);
    }
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;
    SANE_Handle get() const { return handle_; }

private:
    BackendThreads threads_;
    SANE_Handle handle_ = nullptr;
};

// One frame as the device delivered it.
struct Frame {
    SANE_Parameters parameters{};
    std::vector<BYTE> data;
    int lines() const {
        return parameters.bytes_per_line > 0 ? static_cast<int>(data.size() / parameters.bytes_per_line) : 0;
    }
};

// Reads the frame that sane_start began; false when the device failed or the scan was cancelled.
bool read_Frame(SANE_Handle handle, Frame& frame, const std::function<bool()>& canceled) {
    if (sane()->get_parameters(handle, &frame.parameters) != SANE_STATUS_GOOD) return false;
    std::vector<BYTE> buffer(64 * 1024);
    auto read = [&](SANE_Int& length) {
        return sane()->read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
    };
    for (;;) {
        if (canceled && canceled()) {
            // The rest of the frame is read and dropped, for a bounded time, so that the backend's reader
            // ends its pass by itself instead of being killed in the middle of it.
            const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
            SANE_Int length = 0;
            while (read(length) == SANE_STATUS_GOOD && std::chrono::steady_clock::now() < deadline) {
            }
            return false;
        }
        SANE_Int length = 0;
        const SANE_Status status = read(length);
        if (status == SANE_STATUS_EOF) return true;
        if (status != SANE_STATUS_GOOD) return false;
        frame.data.insert(frame.data.end(), buffer.begin(), buffer.begin() + length);
    }
}

// The sample of channel c of pixel x in a row: one byte, or the high byte of a 16-bit sample.
BYTE sample(const BYTE* row, int index, int depth) {
    if (depth == 16) {
        uint16_t value;
        std::memcpy(&value, row + index * 2, 2);
        return static_cast<BYTE>(value >> 8);
    }
    return row[index];
}

// The block: a header, the table, then the rows bottom row first.
class DibBuilder {
public:
    DibBuilder(int width, int height, int bitCount, int entries)
        : width_(width), height_(height), stride_((width * bitCount + 31) / 32 * 4) {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitCount);
        header.biClrUsed = static_cast<DWORD>(entries);
        tableAt_ = sizeof header;
        rowsAt_ = tableAt_ + entries * sizeof(RGBQUAD);
        block_.assign(rowsAt_ + static_cast<std::size_t>(stride_) * height, 0);
        std::memcpy(block_.data(), &header, sizeof header);
        for (int i = 0; i < entries; ++i) {
            BYTE level = static_cast<BYTE>(i * 255 / std::max(entries - 1, 1));
            RGBQUAD entry{level, level, level, 0};
            std::memcpy(block_.data() + tableAt_ + i * sizeof entry, &entry, sizeof entry);
        }
    }
    // Row y counted from the top.
    BYTE* row(int y) { return block_.data() + rowsAt_ + static_cast<std::size_t>(height_ - 1 - y) * stride_; }
    int width() const { return width_; }
    std::vector<BYTE> release() { return std::move(block_); }

private:
    int width_, height_, stride_;
    std::size_t tableAt_ = 0, rowsAt_ = 0;
    std::vector<BYTE> block_;
};

std::vector<BYTE> gray_Dib(const Frame& frame) {
    const SANE_Parameters& p = frame.parameters;
    const int height = frame.lines();
    if (p.depth == 1) {
        // Lineart marks black with a set bit; the block marks white.
        DibBuilder dib(p.pixels_per_line, height, 1, 2);
        const std::size_t bytes = (static_cast<std::size_t>(p.pixels_per_line) + 7) / 8;
        for (int y = 0; y < height; ++y) {
            const BYTE* in = frame.data.data() + static_cast<std::size_t>(y) * p.bytes_per_line;
            BYTE* out = dib.row(y);
            for (std::size_t i = 0; i < bytes; ++i)
                out[i] = static_cast<BYTE>(~in[i]);
        }
        return dib.release();
    }
    DibBuilder dib(p.pixels_per_line, height, 8, 256);
    for (int y = 0; y < height; ++y) {
        const BYTE* in = frame.data.data() + static_cast<std::size_t>(y) * p.bytes_per_line;
        BYTE* out = dib.row(y);
        for (int x = 0; x < dib.width(); ++x)
            out[x] = sample(in, x, p.depth);
    }
    return dib.release();
}

// Colour from one interleaved frame or from three frames of one channel each (red, green, blue in any order).
std::vector<BYTE> colour_Dib(const std::vector<Frame>& frames) {
    const SANE_Parameters& p = frames.front().parameters;
    int height = frames.front().lines();
    for (const Frame& f : frames) {
        if (f.parameters.pixels_per_line != p.pixels_per_line) return {};
        height = std::min(height, f.lines());
    }
    DibBuilder dib(p.pixels_per_line, height, 24, 0);
    for (const Frame& f : frames) {
        const bool interleaved = f.parameters.format == SANE_FRAME_RGB;
        const int channel = f.parameters.format == SANE_FRAME_GREEN  ? 1
                            : f.parameters.format == SANE_FRAME_BLUE ? 2
                                                                     : 0;
        for (int y = 0; y < height; ++y) {
            const BYTE* in = f.data.data() + static_cast<std::size_t>(y) * f.parameters.bytes_per_line;
            BYTE* out = dib.row(y);
            for (int x = 0; x < dib.width(); ++x) {
                if (interleaved) {
                    for (int c = 0; c < 3; ++c)
                        out[x * 3 + 2 - c] = sample(in, x * 3 + c, f.parameters.depth);
                } else {
                    out[x * 3 + 2 - channel] = sample(in, x, f.parameters.depth);
                }
            }
        }
    }
    return dib.release();
}

bool is_Usable(const Frame& frame) {
    const SANE_Parameters& p = frame.parameters;
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    if (p.pixels_per_line <= 0 || frame.lines() <= 0) return false;
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) return false;
    if (p.depth == 1 && p.format != SANE_FRAME_GRAY) return false;
    const long long needed = p.depth == 1
                                 ? (p.pixels_per_line + 7) / 8
                                 : static_cast<long long>(p.pixels_per_line) * channels * (p.depth / 8);
    return p.bytes_per_line >= needed;
}

}  // namespace

bool is_Available() {
    KitState& state = kit();
    std::lock_guard guard(state.lock);
    return load_Backends(state);
}

std::vector<Source> list_Sources() {
    KitState& state = kit();
    std::lock_guard guard(state.lock);
    std::vector<Source> sources;
    const SANE_Device** devices = nullptr;
    if (!load_Backends(state) || sane()->get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices)
        return sources;
    for (const SANE_Device** device = devices; *device; ++device) {
        if (!(*device)->name || !*(*device)->name) continue;
        std::string label;
        for (const char* part : {(*device)->vendor, (*device)->model})
            if (part && *part) label += (label.empty() ? "" : " ") + std::string(part);
        label = label.empty() ? (*device)->name : label + " (" + (*device)->name + ")";
        sources.push_back({(*device)->name, std::move(label)});
    }
    return sources;
}

bool set_Source(std::string name) {
    KitState& state = kit();
    std::lock_guard guard(state.lock);
    if (name.empty() || !load_Backends(state)) return false;
    state.source = std::move(name);
    return true;
}

std::string get_SourceName() {
    KitState& state = kit();
    std::lock_guard guard(state.lock);
    return current_Device(state);
}

void set_AppName(std::string name) {
    KitState& state = kit();
    std::lock_guard guard(state.lock);
    if (name.size() > 32) name.resize(32);
    state.appName = std::move(name);
}

std::string get_AppName() {
    KitState& state = kit();
    std::lock_guard guard(state.lock);
    return state.appName;
}

void set_DisableParent(bool disable) {
    KitState& state = kit();
    std::lock_guard guard(state.lock);
    state.disableParent = disable;
}

std::vector<BYTE> acquire_Dib(HWND, const std::function<bool()>& canceled) {
    KitState& state = kit();
    std::lock_guard guard(state.lock);
    const std::string name = current_Device(state);
    if (name.empty()) return {};
    OpenDevice device(name);
    if (!device.get()) return {};
    std::vector<Frame> frames;
    for (;;) {
        if (sane()->start(device.get()) != SANE_STATUS_GOOD) return {};
        Frame& frame = frames.emplace_back();
        if (!read_Frame(device.get(), frame, canceled) || !is_Usable(frame)) return {};
        if (frame.parameters.last_frame || frames.size() == 3) break;
    }
    if (frames.front().parameters.format == SANE_FRAME_GRAY) return gray_Dib(frames.front());
    if (frames.front().parameters.format != SANE_FRAME_RGB && frames.size() != 3) return {};
    return colour_Dib(frames);
}

void unload() {
    KitState& state = kit();
    std::lock_guard guard(state.lock);
    if (state.loaded.value_or(false)) sane()->exit();
    state.loaded.reset();
    state.source.clear();
}

}  // namespace pixelon::acquire
