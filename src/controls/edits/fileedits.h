// FILESLE and FOLDERSLE open the open-file (or save-as) and the folder dialog on a
// double-click or on their button (PBFILESLE, PBFOLDERSLE) and take the chosen name.
#pragma once

#include "controls/edits/rightsle.h"

class FILESLE : public RIGHTSLE
{
public:
    FILESLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("FILESLE"); }
    bool DOUBLECLICK() override;
    void SHOWFILEDIALOG();

    // 1 open-file dialog, any other value save-as.
    int DIALOGTYPE() const { return m_dialogType; }
    int DIALOGTYPE(int t) { return m_dialogType = t; }
    QString TITLE(const QString &t) { return m_title = t; }
    QString INITIALDIRECTORY(const QString &d) { return m_initDir = d; }
    rt::Value FILTER(const rt::Value &f) { return m_filter = f; }
    rt::Value FILTERDESCRIPTION(const rt::Value &d) { return m_filterDesc = d; }

private:
    int m_dialogType = 1;
    rt::Value m_filter;
    rt::Value m_filterDesc;
    QString m_initDir;
    QString m_title;
};

class PBFILESLE : public FILESLE
{
public:
    PBFILESLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("PBFILESLE"); }
};

class FOLDERSLE : public RIGHTSLE
{
public:
    FOLDERSLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("FOLDERSLE"); }
    bool DOUBLECLICK() override;
    void SHOWFOLDERDIALOG();
    QString TITLE(const QString &t) { return m_title = t; }
    // The start folder while the edit is empty.
    QString INITIALDIRECTORY(const QString &d) { return m_start = d; }
    QString XSTARTFOLDER() const { return m_start; }

private:
    QString m_start;
    QString m_title = QStringLiteral("Enter Folder");
};

class PBFOLDERSLE : public FOLDERSLE
{
public:
    PBFOLDERSLE(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("PBFOLDERSLE"); }
};
