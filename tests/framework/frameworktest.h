// Shared set-up of the framework's tests: the edit resources and control classes
// registered, a temporary data directory, and the test templates beside these tests.
#pragma once

#include "core/globalstore.h"
#include "framework/editresources.h"
#include "framework/registration.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fwtest {

// From the source tree's absolute path: __FILE__ may be relative to the build directory,
// and ctest runs the binary from another one.
inline QString templatePath(const char *name)
{
    return QDir(QStringLiteral(QUENDEL_TEST_DATA_DIR))
        .filePath(QStringLiteral("../framework/dialogs/") + QLatin1String(name));
}

inline void processEvents()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        framework::START();
        framework::registerControls();
    }
};

class DataDirTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
    }
    void TearDown() override { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString())); }
    QString dataPath(const QString &file) const { return m_dir.filePath(file); }
    QTemporaryDir m_dir;
};

} // namespace fwtest
