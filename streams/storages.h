// Storages of the stream library: read-only trees of named streams (IStorageIn) over folders, ZIP folders,
// module resources, the shell and internet servers; the writable folder storage and the storage factory;
// and the URI resolver and encoder that turn link texts into streams and back.
//
// Names given to a storage that would leave its base (an absolute path, a drive letter or URL scheme, a ".."
// that climbs above the base) are refused by the operations that open or create something; get_FullName
// only joins texts.
#pragma once

#include "platform/com/stream.h"
#include "platform/win/shell.h"
#include "platform/win/types.h"
#include "streams/streams.h"

// A read-only tree of named streams seen through one base. Full names, folder parts and joined names fit in
// MAX_PATH (260) characters.
struct IStorageIn : IUnknown {
    TAV_INTERFACE(IStorageIn, IUnknown, "062D7FE6-0D29-4E15-97C6-3A53F8B3FD78")
    // Writes the full name of the entry into buffer (MAX_PATH characters) and its length into *length.
    virtual HRESULT get_FullName(char16_t* buffer, int* length, const char16_t* name) = 0;
    // Opens the entry for reading.
    virtual HRESULT open_Stream(IStream** out, const char16_t* name) = 0;
    // The storage of a sub-folder.
    virtual HRESULT open_Storage(IStorageIn** out, const char16_t* name) = 0;
    // The storage that holds the last segment of path; *leaf points into path at that segment (null for an
    // empty path, which gives this storage).
    virtual HRESULT open_Parent(IStorageIn** out, const char16_t** leaf, const char16_t* path) = 0;
    // A text reader over the entry whose encoding the detector chooses from the first bytes.
    virtual HRESULT get_Reader(IReader** out, const char16_t* name, ICharsetDetector* detector) = 0;
    // A text reader over the entry in a named encoding.
    virtual HRESULT get_Reader(IReader** out, const char16_t* name, const char16_t* encoding) = 0;
};

// ---- URI resolver and encoder ----

// A path or URL that has been resolved; the stream is opened on first use and kept.
struct IResolvedStream : IUnknown {
    TAV_INTERFACE(IResolvedStream, IUnknown, "FF14097E-393C-4473-A750-81E6B0064C0E")
    // The resolved path; E_POINTER with null when empty.
    virtual HRESULT get_Path(const char16_t** out) = 0;
    // A second text; S_FALSE with null when empty (always so for objects of this library).
    virtual HRESULT get_Text(const char16_t** out) = 0;
    virtual HRESULT get_Stream(IStream** out) = 0;
};

// A resolved stream opened for reading.
struct IInputSource : IResolvedStream {
    TAV_INTERFACE(IInputSource, IResolvedStream, "647AEBF6-7283-4B8C-B455-8A52924A58D9")
};

// A resolved stream opened for writing.
struct IOutputSink : IResolvedStream {
    TAV_INTERFACE(IOutputSink, IResolvedStream, "781B6B3A-FBD5-4545-8C33-EC3BB69AD08C")
};

// Turns a path or URL plus a base into a resolved stream. A null base uses the resolver's own base; an
// empty one leaves a relative path relative.
struct IUriResolver : IUnknown {
    TAV_INTERFACE(IUriResolver, IUnknown, "BCD9C4CB-00F3-4DB1-8278-01FA98FE0EEC")
    virtual HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) = 0;
    virtual HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) = 0;
};

// Turns a path into the link text to store: relative to the base where possible, with forward slashes.
// buffer holds *length characters (MAX_PATH); *length is not changed.
struct IUriEncoder : IUnknown {
    TAV_INTERFACE(IUriEncoder, IUnknown, "BB5D28F5-BAAD-4E06-8EDD-C575F226F689")
    virtual HRESULT encode_Link(char16_t* buffer, int* length, const char16_t* path,
                                const char16_t* base) = 0;
};

// ---- Resource storages ----

// Finds the resource of a module that an entry name stands for.
struct IResourceLocator : IUnknown {
    TAV_INTERFACE(IResourceLocator, IUnknown, "75F4EC51-B17E-4812-8A2C-215BAA473646")
    virtual HRESULT find_Resource(HRSRC* out, const char16_t* name, HINSTANCE module) = 0;
};

// One row of a mapped locator's table; the table ends with a row whose path is null.
struct ResourcePath {
    const char16_t* path;
    int id;
};

// ---- Storage factory ----

// Opens folders, compound files and ZIP files as storages and walks nested storages and streams under a root
// by relative paths ('\' or '/').
struct IStorageFactory : IUnknown {
    TAV_INTERFACE(IStorageFactory, IUnknown, "E6F9D61E-330E-45CF-A78C-C69C45F0AE07")
    virtual HRESULT open_StoragePath(IStorage** out, const char16_t* path, DWORD mode, IStorage* root) = 0;
    virtual HRESULT open_File(IStorage** out, const char16_t* path) = 0;
    virtual HRESULT copy_Stream(IStream* destination, IStream* source) = 0;
    virtual HRESULT copy_Storage(IStorage* destination, IStorage* source) = 0;
    virtual HRESULT create_StoragePath(IStorage** out, const char16_t* path, DWORD mode, IStorage* root) = 0;
    virtual HRESULT create_StreamPath(IStream** out, const char16_t* path, DWORD mode, IStorage* root) = 0;
    virtual HRESULT open_StreamPath(IStream** out, const char16_t* path, DWORD mode, IStorage* root) = 0;
};

extern "C" {

// Read-only storage over a folder; a null or empty path is the current folder, a file's path its folder.
// readerBufferSize is the buffer of every reader the storage makes (0: 512 characters).
TAV_EXPORT HRESULT CreateStorageInOnFolderW(IStorageIn** out, const char16_t* path, int readerBufferSize);

// The standard resolver and encoder over a base folder or base URL (null: none).
TAV_EXPORT HRESULT CreateStdUriResolverW(IUriResolver** out, const char16_t* base);
TAV_EXPORT HRESULT CreateStdUriEncoderW(IUriEncoder** out, const char16_t* base);
// An encoder that resolves the path first; it also answers IUriResolver, resolving the encoded text.
TAV_EXPORT HRESULT CreateUriEncoderOnResolver(IUriEncoder** out, IUriEncoder* encoder,
                                              IUriResolver* resolver);

// Read-only storage over the resources of a module under the base path (entries are RT_RCDATA resources named
// by their path unless a locator says otherwise).
TAV_EXPORT HRESULT CreateStorageInOnResourceW(IStorageIn** out, IResourceLocator* locator,
                                              const char16_t* path, HINSTANCE module, int readerBufferSize);
// A locator that maps normalised paths to numeric resource ids of one type (0: RT_RCDATA).
TAV_EXPORT HRESULT CreateResourceLocator(IResourceLocator** out, const ResourcePath* table, int type);
// A read-only stream over a found resource.
TAV_EXPORT HRESULT CreateResourceInputStream(IStream** out, HINSTANCE module, HRSRC resource);

// Read-only storages over shell folders (a null folder is the desktop) and an absolute item list.
TAV_EXPORT HRESULT CreateStorageInOnShell(IStorageIn** out, IShellFolder* folder, HWND owner,
                                          int readerBufferSize);
TAV_EXPORT HRESULT CreateStorageInOnPIDL(IStorageIn** out, LPCITEMIDLIST item, HWND owner,
                                         int readerBufferSize);
// A placeholder shell folder that holds `object` and implements no folder operation.
TAV_EXPORT HRESULT CreateShellFolder(IShellFolder** out, IUnknown* object);

// Writable storages over folders: sub-storages are sub-folders, streams are files.
TAV_EXPORT HRESULT CreateStorageOnFolderW(IStorage** out, const char16_t* path);
// folder is a CSIDL value.
TAV_EXPORT HRESULT CreateStorageOnSpecialFolder(IStorage** out, int folder);
TAV_EXPORT HRESULT CreateStorageOnTempFolder(IStorage** out);
TAV_EXPORT HRESULT CreateStorageFactory(IStorageFactory** out);

}  // extern "C"
