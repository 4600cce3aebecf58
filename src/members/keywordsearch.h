// The keyword search over the member table: which members match one, two or three words,
// and the run that copies them into the member work table. No windows here; the search
// windows read the words and the club from their controls and call these.
#pragma once

#include "platform/dbf/status.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class MITGLIED;
class MITHILF;

namespace members {

// The member fields a word is looked for in, in the order they are tested.
inline constexpr std::array<const char *, 9> kSearchedFields = {"NAME",  "VORNAME", "ORT", "STRASSE", "GEBORT",
                                                                "KASSE", "BLZ",     "PLZ", "FUNKTION"};
// The member fields copied into a work row, in this order; every other field stays empty.
inline constexpr std::array<const char *, 11> kCopiedFields = {
    "NAME", "VORNAME", "GEBDAT", "STRASSE", "PLZ", "ORT", "FUNKTION", "KASSE", "BLZ", "ANREDE", "KASSIERER"};

// The words as the run compares them: each in upper case (the ANSI code page's, so ä
// matches Ä) without surrounding blanks. A blank field gives an empty word.
QStringList searchWords(const QStringList &editTexts);

// TRUE when every word occurs as a contiguous part of at least one of the field texts
// (already upper case, trailing blanks included). A word never spans two fields. An empty
// word occurs everywhere, so a blank word field narrows nothing.
bool matchesWords(const QStringList &words, const QStringList &fieldTexts);

// The progress line for one member: "Mitglied " + surname without trailing blanks +
// " wird überprüft".
QString progressText(const QString &surname);

// What a run did: the rows it appended, and the failure that stopped it (OK when none).
struct SearchRunResult
{
    int found = 0;
    dbf::Status status;
};

// Reads every visible member of `members` from the top and appends one row to `work`
// (the eleven copied fields) for each member that matches the words; with a club, only
// members whose trimmed VEREIN equals the trimmed club name exactly (case counts) are
// looked at. `advance` is called with each looked-at member's surname before its test.
// Commits `work` at the end. On a failed append or field write the run stops there; the
// rows appended so far stay for the caller to remove.
SearchRunResult runKeywordSearch(MITGLIED &members, MITHILF &work, const QStringList &words,
                                 const std::optional<QString> &club,
                                 const std::function<void(const QString &surname)> &advance = {});

} // namespace members
