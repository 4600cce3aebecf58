// The association's letterhead lines from its organisation record (Wir.dbf). The print
// forms fill this from the WIR table server and draw the joined line in their header.
#pragma once

#include <QString>

struct Letterhead
{
    QString LIZ1; // the association's name
    QString LIZ2; // second name line
    QString LIZ3; // street or post box
    QString LIZ4; // postcode and town
    QString LIZ6; // short sender line of labels and letters
};

// LIZ2, LIZ3 and LIZ4 without trailing blanks, joined by ", "; an empty field keeps its
// separator (", , " for an empty record).
QString letterheadLine(const Letterhead &letterhead);
// LIZ1 without trailing blanks, two blanks, then letterheadLine.
QString letterheadLineWithName(const Letterhead &letterhead);
// Text without trailing blanks (the xBase RTRIM).
QString trimTrailingBlanks(const QString &text);
