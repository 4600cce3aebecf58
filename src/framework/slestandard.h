// SLESTANDARD: the single-line edit of the data-entry forms. Over the library's edit it
// adds the shared edit font, orange-while-focused colouring, the caret and overwrite mode
// by field type on entry, Up/Down/Enter focus movement, a key table run on key release, a
// right-button block, "when" and "valid" blocks, and stock-phrase paste.
#pragma once

#include "platform/gui/edits.h"

#include <vector>

namespace framework {
// The empty value of a field type: "C"/"M" "", "D" the empty date, "N" 0, "L" FALSE; NIL
// for any other type.
rt::Value emptyValueOfType(QChar type);
// The text a stock-phrase paste inserts: one blank before the phrase when the character
// just before the caret (position `caret`, counted from 0) exists and is not blank (space,
// tab, CR, LF). A multi-line edit turns every ";" of the phrase into CR LF.
QString phraseInsertion(const QString &text, int caret, const QString &phrase, bool multiLine);
} // namespace framework

class SLESTANDARD : public SINGLELINEEDIT
{
public:
    SLESTANDARD(WINDOW *owner, int id);
    QString className() const override { return QStringLiteral("SLESTANDARD"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Appends {key, block} to the key table; the first pair of a key runs on its release.
    SLESTANDARD &SETKEY(int keyCode, rt::CodeBlock block);
    SLESTANDARD &SETRIGHTMOUSEKEY(rt::CodeBlock block);
    // Run with the edit when it loses the focus; FALSE keeps the focus in the edit and
    // makes the window invalid.
    void VALIDBLOCK(rt::CodeBlock block) { m_valid = std::move(block); }
    // Run with the edit when it gets the focus; the result is not used.
    void WHENBLOCK(rt::CodeBlock block) { m_when = std::move(block); }
    size_t keyTableSize() const { return m_keys.size(); }

    using SINGLELINEEDIT::READONLY;
    void READONLY(bool on) override;
    using SINGLELINEEDIT::PICTURE;
    void PICTURE(const QString &picture) override;

    void FOCUSCHANGE(FOCUSCHANGEEVENT &event) override;
    bool KEYDOWN(KEYEVENT &event) override;
    void KEYUP(KEYEVENT &event) override;
    void MOUSEBUTTONDOWN(MOUSEEVENT &event) override;

    // The library's scatter and gather (__SCATTER, __GATHER) for this edit.
    SLESTANDARD &SCATTER();
    bool GATHER();

    // Pastes a stock phrase at the caret (the context menu's item caption).
    void PASTEPHRASE(const QString &phrase);
    // The window surface the focus-moving requests go to.
    QWidget *formSurfaceHandle() const { return m_surface; }

private:
    QWidget *m_surface;
    std::vector<std::pair<int, rt::CodeBlock>> m_keys;
    rt::CodeBlock m_right;
    rt::CodeBlock m_when;
    rt::CodeBlock m_valid;
};
