#include "members/keywordsearch.h"

#include "data/membertables.h"
#include "framework/tablewrite.h"
#include "platform/runtime/strings.h"

namespace members {

namespace {

rt::Value field(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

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
    const std::optional<QString> wantedClub = club ? std::optional<QString>(rt::ALLTRIM(*club)) : std::nullopt;
    if (!members.GOTOP() && !members.EOF_()) {
        result.status = members.STATUS();
        return result;
    }
    while (!members.EOF_()) {
        if (wantedClub && rt::ALLTRIM(members.FIELDGET(field("VEREIN")).toString()) != *wantedClub) {
            // A skip that fails stops the run as below, or it would end early unnoticed.
            if (!members.SKIP(1) && !members.EOF_()) {
                result.status = members.STATUS();
                return result;
            }
            continue;
        }
        if (advance)
            advance(members.FIELDGET(field("NAME")).toString());
        if (matchesWords(words, memberFieldTexts(members))) {
            if (!work.APPEND()) {
                result.status = work.STATUS();
                return result;
            }
            for (const char *name : kCopiedFields) {
                if (work.FIELDPUT(field(name), members.FIELDGET(field(name))).isNil()) {
                    result.status = framework::failureOf(work, std::string("field not written: ") + name,
                                                         dbf::Code::InvalidArgument);
                    return result;
                }
            }
            ++result.found;
        }
        if (!members.SKIP(1) && !members.EOF_()) {
            result.status = members.STATUS();
            return result;
        }
    }
    if (!work.COMMIT())
        result.status = work.STATUS();
    return result;
}

} // namespace members
