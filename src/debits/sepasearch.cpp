// The search step of the SEPA runs and the member run's selection.
#include "debits/sepasearch.h"

#include "core/periodtext.h"
#include "data/records.h"
#include "data/wir.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

namespace debits {

namespace {

using data::date;
using data::failureOf;
using data::number;
using data::text;

// Caps the debits the box names one by one: of 23 refusals it lists 20 and closes with "… und 3
// weitere."
constexpr int kListedRefusals = 20;

} // namespace

// True means that the search can go on, not that a row was written: a refused debit also answers
// true, and only a failed write answers false. Callers should stop on false, with the reason
// already in `selection`.
bool appendCheckedDebit(DBSERVER &work, const SepaWorkRecord &record, PainVersion version, SepaSelection &selection)
{
    if (QString problem = debitProblem(record.debit, version); !problem.isEmpty()) {
        selection.refused << RefusedDebit{record.debit, problem};
        return true;
    }
    if (framework::WriteResult appended = appendSepaWorkRecord(work, record); !appended) {
        // A write can fail while its own status still reads ok; the failure is then taken from the
        // table, so that the ok status is not passed on as the search's result.
        selection.status = appended.status().isOk() ? failureOf(work, "BeitKass") : appended.status();
        return false;
    }
    ++selection.appended;
    return true;
}

bool appendCheckedDebit(SepaWorkBatch &work, const SepaWorkRecord &record, PainVersion version,
                        SepaSelection &selection)
{
    if (QString problem = debitProblem(record.debit, version); !problem.isEmpty()) {
        selection.refused << RefusedDebit{record.debit, problem};
        return true;
    }
    // A full batch is flushed inside `add` before the new record is queued, so a failure here can
    // concern rows queued earlier.
    if (dbf::Status queued = work.add(record); !queued.isOk()) {
        selection.status = queued;
        return false;
    }
    // Counts the row as queued. It may reach the table only with a later flush, so the number
    // stands for written rows only once the caller's last flush has succeeded.
    ++selection.appended;
    return true;
}

// Expects at least one refusal; an empty list would still give the plural sentence, with 0 in it.
QString refusedDebitsText(const QList<RefusedDebit> &refused)
{
    QString out = refused.size() == 1
                      ? QStringLiteral("1 Lastschrift wurde nicht übernommen und wird nicht eingezogen:\n")
                      : QStringLiteral("%1 Lastschriften wurden nicht übernommen und werden nicht eingezogen:\n")
                            .arg(refused.size());
    const qsizetype shown = std::min<qsizetype>(refused.size(), kListedRefusals);
    for (qsizetype i = 0; i < shown; ++i) {
        const RefusedDebit &r = refused[i];
        out += QStringLiteral("\n%1 (Nr. %2): %3").arg(personLabel(r.debit)).arg(r.debit.personNumber).arg(r.reason);
    }
    if (refused.size() > shown)
        out += QStringLiteral("\n… und %1 weitere.").arg(refused.size() - shown);
    out += QStringLiteral("\n\nBitte die Bankdaten und Mandate dieser Personen prüfen.");
    return out;
}

QString readCreditorId()
{
    WIR wir;
    QString id;
    // An open but empty table leaves the id empty, just as one that did not open.
    if (wir.USED() && !wir.EOF_())
        id = rt::ALLTRIM(text(wir, "GLAEUID"));
    data::closeRead(wir);
    return id;
}

std::optional<int> billingYear(const QString &text)
{
    const QString trimmed = rt::ALLTRIM(text);
    // The length is tested after trimming, so " 2025 " goes on to the parser while "25" and
    // "02025" end here.
    if (trimmed.size() != 4)
        return std::nullopt;
    const std::optional<core::Period> year = core::parsePeriod(core::PeriodKind::Year, trimmed.toStdString());
    return year ? std::optional<int>(year->year) : std::nullopt;
}

bool memberDueInYear(const rt::Date &entry, int year)
{
    // Only the year counts: someone who joined on 31 December 2025 is due for 2025, but not for
    // 2024.
    return entry.year() <= year;
}

QString memberNobodyFoundText(const SepaSelection &s, const SepaSearchInput &input)
{
    const QString start = QStringLiteral("Es gibt keine Lastschriften: ");
    // The counts narrow step by step, so the first one that is zero names the filter that left
    // nobody. The last text blames the amounts without testing for them: it holds only for a
    // search that neither failed nor appended or refused a debit.
    if (s.bankDebitMembers == 0)
        return start + QStringLiteral("Kein Mitglied zahlt per Lastschrift (Kassierer „BLA“).");
    if (s.dueMembers == 0)
        return start + (s.bankDebitMembers == 1
                            ? QStringLiteral("Das Mitglied, das per Lastschrift zahlt, ist erst nach %1 eingetreten.")
                                  .arg(input.year)
                            : QStringLiteral("Die %1 Mitglieder, die per Lastschrift zahlen, sind alle erst nach %2 "
                                             "eingetreten.")
                                  .arg(s.bankDebitMembers)
                                  .arg(input.year));
    return start +
           (s.dueMembers == 1
                ? QStringLiteral("Das Mitglied, das per Lastschrift zahlt und bis %1 eingetreten ist, hat keinen "
                                 "Jahresbeitrag über 0,00 EUR.")
                      .arg(input.year)
                : QStringLiteral(
                      "Keines der %1 Mitglieder, die per Lastschrift zahlen und bis %2 eingetreten sind, hat "
                      "einen Jahresbeitrag über 0,00 EUR.")
                      .arg(s.dueMembers)
                      .arg(input.year)) +
           QStringLiteral("\nDieser Lauf zieht den Jahresbeitrag im Feld BEITRAG von Mitglied.dbf ein, das kein "
                          "Fenster bearbeitet; der „Beitrag:“ in „Mitgliedsdaten bearbeiten“ (Feld BEITEURO) zählt "
                          "hier nicht.");
}

SepaSelection selectMemberDebits(DBSERVER &members, DBSERVER &work, const SepaSearchInput &input,
                                 const SepaProgressStep &step)
{
    SepaSelection selection;
    if (!members.USED() || !members.SETORDER(rt::Value(QStringLiteral("Miname")))) {
        selection.status = failureOf(members, "Mitglied");
        return selection;
    }
    // Takes the year as typed, while the due test uses the numeric `input.year`.
    const QString periodText = QStringLiteral("Jahresbeitrag ") + input.yearText;
    // A move that fails stops the search, or it would end early unnoticed.
    const auto failed = [&] {
        selection.status = failureOf(members, "Mitglied");
        return selection;
    };
    // A false answer at the end of the table is no failure: an empty table gives an empty
    // selection with an ok status.
    if (!members.GOTOP() && !members.EOF_())
        return failed();
    // One member; false when his record could not be appended.
    const auto visit = [&]() -> bool {
        // Read ahead of the filters because the progress text names each member visited, including
        // those then passed over.
        const QString surname = text(members, "NAME");
        if (step)
            step(QStringLiteral("Mitglied ") + rt::RTRIM(surname) + QStringLiteral(" wird überprüft"));
        if (rt::UPPER(rt::ALLTRIM(text(members, "KASSIERER"))) != QLatin1String("BLA"))
            return true;
        // Each count is raised before the next filter. With 5 BLA members, 3 of them due and no
        // amount above zero, the counts are 5 and 3, and memberNobodyFoundText gives its last
        // reason.
        ++selection.bankDebitMembers;
        if (!memberDueInYear(date(members, "EINTR"), input.year))
            return true;
        ++selection.dueMembers;
        const rt::Decimal amount = number(members, "BEITRAG");
        // Zero and negative amounts are passed over silently; they do not appear among the refused
        // debits.
        if (amount.sign() <= 0)
            return true;
        SepaWorkRecord record;
        SepaDebit &d = record.debit;
        d.personNumber = number(members, "LFD_NR_PER").toLongLong();
        d.name = sepaSurname(rt::RTRIM(surname));
        d.firstName = sepaFirstName(rt::RTRIM(text(members, "VORNAME")));
        d.amount = amount;
        d.mandateId = rt::RTRIM(text(members, "MANDATSID"));
        d.mandateDate = date(members, "MANDATAB");
        d.creditorId = input.creditorId;
        d.iban = rt::ALLTRIM(text(members, "IBAN"));
        d.bic = rt::ALLTRIM(text(members, "BIC"));
        d.runDate = input.runDate;
        // Only stored beside the debit. The amount collected comes from BEITRAG: with BEITRAG 60
        // and BEITEURO 48, the row's BEITOFFEN, which readDebit takes as the amount, is 60.
        record.euro = number(members, "BEITEURO");
        record.collection = input.collection;
        record.sequenceText = input.sequenceText;
        record.periodText = periodText;
        // `period` of the debit stays empty here, so workRecordFields leaves BEITJAHR out and the
        // year reaches the row only through the period text.
        return appendCheckedDebit(work, record, input.version, selection);
    };
    while (!members.EOF_()) {
        // The failed append has already put its status into `selection`; calling `failed` here
        // would replace it with one from the member table.
        if (!visit())
            return selection;
        if (!members.SKIP(1) && !members.EOF_())
            return failed();
    }
    return selection;
}

} // namespace debits
