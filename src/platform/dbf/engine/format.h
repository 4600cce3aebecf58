// On-disk layout of DBF tables and FPT/DBT memo files, and the byte offsets at which the
// DBFCDX drivers lock them. All integers little-endian unless marked BE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace dbf::format {

// --- DBF header (32 bytes) ---
struct DbfHeader
{
    uint8_t version;        // 0x03 plain, 0xF5 FoxPro with FPT, 0x83 dBASE III with DBT, 0x30.. VFP
    uint8_t updated[3];     // yy (since 1900), mm, dd
    uint8_t recordCount[4]; // uint32
    uint8_t headerLength[2];
    uint8_t recordLength[2]; // deleted flag included
    uint8_t reserved1[16];
    uint8_t flags;    // kFlagProductionIndex, kFlagMemo, kFlagDbc
    uint8_t codePage; // kCodePageAnsi for Windows-1252
    uint8_t reserved2[2];
};
static_assert(sizeof(DbfHeader) == 32);
constexpr size_t kHeaderSize = 32;
constexpr size_t kOffVersion = 0;
constexpr size_t kOffUpdated = 1;
constexpr size_t kOffRecordCount = 4;
constexpr size_t kOffHeaderLength = 8;
constexpr size_t kOffRecordLength = 10;
constexpr size_t kOffFlags = 28;
constexpr size_t kOffCodePage = 29;

constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionFoxMemo = 0xF5;
constexpr uint8_t kVersionDbaseMemo = 0x83;
constexpr uint8_t kVersionVfp = 0x30;
constexpr uint8_t kVersionVfpAuto = 0x31;
constexpr uint8_t kVersionVfpVar = 0x32;

constexpr uint8_t kFlagProductionIndex = 0x01;
constexpr uint8_t kFlagMemo = 0x02;
constexpr uint8_t kFlagDbc = 0x04;
constexpr uint8_t kCodePageAnsi = 0x03;
constexpr uint8_t kCodePageAnsiAlt = 0x57;

// --- field descriptor (32 bytes) ---
struct FieldDescriptor
{
    char name[11]; // NUL padded
    char type;
    uint8_t offset[4]; // VFP only
    uint8_t length;
    uint8_t decimals;
    uint8_t vfpFlags;
    uint8_t reserved[13];
};
static_assert(sizeof(FieldDescriptor) == 32);
constexpr size_t kDescriptorSize = 32;
constexpr size_t kDescNameLength = 11;
constexpr size_t kDescOffType = 11;
constexpr size_t kDescOffOffset = 12;
constexpr size_t kDescOffLength = 16;
constexpr size_t kDescOffDecimals = 17;
constexpr size_t kDescOffFlags = 18;
constexpr size_t kMaxFieldName = 10;

constexpr uint8_t kHeaderTerminator = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr size_t kVfpBacklinkSize = 263;
constexpr char kRecordLive = ' ';
constexpr char kRecordDeleted = '*';
constexpr size_t kMaxFields = 255;
constexpr size_t kMaxRecordLength = 65535;

// --- FPT memo (FoxPro) ---
constexpr size_t kFptHeaderSize = 512;
constexpr size_t kFptOffNextFree = 0;  // BE uint32, in blocks
constexpr size_t kFptOffBlockSize = 6; // BE uint16
constexpr uint32_t kFptDefaultBlockSize = 64;
struct FptBlockHeader
{
    uint8_t type[4];   // BE: 1 text, 0 binary
    uint8_t length[4]; // BE
};
static_assert(sizeof(FptBlockHeader) == 8);
constexpr size_t kFptBlockHeaderSize = 8;
constexpr uint32_t kFptTypeText = 1;
constexpr size_t kMemoPointerWidth = 10;   // ASCII block number in 0x83/0xF5 tables
constexpr size_t kVfpMemoPointerWidth = 4; // binary in VFP tables

// --- DBT memo (dBASE III): 512-byte blocks, text ended by 0x1A 0x1A ---
constexpr size_t kDbtBlockSize = 512;

// --- locks of the DBFCDX drivers (FoxPro scheme) ---
constexpr uint64_t kFoxHeaderLock = 0x7FFFFFFE;
constexpr uint64_t kFoxFileLockStart = 0x77FFFFFF;
constexpr uint64_t kFoxFileLockLength = 0x07FFFFFF;
constexpr uint32_t kFoxMaxRecords = 134217727;
inline uint64_t foxRecordLock(uint32_t recno)
{
    return kFoxHeaderLock - recno;
}
// Clipper scheme, used by the drivers when no production CDX is open.
constexpr uint64_t kClipperHeaderLock = 0x40000000;
constexpr uint64_t kClipperFileLockStart = 0x40000000;
constexpr uint64_t kClipperFileLockLength = 0x3FFFFFFF;
// The memo allocation lock, in the .fpt.
constexpr uint64_t kFptLock = 0;
constexpr uint64_t kFptLockLength = 1;
// Our own open-mode byte, above every DBFCDX range (and above 0x7FFFFFFF, which the data
// layer uses for its numbering lock): shared openers hold it shared, an
// exclusive opener exclusively, so that exclusive and shared opens refuse each other.
constexpr uint64_t kOpenModeLock = 0x80000000;

// --- little/big-endian helpers on raw bytes ---
inline uint16_t le16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t le32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint32_t be32(const uint8_t *p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline uint16_t be16(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline void putLe16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void putLe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void putBe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}
inline void putBe16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

} // namespace dbf::format
