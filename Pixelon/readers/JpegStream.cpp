/*
 * Connects libjpeg to an IStream in both directions and converts between its 3-byte RGB lines and
 * the callers' 4-byte rows. A State on the heap holds the libjpeg structure, the 512-byte stream
 * buffer and the stream reference; libjpeg keeps pointers into it, so it must stay at one address
 * while in use. Calls that start, transfer, finish or abort run inside jpeg_Guarded, which turns a
 * fatal libjpeg error into a false result. Rows can be transferred only after a successful open,
 * and for the writer it is close that completes the JPEG data.
 */
#include "Pixelon/readers/JpegStream.h"

#include <algorithm>
#include <vector>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/codecs/JpegSupport.h"
#include "platform/com/stream.h"

namespace pixelon {

// The stream source and destination managers; named, because the reader's and writer's states hold them.
namespace jpeg_stream {

constexpr std::size_t BUFFER_SIZE = 512;

// The source manager: the libjpeg fields first, so the library's pointer is the manager's.
struct StreamSource {
    jpeg_source_mgr fields{};
    JOCTET buffer[BUFFER_SIZE];
    IStream* stream = nullptr;  // referenced by the reader's state
};

// Two bytes of end-of-image marker stand in for data that is not there, as libjpeg's file source does.
const JOCTET END_OF_IMAGE[2] = {0xFF, JPEG_EOI};

void source_Init(j_decompress_ptr) {}

boolean source_Fill(j_decompress_ptr info) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    ULONG read = 0;
    const HRESULT hr = source->stream->Read(source->buffer, BUFFER_SIZE, &read);
    // A failed read is handled like the end of the stream. WARNMS returns, unlike ERREXIT, so
    // decoding goes on with the marker as its input.
    if (FAILED(hr) || read == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        source->fields.next_input_byte = END_OF_IMAGE;
        source->fields.bytes_in_buffer = 2;
        return TRUE;
    }
    source->fields.next_input_byte = source->buffer;
    source->fields.bytes_in_buffer = read;
    return TRUE;
}

// Skips across buffer borders by refilling: for count = 1000 with 200 bytes left it takes 200,
// then 512, then 288. After the end of the stream each refill still gives two bytes, so the loop
// ends.
void source_Skip(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    while (count > 0) {
        if (source->fields.bytes_in_buffer == 0) source_Fill(info);
        const long n = std::min<long>(count, long(source->fields.bytes_in_buffer));
        source->fields.next_input_byte += n;
        source->fields.bytes_in_buffer -= std::size_t(n);
        count -= n;
    }
}

void source_Term(j_decompress_ptr) {}

// The destination manager, libjpeg fields first.
struct StreamDestination {
    jpeg_destination_mgr fields{};
    JOCTET buffer[BUFFER_SIZE];
    IStream* stream = nullptr;
    // Points to the writer's own counter, which outlives this state.
    ULONG* written = nullptr;
};

void destination_Init(j_compress_ptr info) {
    auto* d = reinterpret_cast<StreamDestination*>(info->dest);
    d->fields.next_output_byte = d->buffer;
    d->fields.free_in_buffer = BUFFER_SIZE;
}

// A failed write is a fatal error of the compression: libjpeg jumps back to the recovery point.
void destination_Put(j_compress_ptr info, std::size_t size) {
    auto* d = reinterpret_cast<StreamDestination*>(info->dest);
    ULONG written = 0;
    // A short write counts as a failure too. ERREXIT does not return, so the total grows only by
    // blocks written in full.
    if (size && (FAILED(d->stream->Write(d->buffer, ULONG(size), &written)) || written != size))
        ERREXIT(info, JERR_FILE_WRITE);
    *d->written += ULONG(size);
}

boolean destination_Empty(j_compress_ptr info) {
    // libjpeg expects the whole buffer to be written here, whatever free_in_buffer says at that
    // moment.
    destination_Put(info, BUFFER_SIZE);
    destination_Init(info);
    return TRUE;
}

void destination_Term(j_compress_ptr info) {
    auto* d = reinterpret_cast<StreamDestination*>(info->dest);
    // Only the used part is left to write: with 112 of 512 bytes free, that is 400.
    destination_Put(info, BUFFER_SIZE - d->fields.free_in_buffer);
}

}  // namespace jpeg_stream

struct CJpegStreamReader::State {
    JpegErrors errors{};
    jpeg_decompress_struct info{};
    jpeg_stream::StreamSource source;
    ComPtr<IStream> stream;
    // Set right after the structure is created, so the destructor never destroys one that libjpeg
    // has not set up.
    bool created = false;
    bool started = false;
    ~State() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

CJpegStreamReader::CJpegStreamReader() = default;
CJpegStreamReader::~CJpegStreamReader() = default;

HRESULT CJpegStreamReader::open(IUnknown* source) {
    close();
    if (!source) return E_INVALIDARG;
    auto state = std::make_unique<State>();
    HRESULT hr =
        source->QueryInterface(IStream::tav_iid, reinterpret_cast<void**>(state->stream.GetAddressOf()));
    if (FAILED(hr)) return hr;
    State* s = state.get();
    s->source.stream = s->stream.Get();
    s->source.fields.init_source = jpeg_stream::source_Init;
    s->source.fields.fill_input_buffer = jpeg_stream::source_Fill;
    s->source.fields.skip_input_data = jpeg_stream::source_Skip;
    s->source.fields.resync_to_restart = jpeg_resync_to_restart;
    s->source.fields.term_source = jpeg_stream::source_Term;
    // The error manager must be in place before jpeg_CreateDecompress, which can already report
    // errors.
    s->info.err = init_JpegErrors(s->errors);
    jpeg_decompress_struct* info = &s->info;
    if (!jpeg_Guarded(s->errors, [=] {
            jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
            s->created = true;
            info->src = &s->source.fields;
            jpeg_read_header(info, TRUE);
            // Must stand between these two steps: jpeg_read_header sets a default colour space and
            // jpeg_start_decompress uses the chosen one.
            info->out_color_space = JCS_RGB;
        }))
        return E_FAIL;
    // Checked once the header has given the size and before jpeg_start_decompress allocates its
    // working memory.
    if (!fits_Ceiling(s->info.image_width, s->info.image_height, "Jpeg")) return E_FAIL;
    if (!jpeg_Guarded(s->errors,
                      [=] {
                          jpeg_start_decompress(info);
                          s->started = true;
                      }) ||
        s->info.output_components != 3)
        return E_FAIL;
    // Taken over only after every step has succeeded; a failed open leaves the reader closed.
    state_ = std::move(state);
    return S_OK;
}

HRESULT CJpegStreamReader::close() {
    if (state_ && state_->started) {
        jpeg_decompress_struct* info = &state_->info;
        // An image not read to its end is abandoned, not finished.
        jpeg_Guarded(state_->errors, [=] { jpeg_abort_decompress(info); });
    }
    state_.reset();
    return S_OK;
}

HRESULT CJpegStreamReader::get_Size(int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    if (!state_) return E_FAIL;
    *width = int(state_->info.image_width);
    *height = int(state_->info.image_height);
    return S_OK;
}

HRESULT CJpegStreamReader::read_Rows(BYTE** rows, unsigned count, unsigned* done) {
    if (!done) return E_INVALIDARG;
    *done = 0;
    if (!state_ || !rows) return E_FAIL;
    jpeg_decompress_struct* info = &state_->info;
    const unsigned n = std::min(count, unsigned(info->output_height - info->output_scanline));
    if (n == 0) return S_OK;
    JDIMENSION lines = 0;
    // The lambda captures by value, so the line count leaves it through this pointer.
    JDIMENSION* got = &lines;
    if (!jpeg_Guarded(state_->errors,
                      [=] {
                          // jpeg_read_scanlines may return fewer lines than requested, so it is
                          // called until n lines are there or it returns none.
                          while (*got < n) {
                              JDIMENSION one = jpeg_read_scanlines(info, rows + *got, n - *got);
                              if (one == 0) return;
                              *got += one;
                          }
                      }) ||
        state_->errors.truncated)
        return E_FAIL;
    if (lines == 0) return S_FALSE;
    // Widened in place from the last pixel back: red, green, blue and an opaque fourth byte.
    const int width = int(info->output_width);
    for (JDIMENSION r = 0; r < lines; ++r) {
        BYTE* row = rows[r];
        // Going backwards keeps unread bytes intact, since each target lies at or behind its
        // source. With width 3, pixel 2 moves from bytes 6–8 to 8–11, then pixel 1 from 3–5 to
        // 4–7. Within a pixel the order matters as well: for pixel 1, writing red to byte 4 first
        // would destroy the green still stored there.
        for (int x = width - 1; x >= 0; --x) {
            row[4 * x + 3] = 255;
            row[4 * x + 2] = row[3 * x + 2];
            row[4 * x + 1] = row[3 * x + 1];
            row[4 * x] = row[3 * x];
        }
    }
    *done = lines;
    return S_OK;
}

struct CJpegStreamWriter::State {
    JpegErrors errors{};
    jpeg_compress_struct info{};
    jpeg_stream::StreamDestination destination;
    ComPtr<IStream> stream;
    std::vector<BYTE> line;
    bool created = false;
    ~State() {
        if (created) jpeg_destroy_compress(&info);
    }
};

CJpegStreamWriter::CJpegStreamWriter() = default;
CJpegStreamWriter::~CJpegStreamWriter() {
    // Finishes output that is still open; the result of close is lost here.
    close();
}

HRESULT CJpegStreamWriter::open(IUnknown* target, int width, int height) {
    // Output still open is finished first, even if the new target then proves invalid, and a
    // failure to finish it stops the new open.
    HRESULT hr = close();
    if (FAILED(hr)) return hr;
    if (!target) return E_INVALIDARG;
    // 65500 is libjpeg's own limit for a side.
    if (width < 1 || height < 1 || width > 65500 || height > 65500) return E_FAIL;
    auto state = std::make_unique<State>();
    hr = target->QueryInterface(IStream::tav_iid, reinterpret_cast<void**>(state->stream.GetAddressOf()));
    if (FAILED(hr)) return hr;
    // Reset on opening rather than closing, so the count can still be read after close.
    written_ = 0;
    State* s = state.get();
    s->destination.stream = s->stream.Get();
    s->destination.written = &written_;
    s->destination.fields.init_destination = jpeg_stream::destination_Init;
    s->destination.fields.empty_output_buffer = jpeg_stream::destination_Empty;
    s->destination.fields.term_destination = jpeg_stream::destination_Term;
    s->line.resize(std::size_t(width) * 3);
    s->info.err = init_JpegErrors(s->errors);
    jpeg_compress_struct* info = &s->info;
    if (!jpeg_Guarded(s->errors, [=] {
            jpeg_CreateCompress(info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
            s->created = true;
            info->dest = &s->destination.fields;
            info->image_width = JDIMENSION(width);
            info->image_height = JDIMENSION(height);
            info->input_components = 3;
            info->in_color_space = JCS_RGB;
            // The input colour space must be set before this call, which derives the compression
            // defaults from it.
            jpeg_set_defaults(info);
            jpeg_start_compress(info, TRUE);
        }))
        return E_FAIL;
    state_ = std::move(state);
    return S_OK;
}

HRESULT CJpegStreamWriter::write_Rows(BYTE** rows, unsigned count) {
    if (!state_) return E_FAIL;
    if (!rows && count) return E_INVALIDARG;
    jpeg_compress_struct* info = &state_->info;
    BYTE* line = state_->line.data();
    // Rows beyond the height given to open are ignored.
    const unsigned n = std::min(count, unsigned(info->image_height - info->next_scanline));
    const int width = int(info->image_width);
    const bool ok = jpeg_Guarded(state_->errors, [=] {
        for (unsigned r = 0; r < n; ++r) {
            // The fourth byte of each pixel is dropped, as the JPEG holds three components.
            for (int x = 0; x < width; ++x) {
                line[3 * x] = rows[r][4 * x];
                line[3 * x + 1] = rows[r][4 * x + 1];
                line[3 * x + 2] = rows[r][4 * x + 2];
            }
            JSAMPROW row = line;
            jpeg_write_scanlines(info, &row, 1);
        }
    });
    // After a fatal error the compression cannot go on; dropping the state makes further writes
    // fail until the next open.
    if (!ok) {
        state_.reset();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CJpegStreamWriter::close() {
    if (!state_) return S_OK;
    jpeg_compress_struct* info = &state_->info;
    // Flushes the remaining data through destination_Term. libjpeg raises an error if fewer lines
    // than the image height were written, and close then returns E_FAIL.
    const bool ok = jpeg_Guarded(state_->errors, [=] { jpeg_finish_compress(info); });
    state_.reset();
    return ok ? S_OK : E_FAIL;
}

// Counts bytes handed to the stream, not those still buffered: it grows in steps of 512 and is
// complete only after a successful close.
ULONG CJpegStreamWriter::get_Written() const {
    return written_;
}

}  // namespace pixelon
