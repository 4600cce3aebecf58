// The rows a grid shows: a window of at most `capacity` records read through the table
// server in its current order (with its scope, relation and deleted-record setting),
// anchored on the server's current record. Nothing but the visible rows is read or kept,
// so the cost of a re-read depends on the window's height, not on the table's size.
//
// Reading moves the server (SKIP, GOTO) with its notifications suspended and puts it back
// where it stood, BOF and EOF included, so a loop over the server is not disturbed.
#pragma once

#include <QString>

#include <vector>

class DBSERVER;

namespace grid {

class RowWindow
{
public:
    RowWindow() = default;

    // Fields are the server's field positions (1..FCOUNT) of the columns, in column order.
    void setFields(std::vector<int> fieldPositions);
    int fieldCount() const { return int(m_fields.size()); }
    // Rows the window may hold; at least 1.
    void setCapacity(int rows);
    int capacity() const { return m_capacity; }

    // Re-reads the window around the server's current record, which ends up on row
    // `preferredRow` when the order has enough records above it (fewer: it moves up);
    // a short tail is filled from above, so the last page is full. On the phantom record
    // the window shows the order's last page and has no current row.
    // REQUIRES: server open. The server's position is unchanged afterwards.
    void read(DBSERVER &server, int preferredRow);
    // Re-reads only the current row's texts from the server's buffer (a FIELDPUT).
    void readCurrent(DBSERVER &server);
    void clear();

    int rowCount() const { return m_count; }
    // The row the server stands on; -1 when none.
    int currentRow() const { return m_current; }
    long long recno(int row) const { return m_recnos[size_t(row)]; }
    // The row showing recno; -1 when it is not in the window.
    int rowOf(long long recno) const;
    const QString &text(int row, int column) const { return m_texts[size_t(row) * m_fields.size() + size_t(column)]; }
    // Whether the first row is the first record of the order, and the last row its last.
    bool atTop() const { return m_atTop; }
    bool atBottom() const { return m_atBottom; }

    // Display text of a field value as the grid shows it: numbers with the field's
    // decimals and the display separator, dates dd.mm.yyyy, logic "T"/"F", text as stored.
    static QString displayText(DBSERVER &server, int fieldPosition);

private:
    void readRows(DBSERVER &server);
    int skipBack(DBSERVER &server, int rows);

    std::vector<int> m_fields;
    int m_capacity = 1;
    int m_count = 0;
    int m_current = -1;
    bool m_atTop = true;
    bool m_atBottom = true;
    // Invariant: sized capacity and capacity × fields; storage is reused between reads.
    std::vector<long long> m_recnos = std::vector<long long>(1, 0);
    std::vector<QString> m_texts;
};

} // namespace grid
