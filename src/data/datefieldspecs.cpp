/*
 * Builds two character field specs whose labels, type and length are fixed in the constructors,
 * with nothing read from a table.
 */
#include "data/datefieldspecs.h"

#include "platform/gui/hyperlabel.h"

DATUM1::DATUM1()
    : FIELDSPEC(std::make_shared<::HYPERLABEL>(rt::Symbol(), QString(), QString(), QString()), rt::Symbol(),
                QStringLiteral("C"), 5, 0),
      m_secondLabel(std::make_shared<::HYPERLABEL>(rt::Symbol(), QString(), QStringLiteral("5"), QString()))
{
    // The length 5 above counts the point in 99.99, so picture and length must change together.
    PICTURE(QStringLiteral("@99.99"));
}

DATUM2::DATUM2()
    : FIELDSPEC(std::make_shared<::HYPERLABEL>(rt::Symbol("DATUM2"), QStringLiteral("Bezahlt"),
                                               QStringLiteral("DATUM2"), QStringLiteral("MITGLIED_BEZAHLT")),
                rt::Symbol("DATUM2"), QStringLiteral("C"), 4, 0)
{
}
