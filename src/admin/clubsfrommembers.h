// Filling the clubs table from the members: every club a member names that VEREINE does not
// hold yet becomes a club. The club key is the member field PFARREI where the member table
// has one (older data directories: a key of up to four characters like KURZ); there a club
// is added with KURZ = the key and NAME = the member's VEREIN. Without that field the
// members name their club by VEREINE's NAME (as the member dialogs store it), and a club
// is added with that name when no club of that name exists. Keys and names are compared
// trimmed and exactly; a member without a key (or club name) adds nothing. Members are
// read in name order, so a new club is named after the first member who carries it.
#pragma once

#include "framework/tablewrite.h"

#include <QString>

#include <functional>

namespace admin {

struct ClubsFromMembersResult
{
    framework::WriteResult written = framework::WriteResult::ok();
    int added = 0;
};

// `step` is called once per member with the progress text.
ClubsFromMembersResult clubsFromMembers(const std::function<void(const QString &)> &step = {});

} // namespace admin
