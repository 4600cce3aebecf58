// The table writer and reader; invariants are listed in table.h.
#include "platform/dbf/engine/table.h"

#include "platform/dbf/engine/codepages.h"
#include "platform/dbf/engine/headercheck.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace dbf {

using namespace format;

namespace {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Gives a complete new file its name, never over an existing one: EEXIST when the name
// was taken meanwhile. Where the file system cannot refuse atomically, a hard link does it;
// where it has no links either, the name is checked just before the rename.
Status publishNew(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return {};
        }
        err = errno;
        if (err != EEXIST) {
            if (::access(to.c_str(), F_OK) == 0)
                err = EEXIST;
            else if (std::rename(from.c_str(), to.c_str()) == 0)
                return {};
            else
                err = errno;
        }
    }
    if (err == EEXIST)
        return Status(Code::InvalidArgument, to, "file exists");
    return ioError(to, "rename", err);
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

std::string baseOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withExtension(const std::string &path, const std::string &ext)
{
    const std::string base = baseOf(path);
    const auto dot = base.find_last_of('.');
    const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
    const std::string dir = path.size() > base.size() ? path.substr(0, path.size() - base.size()) : std::string();
    return dir + stem + ext;
}

bool isMemoType(char type)
{
    return type == 'M' || type == 'G' || type == 'W';
}

// Fields stored as binary numbers: I, Y, B, T, the VFP null flags, and 4-byte memo pointers.
bool isBinaryField(const TableField &f)
{
    switch (f.type) {
    case 'I':
        return f.length == 4;
    case 'Y':
    case 'B':
    case 'T':
        return f.length == 8;
    case '0':
        return true;
    default:
        return isMemoType(f.type) && f.length == kVfpMemoPointerWidth;
    }
}

// Blanks where a binary field belongs: an empty field as earlier versions of this engine
// appended it.
bool allBlanks(std::string_view raw)
{
    return raw.find_first_not_of(' ') == std::string_view::npos;
}

constexpr int32_t kMsecPerDay = 86400000;

// The shortest decimal that reads back as the same double (the field's decimals only say
// how to show it; rounding to them would turn 1.5 into 2).
rt::Decimal decimalOfDouble(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec == std::errc()) {
        if (auto d = rt::Decimal::parse(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), '.'))
            return *d;
    }
    return rt::Decimal::fromDouble(v, rt::Decimal::kMaxScale);
}

// d in units of 10^-decimals, rounded half away from zero.
__int128 unitsOf(const rt::Decimal &d, int decimals)
{
    const rt::Decimal r = d.rounded(decimals);
    __int128 m = r.mantissa();
    for (int s = r.scale(); s < decimals; ++s)
        m *= 10;
    for (int s = r.scale(); s > decimals; --s)
        m /= 10;
    return m;
}

void todayBytes(uint8_t *out)
{
    const rt::Date today = rt::Date::today();
    out[0] = static_cast<uint8_t>(std::max(0, today.year() - 1900));
    out[1] = static_cast<uint8_t>(today.month());
    out[2] = static_cast<uint8_t>(today.day());
}

} // namespace

std::string findFileNoCase(const std::string &dir, const std::string &name)
{
    const std::string exact = dir + "/" + name;
    if (::access(exact.c_str(), F_OK) == 0)
        return exact;
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent *e = ::readdir(d)) {
        if (equalsNoCase(e->d_name, name)) {
            found = dir + "/" + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string resolvePathNoCase(const std::string &path)
{
    if (::access(path.c_str(), F_OK) == 0)
        return path;
    const std::string base = baseOf(path);
    const std::string dir = path.size() > base.size() ? path.substr(0, path.size() - base.size() - 1) : ".";
    return findFileNoCase(dir.empty() ? "/" : dir, base);
}

// ---------------------------------------------------------------- create

Status Table::checkFields(std::vector<TableField> &fields, const std::string &path)
{
    if (fields.empty())
        return Status(Code::InvalidArgument, path, "no fields");
    if (fields.size() > kMaxFields)
        return Status(Code::InvalidArgument, path, "more than 255 fields");
    uint32_t offset = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        TableField &f = fields[i];
        if (f.name.empty() || f.name.size() > kMaxFieldName || !std::isalpha(static_cast<unsigned char>(f.name[0])))
            return Status(Code::InvalidArgument, path, "bad field name '" + f.name + "'");
        for (char c : f.name) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                return Status(Code::InvalidArgument, path, "bad field name '" + f.name + "'");
        }
        for (size_t j = 0; j < i; ++j) {
            if (equalsNoCase(fields[j].name, f.name))
                return Status(Code::InvalidArgument, path, "field name '" + f.name + "' twice");
        }
        f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(f.type)));
        switch (f.type) {
        case 'C':
            if (f.length < 1 || f.length > 254 || f.decimals != 0)
                return Status(Code::InvalidArgument, path, "bad width of character field " + f.name);
            break;
        case 'N':
            if (f.length < 1 || f.length > 20 || (f.decimals > 0 && f.decimals + 2 > f.length))
                return Status(Code::InvalidArgument, path, "bad width of numeric field " + f.name);
            break;
        case 'D':
            f.length = 8;
            f.decimals = 0;
            break;
        case 'L':
            f.length = 1;
            f.decimals = 0;
            break;
        case 'M':
            f.length = static_cast<uint16_t>(kMemoPointerWidth);
            f.decimals = 0;
            break;
        default:
            return Status(Code::InvalidArgument, path, std::string("unsupported field type '") + f.type + "'");
        }
        f.offset = offset;
        offset += f.length;
    }
    if (offset > kMaxRecordLength)
        return Status(Code::InvalidArgument, path, "record longer than 65535 bytes");
    return {};
}

Status Table::create(const std::string &path, std::vector<TableField> fields, const CreateOptions &options)
{
    if (dbf::Status failed = checkFields(fields, path); !failed.isOk())
        return failed;
    if (!options.checkedMissing && !resolvePathNoCase(path).empty())
        return Status(Code::InvalidArgument, path, "file exists");
    const bool memo = std::any_of(fields.begin(), fields.end(), [](const TableField &f) { return f.type == 'M'; });
    const uint32_t headerLength = static_cast<uint32_t>(kHeaderSize + kDescriptorSize * fields.size() + 1);
    const uint32_t recordLength = fields.back().offset + fields.back().length;

    std::string bytes(headerLength + 1, '\0');
    auto *h = reinterpret_cast<uint8_t *>(bytes.data());
    h[kOffVersion] = memo ? kVersionFoxMemo : kVersionPlain;
    todayBytes(h + kOffUpdated);
    putLe32(h + kOffRecordCount, 0);
    putLe16(h + kOffHeaderLength, static_cast<uint16_t>(headerLength));
    putLe16(h + kOffRecordLength, static_cast<uint16_t>(recordLength));
    h[kOffFlags] = options.productionIndex ? kFlagProductionIndex : 0;
    h[kOffCodePage] = kCodePageAnsi;
    for (size_t i = 0; i < fields.size(); ++i) {
        uint8_t *d = h + kHeaderSize + i * kDescriptorSize;
        std::string upper = fields[i].name;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::memcpy(d, upper.data(), upper.size());
        d[kDescOffType] = static_cast<uint8_t>(fields[i].type);
        putLe32(d + kDescOffOffset, fields[i].offset);
        d[kDescOffLength] = static_cast<uint8_t>(fields[i].length);
        d[kDescOffDecimals] = fields[i].decimals;
    }
    h[headerLength - 1] = kHeaderTerminator;
    h[headerLength] = kEndOfFile;

    // The memo file first, the table last: under its name only when complete and synced, and
    // never over a table another workstation made meanwhile. A failed create leaves no table.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    std::string memoPath;
    if (memo) {
        uint32_t bs = options.memoBlockSize;
        if (bs < 32 || bs > 16384)
            return Status(Code::InvalidArgument, path, "bad memo block size");
        memoPath = withExtension(path, ".fpt");
        std::string mh(kFptHeaderSize, '\0');
        auto *m = reinterpret_cast<uint8_t *>(mh.data());
        putBe32(m + kFptOffNextFree, static_cast<uint32_t>((kFptHeaderSize + bs - 1) / bs));
        putBe16(m + kFptOffBlockSize, static_cast<uint16_t>(bs));
        const std::string memoTmp = memoPath + ".tmp" + std::to_string(::getpid());
        auto mf = File::createNew(memoTmp);
        if (!mf)
            return mf.status();
        Status st = mf->writeAt(0, mh);
        if (st)
            st = mf->sync();
        mf->close();
        if (st) {
            st = publishNew(memoTmp, memoPath);
            // A memo file without its table is left from a create cut short, and replaced;
            // one beside a table made meanwhile elsewhere may hold its memos, and stays.
            if (!st && st.detail() == "file exists") {
                if (!resolvePathNoCase(path).empty()) {
                    std::remove(memoTmp.c_str());
                    return Status(Code::InvalidArgument, path, "file exists");
                }
                st =
                    std::rename(memoTmp.c_str(), memoPath.c_str()) == 0 ? Status{} : ioError(memoPath, "rename", errno);
            }
        }
        if (!st) {
            std::remove(memoTmp.c_str());
            return st;
        }
        faults::crashPoint("create.memo");
    }
    auto f = File::createNew(tmp);
    if (!f) {
        if (memo)
            std::remove(memoPath.c_str());
        return f.status();
    }
    Status st = f->writeAt(0, bytes);
    if (st)
        st = f->sync();
    // Held exclusively from before it has its name until the hook is done: no other open
    // can come in between (the lock goes with the file through the rename).
    std::optional<Locker> hold;
    if (st && options.whileHeld)
        st = hold.emplace(*f).lock(kOpenModeLock, 1, LockMode::Exclusive);
    if (st) {
        faults::crashPoint("create.written");
        st = publishNew(tmp, path);
        if (!st && st.detail() == "file exists") {
            std::remove(tmp.c_str());
            // Made meanwhile elsewhere: the memo file may be the other one's, so it stays.
            return st;
        }
    }
    if (!st) {
        hold.reset();
        f->close();
        std::remove(tmp.c_str());
        if (memo)
            std::remove(memoPath.c_str());
        return st;
    }
    if (options.whileHeld) {
        faults::crashPoint("create.renamed");
        // The table is complete: a failed hook leaves it to be finished at its next open.
        static_cast<void>(options.whileHeld(path));
    }
    hold.reset();
    f->close();
    return {};
}

// ---------------------------------------------------------------- open

Result<std::unique_ptr<Table>> Table::open(const std::string &path, const OpenOptions &options)
{
    const std::string resolved = resolvePathNoCase(path);
    if (resolved.empty())
        return Status(Code::NotFound, path, "table file does not exist");
    std::unique_ptr<Table> t(new Table());
    t->m_options = options;
    auto file = File::open(resolved, !options.readOnly);
    if (!file)
        return file.status();
    t->m_dbf = std::move(*file);
    t->m_mappingShowsWrites = t->m_dbf.mappingShowsWrites();
    t->m_locker = std::make_unique<Locker>(t->m_dbf);
    // Exclusive and shared opens refuse each other (our own open-mode byte).
    // A read-only descriptor cannot hold a write lock; a read-only open never excludes.
    const LockMode mode = options.shared || options.readOnly ? LockMode::Shared : LockMode::Exclusive;
    Status st = t->m_locker->lock(kOpenModeLock, 1, mode);
    if (!st) {
        if (st.code() == Code::Locked)
            return Status(Code::Locked, resolved,
                          options.shared ? "table is open exclusively elsewhere" : "table is open elsewhere");
        return st;
    }
    if (mode == LockMode::Exclusive)
        removeLeftovers(resolved); // (12)
    else if (!options.readOnly)
        removeLeftovers(resolved, true); // (12): no build of its bag runs while we hold it
    if (dbf::Status failed = t->load(); !failed.isOk())
        return failed;
    if (dbf::Status failed = t->openMemo(); !failed.isOk())
        return failed;
    auto id = t->m_dbf.identity();
    if (!id)
        return id.status();
    t->m_generation = processWriteCounter(*id);
    return t;
}

Status Table::load()
{
    const std::string &p = m_dbf.path();
    auto size = m_dbf.size();
    if (!size)
        return size.status();
    if (*size < kHeaderSize)
        return corruption(p, 0, "file shorter than the table header");
    uint8_t h[kHeaderSize];
    if (dbf::Status failed = m_dbf.readExact(0, h, kHeaderSize); !failed.isOk())
        return failed;
    m_version = h[kOffVersion];
    m_flags = h[kOffFlags];
    m_codePage = h[kOffCodePage];
    m_headerLength = le16(h + kOffHeaderLength);
    m_recordLength = le16(h + kOffRecordLength);
    const uint32_t headerCount = le32(h + kOffRecordCount);
    if (m_headerLength < kHeaderSize + kDescriptorSize + 1)
        return corruption(p, kOffHeaderLength, "header length too small");
    if (m_headerLength > *size)
        return corruption(p, kOffHeaderLength, "header length beyond the end of the file");
    if (m_recordLength < 2)
        return corruption(p, kOffRecordLength, "record length too small");

    HeaderFacts facts;
    facts.version = m_version;
    facts.headerLength = m_headerLength;
    facts.recordLength = m_recordLength;
    facts.headerCount = headerCount;
    facts.fileSize = *size;
    std::string desc(m_headerLength - kHeaderSize, '\0');
    if (dbf::Status failed = m_dbf.readExact(kHeaderSize, desc.data(), desc.size()); !failed.isOk())
        return failed;
    uint32_t offset = 1;
    size_t pos = 0;
    bool terminated = false;
    while (pos < desc.size()) {
        if (static_cast<uint8_t>(desc[pos]) == kHeaderTerminator) {
            terminated = true;
            break;
        }
        if (pos + kDescriptorSize > desc.size())
            return corruption(p, static_cast<int64_t>(kHeaderSize + pos), "field descriptor runs past the header");
        const auto *d = reinterpret_cast<const uint8_t *>(desc.data() + pos);
        TableField f;
        size_t nameLen = 0;
        while (nameLen < kDescNameLength && d[nameLen] != 0)
            ++nameLen;
        f.name.assign(reinterpret_cast<const char *>(d), nameLen);
        f.type = static_cast<char>(std::toupper(d[kDescOffType]));
        f.length = d[kDescOffLength];
        f.decimals = d[kDescOffDecimals];
        if (f.type == 'C' && f.decimals > 0) { // Clipper's long character fields
            f.length = static_cast<uint16_t>(f.length + 256 * f.decimals);
            f.decimals = 0;
        }
        if (f.length == 0)
            return corruption(p, static_cast<int64_t>(kHeaderSize + pos + kDescOffLength), "field of width 0");
        f.offset = offset;
        offset += f.length;
        if (offset > m_recordLength)
            return corruption(p, static_cast<int64_t>(kHeaderSize + pos), "fields longer than the record");
        facts.storedOffsets.push_back(le32(d + kDescOffOffset));
        facts.storedNames.push_back(f.name);
        m_fields.push_back(std::move(f));
        pos += kDescriptorSize;
    }
    if (!terminated && m_fields.empty())
        return corruption(p, kHeaderSize, "no field descriptors");
    if (m_fields.empty())
        return corruption(p, kHeaderSize, "table without fields");
    facts.terminated = terminated;
    facts.lastByte = static_cast<uint8_t>(desc.back());

    // (8): a header that contradicts itself opens read-only. Intact descriptors give the
    // layout then (what a garbled length would make us read and write is someone else's
    // bytes); they are read as far as the file holds them.
    std::string problem = descriptorProblem(facts, m_fields);
    if (problem.empty()) {
        problem = layoutProblem(facts, m_fields);
        if (!problem.empty() && terminated) {
            const uint32_t header = expectedHeaderLength(m_version, m_fields.size());
            if (takesInARecordByte(facts, m_fields))
                m_headerLength -= 1; // the records start at that byte
            else if (header <= *size && m_headerLength != header + 1)
                m_headerLength = header;
            m_recordLength = static_cast<uint16_t>(expectedRecordLength(m_fields));
        }
    }
    const uint32_t byFile = static_cast<uint32_t>((*size - m_headerLength) / m_recordLength);
    if (problem.empty())
        problem = countProblem(headerCount, byFile);
    if (!problem.empty()) {
        m_headerDamaged = true;
        m_options.readOnly = true;
        m_refusal = Status(Code::ReadOnly, p, "damaged header: " + problem);
    }
    // Our texts are Windows-1252 bytes: in a table of another code page they would read as
    // other letters everywhere, so such a table is only read.
    if (!writesCodePage(m_codePage)) {
        m_foreignCodePage = true;
        m_options.readOnly = true;
        if (m_refusal.isOk()) {
            const char *name = codePageName(m_codePage);
            char mark[8];
            std::snprintf(mark, sizeof mark, "0x%02X", unsigned(m_codePage));
            m_refusal = Status(Code::ReadOnly, p, std::string("code page not written: mark ") + mark)
                            .withSubject(name ? name : mark);
        }
    }
    // The file size is the truth: a cut-off append left records the header does not count
    // yet; a shortened file holds fewer than it says.
    m_repaired = byFile != headerCount;
    m_count = byFile;
    return {};
}

Status Table::openMemo()
{
    const bool needsMemo =
        std::any_of(m_fields.begin(), m_fields.end(), [](const TableField &f) { return isMemoType(f.type); });
    if (!needsMemo)
        return {};
    m_dbtMemo = m_version == kVersionDbaseMemo;
    const std::string want = withExtension(m_dbf.path(), m_dbtMemo ? ".dbt" : ".fpt");
    const std::string found = resolvePathNoCase(want);
    if (found.empty())
        return Status(Code::NotFound, want, "memo file missing");
    auto f = File::open(found, !m_options.readOnly);
    if (!f)
        return f.status();
    m_memo = std::move(*f);
    m_memoLocker = std::make_unique<Locker>(m_memo);
    if (m_dbtMemo) {
        m_memoBlockSize = kDbtBlockSize;
        return {};
    }
    uint8_t mh[8];
    auto got = m_memo.readAt(0, mh, sizeof mh);
    if (!got)
        return got.status();
    if (*got < sizeof mh)
        return corruption(found, 0, "memo file shorter than its header");
    uint32_t bs = be32(mh + 4);
    if (bs == 0 || bs > 65536)
        bs = be16(mh + kFptOffBlockSize);
    if (bs == 0)
        return corruption(found, kFptOffBlockSize, "memo block size 0");
    m_memoBlockSize = bs;
    return {};
}

Table::~Table()
{
    close();
}

void Table::close()
{
    if (!m_dbf.isOpen())
        return;
    if (m_modified && !m_options.readOnly) {
        uint8_t d[3];
        todayBytes(d);
        // Only the date of the last change: a failure must not keep the table from closing.
        (void)m_dbf.writeAt(kOffUpdated, std::string_view(reinterpret_cast<const char *>(d), 3));
    }
    if (m_journal) {
        // (11): a clean close keeps the blank record; unfinished entries stay for repair.
        if (m_blankSlot >= 0)
            (void)m_journal->finish(m_blankSlot);
        m_blankSlot = -1;
        m_journal.reset();
    }
    m_lockedRecords.releaseAll();
    m_fileLocked = false;
    if (m_memoLocker)
        m_memoLocker->unlockAll();
    if (m_locker)
        m_locker->unlockAll();
    dropViews();
    m_memo.close();
    m_dbf.close();
    m_memoLocker.reset();
    m_locker.reset();
}

Status Table::checkOpen() const
{
    if (!m_dbf.isOpen())
        return Status(Code::Closed, {}, "table is closed");
    return {};
}

Status Table::checkWritable() const
{
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    if (!m_refusal.isOk())
        return m_refusal;
    if (m_options.readOnly)
        return Status(Code::ReadOnly, path(), "table opened read-only");
    return {};
}

void Table::refuseWrites(Status why)
{
    if (m_refusal.isOk() && !why.isOk())
        m_refusal = std::move(why);
}

void Table::acceptWrites()
{
    if (!m_headerDamaged && !m_foreignCodePage)
        m_refusal = Status();
}

int Table::fieldIndex(std::string_view name) const
{
    name = trimmed(name);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (equalsNoCase(m_fields[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

Result<uint32_t> Table::refreshRecordCount()
{
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    auto size = m_dbf.size();
    if (!size)
        return size.status();
    m_count = *size < m_headerLength ? 0 : static_cast<uint32_t>((*size - m_headerLength) / m_recordLength);
    return m_count;
}

Status Table::countKeptRecords()
{
    if (!checkWritable().isOk())
        return {};
    // Looked at without the lock first: nearly every open finds the header right.
    const auto settled = [this]() -> Result<bool> {
        auto count = refreshRecordCount();
        if (!count)
            return count.status();
        auto size = m_dbf.size();
        if (!size)
            return size.status();
        uint8_t stored[4];
        if (dbf::Status failed = m_dbf.readExact(kOffRecordCount, stored, sizeof stored); !failed.isOk())
            return failed;
        return le32(stored) == *count && *size <= recordOffset(*count + 1) + 1;
    };
    auto already = settled();
    if (!already || *already)
        return already.status();
    ScopedLock header;
    if (m_options.shared) {
        auto taken = ScopedLock::take(*m_locker, headerLockOffset(), 1);
        if (!taken)
            return taken.status().code() == Code::Locked ? Status() : taken.status();
        header = std::move(*taken);
    }
    auto count = refreshRecordCount();
    if (!count)
        return count.status();
    auto size = m_dbf.size();
    if (!size)
        return size.status();
    // A record cut short at the end goes, so no reader takes its bytes for a record.
    const uint64_t end = recordOffset(*count + 1);
    if (*size > end + 1) {
        dropViews();
        if (dbf::Status failed = m_dbf.truncate(end); !failed.isOk())
            return failed;
        if (dbf::Status failed = m_dbf.writeAt(end, std::string(1, static_cast<char>(kEndOfFile))); !failed.isOk())
            return failed;
        bumpGeneration();
    }
    uint8_t stored[4];
    if (dbf::Status failed = m_dbf.readExact(kOffRecordCount, stored, sizeof stored); !failed.isOk())
        return failed;
    if (le32(stored) == *count)
        return {};
    m_modified = true;
    bumpGeneration();
    return writeHeaderCount(*count);
}

Status Table::readLockedRecord(uint32_t recno, std::string &out)
{
    auto held = m_lockedRecords.find(recno);
    if (held == m_lockedRecords.end())
        return readRecord(recno, out);
    held->second.read = false;
    // Where the mapping shows every write at once it is as current as a read, and under
    // the lock no one else changes the record; elsewhere the file is read. Only within the
    // mapping's budget: past it, records scattered over a large table copy slower from the
    // mapping than a read brings them.
    if (dbf::Status failed = m_mappingShowsWrites ? readRecordMapped(recno, held->second.bytes, false, true)
                                                  : readRecord(recno, held->second.bytes);
        !failed.isOk())
        return failed;
    held->second.read = true;
    out.assign(held->second.bytes);
    return {};
}

Status Table::readRecord(uint32_t recno, std::string &out)
{
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    if (recno == 0)
        return Status(Code::NotFound, path(), "record 0");
    if (recno > m_count) {
        auto c = refreshRecordCount();
        if (!c)
            return c.status();
        if (recno > m_count)
            return Status(Code::NotFound, path(), "record " + std::to_string(recno) + " beyond the end");
    }
    out.resize(m_recordLength);
    auto got = m_dbf.readAt(recordOffset(recno), out.data(), m_recordLength);
    if (!got)
        return got.status();
    if (*got != m_recordLength) { // cut behind our back (another program packed)
        // NotFound is the answer; a failed re-count keeps the old count.
        static_cast<void>(refreshRecordCount());
        return Status(Code::NotFound, path(), "record " + std::to_string(recno) + " beyond the end");
    }
    return {};
}

Status Table::readRecordMapped(uint32_t recno, std::string &out, bool inRecordOrder, bool inKeyOrder, bool readsOnce)
{
    if (!m_dbf.isOpen())
        return checkOpen();
    // On a share a page mapped here need not show another workstation's commit, not even
    // after the lock that guarded it: there only a read asks the server.
    if (!m_mappingShowsWrites)
        return readRecord(recno, out);
    if (recno == 0 || recno > m_count)
        return readRecord(recno, out); // NotFound, or the count read again
    const uint64_t offset = recordOffset(recno);
    if (offset + m_recordLength > m_view.length() && !mapView()) // a record appended later maps it anew
        return readRecord(recno, out);
    out.resize(m_recordLength);
    // A scan outruns the processor's own prefetch, which stops at every page of the
    // mapping: the record a few ahead is asked for while this one is used (a few KiB ahead,
    // at least the next record), and the pages further ahead are mapped in meanwhile.
    if (inRecordOrder) {
        m_view.prefetch(offset + m_scanPrefetchAhead, m_recordLength);
        m_view.scanReached(offset, readsOnce);
    } else if (inKeyOrder &&
               !m_view.mayReadAnywhere(offset, m_recordLength + 1, readsOnce)) { // with the next flag looked at below
        return readRecord(recno, out); // keeps a walk in key order over a large table from mapping it all in
    } else if (!inKeyOrder) {
        m_view.held(offset, m_recordLength); // a walk that reads every record maps its pages anyway
    }
    if (m_view.copy(offset, out.data(), m_recordLength)) {
        // Past a cut inside the file's last page the mapping shows zeros (or the end mark)
        // and no bus error comes: a record starts with its deletion flag, anything else is
        // left to the read, which answers NotFound there and the same bytes elsewhere. A cut
        // inside the record leaves its last byte zero: such a record is whole only when the
        // next record's flag follows it.
        if (out[0] == kRecordLive || out[0] == kRecordDeleted) {
            char next = 0;
            if (out.back() != 0 ||
                (m_view.copy(offset + m_recordLength, &next, 1) && (next == kRecordLive || next == kRecordDeleted)))
                return {};
        }
        return readRecord(recno, out);
    }
    m_view.reset(); // the file was cut behind our back: the read says what is left
    return readRecord(recno, out);
}

bool Table::mapView()
{
    // Every record counted now.
    if (!m_view.map(m_dbf.fd(), recordOffset(m_count + 1), !m_options.readOnly))
        return false;
    m_scanPrefetchAhead = std::max<uint64_t>(1, kScanPrefetchBytes / m_recordLength) * m_recordLength;
    return true;
}

Status Table::readRecords(uint32_t first, uint32_t count, uint8_t *out) const
{
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    if (first == 0 || count > m_count || first > m_count - count + 1)
        return Status(Code::NotFound, path(), "records beyond the end");
    const size_t length = size_t(count) * m_recordLength;
    auto got = m_dbf.readAt(recordOffset(first), out, length);
    if (!got)
        return got.status();
    if (*got != length)
        return Status(Code::NotFound, path(), "records beyond the end");
    return {};
}

void Table::bumpGeneration()
{
    if (m_generation)
        ++*m_generation;
    m_windowCount = 0;
}

namespace {

// The monotonic clock as of the last timer tick: a fraction of the cost of the exact one,
// read once per record of a scan. Ages measured with it are short by up to its resolution.
int64_t coarseClockNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The longest age a window may seem to have on the coarse clock: the limit less its resolution.
int64_t windowAgeLimitNs(int maxAgeMs)
{
    static const int64_t resolution = [] {
        timespec ts{};
        ::clock_getres(CLOCK_MONOTONIC_COARSE, &ts);
        return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }();
    return std::max<int64_t>(0, int64_t(maxAgeMs) * 1000000 - resolution);
}

} // namespace

Status Table::readRecordAhead(uint32_t recno, std::string &out)
{
    const int64_t now = coarseClockNs();
    if (recno >= m_windowFirst && recno < m_windowFirst + m_windowCount && m_generation &&
        m_generation->load(std::memory_order_relaxed) == m_windowGeneration &&
        now - m_windowTime < windowAgeLimitNs(kReadAheadMaxAgeMs)) {
        out.assign(m_window, static_cast<size_t>(recno - m_windowFirst) * m_recordLength, m_recordLength);
        return {};
    }
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    m_windowCount = 0;
    if (recno == 0)
        return Status(Code::NotFound, path(), "record 0");
    if (recno > m_count) {
        auto c = refreshRecordCount();
        if (!c)
            return c.status();
        if (recno > m_count)
            return Status(Code::NotFound, path(), "record " + std::to_string(recno) + " beyond the end");
    }
    const uint32_t wanted =
        std::min<uint32_t>(m_count - recno + 1, std::max<uint32_t>(1, kReadAheadBytes / m_recordLength));
    m_windowGeneration = m_generation ? m_generation->load() : 0;
    m_window.resize(static_cast<size_t>(wanted) * m_recordLength);
    auto got = m_dbf.readAt(recordOffset(recno), m_window.data(), m_window.size());
    if (!got)
        return got.status();
    const uint32_t complete = static_cast<uint32_t>(*got / m_recordLength);
    if (complete == 0) {
        // NotFound is the answer; a failed re-count keeps the old count.
        static_cast<void>(refreshRecordCount());
        return Status(Code::NotFound, path(), "record " + std::to_string(recno) + " beyond the end");
    }
    m_windowFirst = recno;
    m_windowCount = complete;
    m_windowTime = now;
    out.assign(m_window, 0, m_recordLength);
    return {};
}

std::string Table::blankRecord() const
{
    // Binary fields and binary memo pointers hold zero bytes when empty, as VFP writes them
    // (blanks would read as 538976288 and as a memo block far beyond the file).
    std::string record(m_recordLength, ' ');
    for (const TableField &f : m_fields) {
        if (isBinaryField(f) && f.offset + f.length <= record.size())
            std::memset(record.data() + f.offset, 0, f.length);
    }
    return record;
}

// ---------------------------------------------------------------- field codecs

rt::Decimal Table::numberOf(std::string_view raw)
{
    const std::string_view t = trimmed(raw);
    if (t.empty())
        return rt::Decimal(0);
    // Most fields hold a sign, up to 18 digits and a point: read in one go, which gives what
    // the general parse below gives for them.
    if (t.size() <= 19) {
        size_t i = 0;
        const bool negative = t[0] == '-';
        if (negative || t[0] == '+')
            ++i;
        int64_t m = 0;
        int scale = 0, digits = 0;
        bool point = false, plain = i < t.size();
        for (; i < t.size() && plain; ++i) {
            const char c = t[i];
            if (c == '.' && !point) {
                point = true;
            } else if (c >= '0' && c <= '9' && digits < 18) {
                m = m * 10 + (c - '0');
                ++digits;
                scale += point ? 1 : 0;
            } else {
                plain = false;
            }
        }
        if (plain && digits > 0)
            return rt::Decimal::fromMantissa(negative ? -m : m, scale);
    }
    auto d = rt::Decimal::parse(t, '.');
    if (!d)
        d = rt::Decimal::parse(t, ','); // some writers use a comma
    return d ? *d : rt::Decimal(0);
}

FieldValue Table::decode(int field, std::string_view record) const
{
    if (field < 0 || static_cast<size_t>(field) >= m_fields.size() || record.size() < m_recordLength)
        return std::monostate{};
    const TableField &f = m_fields[field];
    const std::string_view raw = record.substr(f.offset, f.length);
    const auto *u = reinterpret_cast<const uint8_t *>(raw.data());
    switch (f.type) {
    case 'C':
    case 'V':
    case 'Q':
        return std::string(raw);
    case 'N':
    case 'F':
        return numberOf(raw);
    case 'D':
        return rt::Date::fromDtos(raw);
    case 'L': {
        const char c = raw.empty() ? ' ' : raw[0];
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            return true;
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            return false;
        return std::monostate{};
    }
    case 'I':
        if (f.length == 4 && !allBlanks(raw))
            return rt::Decimal(static_cast<long long>(static_cast<int32_t>(le32(u))));
        return rt::Decimal(0);
    case 'Y':
        if (f.length == 8 && !allBlanks(raw)) {
            const int64_t v = static_cast<int64_t>(le32(u) | (static_cast<uint64_t>(le32(u + 4)) << 32));
            return rt::Decimal::fromMantissa(v, 4);
        }
        return rt::Decimal(0);
    case 'B':
        if (f.length == 8 && !allBlanks(raw)) {
            double v;
            std::memcpy(&v, u, 8);
            return decimalOfDouble(v);
        }
        return rt::Decimal(0);
    case 'T': {
        if (f.length != 8 || allBlanks(raw))
            return DateTime{};
        DateTime dt{rt::Date::fromJulianDay(static_cast<int32_t>(le32(u))), static_cast<int32_t>(le32(u + 4))};
        if (dt.date.isEmpty() || dt.msec < 0 || dt.msec >= kMsecPerDay)
            dt.msec = 0;
        return dt;
    }
    case 'M':
    case 'G':
    case 'W':
        return std::string(); // memos through readMemo
    default:
        return std::monostate{};
    }
}

Status Table::encode(int field, const FieldValue &value, std::string &record) const
{
    if (field < 0 || static_cast<size_t>(field) >= m_fields.size())
        return Status(Code::NotFound, path(), "no field " + std::to_string(field + 1));
    if (record.size() < m_recordLength)
        return Status(Code::InvalidArgument, path(), "record buffer too short");
    const TableField &f = m_fields[field];
    char *out = record.data() + f.offset;
    auto wrongType = [&] {
        return Status(Code::InvalidArgument, path(), "value of the wrong type for field " + f.name);
    };
    switch (f.type) {
    case 'C': {
        const auto *s = std::get_if<std::string>(&value);
        if (!s && !std::holds_alternative<std::monostate>(value))
            return wrongType();
        std::memset(out, ' ', f.length);
        if (s)
            std::memcpy(out, s->data(), std::min<size_t>(s->size(), f.length));
        return {};
    }
    case 'N':
    case 'F': {
        rt::Decimal d(0);
        if (const auto *n = std::get_if<rt::Decimal>(&value))
            d = *n;
        else if (!std::holds_alternative<std::monostate>(value))
            return wrongType();
        std::string text = d.rounded(f.decimals).toString(f.decimals);
        if (text == "-0" || (text.rfind("-0.", 0) == 0 && text.find_first_not_of("-0.") == std::string::npos))
            text.erase(0, 1); // negative zero after rounding
        if (text.size() > f.length) {
            return Status(Code::DoesNotFit, path(),
                          "value " + d.toString() + " does not fit field " + f.name + " (N" + std::to_string(f.length) +
                              "." + std::to_string(f.decimals) + ")");
        }
        std::memset(out, ' ', f.length);
        std::memcpy(out + f.length - text.size(), text.data(), text.size());
        return {};
    }
    case 'D': {
        rt::Date d;
        if (const auto *v = std::get_if<rt::Date>(&value))
            d = *v;
        else if (!std::holds_alternative<std::monostate>(value))
            return wrongType();
        const std::string text = d.toDtos();
        std::memcpy(out, text.data(), std::min<size_t>(text.size(), f.length));
        return {};
    }
    case 'L': {
        if (const auto *b = std::get_if<bool>(&value))
            out[0] = *b ? 'T' : 'F';
        else if (std::holds_alternative<std::monostate>(value))
            out[0] = 'F';
        else
            return wrongType();
        return {};
    }
    case 'I':
    case 'Y':
    case 'B':
    case 'T':
        if (!isBinaryField(f))
            break;
        return encodeBinary(f, value, reinterpret_cast<uint8_t *>(out));
    default:
        break;
    }
    return Status(Code::Unsupported, path(), std::string("writing field type ") + f.type);
}

Status Table::encodeBinary(const TableField &f, const FieldValue &value, uint8_t *out) const
{
    const bool empty = std::holds_alternative<std::monostate>(value);
    auto wrongType = [&] {
        return Status(Code::InvalidArgument, path(), "value of the wrong type for field " + f.name);
    };
    auto doesNotFit = [&](const rt::Decimal &d) {
        return Status(Code::DoesNotFit, path(), "value " + d.toString() + " does not fit field " + f.name);
    };
    const auto *number = std::get_if<rt::Decimal>(&value);
    switch (f.type) {
    case 'I': {
        if (!number && !empty)
            return wrongType();
        const rt::Decimal d = number ? *number : rt::Decimal(0);
        // Rounded to the whole number, as a numeric field rounds to its decimals.
        const __int128 whole = unitsOf(d, 0);
        if (whole < INT32_MIN || whole > INT32_MAX)
            return doesNotFit(d);
        putLe32(out, static_cast<uint32_t>(static_cast<int32_t>(whole)));
        return {};
    }
    case 'Y': {
        if (!number && !empty)
            return wrongType();
        const rt::Decimal d = number ? *number : rt::Decimal(0);
        // Currency is a count of ten-thousandths, rounded to them.
        const __int128 units = unitsOf(d, 4);
        if (units < INT64_MIN || units > INT64_MAX)
            return doesNotFit(d);
        const auto v = static_cast<uint64_t>(static_cast<int64_t>(units));
        putLe32(out, static_cast<uint32_t>(v));
        putLe32(out + 4, static_cast<uint32_t>(v >> 32));
        return {};
    }
    case 'B': {
        if (!number && !empty)
            return wrongType();
        const double v = number ? number->toDouble() : 0.0;
        std::memcpy(out, &v, 8);
        return {};
    }
    case 'T': {
        DateTime dt;
        if (const auto *t = std::get_if<DateTime>(&value))
            dt = *t;
        else if (const auto *d = std::get_if<rt::Date>(&value))
            dt.date = *d;
        else if (!empty)
            return wrongType();
        if (dt.msec < 0 || dt.msec >= kMsecPerDay)
            return Status(Code::InvalidArgument, path(), "time of day out of range for field " + f.name);
        // The empty datetime is eight zero bytes (a time without a day is not kept).
        putLe32(out, dt.date.isEmpty() ? 0 : static_cast<uint32_t>(dt.date.julianDay()));
        putLe32(out + 4, dt.date.isEmpty() ? 0 : static_cast<uint32_t>(dt.msec));
        return {};
    }
    default:
        return Status(Code::Unsupported, path(), std::string("writing field type ") + f.type);
    }
}

Result<uint32_t> Table::memoPointer(int field, std::string_view record) const
{
    const TableField &f = m_fields[field];
    const std::string_view raw = record.substr(f.offset, f.length);
    if (f.length == kVfpMemoPointerWidth)
        return le32(reinterpret_cast<const uint8_t *>(raw.data()));
    const std::string_view t = trimmed(raw);
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return corruption(path(), -1, "memo pointer of field " + f.name + " is not a number");
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > 0xFFFFFFFFu)
            return corruption(path(), -1, "memo pointer of field " + f.name + " too large");
    }
    return static_cast<uint32_t>(v);
}

Result<std::string> Table::readMemo(int field, std::string_view record) const
{
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    if (field < 0 || static_cast<size_t>(field) >= m_fields.size() || !isMemoType(m_fields[field].type))
        return Status(Code::InvalidArgument, path(), "not a memo field");
    if (record.size() < m_recordLength)
        return Status(Code::InvalidArgument, path(), "record buffer too short");
    auto ptr = memoPointer(field, record);
    if (!ptr)
        return ptr.status();
    if (*ptr == 0)
        return std::string();
    if (!m_memo.isOpen())
        return Status(Code::NotFound, path(), "memo file missing");
    auto size = m_memo.size();
    if (!size)
        return size.status();
    const uint64_t at = static_cast<uint64_t>(*ptr) * m_memoBlockSize;
    if (m_dbtMemo) {
        if (at >= *size)
            return corruption(m_memo.path(), static_cast<int64_t>(at), "memo block beyond the end");
        std::string text;
        char buf[kDbtBlockSize];
        uint64_t pos = at;
        while (pos < *size) {
            auto got = m_memo.readAt(pos, buf, sizeof buf);
            if (!got)
                return got.status();
            if (*got == 0)
                break;
            const char *end = static_cast<const char *>(std::memchr(buf, kEndOfFile, *got));
            if (end) {
                text.append(buf, static_cast<size_t>(end - buf));
                return text;
            }
            text.append(buf, *got);
            pos += *got;
        }
        return text;
    }
    if (at < kFptHeaderSize || at + kFptBlockHeaderSize > *size)
        return corruption(m_memo.path(), static_cast<int64_t>(at), "memo block beyond the end");
    uint8_t bh[kFptBlockHeaderSize];
    if (dbf::Status failed = m_memo.readExact(at, bh, sizeof bh); !failed.isOk())
        return failed;
    const uint32_t length = be32(bh + 4);
    if (at + kFptBlockHeaderSize + length > *size)
        return corruption(m_memo.path(), static_cast<int64_t>(at), "memo length beyond the end");
    std::string text(length, '\0');
    if (dbf::Status failed = m_memo.readExact(at + kFptBlockHeaderSize, text.data(), length); !failed.isOk())
        return failed;
    return text;
}

Status Table::putMemo(int field, std::string_view text, std::string &record)
{
    if (dbf::Status failed = checkWritable(); !failed.isOk())
        return failed;
    if (field < 0 || static_cast<size_t>(field) >= m_fields.size() || !isMemoType(m_fields[field].type))
        return Status(Code::InvalidArgument, path(), "not a memo field");
    const TableField &f = m_fields[field];
    if (m_dbtMemo)
        return Status(Code::Unsupported, m_memo.path(), "dBASE III memo files are read only");
    if (!m_memo.isOpen())
        return Status(Code::NotFound, path(), "memo file missing");
    uint32_t block = 0;
    if (!text.empty()) {
        if (text.size() > 0x7FFFFFF0u)
            return Status(Code::DoesNotFit, m_memo.path(), "memo too long");
        auto guard = ScopedLock::takeWithin(*m_memoLocker, kFptLock, kFptLockLength, kShortLockPatienceMs);
        if (!guard)
            return guard.status();
        uint8_t mh[4];
        if (dbf::Status failed = m_memo.readExact(kFptOffNextFree, mh, 4); !failed.isOk())
            return failed;
        auto size = m_memo.size();
        if (!size)
            return size.status();
        // Never trust a stale next-free pointer below the end of the file. One past the
        // end is damage (a cut file, a garbled header): writing there would fill the gap
        // with zeros, over the blocks the cut took, and make a file of any size.
        const uint64_t bySize = (*size + m_memoBlockSize - 1) / m_memoBlockSize;
        if (be32(mh) > bySize)
            return corruption(m_memo.path(), kFptOffNextFree,
                              "next free block " + std::to_string(be32(mh)) + " beyond the end of the memo file (" +
                                  std::to_string(bySize) + " blocks)");
        uint64_t next = std::max<uint64_t>(be32(mh), bySize);
        next = std::max<uint64_t>(next, (kFptHeaderSize + m_memoBlockSize - 1) / m_memoBlockSize);
        const uint64_t blocks = (kFptBlockHeaderSize + text.size() + m_memoBlockSize - 1) / m_memoBlockSize;
        if (next + blocks > 0xFFFFFFFFu)
            return Status(Code::DoesNotFit, m_memo.path(), "memo file full");
        std::string bytes(blocks * m_memoBlockSize, '\0');
        auto *b = reinterpret_cast<uint8_t *>(bytes.data());
        putBe32(b, kFptTypeText);
        putBe32(b + 4, static_cast<uint32_t>(text.size()));
        std::memcpy(bytes.data() + kFptBlockHeaderSize, text.data(), text.size());
        Status st = m_memo.writeAt(next * m_memoBlockSize, bytes);
        if (!st) {
            (void)m_memo.truncate(*size);
            return st;
        }
        uint8_t nh[4];
        putBe32(nh, static_cast<uint32_t>(next + blocks));
        if (dbf::Status failed = m_memo.writeAt(kFptOffNextFree, std::string_view(reinterpret_cast<char *>(nh), 4));
            !failed.isOk())
            return failed;
        block = static_cast<uint32_t>(next);
    }
    char *out = record.data() + f.offset;
    if (f.length == kVfpMemoPointerWidth) {
        putLe32(reinterpret_cast<uint8_t *>(out), block);
    } else {
        std::memset(out, ' ', f.length);
        if (block != 0) {
            const std::string digits = std::to_string(block);
            if (digits.size() > f.length)
                return Status(Code::DoesNotFit, path(), "memo pointer does not fit");
            std::memcpy(out + f.length - digits.size(), digits.data(), digits.size());
        }
    }
    return {};
}

// ---------------------------------------------------------------- locks

uint64_t Table::recordLockOffset(uint32_t recno) const
{
    if (m_options.scheme == LockScheme::Fox)
        return foxRecordLock(recno);
    return kClipperHeaderLock + recordOffset(recno);
}

uint64_t Table::headerLockOffset() const
{
    return m_options.scheme == LockScheme::Fox ? kFoxHeaderLock : kClipperHeaderLock;
}

Status Table::lockRecord(uint32_t recno)
{
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    if (recno == 0 || (m_options.scheme == LockScheme::Fox && recno > kFoxMaxRecords))
        return Status(Code::InvalidArgument, path(), "no record " + std::to_string(recno));
    if (m_options.readOnly)
        return checkWritable();
    if (!m_options.shared || holdsRecordLock(recno))
        return {};
    Status st = m_locker->lock(recordLockOffset(recno), 1, LockMode::Exclusive);
    if (!st)
        return st;
    m_lockedRecords.add(recno);
    return {};
}

Status Table::lockRecords(uint32_t first, uint32_t count, std::vector<bool> &locked)
{
    locked.assign(count, false);
    if (count == 0)
        return {};
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    const uint64_t last = uint64_t(first) + count - 1;
    if (first == 0 || last > UINT32_MAX || (m_options.scheme == LockScheme::Fox && last > kFoxMaxRecords))
        return Status(Code::InvalidArgument, path(), "no record " + std::to_string(last));
    if (m_options.readOnly)
        return checkWritable();
    if (!m_options.shared) {
        locked.assign(count, true);
        return {};
    }
    // Fox lock bytes run downwards from the header lock, one per record: the run's bytes are
    // one range, which the kernel keeps as one lock instead of a list entry per record.
    bool whole = m_options.scheme == LockScheme::Fox && count > 1;
    for (uint32_t i = 0; whole && i < count; ++i)
        whole = !holdsRecordLock(first + i);
    if (whole &&
        m_locker->lockBytes(recordLockOffset(static_cast<uint32_t>(last)), count, LockMode::Exclusive).isOk()) {
        for (uint32_t i = 0; i < count; ++i)
            m_lockedRecords.add(first + i);
        locked.assign(count, true);
        return {};
    }
    Status refused;
    for (uint32_t i = 0; i < count; ++i) {
        if (Status st = lockRecord(first + i); st.isOk())
            locked[i] = true;
        else
            refused = st;
    }
    return refused;
}

Table::HeldRecords::Entry *Table::HeldRecords::find(uint32_t recno)
{
    const uint32_t *at = m_index.find(recno);
    return at ? &m_pool[*at] : nullptr;
}

void Table::HeldRecords::add(uint32_t recno)
{
    uint32_t at;
    if (m_free.empty()) {
        at = static_cast<uint32_t>(m_pool.size());
        m_pool.emplace_back();
    } else {
        at = m_free.back();
        m_free.pop_back();
    }
    if (!m_index.emplace(recno, at).second) { // held already: keep that entry
        m_free.push_back(at);
        return;
    }
    m_pool[at].first = recno;
    m_pool[at].second.read = false;
}

bool Table::HeldRecords::release(uint32_t recno)
{
    uint32_t at = 0;
    if (!m_index.erase(recno, &at))
        return false;
    m_free.push_back(at);
    if (m_index.empty())
        trim();
    return true;
}

void Table::HeldRecords::releaseAll()
{
    m_index.clear();
    m_free.clear();
    trim();
}

void Table::HeldRecords::trim()
{
    // Nothing held: keep a run's worth of entries, all free.
    if (m_pool.size() > kSpareHeldRecords) {
        m_pool.resize(kSpareHeldRecords);
        m_pool.shrink_to_fit();
    }
    m_free.clear();
    for (size_t i = m_pool.size(); i-- > 0;)
        m_free.push_back(static_cast<uint32_t>(i));
}

std::vector<uint32_t> Table::lockedRecords() const
{
    std::vector<uint32_t> recnos;
    recnos.reserve(m_lockedRecords.size());
    m_lockedRecords.forEach([&](uint32_t recno) { recnos.push_back(recno); });
    std::sort(recnos.begin(), recnos.end());
    return recnos;
}

void Table::unlockRecord(uint32_t recno)
{
    if (!m_lockedRecords.release(recno))
        return;
    m_locker->unlock(recordLockOffset(recno), 1);
}

void Table::unlockRecords(const std::vector<uint32_t> &recnos)
{
    std::vector<uint64_t> offsets;
    offsets.reserve(recnos.size());
    for (uint32_t recno : recnos) {
        if (m_lockedRecords.release(recno))
            offsets.push_back(recordLockOffset(recno));
    }
    if (!offsets.empty())
        m_locker->unlockBytes(std::move(offsets));
}

void Table::unlockAllRecords()
{
    if (!m_locker)
        return;
    std::vector<uint64_t> offsets;
    offsets.reserve(m_lockedRecords.size());
    m_lockedRecords.forEach([&](uint32_t recno) { offsets.push_back(recordLockOffset(recno)); });
    m_lockedRecords.releaseAll();
    m_locker->unlockBytes(std::move(offsets));
}

bool Table::holdsRecordLock(uint32_t recno) const
{
    return m_lockedRecords.contains(recno);
}

Status Table::lockFile()
{
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    if (m_options.readOnly)
        return checkWritable();
    if (!m_options.shared || m_fileLocked)
        return {};
    const bool fox = m_options.scheme == LockScheme::Fox;
    Status st = m_locker->lock(fox ? kFoxFileLockStart : kClipperFileLockStart,
                               fox ? kFoxFileLockLength : kClipperFileLockLength, LockMode::Exclusive);
    if (st)
        m_fileLocked = true;
    return st;
}

void Table::unlockFile()
{
    if (!m_fileLocked)
        return;
    const bool fox = m_options.scheme == LockScheme::Fox;
    m_locker->unlock(fox ? kFoxFileLockStart : kClipperFileLockStart,
                     fox ? kFoxFileLockLength : kClipperFileLockLength);
    m_fileLocked = false;
}

bool Table::mayWrite(uint32_t recno) const
{
    return !m_options.shared || m_fileLocked || holdsRecordLock(recno);
}

Result<ScopedLock> Table::lockHeader()
{
    if (!m_options.shared)
        return ScopedLock();
    return ScopedLock::takeWithin(*m_locker, headerLockOffset(), 1, kShortLockPatienceMs);
}

void Table::addHook(std::shared_ptr<RecordHook> hook)
{
    m_hooks.push_back(std::move(hook));
}

void Table::removeHook(const std::shared_ptr<RecordHook> &hook)
{
    m_hooks.erase(std::remove(m_hooks.begin(), m_hooks.end(), hook), m_hooks.end());
}

// ---------------------------------------------------------------- writes

Status Table::writeHeaderCount(uint32_t count)
{
    uint8_t h[7];
    todayBytes(h);
    putLe32(h + 3, count);
    return m_dbf.writeAt(kOffUpdated, std::string_view(reinterpret_cast<char *>(h), sizeof h));
}

Result<uint32_t> Table::append(std::string_view record)
{
    if (dbf::Status failed = checkWritable(); !failed.isOk())
        return failed;
    if (record.size() != m_recordLength)
        return Status(Code::InvalidArgument, path(), "record of the wrong length");
    auto header = lockHeader();
    if (!header)
        return header.status();
    auto count = refreshRecordCount();
    if (!count)
        return count.status();
    const uint32_t recno = *count + 1;
    if (m_options.scheme == LockScheme::Fox && recno > kFoxMaxRecords)
        return Status(Code::DoesNotFit, path(), "table full");
    if (dbf::Status failed = lockRecord(recno); !failed.isOk())
        return failed;
    const bool blank = record == blankRecord();
    auto slot = journalRecord(recno, true, !m_hooks.empty(), record); // (10)
    if (!slot) {
        unlockRecord(recno);
        return slot.status();
    }
    const RecordChange change{recno, ChangeKind::Append, {}, record};
    if (Status st = hooksBeforeWrite(change); !st.isOk()) {
        journalDone(*slot, recno, false);
        unlockRecord(recno);
        return st;
    }
    const uint64_t at = recordOffset(recno);
    std::string bytes(record);
    bytes.push_back(static_cast<char>(kEndOfFile));
    Status st = m_dbf.writeAt(at, bytes);
    if (!st) {
        // (3): back to the former length, end mark included; a record left whole there
        // (the cut failed) keeps the entry for the repair.
        if (takeBackAppend(at, recno, change))
            journalDone(*slot, recno, false);
        unlockRecord(recno);
        return st;
    }
    faults::crashPoint("append.record");
    m_count = recno;
    m_modified = true;
    bumpGeneration();
    const Status hookStatus = hooksAfterWrite(change);
    // A hook that let the append stand without all its keys has refused writes (10).
    const bool keysLost = !m_refusal.isOk();
    faults::crashPoint("append.keys");
    // A failure from here on takes the append back, so a failure reported to the caller
    // leaves no record behind. A key insert that failed may have left a tag out of shape (a
    // page split half written) even once its keys are out again: the entry stays, and the
    // next open checks every tag (and builds the bag again when one is out of shape).
    if (!hookStatus) {
        static_cast<void>(takeBackAppend(at, recno, change));
        unlockRecord(recno);
        return hookStatus;
    }
    // (1): the header count last; where its take-back fails too, the entry stays as well.
    st = writeHeaderCount(recno);
    if (!st) {
        if (takeBackAppend(at, recno, change))
            journalDone(*slot, recno, false);
        unlockRecord(recno);
        return st;
    }
    if (!keysLost)
        journalDone(*slot, recno, blank);
    return recno;
}

Status Table::hooksBeforeWrite(const RecordChange &change)
{
    for (size_t i = 0; i < m_hooks.size(); ++i) {
        Status st = m_hooks[i]->beforeWrite(change);
        if (!st) {
            for (size_t j = 0; j < i; ++j) // nothing written: the hooks only let go of their locks
                static_cast<void>(m_hooks[j]->writeAborted(change));
            return st;
        }
    }
    return {};
}

Status Table::hooksAfterWrite(const RecordChange &change)
{
    // Every hook finishes the write, also after one failed: one that stopped would keep the
    // locks its beforeWrite took for the rest of the session.
    Status first;
    for (auto &h : m_hooks) {
        Status hs = h->afterWrite(change);
        if (!hs && first)
            first = hs;
    }
    return first;
}

bool Table::takeBackAppend(uint64_t at, uint32_t first, const RecordChange &change)
{
    // The end mark goes where the record began only once the record is gone: a record the
    // cut left keeps its deletion flag for the repair. A missing end mark reads the same.
    const bool undone = m_dbf.truncate(at + 1).isOk();
    if (undone)
        static_cast<void>(m_dbf.writeAt(at, std::string(1, static_cast<char>(kEndOfFile))));
    bool keysOut = true;
    m_count = first - 1;
    bumpGeneration();
    for (auto &h : m_hooks) {
        if (!h->writeAborted(change).isOk())
            keysOut = false;
    }
    return undone && keysOut;
}

Result<uint32_t> Table::appendBatch(std::string_view records)
{
    if (dbf::Status failed = checkWritable(); !failed.isOk())
        return failed;
    if (records.empty() || records.size() % m_recordLength != 0)
        return Status(Code::InvalidArgument, path(), "batch of records of the wrong length");
    const uint64_t k = records.size() / m_recordLength;
    if (k > kMaxBatchRecords)
        return Status(Code::InvalidArgument, path(),
                      "batch of more than " + std::to_string(kMaxBatchRecords) + " records");
    const auto n = static_cast<uint32_t>(k);
    auto header = lockHeader(); // (13): held until the count is written
    if (!header)
        return header.status();
    auto count = refreshRecordCount();
    if (!count)
        return count.status();
    const uint32_t first = *count + 1;
    const uint32_t last = *count + n;
    if (last < first || (m_options.scheme == LockScheme::Fox && last > kFoxMaxRecords))
        return Status(Code::DoesNotFit, path(), "table full");
    // (6), (13): the new records' lock bytes as one range, so another workstation that counts
    // them from the file size cannot lock one before its keys are in.
    ScopedLock rangeLock;
    if (m_options.shared && !m_fileLocked) {
        const uint64_t from = std::min(recordLockOffset(first), recordLockOffset(last));
        const uint64_t to = std::max(recordLockOffset(first), recordLockOffset(last)) + 1;
        auto locked = ScopedLock::take(*m_locker, from, to - from);
        if (!locked)
            return locked.status();
        rangeLock = std::move(*locked);
    }
    int slot = -1;
    if (!m_hooks.empty()) { // (10): without hooks the records and the count are all there is
        auto j = journal();
        if (!j)
            return j.status();
        JournalEntry e;
        e.kind = IntentKind::AppendBatch;
        e.recno = first;
        e.count = n;
        auto begun = (*j)->begin(e);
        if (!begun)
            return begun.status();
        slot = *begun;
    }
    const RecordChange change{first, ChangeKind::AppendBatch, {}, records, n};
    if (Status st = hooksBeforeWrite(change); !st.isOk()) {
        journalDone(slot, first, false);
        return st;
    }
    const uint64_t at = recordOffset(first);
    std::string bytes;
    bytes.reserve(records.size() + 1);
    bytes.append(records);
    bytes.push_back(static_cast<char>(kEndOfFile));
    Status st = m_dbf.writeAt(at, bytes); // all records in one write
    if (!st) {
        // (3): back to the former length, end mark included, as a single append does.
        if (takeBackAppend(at, first, change))
            journalDone(slot, first, false);
        return st;
    }
    faults::crashPoint("batch.records");
    m_count = last;
    m_modified = true;
    bumpGeneration();
    const Status hookStatus = hooksAfterWrite(change);
    const bool keysLost = !m_refusal.isOk(); // as in append
    faults::crashPoint("batch.keys");
    // A failure from here on takes the whole batch back: its callers rely on none of it
    // being counted then. Keys that failed may be half in (a full disk amid the key pages):
    // the entry stays, so the repair checks the tags and mends what the take-back missed.
    if (!hookStatus) {
        static_cast<void>(takeBackAppend(at, first, change));
        return hookStatus;
    }
    // (1), (13): the header count once, last, while the header lock is still held.
    st = writeHeaderCount(last);
    if (!st) {
        if (takeBackAppend(at, first, change))
            journalDone(slot, first, false);
        return st;
    }
    faults::crashPoint("batch.counted");
    if (!keysLost)
        journalDone(slot, first, false);
    return first;
}

Status Table::writeRecord(uint32_t recno, std::string_view bytes, ChangeKind kind)
{
    if (dbf::Status failed = checkWritable(); !failed.isOk())
        return failed;
    if (bytes.size() != m_recordLength)
        return Status(Code::InvalidArgument, path(), "record of the wrong length");
    if (!mayWrite(recno))
        return Status(Code::Locked, path(), "record " + std::to_string(recno) + " is not locked");
    std::string old;
    if (dbf::Status failed = readRecord(recno, old); !failed.isOk())
        return failed;
    if (dbf::Status failed = writeOne(recno, old, bytes, kind); !failed.isOk())
        return failed;
    // (10): a write a hook let stand without all its keys is no success to the caller; the
    // record is written and its entry stays for the repair.
    return m_refusal;
}

Status Table::takeBackAppended(uint32_t recno)
{
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    if (m_options.readOnly)
        return checkWritable();
    if (!mayWrite(recno))
        return Status(Code::Locked, path(), "record " + std::to_string(recno) + " is not locked");
    std::string old;
    if (dbf::Status failed = readRecord(recno, old); !failed.isOk())
        return failed;
    if (isDeleted(old))
        return {};
    std::string marked = old;
    marked[0] = static_cast<char>(kRecordDeleted);
    if (m_refusal.isOk()) {
        if (dbf::Status failed = writeOne(recno, old, marked, ChangeKind::Delete); !failed.isOk())
            return failed;
        return m_refusal;
    }
    // (16): refused since the append, its bag found damaged on the way: the flag alone, one
    // byte no kill can cut. The failed write's journal entry stays, so the keys are put right
    // (the bag built anew) before the bag is used again.
    const Status st = m_dbf.writeAt(recordOffset(recno), std::string_view(marked.data(), 1));
    if (auto kept = m_lockedRecords.find(recno); kept != m_lockedRecords.end())
        kept->second.read = false;
    m_modified = true;
    bumpGeneration();
    return st;
}

bool Table::hooksHaveWork(const RecordChange &change)
{
    return std::any_of(m_hooks.begin(), m_hooks.end(), [&](const auto &h) { return h->hasWork(change); });
}

Status Table::writeOne(uint32_t recno, const std::string &old, std::string_view bytes, ChangeKind kind)
{
    const RecordChange change{recno, kind, old, bytes};
    // Keys that stay need no bag: the write is one step, as without hooks (10).
    const bool hooked = hooksHaveWork(change);
    // A write without index work that changes no more than 8 bytes is one store, which a
    // kill cannot cut: old or new after it, as a write needs to be without an entry (10).
    const int window = hooked ? -1 : storeWindow(old, bytes);
    auto slot = journalRecord(recno, false, hooked, old, bytes, window >= 0); // (10)
    if (!slot)
        return slot.status();
    if (hooked) {
        if (Status st = hooksBeforeWrite(change); !st.isOk()) {
            journalDone(*slot, recno, false);
            return st;
        }
    }
    Status st;
    if (window < 0 || !storeRecordWord(recno, window, bytes)) {
        if (window >= 0 && *slot < 0) {
            // No store (outside what the view keeps, or it failed): the call can be cut.
            slot = journalRecord(recno, false, hooked, old, bytes);
            if (!slot)
                return slot.status();
        }
        st = m_dbf.writeAt(recordOffset(recno), bytes);
    }
    if (auto kept = m_lockedRecords.find(recno); kept != m_lockedRecords.end() && kept->second.read) {
        if (st)
            kept->second.bytes.assign(bytes);
        else
            kept->second.read = false; // what the file holds now is not known
    }
    if (!st) {
        // A short write of a record in place: put the old bytes back where we can.
        // The entry stays: the old bytes may not have gone back.
        (void)m_dbf.writeAt(recordOffset(recno), old);
        bumpGeneration();
        if (hooked) {
            for (auto &h : m_hooks) // the record is not known to be written: nothing to take back
                static_cast<void>(h->writeAborted(change));
        }
        return st;
    }
    faults::crashPoint("write.record");
    m_modified = true;
    bumpGeneration();
    if (hooked) {
        const Status hookStatus = hooksAfterWrite(change);
        if (!hookStatus)
            return hookStatus; // keys may be wrong: the journal entry stays for repair
    }
    if (m_refusal.isOk()) // as in append: else a hook let the write stand without all its keys
        journalDone(*slot, recno, false);
    return {};
}

int Table::storeWindow(std::string_view old, std::string_view bytes) const
{
    if (!m_mappingShowsWrites || m_recordLength < 8 || old.size() != bytes.size())
        return -1;
    const size_t first = firstDifference(old, bytes);
    if (first == bytes.size())
        return -1;
    if (endOfDifference(old, bytes) - first > 8)
        return -1;
    // Inside the record, so not a byte of a neighbour (another workstation's to write) is
    // touched; the unchanged bytes in the word are stored as they are.
    return static_cast<int>(std::min<size_t>(first, m_recordLength - 8));
}

bool Table::storeRecordWord(uint32_t recno, int at, std::string_view bytes)
{
    const uint64_t offset = recordOffset(recno) + static_cast<uint64_t>(at);
    if (offset + 8 > m_view.length()) {
        // The records counted; records appended since are written by a call until there are
        // enough of them to be worth mapping the view anew (a read of one maps it anyway).
        const uint64_t end = recordOffset(m_count + 1);
        if (offset + 8 > end || (m_view.length() != 0 && end - m_view.length() < kStoreRemapBytes))
            return false;
        if (!mapView())
            return false;
    }
    if (!m_view.mayStore(offset))
        return false;
    if (m_view.store8(offset, bytes.data() + at))
        return true;
    m_view.reset(); // the file was cut behind our back (or is full): the write call answers
    return false;
}

Status Table::writeRecords(const std::vector<uint32_t> &recnos, const RecordEdit &edit, size_t *settled)
{
    if (settled)
        *settled = 0;
    if (dbf::Status failed = checkWritable(); !failed.isOk())
        return failed;
    // (15): every lock before the first write, so a batch refused for one leaves all as they were.
    const uint32_t highest = recnos.empty() ? 0 : *std::max_element(recnos.begin(), recnos.end());
    if (highest > m_count) { // appended elsewhere since we looked
        if (auto count = refreshRecordCount(); !count)
            return count.status();
    }
    for (uint32_t recno : recnos) {
        if (recno == 0 || recno > m_count)
            return Status(Code::NotFound, path(), "no record " + std::to_string(recno));
        if (!mayWrite(recno))
            return Status(Code::Locked, path(), "record " + std::to_string(recno) + " is not locked");
    }
    struct BatchHold
    {
        std::vector<std::shared_ptr<RecordHook>> &hooks;
        explicit BatchHold(std::vector<std::shared_ptr<RecordHook>> &h) : hooks(h)
        {
            for (auto &hook : hooks)
                hook->beginBatch();
        }
        ~BatchHold()
        {
            for (auto &hook : hooks)
                hook->endBatch();
        }
    } hold(m_hooks);
    std::string old, bytes;
    for (size_t i = 0; i < recnos.size(); ++i) {
        const uint32_t recno = recnos[i];
        // Read under its lock already (readLockedRecord): no one else has written it since.
        if (auto kept = m_lockedRecords.find(recno); kept != m_lockedRecords.end() && kept->second.read)
            old = kept->second.bytes;
        else if (dbf::Status failed = readRecord(recno, old); !failed.isOk())
            return failed;
        bytes = old;
        if (dbf::Status failed = edit(recno, bytes); !failed.isOk())
            return failed;
        if (bytes.size() != m_recordLength)
            return Status(Code::InvalidArgument, path(), "record of the wrong length");
        if (bytes != old) {
            if (dbf::Status failed = writeOne(recno, old, bytes, ChangeKind::Update); !failed.isOk())
                return failed;
            faults::crashPoint("writes.record");
        }
        if (settled)
            *settled = i + 1;
        if (!m_refusal.isOk())
            return m_refusal; // (10): written without all its keys; the rest is not written (9)
    }
    return {};
}

Result<Journal *> Table::journal(bool create)
{
    if (dbf::Status failed = checkOpen(); !failed.isOk())
        return failed;
    if (m_options.readOnly)
        return Status(Code::ReadOnly, path(), "table opened read-only");
    if (!m_journal) {
        auto opened = Journal::open(path(), m_recordLength, create);
        if (!opened)
            return opened.status();
        m_journal = std::move(*opened);
    }
    return m_journal.get();
}

Result<int> Table::journalRecord(uint32_t recno, bool append, bool hooked, std::string_view bytes,
                                 std::string_view after, bool uncut)
{
    const bool afterBlank = !append && m_blankSlot >= 0 && recno == m_blankRecno;
    // Without hooks a write is one step (an append's header count follows by invariant 2),
    // guarded only where a kill can cut it into a record neither old nor new.
    const bool oneStep = !hooked && !afterBlank && !(append && bytes == blankRecord());
    if (oneStep && (append || uncut || !crossesPage(recordOffset(recno), m_recordLength)))
        return -1;
    JournalEntry e;
    e.recno = recno;
    e.append = append;
    e.afterBlankAppend = afterBlank;
    e.bytes.assign(bytes);
    if (!append)
        noteCutPoint(e, recordOffset(recno), after); // so a write cut by a kill can be undone
    if (oneStep && !e.checksCut())
        return -1;
    auto j = journal();
    if (!j)
        return j.status();
    // A new append, or the first write of the blank, takes the blank's slot over.
    auto slot = (*j)->begin(e, append || afterBlank ? m_blankSlot : -1);
    if (!slot)
        return slot.status();
    if (*slot == m_blankSlot)
        m_blankSlot = -1;
    return *slot;
}

void Table::journalDone(int slot, uint32_t recno, bool blankAppend)
{
    if (slot < 0)
        return;
    if (blankAppend) {
        if (m_journal->markBlankAppend(slot, recno)) {
            m_blankSlot = slot;
            m_blankRecno = recno;
        }
        return; // unmarked, the append entry itself names the blank record
    }
    // A slot that cannot be cleared keeps an entry whose repair changes nothing.
    (void)m_journal->finish(slot);
}

Status Table::zap()
{
    if (dbf::Status failed = checkWritable(); !failed.isOk())
        return failed;
    if (m_options.shared)
        return Status(Code::NotExclusive, path(), "zap needs the table opened exclusively");
    dropViews();
    // The count first: a kill before the cut leaves every record (counted by the file size
    // on the next open), one after it an empty table, never a count beyond the file.
    if (dbf::Status failed = writeHeaderCount(0); !failed.isOk())
        return failed;
    faults::crashPoint("zap.counted");
    if (dbf::Status failed = m_dbf.truncate(m_headerLength); !failed.isOk())
        return failed;
    if (dbf::Status failed = m_dbf.writeAt(m_headerLength, std::string(1, static_cast<char>(kEndOfFile)));
        !failed.isOk())
        return failed;
    m_count = 0;
    m_modified = true;
    bumpGeneration();
    if (m_memo.isOpen() && !m_dbtMemo) {
        const uint32_t first = static_cast<uint32_t>((kFptHeaderSize + m_memoBlockSize - 1) / m_memoBlockSize);
        uint8_t nh[4];
        putBe32(nh, first);
        if (dbf::Status failed = m_memo.writeAt(kFptOffNextFree, std::string_view(reinterpret_cast<char *>(nh), 4));
            !failed.isOk())
            return failed;
        if (dbf::Status failed = m_memo.truncate(std::max<uint64_t>(kFptHeaderSize, uint64_t(first) * m_memoBlockSize));
            !failed.isOk())
            return failed;
    }
    for (auto &h : m_hooks) {
        if (dbf::Status failed = h->tableRewritten(); !failed.isOk())
            return failed;
    }
    return {};
}

Status Table::pack()
{
    if (dbf::Status failed = checkWritable(); !failed.isOk())
        return failed;
    if (m_options.shared)
        return Status(Code::NotExclusive, path(), "pack needs the table opened exclusively");
    auto count = refreshRecordCount();
    if (!count)
        return count.status();
    const std::string tmpPath = path() + ".pk" + std::to_string(::getpid());
    auto tmp = File::createNew(tmpPath);
    if (!tmp)
        return tmp.status();
    auto fail = [&](Status st) {
        tmp->close();
        std::remove(tmpPath.c_str());
        return st;
    };
    std::string header(m_headerLength, '\0');
    Status st = m_dbf.readExact(0, header.data(), header.size());
    if (!st)
        return fail(st);
    // Live records, copied in chunks so memory does not grow with the table.
    std::string chunk;
    std::string record;
    uint32_t kept = 0;
    uint64_t out = m_headerLength;
    for (uint32_t r = 1; r <= *count; ++r) {
        st = readRecord(r, record);
        if (!st)
            return fail(st);
        if (isDeleted(record))
            continue;
        chunk += record;
        ++kept;
        if (chunk.size() >= (1u << 20)) {
            st = tmp->writeAt(out, chunk);
            if (!st)
                return fail(st);
            out += chunk.size();
            chunk.clear();
        }
    }
    chunk.push_back(static_cast<char>(kEndOfFile));
    st = tmp->writeAt(out, chunk);
    auto *h = reinterpret_cast<uint8_t *>(header.data());
    todayBytes(h + kOffUpdated);
    putLe32(h + kOffRecordCount, kept);
    if (st)
        st = tmp->writeAt(0, header);
    if (st)
        st = tmp->sync();
    // (5): the copy holds the exclusive open lock before it takes the table's name.
    if (st)
        st = Locker::lockDescriptor(*tmp, kOpenModeLock, 1, LockMode::Exclusive);
    if (!st)
        return fail(st);
    if (std::rename(tmpPath.c_str(), path().c_str()) != 0)
        return fail(ioError(path(), "rename", errno));
    faults::crashPoint("pack.renamed");
    const std::string keptPath = path();
    tmp->setPath(keptPath);
    dropViews();
    m_dbf = std::move(*tmp);
    if (dbf::Status failed = m_locker->rebind(m_dbf); !failed.isOk())
        return failed;
    if (auto id = m_dbf.identity())
        m_generation = processWriteCounter(*id);
    m_count = kept;
    m_modified = true;
    bumpGeneration();
    for (auto &hk : m_hooks) {
        if (dbf::Status failed = hk->tableRewritten(); !failed.isOk())
            return failed;
    }
    return {};
}

Status Table::copyMemoFileTo(const std::string &target) const
{
    if (!hasFptMemo())
        return Status(Code::Unsupported, path(), "no FPT memo file to copy");
    auto size = m_memo.size();
    if (!size)
        return size.status();
    const std::string tmp = target + ".tmp" + std::to_string(::getpid());
    auto out = File::createNew(tmp);
    if (!out)
        return out.status();
    Status st;
    std::string chunk(1u << 20, '\0');
    for (uint64_t at = 0; st && at < *size; at += chunk.size()) {
        auto got = m_memo.readAt(at, chunk.data(), chunk.size());
        if (!got) {
            st = got.status();
            break;
        }
        st = out->writeAt(at, std::string_view(chunk.data(), *got));
        if (*got < chunk.size())
            break;
    }
    if (st)
        st = out->sync();
    out->close();
    if (st && std::rename(tmp.c_str(), target.c_str()) != 0)
        st = ioError(target, "rename", errno);
    if (!st)
        std::remove(tmp.c_str());
    return st;
}

Status Table::setProductionIndexFlag(bool on)
{
    const uint8_t flags = on ? (m_flags | kFlagProductionIndex) : (m_flags & ~kFlagProductionIndex);
    if (flags == m_flags && isOpen())
        return {}; // nothing to write, so nothing to refuse
    if (dbf::Status failed = checkWritable(); !failed.isOk())
        return failed;
    if (dbf::Status failed = m_dbf.writeAt(kOffFlags, std::string(1, static_cast<char>(flags))); !failed.isOk())
        return failed;
    m_flags = flags;
    return {};
}

} // namespace dbf
