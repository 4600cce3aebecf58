// Repair of the record writes a killed writer left unfinished (their journal entries):
// the index side of the intent journal (engine/journal.h).
//
// How to use (DBSERVER side, on open, holding the abandoned entries' slot locks):
//   auto taken = journal->takeAbandoned();
//   Status st = repairRecords(table, productionBag, entriesOf(*taken));
//   then clearAbandoned (st ok) or releaseAbandoned each entry.
#pragma once

#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/engine/journal.h"
#include "platform/dbf/engine/table.h"

#include <vector>

namespace dbf::cdx {

// A record whose update a kill cut at a file page boundary (new bytes before it, old after
// it at one of the entry's boundaries) gets the entry's old bytes back, through the table and
// under the record's lock, unless a live writer holds the lock or the record is no longer
// exactly that cut (written again since); again while one is restored (a killed repair). A cut append needs nothing:
// the file ends inside it, so it is not counted. Then a blank record of a killed append of ours (still blank now) is
// marked deleted, through the table, unless a live writer holds its lock. Then, under one exclusive lock of the
// bag (which every key update holds from before its record write until after its keys,
// so no record changes under it without its keys), every journalled record's keys are
// taken out as the entry's bytes give them and put in again from the record as it is
// now, in every tag: stale entries go and missing ones come back. Each tag the killed
// write may have been changing is checked afterwards (Bag::verify, and one entry per
// record where the tag has no FOR clause): Corrupt when one is out of shape, which only
// a rebuild mends. A batch append's entry names no bytes: every whole record of the batch
// gets its keys put in as it is now, and every tag is checked. bag may be null (no bag to
// repair).
Status repairRecords(Table &table, Bag *bag, const std::vector<JournalEntry> &entries);

} // namespace dbf::cdx
