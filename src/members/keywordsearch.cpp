/*
 * Walks the member table once from the top and copies each matching member into the work table.
 * Field texts are put in upper case here, so the words must have been through searchWords first.
 * The first failure ends the run and is returned together with the number of rows appended until
 * then.
 */
#include "members/keywordsearch.h"

#include "data/membertables.h"
#include "data/records.h"
#include "platform/runtime/strings.h"

namespace members {

namespace {

using data::field;

QStringList memberFieldTexts(MITGLIED &members)
{
    QStringList texts;
    texts.reserve(int(kSearchedFields.size()));
    for (const char *name : kSearchedFields)
        texts << rt::UPPER(members.FIELDGET(field(name)).toString());
    return texts;
}

} // namespace

QStringList searchWords(const QStringList &editTexts)
{
    QStringList words;
    words.reserve(editTexts.size());
    for (const QString &t : editTexts)
        words << rt::ALLTRIM(rt::UPPER(t));
    return words;
}

// Every word must be found, each in whichever field: MEIER and BONN match a member with the NAME
// MEIER and the ORT BONN. An empty word list matches everyone.
bool matchesWords(const QStringList &words, const QStringList &fieldTexts)
{
    for (const QString &word : words) {
        bool found = false;
        for (const QString &text : fieldTexts) {
            if (text.contains(word)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

QString progressText(const QString &surname)
{
    return QStringLiteral("Mitglied ") + rt::RTRIM(surname) + QStringLiteral(" wird überprüft");
}

SearchRunResult runKeywordSearch(MITGLIED &members, MITHILF &work, const QStringList &words,
                                 const std::optional<QString> &club,
                                 const std::function<void(const QString &surname)> &advance)
{
    SearchRunResult result;
    // No value means no filter, while a blank club would select the members whose VEREIN is blank.
    const std::optional<QString> wantedClub = club ? std::optional<QString>(rt::ALLTRIM(*club)) : std::nullopt;
    // A failed GOTOP at the end of file means an empty table, which is a run with no hits and not
    // an error.
    if (!members.GOTOP() && !members.EOF_()) {
        result.status = members.STATUS();
        return result;
    }
    while (!members.EOF_()) {
        if (wantedClub && rt::ALLTRIM(data::text(members, "VEREIN")) != *wantedClub) {
            // A skip that fails stops the run as below, or it would end early unnoticed.
            if (!members.SKIP(1) && !members.EOF_()) {
                result.status = members.STATUS();
                return result;
            }
            continue;
        }
        if (advance)
            advance(data::text(members, "NAME"));
        if (matchesWords(words, memberFieldTexts(members))) {
            result.status = data::appendCopy(work, members, kCopiedFields);
            if (!result.status.isOk())
                return result;
            ++result.found;
        }
        if (!members.SKIP(1) && !members.EOF_()) {
            result.status = members.STATUS();
            return result;
        }
    }
    // Reached only after the whole table was read; the early returns above skip this commit.
    if (!work.COMMIT())
        result.status = work.STATUS();
    return result;
}

} // namespace members
