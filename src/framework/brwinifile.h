// BRWINIFILE: a browser that remembers its column layout in an INI file. A resize or move
// of a column by the user marks the layout changed; destroying the browser then asks
// whether to save it, and saving writes one "Spalte<n>" entry per visual column position.
#pragma once

#include "core/browsersettings.h"
#include "framework/brwstandard.h"

class BRWINIFILE : public BRWSTANDARD, public BrowserIniSettings
{
public:
    using BRWSTANDARD::BRWSTANDARD;
    // Asks (once) whether to save a changed layout, as DESTROY does.
    ~BRWINIFILE() override;

    void COLUMNRESIZE(int n) override;
    void COLUMNMOVED(int n) override;

    // Writes the layout entries of `section` in `file`; SAVESETTING becomes FALSE when the
    // file was written. A failed write leaves the file as it was and says so in a box.
    BRWINIFILE &SAVESETTINGS(const QString &file, const QString &section);
    // With a changed layout asks "Browser-Konfiguration in Sektion [...] sichern?" and saves
    // on Yes. Runs once; the destructor calls it when nobody did.
    void DESTROY();

private:
    bool m_destroyed = false;
};
