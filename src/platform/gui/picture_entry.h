// Number and time entry of the right-aligned edit, widget-free: one key or character at a
// time on the edit's text and selection (PROCESSNUM), each result rebuilt through the
// picture (SETFIELD). The edit keeps one object per control and applies the result.
#pragma once

#include "platform/gui/picture.h"

#include <functional>
#include <optional>

class RightNumberEntry
{
public:
    // Key codes as the entry compares them (a typed character with the same code takes
    // the key's path: "#" End, "$" Home, "%" Left, "'" Right, "." Delete in the overwrite
    // and selection steps).
    static constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39,
                         kDelete = 46;

    struct Event
    {
        bool isChar = true; // a typed character; false: a key pressed (Backspace, Delete, End, Home, Left, Right)
        int code = 0;       // the character's code, or the key code above
        bool shift = false;
        static Event character(QChar c) { return {true, c.unicode(), false}; }
        static Event key(int code, bool shift = false) { return {false, code, shift}; }
    };

    struct Result
    {
        bool written = false;      // text and caret are to be shown; the edit counts as modified
        bool textChanged = false;  // the written text differs from the text before (Home and End
                                   // write too; an edit that tracks real changes looks here)
        bool selectionSet = false; // only the selection changes (navigation over a selection)
        bool beep = false;         // INVALIDACTION
        QString text;              // the new text when written
        int selStart = 0, selEnd = 0;
    };

    explicit RightNumberEntry(const QString &picture = {}, const PictureSeparators &seps = {});

    // The edit's picture; also the picture SETFIELD formats with when no field transform is set.
    QString PICTURE;
    // A field specification's count of decimals and its transform of a number into text.
    std::optional<int> fieldDecimals;
    std::function<QString(const rt::Decimal &)> fieldTransform;
    // A time edit (type "C" with "99:99"): no sign, no decimals.
    bool timeEdit = false;
    // The edit's overwrite setting (0, 1, 2) and the keyboard's Insert toggle.
    int overwrite = 0;
    bool insertToggle = false;

    bool LALLSELECTED = false;
    bool LMINUSPENDING = false;
    // Characters dropped when a number text is read: the thousands separator, "()$ " and
    // the currency symbol once known.
    QString CIGNORECHARS;
    QString CCURRENCY;
    // Records the locale's currency symbol (appended to CIGNORECHARS on every call).
    void setCurrency(const QString &symbol);

    // The text read as a number (or a time, "12:30") and shown through the picture; a
    // number the picture cannot hold comes back with asterisks. Clears LMINUSPENDING once
    // a non-zero number results.
    QString SETFIELD(const QString &text, int sign);
    // One event on the text with the selection start .. end (end exclusive).
    Result PROCESSNUM(const Event &event, const QString &text, int selStart, int selEnd);
    // The edit's value: the text read through SETFIELD's rules, without sign handling.
    rt::Decimal valueOf(const QString &text) const;
    // The characters RSLEPASTE types for a clipboard text (CIGNORECHARS dropped).
    QString pasteChars(const QString &clipboard) const;
    // The numeric paste as typing: a selection is deleted (a Delete key), then each of
    // pasteChars() is one typed character. Written when anything was; beeps are collected.
    Result RSLEPASTE(const QString &clipboard, const QString &text, int selStart, int selEnd);

private:
    int decimalsInPicture() const;
    bool readsZero(const QString &text) const;
    PictureSeparators m_seps;
};
