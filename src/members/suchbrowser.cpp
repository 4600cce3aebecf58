/*
 * Supplies the fixed texts and icon names for the keyword search windows and, through a constant
 * set during static initialisation, registers the three window classes by name; each window's
 * constructor then fetches its variant through the matching function.
 */
#include "members/suchbrowser.h"

#include "platform/gui/windowclasses.h"

namespace members {

const KeywordSearchVariant &einSuchwort()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for as long as a window lives.
    static const KeywordSearchVariant v{QStringLiteral("Mitglieder suchen für ein Suchwort"),
                                        QStringLiteral("SUCHWORTICON"),
                                        QStringLiteral("Adressliste aller Mitglieder für ein Suchwort")};
    return v;
}

const KeywordSearchVariant &zweiSuchworte()
{
    static const KeywordSearchVariant v{QStringLiteral("Mitglieder suchen für zwei Suchworte"),
                                        QStringLiteral("FINDENICON"),
                                        QStringLiteral("Adressliste aller Mitglieder für zwei Suchworte")};
    return v;
}

const KeywordSearchVariant &dreiSuchworte()
{
    // Shares its icon name with einSuchwort(); the two-word variant has a different one.
    static const KeywordSearchVariant v{QStringLiteral("Mitglieder suchen für drei Suchworte"),
                                        QStringLiteral("SUCHWORTICON"),
                                        QStringLiteral("Adressliste aller Mitglieder für drei Suchworte")};
    return v;
}

namespace {
// The menu opens the windows by class name; the shell sends SETUP and shows them.
const bool kRegistered = gui::registerWindowClassOf<EINSUCHBROWSER>("EINSUCHBROWSER") &&
                         gui::registerWindowClassOf<ZWEISUCHBROWSER>("ZWEISUCHBROWSER") &&
                         gui::registerWindowClassOf<DREISUCHBROWSER>("DREISUCHBROWSER");
} // namespace

} // namespace members
