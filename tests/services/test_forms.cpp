/*
 * Drives the real Qt forms behind the dialog facade: message, input, password, keypad, calculator,
 * date, memo, check-list, info, settings-editor and text-viewer windows, plus the note menu and
 * its highlighter. Forms are either built directly and worked through formstest::Find and Click by
 * object name, or opened through TQtDialog while WhenModal runs a callback on the modal dialog to
 * fill and close it. The tests bind to object names such as Edit1, BtnOK and BtnAnuluj, so
 * renaming a control breaks them. Geometry checks compare against the primary screen's available
 * area.
 */
#include "formstest.h"

#include "services/ui/forms/calcforms.h"
#include "services/ui/forms/dateforms.h"
#include "services/ui/forms/editorforms.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/forms/inputforms.h"
#include "services/ui/forms/messageforms.h"
#include "services/ui/htmlchecklist.h"
#include "services/ui/notememo.h"
#include "services/ui/qtdialog.h"
#include "services/ui/richlabel.h"
#include "services/utils/win1250.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using formstest::Click;
using formstest::Find;
using formstest::WhenModal;

TEST(Forms, MessageDialogKindsHaveTheirButtonsAndCaptions)
{
    // Kinds 0 and 1 ask a question with Tak and Nie, while kinds 2 to 4 show only OK. Only kind 1
    // adds PanelRed.
    const struct {
        int kind;
        const char *caption;
        bool question;
    } cases[] = {{0, "Pytanie", true}, {1, "Pytanie", true}, {2, "Uwaga", false}, {3, "Informacja", false}, {4, "Stop", false}};
    for (const auto &c : cases) {
        TZephMessageDialog d(c.kind, QStringLiteral("<b>Tekst</b>"), nullptr);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.findChild<QPushButton *>("BtnTak") != nullptr, c.question);
        EXPECT_EQ(d.findChild<QPushButton *>("BtnNie") != nullptr, c.question);
        EXPECT_EQ(d.findChild<QPushButton *>("BtnOK") != nullptr, !c.question);
        EXPECT_EQ(d.findChild<QWidget *>("PanelRed") != nullptr, c.kind == 1);
    }
}

TEST(Forms, EnterAcceptsAndEscapeCancels)
{
    TQtDialog dlg;
    // Enter goes where the user's Enter goes: to the focused control. The red
    // question (deleting, blocking) answers it "Nie", the plain one "Tak".
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "red" : "plain");
        QString focused, byDefault;
        // Records which button is the default and which widget has focus, then presses Return on
        // the focused one. The test requires them to be the same, so Return answers with the
        // default: Nie (false) for the red question, Tak for the plain one.
        WhenModal([&](QDialog *d) {
            for (auto *b : d->findChildren<QPushButton *>())
                if (b->isDefault())
                    byDefault = b->objectName();
            QWidget *f = d->focusWidget();
            focused = f ? f->objectName() : QString();
            QTest::keyClick(f ? f : d, Qt::Key_Return);
        });
        EXPECT_EQ(dlg.YesNo(QStringLiteral("Usunąć?"), red), !red);
        EXPECT_EQ(byDefault, red ? "BtnNie" : "BtnTak");
        EXPECT_EQ(focused, byDefault);
        // YesNoEnterAnswer gives the same rule without opening a window.
        EXPECT_EQ(TZeph_Dialog::YesNoEnterAnswer(red), !red);
    }
    // Escape answers false even on the plain question, and clicking Tak answers true even on the
    // red one.
    WhenModal([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_FALSE(dlg.YesNo(QStringLiteral("Usunąć?"), false));
    WhenModal([](QDialog *d) { Click(d, "BtnTak"); });
    EXPECT_TRUE(dlg.YesNo(QStringLiteral("Usunąć?"), true));

    WhenModal([](QDialog *d) {
        // Return in the password field accepts it. In the second call, Escape returns an empty
        // string, not the first argument.
        Find<QLineEdit>(d, "Edit1")->setText(QStringLiteral("tajne"));
        QTest::keyClick(Find<QLineEdit>(d, "Edit1"), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.GetPassword(QString(), QString()), QStringLiteral("tajne"));
    WhenModal([](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Hasło"));
        EXPECT_EQ(Find<QLineEdit>(d, "Edit1")->echoMode(), QLineEdit::Password);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.GetPassword(QStringLiteral("x"), QStringLiteral("<b>Podaj hasło</b>")), QString());
}

TEST(Forms, GetIntegerAcceptsInRangeAndCancelReturnsTheStartValue)
{
    TQtDialog dlg;
    WhenModal([](QDialog *d) { Click(d, "BtnAnuluj"); });
    EXPECT_EQ(dlg.GetInteger("Ilość", "sztuk", 7, 0, 100), 7);
    EXPECT_FALSE(dlg.LastAccepted);

    // An out-of-range value keeps the dialog open with a message in LabelInfo. The callback then
    // corrects it during the same modal run.
    WhenModal([](QDialog *d) {
        auto *e = Find<QLineEdit>(d, "Edit1");
        e->setText(QStringLiteral("500"));
        Click(d, "BtnOK");  // out of range: stays open
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Find<QLabel>(d, "LabelInfo")->text(), QStringLiteral("Wartość spoza zakresu"));
        e->setText(QStringLiteral("42"));
        Click(d, "BtnOK");
    });
    EXPECT_EQ(dlg.GetInteger("Ilość", "sztuk", 7, 0, 100), 42);

    WhenModal([](QDialog *d) {
        // A comma works as the decimal separator: "2,5" gives 2.5.
        Find<QLineEdit>(d, "Edit1")->setText(QStringLiteral("2,5"));
        Click(d, "BtnOK");
    });
    EXPECT_FLOAT_EQ(dlg.GetFloat("Waga", "kg", 1.0f, 0, 10), 2.5f);
}

TEST(Forms, TapPopUpOffersTheFirst32Entries)
{
    QStringList texts;
    for (int i = 0; i < 40; ++i)
        texts << QStringLiteral("poz %1").arg(i);
    // The menu stops at 32 actions, so "poz 31" is the last one. The caller owns the returned
    // menu.
    std::unique_ptr<QMenu> menu(TQtDialog::BuildTapMenu(texts, nullptr));
    ASSERT_EQ(menu->actions().size(), 32);
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("poz 31"));

    TQtDialog dlg;
    // The timer fires while TapPopUp's popup is running and picks action 5, returned as index 5.
    // Closing the popup without a choice returns -1.
    QTimer::singleShot(20, [] {
        auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr);
        m->setActiveAction(m->actions().at(5));
        QTest::keyClick(m, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.TapPopUp(texts), 5);
    QTimer::singleShot(20, [] {
        if (auto *m = QApplication::activePopupWidget())
            m->close();
    });
    EXPECT_EQ(dlg.TapPopUp(texts), -1);
}

TEST(Forms, TextDialogStylesLengthAndSymbols)
{
    // With 5 as the fourth argument and style 1, typing abcdefg gives ABCDE: the text is
    // upper-cased and cut at five characters.
    TZephTextDialog up(QString(), "Nazwa", "<b>Nazwa</b>", 5, 1, true);
    auto *e = Find<QLineEdit>(&up, "Edit1");
    QTest::keyClicks(e, QStringLiteral("abcdefg"));
    EXPECT_EQ(up.value(), QStringLiteral("ABCDE"));
    // Style 3 drops the letters, so a1b2 keeps 12. The symbol from BtnSymbol0 is not a digit and
    // is not added.
    TZephTextDialog digits(QString(), "Kod", QString(), 0, 3, true);
    QTest::keyClicks(Find<QLineEdit>(&digits, "Edit1"), QStringLiteral("a1b2"));
    Click(&digits, "BtnSymbol0");  // not a digit: refused
    EXPECT_EQ(digits.value(), QStringLiteral("12"));
    // The cursor is moved to the end, and the symbol is inserted there. With the last argument
    // false, no symbol buttons exist.
    TZephTextDialog sym(QStringLiteral("20"), "Temperatura", QString(), 0, 0, true);
    Find<QLineEdit>(&sym, "Edit1")->end(false);
    Click(&sym, "BtnSymbol0");
    EXPECT_EQ(sym.value(), QStringLiteral("20°"));
    TZephTextDialog plain(QStringLiteral("start"), "Nazwa", QString(), 0, 0, false);
    EXPECT_EQ(plain.findChild<QPushButton *>("BtnSymbol0"), nullptr);
}

TEST(Forms, KeypadAndNewPassword)
{
    TZephTouchKeypad k("Podaj Hasło", true);
    EXPECT_EQ(Find<QLineEdit>(&k, "Edit1")->echoMode(), QLineEdit::Password);
    // A, 1 and Ł give "A1Ł". KeyBack removes the Ł, and 2 makes "A12".
    for (const char *key : {"Key_A", "Key_1", "Key_Ł", "KeyBack", "Key_2"})
        Click(&k, key);
    EXPECT_EQ(k.value(), QStringLiteral("A12"));

    TZephNewPassDialog p;
    // OK is enabled only while both fields match; a mismatch also sets LabelInfo.
    auto *ok = Find<QPushButton>(&p, "BtnOK");
    Find<QLineEdit>(&p, "Edit1")->setText(QStringLiteral("abc"));
    Find<QLineEdit>(&p, "Edit2")->setText(QStringLiteral("abd"));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(Find<QLabel>(&p, "LabelInfo")->text(), QStringLiteral("Hasła nie są zgodne"));
    Find<QLineEdit>(&p, "Edit2")->setText(QStringLiteral("abc"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(p.value(), QStringLiteral("abc"));
}

TEST(Forms, CalculatorArithmetic)
{
    const struct {
        const char *keys;
        bool integer;
        double want;
        bool error;
    } cases[] = {
        {"12+3*2=", false, 30, false},  // immediate execution, as a pocket calculator
        {"1.5+1.25=", false, 2.75, false},
        {"5N", false, -5, false},
        {"123B", false, 12, false},
        {"1/0=", false, 0, true},
        {"7/2=", true, 4, false},  // whole numbers round half to even
        {"5/2=", true, 2, false},
        {"9C4", false, 4, false},
    };
    // Each character is one key: digits and '.', operators, '=' for the result, N to negate, B to
    // delete the last digit, C to clear the entry. "9C4" therefore ends at 4. After a division by
    // zero only the error flag is checked.
    for (const auto &c : cases) {
        TCalcEngine e(c.integer);
        for (const char *k = c.keys; *k; ++k)
            e.key(QLatin1Char(*k));
        EXPECT_EQ(e.error(), c.error) << c.keys;
        if (!c.error) {
            EXPECT_DOUBLE_EQ(e.value(), c.want) << c.keys;
        }
    }
}

TEST(Forms, CalculatorWindowsKeepTheirRange)
{
    // The integer LCD has no KeyDot. With range 0..10, typing 12 is refused and the window stays
    // open; KeyBack leaves 1, which is accepted.
    TZephCalculator lcd(TZephCalculator::LCDInt, "Ilość", 3, 0, 10);
    EXPECT_EQ(lcd.findChild<QPushButton *>("KeyDot"), nullptr);
    Click(&lcd, "KeyClear");
    Click(&lcd, "Key1");
    Click(&lcd, "Key2");
    Click(&lcd, "BtnOK");
    EXPECT_EQ(lcd.result(), QDialog::Rejected);  // 12 is out of range: still open
    EXPECT_EQ(Find<QLabel>(&lcd, "LabelInfo")->text(), QStringLiteral("Wartość spoza zakresu"));
    Click(&lcd, "KeyBack");
    Click(&lcd, "BtnOK");
    EXPECT_EQ(lcd.result(), QDialog::Accepted);
    EXPECT_EQ(lcd.value(), 1);

    // The start value 2 is the first operand, so typing *3 and pressing Return gives 6.
    TZephCalculator mini(TZephCalculator::Mini, "Kalkulator", 2, -1e9, 1e9);
    mini.show();
    QTest::keyClicks(&mini, QStringLiteral("*3"));
    QTest::keyClick(&mini, Qt::Key_Return);  // Enter finishes the sum and accepts
    EXPECT_EQ(mini.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(mini.value(), 6);
}

TEST(Forms, DateRangeYearMonthAndDuration)
{
    const QDateTime a(QDate(2024, 5, 10), QTime(6, 0)), b(QDate(2024, 5, 1), QTime(22, 0));
    TZephRangeDialog r("Zakres", true, a, b);
    // Start a lies after stop b, so OK refuses and shows a message. setRange then stretches the
    // dates from 00:00 on the first day to 23:59:59 on the last.
    Click(&r, "BtnOK");  // start after stop: refused
    EXPECT_EQ(r.result(), QDialog::Rejected);
    EXPECT_FALSE(Find<QLabel>(&r, "LabelInfo")->text().isEmpty());
    r.setRange(QDate(2024, 5, 1), QDate(2024, 5, 31));
    Click(&r, "BtnOK");
    EXPECT_EQ(r.result(), QDialog::Accepted);
    EXPECT_EQ(r.start(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(r.stop(), QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)));

    TQtDialog dlg;
    // BtnBezDaty is a "no date" answer, separate from a cancel: d_zero is set and abort is not.
    WhenModal([](QDialog *d) { Click(d, "BtnBezDaty"); });
    const TDLL_DTR z = dlg.GetDateZ("Zakres", QDate(2024, 1, 1), QDate(2024, 1, 2));
    EXPECT_TRUE(z.d_zero);
    EXPECT_FALSE(z.abort);
    WhenModal([](QDialog *d) { Click(d, "BtnAnuluj"); });
    EXPECT_EQ(dlg.GetDate("Data", QDate(2024, 2, 3)), QDate(2024, 2, 3));
    EXPECT_TRUE(dlg.DT_Return.abort);

    // Year 2023, and index 1 in both combos, give the whole second month of that year, from its
    // first day at 00:00 to its last day at 23:59:59. 2023 is not a leap year, so that is the
    // 28th.
    WhenModal([](QDialog *d) {
        Find<QSpinBox>(d, "SpinEdit1")->setValue(2023);
        Find<QComboBox>(d, "ComboBox1")->setCurrentIndex(1);
        Find<QComboBox>(d, "ComboBox2")->setCurrentIndex(1);
        Click(d, "BtnOK");
    });
    EXPECT_TRUE(dlg.GetFromYear(2024, true));
    EXPECT_EQ(dlg.DT_Return.startdt, QDateTime(QDate(2023, 2, 1), QTime(0, 0)));
    EXPECT_EQ(dlg.DT_Return.stopdt, QDateTime(QDate(2023, 2, 28), QTime(23, 59, 59)));
    WhenModal([](QDialog *d) { Click(d, "BtnAnuluj"); });
    EXPECT_FALSE(dlg.GetFromYear(2024, true));
    EXPECT_FALSE(dlg.DT_Return.startdt.isValid());

    // BtnMc3 returns 3. Escape returns the passed month, 7.
    WhenModal([](QDialog *d) { Click(d, "BtnMc3"); });
    EXPECT_EQ(dlg.GetMc(7), 3);
    WhenModal([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(dlg.GetMc(7), 7);

    // 90061 s = 86400 (1 day) + 3600 (1 hour) + 60 (1 minute) + 1 s, so each spin box shows 1.
    // Changing minutes to 30 drops the leftover second: 86400 + 3600 + 1800 = 91800.
    TZephDGMDialog t("Czas", "Postój", 90061);
    EXPECT_EQ(Find<QSpinBox>(&t, "SpinEdit1")->value(), 1);
    EXPECT_EQ(Find<QSpinBox>(&t, "SpinEdit2")->value(), 1);
    EXPECT_EQ(Find<QSpinBox>(&t, "SpinEdit3")->value(), 1);
    EXPECT_EQ(t.seconds(), 90061);  // unchanged entry keeps the seconds
    Find<QSpinBox>(&t, "SpinEdit3")->setValue(30);
    EXPECT_EQ(t.seconds(), 86400 + 3600 + 1800);
}

TEST(Forms, MemoEditorOkAndCancel)
{
    TQtDialog dlg;
    // ADVMemoEdit opens at 645×504, titled "memo". OK returns the edited text, while cancel
    // returns an empty string rather than the original.
    WhenModal([](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("memo"));
        EXPECT_EQ(d->size(), QSize(645, 504));
        Find<QPlainTextEdit>(d, "Memo1")->setPlainText(QStringLiteral("nowy tekst"));
        Click(d, "BtnOK");
    });
    EXPECT_EQ(dlg.ADVMemoEdit(QStringLiteral("stary")), QStringLiteral("nowy tekst"));
    WhenModal([](QDialog *d) { Click(d, "BtnAnuluj"); });
    EXPECT_EQ(dlg.ADVMemoEdit(QStringLiteral("stary")), QString());
    // The title and size come from the arguments. With the last argument true the memo's document
    // has no syntax highlighter.
    WhenModal([](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Komentarz dla karty "));
        EXPECT_EQ(d->size(), QSize(400, 250));
        EXPECT_EQ(Find<QPlainTextEdit>(d, "Memo1")->document()->findChild<QSyntaxHighlighter *>(), nullptr);
        Click(d, "BtnOK");
    });
    EXPECT_EQ(dlg.ADVMemoEditEx(QStringLiteral("x"), QStringLiteral("Komentarz dla karty "), 400, 250, true),
              QStringLiteral("x"));
}

TEST(Forms, NoteMenuEntriesAndActions)
{
    QPlainTextEdit memo;
    // Each action carries its number in data(). Separators are skipped, and 5 to 7 do not appear.
    std::unique_ptr<QMenu> menu(ZephNoteMenu(&memo, nullptr));
    QList<int> numbers;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            numbers << a->data().toInt();
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(menu->findChild<QAction *>("MemoMenu10")->text(),
              QStringLiteral("oznacz zaznaczony tekst znacznikami \"\""));
    EXPECT_EQ(menu->findChild<QAction *>("MemoMenu12")->text(), QStringLiteral("wstaw // na początku linii"));

    const struct {
        int nr;
        const char *want;
    } wraps[] = {{8, "x ^abc^ y"}, {9, "x |abc| y"}, {10, "x \"abc\" y"}, {11, "x {abc} y"}};
    // Positions 2 to 5 select "abc", and actions 8 to 11 wrap the selection in ^, |, " or {}.
    for (const auto &w : wraps) {
        memo.setPlainText(QStringLiteral("x abc y"));
        QTextCursor c = memo.textCursor();
        c.setPosition(2);
        c.setPosition(5, QTextCursor::KeepAnchor);
        memo.setTextCursor(c);
        ZephNoteMenuRun(&memo, w.nr);
        EXPECT_EQ(memo.toPlainText(), QString::fromUtf8(w.want)) << w.nr;
    }
    memo.setPlainText(QStringLiteral("a\nbcd"));
    QTextCursor c = memo.textCursor();
    c.setPosition(4);
    memo.setTextCursor(c);
    // Position 4 lies inside "bcd" on the second line, so 12 puts // at the start of that line
    // only.
    ZephNoteMenuRun(&memo, 12);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("a\n//bcd"));
    memo.clear();
    // Action 4 inserts 50 underscores, and action 2 inserts today's date as yyyy-MM-dd followed by
    // a space.
    ZephNoteMenuRun(&memo, 4);
    EXPECT_EQ(memo.toPlainText(), QString(50, QLatin1Char('_')));
    memo.clear();
    ZephNoteMenuRun(&memo, 2);
    EXPECT_EQ(memo.toPlainText(), QDate::currentDate().toString("yyyy-MM-dd") + " ");
}

TEST(Forms, NoteMarkupColouring)
{
    QTextDocument doc;
    // The highlighter is parented to doc. rehighlight fills the block layouts before formatAt
    // reads the range that covers a position.
    auto *hl = new TZephNoteHighlighter(&doc);
    doc.setPlainText(QStringLiteral("^żółte^ |alarm| \"cyt\" select 42 // koniec\n{ komentarz\nciąg } dalej"));
    hl->rehighlight();
    auto formatAt = [&](int blockNo, int pos) {
        const QTextBlock b = doc.findBlockByNumber(blockNo);
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (pos >= r.start && pos < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    const QString line = doc.firstBlock().text();
    auto at = [&](const char *s) { return int(line.indexOf(QString::fromUtf8(s))); };
    // ^…^ gets a yellow background, |…| red with yellow text, quotes dark red, the SQL word bold
    // green, the number red, and // through the end of the line blue.
    EXPECT_EQ(formatAt(0, at("żó")).background().color(), QColor(Qt::yellow));
    EXPECT_EQ(formatAt(0, at("alarm")).background().color(), QColor(Qt::red));
    EXPECT_EQ(formatAt(0, at("alarm")).foreground().color(), QColor(Qt::yellow));
    EXPECT_EQ(formatAt(0, at("cyt")).foreground().color(), QColor(0x80, 0, 0));
    EXPECT_EQ(formatAt(0, at("select")).foreground().color(), QColor(0, 0x80, 0));
    EXPECT_EQ(formatAt(0, at("select")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(0, at("42")).foreground().color(), QColor(0xD5, 0, 0));
    EXPECT_EQ(formatAt(0, at("koniec")).foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(formatAt(2, 1).foreground().color(), QColor(Qt::blue));  // comment across lines
    EXPECT_NE(formatAt(2, 8).foreground().color(), QColor(Qt::blue));  // after the closing brace
}

TEST(Forms, CheckListCopiesTicksOnOkOnly)
{
    Tcheck_list_set set;
    set.windowname = QStringLiteral("Indeks");
    set.count = 2;
    set.names[0] = QStringLiteral("<b>A</b>");
    set.names[1] = QStringLiteral("<b>B</b> <i>uwagi</i>");
    // With count set to 2 the list shows three rows, names[0] to names[2]. The third name carries
    // an <ind="120"> tag.
    set.names[2] = QStringLiteral("<b>Kat</b><ind=\"120\">C");
    set.ch[1] = true;
    {
        TZeph_D_CheckListForm f(set, 400, 500);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Indeks"));
        EXPECT_EQ(f.size(), QSize(400, 500));
        EXPECT_TRUE(Find<TRichLabel>(&f, "HTMLabel1")->isHidden());
        auto *list = Find<THTMLCheckList>(&f, "HTMLCheckList1");
        ASSERT_EQ(list->count(), 3);
        EXPECT_TRUE(list->isChecked(1));
        list->setChecked(0, true);
        list->setChecked(1, false);
        // On cancel, Tag stays 0 and nothing is copied back: ch[0], ticked only in the list, stays
        // false.
        Click(&f, "BtnAnuluj");
        EXPECT_EQ(f.Tag, 0);
    }
    EXPECT_FALSE(set.accept);
    EXPECT_FALSE(set.ch[0]);
    EXPECT_TRUE(set.ch[1]);

    // With htmltxt set, the header label is shown.
    set.htmltxt = QStringLiteral("<b>Nagłówek</b>");
    TZeph_D_CheckListForm f(set, 400, 523);
    EXPECT_FALSE(Find<TRichLabel>(&f, "HTMLabel1")->isHidden());
    auto *list = Find<THTMLCheckList>(&f, "HTMLCheckList1");
    list->show();
    f.show();
    // a click on the row's text toggles it
    const QRect r = list->visualItemRect(list->item(2));
    // The click lands 60 px right of the row's centre, on its text rather than the box, and still
    // toggles the row. OK then sets Tag to 10 and copies every tick.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center() + QPoint(60, 0));
    EXPECT_TRUE(list->isChecked(2));
    Click(&f, "BtnOK");
    EXPECT_EQ(f.Tag, 10);
    EXPECT_TRUE(set.accept);
    EXPECT_TRUE(set.ch[1]);
    EXPECT_TRUE(set.ch[2]);

    f.show();
    QApplication::processEvents();
    // fullHeight puts the form 1 px below the top of the available area, with a frame height of
    // the available height minus 10.
    f.fullHeight();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(f.y(), avail.top() + 1);
    EXPECT_EQ(f.frameGeometry().height(), avail.height() - 10);
}

TEST(Forms, InfoBoxWithAnchors)
{
    {
        // Lowercase imgx3 becomes image fragment 3. With the last argument false, Anuluj is
        // hidden, and clicking the "dalej" anchor accepts with Result "DALEJ".
        TZeph_D_AINFO box(QStringLiteral("imgx3 Dalej: <a href=\"dalej\">tak</a>"), "Info", false);
        auto *l = Find<TRichLabel>(&box, "HTMLabel1");
        bool image3 = false;
        for (const auto &f : l->richText().fragments())
            image3 |= f.kind == TRichFragment::Image && f.image == 3;
        EXPECT_TRUE(image3);
        EXPECT_FALSE(Find<QPushButton>(&box, "BtnAnuluj")->isVisibleTo(&box));
        box.show();
        QTest::mouseClick(l, Qt::LeftButton, {}, l->anchorPos("dalej"));
        EXPECT_EQ(box.Result(), QStringLiteral("DALEJ"));
        EXPECT_EQ(box.result(), QDialog::Accepted);
    }
    TQtDialog dlg;
    // Without an anchor, the buttons answer ANULUJ or OK.
    WhenModal([](QDialog *d) { Click(d, "BtnAnuluj"); });
    EXPECT_EQ(dlg.InfoBoxAnchor("x", "Info", true), QStringLiteral("ANULUJ"));
    WhenModal([](QDialog *d) { Click(d, "BtnOK"); });
    EXPECT_EQ(dlg.InfoBoxAnchor("x", "Info", true), QStringLiteral("OK"));

    // the box grows to a large label: client = label + 30 wide, + 60 high
    const QString big = QStringLiteral("<font size=\"20\">Bardzo długi tekst informacji</font><br>druga<br>trzecia");
    TZeph_D_AINFO grown(big, "Info", true);
    const QSize ls = Find<TRichLabel>(&grown, "HTMLabel1")->sizeHint();
    EXPECT_EQ(grown.width(), ls.width() + 30);
    EXPECT_EQ(grown.height(), ls.height() + 60);
    // The OK button sits 44 px above the bottom edge of the grown box.
    EXPECT_EQ(Find<QPushButton>(&grown, "BtnOK")->y(), grown.height() - 44);
}

TEST(Forms, SettingsFileEditorSavesInTheFilesEncoding)
{
    const QString path = QDir(testdb::TempDir()).filePath("edit.ini");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The file is written in Windows-1250 with CRLF. The read-only editor (last argument true)
        // has no save button and shows the text with \n.
        f.write(ToWin1250(QStringLiteral("[sekcja]\r\nklucz=zażółć\r\n")));
    }
    TZephIniEditor ro("Ustawienia", QString(), path, true);
    EXPECT_EQ(ro.findChild<QPushButton *>("BtnZapisz"), nullptr);
    EXPECT_EQ(ro.memo()->toPlainText(), QStringLiteral("[sekcja]\nklucz=zażółć\n"));

    TQtDialog dlg;
    // Saving writes Windows-1250 with CRLF again, adding a final CRLF the memo text lacks. Cancel
    // makes IniEdytor return false.
    WhenModal([](QDialog *d) {
        Find<QPlainTextEdit>(d, "Memo1")->setPlainText(QStringLiteral("[sekcja]\nklucz=łąka"));
        Click(d, "BtnZapisz");
    });
    EXPECT_TRUE(dlg.IniEdytor("Ustawienia", "<b>Plik</b>", path, false));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ToWin1250(QStringLiteral("[sekcja]\r\nklucz=łąka\r\n")));
    WhenModal([](QDialog *d) { Click(d, "BtnAnuluj"); });
    EXPECT_FALSE(dlg.IniEdytor("Ustawienia", "", path, false));
}

TEST(Forms, TextViewerShowsTheLines)
{
    // The viewer has a fixed size of 690×514. It is read-only, joins the lines with \n and always
    // shows a horizontal scrollbar.
    TZeph_D_SLView v("Log", {QStringLiteral("jeden"), QStringLiteral("dwa")});
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Log"));
    EXPECT_EQ(v.size(), QSize(690, 514));
    auto *m = Find<QPlainTextEdit>(&v, "Memo1");
    EXPECT_TRUE(m->isReadOnly());
    EXPECT_EQ(m->toPlainText(), QStringLiteral("jeden\ndwa"));
    EXPECT_EQ(m->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// A form centred over its window is kept on the screen: whole where it
// fits, its top left corner on the screen where it is larger.
TEST(Forms, CentredFormsStayOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // The owner sits near the bottom-right corner, so centring over it would push the form off the
    // screen.
    owner.setGeometry(screen.right() - 200, screen.bottom() - 150, 180, 120);  // in a corner
    owner.show();
    struct Case {
        QSize size;
        QPoint at;
    } cases[] = {
        {QSize(300, 200), QPoint(screen.right() + 1 - 300, screen.bottom() + 1 - 200)},
        {screen.size() + QSize(40, 30), screen.topLeft()},
    };
    for (const Case &c : cases) {
        QWidget form(&owner, Qt::Dialog);
        form.resize(c.size);
        zephforms::Center(&form);
        EXPECT_EQ(form.pos(), c.at) << c.size.width();
    }
}
