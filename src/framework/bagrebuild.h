// Rebuilding a table's index bags from its table class's index list, for the reindex of
// the shell: the table is opened exclusively and each bag is written anew with every
// listed tag in list order, into a temporary file in the data directory that is renamed
// over the old bag. So a bag that lacks a tag, keeps an outdated key expression or holds
// a tag nobody lists comes out as the table class states it; on any failure the old bag
// stays as it was.
#pragma once

#include "data/tableinfo.h"

#include <QString>

#include <functional>

namespace framework {

enum class RebuildResult { Rebuilt, Locked, Missing, Failed };

struct RebuildOutcome
{
    RebuildResult result = RebuildResult::Failed;
    QString detail; // the engine's reason (German) when it failed
};

// `tablePath` is the table's full path, `directory` the bags' directory (with or without
// a closing "/"). Locked when another workstation (or another server of this process) has
// the table open: nothing is touched then. Missing when there is no table file. `step`
// is called once per record and tag evaluated; FALSE cancels (Failed, old bags kept).
RebuildOutcome rebuildBags(const QString &tablePath, const QString &directory, data::IndexList indexes,
                           const std::function<bool()> &step = {});

} // namespace framework
