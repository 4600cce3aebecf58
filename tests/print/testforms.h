// Print forms for the tests: a list in the frame of the address lists (letterhead, title,
// column heads, 44 rows of 50 a page, footer "Seite: %s von %g") and a form that logs its
// hooks.
#pragma once

#include "platform/gui/shellwindow.h"
#include "print/letterhead.h"
#include "print/mdidruckvorschau.h"
#include "print/standardpapier.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>

// Provides two forms for driving the print layer and two helpers for the preview windows of a
// shell. One form turns a string list into rows at fixed coordinates and asks for a new page
// whenever the vertical position reaches the footer zone. The other appends an entry to its public
// log in each hook it overrides, so the order of the calls can be read back afterwards. Its three
// layout hooks then hand over to a callback if one is set.
class TestList : public STANDARDPAPIER
{
public:
    TestList(QStringList rows = {}, Letterhead letterhead = {})
        : m_rows(std::move(rows)), m_letterhead(std::move(letterhead))
    {
    }

    bool DEFINIEREKOPFZEILE() override
    {
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 45, 48, 0);
        TXT_ABSOLUT(0, 0, letterheadLine(m_letterhead));
        GDI_LINE(0, 60, 1700, 60);
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 50, 48, 1);
        TXT_GERICHTET(60, 1, DOKUMENTNAME());
        TXT_GERICHTET(60, 2, QStringLiteral("Stand: 18.12.2026"));
        GDI_LINE(0, 130, 1700, 130);
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        TXT_ABSOLUT(0, 140, "Name");
        TXT_ABSOLUT(600, 140, "Ort");
        GDI_LINE(0, 190, 1700, 190);
        return true;
    }

    bool DEFINIEREFUSSZEILE() override
    {
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 50, 48, 8);
        GDI_LINE(0, 2450, 1700, 2450);
        // Both placeholders are still unfilled here: %s stands for the page number, %g for the
        // page count.
        TXT_GERICHTET(2480, 2, PageText(QStringLiteral("Seite: %s von %g")));
        return true;
    }

    bool DEFINIERESEITEN() override
    {
        // Called ahead of the loop, so an empty row list still asks for one page.
        SEITE_NEUE_SEITE();
        int y = 210;
        for (const QString &row : m_rows) {
            // Rows sit at 210, 260 and so on; the 44th is at 210 + 43 * 50 = 2360, and the next
            // would be at 2410, so it moves to a new page. Testing before drawing means exactly 44
            // rows leave no empty second page.
            if (y >= 2400) {
                SEITE_NEUE_SEITE();
                y = 210;
            }
            // Chosen again for each row, so no row depends on the font selected before it.
            WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
            TXT_ABSOLUT(0, y, row);
            TXT_ABSOLUT(600, y, QStringLiteral("Bad Ems"));
            y += 50;
        }
        return true;
    }

private:
    QStringList m_rows;
    Letterhead m_letterhead;
};

// Rows "Name 1" ... "Name n".
inline QStringList testRows(int n)
{
    QStringList rows;
    for (int i = 1; i <= n; ++i)
        rows << QStringLiteral("Name %1").arg(i);
    return rows;
}

// Logs every hook and lets a test act inside the three DEFINIERE methods.
class HookForm : public STANDARDPAPIER
{
public:
    QStringList log;
    // An unset function is skipped, so a test sets just the ones it needs.
    std::function<void(HookForm &)> header, footer, pages;

    // The comma operator appends the entry first and then yields the value behind it.
    int SETPRINTER() override { return log << QStringLiteral("SETPRINTER"), 0; }
    bool ONSET() override { return log << QStringLiteral("ONSET"), true; }
    bool ONSTARTDOKUMENT() override { return log << QStringLiteral("ONSTARTDOKUMENT"), true; }
    bool ONENDDOKUMENT() override { return log << QStringLiteral("ONENDDOKUMENT"), true; }
    bool ONSTARTSEITE(int page) override { return log << QStringLiteral("ONSTARTSEITE %1").arg(page), true; }
    bool ONENDSEITE(int page, bool last) override
    {
        // Page 2 as the last page gives "ONENDSEITE 2 TRUE".
        return log << QStringLiteral("ONENDSEITE %1 %2").arg(page).arg(last ? "TRUE" : "FALSE"), true;
    }
    bool ONDRUCKOK() override { return log << QStringLiteral("ONDRUCKOK"), true; }
    bool ONDRUCKCANCEL() override { return log << QStringLiteral("ONDRUCKCANCEL"), true; }
    bool DEFINIEREKOPFZEILE() override
    {
        log << QStringLiteral("KOPF");
        // The entry is already in the log, so anything the callback logs follows it.
        if (header)
            header(*this);
        return true;
    }
    bool DEFINIEREFUSSZEILE() override
    {
        log << QStringLiteral("FUSS");
        if (footer)
            footer(*this);
        return true;
    }
    bool DEFINIERESEITEN() override
    {
        log << QStringLiteral("SEITEN");
        if (pages)
            pages(*this);
        return true;
    }
};

// The preview windows open in the shell.
inline std::vector<MDIDRUCKVORSCHAU *> previewsOf(const SHELLWINDOW &shell)
{
    std::vector<MDIDRUCKVORSCHAU *> out;
    // Children of other classes fail the cast and are passed over.
    for (WINDOW *w : shell.mdiChildren())
        if (auto *p = dynamic_cast<MDIDRUCKVORSCHAU *>(w); p && !p->isClosed())
            out.push_back(p);
    return out;
}

// Closes them and lets the GUI layer delete them.
inline void closePreviews(SHELLWINDOW &shell)
{
    // The loop runs over a separate vector, so ending a window cannot disturb the iteration.
    for (MDIDRUCKVORSCHAU *p : previewsOf(shell))
        p->ENDWINDOW();
    QCoreApplication::processEvents();
}
