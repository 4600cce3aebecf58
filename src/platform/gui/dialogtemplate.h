// Dialog templates as data: one JSON file per template (format in TEMPLATES.md), read
// from the compiled-in resources (":/dialogs/<name>.json") or from a file path.
#pragma once

#include "platform/runtime/value.h"

#include <QFont>
#include <QJsonValue>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace gui {

struct TemplateFont
{
    QString face = QStringLiteral("MS Shell Dlg");
    int pointSize = 8;
    bool bold = false;
    bool italic = false;
    QFont toQFont() const;
};

struct ControlTemplate
{
    int id = -1;
    QString name;           // the control's name; its symbol names the handler
    QString className;      // the class to create ("SLESTANDARD", "PUSHBUTTON" ...)
    QString baseClass;      // the library class it stands on, used when className is not registered
    QString text;           // caption or initial text, blanks and "&" kept
    QRect rect;             // x, y, width, height in dialog units (y down, as the template has it)
    QStringList styles;     // Windows style names ("WS_TABSTOP", "ES_READONLY" ...)
    QStringList exStyles;   // extended style names ("WS_EX_CLIENTEDGE" ...)
    unsigned styleBits = 0; // styles as Windows bits (names resolved plus "style" numbers)
    std::optional<TemplateFont> font;
    QString description; // hyper-label description (status bar text)
    QString helpContext;
    std::optional<QString> labelCaption;    // hyper-label caption when it differs from text
    std::map<QString, QJsonValue> settings; // further settings by upper-case name
    bool hasStyle(const QString &name) const;
    QJsonValue setting(const QString &name) const;
};

struct DialogTemplate
{
    QString name;
    QString windowClass; // "DATAWINDOW", "DIALOGWINDOW" ... (informative)
    QSize size;          // dialog units
    TemplateFont font;
    QString caption;
    QString description;
    QString helpContext;
    QStringList styles;
    std::map<QString, QJsonValue> settings;
    std::vector<ControlTemplate> controls;
    const ControlTemplate *control(const QString &name) const;
};

// Result of reading a template: the template, or a German-free developer error text.
struct TemplateResult
{
    std::optional<DialogTemplate> value;
    QString error;
    explicit operator bool() const { return value.has_value(); }
};

// Parses template JSON. Errors name the file, the control and the key.
TemplateResult parseTemplate(const QByteArray &json, const QString &origin);
// Reads a template by name from ":/dialogs/<name>.json", or by path when `nameOrPath`
// contains a slash or ends in ".json". The name is matched without regard to case.
TemplateResult loadTemplate(const QString &nameOrPath);
// The names of all compiled-in templates.
QStringList templateNames();

// Windows style bit of a style name; 0 for an unknown name.
unsigned styleBit(const QString &name);

// Dialog-unit conversion with a font's average character size, as Windows does it:
// x pixels = x·cx/4, y pixels = y·cy/8, each rounded (MulDiv).
class DialogUnits
{
public:
    explicit DialogUnits(const QFont &font);
    DialogUnits(int cx, int cy) : m_cx(cx), m_cy(cy) {}
    int cx() const { return m_cx; }
    int cy() const { return m_cy; }
    int x(int du) const;
    int y(int du) const;
    QRect rect(const QRect &du) const;
    QSize size(const QSize &du) const;

private:
    int m_cx;
    int m_cy;
};

} // namespace gui
