// The functions libfsengine.so exports: the nine volume functions, and what the programs need of the
// process's drive table. Plain C linkage; a volume is a 32-bit handle naming an open volume object.
#ifndef RETRIEVO_FSENGINE_API_H
#define RETRIEVO_FSENGINE_API_H

#include "fsengine/fileSystemDLLHeader.h"

typedef int32_t VolumeID;

// Progress statuses beyond the scan phases 0 and 1, reported while SaveEntry runs.
// status 2: an item of which nothing was written; data = "<path on the volume>\t<reason>".
// status 3: one file was written whole, currentRead = its size in bytes; data = a list of
//           zero-terminated strings: the path written, the entry's path on the volume ("E:\docs\a.txt",
//           "...:stream"), its lEntryID and lEntryIDEx in decimal (read as one string, data is the path
//           written). It has the entry's modified and access times.
// status 4: one file of which only a part was written (a read or write error, a stop): removed, or kept
//           as NAME.partial with FSE_SAVE_KEEP_PARTIAL; never also reported as status 2. currentRead =
//           bytes written, totalsize = bytes expected; data = zero-terminated strings: the path kept
//           (empty when removed), the entry's path on the volume, lEntryID, lEntryIDEx, bytes written,
//           bytes expected (decimal), the reason (English), the error code (decimal: 10 stopped by the
//           callback, 13 the volume gave no more data, 14 the destination refused; the reason is then
//           the system's text), so that programs can word the reason in their own language.
#define FSE_PROGRESS_SAVE_FAILED 2
#define FSE_PROGRESS_FILE_SAVED 3
#define FSE_PROGRESS_FILE_PARTIAL 4

// On success errorcode 0 (9: some records damaged, 10: stopped by the callback; the parsed part is
// usable) and a handle != 0. Any other code leaves *volume 0, which every other function rejects.
// The reserved value is ignored; pass 0.
FSE_EXPORT void FSE_CALL OpenVolume(_EnumResult* result, uint32_t drive, VolumeID* volume, FseBool extendedscan,
                                    FseBool undeletesupport, int32_t reserved, TOnProgressCallback callback,
                                    void* userData);
// 0 when the volume was open, 3 otherwise. Entries handed out for it are released.
FSE_EXPORT int32_t FSE_CALL CloseVolume(VolumeID volume);
FSE_EXPORT void FSE_CALL EnumSubItems(_EnumResult* result, VolumeID volume, PEnumOptions options,
                                      TEnumSubItems_Callback callback, void* userData);
FSE_EXPORT FseBool FSE_CALL IsFolderEmpty(VolumeID volume, PItemData entry);
FSE_EXPORT FseBool FSE_CALL HasDeletedChilds(VolumeID volume, PItemData entry);
FSE_EXPORT int32_t FSE_CALL GetSubFolderCount(VolumeID volume, PItemData entry);
FSE_EXPORT void FSE_CALL GetBaseEntries(VolumeID volume, PItemData* root, PItemData* unknownFilesAndFolders);
// Returns 0 when everything was written, else the engine error code of the first failure (10 when the
// callback asked to stop); every failure is also reported through the callback (status 2 or 4).
FSE_EXPORT int32_t FSE_CALL SaveEntry(VolumeID volume, PItemData entry, const char16* destinationFolder,
                                      FseBool deletedOnly, TOnProgressCallback callback, void* userData);
FSE_EXPORT FseBool FSE_CALL EntryIsIndirectChildOf(VolumeID volume, PItemData entry, int64_t parentId,
                                                   int64_t parentIdEx);

// What a timeline or a forensic listing needs of an entry beyond _ItemData (GetEntryDetails).
#pragma pack(push, 1)
typedef struct _EntryDetails {
  uint32_t cbSize;         // sizeof(_EntryDetails), set by the caller
  int64_t changeTime;      // when the entry's record last changed (NTFS: the MFT change time of its standard
                           // information), local time like the times of _ItemData; 0 where none is kept (FAT)
  int64_t address;         // the entry's number on the volume as The Sleuth Kit's tools take it: the MFT
                           // record number (NTFS), the directory-entry address (FAT: 2 is the root folder)
  uint32_t attributeType;  // NTFS: the attribute the entry stands for (128 data, 144 a folder's index); else 0
  uint16_t attributeId;    // NTFS: that attribute's id
  int64_t size;            // a file's or stream's bytes; a folder's index (NTFS) or directory clusters (FAT)
} _EntryDetails;
#pragma pack(pop)

// Fills the details of an entry the enumeration handed out for this volume; false (details zeroed) for
// an unknown handle or entry, or a cbSize other than sizeof(_EntryDetails).
FSE_EXPORT FseBool FSE_CALL GetEntryDetails(VolumeID volume, PItemData entry, _EntryDetails* details);

// Save options of a volume (flags, default 0) for its SaveEntry calls. FSE_SAVE_KEEP_PARTIAL: a file not
// written whole is kept as NAME.partial instead of being removed.
#define FSE_SAVE_KEEP_PARTIAL 1u
FSE_EXPORT void FSE_CALL SetSaveOptions(VolumeID volume, uint32_t flags);

// The text of an engine error code, into a buffer of capacity characters (always terminated).
FSE_EXPORT void FSE_CALL GetErrorText(int32_t code, char16* text, uint32_t capacity);

// The damage the last open of the volume met, and the reads and saves since: how many notes there are
// (0 for an unknown handle). A volume with notes was read as far as it could be. Handle 0 stands for
// the last open that gave no handle: its notes say why the volume could not be read.
FSE_EXPORT int32_t FSE_CALL GetDamageNoteCount(VolumeID volume);
// Note index (0 .. count - 1): where it was met ("MFT record 42", "FAT root folder") and what was
// damaged, each into a buffer of capacity characters (always terminated; either may be null). False
// for an unknown handle or index.
FSE_EXPORT FseBool FSE_CALL GetDamageNote(VolumeID volume, int32_t index, char16* where, char16* what,
                                          uint32_t capacity);

// Where a damage note was met, as fields (GetDamageNoteSite): the kind of on-disk structure, its number
// and the byte offset on the volume. The note's texts come from GetDamageNote.
#define FSE_DAMAGE_VOLUME 0             // the volume as a whole, or a structure with no kind of its own
#define FSE_DAMAGE_BOOT_SECTOR 1        // boot sector or its backup
#define FSE_DAMAGE_FAT 2                // the file allocation table
#define FSE_DAMAGE_DIRECTORY_CLUSTER 3  // a cluster read as directory records; index: the cluster
#define FSE_DAMAGE_DIRECTORY_ENTRY 4    // one directory record; index: the cluster holding it
#define FSE_DAMAGE_CLUSTER_CHAIN 5      // a file's or folder's cluster chain; index: its first cluster
#define FSE_DAMAGE_MFT 6                // the MFT as a whole; index: first byte of the MFT range, or -1
#define FSE_DAMAGE_MFT_RECORD 7         // one MFT record; index: its number
#define FSE_DAMAGE_ATTRIBUTE 8          // an attribute of an MFT record; index: the record's number
#define FSE_DAMAGE_RUN_LIST 9           // a non-resident attribute's data runs; index: the record's number
#define FSE_DAMAGE_INDEX_ENTRY 10       // an entry of a folder index; index: the record's number
#define FSE_DAMAGE_BITMAP 11            // the volume's cluster bitmap
#define FSE_DAMAGE_ENTRY_SET 12         // a directory entry set; index: the cluster holding it
#pragma pack(push, 1)
typedef struct _DamageSite {
  uint32_t cbSize;     // sizeof(_DamageSite), set by the caller
  uint32_t structure;  // FSE_DAMAGE_*
  int64_t index;       // the structure's number (record, cluster); -1 when it has none
  int64_t offset;      // byte offset on the volume; -1 when unknown
} _DamageSite;
#pragma pack(pop)

// The site of note index (0 .. count - 1), as GetDamageNote counts them. False for an unknown handle
// or index (the site zeroed but for cbSize), or a cbSize other than sizeof(_DamageSite) (untouched).
FSE_EXPORT FseBool FSE_CALL GetDamageNoteSite(VolumeID volume, int32_t index, _DamageSite* site);

// TDriveType: the kind of a drive, as _DriveDescription.driveType carries it.
#ifdef __cplusplus
enum TDriveType : uint8_t {
#else
typedef uint8_t TDriveType;
enum {
#endif
  DRIVE_UNKNOWN = 0,
  DRIVE_NO_ROOT_DIR = 1,
  DRIVE_REMOVABLE = 2,
  DRIVE_FIXED = 3,
  DRIVE_REMOTE = 4,
  DRIVE_CDROM = 5,
  DRIVE_RAMDISK = 6
};

// One drive of the drive table, as the drive lists show it. Strings are zero-terminated UTF-16 in
// fixed arrays (cut when longer).
#pragma pack(push, 1)
typedef struct _DriveDescription {
  char16 letter;
  uint8_t driveType;          // TDriveType: 2 removable, 3 fixed, 5 optical ...
  uint8_t iconKind;           // 0 fixed, 1 removable, 2 optical, 3 image
  uint8_t fileSystem;         // TDriveFSType
  char16 fileSystemName[16];  // "NTFS", "FAT32", "FAT16", "FAT12", "?"
  char16 displayName[256];    // "LABEL (E:)"
  char16 sourcePath[1024];    // device node or image file (UTF-16 of the UTF-8 path)
  char16 mountPoint[1024];    // empty when not mounted
  int64_t totalBytes;
  int64_t freeBytes;
  uint32_t bytesPerCluster;
  int32_t sectorsPerCluster;
  int32_t deviceType;
  int32_t deviceNumber;
  int32_t partitionNumber;
  FseBool isImage;
  int64_t partitionOffset;  // where the volume starts on its disk or disk image, in bytes (0: bare volume)
  int64_t partitionLength;  // its length in bytes
} _DriveDescription;
#pragma pack(pop)

// Adds a disk image (UTF-8 path) as a drive; letter 0 takes the next free one. Returns 0 and the letter
// in *assigned, or 1 with a reason in errorText (capacity characters, always terminated).
FSE_EXPORT int32_t FSE_CALL AddImageDrive(const char* path, char16 letter, char16* assigned, char16* errorText,
                                          uint32_t capacity);
// Searches all of the disk that holds the drive (the device or image file it is read from) for volumes no
// partition table names, by their boot sectors and the copies of them, and adds each one that is no
// drive yet as a drive ("disk.img, lost volume at 1,048,576 bytes") with the next free letter. Returns
// how many were added, -1 for an unknown letter. Reads the whole disk: as long as reading it takes.
FSE_EXPORT int32_t FSE_CALL SearchLostVolumes(char16 letter);
// The letters of the drive table in order; returns how many there are (only capacity are written).
FSE_EXPORT uint32_t FSE_CALL GetDriveLetters(char16* letters, uint32_t capacity);
// Fills the description of a drive (reads its boot sector); false for an unknown letter.
FSE_EXPORT FseBool FSE_CALL DescribeDrive(char16 letter, _DriveDescription* description);
// True when a folder (UTF-8 path, need not exist yet) lies on the volume of the drive: its file system
// is mounted from the drive's device, or, for an image, from a loop device that reads that image. A
// folder merely beside an image file is not on the drive: writing there cannot change the image. A folder
// whose place cannot be made out counts as on the drive.
FSE_EXPORT FseBool FSE_CALL IsPathOnDrive(const char* path, char16 letter);

// Carving: files found by their content in the free clusters of a drive's file system, or in every
// sector of the drive. StartCarve returns at once with a volume handle; the scan runs on a worker
// thread of the library and calls the callback from there: status 0 with bytes scanned and bytes to
// scan, status FSE_PROGRESS_CARVED_FILE for each file found (data = its path, currentRead = its byte
// offset, totalsize = its length). Returning true stops the scan. The carved files enumerate, save and
// read through the handle like the entries of any volume (under "Carved Files", one folder per type),
// also while the scan runs; CloseVolume stops it.
#define FSE_PROGRESS_CARVED_FILE 5
#define FSE_CARVE_WHOLE 1u             // every sector of the drive, not only the free clusters
#define FSE_CARVE_KEEP_UNVALIDATED 2u  // also hits that failed validation (quality 0)
#define FSE_CARVE_RUNNING (-1)

#pragma pack(push, 1)
typedef struct _CarveOptions {
  uint32_t cbSize;
  uint32_t flags;            // FSE_CARVE_*
  int64_t minSize;           // bytes; smaller files are left out
  const char16* extensions;  // "jpg;pdf;docx" (the carved files' extensions), null or empty: all
  // The folders the files are put in, for a program that groups them by its own categories:
  // "Carved Files|Pictures=jpg;png|Documents=pdf;docx|Other=*" names the top folder, then each folder
  // with its extensions ("*": every extension no other folder names). Null or empty: "Carved Files" and
  // one folder per extension; an extension no folder names also gets a folder of its own.
  const char16* folders;
} _CarveOptions;
#pragma pack(pop)

// 0 and a handle in *volume, or an engine error code (the drive cannot be opened) and 0.
FSE_EXPORT int32_t FSE_CALL StartCarve(uint32_t drive, const _CarveOptions* options, TOnProgressCallback callback,
                                       void* userData, VolumeID* volume);
// Waits up to timeoutMs for the scan: FSE_CARVE_RUNNING while it runs, else its result (0 done, 10
// stopped, 15 no free space known: the file system cannot be read, carve the whole drive instead).
FSE_EXPORT int32_t FSE_CALL WaitCarve(VolumeID volume, uint32_t timeoutMs);
// Asks the scan to stop; WaitCarve tells when it has.
FSE_EXPORT void FSE_CALL StopCarve(VolumeID volume);

// The whole source a drive lies on (the disk or image file; for an image container the disk it holds,
// not the container's files), read from start to end and hashed. Texts are zero-terminated ASCII,
// hashes lower-case hex, empty when not computed or not stored.
#pragma pack(push, 1)
typedef struct _SourceHashes {
  char kind[16];        // "raw", "split raw", "EWF", "VHD", "VHDX", "VMDK", "QCOW2"
  int64_t mediaBytes;   // the bytes read
  int64_t unreadBytes;  // bytes that could not be read as stored (hashed as zeros)
  char sha256[65];
  char md5[33];  // MD5 and SHA-1 of what was read: computed when the image stores them
  char sha1[41];
  char storedMd5[33];  // as stored in the image when it was made (EWF)
  char storedSha1[41];
} _SourceHashes;
#pragma pack(pop)

// Reads and hashes the source of the drive. The callback (may be null) gets status 0 with the bytes
// read so far and the media size; returning true stops (code 10). Returns 0, 10, or 1 with
// hashes->kind empty when the source cannot be opened.
FSE_EXPORT int32_t FSE_CALL HashDriveSource(char16 letter, _SourceHashes* hashes, TOnProgressCallback callback,
                                            void* userData);

#endif
