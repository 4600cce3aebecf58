/*
 * Runs each entry of a fixed list through the same sequence: open exclusively, empty, close,
 * rebuild the indexes. Whatever stops a table becomes its outcome, and the run goes on to the next
 * one. The exclusive mode is a process-wide setting, so it is on only while a table is being
 * opened. The outcomes keep the list's order, and the report is made from them afterwards without
 * touching the tables again.
 */
#include "admin/worktablepack.h"

#include "data/records.h"
#include "data/tablecatalogue.h"
#include "data/tableinfo.h"
#include "data/tables.h"
#include "framework/bagrebuild.h"
#include "platform/runtime/settings.h"

#include <QFileInfo>

namespace admin {

const std::vector<WorkTableTexts> &workTablesToPack()
{
    // The index texts are display only. The orders that get built come from the table catalogue,
    // so a text added here creates no index.
    static const std::vector<WorkTableTexts> tables = {
        {"GEBLIST",
         "Die Datei GEBLIST.DBF wird indiziert!",
         "Die Datei  GEBLIST.DBF wird gepackt!",
         {"Der Index GEBLIST.NTX  wird angelegt!", "Der Index GEBLIST2.NTX  wird angelegt!",
          "Der Index GEBLIST3.NTX  wird angelegt!"}},
        {"BEITHILF",
         "Die Datei BEITHILF.DBF wird indiziert!",
         "Die Datei BEITHILF.DBF  wird gepackt!",
         {"Der Index BEITHILF.NTX  wird angelegt!", "Der Index BEITKTO.NTX  wird angelegt!"}},
        {"BEITKASS",
         "Die Datei BEITKASS.DBF wird indiziert!",
         "Die Datei BEITKASS.DBF  wird gepackt!",
         {"Der Index BEITKASS.NTX  wird angelegt!"}},
        {"MITHILF",
         "Die Datei MITHILF.DBF wird indiziert!",
         "Die Datei MITHILF.DBF wird gepackt!",
         {"Der Index STRASSEN.NTX  wird angelegt!", "Der Index MITHILF.NTX  wird angelegt!"}},
    };
    return tables;
}

namespace {

WorkTablePackOutcome packOne(const WorkTableTexts &t, const std::function<void(const QString &, const QString &)> &show)
{
    const data::TableInfo &info = data::tableInfo(t.tableClass);
    // The outcome starts as Failed, so an early return needs to set the step only when the reason
    // is a different one.
    WorkTablePackOutcome outcome{QString::fromStdString(info.fileName), PackStep::Failed, {}};
    const auto say = [&](const char *file, const char *step) {
        if (show)
            show(QString::fromUtf8(file), QString::fromUtf8(step));
    };
    say(t.fileText, t.packText);
    QString path;
    QString directory;
    {
        // Exclusive opening is the guard: it is refused while anybody else has the table open.
        rt::settings().exclusive = true;
        std::shared_ptr<DBSHELLSERVER> table = data::createTableServer(t.tableClass);
        // Switched back before the result is looked at, so that no return below can leave later
        // table openings exclusive.
        rt::settings().exclusive = false;
        if (!table || !table->USED()) {
            // Only a lock counts as in use; any other reason for not opening stays a failure with
            // the table's own message.
            const dbf::Status st = table ? table->STATUS() : dbf::Status();
            outcome.step = st.code() == dbf::Code::Locked ? PackStep::InUse : PackStep::Failed;
            outcome.detail = table ? table->ERRORMESSAGE() : QString();
            return outcome;
        }
        // Path and index directory are read while the table is open, because the rebuild starts
        // after it has been closed and is given only these.
        path = QString::fromStdString(data::pathOf(*table));
        directory = QString::fromStdString(table->indexDirectory());
        if (!table->ZAP()) {
            outcome.detail = table->ERRORMESSAGE();
            data::closeRead(*table); // the zap failed: nothing to write
            return outcome;
        }
        if (!table->CLOSE()) {
            outcome.detail = table->ERRORMESSAGE();
            return outcome;
        }
    }
    // All index texts are shown before the single rebuild call: for GEBLIST three texts pass in a
    // row, then its orders are built together.
    for (const char *text : t.indexTexts)
        say(t.fileText, text);
    // Every order the table class declares, in one new bag.
    const framework::RebuildOutcome rebuilt = framework::rebuildBags(path, directory, info.indexes);
    switch (rebuilt.result) {
    case framework::RebuildResult::Rebuilt:
        outcome.step = PackStep::Packed;
        break;
    case framework::RebuildResult::Locked:
        outcome.step = PackStep::InUse;
        break;
    // The step keeps the Failed it started with; only the reason is added.
    default:
        outcome.detail = rebuilt.detail;
        break;
    }
    return outcome;
}

} // namespace

std::vector<WorkTablePackOutcome> packWorkTables(const std::function<void(const QString &, const QString &)> &show)
{
    std::vector<WorkTablePackOutcome> outcomes;
    for (const WorkTableTexts &t : workTablesToPack())
        outcomes.push_back(packOne(t, show));
    rt::settings().exclusive = false;
    return outcomes;
}

// Packed tables add no line, so four outcomes with one in use give a single line.
QString packReport(const std::vector<WorkTablePackOutcome> &outcomes)
{
    QStringList lines;
    for (const WorkTablePackOutcome &o : outcomes) {
        if (o.step == PackStep::InUse)
            lines << QStringLiteral("Die Datei %1 wird gerade an einem anderen Arbeitsplatz oder in einem anderen "
                                    "Fenster benutzt und wurde nicht gepackt.")
                         .arg(o.fileName);
        else if (o.step == PackStep::Failed)
            lines << QStringLiteral("Die Datei %1 konnte nicht gepackt werden: %2").arg(o.fileName, o.detail);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace admin
