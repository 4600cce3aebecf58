// DATAWINDOW: a form made from a dialog template, shown as an MDI child of a shell, as a
// sub-form on a slot of another data window, or as a top-level window; with a form view
// and a browse view, modal-over-siblings and the system-menu Close item. DATADIALOG is a
// data window framed as a dialog.
#pragma once

#include "platform/gui/binding.h"
#include "platform/gui/window.h"

#include <QMdiSubWindow>
#include <QStackedWidget>

#include <functional>

class DATABROWSER;

class DATAWINDOW : public WINDOW
{
public:
    // `templateName` names a compiled-in template or a path (empty: no controls);
    // `controlId` != 0 with a data-window owner embeds the form on that slot of the owner.
    DATAWINDOW(WINDOW *owner, const QString &templateName = {}, int controlId = 0);
    ~DATAWINDOW() override;

protected:
    enum class Frame { Auto, Dialog };
    // `Dialog` frames the form as a top-level dialog over the owner's window.
    DATAWINDOW(WINDOW *owner, const QString &templateName, int controlId, Frame frame);

public:
    QString className() const override { return QStringLiteral("DATAWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The template the form was built from (null when none or unreadable) and the problems met.
    const gui::DialogTemplate *formTemplate() const { return m_template ? &*m_template : nullptr; }
    QStringList buildProblems() const { return m_problems; }

    void SHOW(int showState = SHOWNORMAL) override;
    // Esc: the window's cancel button (the push button PSHCANCEL, else the one captioned
    // "&Zurück") is pressed as the user would, when it is there and enabled.
    void CANCELCOMMAND() override;

    // Views: FORMVIEW (the controls) and BROWSEVIEW (the browser, when one is set).
    rt::Symbol CURRENTVIEW() const;
    void VIEWFORM();
    void VIEWTABLE();
    DATABROWSER *BROWSER() const { return m_browser.get(); }
    void BROWSER(std::unique_ptr<DATABROWSER> browser);

    // The data windows embedded in this one, in creation order.
    std::vector<DATAWINDOW *> SUBFORMS() const { return m_subForms; }
    // The surface the controls are on (the form surface).
    QWidget *formSurface() const { return surface(); }
    QMdiSubWindow *subWindow() const;
    bool isSubForm() const { return m_subFormOf != nullptr; }

    // Disables (FALSE) or enables the windows beside this one: the other MDI children of
    // the shell, or the other top-level windows; the window itself stays enabled.
    void setSiblingsEnabled(bool enabled);
    // A fixed frame without maximise box (FALSE), or a sizable one (TRUE).
    void setResizable(bool on);
    bool isResizable() const { return m_resizable; }
    void setCloseEnabled(bool on) override;

    // Data binding: the server and the controls bound to its fields by name.
    gui::DataServer *SERVER() const { return m_binding.server(); }
    // Binds the server; every control whose name is a field of it is bound and filled.
    void USE(gui::DataServer *server);
    // Binds a table server; the window follows its record moves (a client of the server).
    // REQUIRES: the server outlives the binding: the window closes first, USE(nullptr)
    // releases it, or the server is CLOSEd (which tells the window).
    void USE(::DBSERVER *server);
    ::DBSERVER *dbServer() const { return m_dbServer; }
    // Notifications of the bound table server: a record move fills the controls anew, the
    // intent to move writes the changed ones first.
    virtual rt::Value NOTIFY(int kind, const rt::Value &description = {});
    gui::FormBinding &binding() { return m_binding; }
    // Fills the bound controls from the server's current record.
    void SCATTER();
    // Writes the changed controls to the server's current record; FALSE when a write failed.
    bool GATHER();
    // GATHER, then commits the server; FALSE on failure.
    virtual bool COMMIT();
    // Discards the controls' changes and refills them from the record.
    void UNDO();
    // The data window's record moves (menu items and tool-bar buttons reach them by name):
    // changed controls are written first, then the controls show the new record.
    bool GOTOP();
    bool GOBOTTOM();
    bool SKIPNEXT();
    bool SKIPPREVIOUS();

protected:
    void installMenu() override;
    void destroyed() override;

private:
    void addSubForm(DATAWINDOW *sub) { m_subForms.push_back(sub); }
    bool move(const std::function<bool(gui::DataServer &)> &step);
    void removeSubForm(DATAWINDOW *sub);

    std::optional<gui::DialogTemplate> m_template;
    QStringList m_problems;
    QStackedWidget *m_stack = nullptr;
    std::unique_ptr<DATABROWSER> m_browser;
    std::vector<DATAWINDOW *> m_subForms;
    DATAWINDOW *m_subFormOf = nullptr;
    gui::FormBinding m_binding;
    ::DBSERVER *m_dbServer = nullptr;
    std::unique_ptr<gui::DbServerSource> m_dbSource;
    std::unique_ptr<dbf::Client> m_client;
    std::vector<QPointer<QWidget>> m_disabled;
    bool m_resizable = true;
};

class DATADIALOG : public DATAWINDOW
{
public:
    DATADIALOG(WINDOW *owner, const QString &templateName, bool modal = false);
    QString className() const override { return QStringLiteral("DATADIALOG"); }
};

// A grid of the bound server's rows for the browse view; columns are fields with widths
// in characters. The grid subsystem supplies the full browser; this one serves forms.
class DATACOLUMN
{
public:
    DATACOLUMN(rt::Symbol field, int widthChars, const QString &caption = {})
        : m_field(field), m_width(widthChars), m_caption(caption)
    {
    }
    rt::Symbol NAMESYM() const { return m_field; }
    int WIDTH() const { return m_width; }
    void WIDTH(int chars) { m_width = chars; }
    QString CAPTION() const { return m_caption.isEmpty() ? QString::fromStdString(m_field.name()) : m_caption; }
    void CAPTION(const QString &c) { m_caption = c; }

private:
    rt::Symbol m_field;
    int m_width;
    QString m_caption;
};

class DATABROWSER
{
public:
    explicit DATABROWSER(DATAWINDOW *owner);
    virtual ~DATABROWSER();
    QWidget *widget() const;
    void ADDCOLUMN(const DATACOLUMN &column);
    const std::vector<DATACOLUMN> &columns() const { return m_columns; }
    // Column width in pixels: characters times the font's average character width.
    int columnPixelWidth(int column) const;
    // The width column n (from 1) has on screen now, in pixels; 0 for no such column.
    int shownWidth(int n) const;
    // Where the user sees column n (from 1): its visual position from 1; 0 for no such column.
    int VISUALPOS(int n) const;
    // Called after the user resized or moved column n (from 1); the base does nothing.
    virtual void COLUMNRESIZE(int n);
    virtual void COLUMNMOVED(int n);
    // Re-reads the rows from the owner's server; a table server stays on its record and
    // its row is the current one.
    void REFRESH();
    int rowCount() const;
    QString cellText(int row, int column) const;

private:
    // A row the user chose (from 0): a table server goes to its record.
    void rowChosen(int row);

    DATAWINDOW *m_owner;
    std::vector<DATACOLUMN> m_columns;
    std::vector<long long> m_recnos; // record number of each row, for a table server
    QPointer<QWidget> m_table;
    bool m_layingOut = false; // widths set by the program are no user resize
};
