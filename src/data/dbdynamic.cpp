/*
 * Adds run-time field specs and by-name field access on top of DBSERVER. SETUPFS fills
 * m_fieldSpecs from the open table, and the accessors for pictures, specs and descriptions find
 * their entry there through specIndex, so before SETUPFS the setters change nothing and the
 * getters return empty results. Late-bound sends that match no server method go to NOIVARGET or
 * NOIVARPUT, which look up the table's fields directly and need no specs. Writes by name pass
 * through FIELDPUT, where the width check for identifiers sits.
 */
#include "data/dbdynamic.h"

#include "data/fieldpicture.h"
#include "data/records.h"
#include "platform/gui/hyperlabel.h"

#include <QStringList>

namespace data {

bool isWholeValueField(const QString &fieldName)
{
    static const QStringList names = {QStringLiteral("IBAN"),      QStringLiteral("BIC"),
                                      QStringLiteral("BIC1"),      QStringLiteral("GLAEUID"),
                                      QStringLiteral("MANDATSID"), QStringLiteral("PASSWORT")};
    // The whole name has to match: "iban " counts, "IBAN2" does not, so a further identifier
    // column needs its own entry.
    return names.contains(fieldName.trimmed(), Qt::CaseInsensitive);
}

} // namespace data

bool DBDYNAMIC::INIT(const QString &file, const rt::Value &share, const rt::Value &readOnly, const QString &driver)
{
    const bool opened = DBSERVER::INIT(file, share, readOnly, driver);
    // Set whether or not the open succeeded, and it overrides an earlier AUTOCLOSE(false); a
    // caller who wants it off must say so after INIT.
    m_autoClose = true;
    return opened;
}

DBDYNAMIC &DBDYNAMIC::SETUPFS()
{
    // Cleared before the USED test, so a closed table leaves an empty list instead of the specs of
    // the table before it.
    m_fieldSpecs.clear();
    if (!USED())
        return *this;
    const int n = FCOUNT();
    m_fieldSpecs.reserve(static_cast<size_t>(n));
    // Field positions count from 1 and the list from 0, so field i ends up at index i - 1;
    // SETFIELDSPEC relies on this.
    for (int i = 1; i <= n; ++i) {
        const rt::Symbol sym = FIELDSYM(i);
        const QString type = FIELDINFO(2, rt::Value(i)).toString();
        const int length = static_cast<int>(FIELDINFO(3, rt::Value(i)).toNumber().toLongLong());
        const int decimals = static_cast<int>(FIELDINFO(4, rt::Value(i)).toNumber().toLongLong());
        auto spec = std::make_shared<::FIELDSPEC>(std::make_shared<::HYPERLABEL>(sym), sym, type, length, decimals);
        // An empty type is passed as a blank, for which defaultPicture returns nothing, and the
        // spec then keeps its own picture.
        if (const auto picture = data::defaultPicture(type.isEmpty() ? ' ' : type.at(0).toLatin1(), length, decimals))
            spec->PICTURE(QString::fromStdString(*picture));
        // List and data field are given the same spec object, so a later SETPICTURE changes that
        // shared object instead of a copy.
        m_fieldSpecs.emplace_back(sym, spec);
        SETDATAFIELD(i, std::make_shared<::DATAFIELD>(sym, spec));
    }
    return *this;
}

std::string DBDYNAMIC::tableFile() const
{
    return data::pathOf(*this);
}

int DBDYNAMIC::specIndex(rt::Symbol field) const
{
    for (size_t i = 0; i < m_fieldSpecs.size(); ++i)
        if (m_fieldSpecs[i].first == field)
            return static_cast<int>(i);
    return -1;
}

DBDYNAMIC &DBDYNAMIC::SETPICTURE(rt::Symbol field, const QString &picture)
{
    const int i = specIndex(field);
    if (i >= 0)
        m_fieldSpecs[static_cast<size_t>(i)].second->PICTURE(picture);
    return *this;
}

QString DBDYNAMIC::GETPICTURE(rt::Symbol field) const
{
    const int i = specIndex(field);
    return i >= 0 ? m_fieldSpecs[static_cast<size_t>(i)].second->PICTURE() : QString();
}

DBDYNAMIC &DBDYNAMIC::SETFIELDSPEC(rt::Symbol field, FieldSpecRef spec)
{
    const int i = specIndex(field);
    if (i >= 0 && spec) {
        m_fieldSpecs[static_cast<size_t>(i)].second = spec;
        // Turns the list index back into a field position: index 0 is field 1.
        SETDATAFIELD(i + 1, std::make_shared<::DATAFIELD>(field, spec));
    }
    return *this;
}

FieldSpecRef DBDYNAMIC::GETFIELDSPEC(rt::Symbol field) const
{
    const int i = specIndex(field);
    return i >= 0 ? m_fieldSpecs[static_cast<size_t>(i)].second : nullptr;
}

DBDYNAMIC &DBDYNAMIC::SETDESCRIPTION(rt::Symbol field, const std::optional<QString> &description,
                                     const std::optional<QString> &helpContext)
{
    const int i = specIndex(field);
    if (i < 0)
        return *this;
    const FieldSpecRef old = m_fieldSpecs[static_cast<size_t>(i)].second;
    const auto oldLabel = std::dynamic_pointer_cast<::HYPERLABEL>(old->HYPERLABEL());
    const rt::Symbol name = oldLabel ? oldLabel->NAMESYM() : field;
    const QString caption = oldLabel ? oldLabel->CAPTION() : QString();
    // Only an absent text falls back to the old label; an empty string that is passed in does
    // replace the old text.
    const QString desc = description.value_or(oldLabel ? oldLabel->DESCRIPTION() : QString());
    const QString help = helpContext.value_or(oldLabel ? oldLabel->HELPCONTEXT() : QString());
    m_fieldSpecs[static_cast<size_t>(i)].second =
        std::make_shared<::FIELDSPEC>(std::make_shared<::HYPERLABEL>(name, caption, desc, help), old->NAMESYM(),
                                      old->TYPE(), old->LENGTH(), old->DECIMALS());
    return *this;
}

dbf::Result<rt::Value> DBDYNAMIC::NOIVARGET(rt::Symbol name)
{
    if (FIELDPOS(rt::Value(name)) <= 0)
        return dbf::Status(dbf::Code::NotFound, tableFile(), "no field " + name.name()).withSubject(name.name());
    return FIELDGET(rt::Value(name));
}

dbf::Status DBDYNAMIC::NOIVARPUT(rt::Symbol name, const rt::Value &value)
{
    if (FIELDPOS(rt::Value(name)) <= 0)
        return dbf::Status(dbf::Code::NotFound, tableFile(), "no field " + name.name()).withSubject(name.name());
    const rt::Value stored = FIELDPUT(rt::Value(name), value);
    // NIL coming back for a value that was not NIL means the write was refused. STATUS gives the
    // reason, and InvalidArgument stands in when STATUS is still ok, so the refusal is not
    // reported as success.
    if (stored.isNil() && !value.isNil())
        return STATUS().isOk()
                   ? dbf::Status(dbf::Code::InvalidArgument, tableFile(), "field " + name.name() + " refused")
                         .withSubject(name.name())
                   : STATUS();
    return {};
}

rt::Value DBDYNAMIC::FIELDPUT(const rt::Value &field, const rt::Value &value)
{
    const int pos = FIELDPOS(field);
    if (pos > 0 && value.isString() && FIELDINFO(2, rt::Value(pos)).toString() == QLatin1String("C") &&
        data::isWholeValueField(FIELDNAME(pos))) {
        QString text = value.toString();
        // Trailing blanks do not count: for a width of 11, a text of 11 characters plus 2 blanks
        // passes, while one with 12 characters that count is refused before DBSERVER sees it. The
        // trimmed copy serves the test only; the value is handed on as it came.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        const int width = static_cast<int>(FIELDINFO(3, rt::Value(pos)).toNumber().toLongLong());
        if (text.size() > width) {
            setStatus(dbf::Status(dbf::Code::DoesNotFit, tableFile(),
                                  FIELDNAME(pos).toStdString() + " holds " + std::to_string(width) +
                                      " characters, the value has " + std::to_string(text.size()))
                          .withSubject(FIELDNAME(pos).toStdString()));
            return {};
        }
    }
    return DBSERVER::FIELDPUT(field, value);
}

bool DBDYNAMIC::UNREGISTERCLIENT(const rt::ObjectRef &client, bool)
{
    return DBSERVER::UNREGISTERCLIENT(client, m_autoClose);
}

bool DBDYNAMIC::UNREGISTERCLIENT(dbf::Client *client, bool)
{
    return DBSERVER::UNREGISTERCLIENT(client, m_autoClose);
}

bool DBDYNAMIC::respondsTo(rt::Symbol method) const
{
    // Must accept the same names that send can serve, fields included.
    return DBSERVER::respondsTo(method) || FIELDPOS(rt::Value(method)) > 0;
}

rt::Value DBDYNAMIC::send(rt::Symbol method, const std::vector<rt::Value> &args)
{
    static const rt::Symbol kFieldPut("FIELDPUT");
    // Calls this class's override directly, so a late-bound FIELDPUT meets the width check too.
    if (method == kFieldPut && args.size() >= 2)
        return FIELDPUT(args[0], args[1]);
    // Server methods win: a field that shares its name with one is not reached by a send, but
    // still is through NOIVARGET and NOIVARPUT.
    if (DBSERVER::respondsTo(method))
        return DBSERVER::send(method, args);
    if (args.empty()) {
        auto value = NOIVARGET(method);
        if (!value) {
            setStatus(value.status());
            return {};
        }
        return *value;
    }
    const dbf::Status st = NOIVARPUT(method, args.front());
    if (!st) {
        setStatus(st);
        return {};
    }
    // Answers the value as sent, which can be longer than the text stored when the server cut it
    // to width.
    return args.front();
}
