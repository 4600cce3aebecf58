// Standard file and folder dialogs.
#include "platform/gui/filedialogs.h"

#include "platform/gui/modalseam.h"
#include "platform/gui/window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

STANDARDFILEDIALOG::STANDARDFILEDIALOG(WINDOW *owner, const QString &initialFile, bool save)
    : m_owner(owner), m_save(save), m_initial(initialFile)
{
}

void STANDARDFILEDIALOG::SETFILTER(const QString &pattern, const QString &description)
{
    // Qt separates the patterns of one filter by spaces and whole filters by ";;", so semicolons
    // are turned into spaces here: "*.xml;*.txt" with "Data" is stored as "Data (*.xml *.txt)".
    QString p = pattern;
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    m_filters << (description.isEmpty() ? p : description + QStringLiteral(" (") + p + QStringLiteral(")"));
}

bool STANDARDFILEDIALOG::SHOW()
{
    // The directory counts only for a relative initial file: "/data" and "a.xml" start at
    // "/data/a.xml", while an absolute initial file is used as it is.
    QString start = m_initial;
    if (!m_dir.isEmpty() && QFileInfo(m_initial).isRelative())
        start = QDir(m_dir).filePath(m_initial);
    // An installed responder answers in place of the Qt dialog; its path is kept as given, without
    // conversion to native separators.
    if (gui::ModalResponder *r = gui::modalResponder()) {
        m_file = r->answerFileDialog(
            {m_save ? QStringLiteral("save") : QStringLiteral("open"), m_caption, start, m_filters});
        return !m_file.isEmpty();
    }
    QWidget *parent = m_owner ? m_owner->widget() : nullptr;
    const QString filter = m_filters.join(QStringLiteral(";;"));
    m_file = m_save ? QFileDialog::getSaveFileName(parent, m_caption, start, filter)
                    : QFileDialog::getOpenFileName(parent, m_caption, start, filter);
    // Cancel gives an empty string, which the conversion leaves empty, so the result below is
    // false.
    m_file = QDir::toNativeSeparators(m_file);
    return !m_file.isEmpty();
}

STANDARDFOLDERDIALOG::STANDARDFOLDERDIALOG(WINDOW *owner, const QString &caption, const QString &startFolder, int)
    : m_owner(owner), m_caption(caption), m_start(startFolder)
{
}

bool STANDARDFOLDERDIALOG::SHOW()
{
    if (gui::ModalResponder *r = gui::modalResponder()) {
        m_folder = r->answerFileDialog({QStringLiteral("folder"), m_caption, m_start, {}});
        return !m_folder.isEmpty();
    }
    // A cancelled choice overwrites the folder of an earlier SHOW with an empty one.
    m_folder = QFileDialog::getExistingDirectory(m_owner ? m_owner->widget() : nullptr, m_caption, m_start);
    m_folder = QDir::toNativeSeparators(m_folder);
    return !m_folder.isEmpty();
}
