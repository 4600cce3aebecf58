// MDIDRUCKVORSCHAU: the print preview, a child window of the shell's MDI area showing
// one finished document through the library's controls (toolbar, page view, two
// rulers). It holds the document from DOC_VORSCHAU on and ends it when it closes.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class AUSGABE;
namespace opl {
class PreviewView;
class PreviewToolbar;
class PreviewRuler;
} // namespace opl

class MDIDRUCKVORSCHAU : public QWidget
{
    Q_OBJECT
public:
    // Creates and shows the window in the owner's MDI area (a top-level window when the
    // owner has none).
    MDIDRUCKVORSCHAU(QWidget *owner, std::shared_ptr<AUSGABE> document,
                     std::optional<Qt::WindowStates> showState = std::nullopt);
    ~MDIDRUCKVORSCHAU() override;

    // Prints the document again through the print dialog; false when it was cancelled.
    bool DRUCKEN();
    bool ERSTESEITE();
    bool NAECHSTESEITE();
    bool VORHERIGESEITE();
    bool LETZTESEITE();
    bool SEITEEINPASSEN();
    bool BREITEEINPASSEN();
    bool ZEIGESEITE(int page);
    bool SETZEZOOMFAKTOR(unsigned factor);
    // Lays out the four controls in the client area.
    MDIDRUCKVORSCHAU &MOVEWINDOW();
    // Closes the window (the toolbar's close notification).
    void ENDWINDOW();

    opl::PreviewView *pageView() const { return m_view; }
    opl::PreviewToolbar *toolbar() const { return m_toolbar; }
    opl::PreviewRuler *horizontalRuler() const { return m_hRuler; }
    opl::PreviewRuler *verticalRuler() const { return m_vRuler; }
    AUSGABE *document() const { return m_document.get(); }
    QWidget *owner() const { return m_owner; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool command(unsigned cmd, unsigned zoom = 0);

    opl::PreviewView *m_view = nullptr;
    opl::PreviewToolbar *m_toolbar = nullptr;
    opl::PreviewRuler *m_hRuler = nullptr;
    opl::PreviewRuler *m_vRuler = nullptr;
    std::shared_ptr<AUSGABE> m_document;
    QWidget *m_owner = nullptr;
};
