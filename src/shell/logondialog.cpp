#include "shell/logondialog.h"

#include "data/mitarbeiter.h"
#include "data/password.h"
#include "data/records.h"
#include "data/tasklist.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "shell/resourceclasses.h"

namespace shell {

namespace {

QString trimRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

const rt::Value kLoginField(rt::Symbol("LOGINNAME"));

} // namespace

LoginCheck checkLogin(DBSERVER &staff, const QString &name, const QString &password)
{
    LoginCheck result;
    const QString key = rt::UPPER(name);
    const QString wanted = trimRight(key);
    if (wanted.isEmpty())
        return result;
    const auto take = [&](const QString &stored) {
        result.found = true;
        result.loginName = data::trimBlanks(stored);
        result.ok = !data::trimBlanks(password).isEmpty() && data::passwordMatches(staff, password);
        return result;
    };
    if (!staff.SETORDER(rt::Value(QStringLiteral("BEALOGNA")))) {
        // Without the bag (not yet built) the staff table is small enough to read through.
        // A move that fails ends the walk (it would stand on the same record again).
        for (bool moved = staff.GOTOP(); moved && !staff.EOF_(); moved = staff.SKIP(1)) {
            const QString stored = staff.FIELDGET(kLoginField).toString();
            if (trimRight(rt::UPPER(stored)) == wanted)
                return take(stored);
        }
        return result;
    }
    // The seek finds the first key that begins with the name; walk the keys that do
    // until one is the name itself (the padded exact key sorts first, but names with
    // characters below the blank would not).
    if (!staff.SEEK(rt::Value(key), rt::Value(false)))
        return result;
    while (!staff.EOF_()) {
        const QString stored = staff.FIELDGET(kLoginField).toString();
        const QString storedKey = rt::UPPER(stored);
        if (!storedKey.startsWith(key))
            break;
        if (trimRight(storedKey) == wanted)
            return take(stored);
        if (!staff.SKIP(1))
            break;
    }
    return result;
}

bool upgradeStoredPassword(DBSERVER &staff, const QString &password)
{
    auto *table = dynamic_cast<DBDYNAMIC *>(&staff);
    if (!table || staff.EOF_() || staff.RECNO() > staff.LASTREC())
        return false;
    const rt::Value field(rt::Symbol("PASSWORT"));
    if (!data::passwordNeedsRehash(staff.FIELDGET(field).toString()))
        return true;
    const long long recno = staff.RECNO();
    if (!staff.RLOCK(rt::Value(recno)))
        return false;
    bool ok = data::storePassword(*table, password).isOk();
    ok = ok && staff.COMMIT();
    static_cast<void>(staff.UNLOCK(rt::Value(recno))); // committed above, or nothing stored
    return ok;
}

bool logLogin(const QString &loginName)
{
    TASKLIST log;
    if (!log.USED() || !log.APPEND())
        return false;
    bool ok = !log.FIELDPUT(rt::Value(rt::Symbol("DATUM")), rt::Value(rt::TODAY())).isNil();
    ok = ok && !log.FIELDPUT(rt::Value(rt::Symbol("ZEIT")), rt::Value(rt::TIME())).isNil();
    ok = ok &&
         !log.FIELDPUT(rt::Value(rt::Symbol("TASK")), rt::Value(loginName + QStringLiteral(" loggt ein!"))).isNil();
    ok = log.COMMIT() && ok;
    data::closeRead(log); // committed above; a failure there is in ok
    return ok;
}

} // namespace shell

LOGONDIALOG::LOGONDIALOG(WINDOW *owner, const rt::Value &) : DIALOGWINDOW(owner, QStringLiteral("LogonDialog"), true)
{
    m_THEFIXEDTEXT1 = control<FIXEDTEXT>(QStringLiteral("THEFIXEDTEXT1"));
    m_NAME = control<SINGLELINEEDIT>(QStringLiteral("NAME"));
    m_THEFIXEDTEXT2 = control<FIXEDTEXT>(QStringLiteral("THEFIXEDTEXT2"));
    m_PASSWORD = control<SINGLELINEEDIT>(QStringLiteral("PASSWORD"));
    m_OKBUTTON = control<PUSHBUTTON>(QStringLiteral("OKBUTTON"));
    m_CANCELBUTTON = control<PUSHBUTTON>(QStringLiteral("CANCELBUTTON"));
    CAPTION(QStringLiteral("Login"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("LOGONDIALOG"), QStringLiteral("Login")));
    POSTINIT();
}

const gui::HandlerTable &LOGONDIALOG::classHandlers()
{
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {
                                             {"OKBUTTON", gui::on(&LOGONDIALOG::OKBUTTON)},
                                             {"CANCELBUTTON", gui::on(&LOGONDIALOG::CANCELBUTTON)},
                                         });
    return table;
}

void LOGONDIALOG::POSTINIT()
{
    m_LOGONOK = false;
    m_LOGONID.clear();
    m_attempt = 1;
}

void LOGONDIALOG::OKBUTTON()
{
    shell::LoginCheck check;
    {
        // The hourglass while the staff table is read and the password verified; the
        // arrow comes back before any box asks for the next attempt.
        POINTER(std::make_shared<UHRCURSOR>());
        MITARBEITER staff;
        check = shell::checkLogin(staff, m_NAME->TEXTVALUE(), m_PASSWORD->TEXTVALUE());
        // A clear-text password that matched is replaced by its hash there and then; a
        // failure leaves it for the next login and does not stop this one.
        if (check.ok)
            static_cast<void>(shell::upgradeStoredPassword(staff, m_PASSWORD->TEXTVALUE()));
        data::closeRead(staff);
        POINTER(std::make_shared<::POINTER>(PointerKind::Arrow));
    }
    m_LOGONOK = check.ok;
    if (m_LOGONOK) {
        shell::logLogin(check.loginName);
        ENDDIALOG(1);
        return;
    }
    if (m_attempt >= shell::kLoginAttempts) {
        ENDDIALOG(2);
        return;
    }
    ERRORBOX(this, QStringLiteral("Ungültiges Login!")).SHOW();
    ++m_attempt;
    m_NAME->TEXTVALUE(QString());
    m_PASSWORD->TEXTVALUE(QString());
    m_NAME->SETFOCUS();
}

void LOGONDIALOG::CANCELBUTTON()
{
    m_LOGONOK = false;
    m_LOGONID.clear();
    ENDDIALOG(2);
}
