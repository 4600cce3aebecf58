// The fixture of the administration tests: the application fixture with a MITGLIED.INI of
// the test's own (the login switch, the transfer and backup directories) and helpers to
// find the admin windows and their controls.
#pragma once

#include "support/apptest.h"

#include "core/settingsfiles.h"
#include "platform/gui/edits.h"

#include <QDir>
#include <QFile>

namespace admintest {

class AdminTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_ini = m_dir.filePath(QStringLiteral("MITGLIED.INI"));
        writeIni(QString());
    }
    void TearDown() override
    {
        MITGLIEDINI().INIT(QString());
        AppTest::TearDown();
    }
    // Replaces MITGLIED.INI with `text` (the data directory is always named in it).
    void writeIni(const QString &text)
    {
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("[Path]\nDBF=%1/\n").arg(m_dir.path()) + text).toUtf8());
        f.close();
        MITGLIEDINI().INIT(m_ini);
    }
    template <class T = CONTROL> T *ctl(const WINDOW &w, const char *name) const
    {
        return testsupport::findControl<T>(w, QString::fromLatin1(name));
    }
    QString textOf(const WINDOW &w, const char *name) const { return ctl(w, name)->TEXTVALUE(); }
    void press(const WINDOW &w, const char *name) const { testsupport::pressButton(w, QString::fromLatin1(name)); }

    QString m_ini;
};

} // namespace admintest
