// One shipped file of a release: where it comes from, where the setup puts it and how it shows up.
#pragma once

#include <string>
#include <string_view>

namespace release {

// Where the setup puts a file.
enum Destination : int {
    kDestApp = 0,      // {app}
    kDestFolderA = 1,  // {app}\ and the language's folder name A
    kDestFolderB = 2,  // {app}\ and the language's folder name B
    kDestWin = 3,      // {win}
    kDestSys = 4,      // {sys}
    kDestFonts = 5,    // {fonts}
    kDestTmp = 6,      // {tmp}
};

// Which program-group icon a file gets.
enum DescriptionKind : int {
    kDescByMessage = 0,
    kDescByName = 1,
    kDescManual = 3,
    kDescNone = 4,
};

struct CReleaseFile {
    std::u16string path;  // full source path
    int flagsKind = 4;
    int destination = kDestApp;
    bool registerServer = false;
    int descriptionKind = kDescNone;
    int descriptionId = -1;
    std::u16string descriptionName;
    int language = -1;  // the language edition row, -1 for language-independent files

    // The file-name part of the path.
    std::u16string_view name() const {
        const std::size_t slash = path.find_last_of(u"/\\");
        return std::u16string_view(path).substr(slash == std::u16string::npos ? 0 : slash + 1);
    }
    bool has_Description() const { return descriptionKind != kDescNone; }
};

}  // namespace release
