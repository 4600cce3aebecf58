/*
 * Rewrites the index bags of one table from its index list. The list is normalised and grouped
 * into one plan per bag, the table is opened exclusively, and the bags are written one after the
 * other from its records. The first failure or cancel ends the run; bags finished before it keep
 * their new content.
 */
#include "framework/bagrebuild.h"

#include "data/indexlist.h"
#include "data/tablecreate.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/table.h"
#include "platform/runtime/cp1252.h"

#include <QFileInfo>

#include <vector>

namespace framework {

RebuildOutcome rebuildBags(const QString &tablePath, const QString &directory, data::IndexList indexes,
                           const std::function<bool()> &step)
{
    // The list was passed by value, so normalising it leaves the caller's copy alone.
    data::normaliseIndexList(indexes, ".cdx");
    const std::vector<data::BagPlan> plan = data::bagPlansOf(indexes);
    const std::string table = dbf::resolvePathNoCase(tablePath.toStdString());
    if (table.empty() || !QFileInfo::exists(QString::fromStdString(table)))
        return {RebuildResult::Missing, {}};
    // With nothing to build the table is not opened, so the result is Rebuilt even while someone
    // else has it in use.
    if (plan.empty())
        return {RebuildResult::Rebuilt, {}};

    dbf::OpenOptions options;
    options.shared = false; // the whole table to ourselves, or nothing happens
    auto opened = dbf::Table::open(table, options);
    if (!opened.isOk()) {
        const dbf::Code code = opened.status().code();
        // Both codes mean that exclusive use was refused, so the caller can tell a table in use
        // from a damaged one.
        const bool locked = code == dbf::Code::Locked || code == dbf::Code::NotExclusive;
        return {locked ? RebuildResult::Locked : RebuildResult::Failed, dbf::germanMessage(opened.status())};
    }
    dbf::Table &t = *opened.value();
    std::string dir = directory.toStdString();
    // Without a directory the bags belong beside the table: for "/daten/X.DBF" that is "/daten",
    // to which the separator is added below.
    if (dir.empty())
        dir = QFileInfo(QString::fromStdString(table)).path().toStdString();
    dir = data::withTrailingSeparator(dir);
    const auto fields = dbf::cdx::keyFields(t.fields());
    const dbf::cdx::Progress progress = step ? dbf::cdx::Progress(step) : dbf::cdx::Progress();

    for (const data::BagPlan &bag : plan) {
        // An existing bag is replaced under the spelling it has on disk.
        const std::string path = dir + data::findFileNoCase(dir, bag.fileName).value_or(bag.fileName);
        const dbf::Result<bool> built = dbf::cdx::writeBagFile(
            path, bag.tags, fields, t.recordCount(), dbf::cdx::tableBlockReader(t), t.recordLength(), progress);
        if (!built.isOk())
            return {RebuildResult::Failed, dbf::germanMessage(built.status())};
        // A cancel by the step callback. The empty detail sets it apart from an engine failure,
        // which brings a message.
        if (!built.value())
            return {RebuildResult::Failed, {}};
        // Only the production bag is announced in the table itself, and only after it has been
        // written.
        if (data::isProductionBag(bag, table)) {
            const dbf::Status st = t.setProductionIndexFlag(true);
            if (!st.isOk())
                return {RebuildResult::Failed, dbf::germanMessage(st)};
        }
    }
    return {RebuildResult::Rebuilt, {}};
}

} // namespace framework
