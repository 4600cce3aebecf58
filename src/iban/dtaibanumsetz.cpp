/*
 * Runs the IBAN or BIC conversion of the member or donor table as a guarded step with progress,
 * and reports its result. The two buttons lead to run, which opens the tables, describes the job
 * in a RunSpec and gives it to framework::runStep; the check decides whether the job may start,
 * the service calls convertTable and turns its result into notes, warnings and a failure text. The
 * first SHOW also reports runs that were cut off. These are found by table path and run name, so
 * both places take the name from textsOf.
 */
#include "iban/dtaibanumsetz.h"

#include "core/messagetext.h"
#include "data/bankdata.h"
#include "data/donortables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "framework/runstep.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"

#include <memory>
#include <optional>

namespace iban {

namespace {

const QString kCaption = QStringLiteral("SEPA-Nummern aus den Kontodaten erstellen");

const bool kRegistered = gui::registerWindowClassOf<DTAIBANUMSETZ>("DTAIBANUMSETZ") &&
                         gui::registerWindowClassOf<DTASPENDIBANUMSETZ>("DTASPENDIBANUMSETZ");

// The four runs: table and field.
struct RunTexts
{
    // Name of the order in which convertTable walks the table.
    const char *order;
    // Ends in a blank, which run trims off where the same text serves as the job's description.
    const char *progressCaption;
    // Ends in a blank because convertTable puts the person's name directly behind it.
    const char *prefix;
    // Identifies the run; a changed name would no longer match runs recorded under the old one.
    const char *runName;
};

// The first index is the table (members 0, donors 1), the second the field (IBAN 0, BIC 1), so the
// rows must keep this order. Donors with Target::Bic give runs[1][1], the run Spendbicumsetz. The
// captions and prefixes hold umlauts and are read as UTF-8; the order and run names are plain
// ASCII.
const RunTexts &textsOf(bool donors, Target target)
{
    // clang-format off
    static const RunTexts runs[2][2] = {
        {{"Miname", "IBAN-Nummern für Mitglied erstellen ", "IBAN-Nummer für Mitglied ", "Ibanumsetz"},
         {"Miname", "BIC für Mitglied erstellen ",          "BIC für Mitglied ",         "Bicumsetz"}},
        {{"Spname", "IBAN-Nummern für Spender erstellen ",  "IBAN-Nummer für Spender ",  "Spendibanumsetz"},
         {"Spname", "BIC für Spender erstellen ",           "BIC für Spender ",          "Spendbicumsetz"}},
    };
    // clang-format on
    return runs[donors ? 1 : 0][target == Target::Iban ? 0 : 1];
}

QString tableFile(bool donors)
{
    return donors ? data::tablePath<SPENDER>() : data::tablePath<MITGLIED>();
}

} // namespace

ConversionWindow::ConversionWindow(WINDOW *owner, bool donors) : form::DTAIBANUMSETZ_RZ(owner), m_donors(donors)
{
    CENTER();
}

void ConversionWindow::SHOW(int showState)
{
    form::DTAIBANUMSETZ_RZ::SHOW(showState);
    // The flag is set before the call, so a further SHOW while a message is open does not tell the
    // same runs again.
    if (!m_told) {
        m_told = true;
        tellCutOffRuns();
    }
}

void ConversionWindow::tellCutOffRuns()
{
    const QString lockPath = tableFile(m_donors);
    if (lockPath.isEmpty())
        return; // no table: the run refuses to start anyway
    // Both fields are asked for, since each has its own run name and either run may have been cut
    // off.
    for (const Target target : {Target::Iban, Target::Bic})
        framework::tellUnfinishedRuns(*this, kCaption, lockPath, QString::fromLatin1(textsOf(m_donors, target).runName),
                                      data::RunKind::Conversion);
}

const gui::HandlerTable &ConversionWindow::classHandlers()
{
    static const gui::HandlerTable table(&form::DTAIBANUMSETZ_RZ::classHandlers(),
                                         {
                                             {"PSHCANCEL", gui::on(&ConversionWindow::PSHCANCEL)},
                                             {"PSHUMSETZ", gui::on(&ConversionWindow::PSHUMSETZ)},
                                             {"PSHUMSETZ1", gui::on(&ConversionWindow::PSHUMSETZ1)},
                                         });
    return table;
}

// Does the whole job within this call. The lambdas capture the locals by reference, so persons,
// directory, bics and job must live until runStep has returned.
void ConversionWindow::run(Target target)
{
    const RunTexts &texts = textsOf(m_donors, target);
    std::unique_ptr<DBSERVER> persons;
    if (m_donors)
        persons = std::make_unique<SPENDER>();
    else
        persons = std::make_unique<MITGLIED>();
    // Stays null for the IBAN run; the check and the closing at the end take that as the sign that
    // no directory is needed.
    std::unique_ptr<BLZ> directory;
    if (target == Target::Bic)
        directory = std::make_unique<BLZ>();

    framework::RunSpec job;
    job.caption = kCaption;
    job.lockPath = QString::fromStdString(data::pathOf(*persons));
    // The BIC run reads the whole directory first: one it cannot read, or without bank codes
    // and BICs, would leave every payer with the placeholder.
    std::optional<data::BicDirectory> bics;
    // An empty text lets the run go on, any other text is the reason for refusing it. The order
    // matters: the person table must be open and have a file before the directory is read. The
    // check also fills bics, which the service uses later.
    job.check = [&]() -> QString {
        if (!persons->USED())
            return persons->ERRORMESSAGE();
        if (job.lockPath.isEmpty())
            return m_donors ? QStringLiteral("Die Spendertabelle hat keine Datei; es wurde nichts umgesetzt.")
                            : QStringLiteral("Die Mitgliedertabelle hat keine Datei; es wurde nichts umgesetzt.");
        // The IBAN is made from bank code and account alone, so the IBAN run is ready here.
        if (!directory)
            return {};
        if (!directory->USED())
            return directory->ERRORMESSAGE();
        bics = data::BicDirectory::read(*directory);
        if (!bics->problem().isEmpty())
            return bics->problem() + QStringLiteral("\nDie BIC wurden nicht erstellt, es wurde nichts geändert.");
        return {};
    };
    job.busyElsewhere =
        m_donors ? QStringLiteral("Die Kontodaten der Spender werden gerade an einem anderen Platz umgesetzt.")
                 : QStringLiteral("Die Kontodaten der Mitglieder werden gerade an einem anderen Platz umgesetzt.");
    job.runName = QString::fromLatin1(texts.runName);
    job.what = QString::fromUtf8(texts.progressCaption).trimmed();
    job.progressCaption = QString::fromUtf8(texts.progressCaption);
    // A table that did not open counts as 0 records here; the check then reports its error.
    job.progressTotal = persons->USED() ? persons->LASTREC() : 0;
    job.buttons = {m_PSHCANCEL, m_PSHUMSETZ, m_PSHUMSETZ1};
    // The rerun choice is not used: a repeated run goes over the whole table again, and payers who
    // already hold the value are counted as unchanged.
    job.service = [&](framework::RerunChoice, framework::RunProgress &progress) {
        const ConversionResult result =
            convertTable(*persons, QString::fromLatin1(texts.order), target, bics ? &*bics : nullptr,
                         QString::fromUtf8(texts.prefix), progress.callback());
        framework::RunOutcome outcome;
        outcome.notes << summaryText(result, target,
                                     m_donors ? QStringLiteral("Spender") : QStringLiteral("Mitglieder"));
        // The singular or plural verb follows the number of records written: 1 takes "ist", 0 or 5
        // take "sind". Both texts go into one arg call, so a percent sign with a digit in the
        // error message is not taken for a place to fill.
        if (!result.status.isOk())
            outcome.failure =
                (result.written == 1 ? QStringLiteral("Die Umsetzung wurde abgebrochen; %1 ist umgesetzt.\n%2")
                                     : QStringLiteral("Die Umsetzung wurde abgebrochen; %1 sind umgesetzt.\n%2"))
                    .arg(core::countOf(result.written, QStringLiteral("Datensatz"), QStringLiteral("Datensätze")),
                         dbf::germanMessage(result.status));
        // Locked records are a warning and no failure: the run went past them, and they can be
        // converted by a later run. They are listed even when the run also stopped with a failure.
        if (!result.lockedOut.isEmpty())
            outcome.warnings
                << (m_donors
                        ? QStringLiteral("Diese Spender werden gerade bearbeitet und wurden nicht umgesetzt:\n")
                        : QStringLiteral("Diese Mitglieder werden gerade bearbeitet und wurden nicht umgesetzt:\n")) +
                       result.lockedOut.join(QLatin1Char('\n'));
        return outcome;
    };
    static_cast<void>(framework::runStep(*this, job));
    // Reached after a refused run too, so each table is closed only if it was opened.
    if (persons->USED())
        data::closeRead(*persons); // committed by the run, or its failure shown
    if (directory && directory->USED())
        data::closeRead(*directory);
}

} // namespace iban
