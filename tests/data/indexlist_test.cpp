// File and bag-name rules of the table-server base, and the missing-bag count.
#include "data/indexlist.h"

#include "data/tablecatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace {

using data::IndexInfo;
using data::IndexList;

struct ExtensionCase
{
    const char *file;
    const char *expected;
};

// The extension is added only when the last part of the path has no dot. A dot in a directory name
// does not count, while a bare dot at the end does, so "Orte." stays as it is.
const ExtensionCase kExtensionCases[] = {
    {"/daten/Orte.dbf", "/daten/Orte.dbf"},
    {"/daten/Orte", "/daten/Orte.DBF"},
    {"/daten.v2/Orte", "/daten.v2/Orte.DBF"}, // only the name part counts
    {"Orte", "Orte.DBF"},
    {"Orte.", "Orte."},
};

TEST(IndexList, TableExtension)
{
    for (const auto &c : kExtensionCases)
        EXPECT_EQ(data::withTableExtension(c.file), c.expected) << c.file;
}

TEST(IndexList, NormaliseAppendsExtensionAndFlagOnce)
{
    // The first entry lacks both extension and flag, the second has both. Only gaps may be filled,
    // so ".idx" and true must survive.
    IndexList list = {
        {"Miname", "Mitglied", "Miname", "Upper(Name)", std::nullopt},
        {"X", "Other.idx", "X", "Name", true},
    };
    data::normaliseIndexList(list, ".cdx");
    EXPECT_EQ(list[0].bag, "Mitglied.cdx");
    EXPECT_EQ(list[0].createFlag, std::optional<bool>(false));
    EXPECT_EQ(list[1].bag, "Other.idx");
    EXPECT_EQ(list[1].createFlag, std::optional<bool>(true));
    // A second pass has to change nothing; otherwise a list normalised twice would name
    // "Mitglied.cdx.cdx".
    const IndexList once = list;
    data::normaliseIndexList(list, ".cdx");
    EXPECT_EQ(list, once);
}

TEST(IndexList, TrailingSeparator)
{
    EXPECT_EQ(data::withTrailingSeparator("/daten"), "/daten/");
    EXPECT_EQ(data::withTrailingSeparator("/daten/"), "/daten/");
    EXPECT_EQ(data::withTrailingSeparator(""), "./") << "not the root directory";
}

// One state of the disk and the answer expected. missingKeys is the number of keys that would have
// to be built: missing tags times records.
struct CheckCase
{
    const char *name;
    bool isCdx;
    size_t entries;
    std::set<std::string> present; // bag files on disk
    uint64_t lastRec;
    bool checked;
    uint64_t missingKeys;
};

// Gives every entry a bag file of its own, Bag0.ntx, Bag1.ntx and so on. With isCdx set only the
// first entry's bag matters, which is why Bag0.ntx alone satisfies a list of twelve.
IndexList entries(size_t n)
{
    IndexList list;
    for (size_t i = 0; i < n; ++i) {
        const std::string name = "Bag" + std::to_string(i) + ".ntx";
        list.push_back({"T" + std::to_string(i), name, "T" + std::to_string(i), "Name", false});
    }
    return list;
}

TEST(IndexList, CheckCountsMissingKeys)
{
    // A missing CDX bag loses every tag: 12 x 40 = 480. With separate files only the missing ones
    // count: 2 x 7 = 14. An empty table shows why both results are needed, since its bag is
    // missing although there are 0 keys to build.
    const CheckCase cases[] = {
        {"cdx present", true, 12, {"Bag0.ntx"}, 40, true, 0},
        {"cdx missing", true, 12, {}, 40, false, 480},
        {"cdx missing, empty table", true, 12, {}, 0, false, 0},
        {"separate files, two of three missing", false, 3, {"Bag1.ntx"}, 7, false, 14},
        {"separate files all present", false, 2, {"Bag0.ntx", "Bag1.ntx"}, 7, true, 0},
    };
    for (const CheckCase &c : cases) {
        // The file test is passed in, so no real files are needed. substr(3) cuts off the three
        // characters of "/d/" to leave the bare bag name.
        const auto result =
            data::checkIndexBags(entries(c.entries), c.isCdx, "/d/", c.lastRec,
                                 [&](const std::string &path) { return c.present.count(path.substr(3)) > 0; });
        EXPECT_EQ(result.checked, c.checked) << c.name;
        EXPECT_EQ(result.missingKeys, c.missingKeys) << c.name;
    }
}

// A CDX bag holds all tags in one file, so twelve entries still count as one; otherwise each entry
// is a file.
TEST(IndexList, BagCount)
{
    EXPECT_EQ(data::bagCount(entries(12), true), 1u);
    EXPECT_EQ(data::bagCount(entries(3), false), 3u);
}

// Each pair starts with the display name. In CDX mode the second part is the tag, otherwise it is
// the bag name with the extension that normalising added taken off again. Subscript 6 is order 7,
// the one entry whose display name differs from its tag.
TEST(IndexList, TwoDimensionalView)
{
    IndexList list = data::tableInfo("SPENDER").indexes;
    data::normaliseIndexList(list, ".cdx");
    const auto cdx = data::indexArray2Dim(list, true);
    ASSERT_EQ(cdx.size(), 11u);
    EXPECT_EQ(cdx[6], std::make_pair(std::string("Spblz"), std::string("SpBlz")));
    const auto separate = data::indexArray2Dim(list, false);
    EXPECT_EQ(separate[6].second, "Spender");
}

// The answer is the name as it is spelt on disk, not as it was asked for, so the caller can open
// the file where case matters. A directory that does not exist counts as "no such file".
TEST(IndexList, FindsFilesWithoutCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"MITGLIED.DBF", "orte.dbf"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const std::string d = dir.path().toStdString();
    EXPECT_EQ(data::findFileNoCase(d, "Mitglied.dbf"), std::optional<std::string>("MITGLIED.DBF"));
    EXPECT_EQ(data::findFileNoCase(d, "Orte.dbf"), std::optional<std::string>("orte.dbf"));
    EXPECT_EQ(data::findFileNoCase(d, "orte.dbf"), std::optional<std::string>("orte.dbf"));
    EXPECT_FALSE(data::findFileNoCase(d, "Aust.dbf").has_value());
    EXPECT_TRUE(data::fileExistsNoCase(d + "/mitglied.dbf"));
    EXPECT_FALSE(data::fileExistsNoCase(d + "/nosuch/mitglied.dbf"));
}

} // namespace
