#include "donors/listframe.h"

#include "data/wir.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/standardpapier.h"

namespace donors {

namespace {
const QString kArial = QStringLiteral("Arial");
}

QString listLetterhead(bool withName)
{
    WIR wir;
    QString line;
    if (wir.USED() && !wir.EOF_()) {
        const auto lz = [&wir](const char *name) {
            return rt::RTRIM(wir.FIELDGET(rt::Value(rt::Symbol(name))).toString());
        };
        line = lz("LIZ2") + QStringLiteral(", ") + lz("LIZ3") + QStringLiteral(", ") + lz("LIZ4");
        if (withName)
            line = lz("LIZ1") + QStringLiteral("  ") + line;
    }
    static_cast<void>(wir.CLOSE()); // only read
    return line;
}

void drawListHeader(STANDARDPAPIER &form, const QString &letterhead, const QString &title,
                    const std::vector<Caption> &captions, const QString &rightCaption)
{
    form.WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    form.TXT_ABSOLUT(0, 0, letterhead);
    form.GDI_LINE(0, 60, 1700, 60);
    form.WAEHLE_SCHRIFT(kArial, 50, 48, 1);
    form.TXT_GERICHTET(60, 1, title);
    form.GDI_LINE(0, 130, 1700, 130);
    form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    for (const Caption &c : captions)
        form.TXT_ABSOLUT(c.x, 140, c.text);
    if (!rightCaption.isEmpty())
        form.TXT_GERICHTET(140, 2, rightCaption);
    form.GDI_LINE(0, 190, 1700, 190);
}

void drawListFooter(STANDARDPAPIER &form)
{
    form.WAEHLE_SCHRIFT(kArial, 50, 48, 8);
    form.GDI_LINE(0, 2450, 1700, 2450);
    form.TXT_GERICHTET(2480, 2, PageText(QStringLiteral("Seite: %s von %g")));
    form.TXT_GERICHTET(2480, 1, QStringLiteral("Stand: ") + rt::DTOC(rt::Date::today()));
}

void startListPage(STANDARDPAPIER &form)
{
    form.SEITE_NEUE_SEITE();
    form.SEITE_WAEHLE_PAPIERFORMAT(9, 1);
    form.SEITE_SETZE_RAENDER(200, 100, 200, 100);
}

QString listAmount(const rt::Decimal &amount, int width)
{
    return rt::strDisplay(amount, width, 2);
}

SummedLines::SummedLines(STANDARDPAPIER &form) : m_form(form) {}

void SummedLines::add(const rt::Decimal &amount)
{
    m_pageSum += amount;
    m_y += 50;
}

void SummedLines::breakIfFull(bool more)
{
    if (m_y < 2350 || !more)
        return;
    sumBlock();
    m_form.SEITE_NEUE_SEITE();
    m_y = 210;
    m_pageSum = rt::Decimal();
}

void SummedLines::finish()
{
    sumBlock();
}

void SummedLines::sumBlock()
{
    m_form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    m_form.TXT_ABSOLUT(0, m_y, QStringLiteral("Seitensumme"));
    m_form.TXT_GERICHTET(m_y, 2, listAmount(m_pageSum));
    m_total += m_pageSum;
    if (m_total > m_pageSum) {
        const int y = m_y + 50;
        m_form.TXT_ABSOLUT(0, y, QStringLiteral("Gesamtsumme"));
        m_form.TXT_GERICHTET(y, 2, listAmount(m_total));
    }
}

} // namespace donors
