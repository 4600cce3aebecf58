// The member data sheets (one A4 page per member under "Mitglied-Stammdatenblatt") and the
// list with all member data (A4 landscape, two lines per member, 17 a page), for all
// members or one club; and the data-sheet frame without content.
#pragma once

#include "lists/listchoice.h"
#include "print/standardpapier.h"

namespace lists {

// The data sheet's frame and, unless `frameOnly`, one sheet per member (of `club` when
// `oneClub`).
class DataSheets : public STANDARDPAPIER
{
public:
    DataSheets(const char *name, bool oneClub, bool frameOnly, ListChoice choice);
    QString className() const override { return QString::fromLatin1(m_name); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    bool DEFINIERESEITEN() override;

private:
    void drawSheet(DBSERVER &member);

    const char *m_name;
    bool m_oneClub;
    bool m_frameOnly;
    ListChoice m_choice;
};

// The list with all member data under the title `title` (of `club` when `oneClub`).
class FullDataList : public STANDARDPAPIER
{
public:
    FullDataList(const char *name, bool oneClub, ListChoice choice);
    QString className() const override { return QString::fromLatin1(m_name); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    bool DEFINIERESEITEN() override;

private:
    const char *m_name;
    bool m_oneClub;
    ListChoice m_choice;
};

} // namespace lists

// The data-sheet frame (header and footer, no content); no window creates it.
class PRNDATEN01 final : public lists::DataSheets
{
public:
    explicit PRNDATEN01(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : DataSheets("PRNDATEN01", false, true, std::move(c))
    {
    }
};
// A data sheet for every member; V: for the members of `club` (DRUCKVEREIN).
class PRNDATEN02 final : public lists::DataSheets
{
public:
    explicit PRNDATEN02(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : DataSheets("PRNDATEN02", false, false, std::move(c))
    {
    }
};
class PRNDATEN02V final : public lists::DataSheets
{
public:
    explicit PRNDATEN02V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : DataSheets("PRNDATEN02V", true, false, std::move(c))
    {
    }
};
// All member data of every member; V: of `club` (DRUCKVEREIN), numbered from 1.
class PRNADRESSEN3 final : public lists::FullDataList
{
public:
    explicit PRNADRESSEN3(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : FullDataList("PRNADRESSEN3", false, std::move(c))
    {
    }
};
class PRNADRESSEN3V final : public lists::FullDataList
{
public:
    explicit PRNADRESSEN3V(lists::ListChoice c = lists::handOverChoice(lists::ClubIn::DruckVerein))
        : FullDataList("PRNADRESSEN3V", true, std::move(c))
    {
    }
};
