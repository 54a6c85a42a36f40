// IFileInfo and IModuleNode as the system-services object makes them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "general/IFileInfo.h"
#include "general/IGeneral.h"

namespace general {

class CFileInfo : public IFileInfo {
public:
    explicit CFileInfo(IGeneral* general) : general_(general) {}

    void release() override { delete this; }
    IFileInfo* first() override;
    IFileInfo* last() override;
    IFileInfo* next() override;
    IFileInfo* previous() override;
    LPCWSTR get_Name() override;
    LPCWSTR get_Value() override;
    int print() override;
    bool load(LPCWSTR path) override;
    bool add_FileFacts(LPCWSTR path) override;

    int get_Count() const { return static_cast<int>(entries_.size()); }

private:
    bool add_VersionFacts(LPCWSTR path);
    // The version and texts of the file's version resource; false when it has none.
    bool add_ResourceVersion(LPCWSTR path);
    void add(std::u16string_view name, std::u16string_view value);
    bool valid() const { return cursor_ >= 0 && cursor_ < get_Count(); }

    std::vector<std::pair<std::u16string, std::u16string>> entries_;
    int cursor_ = 0;
    IGeneral* general_;
};

class CModuleNode : public IModuleNode {
public:
    CModuleNode(std::u16string path, bool found, CModuleNode* parent)
        : path_(std::move(path)), found_(found), parent_(parent) {}

    void release() override { delete this; }
    LPCWSTR get_Path() override { return found_ ? path_.c_str() : nullptr; }
    int get_Count() override { return static_cast<int>(children_.size()); }
    IModuleNode* get_Child(int index) override;
    bool drop_SystemModules() override;
    bool flatten() override;
    void print() override;
    bool load(LPCWSTR name, bool unused) override;

private:
    void print(int level);
    CModuleNode* root();
    // A node of this subtree with the path whose imports were read already.
    bool has_Loaded(std::u16string_view path) const;
    void insert(std::unique_ptr<CModuleNode> child);

    std::u16string path_;
    bool found_;
    CModuleNode* parent_;
    std::vector<std::unique_ptr<CModuleNode>> children_;  // sorted by path, ignoring case
    bool loaded_ = false;
};

}  // namespace general
