// The table classes on real files in a temporary data directory: creation from the field
// lists, existing files opened as they are, counter records, dynamic field access, field
// specs, whole-value fields, the network-safe operations and person numbers.
#include "data/tables.h"

#include "core/globalstore.h"
#include "data/netretry.h"
#include "data/password.h"
#include "data/personnumber.h"
#include "data/tablecatalogue.h"
#include "data/tablewiden.h"
#include "platform/gui/hyperlabel.h"
#include "platform/runtime/ansi.h"
#include "platform/runtime/settings.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

namespace {

using rt::Symbol;
using rt::Value;

// Field arguments travel as a Value, which may hold a symbol or a position counted from 1:
// FIELDGET(sym("VEREIN")) asks by name, FIELDGET(Value(3)) by place. This wraps the name form.
Value sym(const char *name)
{
    return Value(Symbol(name));
}

// Each test gets a directory of its own, and the global DBF points the table classes at it. So a
// plain `ORTE orte;` in a test body makes or opens its file there, and nothing carries over to the
// next test.
class DataDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no table is ever made with
        // the global unset.
        ASSERT_TRUE(m_dir.isValid());
        rt::applyGermanDefaults();
        SETGLOBAL(Symbol("DBF"), Value(m_dir.path() + QLatin1Char('/')));
    }
    // The global outlives the test object while the directory goes with it, so the path is emptied
    // before a later test in the same process could use it.
    void TearDown() override { SETGLOBAL(Symbol("DBF"), Value(QString())); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Plain file names in name order. Tests compare the whole list, so a stray bag or a temporary
    // copy left behind shows up as an extra entry.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }
    // A table of our own layout, as an older program version or another tool left it.
    void makeTable(const QString &name, const std::vector<std::tuple<const char *, const char *, int, int>> &fields)
    {
        // One row per field: name, type, length, decimals. The file is made through DBFILESPEC and
        // not through a table class, so its fields may differ from the catalogue. An ASSERT that
        // fails in here leaves this helper, not the test that called it.
        rt::Array structure;
        for (const auto &[n, t, l, d] : fields)
            structure.push_back(Value::array({n, t, l, d}));
        DBFILESPEC spec(path(name));
        ASSERT_TRUE(spec.CREATE(path(name), Value::array(structure))) << spec.STATUS().toString();
    }

    QTemporaryDir m_dir;
};

// The structure as an independent reader (python3-dbfread) sees it: "NAME C 50 0" per line.
QStringList structureByDbfread(const QString &file)
{
    QProcess p;
    // `load=False` keeps dbfread from holding the records, as the structure alone is wanted, and a
    // missing memo file is no error.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys,dbfread\n"
                            "t=dbfread.DBF(sys.argv[1],load=False,ignore_missing_memofile=True)\n"
                            "for f in t.fields: print(f.name,f.type,f.length,f.decimal_count)"),
             file});
    // A python that does not start, hangs for 30 seconds or ends with an error gives a one-line
    // list with its error text. The comparison in the test then fails and shows the reason instead
    // of an empty structure.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("dbfread failed: ") + QString::fromUtf8(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Constructing a server is what makes its file. Each table of the catalogue is then compared twice
// with the field list, once through the class itself and once through dbfread, so a mistake shared
// by our writer and our reader would still be seen.
TEST_F(DataDirTest, FreshDirectoryGetsEveryCataloguedTable)
{
    for (const data::CatalogueEntry &entry : data::shellCatalogue()) {
        const auto server = data::createTableServer(entry.className);
        ASSERT_TRUE(server) << entry.className;
        ASSERT_TRUE(server->USED()) << entry.className << ": " << server->STATUS().toString();
        EXPECT_EQ(server->className().toStdString(), entry.className);
        const data::TableInfo &info = data::tableInfo(entry.className);
        ASSERT_TRUE(QFile::exists(path(QString::fromStdString(info.fileName)))) << info.fileName;
        ASSERT_EQ(server->FCOUNT(), static_cast<int>(info.fields.size())) << entry.className;
        QStringList expected;
        for (int i = 1; i <= server->FCOUNT(); ++i) {
            // Fields count from 1 in the server and from 0 in the catalogue's vector, hence `i -
            // 1`.
            const data::FieldInfo &f = info.fields[i - 1];
            EXPECT_EQ(server->FIELDNAME(i).toUpper().toStdString(), rt::upperAnsi(f.name)) << entry.className;
            // The first argument of FIELDINFO picks the property: 2 gives the type, 3 the length,
            // 4 the decimals.
            EXPECT_EQ(server->FIELDINFO(2, Value(i)).toString(), QString(QChar(f.type))) << f.name;
            EXPECT_EQ(server->FIELDINFO(3, Value(i)).toNumber(), rt::Decimal(f.length)) << f.name;
            EXPECT_EQ(server->FIELDINFO(4, Value(i)).toNumber(), rt::Decimal(f.decimals)) << f.name;
            expected << QStringLiteral("%1 %2 %3 %4")
                            .arg(QString::fromStdString(rt::upperAnsi(f.name)))
                            .arg(QChar(f.type))
                            .arg(f.length)
                            .arg(f.decimals);
        }
        EXPECT_EQ(structureByDbfread(path(QString::fromStdString(info.fileName))), expected) << entry.className;
        // Made with its bag: ordered by its first tag, nothing to build.
        EXPECT_TRUE(server->INDEXCHECKED()) << entry.className;
        EXPECT_TRUE(server->INDEXOPENED());
        EXPECT_FALSE(server->hasUnopenedBag()) << entry.className;
        EXPECT_EQ(server->INDEXITEMS(), 0u);
        EXPECT_EQ(server->INDEXORD(), 1) << entry.className;
        EXPECT_TRUE(server->ISCDX());
        for (const auto &index : server->INDEXARRAY()) {
            EXPECT_TRUE(QString::fromStdString(index.bag).endsWith(QLatin1String(".cdx"))) << index.bag;
            // The flag is an optional, so an unset flag fails here just as `true` does.
            EXPECT_EQ(index.createFlag, std::optional<bool>(false));
        }
        EXPECT_TRUE(server->CLOSE());
    }
    // SepaNum.dbf appears once a SEPANUM is constructed, which the loop over the catalogue does
    // not do.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("SepaNum.dbf")))) << "not in the catalogue";
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Mitglied.fpt")))) << "memo file beside the member table";
    // The number of table files must be changed here when a table joins or leaves the shell
    // catalogue.
    EXPECT_EQ(files().filter(QStringLiteral(".dbf"), Qt::CaseInsensitive).size(), 22);
}

// A table class of the test's own, to reach the base initialisation directly.
class TestTable final : public DBSHELLSERVER
{
public:
    // The field and index lists must be set before INIT, because INIT makes a missing file from
    // them. The two index entries cover a bag named without an extension and one named with it,
    // and a create flag left open and one given.
    TestTable(const QString &file, data::FieldList fields)
    {
        FIELDARRAY(std::move(fields));
        INDEXARRAY({{"Eins", "Test", "Eins", "Upper(Name)", std::nullopt}, {"Zwei", "Test.idx", "Zwei", "Name", true}});
        static_cast<void>(INIT(file)); // the tests ask USED()
    }
    QString className() const override { return QStringLiteral("TESTTABLE"); }
};

TEST_F(DataDirTest, BaseInitialisation)
{
    // A file name without a dot gets the extension .DBF, so "Test" becomes Test.DBF. A bag without
    // an extension becomes Test.cdx, while the one given as Test.idx keeps its name and its flag.
    TestTable noDot(path(QStringLiteral("Test")), {{"Name", 'C', 10, 0}});
    ASSERT_TRUE(noDot.USED()) << noDot.STATUS().toString();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Test.DBF"))));
    EXPECT_EQ(noDot.indexDirectory(), (m_dir.path() + QLatin1Char('/')).toStdString());
    EXPECT_EQ(noDot.INDEXARRAY()[0].bag, "Test.cdx");
    EXPECT_EQ(noDot.INDEXARRAY()[1].bag, "Test.idx");
    EXPECT_EQ(noDot.INDEXARRAY()[1].createFlag, std::optional<bool>(true));
    const auto view = noDot.INDEXARRAY2DIM();
    ASSERT_EQ(view.size(), 2u);
    EXPECT_EQ(view[1], std::make_pair(std::string("Zwei"), std::string("Zwei")));

    TestTable noFields(path(QStringLiteral("Fehlt.dbf")), {});
    EXPECT_FALSE(noFields.USED());
    EXPECT_EQ(noFields.STATUS().code(), dbf::Code::NotFound);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Fehlt.dbf")))) << "nothing is created without a field list";

    // No field has a type 'X', so the create fails. The server stays unused with an error status,
    // and no partly made file may be left for a later open to find.
    TestTable badFields(path(QStringLiteral("Falsch.dbf")), {{"Name", 'X', 10, 0}});
    EXPECT_FALSE(badFields.USED());
    EXPECT_FALSE(badFields.STATUS().isOk());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Falsch.dbf"))));
}

TEST_F(DataDirTest, ExistingFileIsOpenedAsItIs)
{
    // Upper-case spelling and a field list of its own: opened, not re-created.
    makeTable(QStringLiteral("ORTE.DBF"), {{"PLZ", "C", 5, 0}, {"ORT", "C", 20, 0}});
    // The class has to find the file whatever the case of its name. The length of 5 tells the two
    // layouts apart, as the catalogue's PLZ has 8 characters, and the file list shows that neither
    // a second table nor a bag was made beside it.
    ORTE orte;
    ASSERT_TRUE(orte.USED()) << orte.STATUS().toString();
    EXPECT_EQ(orte.FCOUNT(), 2);
    EXPECT_EQ(orte.FIELDINFO(3, sym("PLZ")).toNumber(), rt::Decimal(5));
    EXPECT_EQ(files(), QStringList{QStringLiteral("ORTE.DBF")});
}

TEST_F(DataDirTest, MissingBagCountsKeys)
{
    {
        // The records are committed and the table closed before the bag is removed, so the servers
        // opened below see three finished records.
        ORTE orte;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(orte.APPEND());
            EXPECT_FALSE(orte.FIELDPUT(sym("PLZ"), Value("1234")).isNil());
        }
        ASSERT_TRUE(orte.COMMIT());
        EXPECT_TRUE(orte.CLOSE());
    }
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Orte.cdx")))) << "made with the table";
    ORTE again;
    EXPECT_FALSE(again.INDEXCHECKED());
    // Without a bag, INDEXITEMS tells how much there is to build: three records, three keys.
    EXPECT_EQ(again.INDEXITEMS(), 3u);
    // A file of no bytes under an upper-case name is enough for this check. It makes INDEXCHECKED
    // true and brings the number of keys to build down to 0.
    QFile bag(path(QStringLiteral("ORTE.CDX")));
    ASSERT_TRUE(bag.open(QIODevice::WriteOnly));
    bag.close();
    ORTE withBag;
    EXPECT_TRUE(withBag.INDEXCHECKED()) << "a bag in other letter case counts";
    EXPECT_TRUE(withBag.INDEXOPENED());
    EXPECT_EQ(withBag.INDEXITEMS(), 0u);
}

TEST_F(DataDirTest, CounterTablesGetTheirSingleRecord)
{
    {
        MITNR counter;
        // The constructor has already appended the single record and stands on it, so a caller can
        // read or write the counter without an APPEND or a GOTO.
        ASSERT_TRUE(counter.USED());
        EXPECT_EQ(counter.LASTREC(), 1);
        EXPECT_EQ(counter.RECNO(), 1);
        // FIELDPUT answers nil when it refuses a value, so anything other than nil means it was
        // taken. The number is text with leading blanks, and the second open must read it back
        // with them.
        ASSERT_NE(counter.FIELDPUT(sym("ZAHL"), Value("           43")), Value());
        ASSERT_TRUE(counter.COMMIT());
        EXPECT_TRUE(counter.CLOSE());
    }
    // Opening again must find the record that is there. An append at each open would put a fresh
    // counter beside the one in use.
    MITNR second;
    EXPECT_EQ(second.LASTREC(), 1) << "no second record";
    EXPECT_EQ(second.FIELDGET(sym("ZAHL")).toString(), QStringLiteral("           43"));

    SEPANUM sepa;
    ASSERT_TRUE(sepa.USED());
    EXPECT_EQ(sepa.LASTREC(), 1);
    EXPECT_EQ(sepa.FIELDGET(sym("ZIFFER")).toNumber(), rt::Decimal(0));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("SepaNum.dbf"))));
}

TEST_F(DataDirTest, DeletedCounterRecordIsRecalled)
{
    {
        SEPANUM sepa;
        // The 7 is a mark to follow: after the record is deleted and the table reopened, the same
        // record must be back with its value. A new record in its place would start the count
        // again from 0.
        EXPECT_FALSE(sepa.FIELDPUT(sym("ZIFFER"), Value(7)).isNil());
        ASSERT_TRUE(sepa.DELETE());
        EXPECT_TRUE(sepa.COMMIT());
        EXPECT_TRUE(sepa.CLOSE());
    }
    SEPANUM sepa;
    EXPECT_EQ(sepa.LASTREC(), 1);
    EXPECT_EQ(sepa.RECNO(), 1) << "stands on the record, not on the phantom";
    EXPECT_FALSE(sepa.DELETED());
    EXPECT_EQ(sepa.FIELDGET(sym("ZIFFER")).toNumber(), rt::Decimal(7));
}

TEST_F(DataDirTest, DynamicFieldAccess)
{
    MITGLIED m;
    ASSERT_TRUE(m.APPEND());
    // Field names are matched without regard to case: written as "Name", read as "NAME". An
    // unknown name comes back as a NotFound status with a German message naming the field and the
    // table.
    EXPECT_TRUE(m.NOIVARPUT(Symbol("Name"), Value("Müller")).isOk());
    const auto name = m.NOIVARGET(Symbol("NAME"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->toString().trimmed(), QStringLiteral("Müller"));
    const auto unknown = m.NOIVARGET(Symbol("NAMME"));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.status().code(), dbf::Code::NotFound);
    EXPECT_EQ(dbf::germanMessage(unknown.status()),
              QStringLiteral("Das Feld NAMME gibt es in der Tabelle Mitglied.dbf nicht."));
    EXPECT_EQ(m.NOIVARPUT(Symbol("NAMME"), Value("x")).code(), dbf::Code::NotFound);
    EXPECT_TRUE(m.respondsTo(Symbol("vorname")));
    EXPECT_FALSE(m.respondsTo(Symbol("NAMME")));
    // One argument to `send` writes the field, none reads it. As `send` returns a bare value, an
    // unknown name shows as nil and the reason has to be asked from STATUS.
    m.send(Symbol("VORNAME"), {Value("Anna")});
    EXPECT_EQ(m.send(Symbol("Vorname"), {}).toString().trimmed(), QStringLiteral("Anna"));
    EXPECT_TRUE(m.send(Symbol("NAMME"), {}).isNil());
    EXPECT_EQ(m.STATUS().code(), dbf::Code::NotFound);
}

TEST_F(DataDirTest, FieldSpecsAndPictures)
{
    MITGLIED m;
    const auto &specs = m.FIELDSPECS();
    ASSERT_EQ(specs.size(), 47u);
    EXPECT_EQ(specs[0].first, Symbol("LFD_NR_PER"));
    // The picture follows from type, length and decimals. A whole number gets a 9 for each digit,
    // and BEITEURO gets 9999999.99, ten characters with the point and two decimals counted in.
    // Dates have a fixed form, and memo fields or unknown names give an empty picture.
    EXPECT_EQ(m.GETPICTURE(Symbol("LFD_NR_PER")), QStringLiteral("9999999999"));
    EXPECT_EQ(m.GETPICTURE(Symbol("BEITEURO")), QStringLiteral("9999999.99"));
    EXPECT_EQ(m.GETPICTURE(Symbol("GEBDAT")), QStringLiteral("99.99.9999"));
    EXPECT_EQ(m.GETPICTURE(Symbol("SEX")), QStringLiteral("X"));
    EXPECT_EQ(m.GETPICTURE(Symbol("BEMERKUNG")), QString()) << "memo keeps the default";
    EXPECT_EQ(m.GETPICTURE(Symbol("NOSUCH")), QString());
    EXPECT_EQ(m.GETFIELDSPEC(Symbol("NOSUCH")), nullptr);

    // SETPICTURE changes the spec object in place, so the data field that shares it shows the new
    // picture too.
    m.SETPICTURE(Symbol("NAME"), QStringLiteral("@!"));
    const int pos = m.FIELDPOS(sym("NAME"));
    ASSERT_TRUE(m.DATAFIELD(pos));
    EXPECT_EQ(m.DATAFIELD(pos)->FIELDSPEC()->PICTURE(), QStringLiteral("@!")) << "data field shares the field spec";

    const FieldSpecRef before = m.GETFIELDSPEC(Symbol("NAME"));
    // SETDESCRIPTION puts a new spec object in place of the old one. It keeps the length of 50 but
    // not the picture "@!" set above, and the data field goes on holding the old object.
    m.SETDESCRIPTION(Symbol("NAME"), QStringLiteral("Nachname"), std::nullopt);
    const FieldSpecRef after = m.GETFIELDSPEC(Symbol("NAME"));
    ASSERT_NE(after, before);
    EXPECT_EQ(after->LENGTH(), 50);
    EXPECT_EQ(after->PICTURE(), QString());
    EXPECT_EQ(std::dynamic_pointer_cast<HYPERLABEL>(after->HYPERLABEL())->DESCRIPTION(), QStringLiteral("Nachname"));
    EXPECT_EQ(m.DATAFIELD(pos)->FIELDSPEC(), before) << "SETDESCRIPTION installs no data field";
}

TEST_F(DataDirTest, AutoCloseWithTheLastClient)
{
    // The smallest object that can register as a client. One instance serves all three servers, as
    // each keeps its own registrations.
    struct Client final : rt::Object
    {
        QString className() const override { return QStringLiteral("CLIENT"); }
    };
    auto client = std::make_shared<Client>();
    ORTE closing;
    closing.REGISTERCLIENT(client);
    closing.UNREGISTERCLIENT(client);
    EXPECT_FALSE(closing.USED());
    ORTE viaBase;
    viaBase.REGISTERCLIENT(client);
    // Called through the base class with `false`, the server must still close.
    static_cast<DBSERVER &>(viaBase).UNREGISTERCLIENT(client, false);
    EXPECT_FALSE(viaBase.USED()) << "AUTOCLOSE decides, whatever the caller passes";
    ORTE kept;
    // With AUTOCLOSE off, the table stays open after its last client has gone, and closing it is
    // left to its owner.
    kept.AUTOCLOSE(false);
    kept.REGISTERCLIENT(client);
    kept.UNREGISTERCLIENT(client);
    EXPECT_TRUE(kept.USED());
}

// `stored` tells whether FIELDPUT should accept the value. For a name that is cut to fit, it is
// true all the same.
struct WholeValueCase
{
    const char *name;
    bool oldNarrowTable;
    const char *field;
    const char *value;
    bool stored;
};

TEST_F(DataDirTest, IdentifiersAreNeverCut)
{
    // The old table has 8 characters for the BIC and 10 for the name. COBADEFFXXX needs 11 and is
    // refused whole, while "COBADEFF   " needs 8 once its trailing blanks are left out. The name
    // of 20 characters is cut to 10 and counts as stored.
    const WholeValueCase cases[] = {
        {"new donor table, 11-character BIC", false, "BIC", "COBADEFFXXX", true},
        {"old donor table, 11-character BIC", true, "BIC", "COBADEFFXXX", false},
        {"old donor table, 8-character BIC", true, "BIC", "COBADEFF", true},
        {"old donor table, BIC with trailing blanks", true, "BIC", "COBADEFF   ", true},
        {"old donor table, names are cut as before", true, "NAME", "Ein sehr langer Name", true},
    };
    for (const WholeValueCase &c : cases) {
        QTemporaryDir dir;
        // Each case works in a directory of its own, so a narrow Spender.dbf from one case is not
        // opened by the next.
        SETGLOBAL(Symbol("DBF"), Value(dir.path()));
        if (c.oldNarrowTable) {
            rt::Array structure = {Value::array({"LFD_NR_PER", "N", 10, 0}), Value::array({"NAME", "C", 10, 0}),
                                   Value::array({"BIC", "C", 8, 0})};
            DBFILESPEC spec(dir.filePath(QStringLiteral("Spender.dbf")));
            ASSERT_TRUE(spec.CREATE(dir.filePath(QStringLiteral("Spender.dbf")), Value::array(structure)));
        }
        SPENDER s;
        ASSERT_TRUE(s.USED()) << c.name;
        ASSERT_TRUE(s.APPEND()) << c.name;
        const Value put = s.FIELDPUT(sym(c.field), Value(c.value));
        EXPECT_EQ(!put.isNil(), c.stored) << c.name;
        // The same value is put again by message, since callers that go through `send` must meet
        // the same refusal as those that call FIELDPUT directly.
        EXPECT_EQ(!s.send(Symbol("FIELDPUT"), {sym(c.field), Value(c.value)}).isNil(), c.stored) << c.name << " (sent)";
        if (!c.stored) {
            EXPECT_EQ(s.STATUS().code(), dbf::Code::DoesNotFit) << c.name;
            EXPECT_EQ(s.ERRORMESSAGE(),
                      QStringLiteral("Der Wert passt nicht in das Feld BIC der Tabelle Spender.dbf."));
            EXPECT_EQ(s.FIELDGET(sym(c.field)).toString().trimmed(), QString()) << c.name << ": nothing half-written";
            EXPECT_TRUE(static_cast<DBSERVER &>(s).FIELDPUT(sym(c.field), Value(c.value)).isNil())
                << c.name << ": also through the base class";
        }
        EXPECT_TRUE(s.CLOSE());
    }
    // The directory of the last case is gone by now, so the global has to point at the fixture's
    // again before WIR and BEITKASS are made.
    SETGLOBAL(Symbol("DBF"), Value(m_dir.path()));
    WIR wir;
    ASSERT_TRUE(wir.APPEND());
    EXPECT_FALSE(wir.FIELDPUT(sym("IBAN"), Value("DE89370400440532013000")).isNil());
    EXPECT_FALSE(wir.FIELDPUT(sym("BIC"), Value("COBADEFFXXX")).isNil());
    BEITKASS kass;
    ASSERT_TRUE(kass.APPEND());
    EXPECT_FALSE(kass.FIELDPUT(sym("LFD_NR_PER"), Value(1234567890LL)).isNil());
    EXPECT_FALSE(kass.FIELDPUT(sym("BEITOFFEN"), Value(rt::Decimal::parse("123456.78").value())).isNil());
}

// Takes the place of the retry box and of its pause. The replies are given out in order, each text
// shown is kept for the test to compare, and `wait` returns at once.
class ScriptedPrompt final : public data::LockRetryPrompt
{
public:
    ScriptedPrompt(std::deque<int> replies, std::function<void()> onWait = {})
        : replies(std::move(replies)), onWait(std::move(onWait))
    {
    }
    int ask(const QString &caption, const QString &text, int) override
    {
        EXPECT_EQ(caption, QStringLiteral("Netzwerksperrung"));
        texts.push_back(text);
        // A box the test did not expect fails it. Answering Cancel as well makes the code under
        // test stop asking, so the test ends instead of looping.
        if (replies.empty()) {
            ADD_FAILURE() << "unexpected box: " << text.toStdString();
            return data::kBoxReplyCancel;
        }
        const int r = replies.front();
        replies.pop_front();
        return r;
    }
    void wait(std::chrono::milliseconds d) override
    {
        // The pause before a new attempt must be one second, though none passes here. `onWait`
        // runs in its place, which lets a test free the held record just before the next attempt.
        EXPECT_EQ(d.count(), 1000);
        if (onWait)
            onWait();
    }
    std::deque<int> replies;
    std::function<void()> onWait;
    std::vector<QString> texts;
};

// Starts each test with three committed, unlocked records in Orte.dbf, numbered 1 to 3 in the
// order they are appended, and lets the test script the retry box.
class NetOperationsTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        // The base goes first, as it sets the directory in which ORTE makes its file.
        DataDirTest::SetUp();
        ORTE orte;
        for (const char *plz : {"10115", "20095", "80331"}) {
            ASSERT_TRUE(orte.APPEND());
            EXPECT_FALSE(orte.FIELDPUT(sym("PLZ"), Value(plz)).isNil());
        }
        ASSERT_TRUE(orte.COMMIT());
        EXPECT_TRUE(orte.UNLOCK());
        EXPECT_TRUE(orte.CLOSE());
    }
    void TearDown() override
    {
        // The prompt is set for the whole process. It is taken back here so that no later test is
        // answered by this one's script.
        data::setLockRetryPrompt(nullptr);
        DataDirTest::TearDown();
    }
    // Installs the prompt and hands it back, so a test can look at the texts shown. An empty list
    // of replies says that no box may come up at all.
    std::shared_ptr<ScriptedPrompt> script(std::deque<int> replies, std::function<void()> onWait = {})
    {
        auto p = std::make_shared<ScriptedPrompt>(std::move(replies), std::move(onWait));
        data::setLockRetryPrompt(p);
        return p;
    }
};

TEST_F(NetOperationsTest, RLockFreeRecordNeedsNoBox)
{
    script({});
    ORTE a;
    ORTE b;
    EXPECT_TRUE(b.GOTO(2));
    EXPECT_FALSE(b.FIELDPUT(sym("PLZ"), Value("99999")).isNil());
    EXPECT_TRUE(b.COMMIT());
    EXPECT_TRUE(a.GOTO(2));
    EXPECT_TRUE(a.NETRLOCK());
    EXPECT_EQ(a.FIELDGET(sym("PLZ")).toString().trimmed(), QStringLiteral("99999")) << "buffer refreshed";
}

TEST_F(NetOperationsTest, RLockRetryAndCancel)
{
    ORTE holder;
    EXPECT_TRUE(holder.GOTO(1));
    ASSERT_TRUE(holder.RLOCK());
    ORTE a;
    EXPECT_TRUE(a.GOTO(1));
    // Cancel ends the attempt after a single box, with the standard text.
    auto cancel = script({data::kBoxReplyCancel});
    EXPECT_FALSE(a.NETRLOCK());
    EXPECT_EQ(cancel->texts.at(0), data::kNetRLockText);

    // The reply Retry leads to the pause, the pause frees the holder's record, and the second
    // attempt succeeds. A text passed by the caller replaces the standard one.
    auto retry = script({data::kBoxReplyRetry}, [&] { EXPECT_TRUE(holder.UNLOCK()); });
    EXPECT_TRUE(a.NETRLOCK(Value(1), QStringLiteral("Eigener Text")));
    EXPECT_EQ(retry->texts.at(0), QStringLiteral("Eigener Text"));
}

TEST_F(NetOperationsTest, DeleteUnlocksByDefault)
{
    script({});
    ORTE a;
    ORTE other;
    EXPECT_TRUE(a.GOTO(1));
    EXPECT_TRUE(a.NETDELETE());
    // `other` is a second server on the same file. Whether it can lock the record shows from
    // outside whether `a` still holds it.
    EXPECT_TRUE(other.GOTO(1));
    EXPECT_TRUE(other.RLOCK()) << "released after NETDELETE()";
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_TRUE(a.GOTO(2));
    EXPECT_TRUE(a.NETDELETE(false));
    EXPECT_TRUE(other.GOTO(2));
    EXPECT_FALSE(other.RLOCK()) << "kept by NETDELETE(FALSE)";
    EXPECT_TRUE(a.UNLOCK());
    EXPECT_TRUE(other.GOTO(3));
    // With the record held by someone else, NETDELETE gives up at once. The empty script would
    // turn any box into a failure.
    ASSERT_TRUE(other.RLOCK());
    EXPECT_TRUE(a.GOTO(3));
    EXPECT_FALSE(a.NETDELETE()) << "no box, no retry";
}

// Locks like any table server but cannot write the deletion mark.
class DeleteFails final : public DBABSTRACT
{
public:
    explicit DeleteFails(const QString &file) { static_cast<void>(INIT(file)); }
    // Fails after NETDELETE has taken its lock. The unlock that follows succeeds, and its good
    // status must not cover the Io error set here.
    bool DELETE() override
    {
        setStatus(dbf::Status(dbf::Code::Io, "Orte.dbf", "write refused"));
        return false;
    }
};

TEST_F(NetOperationsTest, FailedDeleteKeepsItsReasonThroughTheUnlock)
{
    script({});
    DeleteFails a(path("Orte.dbf"));
    ASSERT_TRUE(a.USED()) << a.STATUS().toString();
    ASSERT_TRUE(a.GOTO(1));
    EXPECT_FALSE(a.NETDELETE());
    EXPECT_EQ(a.STATUS().code(), dbf::Code::Io) << "the reason for the caller's message";
    EXPECT_TRUE(a.DBRLOCKLIST().empty());
}

// Locks like any table server but cannot re-read the record it locked.
class RereadFails final : public DBABSTRACT
{
public:
    explicit RereadFails(const QString &file) { static_cast<void>(INIT(file)); }
    // NETRLOCK reads the record again once it has the lock, and this makes that second step fail.
    bool REFRESH() override
    {
        setStatus(dbf::Status(dbf::Code::Io, "Orte.dbf", "read refused"));
        return false;
    }
};

TEST_F(NetOperationsTest, LockWhoseRereadFailsIsRefusedAndGivenBack)
{
    script({});
    RereadFails a(path("Orte.dbf"));
    ASSERT_TRUE(a.USED()) << a.STATUS().toString();
    ASSERT_TRUE(a.GOTO(2));
    EXPECT_FALSE(a.NETRLOCK()) << "a stale buffer must not pass for the locked record";
    EXPECT_EQ(a.STATUS().code(), dbf::Code::Io) << a.STATUS().toString();
    EXPECT_TRUE(a.DBRLOCKLIST().empty()) << "the lock it took is given back";

    // Here the lock was taken by RLOCK before NETRLOCK was called. A failed NETRLOCK may give back
    // just what it took itself, so record 2 has to stay on the list.
    ASSERT_TRUE(a.RLOCK());
    EXPECT_FALSE(a.NETRLOCK());
    EXPECT_EQ(a.DBRLOCKLIST(), std::vector<long long>{2}) << "a lock held before stays";
}

TEST_F(NetOperationsTest, AppendLocks)
{
    script({});
    ORTE a;
    ORTE other;
    ASSERT_TRUE(a.NETAPPEND());
    // The fixture left three records, so this is record 4, and the next append makes record 5.
    const long long added = a.RECNO();
    EXPECT_TRUE(other.GOTO(added));
    EXPECT_FALSE(other.RLOCK()) << "the new record stays locked";
    ASSERT_TRUE(a.NETAPPEND(true));
    EXPECT_TRUE(other.GOTO(a.RECNO()));
    EXPECT_TRUE(other.RLOCK()) << "NETAPPEND(TRUE) releases";
}

TEST_F(NetOperationsTest, CancelledSelectionLeavesNothingLocked)
{
    ORTE holder;
    EXPECT_TRUE(holder.GOTO(2));
    ASSERT_TRUE(holder.RLOCK());
    ORTE a;
    auto cancel = script({data::kBoxReplyCancel});
    // Record 2 is held, so the selection cannot be locked as a whole. After Cancel, locks already
    // taken on other records must be given back too.
    EXPECT_FALSE(a.NETLOCKSELECTION());
    EXPECT_EQ(cancel->texts.at(0), data::kNetLockSelectionText);
    EXPECT_TRUE(a.DBRLOCKLIST().empty());
    // The holder lets go first, so any lock the probe then meets could come only from `a`.
    EXPECT_TRUE(holder.UNLOCK());
    ORTE probe;
    for (long long r = 1; r <= 3; ++r) {
        EXPECT_TRUE(probe.GOTO(r));
        EXPECT_TRUE(probe.RLOCK()) << r;
    }
}

TEST_F(NetOperationsTest, SelectionAfterRetry)
{
    ORTE holder;
    EXPECT_TRUE(holder.GOTO(3));
    ASSERT_TRUE(holder.RLOCK());
    ORTE a;
    // Record 3 is freed during the pause, and after the retry all three records must be on the
    // lock list.
    script({data::kBoxReplyRetry}, [&] { EXPECT_TRUE(holder.UNLOCK()); });
    EXPECT_TRUE(a.NETLOCKSELECTION());
    EXPECT_EQ(a.DBRLOCKLIST().size(), 3u);
}

TEST_F(DataDirTest, GetStruct)
{
    ORTE orte;
    EXPECT_TRUE(orte.GETSTRUCT({})->empty());
    // Fields may be asked for by name or by position, and the rows come in the order asked. Each
    // row starts with name, type and length. An empty request gives an empty array, not null.
    const auto rows = orte.GETSTRUCT({Value("PLZ"), Value(2)});
    ASSERT_EQ(rows->size(), 2u);
    const auto first = (*rows)[0].toArray();
    EXPECT_EQ((*first)[0].toString().toUpper(), QStringLiteral("PLZ"));
    EXPECT_EQ((*first)[1].toString(), QStringLiteral("C"));
    EXPECT_EQ((*first)[2].toNumber(), rt::Decimal(8));
    EXPECT_EQ((*(*rows)[1].toArray())[0].toString().toUpper(), QStringLiteral("ORT"));
}

TEST_F(DataDirTest, PersonNumbersOverActiveAndFormer)
{
    // The unlock after the commit leaves the table free for the next call of assignPersonNumber.
    auto addPerson = [](DBSHELLSERVER &table, long long number) {
        ASSERT_TRUE(table.APPEND());
        EXPECT_FALSE(table.FIELDPUT(sym("LFD_NR_PER"), Value(number)).isNil());
        ASSERT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    };
    MITGLIED members;
    // assignPersonNumber picks the number and this callback writes it. It returns the table's own
    // status when a step fails, so the caller learns why the number was not stored.
    auto store = [&](int64_t n) -> dbf::Status {
        if (!members.APPEND() || members.FIELDPUT(sym("LFD_NR_PER"), Value(static_cast<long long>(n))).isNil() ||
            !members.COMMIT())
            return members.STATUS();
        EXPECT_TRUE(members.UNLOCK());
        return {};
    };
    // No former table yet: counts 0.
    auto first = data::assignPersonNumber(data::PersonKind::Member, store);
    ASSERT_TRUE(first) << first.status().toString();
    EXPECT_EQ(*first, 1);
    addPerson(members, 7);
    {
        AUST former;
        addPerson(former, 12);
        // A deleted former member still holds its number.
        ASSERT_TRUE(former.APPEND());
        EXPECT_FALSE(former.FIELDPUT(sym("LFD_NR_PER"), Value(20LL)).isNil());
        EXPECT_TRUE(former.DELETE());
        EXPECT_TRUE(former.COMMIT());
        EXPECT_TRUE(former.UNLOCK());
    }
    // The next number is one above the highest in both tables. Members hold 1 and 7, former
    // members 12 and the deleted 20, so it is 21. Leaving out deleted records would give 13 and
    // hand out 20 a second time later.
    auto next = data::assignPersonNumber(data::PersonKind::Member, store);
    ASSERT_TRUE(next) << next.status().toString();
    EXPECT_EQ(*next, 21);
    EXPECT_TRUE(members.GOBOTTOM());
    EXPECT_EQ(members.FIELDGET(sym("LFD_NR_PER")).toNumber(), rt::Decimal(21));

    SPENDER donors;
    // The callback stores nothing, as just the chosen number matters. It is 1 although members
    // have reached 21.
    auto donor = data::assignPersonNumber(data::PersonKind::Donor, [](int64_t) { return dbf::Status(); });
    ASSERT_TRUE(donor);
    EXPECT_EQ(*donor, 1) << "donor numbers are their own sequence";
}

TEST_F(DataDirTest, PasswordFieldOfAnOldTableIsWidened)
{
    makeTable(QStringLiteral("Bearbeit.dbf"),
              {{"Vorname", "C", 50, 0}, {"LoginName", "C", 20, 0}, {"Passwort", "C", 20, 0}, {"Team", "N", 10, 0}});
    {
        // Opened through the plain DBSERVER, because constructing a MITARBEITER would try to widen
        // the table before the old records are in it.
        DBSERVER old(path(QStringLiteral("Bearbeit.dbf")));
        ASSERT_TRUE(old.APPEND());
        EXPECT_FALSE(old.FIELDPUT(sym("LOGINNAME"), Value("anna")).isNil());
        EXPECT_FALSE(old.FIELDPUT(sym("PASSWORT"), Value("Geheim")).isNil());
        EXPECT_FALSE(old.FIELDPUT(sym("TEAM"), Value(3)).isNil());
        ASSERT_TRUE(old.APPEND());
        EXPECT_FALSE(old.FIELDPUT(sym("LOGINNAME"), Value("weg")).isNil());
        EXPECT_TRUE(old.DELETE());
        ASSERT_TRUE(old.COMMIT());
        EXPECT_TRUE(old.CLOSE());
    }
    {
        // While another user has the table open it stays narrow and a hash is refused.
        DBSERVER other(path(QStringLiteral("Bearbeit.dbf")));
        MITARBEITER staff;
        ASSERT_TRUE(staff.USED());
        EXPECT_EQ(staff.FIELDINFO(3, sym("PASSWORT")).toNumber(), rt::Decimal(20));
        EXPECT_TRUE(data::passwordMatches(staff, QStringLiteral(" Geheim ")));
        // A hash needs more than the 20 characters of the narrow field. It is refused whole, so
        // the old password stays in place and still works.
        const dbf::Status st = data::storePassword(staff, QStringLiteral("Neu"));
        EXPECT_EQ(st.code(), dbf::Code::DoesNotFit);
        EXPECT_EQ(staff.FIELDGET(sym("PASSWORT")).toString().trimmed(), QStringLiteral("Geheim"));
    }
    // The other user's server went out of scope with the block above, so this open has the file to
    // itself and can widen the field from 20 to 127.
    MITARBEITER staff;
    ASSERT_TRUE(staff.USED()) << staff.STATUS().toString();
    EXPECT_EQ(staff.FIELDINFO(3, sym("PASSWORT")).toNumber(), rt::Decimal(data::kPasswordFieldLength));
    EXPECT_EQ(staff.LASTREC(), 2) << "deleted records kept, numbers unchanged";
    EXPECT_EQ(structureByDbfread(path(QStringLiteral("Bearbeit.dbf"))),
              (QStringList{"VORNAME C 50 0", "LOGINNAME C 20 0", "PASSWORT C 127 0", "TEAM N 10 0"}));
    EXPECT_TRUE(staff.GOTO(1));
    EXPECT_EQ(staff.FIELDGET(sym("LOGINNAME")).toString().trimmed(), QStringLiteral("anna"));
    EXPECT_EQ(staff.FIELDGET(sym("TEAM")).toNumber(), rt::Decimal(3));
    EXPECT_TRUE(data::passwordMatches(staff, QStringLiteral("Geheim"))) << "clear value still accepted";
    EXPECT_TRUE(staff.GOTO(2));
    EXPECT_TRUE(staff.DELETED());
    EXPECT_TRUE(staff.GOTO(1));
    // Blanks around the password are dropped before it is hashed, so "  Neu " is matched by "Neu".
    // From here on the field holds a hash and the former clear value no longer matches.
    ASSERT_TRUE(data::storePassword(staff, QStringLiteral("  Neu ")).isOk());
    ASSERT_TRUE(staff.COMMIT());
    EXPECT_TRUE(data::isPasswordHash(staff.FIELDGET(sym("PASSWORT")).toString()));
    EXPECT_TRUE(data::passwordMatches(staff, QStringLiteral("Neu")));
    EXPECT_FALSE(data::passwordMatches(staff, QStringLiteral("Geheim")));
    // Once wide, opening the staff table never needs it for itself again.
    EXPECT_TRUE(data::widenPasswordField(path(QStringLiteral("Bearbeit.dbf")).toStdString()).isOk());
    // Widening works on a copy whose name ends in .wd and the process id, and none may be left
    // beside the table.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Bearbeit.dbf")) + QStringLiteral(".wd") +
                               QString::number(QCoreApplication::applicationPid())));
}

TEST_F(DataDirTest, WideningRefusals)
{
    makeTable(QStringLiteral("Breit.dbf"), {{"Name", "C", 10, 0}, {"Zahl", "N", 5, 0}});
    const std::string table = path(QStringLiteral("Breit.dbf")).toStdString();
    struct Case
    {
        // A missing field, a numeric field and a width of 300 are refused. For the field of 10
        // characters, asking for 10 or 8 is no error: it is wide enough already and is not made
        // narrower. The last case also finds it by its lower-case name.
        const char *field;
        int width;
        dbf::Code code;
    } cases[] = {
        {"Fehlt", 20, dbf::Code::NotFound},
        {"Zahl", 20, dbf::Code::InvalidArgument},
        {"Name", 300, dbf::Code::InvalidArgument},
        {"Name", 10, dbf::Code::Ok},
        {"name", 8, dbf::Code::Ok},
    };
    // Taken before the loop and compared once after it, so a single check covers all five calls.
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(table));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const Case &c : cases)
        EXPECT_EQ(data::widenCharacterField(table, c.field, c.width).code(), c.code) << c.field << c.width;
    QFile f(QString::fromStdString(table));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "refusals and no-ops leave the file untouched";
    f.close();
    EXPECT_EQ(files(), QStringList{QStringLiteral("Breit.dbf")}) << "no copy left behind";
}

TEST_F(DataDirTest, NewStaffTableTakesAHash)
{
    MITARBEITER staff;
    ASSERT_TRUE(staff.USED());
    ASSERT_TRUE(staff.APPEND());
    EXPECT_FALSE(staff.FIELDPUT(sym("LOGINNAME"), Value("anna")).isNil());
    ASSERT_TRUE(data::storePassword(staff, QStringLiteral("Geheim")).isOk());
    ASSERT_TRUE(staff.COMMIT());
    EXPECT_TRUE(staff.UNLOCK());
    // A second server reads the password, so the hash must have reached the file whole and not
    // just the writer's buffer.
    MITARBEITER reader;
    EXPECT_TRUE(reader.GOTOP());
    EXPECT_TRUE(data::passwordMatches(reader, QStringLiteral("Geheim")));
    EXPECT_FALSE(reader.FIELDGET(sym("PASSWORT")).toString().contains(QStringLiteral("Geheim")));
}

// Older member tables declare Verein twice; such a file opens and the name reaches the first.
TEST_F(DataDirTest, FieldNamedTwiceReachesTheFirst)
{
    const std::vector<std::pair<const char *, int>> fields = {{"NAME", 10}, {"VEREIN", 6}, {"VEREIN", 6}};
    QByteArray header(32, '\0');
    header[0] = 0x03;
    // 32 bytes of header, 32 for each of the three fields and one for the 0x0D that ends them:
    // 129. It is stored low byte first, 0x81 and then 0.
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    // One byte for the deletion mark and then the three field widths, 23 in all. The record text
    // below has exactly this length, its leading blank being the mark of a record that is not
    // deleted.
    const int recordLength = 1 + 10 + 6 + 6;
    header[4] = 1; // one record
    header[8] = char(headerLength & 0xFF);
    header[9] = char(headerLength >> 8);
    header[10] = char(recordLength);
    header[29] = 0x03;
    QByteArray bytes = header;
    for (const auto &[name, length] : fields) {
        QByteArray d(32, '\0');
        // Replaces as many bytes as the name has, so the descriptor stays 32 bytes long and the
        // rest of the name is zeros.
        d.replace(0, int(qstrlen(name)), name);
        d[11] = 'C';
        d[16] = char(length);
        bytes += d;
    }
    bytes += char(0x0D);
    bytes += QByteArray(" Meier     Nord  Sued  ");
    bytes += char(0x1A);
    QFile f(path(QStringLiteral("Aust.dbf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    AUST former;
    ASSERT_TRUE(former.USED()) << former.STATUS().toString();
    EXPECT_EQ(former.FCOUNT(), 3);
    EXPECT_TRUE(former.GOTO(1));
    EXPECT_EQ(former.FIELDGET(sym("VEREIN")).toString(), QStringLiteral("Nord  "));
    EXPECT_EQ(former.FIELDSPECS().size(), 3u);
    ASSERT_FALSE(former.FIELDPUT(sym("Verein"), Value("Ost")).isNil());
    ASSERT_TRUE(former.COMMIT());
    EXPECT_TRUE(former.GOTO(1));
    // Asked by position, the two fields can be told apart: the write by name must have changed
    // field 2 and left "Sued" in field 3.
    EXPECT_EQ(former.FIELDGET(Value(2)).toString().trimmed(), QStringLiteral("Ost"));
    EXPECT_EQ(former.FIELDGET(Value(3)).toString().trimmed(), QStringLiteral("Sued"));
}

} // namespace
