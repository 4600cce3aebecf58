// The shell's server registry on a real data directory: all 22 tables opened under one
// progress dialog, every missing bag built with one text per tag, lookups by alias and
// class, and a table that another workstation holds left without its orders.
#include "frameworktest.h"

#include "data/tablecatalogue.h"
#include "data/tables.h"
#include "framework/progressdialog.h"
#include "framework/winshellserver.h"
#include "platform/gui/textbox.h"
#include "support/pythondbf.h"
#include "support/scriptedreplies.h"

#include <QDir>
#include <QFile>

namespace {

// Everything the progress dialogs showed, in order.
struct Transcript
{
    // Shared by all dialogs of one shell, so a second dialog's entries follow the first one's.
    // Tests assign an empty Transcript before a step to look at that step alone.
    std::vector<QString> captions;
    std::vector<QString> texts;
    long long lastBar = 0;
};

// Notes each call and then passes it to the base class, so the dialog still works as usual. The
// transcript is held by reference and has to outlive the dialog.
class WatchedProgress : public DLGPROGRESS
{
public:
    WatchedProgress(WINDOW *owner, Transcript &t) : DLGPROGRESS(owner), m_t(t) {}
    void SHOW(int state = SHOWNORMAL) override
    {
        // The caption is read at the moment of showing, so it has to be set before SHOW. Each SHOW
        // adds one entry, which lets the tests count dialogs by counting captions.
        m_t.captions.push_back(CAPTION());
        DLGPROGRESS::SHOW(state);
    }
    bool UPDATETEXT(const QString &text) override
    {
        m_t.texts.push_back(text);
        return DLGPROGRESS::UPDATETEXT(text);
    }
    bool UPDATE(long long step, const std::optional<QString> &text) override
    {
        // A step without a text moves the dialog on but leaves no entry, so texts holds only what
        // was really passed for display.
        if (text)
            m_t.texts.push_back(*text);
        return DLGPROGRESS::UPDATE(step, text);
    }
    bool UPDATEBAR(long long step) override
    {
        m_t.lastBar = step;
        return DLGPROGRESS::UPDATEBAR(step);
    }

private:
    Transcript &m_t;
};

// Replaces the dialog factory, the one point where the shell gets its progress dialogs. The shell
// owns the transcript its dialogs write to, and the tests read it after the dialogs are gone.
class WatchedShell : public WINSHELLSERVER
{
public:
    Transcript transcript;

protected:
    std::unique_ptr<DLGPROGRESS> makeProgressDialog() override
    {
        return std::make_unique<WatchedProgress>(this, transcript);
    }
};

class ServerRegistryTest : public fwtest::DataDirTest
{
};

TEST_F(ServerRegistryTest, OpensTheCatalogueAndBuildsEveryMissingBag)
{
    WatchedShell shell;
    shell.SERVER(data::shellCatalogue());
    EXPECT_TRUE(shell.SERVER().empty()) << "reading SERVER gives the registry, not the catalogue";
    // A new directory: every table is made with its bag, so no index dialog comes.
    shell.OPENSERVER();
    EXPECT_EQ(shell.transcript.captions, (std::vector<QString>{QStringLiteral("Öffne 22 Datenbanken...")}));
    ASSERT_EQ(shell.SERVER().size(), 22u);
    for (size_t i = 0; i < 22; ++i) {
        // The registry holds pairs of alias and server. The null check has to come first, since
        // the next line calls through the pointer.
        const DBSHELLSERVER *server = shell.SERVER()[i].second.get();
        ASSERT_NE(server, nullptr) << i;
        EXPECT_TRUE(server->USED() && server->INDEXOPENED() && !server->hasUnopenedBag())
            << data::shellCatalogue()[i].className;
    }
    EXPECT_EQ(shell.GETSERVER(rt::Symbol("MITGLIED"))->ORDERINFO(9).toNumber().toLongLong(), 12);

    // Every bag lost: they are built under the index dialog.
    shell.CLOSEALLSERVER();
    // The servers are closed before this loop, because an open file cannot be deleted on every
    // platform. entryList returns bare file names, so dataPath puts the directory back in front.
    for (const QString &bag : QDir(m_dir.path()).entryList({QStringLiteral("*.cdx")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(dataPath(bag))) << bag.toStdString();
    // Clearing the transcript makes index 0 and 1 below refer to this start's dialogs and not to
    // the first start's.
    shell.transcript = {};
    shell.OPENSERVER();

    ASSERT_EQ(shell.transcript.captions.size(), 2u);
    EXPECT_EQ(shell.transcript.captions[0], QStringLiteral("Öffne 22 Datenbanken..."));
    EXPECT_EQ(shell.transcript.captions[1], QStringLiteral("Erzeuge fehlende Indexe..."));
    EXPECT_NE(
        std::find(shell.transcript.texts.begin(), shell.transcript.texts.end(), QStringLiteral("Öffne Datei Mitglied")),
        shell.transcript.texts.end());
    ASSERT_EQ(shell.SERVER().size(), 22u);
    // Registry and catalogue are compared position by position, so the order of the catalogue has
    // to survive opening.
    for (size_t i = 0; i < 22; ++i)
        EXPECT_EQ(shell.SERVER()[i].first, rt::Symbol(data::shellCatalogue()[i].alias)) << i;

    // One text per tag of the member table, in index order.
    std::vector<QString> member;
    // The prefix with its comma and closing blank picks out the index texts. It passes over "Öffne
    // Datei Mitglied" and the index texts of other tables.
    for (const QString &t : shell.transcript.texts)
        if (t.startsWith(QStringLiteral("Mitglied, Index ")))
            member.push_back(t);
    ASSERT_EQ(member.size(), 12u);
    EXPECT_EQ(member.front(), QStringLiteral("Mitglied, Index Miname"));
    EXPECT_EQ(member.back(), QStringLiteral("Mitglied, Index MiValNum"));

    DBSHELLSERVER *mitglied = shell.GETSERVER(rt::Symbol("MITGLIED"));
    ASSERT_NE(mitglied, nullptr);
    EXPECT_TRUE(mitglied->USED());
    EXPECT_TRUE(mitglied->INDEXOPENED());
    EXPECT_EQ(mitglied->ORDERINFO(9).toNumber().toLongLong(), 12) << "the new server has its orders open";
    EXPECT_FALSE(mitglied->AUTOCLOSE());
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("Mitglied.cdx"))));
    // The lookup by class must give the very object found by alias, not a second server on the
    // same table.
    EXPECT_EQ(shell.GETSERVERCLASS(rt::Symbol("MITGLIED")), mitglied);
    EXPECT_EQ(shell.GETSERVER(rt::Symbol("SEPANUM")), nullptr) << "the SEPA counter is not in the catalogue";

    // With every bag present a second start shows no index dialog.
    shell.CLOSEALLSERVER();
    shell.transcript = {};
    shell.OPENSERVER();
    EXPECT_EQ(shell.transcript.captions, (std::vector<QString>{QStringLiteral("Öffne 22 Datenbanken...")}));
    // Closing the shell by its event also empties the registry, without a separate CLOSEALLSERVER.
    EVENT close(rt::Symbol("CLOSE"));
    shell.CLOSE(close);
    EXPECT_TRUE(shell.SERVER().empty());
}

TEST_F(ServerRegistryTest, ATableOpenElsewhereIsToldAboutAndOpensWithoutOrders)
{
    WatchedShell shell;
    shell.SERVER({{"ORTE", "ORTE", "Orte"}, {"MITGLIED", "MITGLIED", "Mitglied"}});
    // The first start only creates the files. After closing, the member bag is deleted so that the
    // next start has a reason to build it.
    shell.OPENSERVER();
    shell.CLOSEALLSERVER();
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("Mitglied.cdx"))));
    {
        // Two members whose keys the rebuilt bag must hold.
        std::shared_ptr<DBSHELLSERVER> m = data::createTableServer("MITGLIED");
        // Zander is appended before Albers, so record order and name order differ. The checks at
        // the end can then tell whether an order is really in use.
        for (const char *name : {"Zander", "Albers"}) {
            ASSERT_TRUE(m->APPEND());
            EXPECT_FALSE(m->FIELDPUT(rt::Value("NAME"), rt::Value(name)).isNil());
            ASSERT_TRUE(m->COMMIT());
        }
        // This server has to be closed, or it would itself hold the table when the test later
        // expects it to be free.
        EXPECT_TRUE(m->CLOSE());
    }

    // Another workstation has the member table open.
    std::shared_ptr<DBSHELLSERVER> elsewhere = data::createTableServer("MITGLIED");
    ASSERT_TRUE(elsewhere && elsewhere->USED());
    // The reply is queued before OPENSERVER, because the message box comes up during that call.
    // verify() afterwards checks that the scripted box was really used.
    testsupport::ScriptedReplies replies;
    replies.box(framework::bagLockedMessage(QStringLiteral("Mitglied")), BOXREPLYOK);
    shell.OPENSERVER();
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("Mitglied.cdx"))));
    ASSERT_NE(shell.GETSERVER(rt::Symbol("MITGLIED")), nullptr);
    EXPECT_TRUE(shell.GETSERVER(rt::Symbol("MITGLIED"))->USED());
    // The table is registered and usable although no bag could be built: the user loses the sorted
    // access, not the data.
    EXPECT_FALSE(shell.GETSERVER(rt::Symbol("MITGLIED"))->INDEXOPENED());
    replies.verify();

    // A later start, with the table free again, builds it.
    EXPECT_TRUE(elsewhere->CLOSE());
    // The registered server was opened without orders, so it is closed first and the start
    // repeated to get one with them.
    shell.CLOSEALLSERVER();
    shell.OPENSERVER();
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("Mitglied.cdx"))));
    DBSHELLSERVER *rebuilt = shell.GETSERVER(rt::Symbol("MITGLIED"));
    EXPECT_TRUE(rebuilt->INDEXOPENED());
    ASSERT_TRUE(rebuilt->SETORDER(rt::Value("Mi2name")));
    // The key is sought in capitals although "Zander" was stored in mixed case. It is record 1,
    // while the top of this order is Albers, record 2.
    EXPECT_TRUE(rebuilt->SEEK(rt::Value("ZANDER")));
    EXPECT_EQ(rebuilt->RECNO(), 1);
    EXPECT_TRUE(rebuilt->GOTOP());
    EXPECT_EQ(rebuilt->FIELDGET(rt::Value("NAME")).toString().trimmed(), QStringLiteral("Albers"));
    shell.CLOSEALLSERVER();
}

TEST_F(ServerRegistryTest, RegisterReplacesInPlaceAndUnknownAliasesChangeNothing)
{
    WINSHELLSERVER shell;
    shell.SERVER({});
    shell.OPENSERVER();
    EXPECT_TRUE(shell.SERVER().empty()) << "no catalogue: nothing registered";
    auto orte = data::createTableServer("ORTE");
    auto vereine = data::createTableServer("VEREINE");
    auto orte2 = data::createTableServer("ORTE");
    shell.REGISTERSERVER(rt::Symbol("ORTE"), orte).REGISTERSERVER(rt::Symbol("VEREINE"), vereine);
    // The same alias again puts orte2 in position 0 and keeps the size at 2. The replaced server
    // stays with the test, which closes it at the end.
    shell.REGISTERSERVER(rt::Symbol("ORTE"), orte2);
    ASSERT_EQ(shell.SERVER().size(), 2u);
    EXPECT_EQ(shell.SERVER()[0].second, orte2);
    shell.UNREGISTERSERVER(rt::Symbol("KEINE"));
    EXPECT_EQ(shell.SERVER().size(), 2u);
    // CLOSESERVER closes the server and removes its entry, so VEREINE moves up to position 0. The
    // test's own shared pointer keeps orte2 alive for the USED check.
    shell.CLOSESERVER(rt::Symbol("ORTE"));
    ASSERT_EQ(shell.SERVER().size(), 1u);
    EXPECT_EQ(shell.SERVER()[0].first, rt::Symbol("VEREINE"));
    EXPECT_FALSE(orte2->USED());
    EXPECT_TRUE(orte->CLOSE());
    EXPECT_TRUE(vereine->CLOSE());
}

TEST_F(ServerRegistryTest, PackDropsDeletedRecordsInPlaceAndRebuildsTheBag)
{
    WatchedShell shell;
    shell.SERVER({{"ORTE", "ORTE", "Orte"}});
    shell.OPENSERVER();
    DBSHELLSERVER *orte = shell.GETSERVER(rt::Symbol("ORTE"));
    for (const char *plz : {"10115", "89073", "50667"}) {
        ASSERT_TRUE(orte->APPEND());
        EXPECT_FALSE(orte->FIELDPUT(rt::Value("PLZ"), rt::Value(plz)).isNil());
        ASSERT_TRUE(orte->COMMIT());
    }
    // Record 2 of 3 is marked as deleted and the mark committed, so 3 - 1 = 2 records must remain
    // after the pack.
    EXPECT_TRUE(orte->GOTO(2));
    ASSERT_TRUE(orte->DELETE());
    ASSERT_TRUE(orte->COMMIT());
    shell.transcript = {};
    shell.PACKSERVER();
    EXPECT_EQ(shell.transcript.captions.front(), QStringLiteral("Optimiere Datenbanken..."));
    EXPECT_EQ(shell.transcript.texts.front(), QStringLiteral("Datenbank Orte"));
    // The server is fetched again, so that the checks do not rest on a pointer obtained before the
    // pack.
    orte = shell.GETSERVER(rt::Symbol("ORTE"));
    EXPECT_EQ(orte->LASTREC(), 2);
    EXPECT_TRUE(orte->INDEXOPENED());
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("Orte.cdx"))));
    // Both spellings are searched so that a leftover work file is found whatever the case of its
    // ending.
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp"), QStringLiteral("*.TMP")}).isEmpty());
    shell.CLOSEALLSERVER();
}

TEST_F(ServerRegistryTest, AnEditThatCannotBeWrittenIsReportedAndItsTableNotPacked)
{
    WatchedShell shell;
    shell.SERVER({{"ORTE", "ORTE", "Orte"}});
    shell.OPENSERVER();
    DBSHELLSERVER *orte = shell.GETSERVER(rt::Symbol("ORTE"));
    for (const char *plz : {"10115", "89073"}) {
        ASSERT_TRUE(orte->APPEND());
        EXPECT_FALSE(orte->FIELDPUT(rt::Value("PLZ"), rt::Value(plz)).isNil());
        ASSERT_TRUE(orte->COMMIT());
    }
    ASSERT_TRUE(orte->GOTO(2));
    // This change is deliberately not committed. It is still pending in the server when the file
    // is shortened and the pack begins.
    EXPECT_FALSE(orte->FIELDPUT(rt::Value("PLZ"), rt::Value("99999")).isNil());
    // Another program cuts the edited record off the file behind the server's back.
    QFile file(dataPath(QStringLiteral("Orte.dbf")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(12);
    // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would turn
    // negative and spoil the lengths.
    const auto byte = [&](int i) { return qint64(static_cast<unsigned char>(header.at(i))); };
    // A DBF header stores the header length in bytes 8 and 9 and the record length in bytes 10 and
    // 11, low byte first. Bytes 0x61 and 0x01, for example, give 0x61 | 0x100 = 353.
    const qint64 headerLength = byte(8) | byte(9) << 8;
    const qint64 recordLength = byte(10) | byte(11) << 8;
    // Header plus one record leaves only record 1 in the file, so the place of the edited record 2
    // is gone.
    ASSERT_TRUE(file.resize(headerLength + recordLength));
    file.close();

    testsupport::ScriptedReplies replies;
    replies.boxContaining(QStringLiteral("Orte"), BOXREPLYOK);
    shell.PACKSERVER();
    ASSERT_EQ(replies.boxesShown().size(), 1u) << "the lost edit is told, not packed away in silence";
    EXPECT_EQ(replies.boxesShown().front().caption, QStringLiteral("Hinweis"));
    shell.CLOSEALLSERVER();
}

// Another program (python3-dbf) appended members without the member bag: the start finds
// the bag stale, builds it anew under the index dialog, and the new server has every member
// in its orders and takes writes.
TEST_F(ServerRegistryTest, AMemberBagAnotherProgramsAppendsMadeStaleIsBuiltAnewAtTheStart)
{
    // The helper needs an outside Python package, so its absence skips the test and does not fail
    // it.
    if (!testsupport::havePythonDbf())
        GTEST_SKIP() << "python3-dbf not installed; skipped";
    WatchedShell shell;
    shell.SERVER({{"MITGLIED", "MITGLIED", "Mitglied"}});
    shell.OPENSERVER();
    shell.CLOSEALLSERVER();
    // The helper returns an error text that is empty on success. The bag stays on disk but knows
    // nothing of the 600 new rows.
    const QString failed =
        testsupport::pythonDbfAppend(dataPath(QStringLiteral("Mitglied.dbf")), 600,
                                     {QStringLiteral("NAME=Fremd{i}"), QStringLiteral("LFD_NR_PER={i}")}, 1);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    shell.transcript = {};
    shell.OPENSERVER();
    // The second caption shows that a stale bag is handled like a missing one, although its file
    // exists.
    ASSERT_EQ(shell.transcript.captions.size(), 2u);
    EXPECT_EQ(shell.transcript.captions[1], QStringLiteral("Erzeuge fehlende Indexe..."));
    DBSHELLSERVER *members = shell.GETSERVER(rt::Symbol("MITGLIED"));
    ASSERT_NE(members, nullptr);
    EXPECT_FALSE(members->hasUnopenedBag());
    EXPECT_FALSE(members->READONLY()) << members->STATUS().toString();
    ASSERT_TRUE(members->SETORDER(QStringLiteral("Miname")));
    // The table was new and empty before the append, so the 600 keys are exactly the appended
    // rows.
    EXPECT_EQ(members->ORDERKEYCOUNT(), 600);
    shell.CLOSEALLSERVER();
}

TEST(TempFiles, TempFileNamesAreNewFilesInTheTempDirectory)
{
    // The closing slash lets a file name be appended directly.
    EXPECT_TRUE(TEMPDIRECTORY().endsWith(QLatin1Char('/')));
    const QString a = TEMPFILENAME();
    const QString b = TEMPFILENAME();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("iw")));
    // The name comes with a file already created, which keeps it reserved. The caller has to
    // delete it, as done here for both.
    EXPECT_TRUE(QFile::exists(a));
    QFile::remove(a);
    QFile::remove(b);
}

} // namespace
