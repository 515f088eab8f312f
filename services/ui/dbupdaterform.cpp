#include "services/ui/dbupdaterform.h"

#include "services/ui/richlabel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *panelCaption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: #5E86C1; color: white; font-weight: bold; padding: 3px; }"));
    return l;
}

QPlainTextEdit *memo(const char *name, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

}  // namespace

TZeph_DBTools_Updater::TZeph_DBTools_Updater(const QString &caption, const QStringList &script, TFibDatabase *db,
                                             QWidget *parent)
    : QDialog(parent), m_script(script), FibQ(db)
{
    setObjectName(QStringLiteral("Zeph_DBTools_Updater"));
    setWindowTitle(QStringLiteral("Aktualizator bazy danych SQL"));
    auto *root = new QVBoxLayout(this);
    Label1 = new QLabel(caption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    Label1->setFont(f);
    root->addWidget(Label1);
    auto *note = new TRichLabel(QStringLiteral("Skrypt wykona aktualizację bazy danych SQL.Zaleca się wykonanie kopii bazy "
                                               "danych przed aktualizacją.<br><b><FONT color=\"#FF0000\">Po wykonaniu "
                                               "aktualizacji program zostanie zamkniety.</FONT></b>"),
                                this);
    note->setObjectName(QStringLiteral("Label2"));
    root->addWidget(note);
    root->addWidget(panelCaption(QStringLiteral("  Skrypt aktualizujący bazę danych SQL"), this));
    Memo1 = memo("Memo1", this);
    Memo1->setPlainText(script.join(QLatin1Char('\n')));
    root->addWidget(Memo1, 1);
    root->addWidget(panelCaption(QStringLiteral("  Log aktualizacji"), this));
    Memo2 = memo("Memo2", this);
    root->addWidget(Memo2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnWykonaj = new QPushButton(QStringLiteral("Wykonaj"), this);
    BtnWykonaj->setObjectName(QStringLiteral("BtnWykonaj"));
    BtnZamknij = new QPushButton(QStringLiteral("Anuluj / Zamknij"), this);
    BtnZamknij->setObjectName(QStringLiteral("BtnZamknij"));
    buttons->addWidget(BtnWykonaj);
    buttons->addWidget(BtnZamknij);
    root->addLayout(buttons);
    connect(BtnWykonaj, &QPushButton::clicked, this, &TZeph_DBTools_Updater::Wykonaj);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 560);
}

void TZeph_DBTools_Updater::Wykonaj()
{
    BtnWykonaj->setEnabled(false);
    Script.compile(m_script);
    QStringList log;
    if (FibQ)
        Script.executeupd(*FibQ, log);
    Memo2->setPlainText(log.join(QLatin1Char('\n')));
    Tag = 10;
}
