// The texts around the file and folder dialogs: filters, default extensions and folder results.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace general {

// "Text (*.txt)|*.txt|All (*.*)|*.*|" as pairs; the list ends at the first empty segment.
std::vector<std::pair<std::u16string, std::u16string>> parse_Filter(std::u16string_view filter);
// The text behind the last dot, or empty.
std::u16string extension_Of(std::u16string_view text);
// The chosen path with the default extension added when its name has none (as the dialog adds it).
std::u16string with_DefaultExtension(std::u16string path, std::u16string_view extension);
// The initial folder of the folder dialog: normalized, without a trailing separator unless it ends a drive.
std::u16string initial_Folder(std::u16string_view folder);
// A chosen folder as the result: normalized and ending in exactly one backslash.
std::u16string folder_Result(std::u16string_view folder);
// Every slash becomes a backslash and a separator after a separator is dropped; a text that begins with two
// separators (longer than two) keeps both and folds behind them.
std::u16string normalized(std::u16string_view path);

}  // namespace general
