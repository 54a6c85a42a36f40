#include "TavDlgX/diagnostics/ObjectStatistics.h"

#include <cstdint>
#include <cstdio>

#include "TavDlgX/diagnostics/WideFileStream.h"
#include "platform/win/file.h"

namespace tavdlgx {

namespace {

// The registry of the living CObjectStatistics; null while there is none.
CObjectStatistics::Registry* active = nullptr;

constexpr unsigned kReportMode = 0x08;  // "w+", text, ANSI code page

// The runtime's ctime text in local time, English whatever the locale: "Thu Jan  1 00:00:00 1970\n".
std::u16string ctime_Text(std::time_t now) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

void write_Class(CWideFileStream& out, const char16_t* name, const CObjectStatistics::ClassRecord& record) {
    out << u"name: " << name;
    out.endl();
    out << u"\tinstance size:   " << static_cast<int>(record.instanceSize);
    out.endl();
    out << u"\tmax allocations: " << static_cast<int>(record.maxAllocations);
    out.endl();
    out << u"\ttotal allocs:    " << record.totalAllocations;
    out.endl();
    out << u"\tobjects left:    " << static_cast<int>(record.live.size());
    out.endl();
    // Addresses at the full width of a pointer, signed.
    for (const void* object : record.live) {
        out << u"\t\t" << static_cast<long long>(reinterpret_cast<std::intptr_t>(object));
        out.endl();
    }
    out.endl();
}

}  // namespace

bool CObjectStatistics::ByName::operator()(const char16_t* a, const char16_t* b) const {
    return std::u16string_view(a) < std::u16string_view(b);
}

void register_Instance(const void* object, unsigned size, const char16_t* className) {
    if (!active || !className) return;
    CObjectStatistics::ClassRecord& record = active->classes[className];
    record.live.insert(object);
    if (record.live.size() > record.maxAllocations)
        record.maxAllocations = static_cast<unsigned>(record.live.size());
    ++record.totalAllocations;
    if (record.instanceSize == 0) record.instanceSize = size;
    active->objects[object] = className;
}

void unregister_Instance(const void* object) {
    if (!active) return;
    const auto found = active->objects.find(object);
    if (found == active->objects.end()) return;
    const auto record = active->classes.find(found->second);
    if (record != active->classes.end()) record->second.live.erase(object);
    active->objects.erase(found);
}

CObjectStatistics::CObjectStatistics(std::u16string path)
    : path_(std::move(path)), registry_(std::make_unique<Registry>()) {
    DeleteFileW(path_.c_str());
    active = registry_.get();
}

CObjectStatistics::~CObjectStatistics() {
    if (active == registry_.get()) active = nullptr;
}

void CObjectStatistics::dump() const {
    dump(std::time(nullptr));
}

void CObjectStatistics::dump(std::time_t now) const {
    std::map<const char16_t*, ClassRecord, ByName> leaked;
    for (const auto& [name, record] : registry_->classes) {
        if (!record.live.empty()) leaked.emplace(name, record);
    }
    const std::u16string time = ctime_Text(now);
    CWideFileStream out(path_, kReportMode);
    // The time text ends the line with its own new-line.
    out << u"-- Leaked Objects: " << time;
    for (const auto& [name, record] : leaked)
        write_Class(out, name, record);
    out << u"-- Statistics: " << time;
    for (const auto& [name, record] : registry_->classes)
        write_Class(out, name, record);
    out.close();
}

}  // namespace tavdlgx
