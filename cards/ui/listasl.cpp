/*
 * Shows a short list in a small tool window and hands back one entry. Pick fills the list with no
 * row current, runs the dialog centred and modal, and returns sn. OK sets sn from the current item
 * if it is selected, and Anuluj clears it. InstallListPicker makes this dialog the list picker of
 * a TK_DB.
 */
#include "cards/ui/listasl.h"

#include "cards/kdb.h"
#include "services/ui/forms/formsbase.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TListaSl::TListaSl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListaSl"));
    setWindowTitle(QStringLiteral("ListaSl"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    XiButton1 = zephforms::Button(QStringLiteral("OK"), QStringLiteral("XiButton1"), this);
    XiButton2 = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("XiButton2"), this);
    XiButton1->setDefault(true);

    auto *root = new QVBoxLayout(this);
    root->addWidget(ListBox1, 1);
    root->addLayout(zephforms::ButtonRow({XiButton1, XiButton2}));

    // A double click makes its row current and then confirms at once, the same as pressing OK.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *it) {
        ListBox1->setCurrentItem(it);
        XiButton1Click();
    });
    connect(XiButton1, &QPushButton::clicked, this, &TListaSl::XiButton1Click);
    connect(XiButton2, &QPushButton::clicked, this, &TListaSl::XiButton2Click);
    resize(320, 380);
}

void TListaSl::SetEntries(const QStringList &entries)
{
    ListBox1->clear();
    ListBox1->addItems(entries);
    // No row is current at the start, so OK without a click returns an empty entry.
    ListBox1->setCurrentRow(-1);
}

void TListaSl::XiButton1Click()
{
    const QListWidgetItem *it = ListBox1->currentItem();
    // A current item that is no longer selected counts as no choice, so sn is empty.
    sn = it && it->isSelected() ? it->text() : QString();
    accept();
}

void TListaSl::XiButton2Click()
{
    sn.clear();
    reject();
}

int TListaSl::exec()
{
    zephforms::Center(this);
    return QDialog::exec();
}

QString TListaSl::Pick(const QStringList &entries, QWidget *parent)
{
    TListaSl f(parent);
    f.SetEntries(entries);
    f.exec();
    return f.sn;
}

void InstallListPicker(TK_DB &db)
{
    db.ListPicker = [](const QStringList &entries) { return TListaSl::Pick(entries); };
}
