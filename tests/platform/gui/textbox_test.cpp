// Message boxes and modal dialogs through the reply seam, the strict guard, and the real
// box with its German buttons.
#include "guitestwindows.h"

#include "platform/gui/dialogwindow.h"
#include "platform/gui/filedialogs.h"
#include "platform/gui/modalseam.h"
#include "platform/gui/textbox.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testsupport::ScriptedReplies;

namespace {

TEST(TextBox, ButtonsAndRepliesOfTheWin32Styles)
{
    struct Case
    {
        // Button set, icon and default button combined in one value; the last two must not change
        // the list of replies.
        unsigned style;
        std::vector<int> replies;
    };
    const Case cases[] = {
        {BOXOK, {BOXREPLYOK}},
        {BOXOKCANCEL, {BOXREPLYOK, BOXREPLYCANCEL}},
        {BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2, {BOXREPLYYES, BOXREPLYNO}},
        {BOXYESNOCANCEL, {BOXREPLYYES, BOXREPLYNO, BOXREPLYCANCEL}},
        {BOXRETRYCANCEL | BOXICONHAND, {BOXREPLYRETRY, BOXREPLYCANCEL}},
        {BOXABORTRETRYIGNORE, {BOXREPLYABORT, BOXREPLYRETRY, BOXREPLYIGNORE}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gui::repliesOf(c.style), c.replies) << c.style;
    // Retry/cancel is 5 and the hand icon 16 in Win32, which gives 21.
    EXPECT_EQ(BOXRETRYCANCEL | BOXICONHAND, 21u) << "the style the lock retry asks with";
    EXPECT_EQ(gui::replyButtonText(BOXREPLYYES), QStringLiteral("&Ja"));
    EXPECT_EQ(gui::replyButtonText(BOXREPLYNO), QStringLiteral("&Nein"));
    EXPECT_EQ(gui::replyButtonText(BOXREPLYCANCEL), QStringLiteral("Abbrechen"));
    EXPECT_EQ(gui::replyButtonText(BOXREPLYRETRY), QStringLiteral("&Wiederholen"));
    // The reply given when no script answers: No for a yes/no question, Cancel where there is one,
    // and OK when nothing else is offered.
    EXPECT_EQ(testsupport::safeReply(BOXYESNO), BOXREPLYNO);
    EXPECT_EQ(testsupport::safeReply(BOXRETRYCANCEL), BOXREPLYCANCEL);
    EXPECT_EQ(testsupport::safeReply(BOXOK), BOXREPLYOK);
}

TEST(ReplySeam, ScriptedBoxesAreAnsweredInOrder)
{
    ScriptedReplies replies;
    // The first entry gives the full text, the second just a part of it, which suits messages with
    // a changing name in them.
    replies.box(QStringLiteral("Achtung! Doppeleintrag!"), BOXREPLYYES)
        .boxContaining(QStringLiteral("noch nicht implementiert"), BOXREPLYOK);
    TEXTBOX question(nullptr, QStringLiteral("Mitglied"), QStringLiteral("Achtung! Doppeleintrag!"),
                     BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    EXPECT_EQ(question.SHOW(), BOXREPLYYES);
    INFOBOX info(nullptr, QStringLiteral("Quendel"), QStringLiteral("Option PSHX noch nicht implementiert."));
    EXPECT_EQ(info.SHOW(), BOXREPLYOK);
    ASSERT_EQ(replies.boxesShown().size(), 2u);
    EXPECT_EQ(replies.boxesShown()[0].caption, QStringLiteral("Mitglied"));
    // Yes/no 4, question icon 0x20 and second button as default 0x100 add up to 0x124: the style
    // arrives unchanged.
    EXPECT_EQ(replies.boxesShown()[0].style, 0x124u);
    // No style was passed, so this is what INFOBOX chooses itself.
    EXPECT_EQ(replies.boxesShown()[1].style, BOXOK | BOXICONASTERISK);
    EXPECT_EQ(replies.remaining(), 0);
}

TEST(ReplySeam, TheGuardFailsUnexpectedAndLeftOverReplies)
{
    // The macro wants exactly one failure containing the given text. The inner EXPECT_EQ must
    // therefore pass, or a second failure would spoil the check.
    EXPECT_NONFATAL_FAILURE(
        {
            TEXTBOX box(nullptr, QStringLiteral("X"), QStringLiteral("Wirklich löschen?"), BOXYESNO);
            EXPECT_EQ(box.SHOW(), BOXREPLYNO) << "nobody answered: the safe choice";
        },
        "unexpected message box");
    // The failure comes when r is destroyed at the end of the inner block, so the object has to
    // live inside it.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedReplies r;
            r.box(QStringLiteral("Gespeichert"), BOXREPLYOK);
        },
        "scripted reply not used");
    // A box with the wrong text counts as one failure; the entry it missed must not be reported a
    // second time as unused.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedReplies r;
            r.box(QStringLiteral("Gespeichert"), BOXREPLYOK);
            TEXTBOX(nullptr, QString(), QStringLiteral("Gelöscht"), BOXOK).SHOW();
        },
        "where box \"Gespeichert\" was expected");
    // Retry is no reply of a yes/no box, so the script itself is at fault, although the text
    // matches.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedReplies r;
            r.box(QStringLiteral("Frage"), BOXREPLYRETRY);
            TEXTBOX(nullptr, QString(), QStringLiteral("Frage"), BOXYESNO).SHOW();
        },
        "not a button");
}

// A dialog with handlers, as the dialog bases will have them.
class YearDialog : public DIALOGWINDOW
{
public:
    explicit YearDialog(WINDOW *owner) : DIALOGWINDOW(owner, guitest::testDialog("_testFrage.json")) {}
    QString className() const override { return QStringLiteral("YEARDIALOG"); }
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable t(&DIALOGWINDOW::classHandlers(),
                                         {
                                             {"PSHOK", gui::on(&YearDialog::PSHOK)},
                                             {"PSHCANCEL", gui::on(&YearDialog::PSHCANCEL)},
                                         });
        return t;
    }
    // Copies the entry into year before ending the dialog, so the caller can read it after SHOW()
    // returns. OK gives result 1, cancel 2.
    void PSHOK()
    {
        year = control<SINGLELINEEDIT>(QStringLiteral("SLEJAHR"))->VALUE().toString();
        ENDDIALOG(1);
    }
    void PSHCANCEL() { ENDDIALOG(2); }
    // Escape arrives here and is passed on by event name, so it ends the dialog the same way as
    // the button. Without a PSHCANCEL handler nothing is sent.
    void CANCELCOMMAND() override
    {
        if (respondsTo("PSHCANCEL"))
            send("PSHCANCEL", {});
    }
    QString year;
};

TEST(ReplySeam, ModalDialogsRunTheirScript)
{
    YearDialog dlg(nullptr);
    ASSERT_TRUE(dlg.buildProblems().isEmpty()) << dlg.buildProblems().join(u'\n').toStdString();
    EXPECT_EQ(dlg.CAPTION(), QStringLiteral("Frage"));
    ScriptedReplies replies;
    // The name is matched regardless of case, as className() says YEARDIALOG. The function runs
    // while SHOW() is in progress and plays the user, so it has to end the dialog.
    replies.dialog(QStringLiteral("YearDialog"), [](DIALOGWINDOW &d) {
        auto *year = testsupport::findControl<SINGLELINEEDIT>(d, "SLEJAHR");
        year->SELECTALL();
        guitest::typeText(year->widget(), QStringLiteral("2016"));
        testsupport::pressButton(d, "PSHOK");
    });
    dlg.SHOW();
    EXPECT_EQ(dlg.RESULT(), 1);
    EXPECT_EQ(dlg.year, QStringLiteral("2016"));
    EXPECT_TRUE(dlg.isClosed());
    EXPECT_TRUE(testsupport::findControl<PUSHBUTTON>(dlg, "PSHOK")->button()->isDefault()) << "BS_DEFPUSHBUTTON";
}

TEST(ReplySeam, EscapeReachesTheCancelCommand)
{
    YearDialog dlg(nullptr);
    ScriptedReplies replies;
    // reject() is what QDialog calls on Escape; the result 2 proves that PSHCANCEL ran.
    replies.dialog(QStringLiteral("YEARDIALOG"), [](DIALOGWINDOW &d) { d.dialog()->reject(); });
    dlg.SHOW();
    EXPECT_EQ(dlg.RESULT(), 2);
    // The one script is used up, so the second dialog is unexpected. It is still cancelled, with
    // result 2, and does not wait for a user.
    EXPECT_NONFATAL_FAILURE(
        {
            YearDialog other(nullptr);
            other.SHOW();
            EXPECT_EQ(other.RESULT(), 2);
        },
        "unexpected modal dialog YEARDIALOG");
}

TEST(ReplySeam, FileDialogsAreAnswered)
{
    ScriptedReplies replies;
    // One queue serves the save, open and folder dialogs in the order they are shown. An empty
    // name means cancel.
    replies.file(QStringLiteral("/tmp/sepa.xml")).file(QString()).file(QStringLiteral("/tmp"));
    SAVEASDIALOG save(nullptr, QStringLiteral("sepa.xml"));
    save.SETFILTER(QStringLiteral("*.xml"), QStringLiteral("SEPA-Dateien"));
    EXPECT_TRUE(save.SHOW());
    EXPECT_EQ(save.FILENAME(), QStringLiteral("/tmp/sepa.xml"));
    OPENDIALOG open(nullptr);
    EXPECT_FALSE(open.SHOW()) << "cancel";
    STANDARDFOLDERDIALOG folder(nullptr, QStringLiteral("Ordner wählen"), QStringLiteral("/"), 1);
    EXPECT_TRUE(folder.SHOW());
    EXPECT_EQ(folder.FOLDERNAME(), QStringLiteral("/tmp"));
}

// The real box, with the seam out of the way for a moment: German buttons, default No.
TEST(TextBox, RealBoxHasGermanButtonsAndAnswersTheClickedOne)
{
    // The previous responder is kept and put back right after SHOW(); otherwise later tests would
    // open real boxes and wait for a click.
    gui::ModalResponder *guard = gui::setModalResponder(nullptr);
    QStringList texts;
    QString defaultText;
    // Queued before SHOW() blocks, and run by the box's own event loop once it is up.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Everything is read before the click, because the click closes the box.
        for (QAbstractButton *b : box->buttons())
            texts << b->text();
        if (box->defaultButton())
            defaultText = box->defaultButton()->text();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("&Ja"))
                b->click();
    });
    TEXTBOX box(nullptr, QStringLiteral("Beenden"), QStringLiteral("Möchten Sie das Programm  wirklich beenden?"),
                BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    const int reply = box.SHOW();
    gui::setModalResponder(guard);
    // The order of the buttons depends on the platform's style, so it is levelled out before
    // comparing.
    texts.sort();
    EXPECT_EQ(texts, QStringList({QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    // BUTTONDEFAULT2 picks the second of yes and no.
    EXPECT_EQ(defaultText, QStringLiteral("&Nein"));
    EXPECT_EQ(reply, BOXREPLYYES);
}

} // namespace
