/*
 * Backs the donation dialogs with one form on which a donation's amount, day and payment period
 * are shown, checked and stored. The four period kinds are handled by index 0 to 3, and the tables
 * of kinds, button names, codes, edits and record fields all share that order. A dialog first
 * calls inputProblem() and goes on to writeDonation() only when the message is empty, because
 * writing parses the same controls again without reporting bad text. The pressed radio button is
 * the only record of the chosen kind; no copy of it is kept here.
 */
#include "donors/donationform.h"

#include "core/periodtext.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/amount.h"
#include "platform/runtime/numbers.h"

namespace donors {

namespace {

// Index 2 is the half-year in all parallel tables: HALBBUTTON here, m_HALBJAHR in periodEdits()
// and HALB in kPeriodFields. Reordering one table alone would store a period in the wrong field.
constexpr core::PeriodKind kKinds[4] = {core::PeriodKind::Month, core::PeriodKind::Quarter, core::PeriodKind::HalfYear,
                                        core::PeriodKind::Year};
constexpr const char *kButtonNames[4] = {"MONATBUTTON", "QUARTALBUTTON", "HALBBUTTON", "JAHRBUTTON"};
constexpr const char *kCodes[4] = {"P", "Q", "R", "S"};

} // namespace

DonationForm::DonationForm(WINDOW *owner, int controlId, const QString &caption) : DTASPENDEN(owner, controlId)
{
    m_buttonBrush = std::make_shared<BRUSH>(COLOR(128, 128, 128));
    for (HOVERBUTTON *b : {static_cast<HOVERBUTTON *>(m_PSHSAVE), static_cast<HOVERBUTTON *>(m_PSHCANCEL)}) {
        b->BACKGROUND(m_buttonBrush);
        b->TEXTCOLORHOVER(std::make_shared<COLOR>(0, 0, 0));
    }
    WINDOWS_XP_LOOK(true);
    CAPTION(caption);
    HYPERLABEL(
        std::make_shared<::HYPERLABEL>(rt::Symbol("_DTASPENDEN"), caption, QStringLiteral("Neue Spende eingeben")));
}

std::array<RADIOBUTTON *, 4> DonationForm::periodButtons() const
{
    return {m_MONATBUTTON, m_QUARTALBUTTON, m_HALBBUTTON, m_JAHRBUTTON};
}

std::array<SINGLELINEEDIT *, 4> DonationForm::periodEdits() const
{
    return {m_MONAT, m_QUARTAL, m_HALBJAHR, m_JAHR};
}

void DonationForm::showPeriod(int index, const QString &text)
{
    // An index outside 0 to 3 matches no edit, so all four are blanked and MZAHLWEISE keeps its
    // value.
    const auto edits = periodEdits();
    for (int i = 0; i < 4; ++i)
        edits[i]->TEXTVALUE(i == index ? text : QString());
    if (index >= 0 && index < 4)
        m_MZAHLWEISE->VALUE(rt::Value(QString::fromLatin1(kCodes[index])));
}

int DonationForm::pressedPeriod() const
{
    const auto buttons = periodButtons();
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->PRESSED())
            return i;
    return -1;
}

int DonationForm::periodOfButton(rt::Symbol name) const
{
    for (int i = 0; i < 4; ++i)
        if (name == rt::Symbol(kButtonNames[i]))
            return i;
    return -1;
}

QString DonationForm::amountText(const rt::Decimal &amount)
{
    return rt::ntrimDisplay(amount, 2);
}

QString DonationForm::inputProblem()
{
    // The checks stop at the first problem, so the focus lands on the control the message speaks
    // of.
    if (!rt::parseAmount(m_MBETRAG->TEXTVALUE(), kBetragDigits)) {
        m_MBETRAG->SETFOCUS();
        return QStringLiteral("Der Betrag „%1“ ist kein gültiger Betrag. Bitte einen Betrag wie 12,50 eingeben.")
            .arg(m_MBETRAG->TEXTVALUE().trimmed());
    }
    if (m_DSPENDTAG->holdsInvalidDate()) {
        m_DSPENDTAG->SETFOCUS();
        return QStringLiteral("Das Datum „%1“ ist kein gültiges Datum.").arg(m_DSPENDTAG->TEXTVALUE().trimmed());
    }
    const int kind = pressedPeriod();
    // Without a pressed kind the period edits are not looked at, matching writeDonation(), which
    // then leaves the period fields alone.
    if (kind >= 0) {
        SINGLELINEEDIT *edit = periodEdits()[kind];
        if (!core::parsePeriod(kKinds[kind], edit->TEXTVALUE().toStdString())) {
            edit->SETFOCUS();
            return QString::fromStdString(core::periodInputProblem(kKinds[kind]));
        }
    }
    return {};
}

framework::WriteResult DonationForm::writeDonation(DBSERVER &donations)
{
    const rt::Decimal amount = rt::parseAmount(m_MBETRAG->TEXTVALUE(), kBetragDigits).value_or(rt::Decimal());
    // Each later write runs only while the previous one succeeded, so the returned result is that
    // of the first failed write.
    framework::WriteResult written = framework::putField(donations, "BETRAG", rt::Value(amount));
    if (written)
        written = framework::putField(donations, "SPENDTAG", m_DSPENDTAG->VALUE());
    const int kind = pressedPeriod();
    if (kind < 0)
        return written;
    const auto edits = periodEdits();
    // Changing the kind must not leave the old period behind. With kind 1 pressed, VIERTEL gets
    // the parsed text while MONAT, HALB and JAHR get a blank.
    for (int i = 0; i < 4 && written; ++i) {
        // The period as it is stored ("3.2026" typed is the month "03.2026").
        const QString text =
            i == kind
                ? QString::fromStdString(core::parsePeriod(kKinds[i], edits[i]->TEXTVALUE().toStdString())->text())
                : QStringLiteral(" ");
        written = framework::putField(donations, kPeriodFields[i], rt::Value(text));
    }
    return written;
}

} // namespace donors
