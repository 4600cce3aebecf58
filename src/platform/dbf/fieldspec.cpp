// Field specifications.
#include "platform/dbf/fieldspec.h"

#include "platform/runtime/settings.h"
#include "platform/runtime/transform.h"

// Keeps what is known of a field and turns values into display text. The type is cut to one
// upper-case letter, so "numeric" is kept as "N".
FIELDSPEC::FIELDSPEC(rt::ObjectRef hyperLabel, rt::Symbol name, const QString &type, int length, int decimals)
    : m_label(std::move(hyperLabel)), m_name(name), m_type(type.left(1).toUpper()), m_length(length),
      m_decimals(decimals)
{
}

QString FIELDSPEC::TRANSFORM(const rt::Value &value) const
{
    if (!m_picture.isEmpty())
        return rt::TRANSFORM(value, m_picture);
    // The value's own type picks the format, not m_type, so a string in a numeric field comes back
    // unpadded.
    switch (value.type()) {
    case rt::Type::Number:
        return QString::fromStdString(value.toNumber().rounded(m_decimals).toString(m_decimals))
            .replace(QLatin1Char('.'), QLatin1Char(rt::settings().decimalSeparator))
            .rightJustified(m_length);
    case rt::Type::String:
        return value.toString();
    case rt::Type::Date:
        return QString::fromStdString(value.toDate().toText());
    case rt::Type::Logic:
        return value.toLogic() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return {};
    }
}
