#include "viewers/document/CLumiskDoc.h"

#include <algorithm>

#include "general/IGeneral.h"
#include "platform/text/format.h"
#include "platform/text/scan.h"
#include "viewers/module/ViewerModule.h"

namespace viewers {

namespace {

// Every generated name is tried at most once per round of the generator.
constexpr int kNameAttempts = 32768;

}  // namespace

CLumiskDoc::CLumiskDoc(FileExists exists) : exists_(std::move(exists)) {
    if (!exists_) exists_ = [](const std::u16string& path) { return general().file_Exists(path.c_str()); };
}

void CLumiskDoc::set_Path(const char16_t* path) {
    path_ = path ? path : u"";
    if (buffer_) {
        const size_t length = std::min(path_.size(), kPathBufferSize - 1);
        std::copy_n(path_.begin(), length, buffer_);
        buffer_[length] = u'\0';
    }
    if (effective_Path().empty()) {
        new_Name();
        return;
    }
    if (listener_) listener_(effective_Path());
}

void CLumiskDoc::attach_PathBuffer(char16_t* buffer) {
    buffer_ = buffer;
    set_Path(path_.c_str());
}

void CLumiskDoc::new_Name() {
    std::u16string name;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = text::format(u"img%05d.jpg", next_Random());
        if (!exists_(name)) break;
    }
    // With every name taken the last one stays: a save of a generated name always asks for the file.
    set_Path(name.c_str());
}

void CLumiskDoc::on_NewDocument() {
    modified_ = false;
    set_Path(nullptr);
}

std::u16string CLumiskDoc::effective_Path() const {
    return buffer_ ? std::u16string(buffer_) : path_;
}

bool CLumiskDoc::is_GeneratedName(const std::u16string& path) {
    int number = 0;
    return text::scan(path.c_str(), u"img%05d.jpg", &number) == 1;
}

int CLumiskDoc::next_Random() {
    random_ = random_ * 214013u + 2531011u;
    return int((random_ >> 16) & 0x7FFF);
}

}  // namespace viewers
