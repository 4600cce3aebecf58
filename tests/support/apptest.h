// The application fixture every task test builds on: every control class registered, a
// temporary data directory (#DBF) with the tables the main window creates, and the real
// main window as owner, so menu dispatch, the child registry and broadcasts run as in the
// program; with table readers, window openers and a broadcast listener. Tests that pin
// today's date get the real one back in TearDown. Link `testsupport_app`.
#pragma once

#include "controls/registration.h"
#include "core/globalstore.h"
#include "data/countertables.h"
#include "data/membertables.h"
#include "framework/dtawindow.h"
#include "framework/editresources.h"
#include "framework/opendialog.h"
#include "framework/registration.h"
#include "platform/gui/app.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/menu.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "shell/mitwindow.h"
#include "shell/registration.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace apptest {

inline void processEvents()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

inline rt::Value sym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

inline rt::Value field(DBSERVER &s, const char *name)
{
    return s.FIELDGET(sym(name));
}
// A field as text without its trailing blanks.
inline QString trimmed(DBSERVER &s, const char *name)
{
    return rt::RTRIM(field(s, name).toString());
}
// The entries of a combo box in their order; none when there is no combo.
inline QStringList comboItems(const COMBOBOX *combo)
{
    QStringList out;
    if (combo)
        for (int i = 1; i <= combo->ITEMCOUNT(); ++i)
            out << combo->GETITEM(i);
    return out;
}

// Enters a text into a window's control as its owner would.
inline void setText(WINDOW &w, const char *control, const QString &value)
{
    testsupport::findControl<CONTROL>(w, QString::fromLatin1(control))->TEXTVALUE(value);
}
inline bool pressed(const WINDOW &w, const char *radio)
{
    auto *b = testsupport::findControl<RADIOBUTTON>(w, QString::fromLatin1(radio));
    return b && b->PRESSED();
}

// A field name and the value to store, for `addMember`.
using FieldValue = std::pair<const char *, rt::Value>;

// Another task window of the shell that notes the broadcasts it receives, as a browser does.
class BroadcastListener : public DTAWINDOW
{
public:
    using DTAWINDOW::DTAWINDOW;
    QString className() const override { return QStringLiteral("BROADCASTLISTENER"); }
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable table(
            &DTAWINDOW::classHandlers(),
            {{"RECEIVEBROADCASTMESSAGE", gui::on(&BroadcastListener::RECEIVEBROADCASTMESSAGE)}});
        return table;
    }
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message) { received.push_back(message); }
    std::vector<rt::Symbol> received;
};

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString dataPath(const QString &file) const { return m_dir.filePath(file); }

    // Appends one record to a table server with the given fields; answers its record number.
    template <class Server> int addRecord(std::initializer_list<FieldValue> fields)
    {
        Server s;
        EXPECT_TRUE(s.APPEND());
        for (const FieldValue &f : fields)
            EXPECT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol(f.first)), f.second).isNil()) << f.first;
        EXPECT_TRUE(s.COMMIT());
        const int recno = static_cast<int>(s.RECNO());
        EXPECT_TRUE(s.CLOSE());
        return recno;
    }
    int addMember(std::initializer_list<FieldValue> fields) { return addRecord<MITGLIED>(fields); }

    // A field of a record as stored, read through a server of its own.
    template <class Server = MITGLIED> rt::Value stored(int recno, const char *field)
    {
        Server s;
        EXPECT_TRUE(s.GOTO(recno)) << recno;
        const rt::Value v = s.FIELDGET(rt::Value(rt::Symbol(field)));
        EXPECT_TRUE(s.CLOSE());
        return v;
    }
    // The surnames of a table's live records, trimmed, in record order.
    template <class Server> static QStringList liveNames()
    {
        Server s;
        QStringList out;
        EXPECT_TRUE(s.SETORDER(rt::Value(0)));
        // A failed step ends the walk, so a broken table cannot loop forever.
        bool moved = s.GOTOP();
        EXPECT_TRUE(moved);
        while (moved && !s.EOF_()) {
            out << rt::ALLTRIM(s.FIELDGET(sym("NAME")).toString());
            moved = s.SKIP(1);
            EXPECT_TRUE(moved);
        }
        EXPECT_TRUE(s.CLOSE());
        return out;
    }
    template <class Server> static long long liveCount() { return liveNames<Server>().size(); }
    // TRUE when another table object could take the record's lock (and gives it back).
    template <class Server> bool lockable(int recno)
    {
        Server s;
        EXPECT_TRUE(s.GOTO(recno)) << recno;
        const bool ok = s.RLOCK();
        EXPECT_TRUE(s.UNLOCK());
        return ok;
    }
    // The next membership number the counter table proposes, as stored.
    QString counter();
    // Stores a counter value under the counter's lock.
    void setCounter(const QString &value);

    // Chooses the main-menu item of that event, as the user does.
    void choose(const char *event);
    // The window the last command entered in the shell's registry, as a T.
    template <class T> T *lastChild() const
    {
        const auto &children = m_shell->GETCHILDWINDOWS();
        return children.empty() ? nullptr : dynamic_cast<T *>(children.back());
    }
    template <class T> T *open(const char *event)
    {
        choose(event);
        return lastChild<T>();
    }
    // Opens a dialog class as the browsers open it; null when it closed while setting up.
    template <class T>
    T *openDialogOfClass(const char *className, const char *message = "SETUP", const std::vector<rt::Value> &args = {})
    {
        EXPECT_TRUE(gui::windowClassFactory(rt::Symbol(className))) << className;
        return dynamic_cast<T *>(framework::openDialogOfClass(m_shell, className, message, args));
    }
    // A listener entered in the shell's registry, shown as a task window is.
    BroadcastListener *openListener();

    QTemporaryDir m_dir;
    MITWINDOW *m_shell = nullptr;
};

inline rt::Value text(const char *s)
{
    return rt::Value(QString::fromUtf8(s));
}

} // namespace apptest
