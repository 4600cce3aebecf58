// Shared helpers of the debit tests: reading files back, the golden files of
// tests/data/debits, xmllint against the shared schemas, and a debit with valid data to
// vary per case.
#pragma once

#include "debits/sepadebit.h"
#include "support/paths.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace debitstest {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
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
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file});
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    const QString out = QString::fromUtf8(p.readAll());
    return p.exitCode() == 0 ? QString() : out;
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
