// DTAWIR: the organisation record dialog ("Stammdaten bearbeiten"), the association's own
// master data in the single record of Wir.dbf: letterhead lines, sender line, bank account
// (old and SEPA form), signer, tax-office data of the receipts, label rows. Every shown
// field is saved by one write under the record's lock; the dialog stays open when the
// save is refused, so nothing typed is lost.
#pragma once

#include "forms/dtawir.h"
#include "framework/formbinding.h"

#include <memory>

class WIR;

namespace admin {
// The fields of the dialog and their controls.
const framework::FormBinding &wirBinding();
// Why a typed creditor identifier cannot be stored: not of the identifier's form or its
// check digits wrong (blanks around ignored). Empty, or valid, passes.
QString creditorIdInputProblem(const QString &typed);
// 34 characters of the longest IBAN and the 8 blanks between its groups of four.
inline constexpr int kIbanTypedLimit = 42;
inline constexpr const char *kSaveErrorCaption = "Achtung! Speicherfehler";
inline constexpr const char *kSaveErrorText = "Beim Speichern der Date ist ein Fehler aufgetreten. Error 1001";
} // namespace admin

class DTAWIR : public form::DTAWIR
{
public:
    explicit DTAWIR(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});
    ~DTAWIR() override;
    QString className() const override { return QStringLiteral("DTAWIR"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Loads the record (an empty table shows empty edits and the row count "0").
    void SETUPEDIT();
    // Stores every field of the dialog into the record (appended when there is none),
    // broadcasts #SAVEWIR and closes; a refused save is reported and the dialog stays.
    void PSHOK();
    void PSHCANCEL();
    // The side dialogs of meal prices and delivery firm, owned by the shell.
    void PSHESSEN();
    // The IBAN without its blanks and the creditor id without blanks around (shown so),
    // then the first of IBAN, BIC and creditor id that fails its check as a German
    // sentence, its edit focused; empty when all pass.
    QString bankInputProblem();
    void PSHLIEFER();

private:
    std::unique_ptr<WIR> m_wir;
};
