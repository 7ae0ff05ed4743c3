// Compiled twice: natively, and with -m32 where it must match the 32-bit interface byte for byte.
#include <cstddef>

#include "fsengine/fileSystemDLLHeader.h"
#include "fsengine/fsengine_api.h"

namespace {

// Holds 4 under -m32 and 8 natively, so every offset after the first pointer moves by it:
// strFolder lands at 94 + 4 = 98 in the 32-bit build and at 94 + 8 = 102 in a 64-bit one.
constexpr std::size_t kPointer = sizeof(void*);

// Offsets of the pointer-free prefix are the same on every platform.
static_assert(offsetof(_ItemData, lEntryID) == 4);
// With lEntryID at 4 and lEntryIDEx at 12, the 8-byte fields follow each other with no padding.
// The asserted layout has no alignment gaps anywhere; for example, lCreateTime sits at 38, which
// is not a multiple of 8.
static_assert(offsetof(_ItemData, lEntryIDEx) == 12);
static_assert(offsetof(_ItemData, lParentFolderID) == 20);
static_assert(offsetof(_ItemData, lParentFolderIDEx) == 28);
// bisDirectory and bisDeleted are one byte each (36 and 37), which is why the times that follow
// start at the odd offset 38.
static_assert(offsetof(_ItemData, bisDirectory) == 36);
static_assert(offsetof(_ItemData, bisDeleted) == 37);
static_assert(offsetof(_ItemData, lCreateTime) == 38);
static_assert(offsetof(_ItemData, lModifiedTime) == 46);
static_assert(offsetof(_ItemData, lLastReadTime) == 54);
static_assert(offsetof(_ItemData, dwFileFlags) == 62);
static_assert(offsetof(_ItemData, lStreamDataSize) == 66);
static_assert(offsetof(_ItemData, lFolderBaseSize) == 74);
static_assert(offsetof(_ItemData, lFolderTotalSize) == 82);
static_assert(offsetof(_ItemData, wQuality) == 90);
// wQuality takes the 4 bytes from 90 to 94, and the first pointer starts right after it, unaligned
// at 94.
static_assert(offsetof(_ItemData, strFileName) == 94);
static_assert(offsetof(_ItemData, strFolder) == 94 + kPointer);
static_assert(offsetof(_ItemData, strFullPath) == 94 + 2 * kPointer);
static_assert(offsetof(_ItemData, strDataStreamName) == 94 + 3 * kPointer);
static_assert(offsetof(_ItemData, strTypeName) == 94 + 4 * kPointer);
// iIconIndex is the one 4-byte field among the pointers, so the base changes from 94 to 98 for the
// four pointer-sized fields after it.
static_assert(offsetof(_ItemData, iIconIndex) == 94 + 5 * kPointer);
static_assert(offsetof(_ItemData, Reserved1) == 98 + 5 * kPointer);
static_assert(offsetof(_ItemData, Reserverd2) == 98 + 6 * kPointer);
static_assert(offsetof(_ItemData, Reserved3) == 98 + 7 * kPointer);
static_assert(offsetof(_ItemData, pInternalData2) == 98 + 8 * kPointer);
// Gives 98 + 72 = 170 bytes natively on a 64-bit build and 98 + 36 = 134 under -m32, the published
// size checked below.
static_assert(sizeof(_ItemData) == 98 + 9 * kPointer);

// eEnumType and the other enumerations take one byte each here: eEnumType occupies 4 and
// strWildMask starts at 5.
static_assert(offsetof(_EnumOptions, eEnumType) == 4);
static_assert(offsetof(_EnumOptions, strWildMask) == 5);
static_assert(offsetof(_EnumOptions, eDateType) == 5 + kPointer);
static_assert(offsetof(_EnumOptions, lDateFrom) == 6 + kPointer);
static_assert(offsetof(_EnumOptions, lDateTo) == 14 + kPointer);
static_assert(offsetof(_EnumOptions, eSizeType) == 22 + kPointer);
static_assert(offsetof(_EnumOptions, lSizeFrom) == 23 + kPointer);
static_assert(offsetof(_EnumOptions, lSizeTo) == 31 + kPointer);
static_assert(offsetof(_EnumOptions, strParentFolderPath) == 39 + kPointer);
static_assert(offsetof(_EnumOptions, lParentFolderID) == 39 + 2 * kPointer);
static_assert(offsetof(_EnumOptions, lParentFolderIDEx) == 47 + 2 * kPointer);
static_assert(offsetof(_EnumOptions, bRecurseFolders) == 55 + 2 * kPointer);
static_assert(offsetof(_EnumOptions, eCheckFlags) == 56 + 2 * kPointer);
static_assert(offsetof(_EnumOptions, eFileFlags) == 57 + 2 * kPointer);
static_assert(offsetof(_EnumOptions, wMinQuality) == 58 + 2 * kPointer);
static_assert(offsetof(_EnumOptions, enumalternatedatastreams) == 62 + 2 * kPointer);
// Gives 71 bytes under -m32 and 79 in a 64-bit build. The final field occupies the last byte.
static_assert(sizeof(_EnumOptions) == 63 + 2 * kPointer);

// There is no pointer in this record, so its 40 bytes are the same on every platform: a 4-byte
// errorcode at 4, then four 8-byte counters.
static_assert(offsetof(_EnumResult, errorcode) == 4);
static_assert(offsetof(_EnumResult, itotalfiles) == 8);
static_assert(offsetof(_EnumResult, itotalfolders) == 16);
static_assert(offsetof(_EnumResult, ideletedfiles) == 24);
static_assert(offsetof(_EnumResult, ideletedfolders) == 32);
static_assert(sizeof(_EnumResult) == 40);
static_assert(offsetof(_DamageSite, structure) == 4 && offsetof(_DamageSite, index) == 8);
static_assert(offsetof(_DamageSite, offset) == 16 && sizeof(_DamageSite) == 24);

#if defined(__i386__)
// The published 32-bit interface.
static_assert(sizeof(_ItemData) == 134);
// Spells out the 32-bit numbers independently of the kPointer formulas above, so a mistake in a
// formula cannot hide a change to the published layout.
static_assert(offsetof(_ItemData, strFolder) == 98 && offsetof(_ItemData, strFullPath) == 102);
static_assert(offsetof(_ItemData, strDataStreamName) == 106 && offsetof(_ItemData, strTypeName) == 110);
static_assert(offsetof(_ItemData, iIconIndex) == 114 && offsetof(_ItemData, Reserved1) == 118);
static_assert(offsetof(_ItemData, Reserverd2) == 122 && offsetof(_ItemData, Reserved3) == 126);
static_assert(offsetof(_ItemData, pInternalData2) == 130);
static_assert(sizeof(_EnumOptions) == 71);
static_assert(offsetof(_EnumOptions, eDateType) == 9 && offsetof(_EnumOptions, lDateFrom) == 10);
static_assert(offsetof(_EnumOptions, lDateTo) == 18 && offsetof(_EnumOptions, eSizeType) == 26);
static_assert(offsetof(_EnumOptions, lSizeFrom) == 27 && offsetof(_EnumOptions, lSizeTo) == 35);
static_assert(offsetof(_EnumOptions, strParentFolderPath) == 43 && offsetof(_EnumOptions, lParentFolderID) == 47);
static_assert(offsetof(_EnumOptions, lParentFolderIDEx) == 55 && offsetof(_EnumOptions, bRecurseFolders) == 63);
static_assert(offsetof(_EnumOptions, eCheckFlags) == 64 && offsetof(_EnumOptions, eFileFlags) == 65);
static_assert(offsetof(_EnumOptions, wMinQuality) == 66 && offsetof(_EnumOptions, enumalternatedatastreams) == 70);
#endif

// Pins the masks these enumerators produce, so any change to them or to the macro that alters a
// mask fails the build.
static_assert(FSE_SET_BIT(et_deleted) == 0x08 && FSE_SET_BIT(et_nondeleted) == 0x10);
static_assert(FSE_SET_BIT(ff_directory) == 0x10 && FSE_SET_BIT(ff_readonly) == 0x80);

}  // namespace
