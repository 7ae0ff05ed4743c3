// Records that cross the boundary of the file-system library. Their layout is a binary interface:
// packed, fields in this order, little-endian, pointers of the platform's width. A 32-bit build
// gives 134, 71 and 40 bytes; the 64-bit sizes are asserted below and in the layout check.
#ifndef RETRIEVO_FILESYSTEMDLLHEADER_H
#define RETRIEVO_FILESYSTEMDLLHEADER_H

#include <stdint.h>  // NOLINT(modernize-deprecated-headers): this header is also C
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers)
#include <string.h>  // NOLINT(modernize-deprecated-headers)

#ifdef __cplusplus
#include <cstddef>
using char16 = char16_t;
#define FSE_EXTERN_C extern "C"
#else
#include <uchar.h>
typedef char16_t char16;
#define FSE_EXTERN_C
#endif

// Callbacks and exported functions use stdcall on 32-bit x86, the platform's convention elsewhere.
#if defined(__i386__)
#define FSE_CALL __attribute__((stdcall))
#else
#define FSE_CALL
#endif

#define FSE_EXPORT FSE_EXTERN_C __attribute__((visibility("default")))

typedef uint8_t FseBool;  // one byte, 0 or 1

// TEnumType: members and their bits in a TEnumTypes set.
enum {
  et_musthavevalidfilename = 0,
  et_musthavevaliddata = 1,
  et_musthavedataorfilename = 2,
  et_deleted = 3,
  et_nondeleted = 4
};
typedef uint8_t TEnumTypes;

// TFileFlag: members and their bits in a TfileFlags set.
enum {
  ff_hidden = 0,
  ff_system = 1,
  ff_archiv = 2,
  ff_compressed = 3,
  ff_directory = 4,
  ff_encrypted = 5,
  ff_sparse = 6,
  ff_readonly = 7
};
typedef uint8_t TfileFlags;

enum { dt_created = 0, dt_lastmodified = 1, dt_lastread = 2 };
typedef uint8_t TDateType;

enum { st_byte = 0, st_kb = 1, st_mb = 2, st_gb = 3, st_tb = 4 };
typedef uint8_t TSizeType;

// Bit of set member m.
#define FSE_SET_BIT(m) ((uint8_t)(1u << (m)))

#pragma pack(push, 1)

typedef struct _ItemData {
  uint32_t cbSize;
  int64_t lEntryID;
  int64_t lEntryIDEx;
  int64_t lParentFolderID;
  int64_t lParentFolderIDEx;
  FseBool bisDirectory;
  FseBool bisDeleted;
  int64_t lCreateTime;
  int64_t lModifiedTime;
  int64_t lLastReadTime;
  uint32_t dwFileFlags;
  int64_t lStreamDataSize;
  int64_t lFolderBaseSize;
  int64_t lFolderTotalSize;
  int32_t wQuality;
  char16* strFileName;
  char16* strFolder;
  char16* strFullPath;
  char16* strDataStreamName;
  char16* strTypeName;
  int32_t iIconIndex;
  void* Reserved1;
  void* Reserverd2;
  void* Reserved3;
  void* pInternalData2;
} _ItemData, *PItemData;

typedef struct _EnumOptions {
  uint32_t cbSize;
  TEnumTypes eEnumType;
  char16* strWildMask;
  TDateType eDateType;
  int64_t lDateFrom;
  int64_t lDateTo;
  TSizeType eSizeType;
  int64_t lSizeFrom;
  int64_t lSizeTo;
  char16* strParentFolderPath;
  int64_t lParentFolderID;
  int64_t lParentFolderIDEx;
  FseBool bRecurseFolders;
  TfileFlags eCheckFlags;
  TfileFlags eFileFlags;
  int32_t wMinQuality;
  FseBool enumalternatedatastreams;
} _EnumOptions, *PEnumOptions;

typedef struct _EnumResult {
  uint32_t cbSize;
  int32_t errorcode;
  int64_t itotalfiles;
  int64_t itotalfolders;
  int64_t ideletedfiles;
  int64_t ideletedfolders;
} _EnumResult, *PEnumResult;

#pragma pack(pop)

// Special values of _EnumOptions.lParentFolderID.
#define FSE_PARENT_WHOLE_VOLUME (-2)
#define FSE_PARENT_UNKNOWN_FILES (-1)

typedef FseBool(FSE_CALL* TOnProgressCallback)(int32_t status, const char16* data, int64_t currentRead,
                                               int64_t totalsize, void* puserData);
typedef FseBool(FSE_CALL* TEnumSubItems_Callback)(PItemData Item, int64_t current, int64_t totalcount, void* pUserData);

// NOLINTBEGIN(modernize-use-nullptr): this part is C as well.
// The one string-duplication routine for strTypeName and every other string a record owns. It lives in
// this header so that the library and the programs share it; both use the process's C heap.
static inline char16* DuplicateWideString(const char16* text) {
  size_t length = 0;
  if (text != NULL) {
    while (text[length] != 0) ++length;
  }
  char16* copy = (char16*)malloc((length + 1) * sizeof(char16));  // NOLINT: boundary allocation
  if (copy == NULL) return NULL;
  if (length != 0) memcpy(copy, text, length * sizeof(char16));
  copy[length] = 0;
  return copy;
}

static inline void FreeWideString(char16* text) {
  free(text);
}  // NOLINT: pairs with DuplicateWideString

// A zero-filled record, as the engine hands them out.
static inline PItemData NewItemData(void) {
  return (PItemData)calloc(1, sizeof(_ItemData));
}  // NOLINT

static inline void FreeItemData(PItemData item) {
  if (item == NULL) return;
  if (item->strTypeName != NULL) {
    FreeWideString(item->strTypeName);
    item->strTypeName = NULL;
  }
  free(item);  // NOLINT
}

// Options that filter nothing: every entry, deleted or not, of any name, time, size, flags and quality,
// without alternate data streams, of the whole volume without recursion. Callers set what they filter.
static inline _EnumOptions DefaultEnumOptions(void) {
  _EnumOptions options;
  memset(&options, 0, sizeof options);
  options.cbSize = sizeof options;
  options.eEnumType = FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted);
  options.eDateType = dt_created;
  options.lDateFrom = -1;
  options.lDateTo = -1;
  options.eSizeType = st_byte;
  options.lSizeFrom = -1;
  options.lSizeTo = -1;
  options.lParentFolderID = FSE_PARENT_WHOLE_VOLUME;
  options.lParentFolderIDEx = FSE_PARENT_WHOLE_VOLUME;
  return options;
}

// The strings an _EnumOptions points to are not owned by it.
static inline void FreeEnumOptions(PEnumOptions options) {
  free(options);  // NOLINT
}
// NOLINTEND(modernize-use-nullptr)

#ifdef __cplusplus
#if defined(__i386__)
static_assert(sizeof(_ItemData) == 134 && sizeof(_EnumOptions) == 71 && sizeof(_EnumResult) == 40);
#elif defined(__x86_64__) || defined(__aarch64__)
static_assert(sizeof(_ItemData) == 170 && sizeof(_EnumOptions) == 79 && sizeof(_EnumResult) == 40);
#endif
#endif

#endif
