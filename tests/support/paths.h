// Where tests find the shared fixtures and the project's own test data.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace testsupport {

// The shared folder beside the clone (fixtures, schemas); empty when it is absent.
inline QString sharedDir()
{
    QDir dir(QStringLiteral(QUENDEL_SHARED_DIR));
    return dir.exists() ? dir.absolutePath() : QString();
}

// A path below the shared fixtures, or empty when the fixtures are not there.
inline QString fixturePath(const QString &relative)
{
    const QString base = sharedDir();
    if (base.isEmpty())
        return {};
    const QString path = base + QStringLiteral("/fixtures/") + relative;
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace testsupport

// Skips the current test with a clear message when a shared fixture is missing.
#define QUENDEL_REQUIRE_FIXTURE(var, relative)                                                                         \
    const QString var = testsupport::fixturePath(QStringLiteral(relative));                                            \
    if (var.isEmpty())                                                                                                 \
    GTEST_SKIP() << "shared fixture " relative " not found beside the clone; skipped"
