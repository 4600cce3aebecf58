// RIGHTSLE: the single-line edit of the control library for values shown through a
// picture: its own Enter, Up/Down, focus and clipboard handling, the date keys, and an
// embedded picture button at its right edge that opens the calendar or the calculator.
// Descendants: DATESLE, PECALENDARSLE, SEARCHSLE, INLINECALCSLE and the calculator,
// file, folder and timer edits.
//
// Invariant: while there is a button, the edit's widget is narrower than the rectangle
// it was given by the button's width, and the button stands in the freed right end.
#pragma once

#include "controls/edits/wmdaterange.h"
#include "platform/gui/edits.h"
#include "platform/gui/menu.h"

#include <QPointer>
#include <QRect>

#include <memory>

class WMNEWBITMAPBUTTON;
class PUSHBUTTON;
class QKeyEvent;
class RightSleFilter;

// Context-menu command identifiers.
constexpr int FILE_TODAY = 22580;
constexpr int FILE_CALENDAR = 22581;
constexpr int FILE_CALCULATOR = 22568;

class RIGHTSLE : public SINGLELINEEDIT
{
public:
    RIGHTSLE(WINDOW *owner, int id);
    ~RIGHTSLE() override;
    QString className() const override { return QStringLiteral("RIGHTSLE"); }

    // Public fields, read and set by other classes by name.
    bool LSENDFROMBUTTON = false;
    rt::Symbol SYMMETHOD{"SHOWCALENDAR"};
    int FIRSTDAYOFTHEWEEK = 99;
    int NDIRECTION = 1;
    bool LALIGNCALENDARLEFT = true;
    bool LREMEMBERPOSITION = false;

    // The embedded button (null until ASSIGNIMAGE).
    PUSHBUTTON *PB() const { return m_pb.get(); }
    std::shared_ptr<WMDATERANGE> DATERANGE() const { return m_range; }
    void DATERANGE(std::shared_ptr<WMDATERANGE> range) { m_range = std::move(range); }
    bool DOUBLEASTODAY() const { return m_doubleAsToday; }
    void DOUBLEASTODAY(bool on) { m_doubleAsToday = on; }
    bool PROCESSARROWKEYS() const { return m_arrowKeys; }
    void PROCESSARROWKEYS(bool on) { m_arrowKeys = on; }
    bool PROCESSENTERKEY() const { return m_enterKey; }
    void PROCESSENTERKEY(bool on) { m_enterKey = on; }
    bool OBEYFOCUS() const { return m_obeyFocus; }
    void OBEYFOCUS(bool on) { m_obeyFocus = on; }
    // Focus selection on focus gain: 0 all, 1 the text without trailing blanks, 2 caret at
    // the start (default), 3 caret after the last edit position.
    int FOCUSSELECT() const { return m_focusSelect; }
    void FOCUSSELECT(int mode) { m_focusSelect = mode; }
    bool LALLSELECTED() const { return m_allSelected; }
    bool LMINUSPENDING() const { return m_minusPending; }
    int NLASTCARET() const { return m_lastCaret; }
    QString CIGNORECHARS() const { return m_ignoreChars; }
    // Button picture options, read by ASSIGNIMAGE.
    bool LUSERESOURCE = true;
    bool SYMIMAGEISBITMAP = true;
    bool LOLDBUTTON = false;

    // The locale's currency symbol; recorded, and added to the ignored characters once.
    QString CURRENCYSYMBOL() override;
    int CURRENCYPOSITION() const override { return m_currencyPosition; }

    // The text read as a number (or a time) and formatted for the edit; asterisks when it
    // does not fit the picture.
    QString SETFIELD(const QString &text, int sign);
    // "" for an empty value, a text trimmed, any other value as a number without blanks.
    QString TRIMVALUE() const;
    // The value as a number with leading zeros to the text's length.
    QString ZEROPAD() const;

    // Makes the embedded button with the named picture ("rsle_CALUP").
    void ASSIGNIMAGE(const QString &name);
    void SHOWPB();
    void SHOW();
    void HIDE();
    void ENABLE();
    void DISABLE();
    void READONLY(bool on) override;
    bool READONLY() const { return SINGLELINEEDIT::READONLY(); }
    // Moves edit and button together (y-up origin of the owner).
    void ORIGIN(POINT p);
    POINT ORIGIN() const { return SINGLELINEEDIT::ORIGIN(); }

    // Joins the owner's alignment service (its late-bound __ADDALIGN) with edit and button;
    // an owner without one leaves the alignment at 0.
    void OWNERALIGNMENT(int type);
    int NOWNERALIGNMENT() const { return m_ownerAlignment; }

    // Enter and Up/Down as focus moves; the date step; the warning beep.
    virtual bool PROCESSENTER();
    int PROCESSARROW(int key);
    void CALKEYDOWN(bool plus);
    void INVALIDACTION();
    // How many times INVALIDACTION beeped (tests).
    int beepCount() const { return m_beeps; }

    // The pop-ups.
    virtual void SHOWCALENDAR();
    virtual void SHOWCALC();
    // Places a pop-up dialog beside the edit on the screen.
    void SETORIGIN(WINDOW &popup);
    // Numeric paste: the clipboard's characters typed one by one (posted).
    bool RSLEPASTE();

    // WM_COMMAND of the context menu; TRUE when handled.
    virtual bool COMMAND(int id);
    // A double-click into the edit, or the one the button posts; TRUE when handled.
    virtual bool DOUBLECLICK();
    // What the button does: the double-click arrives after the current event.
    void postDoubleClick();
    // Whether the edit (or, late-bound, its class) has the operation `method`, and runs it.
    virtual bool hasOperation(rt::Symbol method) const;
    virtual void runOperation(rt::Symbol method);

    MenuRef CONTEXTMENU() const { return m_contextMenu; }
    void CONTEXTMENU(MenuRef menu) { m_contextMenu = std::move(menu); }

    void FOCUSCHANGE(FOCUSCHANGEEVENT &event) override;
    void applySetting(const QString &name, const QJsonValue &value) override;

    bool isDateEdit() const;
    bool isNumberEdit() const;
    bool isTimeEdit() const;
    // Number entry from the right for one key; TRUE when the key is used up.
    bool PROCESSNUM(int k, bool isChar, bool shift);
    // The rectangle (y down, surface pixels) the edit had before the button took its part.
    QRect fullRect() const { return m_full; }

protected:
    // Every picture of a right-aligned edit is edited through the right-aligned engine.
    std::unique_ptr<FORMATTEDSTRING> createFormattedString(const QString &picture, QChar type, int overwrite,
                                                           const QString &defaultTemplate) override;
    // The engine placed the currency symbol: the field specification follows.
    void picturePictureChanged(const QString &picture) override;
    // Key presses and releases before the base edit; TRUE when consumed.
    virtual bool keyPress(QKeyEvent *e);
    // The left button was released over the edit.
    virtual void mouseReleased() {}
    virtual bool keyRelease(QKeyEvent *e);
    // Today's date into the edit, as the user's change.
    void putToday();
    // The owner window the pop-ups belong to.
    WINDOW *popupOwner() const;
    void setAllSelected(bool on) { m_allSelected = on; }
    void syncButton();

private:
    friend class RightSleFilter;
    bool clipboardKey(QKeyEvent *e);
    void showContextMenu(const QPoint &globalPos);
    bool valueIsEmpty() const;
    QString transformNumber(const rt::Decimal &n) const;
    int numberDecimals() const;

    std::unique_ptr<PUSHBUTTON> m_pb;
    int m_buttonWidth = 0;
    QRect m_full;
    QRect m_applied;
    std::shared_ptr<WMDATERANGE> m_range;
    MenuRef m_contextMenu;
    QString m_ignoreChars;
    QString m_currency;
    int m_currencyPosition = 0;
    bool m_allSelected = false;
    bool m_minusPending = false;
    bool m_obeyFocus = false;
    bool m_enterKey = true;
    bool m_arrowKeys = false;
    bool m_doubleAsToday = false;
    int m_focusSelect = 2;
    int m_lastCaret = -1;
    int m_beeps = 0;
    int m_ownerAlignment = 0;
    QPointer<RightSleFilter> m_filter; // the widget's filter, detached when the edit goes
};

// Context menus of the date and the calculator edits.
MenuRef PEDATESLECONTEXTMENU();
MenuRef CALCSLECONTEXTMENU();

namespace controls {
// The neighbour of `w` in the tab order of its window.
void focusNeighbour(QWidget *w, bool forward);
} // namespace controls
