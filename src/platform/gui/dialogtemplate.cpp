// Reading dialog templates from JSON and converting dialog units.
#include "platform/gui/dialogtemplate.h"

#include "platform/gui/graphics.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace gui {

namespace {

// Turns a template's JSON into a DialogTemplate and its dialog units into pixels. loadTemplate
// resolves a name or path to a file and hands the bytes to parseTemplate, which runs the small
// readers over the keys and stops at the first problem, so a result holds either a whole template
// or an error text. Control names, class names and setting keys are stored in upper case, and the
// lookups on the finished structures ignore case to match. DialogUnits is separate from the
// parsing: it measures a font once and scales every coordinate by that measure.
int mulDiv(int a, int b, int c)
{
    // Windows MulDiv: rounded half away from zero.
    const long long p = (long long)a * b;
    // Integer division truncates toward zero, so half the divisor is added with the sign of the
    // product: 7 * 6 / 4 is (42 + 2) / 4 = 11, and -7 * 6 / 4 is (-42 - 2) / 4 = -11.
    return int(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// An empty result has two meanings: no font given (error untouched) or a value of the wrong type
// (error set). Callers must therefore test the error text, not the optional.
std::optional<TemplateFont> readFont(const QJsonValue &v, QString &error, const QString &where)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isObject()) {
        error = where + QStringLiteral(": \"font\" must be an object");
        return std::nullopt;
    }
    const QJsonObject o = v.toObject();
    TemplateFont f;
    // A key that is missing or of the wrong type keeps the default already in f.
    f.face = o.value(QStringLiteral("face")).toString(f.face);
    f.pointSize = o.value(QStringLiteral("size")).toInt(f.pointSize);
    f.bold = o.value(QStringLiteral("bold")).toBool(false);
    f.italic = o.value(QStringLiteral("italic")).toBool(false);
    return f;
}

// A missing or non-array value converts to an empty array and fails the size test. The element
// test is needed because toInt would quietly turn a string into 0. On failure `out` is left as it
// was.
bool readRect(const QJsonValue &v, QRect &out)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        return false;
    for (const auto &e : a)
        if (!e.isDouble())
            return false;
    out = QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
    return true;
}

// A missing key gives an empty list. An element that is no string becomes an empty string, which
// parseTemplate then refuses when it stands among a control's styles.
QStringList readStrings(const QJsonValue &v)
{
    QStringList out;
    for (const auto &e : v.toArray())
        out << e.toString();
    return out;
}

// Keys are upper-cased here because ControlTemplate::setting looks them up that way; of two keys
// differing only in case, the later one read wins.
std::map<QString, QJsonValue> readSettings(const QJsonValue &v)
{
    std::map<QString, QJsonValue> out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        out[it.key().toUpper()] = it.value();
    return out;
}

// Accepts a JSON number or a text, decimal or with a 0x prefix: "0x10000" is cut to "10000" and
// read in base 16 as 65536. Missing or unreadable input gives 0, which adds no bits when the
// caller ORs it in.
unsigned parseNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return unsigned(v.toDouble());
    const QString s = v.toString().trimmed();
    bool ok = false;
    const unsigned n =
        s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? s.mid(2).toUInt(&ok, 16) : s.toUInt(&ok);
    return ok ? n : 0;
}

} // namespace

QFont TemplateFont::toQFont() const
{
    return windowsFont(face, pointSize, bold, italic);
}

// Looks at the style names only; a bit that came in through the numeric "style" key shows in
// styleBits but not here.
bool ControlTemplate::hasStyle(const QString &name) const
{
    return styles.contains(name, Qt::CaseInsensitive) || exStyles.contains(name, Qt::CaseInsensitive);
}

// Undefined for an absent setting, so a caller can tell it from one explicitly set to null.
QJsonValue ControlTemplate::setting(const QString &n) const
{
    auto it = settings.find(n.toUpper());
    return it == settings.end() ? QJsonValue(QJsonValue::Undefined) : it->second;
}

// The pointer leads into the controls vector: it holds only while the template lives and the
// vector is not changed. Null when no control has the name.
const ControlTemplate *DialogTemplate::control(const QString &n) const
{
    for (const auto &c : controls)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The same bit stands for different styles in different control classes (0x0004 is both
// ES_MULTILINE and BS_RADIOBUTTON), so a result means something only together with the class.
// Since 0 reports an unknown name, a style whose value is 0 cannot be listed.
unsigned styleBit(const QString &name)
{
    static const QHash<QString, unsigned> bits = {
        {"WS_TABSTOP", 0x00010000},  {"WS_GROUP", 0x00020000},      {"WS_BORDER", 0x00800000},
        {"WS_DISABLED", 0x08000000}, {"WS_VISIBLE", 0x10000000},    {"WS_VSCROLL", 0x00200000},
        {"WS_HSCROLL", 0x00100000},  {"WS_CHILD", 0x40000000},      {"ES_CENTER", 0x0001},
        {"ES_RIGHT", 0x0002},        {"ES_MULTILINE", 0x0004},      {"ES_UPPERCASE", 0x0008},
        {"ES_LOWERCASE", 0x0010},    {"ES_PASSWORD", 0x0020},       {"ES_AUTOVSCROLL", 0x0040},
        {"ES_AUTOHSCROLL", 0x0080},  {"ES_NOHIDESEL", 0x0100},      {"ES_READONLY", 0x0800},
        {"ES_WANTRETURN", 0x1000},   {"ES_NUMBER", 0x2000},         {"BS_DEFPUSHBUTTON", 0x0001},
        {"BS_CHECKBOX", 0x0002},     {"BS_AUTOCHECKBOX", 0x0003},   {"BS_RADIOBUTTON", 0x0004},
        {"BS_3STATE", 0x0005},       {"BS_GROUPBOX", 0x0007},       {"BS_AUTORADIOBUTTON", 0x0009},
        {"BS_OWNERDRAW", 0x000B},    {"BS_LEFTTEXT", 0x0020},       {"BS_MULTILINE", 0x2000},
        {"BS_FLAT", 0x8000},         {"SS_CENTER", 0x0001},         {"SS_RIGHT", 0x0002},
        {"SS_SUNKEN", 0x1000},       {"SS_NOPREFIX", 0x0080},       {"CBS_SIMPLE", 0x0001},
        {"CBS_DROPDOWN", 0x0002},    {"CBS_DROPDOWNLIST", 0x0003},  {"CBS_AUTOHSCROLL", 0x0040},
        {"CBS_SORT", 0x0100},        {"LBS_NOTIFY", 0x0001},        {"LBS_SORT", 0x0002},
        {"LBS_MULTIPLESEL", 0x0008}, {"LBS_EXTENDEDSEL", 0x0800},   {"UDS_ALIGNRIGHT", 0x0004},
        {"UDS_SETBUDDYINT", 0x0002}, {"UDS_ARROWKEYS", 0x0020},     {"LVS_REPORT", 0x0001},
        {"LVS_SINGLESEL", 0x0004},   {"LVS_SHOWSELALWAYS", 0x0008}, {"TVS_HASBUTTONS", 0x0001},
        {"TVS_HASLINES", 0x0002},    {"TVS_LINESATROOT", 0x0004},
    };
    return bits.value(name.trimmed().toUpper(), 0);
}

TemplateResult parseTemplate(const QByteArray &json, const QString &origin)
{
    TemplateResult r;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        r.error = origin + QStringLiteral(": ") + pe.errorString() + QStringLiteral(" at offset ") +
                  QString::number(pe.offset);
        return r;
    }
    if (!doc.isObject()) {
        r.error = origin + QStringLiteral(": the template must be a JSON object");
        return r;
    }
    const QJsonObject o = doc.object();
    DialogTemplate t;
    t.name = o.value(QStringLiteral("name")).toString();
    if (t.name.isEmpty()) {
        r.error = origin + QStringLiteral(": \"name\" is missing");
        return r;
    }
    t.windowClass = o.value(QStringLiteral("class")).toString();
    const QJsonArray size = o.value(QStringLiteral("size")).toArray();
    if (size.size() != 2) {
        r.error = origin + QStringLiteral(": \"size\" must be [width, height] in dialog units");
        return r;
    }
    t.size = QSize(size[0].toInt(), size[1].toInt());
    QString error;
    // Without a font the defaults of TemplateFont stay in t; the error test that follows catches a
    // malformed one.
    if (auto f = readFont(o.value(QStringLiteral("font")), error, origin))
        t.font = *f;
    if (!error.isEmpty()) {
        r.error = error;
        return r;
    }
    t.caption = o.value(QStringLiteral("caption")).toString();
    t.description = o.value(QStringLiteral("description")).toString();
    t.helpContext = o.value(QStringLiteral("helpContext")).toString();
    t.styles = readStrings(o.value(QStringLiteral("styles")));
    t.settings = readSettings(o.value(QStringLiteral("settings")));

    QHash<QString, int> names;
    // A missing "controls" key gives a form without controls, not an error. An entry that is no
    // object reads as an empty one and fails on its missing name.
    for (const auto &cv : o.value(QStringLiteral("controls")).toArray()) {
        const QJsonObject c = cv.toObject();
        ControlTemplate ct;
        ct.id = c.value(QStringLiteral("id")).toInt(-1);
        ct.name = c.value(QStringLiteral("name")).toString().toUpper();
        // Until a name is known the id identifies the control in messages, -1 when that is missing
        // too.
        const QString where =
            origin + QStringLiteral(", control ") + (ct.name.isEmpty() ? QString::number(ct.id) : ct.name);
        if (ct.name.isEmpty()) {
            r.error = where + QStringLiteral(": \"name\" is missing");
            return r;
        }
        // Names are already upper-cased, so "ok" and "OK" collide. A duplicate has to be refused
        // because control() returns the first match and would never reach the second.
        if (names.contains(ct.name)) {
            r.error = where + QStringLiteral(": the name is used twice");
            return r;
        }
        names.insert(ct.name, ct.id);
        ct.className = c.value(QStringLiteral("class")).toString().toUpper();
        ct.baseClass = c.value(QStringLiteral("base")).toString().toUpper();
        if (ct.className.isEmpty()) {
            r.error = where + QStringLiteral(": \"class\" is missing");
            return r;
        }
        ct.text = c.value(QStringLiteral("text")).toString();
        if (!readRect(c.value(QStringLiteral("rect")), ct.rect)) {
            r.error = where + QStringLiteral(": \"rect\" must be [x, y, width, height] in dialog units");
            return r;
        }
        ct.styles = readStrings(c.value(QStringLiteral("styles")));
        ct.exStyles = readStrings(c.value(QStringLiteral("exStyles")));
        // Names are resolved one by one and ORed: WS_TABSTOP with WS_GROUP gives 0x00030000. A
        // misspelt name fails the whole template instead of dropping the style.
        for (const QString &s : ct.styles) {
            const unsigned b = styleBit(s);
            if (b == 0) {
                r.error = where + QStringLiteral(": unknown style ") + s;
                return r;
            }
            ct.styleBits |= b;
        }
        // The number adds to the named bits and can carry bits the name table lacks.
        ct.styleBits |= parseNumber(c.value(QStringLiteral("style")));
        ct.font = readFont(c.value(QStringLiteral("font")), error, where);
        if (!error.isEmpty()) {
            r.error = error;
            return r;
        }
        ct.description = c.value(QStringLiteral("description")).toString();
        ct.helpContext = c.value(QStringLiteral("helpContext")).toString();
        // Testing for the key keeps an empty caption apart from an absent one, which leaves the
        // optional unset.
        if (c.contains(QStringLiteral("labelCaption")))
            ct.labelCaption = c.value(QStringLiteral("labelCaption")).toString();
        ct.settings = readSettings(c.value(QStringLiteral("settings")));
        t.controls.push_back(std::move(ct));
    }
    r.value = std::move(t);
    return r;
}

QStringList templateNames()
{
    QStringList out;
    // The five characters chopped off are the ".json" suffix that the filter guarantees.
    for (const QString &f : QDir(QStringLiteral(":/dialogs")).entryList({QStringLiteral("*.json")}, QDir::Files))
        out << f.chopped(5);
    return out;
}

TemplateResult loadTemplate(const QString &nameOrPath)
{
    QString path;
    if (nameOrPath.contains(QLatin1Char('/')) || nameOrPath.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        path = nameOrPath;
    } else {
        // Resource paths are case-sensitive, so the name is matched against the listing and the
        // path built from the spelling found there.
        for (const QString &n : templateNames())
            if (n.compare(nameOrPath, Qt::CaseInsensitive) == 0)
                path = QStringLiteral(":/dialogs/") + n + QStringLiteral(".json");
    }
    TemplateResult r;
    if (path.isEmpty()) {
        r.error = QStringLiteral("dialog template ") + nameOrPath + QStringLiteral(" not found");
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = path + QStringLiteral(": ") + f.errorString();
        return r;
    }
    return parseTemplate(f.readAll(), path);
}

DialogUnits::DialogUnits(const QFont &font)
{
    // GetTextExtentPoint32 of the 52 letters, averaged and rounded, and the text height.
    const QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Twice the average is taken first and then halved with rounding: an advance of 338 gives 338
    // / 26 = 13, and (13 + 1) / 2 = 7 for an average of 6.5.
    m_cx = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
    m_cy = fm.height();
}

int DialogUnits::x(int du) const
{
    return mulDiv(du, m_cx, 4);
}
int DialogUnits::y(int du) const
{
    return mulDiv(du, m_cy, 8);
}
// Width and height are scaled on their own, not from the far edge, so rounding can shift that
// edge: with cx 6, x 1 and width 1 each become 2, ending at 4, while x(2) is 3.
QRect DialogUnits::rect(const QRect &du) const
{
    return QRect(x(du.x()), y(du.y()), x(du.width()), y(du.height()));
}
QSize DialogUnits::size(const QSize &du) const
{
    return QSize(x(du.width()), y(du.height()));
}

} // namespace gui
