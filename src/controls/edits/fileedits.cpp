/*
 * Lets the user fill an edit with a file or folder name from a standard dialog. A double-click
 * prepares the dialog from the edit's text and the assigned settings, shows it and then stores the
 * chosen name as value and as text, marking the edit changed. An empty name from the dialog leaves
 * the edit untouched, and the focus returns to it in both cases.
 */
#include "controls/edits/fileedits.h"

#include "platform/gui/filedialogs.h"
#include "platform/runtime/strings.h"

#include <QDir>

FILESLE::FILESLE(WINDOW *owner, int id) : RIGHTSLE(owner, id) {}

bool FILESLE::DOUBLECLICK()
{
    SHOWFILEDIALOG();
    return true;
}

void FILESLE::SHOWFILEDIALOG()
{
    STANDARDFILEDIALOG dlg(OWNER(), TEXTVALUE(), m_dialogType != 1);
    if (!m_filter.isNil())
        dlg.SETFILTER(m_filter.toString(), m_filterDesc.isNil() ? QString() : m_filterDesc.toString());
    else
        dlg.SETFILTER(QStringLiteral("*.*"), QStringLiteral("All Files"));
    // The start directory counts only for an empty edit; otherwise the text passed to the dialog
    // stands.
    if (!m_initDir.isEmpty() && TEXTVALUE().isEmpty())
        dlg.INITIALDIRECTORY(m_initDir);
    if (!m_title.isEmpty())
        dlg.CAPTION(m_title);
    dlg.SHOW();
    if (!dlg.FILENAME().isEmpty()) {
        VALUE(rt::Value(dlg.FILENAME()));
        TEXTVALUE(dlg.FILENAME());
        VALUECHANGED(true);
        MODIFIED(true);
    }
    SETFOCUS();
}

PBFILESLE::PBFILESLE(WINDOW *owner, int id) : FILESLE(owner, id)
{
    ASSIGNIMAGE(QStringLiteral("rsle_FOLDUP"));
}

FOLDERSLE::FOLDERSLE(WINDOW *owner, int id) : RIGHTSLE(owner, id) {}

bool FOLDERSLE::DOUBLECLICK()
{
    SHOWFOLDERDIALOG();
    return true;
}

void FOLDERSLE::SHOWFOLDERDIALOG()
{
    // The edit's folder; while it is empty an assigned start folder, else the root.
    if (!TEXTVALUE().isEmpty())
        m_start = TEXTVALUE();
    else if (m_start.isEmpty())
        m_start = QDir::rootPath();
    STANDARDFOLDERDIALOG dlg(OWNER(), m_title, rt::TRIM(m_start), 1);
    dlg.SHOW();
    if (!dlg.FOLDERNAME().isEmpty()) {
        VALUE(rt::Value(dlg.FOLDERNAME()));
        TEXTVALUE(dlg.FOLDERNAME());
        // The choice is remembered, so it becomes the start folder if the edit is emptied later.
        m_start = dlg.FOLDERNAME();
        VALUECHANGED(true);
        MODIFIED(true);
    }
    SETFOCUS();
}

PBFOLDERSLE::PBFOLDERSLE(WINDOW *owner, int id) : FOLDERSLE(owner, id)
{
    ASSIGNIMAGE(QStringLiteral("rsle_FOLDUP"));
}
