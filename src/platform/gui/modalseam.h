// The one seam through which tests answer message boxes, modal dialogs and file dialogs.
// Program code never touches it: with no responder installed the boxes and dialogs run
// modally as usual. The test-support library installs a strict responder in every test.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class DIALOGWINDOW;

namespace gui {

struct BoxCall
{
    QString caption;
    QString text;
    unsigned style = 0; // Win32 MB_ bits (buttons | icon | default button)
    // Buttons of the caller's own beyond the style's: reply number and caption.
    std::vector<std::pair<int, QString>> extraButtons;
};

struct FileDialogCall
{
    QString kind; // "open", "save", "folder"
    QString caption;
    QString initialPath;
    QStringList filters;
};

class ModalResponder
{
public:
    virtual ~ModalResponder() = default;
    // The reply number for a message box (IDOK 1, IDCANCEL 2, IDRETRY 4, IDYES 6, IDNO 7 ...).
    virtual int answerBox(const BoxCall &call) = 0;
    // Runs a modal dialog instead of its event loop: the responder acts on the dialog
    // (fills controls, presses buttons) and ends it; SHOW returns afterwards.
    virtual void runDialog(DIALOGWINDOW &dialog) = 0;
    // The chosen path of a file or folder dialog; empty for cancel.
    virtual QString answerFileDialog(const FileDialogCall &call) = 0;
};

// The installed responder, or null in the program.
ModalResponder *modalResponder();
// Installs `responder` (null removes it) and answers the one it replaces.
ModalResponder *setModalResponder(ModalResponder *responder);

} // namespace gui
