// The two objects the system-services object builds on request: facts about one file, and the tree of the
// shared objects a module needs. Both are destroyed with release.
#pragma once

#include "platform/win/types.h"

// An ordered list of name and value texts describing one file, walked with a cursor.
class IFileInfo {
public:
    virtual void release() = 0;
    virtual IFileInfo* first() = 0;
    virtual IFileInfo* last() = 0;
    virtual IFileInfo* next() = 0;
    virtual IFileInfo* previous() = 0;
    virtual LPCWSTR get_Name() = 0;
    virtual LPCWSTR get_Value() = 0;
    virtual int print() = 0;
    virtual ~IFileInfo() = default;
    virtual bool load(LPCWSTR path) = 0;
    virtual bool add_FileFacts(LPCWSTR path) = 0;
};

// One module of a dependency tree: its path (null when the file was not found) and the modules it needs.
class IModuleNode {
public:
    virtual void release() = 0;
    virtual LPCWSTR get_Path() = 0;
    virtual int get_Count() = 0;
    virtual IModuleNode* get_Child(int index) = 0;
    virtual bool drop_SystemModules() = 0;
    virtual bool flatten() = 0;
    virtual void print() = 0;
    virtual ~IModuleNode() = default;
    virtual bool load(LPCWSTR name, bool unused) = 0;
};
