// MDIDRUCKVORSCHAU: the print preview, an MDI child of the shell showing one finished
// document through the library's controls (toolbar, page view, two rulers). It holds the
// document from DOC_VORSCHAU on and ends it when it closes. Opened with gui::open, so the
// GUI layer keeps it until it has closed.
#pragma once

#include "platform/gui/shellwindow.h"

#include <memory>
#include <optional>

class AUSGABE;
namespace opl {
class PreviewView;
class PreviewToolbar;
class PreviewRuler;
} // namespace opl

class MDIDRUCKVORSCHAU : public CHILDAPPWINDOW
{
public:
    // Creates and shows the window in the MDI area of the owner's shell (a top-level
    // window when there is no shell); showState as WINDOW::SHOW.
    MDIDRUCKVORSCHAU(WINDOW *owner, std::shared_ptr<AUSGABE> document, std::optional<int> showState = std::nullopt);
    ~MDIDRUCKVORSCHAU() override;
    QString className() const override { return QStringLiteral("MDIDRUCKVORSCHAU"); }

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
    void RESIZE(EVENT &event) override;
    // Ends the document, then the inherited close.
    void CLOSE(EVENT &event) override;

    opl::PreviewView *pageView() const { return m_view; }
    opl::PreviewToolbar *toolbar() const { return m_toolbar; }
    opl::PreviewRuler *horizontalRuler() const { return m_hRuler; }
    opl::PreviewRuler *verticalRuler() const { return m_vRuler; }
    AUSGABE *document() const { return m_document.get(); }
    // The print job's owner, passed on to the print calls made from the preview.
    WINDOW *jobOwner() const { return m_owner; }

private:
    bool command(unsigned cmd, unsigned zoom = 0);
    void endDocument();

    opl::PreviewView *m_view = nullptr;
    opl::PreviewToolbar *m_toolbar = nullptr;
    opl::PreviewRuler *m_hRuler = nullptr;
    opl::PreviewRuler *m_vRuler = nullptr;
    std::shared_ptr<AUSGABE> m_document;
    WINDOW *m_owner = nullptr;
};
