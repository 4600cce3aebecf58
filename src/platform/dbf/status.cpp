// Text forms of engine statuses (English; German is made at the server boundary).
#include "platform/dbf/status.h"

#include <cerrno>
#include <cstring>

namespace dbf {

// Turns engine statuses into English text and builds the two usual failures, damaged bytes and a
// refused system call. toString() strings together the code name and whichever parts are set, so a
// status holding only a code prints as that name alone.
const char *codeName(Code code)
{
    switch (code) {
    case Code::Ok:
        return "Ok";
    case Code::NotFound:
        return "NotFound";
    case Code::Locked:
        return "Locked";
    case Code::Corrupt:
        return "Corrupt";
    case Code::Io:
        return "Io";
    case Code::DiskFull:
        return "DiskFull";
    case Code::DoesNotFit:
        return "DoesNotFit";
    case Code::InvalidArgument:
        return "InvalidArgument";
    case Code::ReadOnly:
        return "ReadOnly";
    case Code::NotExclusive:
        return "NotExclusive";
    case Code::Closed:
        return "Closed";
    case Code::Unsupported:
        return "Unsupported";
    }
    return "?";
}

std::string Status::toString() const
{
    if (isOk())
        return "Ok";
    std::string text = codeName(m_code);
    if (!m_file.empty())
        text += ": " + m_file;
    // Offset 0 is a real place, the first byte of the file, so only negative values such as the
    // default -1 are left out.
    if (m_offset >= 0)
        text += " at " + std::to_string(m_offset);
    if (!m_detail.empty())
        text += ": " + m_detail;
    if (m_line > 0)
        text += " (line " + std::to_string(m_line) + ")";
    return text;
}

Status corruption(const std::string &file, int64_t offset, std::string detail, int line)
{
    return Status(Code::Corrupt, file, std::move(detail), offset, line);
}

Status ioError(const std::string &file, const std::string &what, int err)
{
    Code code = Code::Io;
    // Going over a quota or past the largest file size counts as a full disk too. An errno named
    // in neither test, such as EACCES, stays Io.
    if (err == ENOSPC || err == EDQUOT || err == EFBIG)
        code = Code::DiskFull;
    else if (err == ENOENT || err == ENOTDIR)
        code = Code::NotFound; // a missing data directory
    return Status(code, file, what + ": " + std::strerror(err));
}

} // namespace dbf
