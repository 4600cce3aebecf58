/*
 * Signs short text lines with a 64-bit check mark and keeps them in one small file in a table's
 * directory. Every mark comes from CheckMarker, which mixes 32-byte blocks into four lanes and
 * folds lanes, length and leftover bytes together at the end. read() checks each line against its
 * mark; add() and take() start from read(), stop at its refusal, change the list in memory and
 * hand it whole to write(). They hold no lock between reading and writing, so callers must let
 * only one writer work on a journal at a time.
 */
#include "data/runjournal.h"

#include "core/filefailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace data {

namespace {

// Marks are stored in the journals, so changing a constant, a rotation or the order of mixing
// makes lines already written fail their check.
constexpr uint64_t k1 = 0x9E3779B185EBCA87ULL, k2 = 0xC2B2AE3D27D4EB4FULL, k3 = 0x165667B19E3779F9ULL;

constexpr uint64_t rotl(uint64_t x, int r)
{
    return (x << r) | (x >> (64 - r));
}

uint64_t word(const char *p)
{
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i) // little-endian on every machine
        w = (w << 8) | uint8_t(p[i]);
    return w;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The text of a signed line, when its mark checks after the separator `separator`.
bool checkedText(const QByteArray &line, const char *separator, QByteArray &text)
{
    // The last separator counts, because the text may hold one itself: "a #1 #f..." is cut before
    // "#f", leaving "a #1".
    const qsizetype cut = line.lastIndexOf(separator);
    if (cut < 0)
        return false;
    text = line.left(cut);
    return checkMark(text) == line.mid(cut + qsizetype(std::strlen(separator)));
}

} // namespace

CheckMarker::CheckMarker() : m_lanes{k1 + k2, k2, 0, 0 - k1} {}

void CheckMarker::block(const char *p)
{
    for (int l = 0; l < 4; ++l)
        m_lanes[l] = rotl(m_lanes[l] + word(p + 8 * l) * k2, 31) * k1;
}

// The result does not depend on how the bytes are split: 40 bytes mix one block and leave 8
// pending; 30 more fill that block with 24 and leave 6.
void CheckMarker::add(const char *p, qsizetype n)
{
    m_total += n;
    if (m_pendingSize > 0) {
        const qsizetype take = std::min<qsizetype>(n, 32 - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, p, size_t(take));
        m_pendingSize += int(take);
        p += take;
        n -= take;
        // Without this return the copy at the end would set the pending count to 0 and lose the
        // bytes gathered so far.
        if (m_pendingSize < 32)
            return;
        block(m_pending);
        m_pendingSize = 0;
    }
    for (; n >= 32; p += 32, n -= 32)
        block(p);
    std::memcpy(m_pending, p, size_t(n));
    m_pendingSize = int(n);
}

QByteArray CheckMarker::mark() const
{
    uint64_t h = rotl(m_lanes[0], 1) + rotl(m_lanes[1], 7) + rotl(m_lanes[2], 12) + rotl(m_lanes[3], 18);
    h ^= uint64_t(m_total) * k3;
    for (int i = 0; i < m_pendingSize; ++i)
        h = rotl(h ^ (uint8_t(m_pending[i]) * k3), 11) * k1;
    h ^= h >> 33;
    h *= k2;
    h ^= h >> 29;
    h *= k3;
    h ^= h >> 32;
    // Padding keeps the mark at 17 characters even when the number has leading zeros.
    return "f" + QByteArray::number(qulonglong(h), 16).rightJustified(16, '0');
}

QByteArray checkMark(const QByteArray &bytes)
{
    CheckMarker marker;
    marker.add(bytes.constData(), bytes.size());
    return marker.mark();
}

QByteArray checkMark(QIODevice &device)
{
    CheckMarker marker;
    QByteArray block(qsizetype(1) << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(block.data(), block.size());
        if (n < 0)
            return {};
        // Reading nothing counts as the end only when the device agrees; otherwise no mark is
        // given for half the content.
        if (n == 0)
            return device.atEnd() ? marker.mark() : QByteArray();
        marker.add(block.constData(), qsizetype(n));
    }
}

RunJournal::RunJournal(const QString &tablePath, const QString &fileName)
    : m_path(QFileInfo(tablePath).dir().filePath(fileName))
{
}

RunJournal::Lines RunJournal::read() const
{
    Lines out;
    QFile f(m_path);
    if (!f.exists())
        return out;
    if (!f.open(QIODevice::ReadOnly)) {
        out.refusal = QStringLiteral("Die Notiz %1 kann nicht gelesen werden.").arg(native(m_path));
        return out;
    }
    const QByteArray all = f.readAll();
    if (all.isEmpty())
        return out;
    // Written whole, so a journal without its last line end was cut by something else.
    if (!all.endsWith('\n')) {
        out.refusal = QStringLiteral("Die Notiz %1 ist unvollständig.").arg(native(m_path));
        return out;
    }
    // The final line end leaves an empty last piece ("a\nb\n" gives "a", "b", ""), which carries
    // no mark and must go before the check.
    QList<QByteArray> lines = all.split('\n');
    lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray text;
        if (!checkedText(lines[i], " #", text) && !checkedText(lines[i], "\t", text)) {
            out.lines.clear();
            out.refusal = QStringLiteral("Die Notiz %1 ist beschädigt: Zeile %2 passt nicht zu ihrem Prüfzeichen.")
                              .arg(native(m_path))
                              .arg(i + 1);
            return out;
        }
        out.lines << QString::fromUtf8(text);
    }
    return out;
}

QString RunJournal::write(const QStringList &lines) const
{
    if (lines.isEmpty()) {
        if (!QFile::exists(m_path) || QFile::remove(m_path))
            return {};
        return QStringLiteral("Die Notiz %1 kann nicht gelöscht werden.").arg(native(m_path));
    }
    QByteArray all;
    for (const QString &line : lines) {
        const QByteArray text = line.toUtf8();
        all += text + " #" + checkMark(text) + '\n';
    }
    errno = 0; // the reason below reads what the failing call left
    QSaveFile f(m_path);
    // QSaveFile replaces the journal only at commit(), so a failed or short write never reaches
    // the old one.
    if (f.open(QIODevice::WriteOnly) && f.write(all) == all.size() && f.commit())
        return {};
    return QStringLiteral("Die Notiz %1 kann nicht geschrieben werden: %2")
        .arg(native(m_path), core::fileFailureReason(errno, f.error()));
}

QString RunJournal::add(const QStringList &lines) const
{
    Lines now = read();
    if (!now.ok())
        return now.refusal;
    bool changed = false;
    // The check runs against the growing list, so a line given twice is added once.
    for (const QString &line : lines)
        if (!now.lines.contains(line)) {
            now.lines << line;
            changed = true;
        }
    return changed ? write(now.lines) : QString();
}

QString RunJournal::take(const QStringList &lines) const
{
    Lines now = read();
    if (!now.ok())
        return now.refusal;
    qsizetype taken = 0;
    for (const QString &line : lines)
        taken += now.lines.removeAll(line);
    // When the last line goes, write() gets an empty list and removes the file.
    return taken > 0 ? write(now.lines) : QString();
}

} // namespace data
