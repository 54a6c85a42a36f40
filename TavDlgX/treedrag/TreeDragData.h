// The drag data of the drag-and-drop tree: one record per item in pre-order (an item, then its children,
// each followed by its own), little-endian. A record is the 40-byte item structure with ten 32-bit fields
// (mask, handle, state, state mask, text pointer, text capacity, image, selected image, child count, item
// data), the text's length without its zero, and the text in UTF-16 with its zero. The child count says how
// many child records follow the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/dataobject.h"
#include "platform/win/types.h"

namespace treedrag {

// Texts travel cut to this many characters.
inline constexpr std::size_t kMaxText = 255;
// The mask every record is read and inserted with: text, image, item data, state, selected image, children.
inline constexpr UINT kRecordMask = 0x6F;
inline constexpr std::size_t kItemBytes = 40;

struct Record {
    std::uint32_t handle = 0;  // the source's, meaningless to a reader
    UINT state = 0;
    UINT stateMask = 0;
    int image = -1;
    int selectedImage = -1;
    int children = 0;
    LPARAM data = 0;
    std::u16string text;
};

// Appends the record; a longer text is cut.
void write_Record(std::string& out, const Record& record);

// Reads records one after the other; a record that does not fit the rest of the bytes ends the reading.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
    std::optional<Record> next();
    bool at_End() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

// A data object that offers the bytes in the format as global memory.
ComPtr<IDataObject> make_DragData(CLIPFORMAT format, std::string bytes);
// Whether the data offers the format as global memory, and its bytes.
bool offers_Format(IDataObject* data, CLIPFORMAT format);
std::optional<std::string> read_Format(IDataObject* data, CLIPFORMAT format);

}  // namespace treedrag
