// The save path every record dialog shares, on real tables in a temporary data directory:
// a refused lock says why (another holder, or the table's own reason), and a refused new
// record leaves no typed value in the file.
#include "frameworktest.h"

#include "data/membertables.h"
#include "framework/recordsave.h"
#include "platform/dbf/dbserver.h"

namespace {

rt::Value sym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

class RecordSaveTest : public fwtest::DataDirTest
{
protected:
    long long addMember(const char *name)
    {
        MITGLIED m;
        EXPECT_TRUE(m.APPEND());
        EXPECT_FALSE(m.FIELDPUT(sym("NAME"), rt::Value(QString::fromUtf8(name))).isNil());
        EXPECT_TRUE(m.COMMIT());
        const long long recno = m.RECNO();
        EXPECT_TRUE(m.CLOSE());
        return recno;
    }
    static framework::WriteResult putName(DBSERVER &s, const char *name)
    {
        return framework::putField(s, "NAME", rt::Value(QString::fromUtf8(name)));
    }
};

TEST_F(RecordSaveTest, ARefusedLockSaysWhyItWasRefused)
{
    const long long recno = addMember("Alt");
    const auto write = [](DBSERVER &s) { return putName(s, "Neu"); };

    // Another workstation edits the record: that is the colleague's edit.
    {
        MITGLIED other;
        ASSERT_TRUE(other.GOTO(recno));
        ASSERT_TRUE(other.RLOCK());
        MITGLIED m;
        const framework::WriteResult r = framework::saveRecord(m, recno, write);
        EXPECT_TRUE(framework::isLockConflict(r));
        EXPECT_EQ(r.reason(), QString::fromUtf8(framework::kLockedText));
        EXPECT_TRUE(m.CLOSE());
        EXPECT_TRUE(other.CLOSE());
    }
    // A table opened read-only refuses every lock: its own reason, no colleague's edit.
    {
        DBSERVER readOnly(dataPath(QStringLiteral("Mitglied.dbf")), rt::Value(true), rt::Value(true));
        ASSERT_TRUE(readOnly.USED());
        const framework::WriteResult r = framework::saveRecord(readOnly, recno, write);
        ASSERT_FALSE(r.isOk());
        EXPECT_FALSE(framework::isLockConflict(r));
        EXPECT_EQ(r.status().code(), dbf::Code::ReadOnly);
        EXPECT_NE(r.reason(), QString::fromUtf8(framework::kLockedText));
        EXPECT_FALSE(r.reason().isEmpty());
        EXPECT_TRUE(readOnly.CLOSE());
    }
    MITGLIED m;
    ASSERT_TRUE(m.GOTO(recno));
    EXPECT_EQ(m.FIELDGET(sym("NAME")).toString().trimmed(), QStringLiteral("Alt"));
    EXPECT_TRUE(m.CLOSE());
}

TEST_F(RecordSaveTest, ARefusedNewRecordLeavesNoTypedValueBehind)
{
    addMember("Erster");
    MITGLIED m;
    // The name fits; the first name holds a letter the table's code page cannot store.
    const framework::WriteResult r = framework::saveRecord(m, 0, [](DBSERVER &s) {
        if (framework::WriteResult name = putName(s, "Demir"); !name)
            return name;
        return framework::putField(s, "VORNAME", rt::Value(QString::fromUtf8("Ayşe")));
    });
    ASSERT_FALSE(r.isOk());
    EXPECT_TRUE(r.reason().contains(QStringLiteral("VORNAME"))) << r.reason().toStdString();
    EXPECT_TRUE(m.CLOSE());

    MITGLIED check;
    // What stays of the refused record is deleted and blank.
    ASSERT_EQ(check.LASTREC(), 2);
    ASSERT_TRUE(check.GOTO(2));
    EXPECT_TRUE(check.DELETED());
    EXPECT_TRUE(check.FIELDGET(sym("NAME")).toString().trimmed().isEmpty());
    EXPECT_TRUE(check.FIELDGET(sym("VORNAME")).toString().trimmed().isEmpty());
    EXPECT_TRUE(check.CLOSE());
}

} // namespace
