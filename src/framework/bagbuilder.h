// Building a missing CDX index bag of a table with all its tags, for the shell's server
// registry. The build needs the table exclusively: when another workstation has it open
// the result says Locked and nothing is written. The bag is written to a temporary file in
// the data directory and renamed into place, so a bag is never half there.
//
// This is a hook: the default builds with the CDX engine directly from the table's
// records. Once DBSERVER has its order operations (SETORDERCONDITION, CREATEORDER) a
// builder over them can be installed with setBagBuilder without changing the registry.
#pragma once

#include "data/tableinfo.h"

#include <QString>

#include <functional>

namespace framework {

struct BagBuildRequest
{
    QString tablePath;            // the table's file
    QString bagPath;              // the bag to make (missing)
    std::vector<data::IndexInfo> tags; // in order: their order numbers
};

enum class BagBuildResult { Built, Locked, Cancelled, Failed };

struct BagBuildOutcome
{
    BagBuildResult result = BagBuildResult::Failed;
    QString detail; // the engine's reason when it failed
};

// Called before each tag is built (index into the request's tags).
using TagStarted = std::function<void(size_t tag)>;
// Called once per record and tag; FALSE cancels the build.
using BuildProgress = std::function<bool()>;
using BagBuilder =
    std::function<BagBuildOutcome(const BagBuildRequest &, const TagStarted &, const BuildProgress &)>;

// Builds through the installed builder (the engine's by default).
BagBuildOutcome buildMissingBag(const BagBuildRequest &request, const TagStarted &tagStarted,
                                const BuildProgress &progress);
// Installs a builder; an empty function puts the default back.
void setBagBuilder(BagBuilder builder);
// The default: exclusive open, every tag into a temporary bag, rename into place.
BagBuildOutcome buildBagWithEngine(const BagBuildRequest &request, const TagStarted &tagStarted,
                                   const BuildProgress &progress);

// Packs a table (drops the deleted records) in place: exclusive open, a new file beside the
// table renamed over it. Locked when another workstation has it open.
BagBuildOutcome packTable(const QString &tablePath);

} // namespace framework
