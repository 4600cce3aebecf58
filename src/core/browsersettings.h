// The INI side of a browser that remembers its column layout (BRWINIFILE): the changed
// flag, the file and section names, the question on closing, and SAVESETTINGS, which
// writes one "Spalte<n>" entry per visual column position. The grid layer's BRWINIFILE
// derives from its browser and from BrowserIniSettings; its COLUMNRESIZE and COLUMNMOVED
// call noteColumnResized()/noteColumnMoved() after the inherited handling, its DESTROY
// asks DESTROYQUESTION() when needsSaveQuestion(), and its columns reach SAVESETTINGS
// through a BrowserColumns adapter.
#pragma once

#include <QString>

// What the layout writer needs of a browser: its columns in column-access order
// (GETCOLUMN 1 .. COLUMNCOUNT), each with its width and its visual position from 1.
class BrowserColumns
{
public:
    virtual ~BrowserColumns() = default;
    // COLUMNCOUNT of the browser.
    virtual int columnCount() const = 0;
    // WIDTH of GETCOLUMN(n), 1 <= n <= columnCount().
    virtual int columnWidth(int n) const = 0;
    // VISUALPOS of GETCOLUMN(n), counted from 1.
    virtual int columnVisualPos(int n) const = 0;
};

// The question shown on closing a browser whose layout has changed (Yes/No, question icon).
struct BrowserSaveQuestion
{
    QString caption;
    QString text;
};

class BrowserIniSettings
{
public:
    virtual ~BrowserIniSettings() = default;

    // TRUE when the layout changed since the last save; FALSE at creation.
    bool SAVESETTING() const { return m_saveSetting; }
    void SAVESETTING(bool changed) { m_saveSetting = changed; }
    // The INI file's name as INIFILE's INIT takes it (".INI" added to a name without a point).
    QString INIFILE() const { return m_iniFile; }
    void INIFILE(const QString &name) { m_iniFile = name; }
    QString INISECTION() const { return m_iniSection; }
    void INISECTION(const QString &section) { m_iniSection = section; }

    // Called after the browser's own handling of a resize or move of a column.
    void noteColumnResized() { m_saveSetting = true; }
    void noteColumnMoved() { m_saveSetting = true; }

    // The question to ask before the browser is destroyed, or nothing when the layout is
    // unchanged (nothing is asked and nothing written then).
    bool needsSaveQuestion() const { return m_saveSetting; }
    BrowserSaveQuestion DESTROYQUESTION() const;

    // Writes Spalte1 .. Spalte<k> of `section` in `file`: the entry read for column n
    // (GETCOLUMN order) with its third token set to the width less 2 goes to the key of
    // the column's visual position; positions no column holds get an empty entry. Columns
    // with a visual position below 1 are left out. All entries go into the file in one
    // replacement. On success SAVESETTING becomes FALSE and the result is TRUE; on a failed
    // write the file is unchanged, SAVESETTING stays TRUE and *error (when given) holds the
    // German reason.
    bool SAVESETTINGS(const BrowserColumns &columns, const QString &file, const QString &section,
                      QString *error = nullptr);

private:
    bool m_saveSetting = false;
    QString m_iniFile;
    QString m_iniSection;
};
