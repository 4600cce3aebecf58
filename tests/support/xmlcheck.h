// Test helper for the file exports: an XML file checked against its schema with xmllint,
// the outside reader beside pdftotext (printtesting.h).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// A pain.008 schema by its file name ("pain.008.003.02.xsd"): the public standard's
// documents are kept in the project's test data, so every clone validates every version.
inline QString painSchemaPath(const QString &file)
{
    return QStringLiteral(QUENDEL_TEST_DATA_DIR "/sepa/") + file;
}

struct SchemaCheck
{
    bool valid = false; // xmllint ran and accepted the file
    QString output;     // what xmllint said (its complaints name line and element)
};

// Runs `xmllint --noout --schema schema file`. Not valid, with the reason as output, when
// xmllint cannot be started (scripts/setup installs it with libxml2-utils).
inline SchemaCheck checkAgainstSchema(const QString &schema, const QString &file)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file});
    if (!p.waitForFinished(60000))
        return {false, QStringLiteral("xmllint did not run: ") + p.errorString()};
    const QString output = QString::fromUtf8(p.readAll());
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, output};
}

} // namespace testsupport
