// The update engine of the options library: available updates and the typed lists of versions, updates and
// feed entries, the product entries of the maker's update feed, the version manager, and the managers behind
// the program's update check and update search. The versions themselves are IRemoteVersion
// (streams/processes.h).
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"
#include "streams/processes.h"

// One available update: the offered and the installed version. Also answers IObjectInfo (title and
// description of the offered version).
struct IRemoteVersionUpdate : IUnknown {
    TAV_INTERFACE(IRemoteVersionUpdate, IUnknown, "7C1C779E-DEDE-471B-83CE-83286DF41324")
    virtual HRESULT get_RemoteVersion(IRemoteVersion** version) = 0;
    virtual HRESULT get_LocalVersion(IRemoteVersion** version) = 0;
    // Starts the downloaded installer.
    virtual HRESULT do_Update() = 0;
};

// Typed read-only lists (items from 1) and their enumerators; an enumerator keeps its list alive.
#define TAV_UPDATE_LIST(List, Enum, Item, listIid, enumIid)                  \
    struct Enum : IUnknown {                                                 \
        TAV_INTERFACE(Enum, IUnknown, enumIid)                               \
        virtual HRESULT Next(ULONG count, Item** items, ULONG* fetched) = 0; \
        virtual HRESULT Skip(ULONG count) = 0;                               \
        virtual HRESULT Reset() = 0;                                         \
        virtual HRESULT Clone(Enum** out) = 0;                               \
    };                                                                       \
    struct List : IUnknown {                                                 \
        TAV_INTERFACE(List, IUnknown, listIid)                               \
        virtual HRESULT get_Count(int* count) = 0;                           \
        virtual HRESULT get_Item(int index, Item** item) = 0;                \
        virtual HRESULT get_Enum(Enum** out) = 0;                            \
    };

struct IRemoteUpdate;

TAV_UPDATE_LIST(IRemoteUpdateList, IEnumRemoteUpdates, IRemoteUpdate, "2BB4D0ED-3BD5-4E22-9551-B2B92B52B6E2",
                "619460E6-D731-4AFD-A8D1-4DB7406B441D")
TAV_UPDATE_LIST(IRemoteVersionUpdateList, IEnumRemoteVersionUpdates, IRemoteVersionUpdate,
                "34EC793C-A75B-401F-8E9E-5907FD9C1F7C", "19465BAC-A9F0-4DB5-AD3A-B86CE8C0F679")
TAV_UPDATE_LIST(IRemoteVersionList, IEnumRemoteVersions, IRemoteVersion,
                "C605B9E8-837F-4640-9A4D-51D74A64BD22", "1D4593D3-B8A9-4DCF-B2C0-5352567132D8")

#undef TAV_UPDATE_LIST

// One product of the update feed.
struct IRemoteUpdate : IUnknown {
    TAV_INTERFACE(IRemoteUpdate, IUnknown, "FBB0B638-31B8-4506-89DC-CD7671CE8D96")
    // From the background state: S_OK with both versions when a downloaded installer newer than the
    // installed version is ready; S_FALSE and nulls otherwise.
    virtual HRESULT check_Version(IRemoteVersion** remote, IRemoteVersion** local) = 0;
    // Reads the product's PAD file now: S_OK with both versions when the offered one is newer.
    virtual HRESULT download_Version(IRemoteVersion** remote, IRemoteVersion** local) = 0;
    // Starts reading the PAD file and sets the event when the entry it gives back can answer
    // download_Version.
    virtual HRESULT download_VersionAsync(HANDLE event, IRemoteUpdate** out) = 0;
    virtual HRESULT get_Guid(GUID* out) = 0;
};

// Hears the background downloads that a poll starts; called on the main thread.
struct IDownloadCallback : IUnknown {
    TAV_INTERFACE(IDownloadCallback, IUnknown, "50BCB9EB-013C-4D2E-B3DE-10133EE3483A")
    // A download of the update engine has finished (transferred or failed); the next poll reads it.
    virtual HRESULT JobTransferred() = 0;
};

// The update manager: the background poll, the search now, and the installed versions of the products.
struct IVersionManager : IUnknown {
    TAV_INTERFACE(IVersionManager, IUnknown, "82F4BC4D-9A8D-48F8-8A0A-CC01E3A7E668")
    // The updates ready from the background downloads; S_FALSE and null while automatic updates are off. The
    // callback (an IDownloadCallback, may be null) hears the downloads the poll starts.
    virtual HRESULT poll_Updates(IRemoteVersionUpdateList** updates, IUnknown* jobCallback) = 0;
    // Reads the feed and every PAD file now.
    virtual HRESULT download_Updates(IRemoteVersionUpdateList** updates) = 0;
    virtual HRESULT get_LocalVersions(IRemoteVersionList** versions) = 0;
};

// The program's start-up check: computed once, again after a background download finished.
struct IUpdateCheck : IUnknown {
    TAV_INTERFACE(IUpdateCheck, IUnknown, "4E9D24F2-C163-4189-A8FA-4C7D0F72C130")
    virtual HRESULT has_Updates() = 0;
    virtual HRESULT show_Updates(HWND parent) = 0;
};

// The search behind the command that checks for updates: S_OK after the update dialog was shown, S_FALSE
// when nothing was found.
struct IUpdateSearch : IUnknown {
    TAV_INTERFACE(IUpdateSearch, IUnknown, "D216A11E-9968-411D-97AD-3F5E37E5A7EF")
    virtual HRESULT search_Updates(HWND parent) = 0;
};

inline constexpr const IID& IID_IRemoteVersionUpdate = IRemoteVersionUpdate::tav_iid;
inline constexpr const IID& IID_IRemoteUpdate = IRemoteUpdate::tav_iid;
inline constexpr const IID& IID_IDownloadCallback = IDownloadCallback::tav_iid;
inline constexpr const IID& IID_IVersionManager = IVersionManager::tav_iid;
inline constexpr const IID& IID_IUpdateCheck = IUpdateCheck::tav_iid;
inline constexpr const IID& IID_IUpdateSearch = IUpdateSearch::tav_iid;
