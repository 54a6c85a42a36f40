/*
 * Reads a compound file whole into a tree of nodes in memory, serves that tree through IStorage,
 * IStream and IEnumSTATSTG objects, and writes it back as a whole. StgOpenStorage and open_Bytes
 * fill a Document through libgsf, StgCreateDocfile starts an empty one, and open_Document wraps
 * its root in a storage. Storages and streams share the Document and their node, so two streams
 * over one element see the same bytes while each keeps its own position. Changes to names, bytes
 * or class ids set the dirty flag; the disk is reached when a storage commits or the last object
 * holding the Document goes.
 */
#include "platform/com/CompoundStorage.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/memory.h"
#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace compound {

namespace {

const tavlog::LoggerPtr& logger() {
    static const tavlog::LoggerPtr instance = tavlog::get_Logger("com.morav.platform.compound");
    return instance;
}

// The eight bytes a compound file begins with; StgIsStorageFile compares the head of a file with
// them before libgsf is asked to parse it.
constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// The format's directory entries hold names of at most 31 characters.
constexpr std::size_t kMaxName = 31;
// Storages nested deeper than this are not read: a damaged directory can nest without end.
constexpr int kMaxDepth = 64;
// Upper bound in bytes of one Write call while copying: a stream of 150,000 bytes goes out as
// 65,536, 65,536 and 18,928.
constexpr std::size_t kCopyPiece = 64 * 1024;

// Owns one reference of a GObject of libgsf.
template <class T>
struct GsfUnref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using GsfPtr = std::unique_ptr<T, GsfUnref<T>>;

// An element of the file: a storage with children, or a stream with its bytes.
struct Node {
    std::u16string name;
    // Decides which of the fields below count: a storage leaves bytes empty, a stream leaves
    // children empty.
    bool isStorage = false;
    std::vector<unsigned char> bytes;
    std::vector<std::shared_ptr<Node>> children;
    GUID clsid{};
    DWORD stateBits = 0;
    FILETIME created{}, modified{};

    // Linear search that ignores case, so "Index" finds "INDEX"; the first match wins. Callers get
    // a shared reference, which stays good even if the element is then removed from the list.
    std::shared_ptr<Node> find(std::u16string_view wanted) const {
        for (const auto& child : children)
            if (text::compare_NoCase(child->name, wanted) == 0) return child;
        return nullptr;
    }
    // Matches by address and not by name, so exactly the node that find returned goes.
    void remove(const Node* child) {
        std::erase_if(children, [child](const std::shared_ptr<Node>& c) { return c.get() == child; });
    }
};

// The whole file, shared by the storages and streams opened in it; the last one released writes it back when
// it changed.
struct Document {
    std::string path;  // empty for bytes held in memory
    bool writable = false;
    bool dirty = false;
    std::shared_ptr<Node> root = std::make_shared<Node>();

    // A destructor has no result to hand back, so a failed last save can only be logged. Callers
    // who need to know the outcome call Commit on a storage first.
    ~Document() {
        if (dirty && FAILED(save()))
            TAV_LOG_ERROR(logger(), "the compound file could not be written: " << path);
    }

    HRESULT save();
};

// Declared ahead because write_Node and write_Children call each other, once per level of nesting.
void write_Children(GsfOutfile* parent, const Node& node, bool& ok);

// Failure travels through `ok`, which is never set back to true here: the first element that fails
// stops the remaining ones, and save then discards the temporary file.
void write_Node(GsfOutfile* parent, const Node& node, bool& ok) {
    const std::string name = text::to_Utf8(node.name);
    GsfPtr<GsfOutput> child(gsf_outfile_new_child(parent, name.c_str(), node.isStorage));
    if (!child) {
        ok = false;
        return;
    }
    if (node.isStorage) {
        if (node.clsid != GUID_NULL)
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child.get()),
                                           reinterpret_cast<const guint8*>(&node.clsid));
        write_Children(GSF_OUTFILE(child.get()), node, ok);
    } else if (!node.bytes.empty() && !gsf_output_write(child.get(), node.bytes.size(), node.bytes.data())) {
        ok = false;
    }
    // The child is closed even after a failed write, and before its next sibling is begun.
    if (!gsf_output_close(child.get())) ok = false;
}

// Checks `ok` before each child, so nothing more is written after a failure.
void write_Children(GsfOutfile* parent, const Node& node, bool& ok) {
    for (const auto& child : node.children)
        if (ok) write_Node(parent, *child, ok);
}

// The file is written beside itself and then put in its place, so that a failed write leaves the old file.
HRESULT Document::save() {
    // Documents made by open_Bytes have no path and are not writable, so they end here.
    if (path.empty() || !writable) return STG_E_ACCESSDENIED;
    // Same directory as the target, "/a/book.dat" giving "/a/book.dat.writing", so the rename
    // below stays within one file system and can replace the old file in one step.
    const std::string temporary = path + ".writing";
    bool ok = true;
    {
        GError* error = nullptr;
        GsfPtr<GsfOutput> sink(gsf_output_stdio_new(temporary.c_str(), &error));
        if (error) g_error_free(error);
        if (!sink) return STG_E_WRITEFAULT;
        GsfPtr<GsfOutfile> file(gsf_outfile_msole_new(sink.get()));
        if (!file) return STG_E_WRITEFAULT;
        if (root->clsid != GUID_NULL)
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(file.get()),
                                           reinterpret_cast<const guint8*>(&root->clsid));
        write_Children(file.get(), *root, ok);
        // The compound file is closed before its sink, since closing it may still write to the
        // sink. The sink is then closed only if that has not happened already.
        if (!gsf_output_close(GSF_OUTPUT(file.get()))) ok = false;
        if (!gsf_output_is_closed(sink.get()) && !gsf_output_close(sink.get())) ok = false;
    }
    // Reached with the old file still untouched. On failure the temporary file is removed and
    // dirty keeps its value, so a later Commit or the destructor tries again.
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return STG_E_WRITEFAULT;
    }
    dirty = false;
    return S_OK;
}

// Reads the children of a storage of the file; false when the file is damaged or holds more than it can.
bool read_Children(GsfInfile* storage, Node& node, int depth, std::size_t& budget) {
    if (depth > kMaxDepth) return false;
    const int count = gsf_infile_num_children(storage);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(storage, i);
        GsfPtr<GsfInput> input(gsf_infile_child_by_index(storage, i));
        if (!name || !input) return false;
        auto child = std::make_shared<Node>();
        child->name = text::from_Utf8(name);
        GsfInfile* inner = GSF_IS_INFILE(input.get()) ? GSF_INFILE(input.get()) : nullptr;
        // libgsf can hand out a stream as a GsfInfile too, so the type alone does not decide. A
        // negative child count marks something that cannot have children, while an empty storage
        // answers 0 and stays a storage.
        if (inner && gsf_infile_num_children(inner) >= 0) {
            child->isStorage = true;
            if (GSF_IS_INFILE_MSOLE(inner))
                gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(inner),
                                              reinterpret_cast<guint8*>(&child->clsid));
            if (!read_Children(inner, *child, depth + 1, budget)) return false;
        } else {
            const gsf_off_t size = gsf_input_size(input.get());
            // The claimed size is checked and deducted before the memory is reserved, so a false
            // size in the directory cannot cause a huge allocation.
            if (size < 0 || static_cast<std::size_t>(size) > budget) return false;
            budget -= static_cast<std::size_t>(size);
            child->bytes.resize(static_cast<std::size_t>(size));
            // An empty stream skips the read: there is nothing to fetch, and a null result would
            // count as damage.
            if (size > 0 && !gsf_input_read(input.get(), child->bytes.size(), child->bytes.data()))
                return false;
        }
        node.children.push_back(std::move(child));
    }
    return true;
}

// Reads the whole file; the streams of a sound file together hold no more bytes than the file, so a directory
// that claims more is damaged.
HRESULT read_Document(GsfInput* input, Document& document) {
    GError* error = nullptr;
    GsfPtr<GsfInfile> file(gsf_infile_msole_new(input, &error));
    if (error) {
        TAV_LOG_DEBUG(logger(), "not a compound file: " << error->message);
        g_error_free(error);
    }
    if (!file) return STG_E_INVALIDHEADER;
    // Twice the file size plus 4,096 leaves room for sound files: a file of 10,000 bytes gets
    // 24,096. Streams claiming 20,000 and then 5,000 would fail at the second, with 4,096 left. An
    // unknown, negative size counts as 0.
    std::size_t budget = static_cast<std::size_t>(std::max<gsf_off_t>(gsf_input_size(input), 0)) * 2 + 4096;
    if (GSF_IS_INFILE_MSOLE(file.get()))
        gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(file.get()),
                                      reinterpret_cast<guint8*>(&document.root->clsid));
    // A new Node starts out as a stream, so the root has to be marked.
    document.root->isStorage = true;
    if (!read_Children(file.get(), *document.root, 0, budget)) return STG_E_INVALIDHEADER;
    return S_OK;
}

// Accepts 1 to 31 UTF-16 units without the four characters listed. Callers test this before they
// search or build a std::u16string from the name, which keeps null pointers out of both.
bool is_ValidName(const char16_t* name) {
    if (!name || !*name) return false;
    const std::u16string_view text(name);
    return text.size() <= kMaxName && text.find_first_of(u"/\\:!") == std::u16string_view::npos;
}

// STGM_READ is zero and has no bit to test, so a mode reads only when neither write bit is set.
// Sharing and creation flags play no part.
bool wants_Write(DWORD mode) {
    return (mode & (STGM_WRITE | STGM_READWRITE)) != 0;
}

// The name goes into task memory because the caller of Stat or Next frees it with CoTaskMemFree.
// The terminating NUL is copied too: a name of 4 characters takes 10 bytes.
HRESULT task_Name(const std::u16string& name, STATSTG& stat) {
    auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((name.size() + 1) * sizeof(char16_t)));
    if (!copy) return STG_E_INSUFFICIENTMEMORY;
    std::copy_n(name.c_str(), name.size() + 1, copy);
    stat.pwcsName = copy;
    return S_OK;
}

// Microseconds since 1970 times 10 give 100-nanosecond steps, and the added constant is the
// 11,644,473,600 seconds from 1601 to 1970 in the same steps. One second after 1970 gives
// 116,444,736,010,000,000, which is then split into its low and high 32 bits.
FILETIME now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // File time counts 100-nanosecond steps since 1601.
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since).count()) *
            10 +
        11644473600ULL * 10000000ULL;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Shared by streams, storages and the enumerator. The structure is cleared first, so with
// STATFLAG_NONAME pwcsName is null and there is nothing to free. The size of a storage is 0, as
// its bytes are empty.
HRESULT fill_Stat(const Node& node, DWORD mode, STATSTG* stat, DWORD flags) {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = {};
    stat->type = node.isStorage ? STGTY_STORAGE : STGTY_STREAM;
    stat->cbSize.QuadPart = node.bytes.size();
    stat->mtime = node.modified;
    stat->ctime = node.created;
    stat->grfMode = mode;
    stat->clsid = node.clsid;
    stat->grfStateBits = node.stateBits;
    if (!(flags & STATFLAG_NONAME)) return task_Name(node.name, *stat);
    return S_OK;
}

using DocumentPtr = std::shared_ptr<Document>;
using NodePtr = std::shared_ptr<Node>;

// A position over the bytes of a shared node. Holding the Document as well keeps the file's data,
// and its pending save, alive after the storage that opened the stream is released.
class CCompoundStream final : public com::ComObject<IStream> {
public:
    CCompoundStream(DocumentPtr document, NodePtr node, DWORD mode)
        : document_(std::move(document)), node_(std::move(node)), mode_(mode) {}

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        const auto& bytes = node_->bytes;
        ULONG got = 0;
        // Seek may have put the position past the end; then nothing is copied and the subtraction
        // below, which would wrap, is not reached.
        if (at_ < bytes.size()) {
            got = static_cast<ULONG>(std::min<std::uint64_t>(count, bytes.size() - at_));
            std::memcpy(buffer, bytes.data() + at_, got);
            at_ += got;
        }
        if (read) *read = got;
        // A short read is S_FALSE, still a success code: at position 8 of 10 bytes, a request for
        // 4 yields 2 and S_FALSE. A request for 0 bytes is S_OK.
        return got == count ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        if (!writes()) return STG_E_ACCESSDENIED;
        auto& bytes = node_->bytes;
        try {
            // The vector grows before anything is copied, so running out of memory leaves bytes
            // and position as they were. A gap after a seek past the end is filled with zeros: 4
            // bytes, position 10 and a write of 2 make 12 bytes, with 4 to 9 zero.
            if (at_ + count > bytes.size()) bytes.resize(static_cast<std::size_t>(at_ + count));
        } catch (const std::bad_alloc&) {
            return STG_E_MEDIUMFULL;
        }
        if (count) std::memcpy(bytes.data() + at_, buffer, count);
        at_ += count;
        document_->dirty = true;
        if (written) *written = count;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        LONGLONG base = 0;
        switch (origin) {
            case STREAM_SEEK_SET:
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<LONGLONG>(at_);
                break;
            case STREAM_SEEK_END:
                base = static_cast<LONGLONG>(node_->bytes.size());
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        // Refuses a target before the start: from base 10, a move of -10 lands on 0 and -11 fails
        // with the position unchanged. A target past the end is accepted.
        if (move.QuadPart < -base) return STG_E_INVALIDFUNCTION;
        at_ = static_cast<std::uint64_t>(base + move.QuadPart);
        if (position) position->QuadPart = at_;
        return S_OK;
    }
    // New bytes are zero and the position stays where it is, even when it now lies past the end. A
    // size the vector cannot take throws length_error or bad_alloc, and both are caught as
    // std::exception.
    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (!writes()) return STG_E_ACCESSDENIED;
        try {
            node_->bytes.resize(static_cast<std::size_t>(size.QuadPart));
        } catch (const std::exception&) {
            return STG_E_MEDIUMFULL;
        }
        document_->dirty = true;
        return S_OK;
    }
    // Copies from the current position and moves it along. A count larger than what is left just
    // ends at the last byte, so callers may pass the largest value to copy the rest. `read` counts
    // the bytes taken from here, `written` those the target reported.
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (!target) return STG_E_INVALIDPOINTER;
        std::uint64_t done = 0, put = 0;
        HRESULT result = S_OK;
        const auto& bytes = node_->bytes;
        while (done < count.QuadPart && at_ < bytes.size()) {
            const ULONG piece = static_cast<ULONG>(
                std::min<std::uint64_t>({kCopyPiece, count.QuadPart - done, bytes.size() - at_}));
            ULONG wrote = 0;
            result = target->Write(bytes.data() + at_, piece, &wrote);
            at_ += piece;
            done += piece;
            put += wrote;
            if (FAILED(result)) break;
        }
        if (read) read->QuadPart = done;
        if (written) written->QuadPart = put;
        // Success codes of the target other than S_OK are flattened to S_OK.
        return FAILED(result) ? result : S_OK;
    }
    // Writes go straight into the shared node, so the stream holds nothing back; the file itself
    // is saved by the storage's Commit or with the Document.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return fill_Stat(*node_, mode_, stat, flags); }
    // The clone works on the same bytes and starts at the same position; after that the two
    // positions move apart.
    HRESULT Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        auto clone = com::make_object<CCompoundStream>(document_, node_, mode_);
        clone->at_ = at_;
        *out = clone.Detach();
        return S_OK;
    }

private:
    // Both must agree: the file was opened for writing, and so was this stream. A stream opened
    // with STGM_READ in a writable file refuses to write.
    bool writes() const { return document_->writable && wants_Write(mode_); }

    DocumentPtr document_;
    NodePtr node_;
    DWORD mode_;
    std::uint64_t at_ = 0;
};

// Walks its own copy of the child list, so creating or removing elements meanwhile does not
// disturb it. The nodes themselves are shared, so a rename shows up in items not yet fetched.
class CCompoundEnumerator final : public com::ComObject<IEnumSTATSTG> {
public:
    explicit CCompoundEnumerator(std::vector<NodePtr> elements) : elements_(std::move(elements)) {}

    HRESULT Next(ULONG count, STATSTG* items, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (!items) return E_POINTER;
        ULONG filled = 0;
        while (filled < count && next_ < elements_.size()) {
            // Items carry names the caller has to free. The mode is reported as 0, since an
            // enumerated element is not open.
            const HRESULT hr = fill_Stat(*elements_[next_], 0, &items[filled], STATFLAG_DEFAULT);
            if (FAILED(hr)) return hr;
            ++next_;
            ++filled;
        }
        if (fetched) *fetched = filled;
        // With 3 elements, Next(2) fills 2 and gives S_OK, and a second Next(2) fills 1 and gives
        // S_FALSE.
        return filled == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // next_ never exceeds the number of elements, so this cannot wrap. With 3 elements and
        // next_ at 1, Skip(5) moves to 3 and answers S_FALSE.
        const std::size_t left = elements_.size() - next_;
        next_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** out) override {
        if (!out) return E_POINTER;
        auto clone = com::make_object<CCompoundEnumerator>(elements_);
        clone->next_ = next_;
        *out = clone.Detach();
        return S_OK;
    }

private:
    std::vector<NodePtr> elements_;
    std::size_t next_ = 0;
};

// A view of one storage node. Elements opened or created through it get the same Document and a
// mode of their own, so access is decided per object as well as per file.
class CCompoundStorage final : public com::ComObject<IStorage> {
public:
    CCompoundStorage(DocumentPtr document, NodePtr node, DWORD mode)
        : document_(std::move(document)), node_(std::move(node)), mode_(mode) {}

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        NodePtr node;
        const HRESULT hr = create_Element(name, mode, false, node);
        if (FAILED(hr)) return hr;
        *out = com::make_object<CCompoundStream>(document_, node, mode).Detach();
        return S_OK;
    }
    HRESULT OpenStream(LPCOLESTR name, void*, DWORD mode, DWORD, IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        NodePtr node;
        const HRESULT hr = open_Element(name, mode, false, node);
        if (FAILED(hr)) return hr;
        *out = com::make_object<CCompoundStream>(document_, node, mode).Detach();
        return S_OK;
    }
    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        NodePtr node;
        const HRESULT hr = create_Element(name, mode, true, node);
        if (FAILED(hr)) return hr;
        *out = com::make_object<CCompoundStorage>(document_, node, mode).Detach();
        return S_OK;
    }
    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                        IStorage** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        // Neither a priority storage nor an exclusion list is supported, so passing one is an
        // error rather than being ignored.
        if (priority || exclude) return STG_E_INVALIDPARAMETER;
        NodePtr node;
        const HRESULT hr = open_Element(name, mode, true, node);
        if (FAILED(hr)) return hr;
        *out = com::make_object<CCompoundStorage>(document_, node, mode).Detach();
        return S_OK;
    }
    // Copies every element, storages with their contents, into the target; streams and storages of the same
    // names there are replaced. Excluded IIDs (IStream, IStorage) leave out those kinds, excluded names those
    // elements.
    HRESULT CopyTo(DWORD excludeCount, const IID* exclude, SNB excludeNames, IStorage* target) override {
        if (!target) return STG_E_INVALIDPOINTER;
        if (excludeCount && !exclude) return STG_E_INVALIDPOINTER;
        // The interface ids only switch off whole kinds of elements; other ids in the list have no
        // effect.
        bool streams = true, storages = true;
        for (DWORD i = 0; i < excludeCount; ++i) {
            if (exclude[i] == IStream::tav_iid) streams = false;
            if (exclude[i] == IStorage::tav_iid) storages = false;
        }
        return copy_Node(*node_, target, streams, storages, excludeNames);
    }
    HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) override {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }
    // Saves the whole document, whichever storage of the tree is asked, and answers S_OK without
    // touching the disk when nothing has changed. Unlike the save in the destructor, this one
    // reports its failure.
    HRESULT Commit(DWORD) override {
        if (!document_->writable || !document_->dirty) return S_OK;
        return document_->save();
    }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = com::make_object<CCompoundEnumerator>(node_->children).Detach();
        return S_OK;
    }
    HRESULT DestroyElement(LPCOLESTR name) override {
        if (!is_ValidName(name)) return STG_E_INVALIDNAME;
        if (!writes()) return STG_E_ACCESSDENIED;
        const NodePtr node = node_->find(name);
        if (!node) return STG_E_FILENOTFOUND;
        // `node` keeps the element alive through the removal. Streams still open on it go on
        // working, but their bytes are no longer part of what save writes.
        node_->remove(node.get());
        document_->dirty = true;
        return S_OK;
    }
    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override {
        if (!is_ValidName(oldName) || !is_ValidName(newName)) return STG_E_INVALIDNAME;
        if (!writes()) return STG_E_ACCESSDENIED;
        const NodePtr node = node_->find(oldName);
        if (!node) return STG_E_FILENOTFOUND;
        const NodePtr there = node_->find(newName);
        // Finding the element itself is allowed, because the search ignores case: renaming "Page"
        // to "PAGE" has to succeed.
        if (there && there != node) return STG_E_FILEALREADYEXISTS;
        node->name = newName;
        document_->dirty = true;
        return S_OK;
    }
    // The times are kept while the file is open; the format's writer stores none.
    HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME*,
                            const FILETIME* modified) override {
        if (!writes()) return STG_E_ACCESSDENIED;
        Node* node = node_.get();
        NodePtr child;
        // A null name means this storage itself, not one of its children.
        if (name) {
            child = node_->find(name);
            if (!child) return STG_E_FILENOTFOUND;
            node = child.get();
        }
        if (created) node->created = *created;
        if (modified) node->modified = *modified;
        return S_OK;
    }
    HRESULT SetClass(REFCLSID clsid) override {
        if (!writes()) return STG_E_ACCESSDENIED;
        node_->clsid = clsid;
        document_->dirty = true;
        return S_OK;
    }
    HRESULT SetStateBits(DWORD bits, DWORD mask) override {
        if (!writes()) return STG_E_ACCESSDENIED;
        // Only bits set in the mask change: state 14 with bits 5 and mask 3 keeps 12, takes 1 and
        // gives 13. The bits live in memory and save does not write them, so the document is not
        // marked dirty.
        node_->stateBits = (node_->stateBits & ~mask) | (bits & mask);
        return S_OK;
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return fill_Stat(*node_, mode_, stat, flags); }

private:
    bool writes() const { return document_->writable && wants_Write(mode_); }

    // An element of the other kind counts as not found, so OpenStream on a storage's name gives
    // STG_E_FILENOTFOUND.
    HRESULT open_Element(LPCOLESTR name, DWORD mode, bool storage, NodePtr& node) const {
        if (!is_ValidName(name)) return STG_E_INVALIDNAME;
        if (wants_Write(mode) && !document_->writable) return STG_E_ACCESSDENIED;
        node = node_->find(name);
        if (!node || node->isStorage != storage) return STG_E_FILENOTFOUND;
        return S_OK;
    }

    // Needs write access twice, in this storage and in the mode asked for the new element. The
    // checks come before any change, so a refused call leaves the tree alone.
    HRESULT create_Element(LPCOLESTR name, DWORD mode, bool storage, NodePtr& node) {
        if (!is_ValidName(name)) return STG_E_INVALIDNAME;
        if (!writes() || !wants_Write(mode)) return STG_E_ACCESSDENIED;
        if (const NodePtr there = node_->find(name)) {
            // With STGM_CREATE an existing element of the name is replaced whatever its kind, a
            // storage together with all its contents.
            if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
            node_->remove(there.get());
        }
        node = std::make_shared<Node>();
        node->name = name;
        node->isStorage = storage;
        node->created = node->modified = now();
        node_->children.push_back(node);
        document_->dirty = true;
        return S_OK;
    }

    // `names` is an array of pointers ended by a null one; a null array excludes nothing.
    static bool is_Excluded(const std::u16string& name, SNB names) {
        for (SNB at = names; at && *at; ++at)
            if (text::compare_NoCase(name, *at) == 0) return true;
        return false;
    }

    // Writes through the target's interface and not into its nodes, so the target need not be a
    // storage of this class. It stops at the first failure and leaves what was already copied in
    // place.
    static HRESULT copy_Node(const Node& from, IStorage* target, bool streams, bool storages, SNB names) {
        // STGM_CREATE is what makes elements of the same name in the target be replaced instead of
        // failing the copy.
        constexpr DWORD kMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        for (const auto& child : from.children) {
            if (is_Excluded(child->name, names)) continue;
            if (child->isStorage) {
                if (!storages) continue;
                ComPtr<IStorage> inner;
                HRESULT hr = target->CreateStorage(child->name.c_str(), kMode, 0, 0, &inner);
                if (FAILED(hr)) return hr;
                if (child->clsid != GUID_NULL && FAILED(hr = inner->SetClass(child->clsid))) return hr;
                // The exclusions hold for the top level only: inside a copied storage both kinds
                // and all names are taken.
                if (FAILED(hr = copy_Node(*child, inner.Get(), true, true, nullptr))) return hr;
            } else {
                if (!streams) continue;
                ComPtr<IStream> stream;
                HRESULT hr = target->CreateStream(child->name.c_str(), kMode, 0, 0, &stream);
                if (FAILED(hr)) return hr;
                // An empty stream skips the loop but has already been created, so it exists in the
                // target too.
                for (std::size_t at = 0; at < child->bytes.size(); at += kCopyPiece) {
                    const ULONG piece = static_cast<ULONG>(std::min(kCopyPiece, child->bytes.size() - at));
                    ULONG wrote = 0;
                    hr = stream->Write(child->bytes.data() + at, piece, &wrote);
                    if (FAILED(hr)) return hr;
                    // A target may report success and yet take less than the piece; that would
                    // leave a hole in the copy, so it counts as a failure.
                    if (wrote != piece) return STG_E_WRITEFAULT;
                }
            }
        }
        return S_OK;
    }

    DocumentPtr document_;
    NodePtr node_;
    DWORD mode_;
};

HRESULT open_Document(DocumentPtr document, DWORD mode, IStorage** out) {
    // Needed for a document from StgCreateDocfile, whose root has not been through read_Document.
    document->root->isStorage = true;
    *out = com::make_object<CCompoundStorage>(document, document->root, mode).Detach();
    return S_OK;
}

}  // namespace

HRESULT open_Bytes(const void* data, std::size_t size, IStorage** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (!data && size) return STG_E_INVALIDPOINTER;
    // FALSE leaves the buffer with the caller. read_Document copies each stream out of it, so the
    // buffer is not needed after this function returns.
    GsfPtr<GsfInput> input(
        gsf_input_memory_new(static_cast<const guint8*>(data), static_cast<gsf_off_t>(size), FALSE));
    if (!input) return STG_E_INVALIDHEADER;
    auto document = std::make_shared<Document>();
    const HRESULT hr = read_Document(input.get(), *document);
    if (FAILED(hr)) return hr;
    // Without a path and with writable still false, everything opened from this document is read
    // only.
    return open_Document(std::move(document), STGM_READ, out);
}

}  // namespace compound

HRESULT StgIsStorageFile(const char16_t* path) {
    if (!path || !*path) return STG_E_INVALIDNAME;
    std::ifstream file(win::to_NativePath(path), std::ios::binary);
    if (!file) return STG_E_FILENOTFOUND;
    unsigned char head[sizeof compound::kSignature] = {};
    file.read(reinterpret_cast<char*>(head), sizeof head);
    // A file shorter than the signature gives S_FALSE. That is a success code, so callers must
    // compare with S_OK and not rely on FAILED alone, as StgOpenStorage does.
    return file.gcount() == sizeof head && std::memcmp(head, compound::kSignature, sizeof head) == 0
               ? S_OK
               : S_FALSE;
}

HRESULT StgOpenStorage(const char16_t* path, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                       IStorage** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (priority || exclude) return STG_E_INVALIDPARAMETER;
    const HRESULT test = StgIsStorageFile(path);
    if (FAILED(test)) return test;
    if (test != S_OK) return STG_E_INVALIDHEADER;
    auto document = std::make_shared<compound::Document>();
    document->path = win::to_NativePath(path);
    GError* error = nullptr;
    compound::GsfPtr<GsfInput> input(gsf_input_stdio_new(document->path.c_str(), &error));
    if (error) g_error_free(error);
    if (!input) return STG_E_FILENOTFOUND;
    const HRESULT hr = compound::read_Document(input.get(), *document);
    if (FAILED(hr)) return hr;
    // Set from the root's mode and fixed from then on: a file opened for reading refuses write
    // modes on its elements as well.
    document->writable = compound::wants_Write(mode);
    return compound::open_Document(std::move(document), mode, out);
}

HRESULT StgCreateDocfile(const char16_t* path, DWORD mode, DWORD, IStorage** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (!path || !*path) return STG_E_INVALIDNAME;
    auto document = std::make_shared<compound::Document>();
    document->path = win::to_NativePath(path);
    struct stat info {};
    // An existing file is replaced only when the caller passes STGM_CREATE.
    if (stat(document->path.c_str(), &info) == 0 && !(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
    // Has to come before the save, which refuses a document that is not writable.
    document->writable = true;
    // The empty file is written at once, so that a path that cannot be written fails here.
    const HRESULT hr = document->save();
    if (FAILED(hr)) return hr;
    // The write bit is added so that the root accepts changes even when the caller's mode, say
    // STGM_CREATE alone, has none.
    return compound::open_Document(std::move(document), mode | STGM_READWRITE, out);
}
