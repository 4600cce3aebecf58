/*
 * Builds a table's index bag through an exchangeable builder and packs tables in place.
 * buildMissingBag hands the request to the installed builder, or to buildBagWithEngine when none
 * is set. The engine's build reads the table's records once per tag into a temporary bag and gives
 * it its real name only after the last tag succeeded. Engine errors pass through failed(), which
 * turns them into an outcome.
 */
#include "framework/bagbuilder.h"

#include "platform/dbf/cdx/rebuild.h"
#include "platform/dbf/engine/table.h"

#include <QFile>

#include <cstdio>

namespace framework {

namespace {

// Held inside a function, the builder exists by the first call, even one made during static
// initialisation. It starts empty, which means the engine's build.
BagBuilder &installed()
{
    static BagBuilder builder;
    return builder;
}

// Only Code::Locked is told apart; any other code becomes Failed. The engine's text goes into the
// detail in both cases.
BagBuildOutcome failed(const dbf::Status &st)
{
    const bool locked = st.code() == dbf::Code::Locked;
    return {locked ? BagBuildResult::Locked : BagBuildResult::Failed, QString::fromStdString(st.toString())};
}

} // namespace

void setBagBuilder(BagBuilder builder) { installed() = std::move(builder); }

BagBuildOutcome buildMissingBag(const BagBuildRequest &request, const TagStarted &tagStarted,
                                const BuildProgress &progress)
{
    if (installed())
        return installed()(request, tagStarted, progress);
    return buildBagWithEngine(request, tagStarted, progress);
}

BagBuildOutcome buildBagWithEngine(const BagBuildRequest &request, const TagStarted &tagStarted,
                                   const BuildProgress &progress)
{
    dbf::OpenOptions options;
    options.shared = false; // refuses while another workstation has the table open
    auto opened = dbf::Table::open(request.tablePath.toStdString(), options);
    if (!opened.isOk())
        return failed(opened.status());
    std::unique_ptr<dbf::Table> table = std::move(opened.value());

    std::vector<dbf::FieldDef> fields;
    for (const dbf::TableField &f : table->fields())
        fields.push_back({f.name, f.type, int(f.offset), int(f.length), int(f.decimals)});

    const std::string bagPath = request.bagPath.toStdString();
    const std::string temp = bagPath + ".tmp";
    // Clears what an interrupted build may have left; that there is usually nothing to remove does
    // not matter.
    std::remove(temp.c_str());
    dbf::cdx::Bag::Options bagOptions;
    bagOptions.fields = fields;
    auto created = dbf::cdx::Bag::create(temp, bagOptions);
    if (!created.isOk())
        return failed(created.status());
    std::unique_ptr<dbf::cdx::Bag> bag = std::move(created.value());

    // One buffer serves all reads, so the record pointer handed out is good only until the next
    // read.
    std::string buffer;
    const dbf::cdx::RecordReader read = [&](uint32_t recno, const uint8_t *&record) {
        dbf::Status st = table->readRecordAhead(recno, buffer);
        record = reinterpret_cast<const uint8_t *>(buffer.data());
        return st;
    };
    for (size_t i = 0; i < request.tags.size(); ++i) {
        if (tagStarted)
            tagStarted(i);
        const data::IndexInfo &tag = request.tags[i];
        // A tag that leaves createFlag open is built as if it were false.
        dbf::cdx::TagDefinition def{tag.tag, tag.keyText, {}, tag.createFlag.value_or(false), false};
        auto built = dbf::cdx::buildTag(*bag, def, fields, table->recordCount(), read, progress);
        // Two cases end here: an error status, and a value of false, which means the progress
        // callback cancelled. The bag is released before its file is removed, as some platforms
        // refuse to delete an open file.
        if (!built.isOk() || !built.value()) {
            bag.reset();
            std::remove(temp.c_str());
            if (!built.isOk())
                return failed(built.status());
            return {BagBuildResult::Cancelled, {}};
        }
    }
    // Released before the rename for the same reason: the file must no longer be held open.
    bag.reset();
    if (std::rename(temp.c_str(), bagPath.c_str()) != 0) {
        std::remove(temp.c_str());
        return {BagBuildResult::Failed, QStringLiteral("rename failed")};
    }
    // Set last, so the table is not marked as having an index before the bag stands under its
    // final name.
    table->setProductionIndexFlag(true);
    return {BagBuildResult::Built, {}};
}

// Shares the outcome type of the builds: Built here means that the table was packed.
BagBuildOutcome packTable(const QString &tablePath)
{
    dbf::OpenOptions options;
    options.shared = false;
    auto opened = dbf::Table::open(tablePath.toStdString(), options);
    if (!opened.isOk())
        return failed(opened.status());
    const dbf::Status st = opened.value()->pack();
    if (!st.isOk())
        return failed(st);
    return {BagBuildResult::Built, {}};
}

} // namespace framework
