// The picture engine: template positions, the primitive operations the edits call
// (PUTCHAR, DELETECHAR, DELETESELECTION) and the keys built on them.
#include "platform/gui/picture.h"

#include "platform/gui/picture_util.h"

#include <algorithm>

namespace {

// Keeps the text of one edit under a picture: a template marks which places can be typed into, the
// rest are literals such as "/" or the decimal point. setValue formats a value into m_text and
// value() reads it back. Keys come in through typeChar, backspace, deleteForward and paste, which
// use PUTCHAR, DELETECHAR and DELETESELECTION, then repair the thousands separators, tell the
// owner the text and finally move the caret. The template fields, the shown separators and m_text
// must agree, so rebuildTemplate has to run before any text is made from a new picture, type or
// separator set.
QChar typeLetter(const QString &type)
{
    const QChar t = type.isEmpty() ? QChar(u'C') : type[0].toUpper();
    return (t == u'N' || t == u'D' || t == u'L') ? t : QChar(u'C');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool hasEditChar(const QString &templ, QChar type)
{
    return std::any_of(templ.begin(), templ.end(), [type](QChar c) { return isPictureEditChar(c, type); });
}

} // namespace

FORMATTEDSTRING::FORMATTEDSTRING(PictureOwner *owner, const QString &picture, const QString &type, int overwrite,
                                 const QString &defaultTemplate, int scrollMode, const PictureSeparators &seps)
    : m_owner(owner), m_picture(picture), m_parts(splitPicture(picture)), m_defaultTemplate(defaultTemplate),
      m_type(typeLetter(type)), m_overwrite(overwrite), m_scrollMode(scrollMode), m_seps(seps)
{
    // Must come before EMPTYVALUE, which reads the template, literals and shown separators set
    // here. The owner is not told of this first text.
    rebuildTemplate();
    // The derived engine's EMPTYVALUE is not reachable yet; the edit shows its value next.
    m_text = FORMATTEDSTRING::EMPTYVALUE();
}

// Settles which template is in force: the picture's own if it has a place this type can edit, else
// the default template, else for dates one made from the picture. With none of these the template
// is empty and the text is free-form. Whoever calls this must renew m_text afterwards, because its
// length and literals still follow the old template.
void FORMATTEDSTRING::rebuildTemplate()
{
    QString templ = m_parts.templ;
    if (!hasEditChar(templ, m_type)) {
        if (hasEditChar(m_defaultTemplate, m_type))
            templ = m_defaultTemplate;
        else if (m_type == u'D')
            templ = pictureDateTemplate(m_parts);
        else
            templ.clear();
    }
    // m_literals keeps the case as written, for display and formatting; m_templ is the upper-case
    // copy that template characters are compared with, so "a" and "A" mean the same place.
    m_literals = templ;
    m_templ = templ.toUpper();
    // Stays -1 for other types and for numbers without decimals; many branches test this to learn
    // whether the whole template is integer part.
    m_pointIndex = m_type == u'N' ? int(m_templ.indexOf(u'.')) : -1;
    // m_shown holds the separators that stand in the text. The E function overrides the ones the
    // caller set, so typing and reading must use m_shown, not m_seps.
    m_shown = m_type == u'N' && m_parts.hasFunction(u'E') ? pictureEuropean() : m_seps;
}

void FORMATTEDSTRING::PICTURE(const QString &picture)
{
    // Read while the old template is still in force, since value() decodes m_text by it. A blank
    // edit is carried over as nil, otherwise an empty number would come back as 0.
    const rt::Value current = isBlank() ? rt::Value() : value();
    m_picture = picture;
    m_parts = splitPicture(picture);
    rebuildTemplate();
    setValue(current);
}

void FORMATTEDSTRING::TYPE(const QString &type)
{
    // Unlike PICTURE, a change of type drops the value and starts from the empty text.
    m_type = typeLetter(type);
    rebuildTemplate();
    m_text = EMPTYVALUE();
    clampSelection();
    UPDATEEDITOWNER();
}

void FORMATTEDSTRING::setSeparators(const PictureSeparators &seps)
{
    // The old text contains the old separators, so it has to be decoded before m_seps changes.
    const rt::Value current = isBlank() ? rt::Value() : value();
    m_seps = seps;
    rebuildTemplate();
    setValue(current);
}

QString FORMATTEDSTRING::effectivePicture() const
{
    return pictureFunctionPrefix(m_parts) + m_literals;
}

// Sets the raw text without formatting it and without telling the owner. With a template the text
// is padded or cut to the template's length, which lets the other methods index m_text with
// template positions; without one only m_maxLength limits it, and 0 means no limit.
void FORMATTEDSTRING::TEXT(const QString &text)
{
    if (hasTemplate())
        m_text = text.leftJustified(m_templ.size(), u' ', true);
    else
        m_text = m_maxLength > 0 ? text.left(m_maxLength) : text;
    clampSelection();
}

void FORMATTEDSTRING::clampSelection()
{
    const int n = int(m_text.size());
    m_selStart = std::clamp(m_selStart, 0, n);
    m_selEnd = std::clamp(m_selEnd, 0, n);
    m_caret = std::clamp(m_caret, 0, n);
}

// Drops the selection by putting both its ends on the caret. The owner is not told; moveCaret does
// the same and reports it.
void FORMATTEDSTRING::setCaret(int position)
{
    m_caret = m_selStart = m_selEnd = position;
    clampSelection();
}

void FORMATTEDSTRING::setSelection(int start, int end)
{
    // The ends may come in either order; they are stored ascending, and the caret goes to the
    // right end.
    if (start > end)
        std::swap(start, end);
    m_selStart = start;
    m_selEnd = end;
    m_caret = end;
    clampSelection();
}

void FORMATTEDSTRING::moveCaret(int position)
{
    setCaret(position);
    if (m_owner)
        m_owner->pictureCaretMoved(m_caret);
}

void FORMATTEDSTRING::setValue(const rt::Value &value)
{
    if (value.isNil()) {
        m_text = EMPTYVALUE();
    } else {
        switch (m_type.unicode()) {
        case u'N': {
            // The buffer keeps only what editing can live with: no "DB", "CR", brackets.
            QString functions;
            for (QChar f : {QChar(u'Z'), QChar(u'E')}) {
                if (m_parts.hasFunction(f))
                    functions.append(f);
            }
            const QString picture = (functions.isEmpty() ? QString() : u'@' + functions + u' ') + m_literals;
            rt::Decimal number = value.toNumber();
            // A string is parsed with the decimal separator the edit shows; if it is no number it
            // counts as 0.
            if (value.isString())
                number = pictureVal(value.toString(), m_shown.decimal).value_or(rt::Decimal());
            m_text = pictureFormatNumber(number, picture, m_seps);
            break;
        }
        case u'D':
            m_text = pictureFormatDate(value.isString() ? UNFORMATDATE(value.toString(), {}, false) : value.toDate(),
                                       effectivePicture());
            break;
        case u'L':
            m_text = pictureFormatLogic(value.toLogic(), effectivePicture());
            break;
        default:
            m_text = pictureFormatText(value.isString() ? value.toString() : TRANSFORM(value, {}, m_shown),
                                       effectivePicture());
            break;
        }
        // The formatter's result need not be as long as the template, so it is padded or cut here
        // to keep places and text in step.
        if (hasTemplate())
            m_text = m_text.leftJustified(m_templ.size(), u' ', true);
    }
    clampSelection();
    UPDATEEDITOWNER();
}

rt::Value FORMATTEDSTRING::value() const
{
    switch (m_type.unicode()) {
    case u'N':
        // Text that gives no number reads as 0, so the result can't tell an empty edit from a
        // zero; isBlank can.
        return UNFORMATNUMBER(m_text, effectivePicture(), false, m_shown).value_or(rt::Decimal());
    case u'D':
        return UNFORMATDATE(m_text, effectivePicture(), false);
    case u'L':
        return UNFORMATLOGIC(m_text, effectivePicture(), false);
    default:
        return hasTemplate() ? UNFORMATTEXT(m_text, effectivePicture(), false) : m_text;
    }
}

// Looks at the editable places alone: an empty date that still shows its "/" literals is blank, a
// number with a typed 0 is not.
bool FORMATTEDSTRING::isBlank() const
{
    for (int i = 0; i < int(m_text.size()); ++i) {
        if (ISEDITPOS(i) && m_text[i] != u' ')
            return false;
    }
    return true;
}

// Without a template any position from 0 up counts, even beyond the end of the text, so callers
// must check the length themselves before indexing m_text.
bool FORMATTEDSTRING::ISEDITPOS(int position) const
{
    if (position < 0)
        return false;
    if (!hasTemplate())
        return true;
    return position < m_templ.size() && isPictureEditChar(m_templ[position], m_type);
}

// The search starts after the given position, so -1 finds the first place. In "99/99" the place
// after 1 is 3. When none is left the result is the template length, which typeOne takes as "no
// room".
int FORMATTEDSTRING::NEXTEDITPOS(int position) const
{
    if (!hasTemplate())
        return std::max(position + 1, 0);
    for (int i = std::max(position + 1, 0); i < m_templ.size(); ++i) {
        if (ISEDITPOS(i))
            return i;
    }
    return TEMPLATELENGTH();
}

// When nothing editable lies to the left this answers the first place, which can be to the right
// of the given position; caretLeft stays put in that case.
int FORMATTEDSTRING::PREVEDITPOS(int position) const
{
    if (!hasTemplate())
        return std::max(position - 1, 0);
    for (int i = std::min(position - 1, TEMPLATELENGTH() - 1); i >= 0; --i) {
        if (ISEDITPOS(i))
            return i;
    }
    return FIRSTEDITPOS();
}

int FORMATTEDSTRING::FIRSTEDITPOS() const
{
    for (int i = 0; i < m_templ.size(); ++i) {
        if (ISEDITPOS(i))
            return i;
    }
    return 0;
}

int FORMATTEDSTRING::LASTEDITPOS() const
{
    if (!hasTemplate())
        return std::max(int(m_text.size()) - 1, 0);
    for (int i = TEMPLATELENGTH() - 1; i >= 0; --i) {
        if (ISEDITPOS(i))
            return i;
    }
    return 0;
}

// The places that shift together on insert and delete, ascending. In "99/99/9999" position 0 gives
// {0, 1}, so typing the day never pushes into the month. In the number template "9,999.99"
// position 2 gives {0, 2, 3, 4}: the run crosses the comma but leaves it out, and ends at the
// point. A literal position gives an empty list, so callers check ISEDITPOS before using front()
// or back().
std::vector<int> FORMATTEDSTRING::sectionPositions(int position) const
{
    std::vector<int> positions;
    if (!ISEDITPOS(position))
        return positions;
    if (!hasTemplate()) {
        for (int i = 0; i < m_text.size(); ++i)
            positions.push_back(i);
        return positions;
    }
    // A number's thousands places lie inside the run of its integer part.
    auto inRun = [this](int i) {
        if (ISEDITPOS(i))
            return true;
        return m_type == u'N' && m_templ[i] == u',' && (m_pointIndex < 0 || i < m_pointIndex);
    };
    int first = position;
    while (first > 0 && inRun(first - 1))
        --first;
    int last = position;
    while (last + 1 < m_templ.size() && inRun(last + 1))
        ++last;
    for (int i = first; i <= last; ++i) {
        if (ISEDITPOS(i))
            positions.push_back(i);
    }
    return positions;
}

// Decides whether a character may stand at a template place and in which form. A blank fits
// everywhere, since it empties the place. For dates and numbers the type alone decides; the
// template character matters for the other types. On refusal `stored` is left untouched.
bool FORMATTEDSTRING::acceptChar(QChar templateChar, QChar c, QChar *stored) const
{
    if (c == u' ') {
        *stored = c;
        return true;
    }
    if (c.isNull() || c.category() == QChar::Other_Control)
        return false;
    const QChar t = templateChar.toUpper();
    QChar result = c;
    bool fits = false;
    if (m_type == u'D') {
        fits = isAsciiDigit(c);
    } else if (m_type == u'N') {
        fits = isAsciiDigit(c) || c == u'-';
    } else {
        switch (t.unicode()) {
        case u'9':
            fits = isAsciiDigit(c);
            break;
        case u'#':
            fits = isAsciiDigit(c) || c == u'-' || c == u'+';
            break;
        case u'A':
            fits = c.isLetter();
            break;
        case u'N':
            fits = c.isLetterOrNumber();
            break;
        case u'L':
            // A German J(a) is stored as T, which reads back as true here.
            result = pictureUpper(c) == u'J' ? QChar(u'T') : pictureUpper(c);
            fits = QStringLiteral("TFYN").contains(result);
            break;
        case u'Y':
            // German yes is J; a typed Y means the same.
            result = pictureUpper(c) == u'Y' ? QChar(u'J') : pictureUpper(c);
            fits = result == u'J' || result == u'N';
            break;
        case u'!':
            result = pictureUpper(c);
            fits = true;
            break;
        default: // X and the free text
            fits = true;
            break;
        }
        // The A function narrows what the place allows and tests the character as typed; the "!"
        // function only changes the case of the result.
        if (m_parts.hasFunction(u'A') && !c.isLetter())
            fits = false;
        if (m_parts.hasFunction(u'!'))
            result = pictureUpper(result);
    }
    if (fits)
        *stored = result;
    return fits;
}

// Puts one character into the text; separators, owner and caret are left to the caller. m_lastPut
// tells where it landed, which in a number can be one place left of `position`.
bool FORMATTEDSTRING::PUTCHAR(QChar c, int position)
{
    m_lastPut = position;
    if (!ISEDITPOS(position))
        return false;
    QChar stored;
    const QChar templateChar = hasTemplate() ? m_templ[position] : QChar(u'X');
    if (!acceptChar(templateChar, c, &stored))
        return false;
    // A number's sign belongs to its integer part.
    if (m_type == u'N' && c == u'-' && m_pointIndex >= 0 && position > m_pointIndex)
        return false;
    // Free text: overwriting replaces inside the text, and at its end the character is appended
    // like an insert, so m_maxLength applies there too.
    if (!hasTemplate()) {
        if (overwriting() && position < m_text.size()) {
            m_text[position] = stored;
            return true;
        }
        if (m_maxLength > 0 && m_text.size() >= m_maxLength)
            return false;
        m_text.insert(std::min<qsizetype>(position, m_text.size()), stored);
        return true;
    }
    if (overwriting()) {
        m_text[position] = stored;
        return true;
    }
    // Insert: the section moves right and its last character falls off, as in any xBase
    // get. A number's integer part never drops a digit: with room on its left the
    // characters before the caret move left instead, else the key is refused.
    const std::vector<int> section = sectionPositions(position);
    const auto at = std::find(section.begin(), section.end(), position) - section.begin();
    const bool integerPart = m_type == u'N' && (m_pointIndex < 0 || position < m_pointIndex);
    // With template "999", text " 12" and the caret on the 2, typing 5 moves the 1 to place 0 and
    // puts the 5 into place 1, giving "152". With a blank last place the normal shift to the right
    // below loses nothing.
    if (integerPart && m_text[section.back()] != u' ') {
        // At the section's start there is no place to the left to take the key, and a filled first
        // place would lose its digit.
        if (at == 0 || m_text[section.front()] != u' ')
            return false;
        for (qsizetype i = 0; i + 1 < at; ++i)
            m_text[section[i]] = m_text[section[i + 1]];
        m_text[section[at - 1]] = stored;
        m_lastPut = section[at - 1];
        return true;
    }
    for (auto i = qsizetype(section.size()) - 1; i > at; --i)
        m_text[section[i]] = m_text[section[i - 1]];
    m_text[position] = stored;
    return true;
}

// Empties one place and closes the gap inside its section, so literals and neighbouring sections
// stay. From "123" at place 1 the shift from the left gives " 13", the other "13 ". Separators and
// owner are left to the caller.
void FORMATTEDSTRING::DELETECHAR(int position, bool shiftFromLeft)
{
    if (!ISEDITPOS(position))
        return;
    if (!hasTemplate()) {
        if (position < m_text.size())
            m_text.remove(position, 1);
        return;
    }
    const std::vector<int> section = sectionPositions(position);
    const auto at = std::find(section.begin(), section.end(), position) - section.begin();
    if (shiftFromLeft) {
        for (auto i = at; i > 0; --i)
            m_text[section[i]] = m_text[section[i - 1]];
        m_text[section.front()] = u' ';
    } else {
        for (auto i = at; i + 1 < qsizetype(section.size()); ++i)
            m_text[section[i]] = m_text[section[i + 1]];
        m_text[section.back()] = u' ';
    }
}

void FORMATTEDSTRING::DELETESELECTION(int start, int end)
{
    const int n = int(m_text.size());
    start = std::clamp(start, 0, n);
    // An empty range means the one character at `start`; at the end of the text the clamp leaves
    // nothing to delete.
    end = std::clamp(end <= start ? start + 1 : end, 0, n);
    // The range is passed with its last position included. It stays set during the deletion and is
    // cleared before the owner hears of the new text.
    setDeleting(start, std::max(start, end - 1));
    // From the right, so that each section closes up over exactly its selected places.
    for (int i = end - 1; i >= start; --i) {
        if (ISEDITPOS(i))
            DELETECHAR(i, false);
    }
    fixSeparators();
    setDeleting(0, 0);
    UPDATEEDITOWNER();
    moveCaret(start);
}

QString FORMATTEDSTRING::COPY() const
{
    return hasSelection() ? m_text.mid(m_selStart, m_selEnd - m_selStart) : QString();
}

QString FORMATTEDSTRING::CUT()
{
    if (!hasSelection())
        return {};
    const QString cut = COPY();
    DELETESELECTION(m_selStart, m_selEnd);
    return cut;
}

QString FORMATTEDSTRING::EMPTYVALUE()
{
    QString text(m_templ.size(), u' ');
    for (int i = 0; i < m_templ.size(); ++i) {
        if (ISEDITPOS(i))
            text[i] = u' ';
        else if (m_type == u'N' && m_templ[i] == u'.')
            text[i] = m_shown.decimal;
        else if (m_type == u'N' && m_templ[i] == u',')
            text[i] = m_shown.thousands;
        else
            text[i] = m_literals[i];
    }
    return text;
}

void FORMATTEDSTRING::UPDATEEDITOWNER()
{
    if (m_owner)
        m_owner->pictureTextChanged(m_text);
}

// Shows a thousands separator only when a digit stands somewhere left of it; a sign doesn't count,
// so "-,123" becomes "- 123". Needed after each change to a number's integer part, because digits
// move past the separators without changing them.
void FORMATTEDSTRING::fixSeparators()
{
    if (m_type != u'N' || !hasTemplate())
        return;
    const int intEnd = m_pointIndex >= 0 ? m_pointIndex : TEMPLATELENGTH();
    bool digitLeft = false;
    for (int i = 0; i < intEnd; ++i) {
        if (ISEDITPOS(i)) {
            if (isAsciiDigit(m_text[i]))
                digitLeft = true;
        } else if (m_templ[i] == u',') {
            m_text[i] = digitLeft ? m_shown.thousands : QChar(u' ');
        }
    }
}

bool FORMATTEDSTRING::typeDecimalKey()
{
    if (m_pointIndex < 0)
        return false;
    // What was typed into the integer part closes up to the separator.
    std::vector<int> places;
    QString chars;
    for (int i = 0; i < m_pointIndex; ++i) {
        if (!ISEDITPOS(i))
            continue;
        places.push_back(i);
        if (m_text[i] != u' ')
            chars.append(m_text[i]);
    }
    // Fills the integer places from the right. With "9,999.99", typing 1 and 2 leaves "1,2  .";
    // the decimal key makes it "   12." and puts the caret on the first decimal place.
    qsizetype k = chars.size();
    for (auto i = qsizetype(places.size()) - 1; i >= 0; --i)
        m_text[places[i]] = k > 0 ? chars[--k] : QChar(u' ');
    fixSeparators();
    UPDATEEDITOWNER();
    moveCaret(NEXTEDITPOS(m_pointIndex));
    return true;
}

bool FORMATTEDSTRING::typeOne(QChar c)
{
    // Point and comma both act as the decimal key, whichever of them the edit shows, so the
    // numeric keypad works under either convention.
    const bool decimalKey = c == m_shown.decimal || c == u'.' || c == u',';
    if (m_type == u'N' && hasTemplate() && decimalKey)
        return typeDecimalKey();
    if (m_type == u'N' && !hasTemplate() && decimalKey) {
        // A number without template takes one decimal separator where the caret is.
        if (m_text.contains(m_shown.decimal) || (m_maxLength > 0 && m_text.size() >= m_maxLength))
            return false;
        m_text.insert(std::min<qsizetype>(m_caret, m_text.size()), m_shown.decimal);
        UPDATEEDITOWNER();
        moveCaret(m_caret + 1);
        return true;
    }
    // With the caret on a literal the character goes to the next editable place: in "99/99" at 2
    // it lands on 3.
    int position = m_caret;
    if (!ISEDITPOS(position))
        position = NEXTEDITPOS(position);
    if (hasTemplate() && position >= TEMPLATELENGTH())
        return false;
    if (!PUTCHAR(c, position))
        return false;
    fixSeparators();
    UPDATEEDITOWNER();
    // Goes on from m_lastPut, not from `position`: after a shift to the left the caret has to stay
    // before the same digit. The owner has the new text by now, so the caret lies within it.
    moveCaret(hasTemplate() ? NEXTEDITPOS(m_lastPut) : m_lastPut + 1);
    return true;
}

FORMATTEDSTRING::Snapshot FORMATTEDSTRING::snapshot() const
{
    return {m_text, m_caret, m_selStart, m_selEnd};
}

bool FORMATTEDSTRING::refuse(const Snapshot &before)
{
    // Compared before the text is put back: a deleted selection has already been reported to the
    // owner, which then needs the old text again.
    const bool changed = before.text != m_text;
    m_text = before.text;
    m_caret = before.caret;
    m_selStart = before.selStart;
    m_selEnd = before.selEnd;
    if (changed)
        UPDATEEDITOWNER();
    return false;
}

bool FORMATTEDSTRING::typeChar(QChar c)
{
    // Taken before the selection is deleted, so that a refused key leaves the selected text and
    // the selection as they were.
    const Snapshot before = snapshot();
    if (hasSelection())
        DELETESELECTION(m_selStart, m_selEnd);
    return typeOne(c) || refuse(before);
}

bool FORMATTEDSTRING::backspace()
{
    if (hasSelection()) {
        DELETESELECTION(m_selStart, m_selEnd);
        return true;
    }
    // Steps over literals: in "12/34" with the caret at 3 the 2 is deleted and the caret ends at
    // 1. With no editable place to the left nothing happens.
    int position = m_caret - 1;
    while (position >= 0 && !ISEDITPOS(position))
        --position;
    if (position < 0 || position >= m_text.size())
        return false;
    DELETECHAR(position, false);
    fixSeparators();
    UPDATEEDITOWNER();
    moveCaret(position);
    return true;
}

bool FORMATTEDSTRING::deleteForward()
{
    if (hasSelection()) {
        DELETESELECTION(m_selStart, m_selEnd);
        return true;
    }
    // On a literal the next editable place is emptied and the caret moves there.
    int position = m_caret;
    if (!ISEDITPOS(position))
        position = NEXTEDITPOS(position);
    if (position >= m_text.size())
        return false;
    DELETECHAR(position, false);
    fixSeparators();
    UPDATEEDITOWNER();
    moveCaret(position);
    return true;
}

bool FORMATTEDSTRING::paste(const QString &text)
{
    const Snapshot before = snapshot();
    if (hasSelection())
        DELETESELECTION(m_selStart, m_selEnd);
    QString chars = text;
    if (m_type == u'N') {
        // Thousands separators have to go first, since typeOne would take a comma or point as the
        // decimal key and "1,234.5" would be split at the comma.
        chars.remove(m_shown.thousands);
        chars.remove(u' ');
    }
    bool placed = false;
    for (QChar c : chars) {
        // Only the first line is pasted.
        if (c == u'\r' || c == u'\n')
            break;
        // Characters that don't fit are skipped and the rest still go in. typeOne stands before
        // the "||" so that it runs for each character, even after one was placed.
        placed = typeOne(c) || placed;
    }
    // If nothing could be placed the deleted selection comes back. An empty paste counts as done
    // and just deletes the selection.
    return placed || text.isEmpty() || refuse(before);
}

int FORMATTEDSTRING::caretLeft(int position) const
{
    for (int i = position - 1; i >= 0; --i) {
        if (ISEDITPOS(i))
            return i;
    }
    return std::clamp(position, 0, int(m_text.size()));
}

int FORMATTEDSTRING::caretRight(int position) const
{
    const int n = int(m_text.size());
    if (position >= n)
        return n;
    if (!hasTemplate())
        return position + 1;
    // From the last editable place this leads to the template's end, so the caret can stand behind
    // the text.
    return NEXTEDITPOS(position);
}
