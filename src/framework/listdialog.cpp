/*
 * Provides the shared steps of list dialogs: a registry of print forms, values passed through the
 * global store, and an extract of one club's addresses. chosenClub gets the club from the form,
 * extractClub copies its members or donors into the GEBLIST work table, and print starts a form
 * found by its class name. The table and the run stay held after extractClub returns, so the rows
 * remain available for printing. releaseClubExtract gives both back, at the latest from the
 * destructor.
 */
#include "framework/listdialog.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "data/wir.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textbox.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/strings.h"

#include <map>

namespace framework {

namespace {

std::map<QString, PrintFormRunner> &printForms()
{
    // Created at the first call, so forms can register during static initialisation in whatever
    // order that happens.
    static std::map<QString, PrintFormRunner> forms;
    return forms;
}

const QString kBoxCaption = QStringLiteral("Achtung");

} // namespace

PrintFormRunner registerPrintForm(const QString &className, PrintFormRunner runner)
{
    // Upper case makes names independent of spelling, so "Liste" and "LISTE" share a slot.
    // Indexing creates an empty slot for a new name, so its first registration answers an empty
    // runner. A caller can register the returned runner again to restore it.
    PrintFormRunner &slot = printForms()[className.toUpper()];
    PrintFormRunner previous = std::move(slot);
    slot = std::move(runner);
    return previous;
}

PrintFormRunner printFormRunner(const QString &className)
{
    // Uses find instead of indexing, so asking for an unknown form does not add an entry.
    const auto it = printForms().find(className.toUpper());
    return it == printForms().end() ? PrintFormRunner() : it->second;
}

bool runPrintForm(const QString &className, const QString &documentName, WINDOW *owner, int extra)
{
    // Working on a copy keeps the runner alive even if the registry entry is replaced while it
    // runs. A name registered with an empty runner counts as missing.
    const PrintFormRunner runner = printFormRunner(className);
    if (!runner) {
        ERRORBOX(owner, QStringLiteral("Die Druckform %1 ist nicht vorhanden.").arg(className)).SHOW();
        return false;
    }
    return runner(documentName, owner, extra);
}

void handOver(const char *name, const rt::Value &value)
{
    SETGLOBAL(rt::Symbol(name), value);
}

rt::Value handedOver(const char *name)
{
    return GETGLOBAL(rt::Symbol(name));
}

int labelRowsFromWir()
{
    WIR wir;
    // A table that cannot be opened gives 0, which disableMissingPlaces turns into no place
    // enabled.
    const int rows = wir.USED() ? int(data::number(wir, "LIZ34").toLongLong()) : 0;
    data::closeRead(wir);
    return rows;
}

void disableMissingPlaces(WINDOW &window, int places)
{
    for (int n = 1; n <= 24; ++n) {
        CONTROL *place = window.control(QStringLiteral("RADIOBUTTON%1").arg(n));
        if (!place)
            continue;
        // With 8 places, buttons 1 to 8 are enabled and 9 to 24 disabled. Enabling is needed too,
        // because an earlier call with a smaller number may have disabled them.
        if (n > places)
            place->DISABLE();
        else
            place->ENABLE();
    }
}

void ListDialog::fillSortChoice(COMBOBOX &combo, const QStringList &texts)
{
    std::vector<gui::ListItem> items;
    for (const QString &t : texts)
        items.push_back({t, rt::Value(t)});
    combo.FILLUSING(items);
    // Item numbers count from 1, so this preselects the first text.
    combo.CURRENTITEMNO(1);
}

std::optional<QString> ListDialog::chosenClub()
{
    // A dialog without a club list is treated like an empty choice and gets the same warning. The
    // club is answered untrimmed; extractClubRows trims it for its comparison.
    const QString club = m_choice.clubs ? m_choice.clubs->VALUE().toString() : QString();
    if (rt::ALLTRIM(club).isEmpty()) {
        WARNINGBOX(&m_window, kBoxCaption, kNoClubText).SHOW();
        return std::nullopt;
    }
    return club;
}

bool ListDialog::print(const QString &formClass, const QString &documentName, int extra)
{
    // The form gets the dialog's owner, not the dialog itself, as its owner.
    return runPrintForm(formClass, documentName, m_window.OWNER(), extra);
}

dbf::Status extractClubRows(DBSERVER &source, const QString &nameOrder, DBSERVER &geblist, const QString &club)
{
    const QString wanted = rt::ALLTRIM(club);
    // Without the tag (a bag not yet built) the rows come in record order.
    const bool sorted = source.SETORDER(rt::Value(nameOrder));
    // SETORDER may fail with a good status, which means only that the order is missing; a bad
    // status ends the extract. GOTOP failing at the end of the file is just an empty table, which
    // gives no rows and no error.
    if ((!sorted && !source.STATUS().isOk()) || (!source.GOTOP() && !source.EOF_()))
        return source.STATUS();
    while (!source.EOF_()) {
        if (rt::ALLTRIM(data::text(source, "VEREIN")) == wanted) {
            // The first failed append ends the copying, and its status goes back to the caller.
            if (dbf::Status s = data::appendCopy(geblist, source, {"NAME", "VORNAME", "PLZ", "ORT", "STRASSE"});
                !s.isOk())
                return s;
        }
        // SKIP also fails on reaching the end, so only a failure before the end is an error.
        if (!source.SKIP(1) && !source.EOF_())
            return source.STATUS();
    }
    return dbf::Status::ok();
}

bool ListDialog::extractClub(const QString &club, bool donors)
{
    // The table stays open while the lock is held, so no pack replaces the file beneath it.
    if (!m_clubTable)
        m_clubTable = std::make_unique<GEBLIST>();
    DBSERVER &geblist = *m_clubTable;
    // Dropping the object after a failed opening lets the next call try afresh.
    if (!geblist.USED()) {
        ERRORBOX(&m_window, geblist.ERRORMESSAGE()).SHOW();
        m_clubTable.reset();
        return false;
    }
    // Asked first so that nothing is started while another user holds the table. The lock can
    // still be taken between this test and the run, hence the second check for Locked below.
    if (m_clubExtract.inUseElsewhere(geblist)) {
        WARNINGBOX(&m_window, kBoxCaption, WorkTableRun::inUseText(geblist)).SHOW();
        return false;
    }
    const dbf::Status status = m_clubExtract.run(geblist, [&](DBSERVER &work) {
        if (donors) {
            SPENDER source;
            if (!source.USED())
                return source.STATUS();
            // The status is saved before the source closes, so closing cannot change the result.
            dbf::Status s = extractClubRows(source, QStringLiteral("Spname"), work, club);
            data::closeRead(source);
            return s;
        }
        MITGLIED source;
        if (!source.USED())
            return source.STATUS();
        dbf::Status s = extractClubRows(source, QStringLiteral("Miname"), work, club);
        data::closeRead(source);
        return s;
    });
    if (!status.isOk()) {
        if (status.code() == dbf::Code::Locked)
            WARNINGBOX(&m_window, kBoxCaption, WorkTableRun::inUseText(geblist)).SHOW();
        else
            ERRORBOX(&m_window, dbf::germanMessage(status)).SHOW();
        return false;
    }
    return true;
}

void ListDialog::releaseClubExtract()
{
    // The run is released first, while its table is still open; only then is the table closed and
    // destroyed.
    m_clubExtract.release();
    if (m_clubTable)
        data::closeRead(*m_clubTable); // the run committed its rows
    m_clubTable.reset();
}

ListDialog::~ListDialog()
{
    releaseClubExtract();
}

} // namespace framework
