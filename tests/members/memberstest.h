// Shared set-up of the member windows' tests: every control class registered, a temporary
// data directory (#DBF) with the tables the main window creates, and the real main window
// as owner, so menu dispatch, the child registry and broadcasts run as in the program.
#pragma once

#include "controls/registration.h"
#include "core/globalstore.h"
#include "data/membertables.h"
#include "framework/editresources.h"
#include "framework/registration.h"
#include "platform/gui/app.h"
#include "platform/gui/textbox.h"
#include "shell/mitwindow.h"
#include "shell/registration.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace memberstest {

inline void processEvents()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A field name and the value to store, for `addMember`.
using FieldValue = std::pair<const char *, rt::Value>;

class MembersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        framework::START();
        framework::registerControls();
        controls::registerControls();
        shell::registerClasses();
        ASSERT_TRUE(m_dir.isValid());
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
        m_shell = gui::open<MITWINDOW>(nullptr);
        ASSERT_NE(m_shell, nullptr);
    }
    void TearDown() override
    {
        if (gui::isLiveWindow(m_shell) && !m_shell->isClosed()) {
            testsupport::ScriptedReplies r;
            r.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYYES);
            m_shell->ENDWINDOW();
        }
        processEvents();
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString()));
    }
    QString dataPath(const QString &file) const { return m_dir.filePath(file); }

    // Appends one record to a table server with the given fields; answers its record number.
    template <class Server> int addRecord(std::initializer_list<FieldValue> fields)
    {
        Server s;
        EXPECT_TRUE(s.APPEND());
        for (const FieldValue &f : fields)
            s.FIELDPUT(rt::Value(rt::Symbol(f.first)), f.second);
        EXPECT_TRUE(s.COMMIT());
        const int recno = static_cast<int>(s.RECNO());
        s.CLOSE();
        return recno;
    }
    int addMember(std::initializer_list<FieldValue> fields) { return addRecord<MITGLIED>(fields); }

    QTemporaryDir m_dir;
    MITWINDOW *m_shell = nullptr;
};

inline rt::Value text(const char *s) { return rt::Value(QString::fromUtf8(s)); }

} // namespace memberstest
