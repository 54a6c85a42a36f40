// A move of the base folder that many file links make at once (a save into another folder). The folders'
// parts are worked out once, so that the full path of a link stored below or beside the old folder and its
// form under the new folder come from a few string steps instead of the general library's path calls for
// each link. Only plain paths take the short way (names between single separators, no "." and no ".." but
// at the front of a stored path); the answer is the one the general library gives, and any other path gets
// that answer itself.
//
// While a move lives, make_Relative and CFileLink::get_FullPath of its thread use it for its two folders.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace images {

class CFolderMove {
public:
    CFolderMove(const char16_t* newFolder, const char16_t* oldFolder);
    ~CFolderMove();
    CFolderMove(const CFolderMove&) = delete;
    CFolderMove& operator=(const CFolderMove&) = delete;

    // The move of the calling thread, or null.
    static CFolderMove* active();

    // A stored path resolved against the old folder, or null when the short way does not apply.
    const char16_t* full_Path(const char16_t* base, std::u16string_view stored);
    // The stored form of a full path under the new folder, or null when the short way does not apply.
    const char16_t* relative_Path(const char16_t* path, const char16_t* base);

private:
    // Like the general library's ring texts, an answer stays valid for the next few calls.
    std::u16string& next_Answer();

    CFolderMove* outer_;
    std::u16string oldFolder_;
    std::u16string newFolder_;
    // The old folder's length without its last k parts, for k = 0 to the number of its parts; empty when
    // the old folder is not an absolute folder with nothing to resolve.
    std::vector<std::size_t> oldHeads_;
    // The new folder's parts the relative form is made from; false in `related_` when it has none.
    std::vector<std::u16string> newParts_;
    bool related_ = false;
    std::array<std::u16string, 16> answers_;
    std::size_t next_ = 0;
};

}  // namespace images
