// The organisation record behind every list and label form: a damaged one stops the job
// with one message and no output, rather than a list without letterhead or labels on the
// wrong number of rows.
#include "lists/countedlists.h"
#include "lists/datasheets.h"
#include "lists/labelforms.h"
#include "lists/prnadressen.h"
#include "lists/prnadressen2.h"
#include "lists/worktablelists.h"

#include "listtest.h"

#include <QFile>

#include <functional>

using namespace liststest;

namespace {

// Damages the organisation table on disk and then prints nine list and label forms, each of which
// has to fail with one message and leave no PDF behind. The test writes the organisation record
// and three members, cuts the table file short and runs the forms from one table of callables, so
// that they meet the same dialog reply, box reply and checks. Message texts pile up in m_ui over
// the whole loop, which is why a running count is kept.
class OrganisationTest : public ListTest
{
};

TEST_F(OrganisationTest, ADamagedOrganisationTableOutputsNothing)
{
    organisation();
    members(3);
    {
        // A header that claims more records than the file holds.
        QFile file(dataPath(QStringLiteral("Wir.dbf")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Forty bytes keep the 32-byte dBASE file header with its record count and end inside the
        // first field descriptor.
        ASSERT_TRUE(file.resize(40));
    }
    const lists::ListChoice choice{.title = QStringLiteral("Liste"),
                                   .sort = QStringLiteral("Name"),
                                   .startPlace = QStringLiteral("1"),
                                   .personNumber = 1};
    // The callables hide that some forms take the list choice and others only title and owner.
    const struct
    {
        const char *form;
        std::function<bool(const QString &)> print;
    } cases[] = {
        {"PRNKUNDLIST01", [&](const QString &t) { return printForm<PRNKUNDLIST01>(t, m_shell, choice); }},
        {"PRNADRESSEN", [&](const QString &t) { return printForm<PRNADRESSEN>(t, m_shell, choice); }},
        {"PRNADRESSEN2", [&](const QString &t) { return printForm<PRNADRESSEN2>(t, m_shell); }},
        {"PRNDATEN02", [&](const QString &t) { return printForm<PRNDATEN02>(t, m_shell, choice); }},
        {"PRNADRESSEN3", [&](const QString &t) { return printForm<PRNADRESSEN3>(t, m_shell, choice); }},
        {"PRNKUNDETIK01", [&](const QString &t) { return printForm<PRNKUNDETIK01>(t, m_shell, choice); }},
        {"PRNKUNDETIK05", [&](const QString &t) { return printForm<PRNKUNDETIK05>(t, m_shell, choice); }},
        {"YearsList", [&](const QString &t) { return printForm<lists::YearsList>(t, m_shell); }},
        {"ArrearsList", [&](const QString &t) { return printForm<lists::ArrearsList>(t, m_shell); }},
    };
    int boxes = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        const QString file = m_out.filePath(QString::fromLatin1(c.form) + QStringLiteral(".pdf"));
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        m_ui.replies().boxContaining(QStringLiteral("Wir.dbf"), BOXREPLYOK);
        EXPECT_FALSE(c.print(QStringLiteral("Dokument")));
        EXPECT_FALSE(QFile::exists(file));
        // The texts are never cleared, so form one expects 1 and form nine expects 9. ASSERT is
        // needed because back() below must not run on an empty list.
        ASSERT_EQ(m_ui.boxTexts().size(), static_cast<size_t>(++boxes));
        EXPECT_TRUE(m_ui.boxTexts().back().startsWith(QStringLiteral("Die Datei Wir.dbf ist beschädigt")))
            << m_ui.boxTexts().back().toStdString();
    }
}

} // namespace
