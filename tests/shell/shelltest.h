// Shared set-up of the shell's tests: edit resources and control classes registered, and a
// temporary data directory that the table classes use (#DBF).
#pragma once

#include "core/globalstore.h"
#include "data/tables.h"
#include "framework/editresources.h"
#include "framework/registration.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shelltest {

inline void processEvents()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        framework::START();
        framework::registerControls();
    }
};

class DataDirTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
    }
    void TearDown() override { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString())); }
    QString dataPath(const QString &file) const { return m_dir.filePath(file); }
    // Builds the index bag of a table class, as the shell does at start.
    void buildBag(const char *className)
    {
        auto server = data::createTableServer(className);
        ASSERT_TRUE(server && server->USED());
        for (const data::IndexInfo &entry : server->INDEXARRAY())
            ASSERT_TRUE(server->CREATEORDER(QString::fromStdString(entry.tag),
                                            QString::fromStdString(server->indexDirectory() + entry.bag),
                                            QString::fromStdString(entry.keyText)))
                << className << " " << entry.tag;
        EXPECT_TRUE(server->CLOSE());
    }
    QTemporaryDir m_dir;
};

} // namespace shelltest
