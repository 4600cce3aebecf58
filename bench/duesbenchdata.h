// The quarter booking's data sets, shared by the benchmarks that measure against it: a
// data directory of generated members that all belong to one club and cashier and pay
// quarterly, and an empty ledger with its bag.
#pragma once

#include "data/duestables.h"
#include "data/tablecatalogue.h"
#include "datagen/membertable.h"
#include "framework/bagrebuild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

inline void fail(const std::string &what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

using FieldValues = std::initializer_list<std::pair<const char *, const char *>>;

// `directory`'s Mitglied.dbf with `count` generated members, each marked `mark` and with
// `fields` set as given, and its index bag.
inline void writeMemberTable(const QString &directory, uint32_t count, const std::string &mark, FieldValues fields)
{
    const std::string path = (QDir(directory).filePath(QStringLiteral("Mitglied.dbf"))).toStdString();
    if (dbf::Status st = dbf::Table::create(path, datagen::memberFields()); !st.isOk())
        fail(st.toString());
    {
        auto t = dbf::Table::open(path, {.shared = false});
        if (!t)
            fail(t.status().toString());
        datagen::MemberGenerator gen(4711, mark);
        std::string record;
        for (uint32_t n = 1; n <= count; ++n) {
            dbf::Status st = gen.fill(**t, n, record);
            for (auto [field, value] : fields) {
                if (st.isOk())
                    st = (*t)->encode((*t)->fieldIndex(field), std::string(value), record);
            }
            if (!st.isOk())
                fail(st.toString());
            if (auto r = (*t)->append(record); !r)
                fail(r.status().toString());
        }
    }
    const framework::RebuildOutcome built =
        framework::rebuildBags(QString::fromStdString(path), directory, data::tableInfo("MITGLIED").indexes);
    if (built.result != framework::RebuildResult::Rebuilt)
        fail("member bag: " + built.detail.toStdString());
}

// A data directory whose Mitglied.dbf holds `count` members of club "Nord", cashier "K01",
// monthly rate, four payments a year, each marked `mark`, with its index bag.
inline QString dataDirectory(uint32_t count, const std::string &mark = "CASH")
{
    static std::map<std::pair<uint32_t, std::string>, std::unique_ptr<QTemporaryDir>> made;
    auto &dir = made[{count, mark}];
    if (dir)
        return dir->path() + QLatin1Char('/');
    dir = std::make_unique<QTemporaryDir>();
    writeMemberTable(dir->path(), count, mark,
                     {{"Verein", "Nord"}, {"Kassierer", "K01"}, {"Beitfris", "M"}, {"Zahlweise", "4"}});
    return dir->path() + QLatin1Char('/');
}

// The member files of `from` copied over those of `to` (the marks as they were made), on
// disk before the timed part: writing the copy's dirty pages back would otherwise slow the
// booking's own writes.
inline void copyMembers(const QString &from, const QString &to)
{
    for (const QString &f : QDir(from).entryList({QStringLiteral("Mitglied.*")}, QDir::Files)) {
        QFile::remove(to + f);
        if (!QFile::copy(from + f, to + f))
            fail("copy " + f.toStdString());
        const int fd = ::open(QFile::encodeName(to + f).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || ::fdatasync(fd) != 0)
            fail("sync " + f.toStdString());
        ::close(fd);
    }
}

// An empty ledger with its bag.
inline void freshLedger(const QString &directory)
{
    QDir d(directory);
    for (const QString &f : d.entryList({QStringLiteral("Beitrag.*")}, QDir::Files))
        QFile::remove(d.filePath(f));
    {
        BEITRAG ledger;
        if (!ledger.USED() || !ledger.CLOSE())
            fail("ledger: " + ledger.ERRORMESSAGE().toStdString());
    }
    const framework::RebuildOutcome built = framework::rebuildBags(d.filePath(QStringLiteral("Beitrag.dbf")), directory,
                                                                   data::tableInfo("BEITRAG").indexes);
    if (built.result != framework::RebuildResult::Rebuilt)
        fail("ledger bag: " + built.detail.toStdString());
}

} // namespace
