#include "print/mdidruckvorschau.h"

#include "platform/printing/opl.h"
#include "platform/printing/preview.h"
#include "print/ausgabe.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The shell's MDI area: the owner itself, one inside it, or one around it.
QMdiArea *mdiAreaOf(QWidget *owner)
{
    for (QWidget *w = owner; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QMdiArea *>(w))
            return area;
        if (auto *area = w->findChild<QMdiArea *>())
            return area;
    }
    return nullptr;
}

} // namespace

MDIDRUCKVORSCHAU::MDIDRUCKVORSCHAU(QWidget *owner, std::shared_ptr<AUSGABE> document,
                                   std::optional<Qt::WindowStates> showState)
    : QWidget(nullptr), m_document(std::move(document)), m_owner(owner)
{
    setObjectName(QStringLiteral("MDIDRUCKVORSCHAU"));
    setWindowTitle(QStringLiteral("Druckvorschau: ") + (m_document ? m_document->DOKUMENTNAME() : QString()));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    // A control whose class is not registered stays null and is skipped from then on.
    m_toolbar = qobject_cast<opl::PreviewToolbar *>(opl::createPreviewControl(QStringLiteral("OPLToolbar"), this));
    if (m_toolbar)
        m_toolbar->setGeometry(0, 0, 1000, 30);
    m_view = qobject_cast<opl::PreviewView *>(opl::createPreviewControl(QStringLiteral("OPLPreview"), this));
    if (m_view) {
        m_view->setGeometry(0, 30, 1000, 800);
        m_view->setFrameShape(QFrame::Box);
        m_view->attachDocument(m_document ? m_document->DOCUMENT_HANDLE() : 0);
        m_view->setInitialZoom(1, 100);
    }
    if (m_toolbar)
        m_toolbar->attachView(m_view);
    if (m_view)
        m_view->attachToolbar(m_toolbar);
    m_hRuler = qobject_cast<opl::PreviewRuler *>(opl::createPreviewControl(QStringLiteral("OPLPreviewLineal"), this));
    if (m_hRuler)
        m_hRuler->setGeometry(25, 30, 1000, 25);
    m_vRuler = qobject_cast<opl::PreviewRuler *>(opl::createPreviewControl(QStringLiteral("OPLPreviewLineal"), this));
    if (m_vRuler)
        m_vRuler->setGeometry(0, 30, 25, 1000);
    if (m_view) {
        m_view->attachRuler(0, m_vRuler);
        m_view->attachRuler(1, m_hRuler);
    }
    if (m_toolbar) {
        connect(m_toolbar, &opl::PreviewToolbar::closeRequested, this, &MDIDRUCKVORSCHAU::ENDWINDOW);
        connect(m_toolbar, &opl::PreviewToolbar::printRequested, this, [this] { DRUCKEN(); });
    }
    MOVEWINDOW();

    if (QMdiArea *area = mdiAreaOf(owner)) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(900, 700);
        if (showState)
            sub->setWindowState(*showState);
        sub->show();
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
        resize(900, 700);
        if (showState)
            setWindowState(*showState);
        show();
    }
}

MDIDRUCKVORSCHAU::~MDIDRUCKVORSCHAU()
{
    if (m_document)
        m_document->AXIT();
}

MDIDRUCKVORSCHAU &MDIDRUCKVORSCHAU::MOVEWINDOW()
{
    const int w = width();
    const int h = height();
    // Sizes go to the controls as computed, also when the window is very small.
    if (m_toolbar)
        m_toolbar->setGeometry(0, 0, w, 30);
    if (m_view)
        m_view->setGeometry(25, 55, w - 25, h - 55);
    if (m_hRuler)
        m_hRuler->setGeometry(24, 30, w - 24, 25);
    if (m_vRuler)
        m_vRuler->setGeometry(0, 54, 25, h - 54);
    return *this;
}

void MDIDRUCKVORSCHAU::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    MOVEWINDOW();
}

void MDIDRUCKVORSCHAU::closeEvent(QCloseEvent *event)
{
    if (m_document) {
        m_document->AXIT();
        m_document.reset();
    }
    QWidget::closeEvent(event);
}

void MDIDRUCKVORSCHAU::ENDWINDOW()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

bool MDIDRUCKVORSCHAU::DRUCKEN()
{
    if (!m_document)
        return false;
    opl::PrintDialogRecord record;
    record.owner = this;
    record.document = m_document->DOCUMENT_HANDLE();
    record.preview = m_view;
    record.output = opl::kOutputPrinter;
    record.fifth = 1;
    record.copies = m_document->ISETCOPIES();
    record.flags1 = 1021;
    record.flags2 = 19;
    record.pageSelection = QString(256, u' ');
    record.fileName = QString(256, u' ');
    if (DLGDRUCKEN(record) != 1)
        return false;
    if (record.output == opl::kOutputPrinter)
        m_document->DOC_DRUCKEN(record.pageSelection, record.copies, m_owner);
    else if (record.output == opl::kOutputFile)
        m_document->DOC_DRUCKEN_DATEI(record.fileName, record.pageSelection, record.copies, m_owner);
    return true;
}

bool MDIDRUCKVORSCHAU::command(unsigned cmd, unsigned zoom)
{
    if (m_view)
        m_view->command(cmd, zoom);
    return true;
}

bool MDIDRUCKVORSCHAU::ERSTESEITE() { return command(opl::kCmdFirst); }
bool MDIDRUCKVORSCHAU::NAECHSTESEITE() { return command(opl::kCmdNext); }
bool MDIDRUCKVORSCHAU::VORHERIGESEITE() { return command(opl::kCmdPrevious); }
bool MDIDRUCKVORSCHAU::LETZTESEITE() { return command(opl::kCmdLast); }
bool MDIDRUCKVORSCHAU::SEITEEINPASSEN() { return command(opl::kCmdFitPage); }
bool MDIDRUCKVORSCHAU::BREITEEINPASSEN() { return command(opl::kCmdFitWidth); }
bool MDIDRUCKVORSCHAU::ZEIGESEITE(int page) { return command(unsigned(page)); }
bool MDIDRUCKVORSCHAU::SETZEZOOMFAKTOR(unsigned factor) { return command(opl::kCmdZoom, factor); }
