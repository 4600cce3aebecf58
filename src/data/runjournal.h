// A check-marked journal beside a table: the few lines a step notes before it does what a
// cut-off could leave half done (a file handed to the bank, donations booked), read back at
// the next start to finish or undo it. Each line carries a check mark of its own text, and
// the journal is always written whole under a temporary name, so a journal that does not
// check was damaged by something else: it is refused whole, never half believed.
//
// Format: UTF-8 lines, each "<text> #<mark>" and a line end, where <mark> is checkMark of
// the text's bytes. Read also: "<text>\t<mark>", as the member file's note was written.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace data {

// A 64-bit fingerprint of bytes ("f" and 16 hex digits), taken piece by piece: four lanes
// of eight-byte words and the length, a few times as fast as any digest Qt offers over a
// file of 100,000 debits (a file is marked while the user waits).
class CheckMarker
{
public:
    CheckMarker();
    void add(const char *data, qsizetype size);
    QByteArray mark() const;

private:
    void block(const char *p);

    uint64_t m_lanes[4];
    qsizetype m_total = 0;
    char m_pending[32]; // the bytes of a block not yet whole
    int m_pendingSize = 0;
};

// The mark of `bytes`.
QByteArray checkMark(const QByteArray &bytes);
// The mark of what `device` holds from where it stands, read in blocks; empty when it cannot
// be read to its end.
QByteArray checkMark(QIODevice &device);

class RunJournal
{
public:
    // The journal `fileName` in the directory of the table file `tablePath`.
    RunJournal(const QString &tablePath, const QString &fileName);

    const QString &path() const { return m_path; }

    struct Lines
    {
        QStringList lines; // the texts, without their marks, in order
        QString refusal;   // set when the journal is there but does not check: the German reason
        bool ok() const { return refusal.isEmpty(); }
    };
    // The journal's lines; none when there is no journal. A line whose mark does not check,
    // or a journal that does not end in a line end, refuses the whole journal.
    Lines read() const;

    // Writes `lines` whole (no line may hold a line end); no lines: the journal is removed.
    // Empty when done, else the German reason; a journal that was there then stays as it was.
    QString write(const QStringList &lines) const;
    // Adds the lines not there yet, at the end. Refused when the journal does not check.
    QString add(const QStringList &lines) const;
    // Takes these lines off. Refused when the journal does not check.
    QString take(const QStringList &lines) const;

private:
    QString m_path;
};

} // namespace data
