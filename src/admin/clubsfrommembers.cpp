/*
 * Walks the members table once and appends a VEREINE record for each club value that is not yet
 * known. A set of trimmed keys, loaded from VEREINE before the walk and extended after each
 * successful save, decides what is new, so the clubs are read only once. Whether the members table
 * has a PFARREI field settles which column is compared, KURZ or NAME. A failed save ends the walk,
 * and the result then carries both the failure and the count of clubs added before it.
 */
#include "admin/clubsfrommembers.h"

#include "data/membertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "framework/recordsave.h"
#include "platform/runtime/strings.h"

#include <QSet>

namespace admin {

namespace {

constexpr int kClubNameWidth = 30;

} // namespace

ClubsFromMembersResult clubsFromMembers(const std::function<void(const QString &)> &step)
{
    ClubsFromMembersResult result;
    MITGLIED members;
    VEREINE clubs;
    if (!members.USED()) {
        result.written = framework::WriteResult::failedOn(members);
        return result;
    }
    if (!clubs.USED()) {
        result.written = framework::WriteResult::failedOn(clubs);
        return result;
    }
    const bool byKey = members.FIELDPOS(data::field("PFARREI")) > 0;
    const char *clubField = byKey ? "KURZ" : "NAME";
    QSet<QString> known;
    for (bool moved = clubs.GOTOP(); moved && !clubs.EOF_(); moved = clubs.SKIP(1))
        known.insert(rt::ALLTRIM(clubs.FIELDGET(data::field(clubField)).toString()));
    // Without the bag the members come in record order.
    static_cast<void>(members.SETORDER(rt::Value(QStringLiteral("MiName"))));
    for (bool moved = members.GOTOP(); moved && !members.EOF_(); moved = members.SKIP(1)) {
        if (step)
            step(QStringLiteral("Mitglied ") + rt::RTRIM(members.FIELDGET(data::field("VORNAME")).toString()) +
                 QLatin1Char(' ') + rt::RTRIM(members.FIELDGET(data::field("NAME")).toString()) +
                 QStringLiteral(" wird überprüft"));
        const QString clubName = members.FIELDGET(data::field("VEREIN")).toString();
        // Only a key built from VEREIN is cut to the width; a numbered or short PFARREI key is
        // taken as it stands, and NAME is given the full text below.
        const QString key = byKey ? members.FIELDGET(data::field("PFARREI")).toString() : clubName.left(kClubNameWidth);
        const QString trimmed = rt::ALLTRIM(key);
        if (trimmed.isEmpty() || known.contains(trimmed))
            continue;
        result.written = framework::saveRecord(clubs, 0, [&](DBSERVER &s) {
            if (byKey)
                if (framework::WriteResult r = framework::putField(s, "KURZ", rt::Value(key)); !r)
                    return r;
            return framework::putField(s, "NAME", rt::Value(clubName));
        });
        if (!result.written)
            break;
        // Entered only once the record is saved, so later members of the same club are skipped.
        // With TSV already in VEREINE and members naming TSV, SVN and SVN, one club is added.
        known.insert(trimmed);
        ++result.added;
    }
    data::closeRead(members);
    data::closeRead(clubs); // committed club by club
    return result;
}

} // namespace admin
