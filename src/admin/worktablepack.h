// Emptying the four work tables (GebList, Beithilf, BeitKass, Mithilf) and rebuilding every
// order their table classes declare. A table is emptied only while this program has it to
// itself (opened exclusively); a table another window or workstation has open is left as
// it is and reported. A missing table is created first, then emptied and indexed.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace admin {

enum class PackStep { Packed, InUse, Failed };

struct WorkTablePackOutcome
{
    QString fileName; // "GebList.dbf"
    PackStep step = PackStep::Failed;
    QString detail; // the table's reason when it failed
};

// One work table of the pack: its class and the texts the dialog shows for it.
struct WorkTableTexts
{
    const char *tableClass;
    const char *fileText;                 // while the table is processed
    const char *packText;                 // before it is emptied
    std::vector<const char *> indexTexts; // before each index
};

// The tables in the order they are processed, with their texts.
const std::vector<WorkTableTexts> &workTablesToPack();

// Empties and re-indexes every work table of workTablesToPack(); `show` gets the dialog's
// two texts at each step (may be empty). The process-wide open mode is shared afterwards.
std::vector<WorkTablePackOutcome>
packWorkTables(const std::function<void(const QString &, const QString &)> &show = {});

// The message after a pack that left tables alone or failed on them; empty when all went well.
QString packReport(const std::vector<WorkTablePackOutcome> &outcomes);

} // namespace admin
