// The printouts of the DTAUS runs: the cover slip that goes with the file to the bank
// (PRNBEIZETTEL, from the hand-over variables of the last file), the collection list of the
// debit work table BEITKASS with page sums and a grand total (PRNBEILISTE), the statement
// list's frame (PRNAUFSTLIST01, header and footer only) and the label sheet geometry of
// Zweckform 3490 (PRNAUFSTETIK3490, which lays out nothing).
#pragma once

#include "print/standardpapier.h"

class PRNBEIZETTEL : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNBEIZETTEL"); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIERESEITEN() override;
};

class PRNBEILISTE : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNBEILISTE"); }
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // A work table that cannot be read is a form error: nothing is output.
    bool DEFINIERESEITEN() override;
};

class PRNAUFSTLIST01 : public STANDARDPAPIER
{
public:
    QString className() const override { return QStringLiteral("PRNAUFSTLIST01"); }
    // A damaged organisation record is a form error (no list under a blank letterhead).
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // No rows: one page, so a confirmed print shows the frame rather than nothing.
    bool DEFINIERESEITEN() override;
};

class PRNAUFSTETIK3490 : public STANDARDPAPIER
{
public:
    PRNAUFSTETIK3490();
    QString className() const override { return QStringLiteral("PRNAUFSTETIK3490"); }
    int across() const { return m_across; }
    int rows() const { return m_rows; }
    int labelWidth() const { return m_width; }
    int labelHeight() const { return m_height; }

private:
    int m_across;
    int m_rows;
    int m_width;
    int m_height;
};

namespace debits {

// A collection-list line's name: surname and first name without trailing blanks, ", "
// between them.
QString collectionListName(const QString &name, const QString &firstName);

} // namespace debits
