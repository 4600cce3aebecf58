// The application fixture.
#include "support/apptest.h"

namespace apptest {

void AppTest::SetUp()
{
    framework::START();
    framework::registerControls();
    controls::registerControls();
    shell::registerClasses();
    ASSERT_TRUE(m_dir.isValid());
    // Set before the main window opens, because that window creates its tables in the directory
    // #DBF names.
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
    m_shell = gui::open<MITWINDOW>(nullptr);
    ASSERT_NE(m_shell, nullptr);
}

void AppTest::TearDown()
{
    // Liveness is tested first, since isClosed() needs an object that still exists.
    if (gui::isLiveWindow(m_shell) && !m_shell->isClosed()) {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYYES);
        m_shell->ENDWINDOW();
    }
    // Queued events run while #DBF still names the temporary directory.
    processEvents();
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString()));
    // Tests that fix today's date leave it to the fixture to give the real one back.
    rt::Date::setToday(rt::Date());
}

QString AppTest::counter()
{
    MITNR n;
    const QString value = n.FIELDGET(rt::Value(rt::Symbol("ZAHL"))).toString();
    // EXPECT rather than ASSERT: the bare return in ASSERT does not compile in a function that
    // returns a QString.
    EXPECT_TRUE(n.CLOSE());
    return value;
}

void AppTest::setCounter(const QString &value)
{
    MITNR n;
    ASSERT_TRUE(n.RLOCK());
    ASSERT_FALSE(n.FIELDPUT(rt::Value(rt::Symbol("ZAHL")), rt::Value(value)).isNil());
    // Committed while the record is still locked, so the unlock comes after the write.
    ASSERT_TRUE(n.COMMIT());
    EXPECT_TRUE(n.UNLOCK());
    EXPECT_TRUE(n.CLOSE());
}

void AppTest::choose(const char *event)
{
    ::MENU *menu = m_shell->MENU();
    const int id = menu->itemIdOf(rt::Symbol(event));
    // A failure leaves only this method; open<T>() still goes on to lastChild<T>(), which may then
    // answer an older window.
    ASSERT_NE(id, 0) << event;
    m_shell->dispatchMenuItem(menu, id);
    processEvents();
}

BroadcastListener *AppTest::openListener()
{
    auto *listener = gui::open<BroadcastListener>(m_shell);
    m_shell->ADDCHILDWINDOW(listener);
    listener->SHOW();
    return listener;
}

} // namespace apptest
