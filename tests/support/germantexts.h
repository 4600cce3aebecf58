// Finds English in what the user sees: the English words of Qt's own texts and of common
// dialog captions, matched as whole words, and the texts of a widget's context menu as the
// right mouse button opens it.
#pragma once

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace testsupport {

// The English words found in `text` (mnemonic "&" removed, shortcuts after a tab ignored),
// as whole words in the list's spelling; empty when there is none. Words German shares
// ("Name", "Start", "Bank", "Status", "Information", "Details", "Computer", "OK"), and "No"
// of a product number ("Zweckform No 390"), are not on the list.
inline QStringList englishWords(const QString &text)
{
    static const QStringList words = {
        "Undo",        "Redo",     "Cut",     "Copy",     "Paste",   "Delete",  "Select",    "All",      "Cancel",
        "Close",       "Open",     "Save",    "Yes",      "Apply",   "Reset",   "Help",      "Discard",  "Abort",
        "Retry",       "Ignore",   "Back",    "Next",     "Finish",  "Print",   "Preview",   "Search",   "Find",
        "File",        "Edit",     "View",    "Window",   "Options", "New",     "Exit",      "Quit",     "Insert",
        "Remove",      "Add",      "Clear",   "Look in",  "Folder",  "Files",   "Directory", "Size",     "Type",
        "Date",        "Modified", "Refresh", "Show",     "Hidden",  "Restore", "Move",      "Minimize", "Maximize",
        "Stay on Top", "Page",     "of",      "Continue", "Warning", "Error",   "Question",  "Hide",     "Change",
        "Left",        "Right",    "Up",      "Down",
    };
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> out;
        for (const QString &w : words)
            out.emplace_back(QStringLiteral("(?<![\\w\\x{00C0}-\\x{024F}])%1(?![\\w\\x{00C0}-\\x{024F}])")
                                 .arg(QRegularExpression::escape(w)),
                             QRegularExpression::CaseInsensitiveOption);
        return out;
    }();
    QString plain = text.section(u'\t', 0, 0);
    plain.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    QStringList found;
    if (plain.trimmed().isEmpty())
        return found;
    for (size_t i = 0; i < patterns.size(); ++i) {
        const QRegularExpressionMatch m = patterns[i].match(plain);
        if (m.hasMatch() && m.captured(0).at(0).isUpper() == words[qsizetype(i)].at(0).isUpper())
            found << words[qsizetype(i)];
    }
    return found;
}

// A caption without its mnemonic marks.
inline QString withoutMnemonic(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
}

// The texts of the context menu that a right click on `w` opens (separators left out);
// empty when no menu opens. A line edit runs its menu until it closes, a text box pops it
// up and returns: both are read.
inline QStringList contextMenuTexts(QWidget *w)
{
    QStringList texts;
    const auto take = [&texts] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << a->text().section(u'\t', 0, 0);
        menu->close();
    };
    QTimer running;
    running.setSingleShot(true);
    QObject::connect(&running, &QTimer::timeout, take);
    running.start(0);
    // A text box takes the click on its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        w = area->viewport();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &e);
    if (running.isActive()) {
        running.stop();
        take();
    }
    return texts;
}

} // namespace testsupport
