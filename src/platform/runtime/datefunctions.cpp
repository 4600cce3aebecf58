// Date texts by the settings' format. The format is read for the order of its D, M and Y
// groups and for the separator; parsing accepts any single non-digit between the parts.
#include "platform/runtime/datefunctions.h"

#include "platform/runtime/settings.h"

#include <QTime>

#include <atomic>

namespace rt {

namespace {

// Negative means "not pinned"; 0 can't serve for that, as it is midnight.
std::atomic<int> g_timeOfDay{-1};

struct Group
{
    char letter; // 'D', 'M' or 'Y'
    int width;
};

// The groups of the format in order ("DD.MM.YYYY" -> D2 M2 Y4).
int formatGroups(const std::string &format, Group (&groups)[3])
{
    // Stops after three groups. A smaller count, such as 2 for "DD.MM", tells CTOD that the format
    // can't describe a full date.
    int n = 0;
    for (size_t i = 0; i < format.size() && n < 3;) {
        // Clearing bit 0x20 turns ASCII lower case into upper case, so "dd.mm.yyyy" works too.
        const char c = static_cast<char>(format[i] & ~0x20);
        if (c == 'D' || c == 'M' || c == 'Y') {
            size_t w = 0;
            while (i + w < format.size() && static_cast<char>(format[i + w] & ~0x20) == c)
                ++w;
            groups[n++] = {c, static_cast<int>(w)};
            i += w;
        } else {
            ++i;
        }
    }
    return n;
}

// Writes exactly width digits from the right with leading zeros; the caller provides the room.
void putDigits(QChar *p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
}

} // namespace

QString DTOC(Date date)
{
    return formatDate(date, settings().effectiveDateFormat());
}

QString formatDate(Date date, std::string_view format)
{
    // Starts as blanks in the format's length, so positions in format and result match and the
    // groups of an empty date simply stay blank.
    QString out(static_cast<qsizetype>(format.size()), QLatin1Char(' '));
    const int y = date.year(), m = date.month(), d = date.day();
    for (size_t i = 0; i < format.size();) {
        const char c = static_cast<char>(format[i] & ~0x20);
        if (c == 'D' || c == 'M' || c == 'Y') {
            size_t w = 0;
            while (i + w < format.size() && static_cast<char>(format[i + w] & ~0x20) == c)
                ++w;
            if (!date.isEmpty()) {
                // A "YY" group shows 2003 as "03".
                const int v = c == 'D' ? d : (c == 'M' ? m : (w < 4 ? y % 100 : y));
                putDigits(out.data() + i, v, static_cast<int>(w));
            }
            i += w;
        } else {
            out[static_cast<qsizetype>(i)] = QLatin1Char(format[i]);
            ++i;
        }
    }
    return out;
}

Date CTOD(const QString &text)
{
    Group groups[3];
    // The format supplies just the order of the parts; its group widths and separators don't
    // restrict the text.
    if (formatGroups(settings().effectiveDateFormat(), groups) != 3)
        return Date();
    // Indexed by position in the text; groups[k] says later which part each one is.
    int values[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    int part = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    qsizetype end = n;
    while (end > i && text[end - 1] == QLatin1Char(' '))
        --end;
    if (i == end)
        return Date();
    for (; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ')
            continue; // " 1. 2.2003" as an edit pads it
        if (c >= u'0' && c <= u'9') {
            // The limit of four digits also keeps the value from overflowing.
            if (widths[part] >= 4)
                return Date();
            values[part] = values[part] * 10 + (c - u'0');
            ++widths[part];
        } else {
            // "  .  .    " and similar: blanks where digits belong make no date.
            if (widths[part] == 0 || part == 2)
                return Date();
            // The test above refuses a third separator, so part stays within 0 to 2. Unlike
            // Date::fromText, separators may differ: "1.2/2003" is read.
            ++part;
        }
    }
    if (part != 2 || widths[2] == 0)
        return Date();
    int y = 0, m = 0, d = 0;
    // With "MM/DD/YYYY", the text "2/1/2003" gives m = 2 and d = 1, the first of February.
    for (int k = 0; k < 3; ++k) {
        if (groups[k].letter == 'Y') {
            if (widths[k] == 3)
                return Date();
            y = widths[k] <= 2 ? Date::expandYear(values[k]) : values[k];
        } else {
            if (widths[k] > 2)
                return Date();
            (groups[k].letter == 'M' ? m : d) = values[k];
        }
    }
    // Day and month ranges are checked here, so 31.02. ends as the empty date.
    return Date::fromYmd(y, m, d);
}

QString DTOS(Date date)
{
    return QString::fromLatin1(date.toDtos().c_str());
}

Date STOD(const QString &text)
{
    return Date::fromDtos(text.toLatin1().toStdString());
}

int YEAR(Date date)
{
    return date.year();
}
int MONTH(Date date)
{
    return date.month();
}
int DAY(Date date)
{
    return date.day();
}
int DOW(Date date)
{
    return date.dow();
}

QDate toQDate(Date date)
{
    if (date.isEmpty())
        return QDate();
    return QDate(date.year(), date.month(), date.day());
}

Date fromQDate(const QDate &date)
{
    if (!date.isValid())
        return Date();
    // QDate also covers years outside 1 to 9999; fromYmd turns those into the empty date.
    return Date::fromYmd(date.year(), date.month(), date.day());
}

Date TODAY()
{
    return Date::today();
}

QString TIME()
{
    int s = g_timeOfDay.load();
    if (s < 0)
        s = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    // Wraps a pinned value of a day or more: 90000 becomes 3600, shown as "01:00:00".
    s %= 86400;
    QString out = QStringLiteral("00:00:00");
    // The non-const data() gives the string its own buffer before writing, so the literal isn't
    // touched. The colons at 2 and 5 stay; 3725 seconds become "01:02:05".
    putDigits(out.data(), s / 3600, 2);
    putDigits(out.data() + 3, s / 60 % 60, 2);
    putDigits(out.data() + 6, s % 60, 2);
    return out;
}

void setTimeOfDay(int secondsAfterMidnight)
{
    // Stored as given; TIME() does the wrapping and the test for a negative value.
    g_timeOfDay.store(secondsAfterMidnight);
}

} // namespace rt
