// Reading a table for a print form: one pass over the visible records of an open table
// server in one order, from the first record to the end. A table that cannot be read is a
// form error (DOC_FEHLER), so the job outputs nothing rather than a list cut short.
#pragma once

#include <QString>

#include <functional>

class DBSERVER;
class STANDARDPAPIER;

namespace print {

// Selects `order` (empty: none; a name the table has no tag of keeps the order it has),
// goes to the first record and calls `visit` for every record to the end. Closes the
// server. False, with the table's message as form error on `form`, when the server is not
// open or a move fails.
bool walkRecords(STANDARDPAPIER &form, DBSERVER &server, const QString &order,
                 const std::function<void(DBSERVER &)> &visit);

// Reports the server's failure as the form's error and closes it; false.
bool failRead(STANDARDPAPIER &form, DBSERVER &server);

} // namespace print
