/*
 * Connects the browser's column events with the change mark kept by BrowserIniSettings and turns
 * that mark into a save question at the end. Columns lets the layout writer read the live browser
 * without knowing its class.
 */
#include "framework/brwinifile.h"

#include "platform/gui/textbox.h"

namespace {

// The browser's columns in column-access order, as the layout writer reads them.
class Columns : public BrowserColumns
{
public:
    explicit Columns(const BRWINIFILE &browser) : m_browser(browser) {}
    int columnCount() const override { return m_browser.COLUMNCOUNT(); }
    int columnWidth(int n) const override { return m_browser.PXLWIDTH(n); }
    int columnVisualPos(int n) const override { return m_browser.VISUALPOS(n); }

private:
    const BRWINIFILE &m_browser;
};

} // namespace

BRWINIFILE::~BRWINIFILE()
{
    // Called here while the object is still a whole browser, so the layout can still be read.
    DESTROY();
}

void BRWINIFILE::COLUMNRESIZE(int n)
{
    BRWSTANDARD::COLUMNRESIZE(n);
    noteColumnResized();
}

void BRWINIFILE::COLUMNMOVED(int n)
{
    BRWSTANDARD::COLUMNMOVED(n);
    noteColumnMoved();
}

BRWINIFILE &BRWINIFILE::SAVESETTINGS(const QString &file, const QString &section)
{
    QString error;
    if (!BrowserIniSettings::SAVESETTINGS(Columns(*this), file, section, &error))
        ERRORBOX(nullptr, error).SHOW();
    return *this;
}

void BRWINIFILE::DESTROY()
{
    if (m_destroyed)
        return;
    // Set before the question, so that the destructor does not ask again after an explicit call,
    // even when the answer was No.
    m_destroyed = true;
    if (!needsSaveQuestion())
        return;
    const BrowserSaveQuestion q = DESTROYQUESTION();
    if (TEXTBOX(nullptr, q.caption, q.text, BOXYESNO | BOXICONQUESTIONMARK).SHOW() == BOXREPLYYES)
        SAVESETTINGS(INIFILE(), INISECTION());
}
