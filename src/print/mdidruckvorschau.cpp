#include "print/mdidruckvorschau.h"

#include "platform/gui/graphics.h"
#include "platform/printing/opl.h"
#include "platform/printing/preview.h"
#include "print/ausgabe.h"

#include <QEvent>
#include <QKeyEvent>

#include <functional>

namespace {

// The preview lives in the shell's MDI area also when the job's owner is a window in it.
WINDOW *frameOwner(WINDOW *owner)
{
    if (dynamic_cast<SHELLWINDOW *>(owner))
        return owner;
    if (SHELLWINDOW *shell = owner ? gui::getShell(owner) : nullptr)
        return shell;
    return owner;
}

// The frame's resize reaches RESIZE before the client area has its new size; the client
// area's own resize lays the controls out again.
class ClientResize : public QObject
{
public:
    ClientResize(QObject *parent, std::function<void()> onResize) : QObject(parent), m_onResize(std::move(onResize)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};

// Escape closes the preview, as the toolbar's close button does, whichever of its parts
// has the focus.
class EscapeCloses : public QObject
{
public:
    EscapeCloses(QObject *parent, std::function<void()> close) : QObject(parent), m_close(std::move(close)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        m_close();
        return true;
    }

private:
    std::function<void()> m_close;
};

template <class T> T *libraryControl(const char *className, QWidget *parent)
{
    return qobject_cast<T *>(opl::createPreviewControl(QString::fromLatin1(className), parent));
}

} // namespace

MDIDRUCKVORSCHAU::MDIDRUCKVORSCHAU(WINDOW *owner, std::shared_ptr<AUSGABE> document, std::optional<int> showState)
    : CHILDAPPWINDOW(frameOwner(owner)), m_document(std::move(document)), m_owner(owner)
{
    CAPTION(QStringLiteral("Druckvorschau: ") + (m_document ? m_document->DOKUMENTNAME() : QString()));
    BACKGROUND(std::make_shared<BRUSH>(COLOR(192, 192, 192)));
    QWidget *client = surface();

    // A control whose class is not registered stays null and is skipped from then on.
    m_toolbar = libraryControl<opl::PreviewToolbar>("OPLToolbar", client);
    if (m_toolbar)
        m_toolbar->setGeometry(0, 0, 1000, 30);
    m_view = libraryControl<opl::PreviewView>("OPLPreview", client);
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
    m_hRuler = libraryControl<opl::PreviewRuler>("OPLPreviewLineal", client);
    if (m_hRuler)
        m_hRuler->setGeometry(25, 30, 1000, 25);
    m_vRuler = libraryControl<opl::PreviewRuler>("OPLPreviewLineal", client);
    if (m_vRuler)
        m_vRuler->setGeometry(0, 30, 25, 1000);
    if (m_view) {
        m_view->attachRuler(0, m_vRuler);
        m_view->attachRuler(1, m_hRuler);
    }
    if (m_toolbar) {
        QObject::connect(m_toolbar, &opl::PreviewToolbar::closeRequested, m_toolbar, [this] { ENDWINDOW(); });
        QObject::connect(m_toolbar, &opl::PreviewToolbar::printRequested, m_toolbar, [this] { DRUCKEN(); });
    }
    client->installEventFilter(new ClientResize(client, [this] { MOVEWINDOW(); }));
    if (QWidget *frame = widget()) {
        // On every part of the preview: the page view takes the keys it is given.
        auto *escape = new EscapeCloses(frame, [this] { ENDWINDOW(); });
        frame->installEventFilter(escape);
        for (QWidget *part : frame->findChildren<QWidget *>())
            part->installEventFilter(escape);
    }
    if (widget())
        widget()->resize(900, 700);
    MOVEWINDOW();
    if (showState)
        SHOW(*showState);
    else
        SHOW();
}

MDIDRUCKVORSCHAU::~MDIDRUCKVORSCHAU()
{
    // Not AXIT: its error box must not come from a destructor. The last holder's release
    // ends the document silently.
    m_document.reset();
}

void MDIDRUCKVORSCHAU::endDocument()
{
    if (m_document) {
        m_document->AXIT();
        m_document.reset();
    }
}

MDIDRUCKVORSCHAU &MDIDRUCKVORSCHAU::MOVEWINDOW()
{
    const QWidget *client = surface();
    if (!client)
        return *this;
    const int w = client->width();
    const int h = client->height();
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

void MDIDRUCKVORSCHAU::RESIZE(EVENT &event)
{
    CHILDAPPWINDOW::RESIZE(event);
    MOVEWINDOW();
}

void MDIDRUCKVORSCHAU::CLOSE(EVENT &event)
{
    endDocument();
    CHILDAPPWINDOW::CLOSE(event);
}

bool MDIDRUCKVORSCHAU::DRUCKEN()
{
    if (!m_document)
        return false;
    opl::PrintDialogRecord record;
    record.owner = widget();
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

bool MDIDRUCKVORSCHAU::ERSTESEITE()
{
    return command(opl::kCmdFirst);
}
bool MDIDRUCKVORSCHAU::NAECHSTESEITE()
{
    return command(opl::kCmdNext);
}
bool MDIDRUCKVORSCHAU::VORHERIGESEITE()
{
    return command(opl::kCmdPrevious);
}
bool MDIDRUCKVORSCHAU::LETZTESEITE()
{
    return command(opl::kCmdLast);
}
bool MDIDRUCKVORSCHAU::SEITEEINPASSEN()
{
    return command(opl::kCmdFitPage);
}
bool MDIDRUCKVORSCHAU::BREITEEINPASSEN()
{
    return command(opl::kCmdFitWidth);
}
bool MDIDRUCKVORSCHAU::ZEIGESEITE(int page)
{
    return command(unsigned(page));
}
bool MDIDRUCKVORSCHAU::SETZEZOOMFAKTOR(unsigned factor)
{
    return command(opl::kCmdZoom, factor);
}
