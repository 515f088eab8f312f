/*
 * A modal settings dialog that builds its widgets in the constructor and fills them once from the
 * shared settings record and the two ini files, either when it is first shown or when OK is
 * pressed before that. On OK it writes the company name and footers to the database first. It then
 * writes the automatic-login switch to the local ini file and the filter preset to the application
 * ini file, re-reads the shared record and closes. A failed database write shows a message and
 * leaves the dialog open with nothing else written.
 */
#include "app/ui/ksetform.h"

#include "cards/kdb.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/multiedit.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephini.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/richlabel.h"
#include "users/zephusr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Sets the object name and returns the same pointer, so each widget can be created, named and
// stored in one expression.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
}  // namespace

QStringList TK_SetForm::FilterModes()
{
    // The position in this list is the filter mode stored in the preset, so the order must not
    // change; setUp falls back to item 0 for a stored mode outside the list.
    return {QStringLiteral("Filtr obsługiwany normalnie"), QStringLiteral("Filtr ustawiony domyślnie"),
            QStringLiteral("Filtr ustawiony bez możliowści zmiany")};
}

TK_SetForm::TK_SetForm(TXDorskPlus &x, TK_DB &dm, TSets &sets, QWidget *parent)
    : QDialog(parent), X(x), DM(dm), Sets(sets)
{
    setObjectName(QStringLiteral("K_SetForm"));
    setWindowTitle(QStringLiteral("Ustawienia"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = named(new QLabel(QStringLiteral("Nazwa firmy"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Label2 = named(new QLabel(QStringLiteral("Stopka 1"), this), "Label2");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Label3 = named(new QLabel(QStringLiteral("Stopka 2"), this), "Label3");
    Edit3 = named(new QLineEdit(this), "Edit3");
    // The second footer stays hidden, but setUp still fills it and OK still passes it to
    // StoreSetup, so its stored value is written back unchanged.
    Label3->hide();
    Edit3->hide();

    HTMLabel1 = named(new TRichLabel(this), "HTMLabel1");
    HTMLabel1->setText(QStringLiteral(
        "Jeżeli jesteś jedynym użytkownikiem na tym komputerze<br> (albo jest to wersja 1 stanowiskowa) to możesz "
        "zapamiętać<br> swoje hasło i spowodować aby program sam wpisał je<br> na starcie"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("Automatyczne logowanie zapamiętanym hasłem"), this), "CheckBox1");
    XiButton1 = named(zephforms::Button(QStringLiteral("wprowadź hasło "), QString(), this), "XiButton1");
    XiButton2 = named(zephforms::Button(QStringLiteral("Personel i uprawnienia"), QString(), this), "XiButton2");

    Label4 = named(new QLabel(QStringLiteral("Wstępne ustawienie filtru grupy stanowisk"), this), "Label4");
    MultiFiltr1 = named(new TMultiFiltr(this), "MultiFiltr1");
    MultiFiltr1->setFCaption(QStringLiteral("Filtr Grupa"));
    MultiFiltr1->setFWidth(90);
    MultiFiltr1->setMinimumWidth(300);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->addItems(FilterModes());

    XiButton_yes = named(zephforms::Button(QStringLiteral("OK"), QString(), this), "XiButton_yes");
    XiButton_no = named(zephforms::Button(QStringLiteral("Anuluj"), QString(), this), "XiButton_no");
    XiButton_yes->setDefault(true);

    auto *names = new QGridLayout;
    names->addWidget(Label1, 0, 0);
    names->addWidget(Edit1, 0, 1);
    names->addWidget(Label2, 1, 0);
    names->addWidget(Edit2, 1, 1);
    names->addWidget(Label3, 2, 0);
    names->addWidget(Edit3, 2, 1);
    names->setColumnStretch(1, 1);

    auto *login = new QHBoxLayout;
    login->addWidget(CheckBox1, 1);
    login->addWidget(XiButton1);

    auto *people = new QHBoxLayout;
    people->addWidget(XiButton2);
    people->addStretch(1);

    auto *root = new QVBoxLayout(this);
    root->addLayout(names);
    root->addSpacing(8);
    root->addWidget(HTMLabel1);
    root->addLayout(login);
    root->addSpacing(8);
    root->addLayout(people);
    root->addSpacing(8);
    root->addWidget(Label4);
    root->addWidget(MultiFiltr1);
    root->addWidget(ComboBox1);
    root->addSpacing(8);
    root->addLayout(zephforms::ButtonRow({XiButton_yes, XiButton_no}));

    // Each of these actions needs its service on X; without it the click does nothing.
    connect(MultiFiltr1, &TMultiFiltr::OnB1Click, this, [this] {
        if (X.DIC)
            X.DIC->ToMultiFiltr(1, MultiFiltr1);
    });
    connect(XiButton1, &QPushButton::clicked, this, [this] {
        if (X.USR)
            X.USR->AutoLoginSet();
    });
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        if (X.USR)
            X.USR->UsersList(QStringLiteral("Lista użytkownikow"), true);
    });
    connect(XiButton_yes, &QPushButton::clicked, this, &TK_SetForm::XiButton_yesClick);
    connect(XiButton_no, &QPushButton::clicked, this, &QDialog::reject);

    // The width is at least 460 pixels, or more if the layout needs it, and the height is the
    // layout's own; both are fixed.
    setFixedSize(std::max(460, sizeHint().width()), sizeHint().height());
}

int TK_SetForm::exec()
{
    zephforms::Center(this);
    return QDialog::exec();
}

void TK_SetForm::showEvent(QShowEvent *e)
{
    // The fields are loaded only on the first show, so showing the dialog again does not overwrite
    // what the user has typed.
    if (first) {
        first = false;
        setUp();
    }
    QDialog::showEvent(e);
}

void TK_SetForm::setUp()
{
    Edit1->setText(Sets.nazwa_firmy);
    Edit2->setText(Sets.stopka1);
    Edit3->setText(Sets.stopka2);
    // A missing ini file leaves its controls at their defaults: the box unchecked, the first mode
    // and an empty filter.
    if (TZephIniFile *l = X.CFG.A.AppLIniFile.get())
        CheckBox1->setChecked(ReadAutoLogin(*l));
    if (TZephIniFile *a = X.CFG.A.AppIniFile.get()) {
        const TFilterPreset p = ReadFilterPreset(*a);
        // A stored mode of 5 with the three listed modes gives index 0.
        ComboBox1->setCurrentIndex(p.fmode >= 0 && p.fmode < ComboBox1->count() ? p.fmode : 0);
        // The filter is cleared before the preset is applied, so an empty preset leaves it blank.
        MultiFiltr1->reset_filtr();
        MultiFiltr1->set_filtr(p.f_name, p.f_ID);
    }
}

void TK_SetForm::XiButton_yesClick()
{
    // OK can be reached without the dialog ever being shown; loading first keeps empty edits from
    // being stored over the settings.
    if (first) {
        first = false;
        setUp();
    }
    if (!StoreSetup(DM.pFIBDatabase1, DM.Fib, Edit1->text(), Edit2->text(), Edit3->text())) {
        if (X.D)
            X.D->OK_Stop(QStringLiteral("Nie udało się zapisać ustawień w bazie danych.<br>Spróbuj ponownie albo "
                                        "wybierz <b>Anuluj</b>."));
        return;
    }
    // The current user's in-memory flag is updated along with the ini file, so the switch takes
    // effect in this session too.
    if (X.USR)
        X.USR->uset.autologowanie = CheckBox1->isChecked();
    if (TZephIniFile *l = X.CFG.A.AppLIniFile.get())
        WriteAutoLogin(*l, CheckBox1->isChecked());
    if (TZephIniFile *a = X.CFG.A.AppIniFile.get())
        WriteFilterPreset(*a, {ComboBox1->currentIndex(), MultiFiltr1->idd, MultiFiltr1->filtr_txt()});
    // The shared record is re-read from the database, so it holds what was actually stored, not
    // just the edits.
    Sets = GetSetup(DM.Fib, DM.pFIBQueryP1);
    accept();
}
