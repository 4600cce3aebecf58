// The windows that print the SEPA mandate lists: DTASEPAMANDAT (members) and DTASPENDMANDAT
// (donors) on the form _DTASEPALIST. "Alphabet" prints the list by name, "Mandaten" the
// list in the second order (members by bank code, donors by person number); the window
// stays open after printing.
#pragma once

#include "forms/dtasepalist.h"

#include <QString>

namespace debits {

// The list titles the two windows hand to the print form.
inline constexpr const char *kMemberMandateTitle = "Mandatsliste aller Mitglieder mit Banklast";
inline constexpr const char *kDonorMandateTitle = "Mandatsliste aller Spender mit Banklast";

// The part both windows share, on a plain data window (no DTAWINDOW); the print
// operations are each window's own.
class MandateWindow : public form::DTASEPALIST
{
public:
    MandateWindow(WINDOW *owner, int controlId, DBSERVER *server);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The value of the sort group, "M" or "S"; writing it presses that button.
    QString RADIOBUTTONGROUP1() const;
    void RADIOBUTTONGROUP1(const QString &value);

    // The title, then the list of the pressed sort button.
    void PSHLISTE();
    void PSHCANCEL() { ENDWINDOW(); }
    void CLOSE(EVENT &event) override;

    // The four lists; each window's button reaches only its own two.
    void SEPALISTE();
    void SEPALISTES();
    void SEPALISTEB();
    void SEPALISTESB();

protected:
    virtual QString title() const = 0;
    virtual void printByName() = 0;
    virtual void printBySecondOrder() = 0;

private:
    QString m_sortValue;
};

} // namespace debits

class DTASEPAMANDAT : public debits::MandateWindow
{
public:
    explicit DTASEPAMANDAT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTASEPAMANDAT"); }

protected:
    QString title() const override { return QString::fromUtf8(debits::kMemberMandateTitle); }
    void printByName() override { SEPALISTE(); }
    void printBySecondOrder() override { SEPALISTEB(); }
};

class DTASPENDMANDAT : public debits::MandateWindow
{
public:
    explicit DTASPENDMANDAT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTASPENDMANDAT"); }

protected:
    QString title() const override { return QString::fromUtf8(debits::kDonorMandateTitle); }
    void printByName() override { SEPALISTES(); }
    void printBySecondOrder() override { SEPALISTESB(); }
};
