// The viewer's document: the file name of the current picture (a file that was opened or saved, or a
// generated "img%05d.jpg" name for a picture that has none yet), the changed flag, and the viewer object's
// path buffer, which always receives the current name so the caller can read it when the viewer is closed.
#pragma once

#include <functional>
#include <string>

namespace viewers {

class CLumiskDoc {
public:
    static constexpr size_t kPathBufferSize = 260;

    // Whether a file of that name exists (relative names against the current folder); the general
    // library's by default.
    using FileExists = std::function<bool(const std::u16string&)>;
    explicit CLumiskDoc(FileExists exists = {});

    // The name changes (title and the like); called after every set_Path.
    void on_PathChanged(std::function<void(const std::u16string&)> listener) {
        listener_ = std::move(listener);
    }

    // Null or empty chooses a generated name.
    void set_Path(const char16_t* path);
    // The buffer (kPathBufferSize units) receives the current name from now on.
    void attach_PathBuffer(char16_t* buffer);
    bool has_PathBuffer() const { return buffer_ != nullptr; }
    // A generated name that names no existing file.
    void new_Name();
    // Clears the changed flag and chooses a new generated name.
    void on_NewDocument();

    // The path buffer's text when one is attached, else the path.
    std::u16string effective_Path() const;
    const std::u16string& path() const { return path_; }

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    // Whether the name is one new_Name makes (it begins with "img" and a number).
    static bool is_GeneratedName(const std::u16string& path);

private:
    // The C library's generator as each viewer starts it: unseeded, 0 to 32767.
    int next_Random();

    FileExists exists_;
    std::function<void(const std::u16string&)> listener_;
    std::u16string path_;
    char16_t* buffer_ = nullptr;
    bool modified_ = false;
    unsigned random_ = 1;
};

}  // namespace viewers
