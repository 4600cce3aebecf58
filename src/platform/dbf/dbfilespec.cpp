// DBFILESPEC: path parts and table creation.
#include "platform/dbf/dbfilespec.h"

#include "platform/dbf/engine/table.h"
#include "platform/runtime/cp1252.h"

#include <QFileInfo>

// Splits a table path into directory, name and extension, finds the file without regard to letter
// case, and creates an empty table from an array of structure rows. Stored paths pass through the
// slash normaliser first, so the part getters look only for '/'. A successful FIND or CREATE
// replaces the stored path, and the parts then describe the file that was found or made.
QString normalisedTablePath(const QString &file)
{
    QString p = file;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

DBFILESPEC::DBFILESPEC(const QString &file, const QString &driver)
    : m_path(normalisedTablePath(file)), m_driver(driver.isEmpty() ? QStringLiteral("DBFCDX") : driver)
{
}

QString DBFILESPEC::PATH() const
{
    const int slash = m_path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : m_path.left(slash + 1);
}

QString DBFILESPEC::FILENAME() const
{
    const QString name = m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
    // The last dot divides the name: "a.b.dbf" gives "a.b" here and ".dbf" from EXTENSION.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString DBFILESPEC::EXTENSION() const
{
    const QString name = m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool DBFILESPEC::FIND()
{
    const std::string found = dbf::resolvePathNoCase(m_path.toStdString());
    if (found.empty())
        return false;
    m_path = QString::fromStdString(found);
    return true;
}

bool DBFILESPEC::CREATE(const QString &file, const rt::Value &structure, const QString &, bool)
{
    const QString target = file.isEmpty() ? m_path : normalisedTablePath(file);
    const std::string path = target.toStdString();
    std::vector<dbf::TableField> fields;
    const rt::ArrayRef rows = structure.toArray();
    if (!rows) {
        m_status = dbf::Status(dbf::Code::InvalidArgument, path, "structure is not an array");
        return false;
    }
    for (const rt::Value &row : *rows) {
        const rt::ArrayRef r = row.toArray();
        if (!r || r->size() < 3 || !(*r)[0].isString() || !(*r)[1].isString()) {
            m_status = dbf::Status(dbf::Code::InvalidArgument, path, "bad structure row");
            return false;
        }
        dbf::TableField f;
        f.name = rt::toAnsi((*r)[0].toString().trimmed());
        const QString type = (*r)[1].toString().trimmed();
        // Only the first letter counts, in upper case, so "numeric" becomes 'N'. A blank type goes
        // on to Table::create as '?'.
        f.type = type.isEmpty() ? '?' : static_cast<char>(type.at(0).toUpper().toLatin1());
        const long long length = (*r)[2].toNumber().toLongLong();
        const long long decimals = r->size() > 3 ? (*r)[3].toNumber().toLongLong() : 0;
        // Checked before the casts below narrow the numbers: a length of 65536 would otherwise
        // wrap to 0 in uint16_t.
        if (length < 0 || length > 65535 || decimals < 0 || decimals > 255) {
            m_status = dbf::Status(dbf::Code::InvalidArgument, path, "bad width of field " + f.name);
            return false;
        }
        f.length = static_cast<uint16_t>(length);
        f.decimals = static_cast<uint8_t>(decimals);
        fields.push_back(f);
    }
    // The path changes only after success, so a failed creation leaves the spec naming its former
    // file.
    m_status = dbf::Table::create(path, std::move(fields));
    if (m_status)
        m_path = target;
    return m_status.isOk();
}
