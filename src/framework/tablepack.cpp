/*
 * Opens a table for exclusive use, packs it and folds the engine's status into one of three
 * outcomes.
 */
#include "framework/tablepack.h"

#include "platform/dbf/engine/table.h"

namespace framework {

PackOutcome packTable(const QString &tablePath)
{
    dbf::OpenOptions options;
    options.shared = false; // refused while the table is open elsewhere
    auto opened = dbf::Table::open(tablePath.toStdString(), options);
    if (!opened.isOk()) {
        // Only a lock met while opening counts as Locked; an error from pack() is Failed whatever
        // its code.
        const bool locked = opened.status().code() == dbf::Code::Locked;
        return {locked ? PackResult::Locked : PackResult::Failed, QString::fromStdString(opened.status().toString())};
    }
    const dbf::Status st = opened.value()->pack();
    if (!st.isOk())
        return {PackResult::Failed, QString::fromStdString(st.toString())};
    return {PackResult::Packed, {}};
}

} // namespace framework
