// index_dump (libdbd-xbase-perl) as an independent reader of our bags: every key of every
// tag read by it and by the engine, compared entry by entry.
//
//   indexdump::expectAgrees(bagPath, tablePath);   // nothing happens when index_dump is missing
//   (a test fixture's TearDown may call it with readableOnly for the bag its tests leave)
#pragma once

#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/engine/table.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace indexdump {

inline bool available()
{
    static const bool found = !QStandardPaths::findExecutable(QStringLiteral("index_dump")).isEmpty();
    return found;
}

// "key recno" lines of one tag as index_dump prints them; type is char or num.
inline std::vector<std::string> lines(const std::string &bagFile, const std::string &type, const std::string &tag,
                                      std::string &error)
{
    QProcess p;
    p.start(QStringLiteral("index_dump"), {QStringLiteral("-type=%1").arg(QString::fromStdString(type)),
                                           QString::fromStdString(bagFile), QString::fromStdString(tag)});
    std::vector<std::string> out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        error = "index_dump failed: " + p.readAllStandardError().toStdString();
        return out;
    }
    // Keys are raw code-page bytes: no text decoding on the way.
    std::istringstream in(p.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

// The line index_dump prints for one of our entries: character keys without their blank
// tail, numbers and dates (day numbers) as Perl prints a double.
inline std::string expectedLine(dbf::KeyType type, const std::string &key, uint32_t recno)
{
    std::string text;
    if (type == dbf::KeyType::Numeric || type == dbf::KeyType::Date) {
        const double v = dbf::decodeDoubleKey(reinterpret_cast<const uint8_t *>(key.data()));
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", v == 0 ? 0.0 : v);
        text = buf;
    } else {
        text = key;
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
    }
    return text + " " + std::to_string(recno);
}

// Differences between index_dump and the engine over every tag of the bag (empty: they
// agree). Only character, numeric and date tags are compared (index_dump prints no other
// key types). readableOnly: a bag or tag the engine itself reports damaged is passed over
// (for tests that damage bags on purpose).
// fields: the table's, for the tags' key types; empty: every tag is read as characters.
inline std::vector<std::string> disagreements(const std::string &bagPath, const std::vector<dbf::FieldDef> &fields,
                                              bool readableOnly = false)
{
    std::vector<std::string> out;
    dbf::cdx::Bag::Options o;
    o.fields = fields;
    o.readOnly = true;
    auto bag = dbf::cdx::Bag::open(bagPath, o);
    if (!bag)
        return readableOnly ? std::vector<std::string>{} : std::vector<std::string>{"bag: " + bag.status().toString()};
    for (size_t t = 0; t < (*bag)->tagCount(); ++t) {
        const dbf::cdx::Tag &tag = (*bag)->tag(t);
        const bool numeric = tag.type == dbf::KeyType::Numeric || tag.type == dbf::KeyType::Date;
        if (!numeric && tag.type != dbf::KeyType::Character)
            continue;
        std::vector<std::string> ours;
        dbf::cdx::Cursor c(**bag, t);
        c.setDescending(false); // index_dump reads the stored (ascending) order
        dbf::Status st = c.first();
        while (st && !c.eof()) {
            ours.push_back(expectedLine(numeric ? tag.type : dbf::KeyType::Character, c.keyString(), c.recno()));
            st = c.next();
        }
        if (!st) {
            if (!readableOnly)
                out.push_back(tag.name + ": " + st.toString());
            continue;
        }
        std::string error;
        const std::vector<std::string> theirs = lines(bagPath, numeric ? "num" : "char", tag.name, error);
        if (!error.empty()) {
            out.push_back(tag.name + ": " + error);
            continue;
        }
        if (theirs.size() != ours.size())
            out.push_back(tag.name + ": index_dump reads " + std::to_string(theirs.size()) + " keys, the engine " +
                          std::to_string(ours.size()));
        for (size_t i = 0; i < std::min(theirs.size(), ours.size()); ++i)
            if (theirs[i] != ours[i]) {
                out.push_back(tag.name + " #" + std::to_string(i) + ": index_dump \"" + theirs[i] + "\", engine \"" +
                              ours[i] + "\"");
                if (out.size() > 20)
                    return out;
            }
    }
    return out;
}

inline std::vector<std::string> disagreements(const std::string &bagPath, const std::string &tablePath,
                                              bool readableOnly = false)
{
    auto table = dbf::Table::open(tablePath, {.shared = true, .readOnly = true});
    if (!table)
        return {"table: " + table.status().toString()};
    return disagreements(bagPath, dbf::cdx::keyFields((*table)->fields()), readableOnly);
}

inline std::string joined(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &line : v)
        s += line + "\n";
    return s;
}

// Adds a test failure for every difference; nothing when index_dump is not installed.
inline void expectAgrees(const std::string &bagPath, const std::string &tablePath, bool readableOnly = false)
{
    if (!available())
        return;
    const std::vector<std::string> diff = disagreements(bagPath, tablePath, readableOnly);
    EXPECT_TRUE(diff.empty()) << bagPath << ":\n" << joined(diff);
}

// The same for a bag written without a table (its tags read as characters).
inline void expectAgreesOnCharacterTags(const std::string &bagPath)
{
    if (!available())
        return;
    const std::vector<std::string> diff = disagreements(bagPath, std::vector<dbf::FieldDef>{});
    EXPECT_TRUE(diff.empty()) << bagPath << ":\n" << joined(diff);
}

} // namespace indexdump
