// SINGLELINEEDIT (with the picture engine, field type and length, overwrite mode,
// selection, clipboard, read-only and password styles) and MULTILINEEDIT.
#pragma once

#include "platform/dbf/fieldspec.h"
#include "platform/gui/control.h"
#include "platform/gui/picture.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

class SINGLELINEEDIT;

namespace gui {

// The line edit behind SINGLELINEEDIT: keys go through the picture engine when one is set.
class EditWidget : public QLineEdit
{
public:
    explicit EditWidget(SINGLELINEEDIT *edit) : m_edit(edit) {}
    void detach() { m_edit = nullptr; }
    // The line edit's own handling of a key, past the edit's.
    void typeKey(QKeyEvent *e) { QLineEdit::keyPressEvent(e); }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    SINGLELINEEDIT *m_edit;
};

// Selection of an edit: start and end counted from 0, end exclusive.
struct Selection
{
    int start = 0;
    int end = 0;
    int START() const { return start; }
    int FINISH() const { return end; }
};

// The keyboard's Insert toggle, shared by all edits as in Windows.
bool insertToggle();
void setInsertToggle(bool on);

} // namespace gui

// What entering an edit does with caret and selection (FOCUSSELECT): everything
// selected, the text without trailing blanks selected, the caret at the start, the caret
// at the end (the last edit position with a picture). FSEL_DEFAULT leaves it to the
// platform (Tab selects all, a click places the caret).
constexpr int FSEL_DEFAULT = -1;
constexpr int FSEL_ALL = 0;
constexpr int FSEL_TRIM = 1;
constexpr int FSEL_HOME = 2;
constexpr int FSEL_END = 3;

// Overwrite modes: typed characters are inserted, replace, or replace unless the
// keyboard's Insert toggle is on.
constexpr int OVERWRITE_NEVER = 0;
constexpr int OVERWRITE_ALWAYS = 1;
constexpr int OVERWRITE_ONKEY = 2;

class SINGLELINEEDIT : public CONTROL, public PictureOwner
{
public:
    SINGLELINEEDIT(WINDOW *owner, int id);
    ~SINGLELINEEDIT() override;
    QString className() const override { return QStringLiteral("SINGLELINEEDIT"); }

    QString CAPTION() const override { return TEXTVALUE(); }
    void CAPTION(const QString &text) override { TEXTVALUE(text); }
    // The text now in the edit, exactly as typed, and its length.
    QString CURRENTTEXT() const { return TEXTVALUE(); }
    int LENGTH() const { return int(TEXTVALUE().size()); }
    // The text as shown (through the picture).
    QString TEXTVALUE() const override;
    void TEXTVALUE(const QString &text) override;
    // The value read back by the field type ("C" text, "N" number, "D" date, "L" logic).
    rt::Value VALUE() const override;
    // Shows a value through the picture; counts as a fill (VALUECHANGED stays as it is).
    void VALUE(const rt::Value &v) override;

    // The field type, length and decimals the edit formats, limits and reads by.
    void setFieldType(QChar type, int length = 0, int decimals = 0);
    QChar FIELDTYPE() const { return m_type; }
    int FIELDLENGTH() const { return m_length; }
    int FIELDDECIMALS() const { return m_decimals; }
    // The field specification: type, length, decimals and, when set, picture.
    FieldSpecRef FIELDSPEC() const override { return m_fieldSpec; }
    void FIELDSPEC(FieldSpecRef spec) override;
    QString PICTURE() const { return m_picture; }
    virtual void PICTURE(const QString &picture);
    FORMATTEDSTRING *formattedString() const { return m_engine.get(); }
    // A numeric edit that takes an amount as German text ("1.234,5"), read whole when it is
    // read: key by key a picture cannot tell the point of "1.234,5" from the one of "7.5".
    // The value is NIL for a text that is no amount or does not fit the field.
    // The digits allowed are the picture's ("999.99": three and two), else the field's.
    void takeGermanAmounts();
    bool holdsInvalidAmount() const;
    // The largest amount it takes, as German text ("999,99").
    QString largestAmountText() const;

    // The edit's update step (the library's __UPDATE): the typed text becomes the value
    // and is shown anew through the picture (" 1.234,5 " becomes " 1.234,50"). Runs when
    // the edit loses the focus and before a gather.
    void UPDATE();
    void FOCUSCHANGE(FOCUSCHANGEEVENT &event) override;

    int TEXTLIMIT() const;
    void TEXTLIMIT(int n);
    bool READONLY() const;
    virtual void READONLY(bool on);
    int OVERWRITE() const { return m_overwrite; }
    void OVERWRITE(int mode);
    gui::Selection SELECTION() const;
    void SELECTION(gui::Selection s);
    int CARETPOSITION() const;
    void CARETPOSITION(int position);
    void SELECTALL();
    int FOCUSSELECT() const { return m_focusSelect; }
    void FOCUSSELECT(int mode) { m_focusSelect = mode; }

    void COPY();
    void CUT();
    // Pastes the clipboard's text.
    void PASTE();
    // Pastes `text` at the caret, replacing the selection, through the picture.
    void PASTE(const QString &text);
    void CLEAR();
    void UNDO();

    QLineEdit *lineEdit() const;
    bool reportsEditFocus() const override { return true; }
    // Template settings PICTURE, TEXTLIMIT, OVERWRITE and FIELDTYPE (["N", 10, 2]).
    void applySetting(const QString &name, const QJsonValue &value) override;

    // Keys as the edit handles them (picture engine, overwrite); TRUE when consumed.
    bool handleKey(QKeyEvent *e);

    // PictureOwner.
    void pictureTextChanged(const QString &text) override;
    void pictureCaretMoved(int position) override;

protected:
    // The picture engine for a picture, type, overwrite mode and default template; edits
    // with another engine (the right-aligned one) override it.
    virtual std::unique_ptr<FORMATTEDSTRING> createFormattedString(const QString &picture, QChar type, int overwrite,
                                                                   const QString &defaultTemplate);
    void rebuildEngine();
    void syncEngineSelection();
    void showEngineText();

private:
    friend class gui::EditWidget;
    void userChanged();
    void reselectEntry();
    void applyFocusSelect();

    QChar m_type = u'C';
    int m_length = 0;
    int m_decimals = 0;
    bool m_germanAmount = false;
    int m_amountDigits = 7; // before the decimal comma
    int m_amountDecimals = 2;
    QString m_picture;
    int m_overwrite = OVERWRITE_NEVER;
    int m_focusSelect = FSEL_DEFAULT;
    // Entered from its window: select on the line edit's focus-in; untouched since.
    bool m_selectOnEntry = false;
    bool m_untouchedEntry = false;
    std::unique_ptr<FORMATTEDSTRING> m_engine;
    FieldSpecRef m_fieldSpec;
    bool m_showing = false;
};

class MULTILINEEDIT : public CONTROL
{
public:
    MULTILINEEDIT(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("MULTILINEEDIT"); }
    // Text with CR LF line breaks, as the Windows edit and the memo fields keep it.
    QString TEXTVALUE() const override;
    void TEXTVALUE(const QString &text) override;
    QString CAPTION() const override { return TEXTVALUE(); }
    void CAPTION(const QString &text) override { TEXTVALUE(text); }
    bool READONLY() const;
    virtual void READONLY(bool on);
    int TEXTLIMIT() const { return m_limit; }
    void TEXTLIMIT(int n) { m_limit = n; }
    gui::Selection SELECTION() const;
    void SELECTION(gui::Selection s);
    void PASTE(const QString &text);
    QPlainTextEdit *textEdit() const;
    bool reportsEditFocus() const override { return true; }

private:
    int m_limit = 0;
    bool m_filling = false;
};
