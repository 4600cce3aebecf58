// Error values of the storage engine (tables, memos, locks, index bags). Nothing in
// src/platform/dbf throws across its API: every operation that can fail returns a Status
// or a Result<T>; German texts are made from them at the server boundary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace dbf {

enum class Code {
    Ok,
    NotFound,        // file, field, record or tag does not exist
    Locked,          // another holder (workstation or server of this process) has the lock
    Corrupt,         // the bytes on disk contradict the format
    Io,              // the operating system refused a read, write, sync or rename
    DiskFull,        // a write found no space; the file was left as before the write
    DoesNotFit,      // a value does not fit its field
    InvalidArgument, // caller error: bad field list, wrong type, record 0 ...
    ReadOnly,        // write on a table opened read-only
    NotExclusive,    // operation needs the table opened exclusively (zap, pack)
    Closed,          // operation on a closed table
    Unsupported,     // a format feature we read but do not write (DBT memos, VFP types)
};

const char *codeName(Code code);

class [[nodiscard]] Status
{
public:
    Status() = default; // Ok
    Status(Code code, std::string file, std::string detail, int64_t offset = -1, int line = 0)
        : m_code(code), m_file(std::move(file)), m_detail(std::move(detail)), m_offset(offset), m_line(line)
    {
    }
    static Status ok() { return {}; }

    bool isOk() const { return m_code == Code::Ok; }
    explicit operator bool() const { return isOk(); }
    Code code() const { return m_code; }
    // The file the error concerns (full path as opened); may be empty.
    const std::string &file() const { return m_file; }
    // Technical detail in English for logs and tests ("record 12 beyond end").
    const std::string &detail() const { return m_detail; }
    // Byte offset in the file for Corrupt (-1 when not known).
    int64_t offset() const { return m_offset; }
    // Source line that raised a Corrupt status (0 otherwise).
    int line() const { return m_line; }
    // What the error is about, for the German message: a field name, a record number.
    const std::string &subject() const { return m_subject; }
    Status &withSubject(std::string subject)
    {
        m_subject = std::move(subject);
        return *this;
    }
    // "Corrupt: /data/Mitglied.dbf at 4711: memo block beyond end (table.cpp:123)".
    std::string toString() const;

private:
    Code m_code = Code::Ok;
    std::string m_file;
    std::string m_detail;
    int64_t m_offset = -1;
    int m_line = 0;
    std::string m_subject;
};

// The one way to report damaged bytes: records file, offset and the raising source line
// (the caller's line, through the builtin that gcc and clang both have; clang 14 lacks
// std::source_location).
Status corruption(const std::string &file, int64_t offset, std::string detail, int line = __builtin_LINE());
// An Io status from errno (ENOSPC becomes DiskFull).
Status ioError(const std::string &file, const std::string &what, int err);

// A value or the Status why there is none.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status status) : m_status(std::move(status)) {}

    bool isOk() const { return m_status.isOk(); }
    explicit operator bool() const { return isOk(); }
    const Status &status() const { return m_status; }
    // REQUIRES: isOk().
    T &value() { return *m_value; }
    const T &value() const { return *m_value; }
    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
    Status m_status;
};

} // namespace dbf
