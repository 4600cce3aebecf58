// Packing a table in place for the shell's server registry: the table is opened
// exclusively and its records without the deleted ones are written to a new file in the
// data directory, which is renamed over the table (the engine's atomic replace).
#pragma once

#include <QString>

namespace framework {

enum class PackResult { Packed, Locked, Failed };

struct PackOutcome
{
    PackResult result = PackResult::Failed;
    QString detail; // the engine's reason when it failed
};

// Locked when another workstation (or another server of this process) has the table open.
PackOutcome packTable(const QString &tablePath);

} // namespace framework
