// The standard dialogs: OPENDIALOG, SAVEASDIALOG and STANDARDFOLDERDIALOG over Qt's file
// dialogs, answerable through the modal seam.
#pragma once

#include "platform/runtime/value.h"

#include <QStringList>

class WINDOW;

class STANDARDFILEDIALOG : public rt::Object
{
public:
    STANDARDFILEDIALOG(WINDOW *owner, const QString &initialFile, bool save);
    QString className() const override
    {
        return m_save ? QStringLiteral("SAVEASDIALOG") : QStringLiteral("OPENDIALOG");
    }
    // Adds a filter: pattern ("*.xml") and description ("SEPA-Dateien").
    void SETFILTER(const QString &pattern, const QString &description);
    void INITIALDIRECTORY(const QString &dir) { m_dir = dir; }
    QString INITIALDIRECTORY() const { return m_dir; }
    void CAPTION(const QString &caption) { m_caption = caption; }
    QString CAPTION() const { return m_caption; }
    // TRUE when a file was chosen.
    bool SHOW();
    // The chosen file; empty after cancel.
    QString FILENAME() const { return m_file; }

private:
    WINDOW *m_owner;
    bool m_save;
    QString m_initial;
    QString m_dir;
    QString m_caption;
    QStringList m_filters;
    QString m_file;
};

class OPENDIALOG : public STANDARDFILEDIALOG
{
public:
    OPENDIALOG(WINDOW *owner, const QString &initialFile = {}) : STANDARDFILEDIALOG(owner, initialFile, false) {}
};

class SAVEASDIALOG : public STANDARDFILEDIALOG
{
public:
    SAVEASDIALOG(WINDOW *owner, const QString &initialFile = {}) : STANDARDFILEDIALOG(owner, initialFile, true) {}
};

class STANDARDFOLDERDIALOG : public rt::Object
{
public:
    // `options` is accepted for the library's signature (1: folders only, as Qt's dialog is).
    STANDARDFOLDERDIALOG(WINDOW *owner, const QString &caption, const QString &startFolder, int options = 1);
    QString className() const override { return QStringLiteral("STANDARDFOLDERDIALOG"); }
    bool SHOW();
    QString FOLDERNAME() const { return m_folder; }

private:
    WINDOW *m_owner;
    QString m_caption;
    QString m_start;
    QString m_folder;
};
