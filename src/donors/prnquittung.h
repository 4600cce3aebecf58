// The donation receipt on the official confirmation form: one A4 page per receipt record
// of Spendqui.dbf, with the association's data from its record in Wir.dbf and the amount
// in figures and in words. PRNQUITTUNG01 prints the receipts of the year in DRUCKAUSWAHL,
// PRNQUITTUNG01V those of that year and the club in QUITVEREIN, PRNQUITTUNG02 the one
// receipt whose record number is in STATWERT8. The page has no header or footer.
#pragma once

#include "platform/runtime/decimal.h"
#include "print/standardpapier.h"

#include <QString>

#include <optional>

class DBSERVER;

namespace donors {

// The fields of the organisation record the receipt prints, trimmed.
struct ReceiptIssuer
{
    QString name;       // LIZ1
    QString street;     // LIZ3
    QString town;       // LIZ4
    QString taxOffice;  // LIZ13
    QString taxNumber;  // LIZ14
    QString clerk;      // LIZ15
    QString room;       // LIZ16
    QString phone;      // LIZ17
    QString fax;        // LIZ18
    QString noticeDate; // LIZ19
};

// The receipt forms' common part: the page of one receipt and the walk over the table.
class ReceiptForm : public STANDARDPAPIER
{
public:
    bool DEFINIEREKOPFZEILE() override;
    bool DEFINIEREFUSSZEILE() override;
    // Reads the issuer, then lays out the pages `layOutReceipts` chooses. A table that
    // cannot be read is a form error: nothing is output.
    bool DEFINIERESEITEN() override;

protected:
    virtual bool layOutReceipts(DBSERVER &receipts) = 0;
    // One receipt page for the record `receipts` stands on.
    void drawReceiptPage(DBSERVER &receipts);
    // The amount in words, whole, in its box (see fitReceiptWords).
    void drawAmountWords(const rt::Decimal &amount);
    // Every record for which `wanted` holds gets a page, in table order.
    template <class Wanted> bool layOutEvery(DBSERVER &receipts, Wanted wanted);
    bool readFailed(DBSERVER &receipts);

private:
    ReceiptIssuer m_issuer;
};

// The issuer's data from the organisation record (empty texts when the table holds no
// record); none, with the reason in `problem`, when Wir.dbf cannot be opened.
std::optional<ReceiptIssuer> readReceiptIssuer(QString *problem = nullptr);

} // namespace donors

class PRNQUITTUNG01 : public donors::ReceiptForm
{
public:
    QString className() const override { return QStringLiteral("PRNQUITTUNG01"); }

protected:
    bool layOutReceipts(DBSERVER &receipts) override;
};

class PRNQUITTUNG01V : public donors::ReceiptForm
{
public:
    QString className() const override { return QStringLiteral("PRNQUITTUNG01V"); }

protected:
    bool layOutReceipts(DBSERVER &receipts) override;
};

class PRNQUITTUNG02 : public donors::ReceiptForm
{
public:
    QString className() const override { return QStringLiteral("PRNQUITTUNG02"); }

protected:
    // The record STATWERT8 names; no page when it names no live receipt.
    bool layOutReceipts(DBSERVER &receipts) override;
};
