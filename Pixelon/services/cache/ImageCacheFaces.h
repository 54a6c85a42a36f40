// The image file cache, the file map and the converters: how documents that are exported get pictures in
// formats every viewer shows. A mapping gives every name a stable 16-byte key; a map copies pictures into a
// target storage under names made from the key, converting them to JPEG or PNG; a converter turns one picture
// stream into another format; the cache keeps JPEG copies of pictures in a folder on disk.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/win/export.h"

struct IStorageFactory;
struct IImageFilterManager;

struct IImageFileMapping : IUnknown {
    TAV_INTERFACE(IImageFileMapping, IUnknown, "5C6F24BD-99D4-4165-9A0C-20D5792B9963")
    // The key of the name, computed on its first request and kept.
    virtual HRESULT get_Key(GUID* key, const char16_t* name) = 0;
};

struct IImageFileMap : IUnknown {
    TAV_INTERFACE(IImageFileMap, IUnknown, "10D71720-EC63-4CA6-8018-E9AAFAD9AFA1")
    // Makes sure the target storage holds an up-to-date converted copy of the named source; the copy's name
    // goes into buffer, which holds *length characters, and its length into *length.
    virtual HRESULT map_File(char16_t* buffer, int* length, const char16_t* name) = 0;
    // Opens a name in the target storage.
    virtual HRESULT open_Stream(IStream** out, const char16_t* name, DWORD mode) = 0;
};

struct IImageConverter : IUnknown {
    TAV_INTERFACE(IImageConverter, IUnknown, "41833C06-400C-48B1-A6BF-933684119CB0")
    // Writes the source picture into the target in the format of the target name's extension.
    virtual HRESULT convert(const char16_t* targetName, IStream* target, const char16_t* sourceName,
                            IStream* source) = 0;
    virtual HRESULT convert_File(const char16_t* targetName, IUnknown* targetContext,
                                 const char16_t* sourceName, IUnknown* sourceContext) = 0;
};

struct IImageFileCache : IUnknown {
    TAV_INTERFACE(IImageFileCache, IUnknown, "C6AC76C6-00CD-41FA-BDE8-831748ACC228")
    // The map's name for the picture, or a JPEG copy of it in the cache folder when its format is not usable.
    virtual HRESULT get_File(char16_t* buffer, int* length, IImageFileMap* map, const char16_t* name) = 0;
    virtual HRESULT open_Stream(IStream** out, const char16_t* path) = 0;
};

// A list of objects to which calls are passed on.
struct IObjMgr : IUnknown {
    TAV_INTERFACE(IObjMgr, IUnknown, "00BB2761-6A77-11D0-A535-00C04FD7D062")
    virtual HRESULT Append(IUnknown* object) = 0;
    virtual HRESULT Remove(IUnknown* object) = 0;
};

inline constexpr const IID& IID_IImageFileMapping = IImageFileMapping::tav_iid;
inline constexpr const IID& IID_IImageFileMap = IImageFileMap::tav_iid;
inline constexpr const IID& IID_IImageConverter = IImageConverter::tav_iid;
inline constexpr const IID& IID_IImageFileCache = IImageFileCache::tav_iid;

// Every factory answers its object with one reference, or E_INVALIDARG and null when it cannot be made.
extern "C" {
TAV_EXPORT HRESULT CreateImageFileMapping(IImageFileMapping** out);
// Null converter, mapping or storage factory are made (the converter as CreateAdaptiveImageConverter).
TAV_EXPORT HRESULT CreateImageFileMap(IImageFileMap** out, IUnknown* targetContext, const char16_t* folder,
                                      IUnknown* sourceContext, IImageConverter* converter,
                                      IImageFileMapping* mapping, IStorageFactory* storage);
// Passes map_File to every appended map, then to the primary; answers IObjMgr.
TAV_EXPORT HRESULT CreateDemuxImageFileMap(IImageFileMap** out, IImageFileMap* primary);
// The converter over the library's own codecs; a chunk of 0 copies 16 rows at a time.
TAV_EXPORT HRESULT CreateImageConverter(IImageConverter** out, IStorageFactory* storage,
                                        IImageFilterManager* imports, IImageFilterManager* exports,
                                        int chunk);
// Converters that run ImageMagick's convert. When ImageMagick cannot be located, nothing is made and the
// locating error is returned: E_FAIL when it is not found, STG_E_FILENOTFOUND when its folder is missing.
TAV_EXPORT HRESULT CreateImageMagickConverter(IImageConverter** out, IStorageFactory* storage,
                                              int bufferSize);
TAV_EXPORT HRESULT CreateImageMagickThumbConverter(IImageConverter** out, int width, int height,
                                                   IStorageFactory* storage, int bufferSize);
// ImageMagick where it is installed, else the library's own codecs.
TAV_EXPORT HRESULT CreateAdaptiveImageConverter(IImageConverter** out, IStorageFactory* storage);
// The cache in the folder of path (the temporary folder for null).
TAV_EXPORT HRESULT CreateImageFileCache(IImageFileCache** out, const char16_t* path);
}
