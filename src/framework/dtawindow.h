// DTAWINDOW: the base of every task window. It enters itself in its owner's child list
// when it is made and leaves it when it closes, tells the owner which child is active,
// centres itself, takes a fixed frame, keeps the Close item of its own and of the
// shell's system menu in step with VALID, and appends tab pages from a list or an INI
// section.
#pragma once

#include "framework/dtaabstract.h"

#include <optional>

class TABSTANDARD;

namespace framework {
// One tab page of ADDTABPAGES: name, caption, image number and tool-tip text.
struct TabPageSpec
{
    rt::Symbol name;
    QString caption;
    std::optional<int> image;
    std::optional<QString> tip;
};
// The pages of an INI section: key "Laschen" holds the count n, "Lasche1" ... "Lascheñ"
// one page each as "name,caption,image,tool tip" (tabs count as blanks, parts trimmed,
// the image 0 when empty or no number). A missing file or section gives no pages.
std::vector<TabPageSpec> tabPagesFromIni(const QString &iniFile, const QString &section);
} // namespace framework

class DTAWINDOW : public DTAABSTRACT
{
public:
    DTAWINDOW(WINDOW *owner, const QString &templateName = {}, int controlId = 0);
    QString className() const override { return QStringLiteral("DTAWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres the window in the owner's canvas (the screen without a window owner); a
    // window that does not fit stays where it is.
    DTAWINDOW &CENTER();
    // A fixed frame without maximise box (FALSE), or a sizable one with it (TRUE).
    DTAWINDOW &SETNONRESIZE(bool maxBox = false);
    bool isResizable() const { return m_resizable; }
    bool hasMaxBox() const { return m_maxBox; }

    using DTAABSTRACT::VALID;
    // Also greys the Close item of the shell that owns the window.
    void VALID(bool valid) override;
    void MENUINIT(EVENT &event) override;

    // Appends the pages to the tab control (the first entry's element count decides
    // whether images and tool tips are set); `page` is the tab SHOW selects.
    DTAWINDOW &ADDTABPAGES(TABSTANDARD *tabs, const std::vector<framework::TabPageSpec> &pages, int page = 1,
                           int elements = 4);
    DTAWINDOW &ADDTABPAGESINI(TABSTANDARD *tabs, const QString &iniFile, const QString &section);
    void TABSELECT(CONTROLEVENT &event);
    // The tab control whose pages' browsers are updated on activation; none here.
    virtual TABSTANDARD *TABCONTROL() const { return nullptr; }

    void SHOW(int showState = SHOWNORMAL) override;
    void ACTIVATE(EVENT &event) override;
    void DEACTIVATE(EVENT &event) override;
    // A valid window hides itself and may close; an invalid one refuses.
    bool QUERYCLOSE(EVENT &event) override;
    void CLOSE(EVENT &event) override;

private:
    std::vector<std::pair<TABSTANDARD *, int>> m_tabs;
    bool m_resizable = true;
    bool m_maxBox = true;
};
