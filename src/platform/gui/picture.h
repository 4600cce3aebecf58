// Picture engine of the formatted edits: an xBase picture ("@R 99.99", "9,999.99",
// "99.99.9999") split into function letters and a template of edit positions and
// literals, values shown through it and read back, and the text edited key by key.
// Widget-free: the edit hands over its caret and selection, calls one operation per
// key, character, paste or cut, and takes text and caret back (or listens as owner).
#pragma once

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/value.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

// Separators of the display; a default-made one holds the run-time settings' pair.
struct PictureSeparators
{
    QChar decimal = QChar(rt::settings().decimalSeparator);
    QChar thousands = QChar(rt::settings().thousandsSeparator);
};

// A picture split into its "@" function letters and its template.
// "@R 99.99" gives functions "R" and template "99.99"; "@!" gives "!" and no template;
// "99.9999" has no functions. A function part that begins with "9" or "#" ("@99.99")
// lacks its blank and is read as a template.
struct PictureParts
{
    QString functions; // upper case, without the "@"
    QString templ;     // as written; template letters are recognised in either case
    bool hasFunction(QChar letter) const { return functions.contains(letter); }
};
PictureParts splitPicture(const QString &picture);

// Template characters that take a character of the value.
bool isPictureEditChar(QChar templateChar, QChar type);

// --- Value to text (the run-time's TRANSFORM) -------------------------------------------
// Numbers: digits right-aligned at the template's ".", "," shows the thousands separator
// between digits, "$"/"*" fill the leading places, a number too wide for the template
// comes back with asterisks in its digit places. Functions: B left-justify, Z blank for
// zero, X " DB" after a negative, C " CR" after a positive, ( parentheses round a
// negative, E decimal comma and thousands point whatever the separators. An empty
// template gives the plain number with its own decimals ("1234,5").
QString pictureFormatNumber(const rt::Decimal &value, const QString &picture, const PictureSeparators &seps = {});
// Texts: edit positions take the value's characters ("!" and "@!" upper-case them);
// literals are inserted with "@R", otherwise they stand in place of the value's character.
QString pictureFormatText(const QString &value, const QString &picture);
// Dates: dd.mm.yyyy (dd.mm.yy for an eight-place template, dd/mm/yyyy with "@E");
// the empty date shows blanks and separators.
QString pictureFormatDate(rt::Date value, const QString &picture);
// Logic: "T"/"F" in an "L" place, "J"/"N" in a "Y" place, ".T."/".F." without template.
QString pictureFormatLogic(bool value, const QString &picture);
// By the value's type; NIL gives an empty text. (rt::TRANSFORM is the run-time's own,
// without the separators as a parameter and without "X", "C" and "(".)
QString TRANSFORM(const rt::Value &value, const QString &picture, const PictureSeparators &seps = {});

// --- Text to value (UNFORMATSTRING) -----------------------------------------------------
// typeCode "N", "C", "L", "D" (any case); a second character "0" ("N0") makes an empty
// text the empty value (NIL for numbers). Any other code gives NIL.
rt::Value UNFORMATSTRING(const QString &text, const QString &picture, const QString &typeCode,
                         const PictureSeparators &seps = {});
// Nothing only when nullOnEmpty is set and the text holds no digit to read.
std::optional<rt::Decimal> UNFORMATNUMBER(const QString &text, const QString &picture, bool nullOnEmpty,
                                          const PictureSeparators &seps = {});
QString UNFORMATTEXT(const QString &text, const QString &picture, bool nullOnEmpty);
bool UNFORMATLOGIC(const QString &text, const QString &picture, bool nullOnEmpty);
// Blanks inside the day, month or year are ignored ("1 .03.2016" is 1 March 2016).
rt::Date UNFORMATDATE(const QString &text, const QString &picture, bool nullOnEmpty);

// What the engine needs from the edit it serves; every hook is optional.
class PictureOwner
{
public:
    virtual ~PictureOwner() = default;
    // UPDATEEDITOWNER: show this text.
    virtual void pictureTextChanged(const QString &text) { (void)text; }
    // The engine moved the caret (after every key and deletion it handled).
    virtual void pictureCaretMoved(int position) { (void)position; }
    // The right-aligned engine's currency placement.
    virtual QString CURRENCYSYMBOL() { return {}; }
    virtual int CURRENCYPOSITION() const { return 0; }
    // The engine changed its own picture; the edit's field spec follows.
    virtual void picturePictureChanged(const QString &picture) { (void)picture; }
};

// The picture engine of a single-line edit (the class library's __FORMATTEDSTRING).
// Positions are zero-based character indexes of the text; selections run start .. end
// with end exclusive, as the edit control counts them.
// Invariant: with a template the text is exactly TEMPLATELENGTH() characters; the engine's
// own operations never write a literal position (only TEXT() assign may bring other text).
// Without a template ("@!" alone, no default) the text is free: every position is an
// edit position and the text grows and shrinks.
class FORMATTEDSTRING
{
public:
    // type: "N", "C", "D" or "L" (first letter, any case; others count as "C").
    // overwrite: 0 insert, 1 overwrite, 2 overwrite unless the Insert toggle is on.
    // defaultTemplate serves when the picture has no template of its own (a field's
    // "9999999.99"); a date without one takes "99.99.9999".
    // scrollMode: the edit's second engine mode, kept for it; the engine places the caret
    // after every deletion whatever the mode.
    FORMATTEDSTRING(PictureOwner *owner, const QString &picture, const QString &type, int overwrite = 0,
                    const QString &defaultTemplate = {}, int scrollMode = 0, const PictureSeparators &seps = {});
    virtual ~FORMATTEDSTRING() = default;

    // Assigning rebuilds the template and shows the current value through it.
    QString PICTURE() const { return m_picture; }
    void PICTURE(const QString &picture);
    QChar TYPE() const { return m_type; }
    void TYPE(const QString &type);
    const PictureParts &parts() const { return m_parts; }
    // The template in force (the picture's own or the default), upper case.
    QString TEMPLATE() const { return m_templ; }
    int TEMPLATELENGTH() const { return int(m_templ.size()); }
    bool hasTemplate() const { return !m_templ.isEmpty(); }
    // The separators as shown ("@E" makes them comma and point for numbers).
    QChar DECIMALSEPARATOR() const { return m_shown.decimal; }
    QChar THOUSANDSEPARATOR() const { return m_shown.thousands; }
    void setSeparators(const PictureSeparators &seps);
    int SCROLLMODE() const { return m_scrollMode; }
    int OVERWRITE() const { return m_overwrite; }
    void OVERWRITE(int mode) { m_overwrite = mode; }
    // The keyboard's Insert toggle, as the edit sees it.
    void setInsertToggle(bool on) { m_insertToggle = on; }
    bool overwriting() const { return m_overwrite == 1 || (m_overwrite == 2 && !m_insertToggle); }

    // The most characters a text without template takes (the edit's text limit); 0: any.
    void setMaxLength(int length) { m_maxLength = std::max(length, 0); }
    int maxLength() const { return m_maxLength; }

    // The text buffer. Assigning takes a text from elsewhere, cut or padded to the template.
    QString TEXT() const { return m_text; }
    void TEXT(const QString &text);
    // Caret and selection of the edit; the operations below work on them.
    int caret() const { return m_caret; }
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }
    bool hasSelection() const { return m_selEnd > m_selStart; }
    // Collapses the selection (caret := position).
    void setCaret(int position);
    // Caret at end (the edit's usual end after Shift+Right); start > end is swapped.
    void setSelection(int start, int end);
    // The selection being deleted (inclusive), 0 .. 0 when none.
    int deletingStart() const { return m_delStart; }
    int deletingEnd() const { return m_delEnd; }

    // The value shown through the picture: NIL shows EMPTYVALUE().
    void setValue(const rt::Value &value);
    // The text read back by TYPE (UNFORMATSTRING): a number (0 for a blank text), a
    // string as shown (literals removed with "@R"), a date (empty when incomplete), a logic.
    rt::Value value() const;
    // True when no edit position holds anything but a blank.
    bool isBlank() const;
    // The picture the text is read back with ("@funcs " + default template when needed).
    QString effectivePicture() const;

    bool ISEDITPOS(int position) const;
    // First edit position after position; TEMPLATELENGTH() when there is none.
    int NEXTEDITPOS(int position) const;
    // Last edit position before position; FIRSTEDITPOS() when there is none.
    int PREVEDITPOS(int position) const;
    // 0 when the template has no edit position.
    int FIRSTEDITPOS() const;
    int LASTEDITPOS() const;

    // Stores c at an edit position, converted by the template ("!" upper case, "L" takes
    // T F Y N and J as T, "Y" takes J N and Y as J); a blank fits everywhere. Overwriting
    // replaces the character there; inserting moves the section right and drops its last
    // character, but a number's integer part moves left into its leading blanks instead
    // and never drops a digit. Returns false and changes nothing when c does not fit or a
    // number has no room.
    bool PUTCHAR(QChar c, int position);
    // Removes the character at an edit position: the characters right of it in the same
    // section move left (shiftFromLeft: those left of it move right) and a blank fills the
    // free place. A section is a run of edit positions between literals; a number's
    // thousands places belong to the run of its integer part.
    void DELETECHAR(int position, bool shiftFromLeft);
    // Removes the characters of the edit positions in start .. end (end exclusive; an
    // empty range removes the one at start); the caret goes to start.
    virtual void DELETESELECTION(int start, int end);
    // Removes the selection and returns its text for the clipboard ("" without selection).
    QString CUT();
    QString COPY() const;
    // The text of the empty value: blanks at edit positions, literals, and for numbers the
    // separators at "." and ",".
    virtual QString EMPTYVALUE();
    // Tells the owner to show the text.
    void UPDATEEDITOWNER();

    // Keys. Each works on caret and selection, updates the owner and returns false when
    // the key was refused (the edit beeps); a refused key changes nothing.
    // A character: a selection is deleted first; from a literal it skips to the next
    // edit position; in a number the decimal key ("," or ".") right-aligns the integer
    // part and moves to the decimals.
    bool typeChar(QChar c);
    bool backspace();
    bool deleteForward();
    // Each character as if typed; characters that fit nowhere are skipped (a pasted
    // "31.12.2016" fills a date template). Numbers drop thousands separators and blanks.
    bool paste(const QString &text);
    // Caret moves that step over literals.
    int caretLeft(int position) const;
    int caretRight(int position) const;

protected:
    // Positions of the section around an edit position, left to right.
    std::vector<int> sectionPositions(int position) const;
    int decimalPointIndex() const { return m_pointIndex; }
    void setDeleting(int start, int end)
    {
        m_delStart = start;
        m_delEnd = end;
    }
    PictureOwner *owner() const { return m_owner; }
    void moveCaret(int position);
    void setCharRaw(int position, QChar c) { m_text[position] = c; }
    // Shows the thousands separator only between digits of the integer part.
    void fixSeparators();
    void rebuildTemplate();

private:
    struct Snapshot
    {
        QString text;
        int caret, selStart, selEnd;
    };
    Snapshot snapshot() const;
    // Restores the state before a refused key; returns false.
    bool refuse(const Snapshot &before);
    bool acceptChar(QChar templateChar, QChar c, QChar *stored) const;
    bool typeOne(QChar c);
    bool typeDecimalKey();
    void clampSelection();

    PictureOwner *m_owner = nullptr;
    QString m_picture;
    PictureParts m_parts;
    QString m_defaultTemplate;
    QString m_templ;       // upper case
    QString m_literals;    // template as written, for literal display
    int m_pointIndex = -1; // the "." of a number template
    QChar m_type = u'C';
    int m_overwrite = 0;
    bool m_insertToggle = false;
    int m_scrollMode = 0;
    int m_maxLength = 0;
    int m_lastPut = 0; // where PUTCHAR stored its character
    PictureSeparators m_seps;
    PictureSeparators m_shown; // m_seps, or comma and point by "@E" in numbers
    QString m_text;
    int m_caret = 0;
    int m_selStart = 0;
    int m_selEnd = 0;
    int m_delStart = 0;
    int m_delEnd = 0;
};

// The picture engine of the right-aligned edits: a selection in a number's integer part
// closes up towards the decimal separator, one across the separator keeps it, and a
// "$" in the picture becomes the locale's currency symbol on the first empty text.
class RIGHTSLEFORMATTEDSTRING : public FORMATTEDSTRING
{
public:
    using FORMATTEDSTRING::FORMATTEDSTRING;
    void DELETESELECTION(int start, int end) override;
    QString EMPTYVALUE() override;
};
