/*
 * Keeps the host's side of one filter run: the record the plug-in reads and the buffers through
 * which pixels travel. The constructor fills the record, and claim then makes the run the current
 * one and fills the process-wide document. Each time the plug-in calls the advance routine, the
 * requested input is copied out of the source, the previous output is stored in the destination
 * and a new output buffer is handed over. The last output therefore needs a write_Output call of
 * its own. The preview routine works beside this and draws plug-in pixels through a bitmap.
 */
#include "Addinyard/run/FilterRun.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Addinyard/module/AddinyardModule.h"
#include "Addinyard/progress/Progress.h"
#include "Addinyard/suites/ChannelPort.h"
#include "Addinyard/suites/HostSuites.h"
#include "platform/gdi/drawdib.h"

namespace addinyard {

namespace {

// The advance routine takes no argument, so it finds its run here. The slot also guards the shared
// tables below, which only the run holding it may fill.
std::atomic<FilterRun*> g_run{nullptr};

// The document the record's documentInfo describes, its three channels and their six ports: one set for the
// process, filled again by every run.
ReadImageDocumentDesc g_document;
ReadChannelDesc g_channels[3];
PortImage g_sourceImage, g_destinationImage;
ChannelPort g_readPorts[3], g_writePorts[3];

// The preview routine's bitmap.
std::vector<std::uint8_t> g_preview;

constexpr int kPlanes = 3;
constexpr PIFixed k72Dpi = 0x6000;

// These fill record slots for which the host does nothing, so a plug-in that calls one does not
// jump through a null pointer.
void do_Nothing(int16_t, intptr_t*) {}
void no_Event(void*) {}
int16_t no_Property(PIType, PIType, int32_t, intptr_t*, PIHandle*) {
    return 0;
}
int16_t no_ColourServices(void*) {
    return 0;
}

bool no_Area(const PIRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Rounds up to whole bytes: 24 bits give 3, 15 bits give 2.
int bytes_PerPixel(const FilterImage& image) {
    return (image.bitsPerPixel + 7) / 8;
}

// The distance between rows 0 and 1 of the row table (a single row: its own length).
int32_t row_Distance(const FilterImage& image) {
    // Negative when row 1 lies before row 0 in memory.
    if (image.height > 1) return int32_t(image.rows[1] - image.rows[0]);
    return image.width * bytes_PerPixel(image);
}

PortImage port_Image(const FilterImage& image) {
    return {image.rows, image.width, image.height, image.bitsPerPixel};
}

}  // namespace

FilterRun::FilterRun(FilterImage& destination, FilterImage& source, HWND owner, const RunColours& colours)
    : destination_(destination), source_(source) {
    // The shared document is left alone here; a run that is later refused must not overwrite the
    // tables another one is using.
    fill_Record(owner, colours);
}

FilterRun::~FilterRun() {
    // A refused run leaves the slot to the run that holds it.
    if (claimed_) g_run = nullptr;
}

bool FilterRun::claim() {
    FilterRun* none = nullptr;
    // Succeeds only while the slot is null, so of two competing runs just one gets it and fills
    // the document.
    claimed_ = g_run.compare_exchange_strong(none, this);
    if (claimed_) fill_Document();
    return claimed_;
}

FilterRun* FilterRun::current() {
    return g_run;
}

void FilterRun::fill_Record(HWND owner, const RunColours& colours) {
    const HostTables& tables = host_Tables();
    // The record's coordinates are 16-bit, so they hold sides up to 32767.
    const auto height = int16_t(source_.height), width = int16_t(source_.width);
    const PIRect whole = {0, 0, height, width};
    // Red is in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
    auto channel = [](std::uint32_t colour, int shift) { return uint8_t(colour >> shift); };
    auto rgb = [&](std::uint32_t colour) {
        return PIRGBColor{channel(colour, 0), channel(colour, 8), channel(colour, 16)};
    };

    FilterRecord& r = record_;
    r.abortProc = progress::test_Abort;
    r.progressProc = progress::report_Progress;
    r.imageSize = {height, width};
    r.planes = kPlanes;
    r.filterRect = whole;
    r.background = rgb(colours.background);
    r.foreground = rgb(colours.foreground);
    r.maxSpace = free_Space();
    r.inRect = whole;
    r.inLoPlane = 0;
    // Plane bounds are inclusive: 0 to 2 is three planes.
    r.inHiPlane = kPlanes - 1;
    r.outRect = whole;
    r.outLoPlane = 0;
    r.outHiPlane = kPlanes - 1;
    r.inData = source_.rows;
    r.inRowBytes = row_Distance(source_);
    r.outData = destination_.rows;
    r.outRowBytes = row_Distance(destination_);
    r.autoMask = 1;
    r.maskRect = whole;
    for (int i = 0; i < 3; ++i) {
        r.backColor[i] = channel(colours.background, 8 * i);
        r.foreColor[i] = channel(colours.foreground, 8 * i);
    }
    r.hostSig = kHostSignature;
    r.hostProc = do_Nothing;
    r.imageMode = 3;  // RGB
    r.imageHRes = r.imageVRes = k72Dpi;
    r.wholeSize = r.imageSize;
    // The record points at this member, not at the handle itself, so the run must stay in place
    // while the plug-in uses the record.
    ownerWord_ = reinterpret_cast<std::uintptr_t>(owner);
    r.platformData = &ownerWord_;
    r.bufferProcs = tables.bufferProcs;
    r.resourceProcs = tables.resourceProcs;
    r.processEvent = no_Event;
    r.displayPixels = display_Pixels;
    r.handleProcs = tables.handleProcs;
    r.wantLayout = 0;
    r.filterCase = 1;
    r.advanceState = advance_State;
    r.supportsAbsolute = 1;
    r.getPropertyObsolete = no_Property;
    r.cannotUndo = 1;
    r.colorServices = no_ColourServices;
    r.inColumnBytes = bytes_PerPixel(source_);
    r.outColumnBytes = bytes_PerPixel(destination_);
    r.imageServicesProcs = tables.imageServicesProcs;
    r.propertyProcs = tables.propertyProcs;
    r.descriptorParameters = tables.descriptorParameters;
    r.errorString = errorString_;
    r.channelPortProcs = tables.channelPortProcs;
    // Only the address is set here; the contents belong to this run once claim has succeeded.
    r.documentInfo = &g_document;
    r.sSPBasic = tables.broker;
    r.depth = 8;
}

void FilterRun::fill_Document() {
    static const char* const kNames[3] = {"Red", "Green", "Blue"};
    const PIVRect bounds = {0, 0, source_.height, source_.width};
    g_sourceImage = port_Image(source_);
    g_destinationImage = port_Image(destination_);
    g_document = ReadImageDocumentDesc{};
    g_document.imageMode = 3;
    g_document.depth = 8;
    g_document.bounds = bounds;
    g_document.hResolution = g_document.vResolution = k72Dpi;
    g_document.targetCompositeChannels = &g_channels[0];
    for (int i = 0; i < 3; ++i) {
        // Channel i is plane i: red, green, blue lie in bytes 2, 1, 0 of a pixel.
        g_readPorts[i].image = &g_sourceImage;
        g_readPorts[i].offset = 2 - i;
        g_writePorts[i].image = &g_destinationImage;
        g_writePorts[i].offset = 2 - i;
        ReadChannelDesc& c = g_channels[i];
        c = ReadChannelDesc{};
        c.minVersion = 0;
        c.maxVersion = 1;
        // The channels form a list from red over green to blue, ended by null.
        c.next = i < 2 ? &g_channels[i + 1] : nullptr;
        c.port = &g_readPorts[i];
        c.bounds = bounds;
        c.depth = 8;
        c.target = c.shown = 1;
        c.channelType = int16_t(i + 1);
        c.name = kNames[i];
        c.writePort = &g_writePorts[i];
    }
}

std::int16_t FilterRun::advance_State() {
    FilterRun* run = current();
    // Without a claimed run nothing is moved and the plug-in gets an error code.
    if (!run) return -1;
    run->advance();
    return 0;
}

// The plug-in sets rectangles and planes in the record before it calls. Input is read before the
// pending output is written, so if both images share pixels, this input does not yet contain that
// output. The data pointers put into the record hold until the next advance, which may resize the
// buffers and move their bytes.
void FilterRun::advance() {
    FilterRecord& r = record_;
    size_Buffer(input_, r.inRect, r.inLoPlane, r.inHiPlane);
    transfer(input_, source_, false);
    r.inRowBytes = input_.rowBytes;
    r.inData = input_.bytes.data();

    // Must come before the output buffer is sized again: that replaces the rectangle and planes
    // that tell where the finished bytes belong.
    write_Output();

    size_Buffer(output_, r.outRect, r.outLoPlane, r.outHiPlane);
    output_.used = true;
    r.outRowBytes = output_.rowBytes;
    r.outData = output_.bytes.data();
}

// Rows are packed without padding: a rectangle 10 wide and 4 high with planes 0 to 2 gets 30 bytes
// a row, 120 in all. Inverted rectangles or plane ranges count as empty. The storage only grows,
// so smaller requests reuse it.
void FilterRun::size_Buffer(Buffer& buffer, const PIRect& rect, int lowPlane, int highPlane) {
    const int planes = std::max(highPlane - lowPlane + 1, 0);
    const int width = std::max(rect.right - rect.left, 0), height = std::max(rect.bottom - rect.top, 0);
    buffer.rect = rect;
    buffer.lowPlane = lowPlane;
    buffer.highPlane = highPlane;
    buffer.rowBytes = width * planes;
    const std::size_t size = std::size_t(buffer.rowBytes) * height;
    if (buffer.bytes.size() < size) buffer.bytes.resize(size);
}

void FilterRun::transfer(Buffer& buffer, FilterImage& image, bool toPicture) {
    const PIRect& rect = buffer.rect;
    const int step = bytes_PerPixel(image);
    const int planes = buffer.highPlane - buffer.lowPlane + 1;
    // Only the part of the rectangle inside the picture, and only planes the pixels hold.
    const int top = std::max<int>(rect.top, 0), bottom = std::min<int>(rect.bottom, image.height);
    // What lies outside the picture is skipped in both directions.
    const int left = std::max<int>(rect.left, 0), right = std::min<int>(rect.right, image.width);
    for (int y = top; y < bottom; ++y) {
        // The plug-in counts rows from the top, the row table from the bottom: with a height of
        // 100, y = 0 is rows[99].
        std::uint8_t* row = image.rows[image.height - 1 - y];
        // Buffer positions count from the rectangle's corner: with top 20, y = 25 is buffer row 5.
        std::uint8_t* bytes = buffer.bytes.data() + std::size_t(y - rect.top) * buffer.rowBytes;
        for (int x = left; x < right; ++x) {
            std::uint8_t* pixel = row + std::size_t(x) * step;
            std::uint8_t* plane = bytes + std::size_t(x - rect.left) * planes;
            for (int k = buffer.lowPlane; k <= buffer.highPlane; ++k, ++plane) {
                const int at = 2 - k;  // planes 0, 1, 2 are red, green, blue
                // A plane the pixel lacks, such as 3, is not copied, but the loop still steps over
                // its byte, so the following planes stay aligned.
                if (at < 0 || at >= step) continue;
                if (toPicture)
                    pixel[at] = *plane;
                else
                    *plane = pixel[at];
            }
        }
    }
}

void FilterRun::write_Output() {
    // Does nothing until an advance has handed out an output buffer.
    if (output_.used) transfer(output_, destination_, true);
}

bool FilterRun::is_Done() const {
    // One rectangle that still has an area is enough to keep this false.
    return no_Area(record_.inRect) && no_Area(record_.outRect);
}

// The rectangle is in source coordinates; row and column say where it lands in the device context.
// Pixel and plane steps come from the map, so interleaved data (pixel step 3, plane step 1) and
// separate planes (pixel step 1) are both read.
std::int16_t display_Pixels(const PIPixelMap* source, const PIVRect* rect, std::int32_t row,
                            std::int32_t column, void* context) {
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0 || !source->baseAddr) return 0;
    // Bitmap rows are padded to 4 bytes: a width of 5 needs 15 and gets 16.
    const int stride = (24 * w + 31) / 32 * 4;
    const std::size_t size = std::size_t(h) * stride;
    if (g_preview.size() < size) g_preview.resize(size);
    // The picture's preview flag asks for an upright blue-green-red bitmap.
    FilterRun* run = FilterRun::current();
    const bool upright = run && run->source().preview;
    const auto* base = static_cast<const std::uint8_t*>(source->baseAddr);
    for (int i = 0; i < h; ++i) {
        const std::uint8_t* from = base + std::int64_t(source->rowBytes) * (rect->top + i) +
                                   std::int64_t(source->colBytes) * rect->left;
        // The positive height in the header below means bottom row first, so upright output stores
        // source row 0 of 4 in bitmap row 3.
        std::uint8_t* to = g_preview.data() + std::size_t(upright ? h - 1 - i : i) * stride;
        for (int x = 0; x < w; ++x, from += source->colBytes, to += 3) {
            const std::uint8_t red = from[0], green = from[source->planeBytes],
                               blue = from[2 * source->planeBytes];
            to[0] = upright ? blue : red;
            to[1] = green;
            to[2] = upright ? red : blue;
        }
    }
    const BITMAPINFOHEADER header{40, w, h, 1, 24, BI_RGB, DWORD(size), 0, 0, 0, 0};
    // Without a device context the bitmap is built but not drawn.
    if (context)
        DrawDibDraw(drawdib(), static_cast<HDC>(context), column, row, w, h, &header, g_preview.data(), 0, 0,
                    w, h, 0);
    return 0;
}

void free_Preview() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(g_preview);
}

}  // namespace addinyard
