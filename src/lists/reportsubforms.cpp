/*
 * Shows the work tables GEBLIST, MITHILF and BEITHILF in sub-windows with fixed columns. Each
 * constructor passes its column list and a function that opens its table to SubFormBinding::bind,
 * which prefers the server handed in and opens a table of its own when there is none. Both
 * destroyed() and the destructor call unbind, so unbind has to stand being called twice. The field
 * accessors of ALTABSUBFORM work on whatever server the window holds at that moment.
 */
#include "lists/reportsubforms.h"

#include "data/duestables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "platform/gui/windowclasses.h"

namespace lists {

namespace {

const QString kCaption = QStringLiteral("Datenfenstertitel");

// Registration happens during static initialization. The chain stops at the first false, which
// would leave the names after it unregistered.
const bool kRegistered = gui::registerWindowClassOf<ALTABSUBFORM>("ALTABSUBFORM") &&
                         gui::registerWindowClassOf<ALTBISSUBFORM>("ALTBISSUBFORM") &&
                         gui::registerWindowClassOf<ALTVONBISSUBFORM>("ALTVONBISSUBFORM") &&
                         gui::registerWindowClassOf<KASSIERSUBFORM>("KASSIERSUBFORM") &&
                         gui::registerWindowClassOf<SCHULDENSUBFORM>("SCHULDENSUBFORM");

// Handed to bind as a function rather than as a finished table, so nothing is opened when the
// caller brings a server.
template <class Table> std::unique_ptr<DBSERVER> openTable()
{
    return std::make_unique<Table>();
}

} // namespace

void SubFormBinding::bind(DTAWINDOW &window, DBSERVER *server,
                          const std::function<std::unique_ptr<DBSERVER>()> &openOwn,
                          std::initializer_list<SubFormColumn> columns)
{
    window.CAPTION(kCaption);
    if (!server) {
        m_own = openOwn();
        // If the table did not open, the window gets no server but still its columns, and m_own
        // keeps the object until unbind.
        server = m_own->USED() ? m_own.get() : nullptr;
    }
    if (server)
        window.USE(server);
    auto browser = std::make_unique<DATABROWSER>(&window);
    for (const SubFormColumn &c : columns)
        browser->ADDCOLUMN(DATACOLUMN(rt::Symbol(c.field), c.widthChars, QString::fromUtf8(c.caption)));
    // The columns must be added before this move, which hands the browser to the window and leaves
    // the local pointer empty.
    window.BROWSER(std::move(browser));
    window.VIEWTABLE();
}

void SubFormBinding::unbind(DTAWINDOW &window)
{
    // The window lets go of the server first; the other way round it would still point to a table
    // already closed and deleted. A server passed in by the caller is detached but not closed, as
    // m_own is empty then. A second call finds m_own empty too and has nothing to close.
    window.USE(static_cast<::DBSERVER *>(nullptr));
    if (m_own)
        static_cast<void>(m_own->CLOSE()); // the window is gone: nobody is left to tell
    m_own.reset();
}

} // namespace lists

ALTABSUBFORM::ALTABSUBFORM(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::ALTABSUBFORM(owner, controlId)
{
    // The :: names the type, because inside the class the plain name means the member function
    // called here.
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_ALTABSUBFORM"), QStringLiteral("Datenfenstertitel")));
    m_binding.bind(*this, server, lists::openTable<GEBLIST>,
                   {{"VORNAME", "Vorname:", 24}, {"NAME", "Name:", 22}, {"ALTER1", "Alter:", 8}});
}

// Covers a window deleted without destroyed() having run. The base window is still intact in this
// body, so it can be detached.
ALTABSUBFORM::~ALTABSUBFORM()
{
    m_binding.unbind(*this);
}

void ALTABSUBFORM::destroyed()
{
    // The base class handles the event while the server is still attached; the table goes
    // afterwards.
    DTAWINDOW::destroyed();
    m_binding.unbind(*this);
}

rt::Value ALTABSUBFORM::VORNAME() const
{
    return field(rt::Symbol("VORNAME"));
}

bool ALTABSUBFORM::VORNAME(const rt::Value &value)
{
    return putField(rt::Symbol("VORNAME"), value);
}

rt::Value ALTABSUBFORM::NAME() const
{
    return field(rt::Symbol("NAME"));
}

bool ALTABSUBFORM::NAME(const rt::Value &value)
{
    return putField(rt::Symbol("NAME"), value);
}

rt::Value ALTABSUBFORM::ALTER1() const
{
    return field(rt::Symbol("ALTER1"));
}

bool ALTABSUBFORM::ALTER1(const rt::Value &value)
{
    return putField(rt::Symbol("ALTER1"), value);
}

// Without a server the result is a default-constructed value, not an error.
rt::Value ALTABSUBFORM::field(rt::Symbol name) const
{
    gui::DataServer *s = SERVER();
    return s ? s->fieldGet(name) : rt::Value();
}

// Writes and commits in one go. False means no server, a refused write, which is then not
// committed, or a failed commit.
bool ALTABSUBFORM::putField(rt::Symbol name, const rt::Value &value)
{
    gui::DataServer *s = SERVER();
    return s && s->fieldPut(name, value) && s->commit();
}

KASSIERSUBFORM::KASSIERSUBFORM(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::KASSIERSUBFORM(owner, controlId)
{
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_KASSIERSUBFORM"), QStringLiteral("Datenfenstertitel")));
    // The numbers are column widths in characters, the first texts field names that have to exist
    // in MITHILF.
    m_binding.bind(*this, server, lists::openTable<MITHILF>,
                   {{"NAME", "Name:", 21},
                    {"VORNAME", "Vorname:", 14},
                    {"STRASSE", "Strasse:", 19},
                    {"PLZ", "Plz:", 7},
                    {"ORT", "Ort:", 17}});
}

KASSIERSUBFORM::~KASSIERSUBFORM()
{
    m_binding.unbind(*this);
}

void KASSIERSUBFORM::destroyed()
{
    DTAWINDOW::destroyed();
    m_binding.unbind(*this);
}

SCHULDENSUBFORM::SCHULDENSUBFORM(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::SCHULDENSUBFORM(owner, controlId)
{
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_SCHULDENSUBFORM"), QStringLiteral("Datenfenstertitel")));
    // BEITHILF supplies the rows here, so the list shows the booked dues beside the part still
    // open.
    m_binding.bind(
        *this, server, lists::openTable<BEITHILF>,
        {{"NAME", "Name:", 13}, {"VORNAME", "Vorname:", 12}, {"BEITEURO", "Beitrag:", 7}, {"BEITOFFEN", "Offen:", 9}});
}

SCHULDENSUBFORM::~SCHULDENSUBFORM()
{
    m_binding.unbind(*this);
}

void SCHULDENSUBFORM::destroyed()
{
    DTAWINDOW::destroyed();
    m_binding.unbind(*this);
}
