// Counts of live objects by class, for finding leaks: objects that take part register at construction and
// unregister at destruction; while no CObjectStatistics exists both calls do nothing. dump writes the objects
// still alive and the per-class counts to the report file (Windows-1252, CR LF).
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace tavdlgx {

void register_Instance(const void* object, unsigned size, const char16_t* className);
void unregister_Instance(const void* object);

class CObjectStatistics {
public:
    // Deletes an old report at the path and switches the registry on.
    explicit CObjectStatistics(std::u16string path);
    // Switches the registry off; writes no report.
    ~CObjectStatistics();
    CObjectStatistics(const CObjectStatistics&) = delete;
    CObjectStatistics& operator=(const CObjectStatistics&) = delete;

    // Rewrites the report with the current time, or with the time given.
    void dump() const;
    void dump(std::time_t now) const;

    struct ClassRecord {
        std::set<const void*> live;
        unsigned maxAllocations = 0;
        int totalAllocations = 0;
        unsigned instanceSize = 0;
    };
    struct ByName {
        bool operator()(const char16_t* a, const char16_t* b) const;
    };
    struct Registry {
        std::map<const char16_t*, ClassRecord, ByName> classes;
        std::map<const void*, const char16_t*> objects;
    };

private:
    std::u16string path_;
    std::unique_ptr<Registry> registry_;
};

}  // namespace tavdlgx
