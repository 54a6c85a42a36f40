/* The records and tables a filter plug-in built for this system reads from the host, laid out as the
 * published image-editor filter interface lays them out: little-endian, natural alignment, C calling
 * convention. A plug-in reads them by offset, so the layout is pinned below for 32-bit and 64-bit builds.
 * Plain C, so that plug-ins written in C include it too. */
#ifndef ADDINYARD_PLUGIN_INTERFACE_H
#define ADDINYARD_PLUGIN_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PI_LAYOUT(cond) static_assert(cond, #cond)
extern "C" {
#else
#define PI_LAYOUT(cond) _Static_assert(cond, #cond)
#endif

/* One byte, so that flags pack side by side: isFloating, haveMask and autoMask of the 32-bit
   FilterRecord lie at 92, 93 and 94. A wider type would move the fields behind them. */
typedef uint8_t PIBoolean;
/* The lower 16 bits hold the fraction, so 1.0 is 65536 and a resolution of 72.5 is 4751360. */
typedef int32_t PIFixed; /* 16.16 */
typedef uint32_t PIType; /* four characters, the first in the most significant byte */
/* The three block types are only declared here, not defined, so a plug-in can hold and pass these
   pointers but must ask a host routine for what is behind them, and the compiler tells the kinds
   apart. */
typedef struct PIHandleBlock* PIHandle;
typedef struct PIBufferBlock* PIBufferID;
typedef struct ChannelPort* PIChannelPort;

/* Each character is narrowed to 8 bits before widening, or a negative char would fill the bytes
   above it with ones. PI_CODE('!', 'I', 'M', 'P') gives 0x21494D50, whose bytes lie in memory in
   reverse order on a little-endian machine. */
#define PI_CODE(a, b, c, d)                                                                      \
    ((uint32_t)(uint8_t)(a) << 24 | (uint32_t)(uint8_t)(b) << 16 | (uint32_t)(uint8_t)(c) << 8 | \
     (uint32_t)(uint8_t)(d))

/* Selectors of the entry point. */
enum {
    /* A filter run sends 1, 2 and 3 once each, then 4 until the work is done, then 5. About stands
       apart and comes with an AboutRecord in place of a FilterRecord. */
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5
};

/* Error codes. */
#define PI_NO_ERROR 0
/* Too large for the int16_t results of the procedure tables, so it can only be returned whole as
   an SPErr. */
#define PI_NOT_IMPLEMENTED ((int32_t)PI_CODE('!', 'I', 'M', 'P'))
#define PI_MEMORY_FULL (-108)

/* Vertical comes first in points, and top before left in rectangles; swapping the two fields would
   compile and keep each checked offset, yet exchange rows and columns. */
typedef struct PIPoint {
    int16_t v, h;
} PIPoint;
/* Four 16-bit values need only 2-byte alignment, which lets filterRect start at 22 in the 32-bit
   record. Edges end at 32767, the reason run_Filter turns down larger pictures. */
typedef struct PIRect {
    int16_t top, left, bottom, right;
} PIRect;
typedef struct PIRGBColor {
    uint16_t red, green, blue;
} PIRGBColor;
typedef struct PIVRect {
    int32_t top, left, bottom, right;
} PIVRect;
typedef struct PIVPoint {
    int32_t v, h;
} PIVPoint;

/* The entry point a PiPL 'wx86' property names. */
typedef void (*PIEntryPoint)(int16_t selector, void* record, intptr_t* data, int16_t* result);

/* Routines of the filter record. */
typedef PIBoolean (*PITestAbortProc)(void);
typedef void (*PIProgressProc)(int32_t done, int32_t total);
typedef void (*PIHostProc)(int16_t selector, intptr_t* data);
typedef void (*PIProcessEventProc)(void* event);
typedef int16_t (*PIAdvanceStateProc)(void);
/* A value comes back through simple or complex, both addresses given by the caller; simple is as
   wide as a pointer, so it can carry either a number or an address. */
typedef int16_t (*PIGetPropertyProc)(PIType signature, PIType key, int32_t index, intptr_t* simple,
                                     PIHandle* complex);
typedef int16_t (*PISetPropertyProc)(PIType signature, PIType key, int32_t index, intptr_t simple,
                                     PIHandle complex);
typedef int16_t (*PIColorServicesProc)(void* info);

/* The pixels the preview routine shows. */
typedef struct PIPixelMap {
    int32_t version;
    PIVRect bounds;
    int32_t imageMode;
    /* Steps in bytes that reach a sample from baseAddr: row times rowBytes, column times colBytes
       and plane times planeBytes, added up. With interleaved 8-bit RGB, colBytes is 3 and
       planeBytes 1, so green of column 2 lies 7 bytes into its row. */
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    void* baseAddr;
} PIPixelMap;
typedef int16_t (*PIDisplayPixelsProc)(const PIPixelMap* source, const PIVRect* sourceRect, int32_t destRow,
                                       int32_t destCol, void* platformContext);

typedef struct PIPixelMemoryDesc {
    void* data;
    /* Steps here are in bits, unlike those of PIPixelMap. One plane of interleaved 8-bit RGB, 100
       pixels wide without padding, has colBits 24 and rowBits 2400, and bitOffset 8 picks green. */
    int32_t rowBits;
    int32_t colBits;
    int32_t bitOffset;
    int32_t depth;
} PIPixelMemoryDesc;

typedef struct PIScaling {
    PIVRect sourceRect;
    PIVRect destinationRect;
} PIScaling;

/* Procedure tables. */
typedef struct BufferProcs {
    /* Two 16-bit numbers take 4 bytes, so the first routine follows at 4 in 32-bit builds and,
       after 4 bytes of padding, at 8 in 64-bit ones. The later tables that open with the same pair
       share this layout. */
    int16_t version, count;
    int16_t (*allocateProc)(int32_t size, PIBufferID* buffer);
    void* (*lockProc)(PIBufferID buffer, PIBoolean moveHigh);
    void (*unlockProc)(PIBufferID buffer);
    void (*freeProc)(PIBufferID buffer);
    int32_t (*spaceProc)(void);
} BufferProcs;

typedef struct HandleProcs {
    int16_t version, count;
    PIHandle (*newProc)(int32_t size);
    void (*disposeProc)(PIHandle handle);
    int32_t (*getSizeProc)(PIHandle handle);
    int16_t (*setSizeProc)(PIHandle handle, int32_t size);
    char* (*lockProc)(PIHandle handle, PIBoolean moveHigh);
    void (*unlockProc)(PIHandle handle);
    void (*recoverSpaceProc)(int32_t size);
} HandleProcs;

typedef struct ChannelPortProcs {
    int16_t version, count;
    int16_t (*readPixelsProc)(PIChannelPort port, const PIScaling* scaling, const PIVRect* writeRect,
                              const PIPixelMemoryDesc* destination, PIVRect* wroteRect);
    int16_t (*writeBasePixelsProc)(PIChannelPort port, const PIVRect* writeRect,
                                   const PIPixelMemoryDesc* source);
    int16_t (*readPortForWritePortProc)(PIChannelPort* readPort, PIChannelPort writePort);
} ChannelPortProcs;

typedef struct ImageServicesProcs {
    int16_t version, count;
    int16_t (*interpolate1DProc)(void* source, void* destination, PIRect* area, PIFixed* coords,
                                 int16_t method);
    int16_t (*interpolate2DProc)(void* source, void* destination, PIRect* area, PIFixed* coords,
                                 int16_t method);
} ImageServicesProcs;

typedef struct PropertyProcs {
    int16_t version, count;
    PIGetPropertyProc getPropertyProc;
    PISetPropertyProc setPropertyProc;
} PropertyProcs;

typedef struct ResourceProcs {
    int16_t version, count;
    int16_t (*countProc)(PIType type);
    PIHandle (*getProc)(PIType type, int16_t index);
    void (*deleteProc)(PIType type, int16_t index);
    int16_t (*addProc)(PIType type, PIHandle data);
} ResourceProcs;

typedef struct PIDescriptorParameters {
    /* Three 16-bit fields take 6 bytes, and 2 bytes of padding put descriptor at 8 in both builds. */
    int16_t descriptorParametersVersion;
    int16_t playInfo;
    int16_t recordInfo;
    void* descriptor;
    void* writeDescriptorProcs;
    void* readDescriptorProcs;
} PIDescriptorParameters;

/* The suite broker and the suites it hands out. */
typedef int32_t SPErr;
typedef struct SPBasicSuite {
    /* Finds a table by name and version and stores its address in suite. What is acquired has to
       be given back with ReleaseSuite under the same name and version. */
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
    int32_t (*IsEqual)(const char* a, const char* b);
    SPErr (*AllocateBlock)(size_t size, void** block);
    SPErr (*FreeBlock)(void* block);
    SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newBlock);
    SPErr (*Undefined)(void);
} SPBasicSuite;

/* Plug-ins pass these exact texts to AcquireSuite, so a changed letter would keep them from
   finding the suite. */
#define PI_BUFFER_SUITE "Photoshop Buffer Suite for Plug-ins"
#define PI_CHANNEL_PORTS_SUITE "Photoshop ChannelPorts Suite for Plug-ins"
#define PI_GAUSSIAN_BLUR "Photoshop Gaussian Blur Filter"

typedef struct PSBufferSuite1 {
    char* (*New)(uint32_t* requestedSize, uint32_t minimumSize);
    void (*Dispose)(char** buffer);
    uint32_t (*GetSize)(char* buffer);
    uint32_t (*GetSpace)(void);
} PSBufferSuite1;

/* Twenty-two routines; the host serves 1, 4, 8 to 12 and 14 to 17, the others report '!IMP'. */
typedef SPErr (*PIUnservedProc)(void);
typedef struct PSChannelPortsSuite {
    SPErr (*CountLevels)(PIChannelPort port, int32_t* count);                      /* 1 */
    /* Unserved entries still take a place, since a plug-in finds a routine by its position:
       ReadScaledPixels, the 12th, lies at 44 or 88 bytes only while all eleven before it remain. A
       call that passes arguments still returns properly, because under the C calling convention
       the caller clears them off the stack. */
    PIUnservedProc GetDepth, GetDataBits;                                          /* 2, 3 */
    SPErr (*GetBounds)(PIChannelPort port, int32_t level, PIVRect* bounds);        /* 4 */
    PIUnservedProc GetWriteLimit, GetTileSize, GetTileOrigin;                      /* 5 to 7 */
    SPErr (*CanRead)(PIChannelPort port, PIBoolean* canRead);                      /* 8 */
    SPErr (*CanWrite)(PIChannelPort port, PIBoolean* canWrite);                    /* 9 */
    SPErr (*ReadPixelsFromLevel)(PIChannelPort port, int32_t level, PIVRect* rect, /* 10 */
                                 const PIPixelMemoryDesc* destination);
    SPErr (*WritePixelsToBaseLevel)(PIChannelPort port, PIVRect* rect, /* 11 */
                                    const PIPixelMemoryDesc* source);
    SPErr (*ReadScaledPixels)(PIChannelPort port, PIVRect* readRect, const PIScaling* scaling, /* 12 */
                              const PIPixelMemoryDesc* destination);
    PIUnservedProc FindSourceForScaledRead;                                                   /* 13 */
    SPErr (*New)(PIChannelPort* port, const PIVRect* rect, int32_t bitsPerPixel);             /* 14 */
    SPErr (*Dispose)(PIChannelPort* port);                                                    /* 15 */
    SPErr (*SupportsOperation)(const char* operation, PIBoolean* supported);                  /* 16 */
    SPErr (*ApplyOperation)(const char* operation, PIChannelPort input, PIChannelPort output, /* 17 */
                            PIChannelPort mask, void* parameters);
    PIUnservedProc ReadFlatImage, WriteToBaseLevelThenUpdate, GetDataRate, SetDataRate, /* 18 to 22 */
        GetFormatInfo;
} PSChannelPortsSuite;

/* The document the channel ports describe. */
typedef struct ReadChannelDesc {
    int32_t minVersion, maxVersion;
    /* Links the channels of one group into a list; the document record holds just the first of
       each. */
    struct ReadChannelDesc* next;
    PIChannelPort port;
    PIVRect bounds;
    int32_t depth;
    PIVPoint tileSize;
    PIVPoint tileOrigin;
    PIBoolean target;
    PIBoolean shown;
    int16_t channelType;
    void* contextInfo;
    const char* name;
    PIChannelPort writePort;
} ReadChannelDesc;

typedef struct ReadImageDocumentDesc {
    int32_t minVersion, maxVersion;
    int32_t imageMode;
    int32_t depth;
    PIVRect bounds;
    PIFixed hResolution, vResolution;
    /* The three tables take 768 bytes, from 40 to 808. No pointer comes before them, so the first
       channel list starts at 808 in both builds. */
    uint8_t redLUT[256], greenLUT[256], blueLUT[256];
    ReadChannelDesc* targetCompositeChannels;
    ReadChannelDesc* targetTransparency;
    ReadChannelDesc* targetLayerMask;
    ReadChannelDesc* mergedCompositeChannels;
    ReadChannelDesc* mergedTransparency;
    ReadChannelDesc* mergedLayerMask;
    ReadChannelDesc* alphaChannels;
    ReadChannelDesc* selection;
} ReadImageDocumentDesc;

typedef struct PIMonitor {
    PIFixed gamma, redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY, ambient;
} PIMonitor;

/* The record of the About call. */
typedef struct AboutRecord {
    /* run_About stores here the address of a word that holds the owner window, not the window
       itself. */
    void* platformData;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    /* The subtraction counts three 4-byte pointers, so the record is 256 bytes in 32-bit builds;
       with 8-byte pointers it is larger. */
    char reserved[256 - 3 * 4];
} AboutRecord;

/* The record of the filter calls. */
typedef struct FilterRecord {
    /* One record serves all calls of a run, so what the plug-in writes in one call is still there
       for the next. Fields may not be moved, inserted or resized; a new one has to come out of
       reserved at the end. */
    int32_t serialNumber;
    PITestAbortProc abortProc;
    PIProgressProc progressProc;
    PIHandle parameters;
    PIPoint imageSize;
    int16_t planes;
    PIRect filterRect;
    PIRGBColor background;
    PIRGBColor foreground;
    int32_t maxSpace;
    int32_t bufferSpace;
    /* The plug-in writes the rectangles and plane ranges it wants next, and the host answers by
       pointing inData and outData at those pixels, with the row steps beside them. */
    PIRect inRect;
    int16_t inLoPlane, inHiPlane;
    PIRect outRect;
    int16_t outLoPlane, outHiPlane;
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    PIBoolean isFloating;
    PIBoolean haveMask;
    PIBoolean autoMask;
    PIRect maskRect;
    void* maskData;
    int32_t maskRowBytes;
    uint8_t backColor[4];
    uint8_t foreColor[4];
    PIType hostSig;
    PIHostProc hostProc;
    int16_t imageMode;
    PIFixed imageHRes, imageVRes;
    PIPoint floatCoord;
    PIPoint wholeSize;
    PIMonitor monitor;
    void* platformData;
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    PIProcessEventProc processEvent;
    PIDisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;
    PIBoolean supportsDummyChannels;
    PIBoolean supportsAlternateLayouts;
    int16_t wantLayout;
    int16_t filterCase;
    int16_t dummyPlaneValue;
    void* premiereHook;
    PIAdvanceStateProc advanceState;
    PIBoolean supportsAbsolute;
    PIBoolean wantsAbsolute;
    PIGetPropertyProc getPropertyObsolete;
    PIBoolean cannotUndo;
    PIBoolean supportsPadding;
    int16_t inputPadding, outputPadding, maskPadding;
    char samplingSupport;
    char reservedByte;
    PIFixed inputRate, maskRate;
    PIColorServicesProc colorServices;
    int16_t inLayerPlanes, inTransparencyMask, inLayerMasks, inInvertedLayerMasks, inNonLayerPlanes;
    int16_t outLayerPlanes, outTransparencyMask, outLayerMasks, outInvertedLayerMasks, outNonLayerPlanes;
    int16_t absLayerPlanes, absTransparencyMask, absLayerMasks, absInvertedLayerMasks, absNonLayerPlanes;
    int16_t inPreDummyPlanes, inPostDummyPlanes, outPreDummyPlanes, outPostDummyPlanes;
    int32_t inColumnBytes, inPlaneBytes, outColumnBytes, outPlaneBytes;
    ImageServicesProcs* imageServicesProcs;
    PropertyProcs* propertyProcs;
    int16_t inTileHeight, inTileWidth;
    PIPoint inTileOrigin;
    int16_t absTileHeight, absTileWidth;
    PIPoint absTileOrigin;
    int16_t outTileHeight, outTileWidth;
    PIPoint outTileOrigin;
    int16_t maskTileHeight, maskTileWidth;
    PIPoint maskTileOrigin;
    PIDescriptorParameters* descriptorParameters;
    unsigned char* errorString; /* 256 bytes, a length byte first */
    ChannelPortProcs* channelPortProcs;
    ReadImageDocumentDesc* documentInfo;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    int32_t depth;
    char reserved[68];
} FilterRecord;

/* Offsets a plug-in relies on: (32-bit, 64-bit). */
#define PI_AT(type, field, at32, at64) \
    PI_LAYOUT(offsetof(type, field) == (sizeof(void*) == 4 ? (at32) : (at64)))
PI_AT(FilterRecord, abortProc, 4, 8);
PI_AT(FilterRecord, progressProc, 8, 16);
PI_AT(FilterRecord, imageSize, 16, 32);
PI_AT(FilterRecord, planes, 20, 36);
PI_AT(FilterRecord, filterRect, 22, 38);
PI_AT(FilterRecord, background, 30, 46);
PI_AT(FilterRecord, foreground, 36, 52);
PI_AT(FilterRecord, maxSpace, 44, 60);
PI_AT(FilterRecord, inRect, 52, 68);
PI_AT(FilterRecord, inLoPlane, 60, 76);
PI_AT(FilterRecord, inHiPlane, 62, 78);
PI_AT(FilterRecord, outRect, 64, 80);
PI_AT(FilterRecord, outLoPlane, 72, 88);
PI_AT(FilterRecord, outHiPlane, 74, 90);
/* outHiPlane ends at 76 in 32-bit builds, where inData can follow directly; in 64-bit ones it ends
   at 92 and the pointer moves up to 96. */
PI_AT(FilterRecord, inData, 76, 96);
PI_AT(FilterRecord, inRowBytes, 80, 104);
PI_AT(FilterRecord, outData, 84, 112);
PI_AT(FilterRecord, outRowBytes, 88, 120);
PI_AT(FilterRecord, autoMask, 94, 126);
PI_AT(FilterRecord, maskRect, 96, 128);
PI_AT(FilterRecord, backColor, 112, 148);
PI_AT(FilterRecord, foreColor, 116, 152);
PI_AT(FilterRecord, hostSig, 120, 156);
PI_AT(FilterRecord, hostProc, 124, 160);
PI_AT(FilterRecord, imageMode, 128, 168);
PI_AT(FilterRecord, imageHRes, 132, 172);
PI_AT(FilterRecord, imageVRes, 136, 176);
PI_AT(FilterRecord, wholeSize, 144, 184);
/* monitor holds ten 4-byte values: from 148 to 188 in 32-bit builds, and from 188 to 228 in 64-bit
   ones, where padding brings the pointer to 232. */
PI_AT(FilterRecord, platformData, 188, 232);
PI_AT(FilterRecord, bufferProcs, 192, 240);
PI_AT(FilterRecord, resourceProcs, 196, 248);
PI_AT(FilterRecord, processEvent, 200, 256);
PI_AT(FilterRecord, displayPixels, 204, 264);
PI_AT(FilterRecord, handleProcs, 208, 272);
PI_AT(FilterRecord, wantLayout, 214, 282);
PI_AT(FilterRecord, filterCase, 216, 284);
PI_AT(FilterRecord, advanceState, 224, 296);
PI_AT(FilterRecord, supportsAbsolute, 228, 304);
PI_AT(FilterRecord, getPropertyObsolete, 232, 312);
PI_AT(FilterRecord, cannotUndo, 236, 320);
PI_AT(FilterRecord, colorServices, 256, 344);
/* The nineteen 16-bit plane counts before this field take 38 bytes, from 260 to 298 in 32-bit
   builds, so 2 bytes of padding bring it to 300. */
PI_AT(FilterRecord, inColumnBytes, 300, 392);
PI_AT(FilterRecord, outColumnBytes, 308, 400);
PI_AT(FilterRecord, imageServicesProcs, 316, 408);
PI_AT(FilterRecord, propertyProcs, 320, 416);
PI_AT(FilterRecord, descriptorParameters, 356, 456);
PI_AT(FilterRecord, errorString, 360, 464);
PI_AT(FilterRecord, channelPortProcs, 364, 472);
PI_AT(FilterRecord, documentInfo, 368, 480);
PI_AT(FilterRecord, sSPBasic, 372, 488);
PI_AT(FilterRecord, depth, 380, 504);
/* The size is checked only where pointers have 4 bytes; elsewhere the first half is already true.
   depth ends at 384, and reserved adds 68 to make 452. */
PI_LAYOUT(sizeof(void*) != 4 || sizeof(FilterRecord) == 452);
PI_AT(AboutRecord, sSPBasic, 4, 8);
PI_LAYOUT(sizeof(void*) != 4 || sizeof(AboutRecord) == 256);
PI_AT(ReadImageDocumentDesc, imageMode, 8, 8);
PI_AT(ReadImageDocumentDesc, depth, 12, 12);
PI_AT(ReadImageDocumentDesc, bounds, 16, 16);
PI_AT(ReadImageDocumentDesc, hResolution, 32, 32);
PI_AT(ReadImageDocumentDesc, vResolution, 36, 36);
PI_AT(ReadImageDocumentDesc, targetCompositeChannels, 808, 808);
PI_AT(ReadChannelDesc, next, 8, 8);
PI_AT(ReadChannelDesc, port, 12, 16);
PI_AT(ReadChannelDesc, bounds, 16, 24);
PI_AT(ReadChannelDesc, depth, 32, 40);
PI_AT(ReadChannelDesc, target, 52, 60);
PI_AT(ReadChannelDesc, shown, 53, 61);
PI_AT(ReadChannelDesc, channelType, 54, 62);
PI_AT(ReadChannelDesc, name, 60, 72);
PI_AT(ReadChannelDesc, writePort, 64, 80);
PI_LAYOUT(sizeof(ReadChannelDesc) == (sizeof(void*) == 4 ? 68 : 88));
PI_AT(BufferProcs, allocateProc, 4, 8);
PI_AT(SPBasicSuite, Undefined, 24, 48);
/* No offset inside the suite is checked, so its size is what notices a lost or doubled entry; two
   entries swapped would pass. */
PI_LAYOUT(sizeof(PSChannelPortsSuite) == 22 * sizeof(void*));
PI_AT(PIDescriptorParameters, descriptor, 8, 8);
#undef PI_AT

#ifdef __cplusplus
}
#endif

#endif
