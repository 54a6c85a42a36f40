// Opening and saving a family file: the reader or writer by the file's extension, numbered backups, the
// file's name, folder and title, and the persistence faces. A read fills a new data block that replaces the
// tree's contents only when it succeeds; a write goes to a temporary file that replaces the target only when
// it is complete, and only then do the backups rotate.
#include <algorithm>
#include <exception>
#include <fstream>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/module/CMessageList.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/tree/Backups.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/LinkRebase.h"
#include "TavCore/tree/SaveLeftovers.h"
#include "TavCore/tree/TreeFormats.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonFace.h"
#include "general/GuiBridge.h"
#include "general/IGeneral.h"
#include "platform/com/memory.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/path.h"
#include "platform/win/safefile.h"

namespace core {

TreeFormats& tree_Formats() {
    static TreeFormats formats;
    return formats;
}

namespace {

// The extensions the tree reads and writes, in the order of their indexes.
constexpr const char16_t kReading[] = u"ged\0txt\0dat\0zip\0dbf\0";
constexpr const char16_t kWriting[] = u"ged\0txt\0dat\0zip\0";
enum : int { kGed = 0, kTxt = 1, kDat = 2, kZip = 3, kDbf = 4 };

std::u16string copy_Of(const char16_t* ring) {
    return ring ? std::u16string(ring) : std::u16string();
}

// Whether a wait cursor stands for this thread's work: it tells that the UI thread is busy, so a read on
// another thread (a read ahead) leaves it alone, and would otherwise wait for the UI thread to show it.
bool shows_WaitCursor() {
    ui::IGuiServices* gui = general::get_Gui();
    return !gui || gui->is_UiThread();
}

// A progress section on the tree with a translated title (none for 0) and the wait cursor.
class CProgressScope {
public:
    CProgressScope(IProgressSrc* target, UINT title) : target_(target), cursor_(shows_WaitCursor()) {
        target_->begin(title ? load_String(title) : nullptr);
        if (cursor_) general().begin_WaitCursor();
    }
    ~CProgressScope() {
        target_->end();
        if (cursor_) general().end_WaitCursor();
    }
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;

private:
    IProgressSrc* target_;
    bool cursor_;
};

// Why the file cannot be read, as the error of the layer: a missing file or folder, a folder, no access;
// S_OK when it can be opened for reading.
HRESULT check_Readable(const std::u16string& path) {
    if (path.empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    win::COwnedHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    return file ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

// Why a path cannot name a family file: a backslash in its name, which is a letter of a file name here but
// which the file layer takes for a folder separator, and for writing a name that ends in a dot (Windows
// drops it, this system would keep it). S_OK for any other path.
HRESULT check_FileName(const std::u16string& path, bool writing) {
    const std::size_t slash = path.rfind(u'/');
    const std::u16string_view name =
        std::u16string_view(path).substr(slash == std::u16string::npos ? 0 : slash + 1);
    const bool backslash = name.find(u'\\') != std::u16string_view::npos;
    const bool dot = writing && !name.empty() && name.back() == u'.';
    return backslash || dot ? HRESULT_FROM_WIN32(ERROR_INVALID_NAME) : S_OK;
}

// The path with ".ged" added when the file name itself has no extension (a dot in a folder name does not
// count).
std::u16string with_Extension(const std::u16string& path) {
    const std::size_t name = path.find_last_of(u"\\/");
    const std::size_t dot = path.rfind(u'.');
    if (dot != std::u16string::npos && (name == std::u16string::npos || dot > name)) return path;
    return text::format(u"%s.ged", path.c_str());
}

}  // namespace

std::u16string CFamilyTree::current_Path() const {
    std::u16string joined = text::format(u"%s\\%s", data_->folder_.c_str(), data_->fileName_.c_str());
    general().normalize_Path(joined.data());
    joined.resize(text::length(joined.c_str()));
    return copy_Of(general().get_FullPathName(joined.c_str()));
}

HRESULT CFamilyTree::FileOpen(const char16_t* path, HWND owner) {
    std::u16string file =
        path ? std::u16string(path) : copy_Of(general().get_FileName(true, nullptr, nullptr, owner));
    // A cancelled dialog reads nothing.
    if (!path && file.empty()) return E_ABORT;
    if (owner && !restore_Backup(file.c_str(), &file, owner)) {
        // A declined backup question, or a file that cannot be read.
        const HRESULT why = check_Readable(file);
        return log_Failure(kLogSource, FAILED(why) ? why : E_FAIL);
    }
    if (take_ReadAhead(file) == S_OK) return S_OK;
    CProgressScope scope(progress(), kTextReading);
    const HRESULT hr = read_File(file.c_str(), progress());
    return SUCCEEDED(hr) ? S_OK : log_Failure(kLogSource, hr);
}

HRESULT CFamilyTree::begin_ReadAhead(const char16_t* path) {
    if (!path) return E_POINTER;
    if (ahead_.thread.joinable() || !ahead_.path.empty()) return E_UNEXPECTED;
    std::u16string full = copy_Of(general().get_FullPathName(path));
    // An archive asks for a folder to unpack into and a plug-in's reader may ask anything: only a GEDCOM
    // file reads without a word to the user.
    if (full.empty() || general().find_Extension(full.c_str(), kReading) != kGed) return S_FALSE;
    ahead_.path = std::move(full);
    ahead_.result = E_PENDING;
    // The reading thread holds a reference of its own: what it reads may take and drop references to the
    // tree, and the last of them must not be dropped under its feet.
    std::promise<void> ended;
    ahead_.ended = ended.get_future();
    ahead_.thread = std::thread([this, self = ComPtr<IFamilyTree>(static_cast<IFamilyTree*>(this)),
                                 ended = std::move(ended)]() mutable {
        try {
            ahead_.result = read_File(ahead_.path.c_str(), nullptr);
        } catch (const std::exception& error) {
            TAV_LOG_ERROR(get_Logger(), "CFamilyTree::begin_ReadAhead failed, reason: " << error.what());
            ahead_.result = E_UNEXPECTED;
        } catch (...) {
            TAV_LOG_ERROR(get_Logger(), "CFamilyTree::begin_ReadAhead failed, reason: an unknown exception");
            ahead_.result = E_UNEXPECTED;
        }
        ended.set_value();
    });
    return S_OK;
}

HRESULT CFamilyTree::wait_ReadAhead(DWORD milliseconds) {
    if (!ahead_.ended.valid()) return S_OK;
    return ahead_.ended.wait_for(std::chrono::milliseconds(milliseconds)) == std::future_status::ready
               ? S_OK
               : S_FALSE;
}

HRESULT CFamilyTree::end_ReadAhead() {
    if (ahead_.thread.joinable()) {
        // A tree let go while it was reading ends with its read, on the reading thread.
        if (ahead_.thread.get_id() == std::this_thread::get_id())
            ahead_.thread.detach();
        else
            ahead_.thread.join();
    }
    return ahead_.path.empty() ? S_FALSE : ahead_.result;
}

HRESULT CFamilyTree::take_ReadAhead(const std::u16string& path) {
    const HRESULT read = end_ReadAhead();
    if (ahead_.path.empty()) return S_FALSE;
    const bool same = ahead_.path == copy_Of(general().get_FullPathName(path.c_str()));
    ahead_ = {};
    return same && read == S_OK ? S_OK : S_FALSE;
}

bool CFamilyTree::Read(const char16_t* path, IProgressSrc* progress) {
    return SUCCEEDED(read_File(path, progress));
}

HRESULT CFamilyTree::read_File(const char16_t* path, IProgressSrc* progress) {
    CModuleLock lock;
    const std::u16string given = path ? std::u16string(path) : std::u16string();
    HRESULT readable = check_FileName(given, false);
    // "." and ".." are resolved in the text: "x/new/../y.ged" is "x/y.ged", as for a save.
    const std::u16string full = given.empty() ? given : copy_Of(general().get_FullPathName(given.c_str()));
    if (SUCCEEDED(readable)) readable = check_Readable(full);
    if (FAILED(readable)) return log_Failure(kLogSource, readable);
    path = full.c_str();
    // The file is read into a new block; the tree's contents, path and title change only when it succeeds,
    // so a later save never overwrites a file that could not be read.
    CFamilyTreeData block(this);
    block.classId_ = data_->classId_;
    block.title_ = data_->title_;
    block.fileName_ = data_->fileName_;
    block.folder_ = data_->folder_;
    block.uri_ = data_->uri_;
    const HRESULT hr = read_Into(block, path, progress);
    if (FAILED(hr)) return log_Failure(kLogSource, hr);
    // The read's warnings go with the tree (the news that loses nothing stays behind): the window tells the
    // user what was lost or cut off.
    const CMessageList& messages = CCoreModule::get().get_Messages();
    readReport_.clear();
    for (std::size_t index = 0; index < messages.count(); ++index)
        if (messages[index].flag != kReadNews) readReport_.push_back(messages[index].text);
    return S_OK;
}

HRESULT CFamilyTree::read_Into(CFamilyTreeData& block, const char16_t* path, IProgressSrc* progress) {
    // The readers fill the tree they are given: the new block stands in for the tree's own while they run.
    auto swap_Contents = [this, &block] {
        data_->persons_.swap(block.persons_);
        data_->removedPersons_.swap(block.removedPersons_);
        data_->families_.swap(block.families_);
        data_->removedFamilies_.swap(block.removedFamilies_);
        std::swap(data_->title_, block.title_);
        std::swap(data_->fileName_, block.fileName_);
        std::swap(data_->folder_, block.folder_);
        std::swap(data_->uri_, block.uri_);
        std::swap(data_->storage_, block.storage_);
        std::swap(data_->features_, block.features_);
        std::swap(data_->featureFace_, block.featureFace_);
        std::swap(data_->sources_, block.sources_);
    };
    swap_Contents();
    // Whatever the read makes or keeps, the contents are no longer those searched before.
    ++changes_;

    SetFileName(path);
    TreeFormats& formats = tree_Formats();
    auto result = [](bool read) { return read ? S_OK : E_FAIL; };
    HRESULT hr = E_FAIL;
    const int extension = general().find_Extension(path, kReading);
    switch (extension) {
        case kGed:
            // The reader's own failure says why (not a GEDCOM file, damaged, cancelled).
            hr = formats.read_GEDCOM ? formats.read_GEDCOM(*this, path, progress) : E_NOTIMPL;
            break;
        case kTxt:
        case kDat:
            hr = result(formats.read_Text && formats.read_Text(*this, path, progress));
            break;
        case kZip:
            hr = open_Zip(path, progress, nullptr);
            break;
        case kDbf:
            hr = E_FAIL;
            break;
        default:
            hr = result(formats.read_Plugin && formats.read_Plugin(*this, path, progress));
            break;
    }
    if (FAILED(hr)) {
        // The old contents come back; what the reader made goes with the block.
        swap_Contents();
        ++changes_;
        return hr;
    }
    // A plain save writes the file in the character set it was read in.
    if (extension == kGed && formats.encoding_Of) {
        std::u16string encoding = formats.encoding_Of(path);
        if (!encoding.empty()) encoding_ = std::move(encoding);
    }
    data_->modified_ = false;
    ++changes_;
    return S_OK;
}

bool CFamilyTree::ReadZip(const char16_t* path, IProgressSrc* progress, const char16_t* folder) {
    return SUCCEEDED(open_Zip(path, progress, folder));
}

HRESULT CFamilyTree::open_Zip(const char16_t* path, IProgressSrc* progress, const char16_t* folder) {
    if (!path) return E_POINTER;
    IGeneral& g = general();
    std::u16string target = folder && g.can_EnterFolder(folder) ? std::u16string(folder) : std::u16string();
    if (target.empty()) {
        std::u16string start = copy_Of(g.get_FolderOrDot(current_Path().c_str()));
        if (!g.can_EnterFolder(start.c_str())) start = copy_Of(g.get_TempPath());
        target = copy_Of(g.get_FolderName(load_String(kTextUnpackFolder), start.c_str(), nullptr));
    }
    // No folder chosen: the dialog was cancelled.
    if (target.empty()) return E_ABORT;
    if (!g.can_EnterFolder(target.c_str())) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    TreeFormats& formats = tree_Formats();
    return formats.read_Zip ? formats.read_Zip(*this, target.c_str(), path, progress) : E_NOTIMPL;
}

void CFamilyTree::SetFileName(const char16_t* path) {
    IGeneral& g = general();
    std::u16string full = copy_Of(path ? g.get_FullPathName(path) : nullptr);
    if (full.empty()) return;
    CProgressScope scope(progress(), 0);
    std::u16string folder = copy_Of(g.get_FolderOrDot(full.c_str()));
    rebase_FileLinks(folder.c_str(), data_->folder_.c_str(), progress());
    record_Path(full, folder);
}

void CFamilyTree::record_Path(const std::u16string& full, const std::u16string& folder) {
    data_->folder_ = folder;
    data_->fileName_ = copy_Of(general().get_NamePart(full.c_str()));
    data_->uri_.set_Base(folder.c_str());
    if (data_->title_.empty()) {
        std::size_t dot = data_->fileName_.rfind(u'.');
        data_->title_ = dot == std::u16string::npos ? data_->fileName_ : data_->fileName_.substr(0, dot);
    }
}

bool CFamilyTree::rebase_FileLinks(const char16_t* newFolder, const char16_t* oldFolder,
                                   IProgressSrc* progress) {
    CLinkRebase rebase;
    return rebase_Links(rebase, newFolder, oldFolder, progress);
}

bool CFamilyTree::rebase_Links(CLinkRebase& rebase, const char16_t* newFolder, const char16_t* oldFolder,
                               IProgressSrc* progress) {
    // Folders differing in letter case are different folders here; the same folder moves nothing, so the
    // attachments are gathered only when there is something to move.
    if (!newFolder || !oldFolder || std::u16string_view(newFolder) == std::u16string_view(oldFolder))
        return true;
    // The attachment list is the persons' lists with their families': a tree none of whose persons and
    // families holds a file has no link to move, and a large one would make a list object for each person
    // to find that out. Each family is asked once here, not once for each of its members.
    if (std::none_of(persons().begin(), persons().end(),
                     [](CPerson* person) { return person_RecordMayHoldFiles(*person); }) &&
        std::none_of(families().begin(), families().end(),
                     [](CFamily* family) { return family->may_HoldFiles(); }))
        return true;
    ComPtr<IUnknown> attachments;
    const HRESULT hr = get_Attachments(&attachments);
    if (FAILED(hr)) {
        log_Failure(kLogSource, hr);
        return true;
    }
    return rebase.run(attachments.Get(), newFolder, oldFolder, progress);
}

// A new document starts with a new feature catalog and an empty source register.
bool CFamilyTree::clear() {
    data_->clear();
    ++changes_;
    return SUCCEEDED(guard_Logged([&] {
        data_->reset_Features();
        data_->reset_Sources();
        return S_OK;
    }));
}

HRESULT CFamilyTree::FileSave(HWND owner) {
    std::u16string path = current_Path();
    return FileSaveAs(path.c_str(), owner);
}

HRESULT CFamilyTree::FileSaveAs(const char16_t* path, HWND owner) {
    CLogMethod method(get_Logger(), kLogSource);
    std::u16string file =
        path ? std::u16string(path) : copy_Of(general().get_FileName(false, nullptr, nullptr, owner));
    // A cancelled dialog writes nothing.
    if (file.empty()) return E_ABORT;
    file = with_Extension(file);
    CProgressScope scope(progress(), kTextWriting);
    return write_File(file.c_str(), encoding_.c_str(), progress());
}

HRESULT CFamilyTree::write_Safely(const char16_t* path,
                                  const std::function<HRESULT(const char16_t* temp)>& write, bool backups) {
    win::CSafeFileWrite file(path);
    if (file.temp_Path().empty()) return win::last_ErrorResult(STG_E_CANTSAVE);
    HRESULT hr = write(file.temp_Path().c_str());
    if (FAILED(hr)) return hr;
    // The backups rotate only once the new contents are complete; the old file is replaced only when its
    // copy was made.
    if (backups && general().file_Exists(path) && !rotate_Backups(path))
        return win::last_ErrorResult(STG_E_CANTSAVE);
    return file.commit() ? S_OK : win::last_ErrorResult(STG_E_CANTSAVE);
}

bool CFamilyTree::Write(const char16_t* path, const char16_t* encoding, IProgressSrc* progress) {
    return SUCCEEDED(write_File(path, encoding, progress));
}

HRESULT CFamilyTree::write_File(const char16_t* path, const char16_t* encoding, IProgressSrc* progress) {
    CModuleLock lock;
    if (!path || !*path) return log_Failure(kLogSource, E_INVALIDARG);
    HRESULT hr = check_FileName(path, true);
    if (FAILED(hr)) return log_Failure(kLogSource, hr);
    IGeneral& g = general();
    // "." and ".." are resolved in the text, as the folders are made: "x/new/../y.ged" is "x/y.ged".
    const std::u16string full = copy_Of(g.get_FullPathName(path));
    if (full.empty()) return log_Failure(kLogSource, HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME));
    // The file's folder first: a save into a new folder makes it, and links are made relative to it.
    if (!g.make_Path(full.c_str())) return log_Failure(kLogSource, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    remove_SaveLeftovers(full.c_str());
    TreeFormats& formats = tree_Formats();
    switch (g.find_Extension(full.c_str(), kWriting)) {
        case kGed: {
            if (!formats.write_GEDCOM) return log_Failure(kLogSource, E_NOTIMPL);
            const std::u16string folder = copy_Of(g.get_FolderOrDot(full.c_str()));
            // The links are written relative to the new folder; a save that does not complete puts them back.
            CLinkRebase rebase;
            if (!rebase_Links(rebase, folder.c_str(), data_->folder_.c_str(), progress)) return E_ABORT;
            hr = write_Safely(
                full.c_str(),
                [&](const char16_t* temp) {
                    return formats.write_GEDCOM(*this, temp, progress, encoding, 1);
                },
                true);
            if (FAILED(hr)) {
                rebase.undo();
                return log_Failure(kLogSource, hr);
            }
            record_Path(full, folder);
            data_->modified_ = false;
            return S_OK;
        }
        case kZip:
            return WriteZip(full.c_str(), encoding, progress);
        default:
            return log_Failure(kLogSource, HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
    }
}

HRESULT CFamilyTree::WriteZip(const char16_t* path, const char16_t* encoding, IProgressSrc* progress) {
    if (!path) return E_INVALIDARG;
    // The links stay relative to the family file's folder, which the package is written from.
    TreeFormats& formats = tree_Formats();
    if (!formats.write_GEDCOM || !formats.write_ZipPackage) return log_Failure(kLogSource, E_NOTIMPL);
    // The package gets a GEDCOM file of its own, so the family file on disk stays as it is; the folder and
    // the file go when this returns, whatever happened.
    win::CTempFolder temp(u"tavzip");
    if (temp.get_Path().empty()) return log_Failure(kLogSource, E_FAIL);
    const std::u16string gedcom = temp.get_Path(data_->fileName_.empty() ? u"family.ged" : data_->fileName_);
    HRESULT hr = formats.write_GEDCOM(*this, gedcom.c_str(), progress, encoding, 1);
    if (FAILED(hr)) return log_Failure(kLogSource, hr);
    if (progress)
        progress->set_Message(format_String(kTextZipMessage, copy_Of(general().get_NamePart(path)).c_str()));
    // The family file keeps its unsaved changes: the modified flag stays.
    return formats.write_ZipPackage(*this, path, gedcom.c_str(), progress);
}

// ---- persistence faces

HRESULT CFamilyTree::GetClassID(CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    *clsid = data_->classId_;
    return S_OK;
}

HRESULT CFamilyTree::IsDirty() {
    return data_->modified_ ? S_OK : S_FALSE;
}

HRESULT CFamilyTree::Load(LPCOLESTR fileName, DWORD) {
    return FileOpen(fileName, nullptr);
}

HRESULT CFamilyTree::Save(LPCOLESTR fileName, BOOL remember) {
    std::u16string previous = current_Path();
    HRESULT hr = FileSaveAs(fileName, nullptr);
    if (!remember) SetFileName(previous.c_str());
    return hr;
}

HRESULT CFamilyTree::GetCurFile(LPOLESTR* fileName) {
    if (!fileName) return E_INVALIDARG;
    std::u16string path = current_Path();
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((path.size() + 1) * sizeof(char16_t)));
    if (!copy) return E_OUTOFMEMORY;
    std::copy(path.c_str(), path.c_str() + path.size() + 1, copy);
    *fileName = copy;
    return S_OK;
}

HRESULT CFamilyTree::Load(IStream* stream) {
    if (!stream) return E_FAIL;
    std::u16string temp = copy_Of(general().create_TempFile(u".zip"));
    if (temp.empty()) return E_FAIL;
    bool copied = true;
    {
        std::ofstream out(win::to_NativePath(temp), std::ios::binary | std::ios::trunc);
        char buffer[1024];
        for (;;) {
            ULONG read = 0;
            if (FAILED(stream->Read(buffer, sizeof buffer, &read)) || read == 0) break;
            out.write(buffer, read);
        }
        out.flush();
        copied = static_cast<bool>(out);
    }
    bool read = false;
    if (copied) {
        CProgressScope scope(progress(), kTextReading);
        read = ReadZip(temp.c_str(), progress(), nullptr);
    }
    general().delete_File(temp.c_str());
    return read ? S_OK : E_FAIL;
}

HRESULT CFamilyTree::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_FAIL;
    CProgressScope scope(progress(), kTextWriting);
    std::u16string own = current_Path();
    if (!Write(own.c_str(), encoding_.c_str(), progress())) return E_FAIL;
    std::u16string temp = copy_Of(general().create_TempFile(u".zip"));
    if (temp.empty()) return STG_E_CANTSAVE;
    HRESULT result = WriteZip(temp.c_str(), encoding_.c_str(), progress());
    if (SUCCEEDED(result)) {
        std::ifstream in(win::to_NativePath(temp), std::ios::binary);
        ULARGE_INTEGER size{};
        size.QuadPart = general().get_FileSize(temp.c_str());
        result = stream->SetSize(size);
        char buffer[1024];
        while (SUCCEEDED(result) && in) {
            in.read(buffer, sizeof buffer);
            ULONG count = static_cast<ULONG>(in.gcount());
            if (count == 0) break;
            ULONG written = 0;
            result = stream->Write(buffer, count, &written);
            if (SUCCEEDED(result) && written != count) result = STG_E_CANTSAVE;
        }
        if (SUCCEEDED(result)) result = stream->Commit(0);
    }
    general().delete_File(temp.c_str());
    if (FAILED(result)) return STG_E_CANTSAVE;
    if (clearDirty) data_->modified_ = false;
    return S_OK;
}

HRESULT CFamilyTree::GetSizeMax(ULARGE_INTEGER* size) {
    if (size) size->QuadPart = ~0ULL;
    return E_NOTIMPL;
}

HRESULT CFamilyTree::InitNew() {
    clear();
    return S_OK;
}

HRESULT CFamilyTree::InitNew(IStorage* storage) {
    clear();
    data_->storage_ = storage;
    return S_OK;
}

HRESULT CFamilyTree::Load(IStorage* storage) {
    if (storage) data_->storage_ = storage;
    if (!data_->storage_) return E_INVALIDARG;
    ComPtr<IStream> stream;
    HRESULT hr =
        data_->storage_->OpenStream(get_ClassName(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream);
    if (FAILED(hr)) return log_Failure(kLogSource, hr);
    return Load(stream.Get());
}

HRESULT CFamilyTree::SaveCompleted(IStorage* storage) {
    if (storage) data_->storage_ = storage;
    if (!data_->storage_) return E_INVALIDARG;
    ComPtr<IStream> stream;
    HRESULT hr = data_->storage_->CreateStream(
        get_ClassName(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &stream);
    if (FAILED(hr)) return log_Failure(kLogSource, hr);
    return Save(stream.Get(), TRUE);
}

HRESULT CFamilyTree::Save(IStorage* storage, BOOL) {
    if (storage) data_->storage_ = storage;
    return SaveCompleted(storage);
}

HRESULT CFamilyTree::HandsOffStorage() {
    data_->storage_ = nullptr;
    return S_OK;
}

}  // namespace core
