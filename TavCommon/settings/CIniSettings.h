// The settings store over one profile file. Values are written as the profile functions write them:
// integers as decimal text, strings and paths with seven characters escaped, numbers and structures as
// hexadecimal bytes with a checksum. The same object encodes paths relative to the file (IUriEncoder, also
// through its IUriManager face) and names its file (IStringable).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "TavCommon/settings/CSettingsBase.h"
#include "TavCommon/settings/IUriManager.h"
#include "platform/com/ComExtension.h"
#include "platform/win/inifile.h"
#include "platform/win/path.h"
#include "streams/stringable.h"

namespace common {

class CIniSettings final : public com::ComExtension<CSettingsBase, IUriManager, IStringable> {
public:
    // The longest text a value can have in the file, in characters.
    static constexpr std::size_t TEXT_SIZE = 1024;

    explicit CIniSettings(std::u16string path);
    ~CIniSettings() override;

    // Until commit_Batch, strings and integers are kept and then written with one rewrite of the file (one
    // sync instead of one a key); reads do not see them before. commit_Batch is false when the file could not
    // be written. The destructor commits what is still kept.
    void begin_Batch() { batching_ = true; }
    bool commit_Batch();

    bool read_Struct(const char16_t* key, void* buffer, UINT size) override;
    bool read_String(const char16_t* key, const char16_t** value, const char16_t* defaultValue) override;
    bool read_Int(const char16_t* key, int* value, int defaultValue) override;
    bool read_Bool(const char16_t* key, bool* value, bool defaultValue) override;
    bool read_Path(const char16_t* key, const char16_t** value, const char16_t* defaultValue) override;
    bool write_Struct(const char16_t* key, const void* data, UINT size) override;
    bool write_String(const char16_t* key, const char16_t* value) override;
    bool write_Int(const char16_t* key, int value) override;
    bool write_Path(const char16_t* key, const char16_t* path) override;

    // The store resolves nothing.
    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override;
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override;
    // The path relative to the profile file's folder; E_FAIL when there is no relative form.
    HRESULT encode_Link(char16_t* buffer, int* length, const char16_t* path, const char16_t* base) override;

    HRESULT get_String(const char16_t** text) override;

protected:
    // IUriEncoder, which the manager face derives from beside its resolver.
    void* query_Face(REFIID iid) override;

private:
    // The current section, the key and the file are all there.
    bool can_Access(const char16_t* key) const;
    // Writes what a batch keeps; false when the file could not be written.
    bool flush();
    // Writes the value of the key in the current section, or keeps it while a batch is open.
    bool put_Value(const char16_t* key, const char16_t* value);

    std::u16string file_;
    std::array<char16_t, TEXT_SIZE> text_{};
    std::array<char16_t, MAX_PATH> path_{};
    bool batching_ = false;
    std::vector<PROFILEWRITE> pending_;
};

// A store over the profile file, as create_IniSettings makes it, whose writes are kept until
// commit_IniBatch writes them with one rewrite of the file; null for a null path.
TAV_EXPORT IProperties* create_IniBatch(const char16_t* path);
// Writes what a store of create_IniBatch kept; false when the file could not be written or the store is
// none of them.
TAV_EXPORT bool commit_IniBatch(IProperties* store);

// The escaped form of a text as the file holds it (quoted when it begins or ends with a blank, which the
// profile functions would drop), and the way back.
TAV_EXPORT std::u16string escape_Value(std::u16string_view text);
void unescape_Value(char16_t* text);

}  // namespace common
