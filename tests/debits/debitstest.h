// Shared helpers of the debit tests: reading files back, the golden files of
// tests/data/debits, xmllint against the pain.008 schemas of tests/data/sepa, and a debit
// with valid data to vary per case.
#pragma once

#include "debits/pain008.h"
#include "debits/sepadebit.h"
#include "support/paths.h"
#include "support/xmlcheck.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>

namespace debitstest {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// An older file of that name, as a user keeps it where a run writes (its text "alt").
inline bool writeOldCopy(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("alt") == 3;
}

inline QString goldenPath(const char *name)
{
    return QStringLiteral(QUENDEL_TEST_DATA_DIR "/debits/") + QString::fromLatin1(name);
}

inline bool haveTool(const char *name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// xmllint's verdict on `file` against `schema`: empty when valid, else its output.
inline QString schemaErrors(const QString &file, const QString &schema)
{
    const testsupport::SchemaCheck check = testsupport::checkAgainstSchema(schema, file);
    return check.valid ? QString() : check.output;
}

// xmllint's verdict on `file` against the schema of `version`.
inline QString schemaErrors(const QString &file, debits::PainVersion version)
{
    return schemaErrors(file, testsupport::painSchemaPath(debits::painSchemaFile(version)));
}

inline rt::Decimal money(const char *text)
{
    return rt::Decimal::parse(text).value();
}

// A debit that every version accepts.
inline debits::SepaDebit validDebit()
{
    debits::SepaDebit d;
    d.personNumber = 1;
    d.name = QStringLiteral("Mueller");
    d.firstName = QStringLiteral("Hans");
    d.amount = money("12.50");
    d.mandateId = QStringLiteral("M-0001");
    d.mandateDate = rt::Date::fromYmd(2014, 2, 1);
    d.creditorId = QStringLiteral("DE98ZZZ09999999999");
    d.iban = QStringLiteral("DE02120300000000202051");
    d.bic = QStringLiteral("BYLADEM1001");
    d.period = QString();
    d.runDate = rt::Date::fromYmd(2016, 3, 19);
    return d;
}

inline debits::Creditor validCreditor()
{
    return {QStringLiteral("  Förderverein Nord  "), QStringLiteral("DE89370400440532013000"),
            QStringLiteral("COBADEFF")};
}

} // namespace debitstest
