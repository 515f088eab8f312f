/*
 * Builds the database information dialog from three group boxes made by panel(), then fills them
 * from X.CFG.DB. The main database is always filled; the picture and file-store boxes are hidden
 * unless their use flag is set, and only then filled. fill() shows the database name and a size
 * from DatabaseSize(), which traces a client-library error and returns -1; SizeText() turns -1
 * into "?".
 */
#include "app/ui/dbinfo.h"

#include "services/config/xdorskplus.h"
#include "services/db/fibdb.h"
#include "services/utils/veltrax.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TZeph_DB_DBINFO::TZeph_DB_DBINFO(TXDorskPlus &x, QWidget *parent) : QDialog(parent), X(x)
{
    setObjectName(QStringLiteral("Zeph_DB_DBINFO"));
    setWindowTitle(QStringLiteral("Lokalizacja baz programu ") + X.CFG.S.AppName);
    auto *root = new QVBoxLayout(this);
    // Each call sets the matching Edit and Label field through the reference parameters, so the
    // fields are valid before fill() uses them below.
    Panel1 = panel(QStringLiteral("Baza danych"), 1, Edit1, Label1);
    Panel2 = panel(QStringLiteral("Baza  grafik"), 2, Edit2, Label2);
    Panel3 = panel(QStringLiteral("Baza plików"), 3, Edit3, Label3);
    root->addWidget(Panel1);
    root->addWidget(Panel2);
    root->addWidget(Panel3);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    root->addWidget(ok, 0, Qt::AlignRight);

    // The main database is filled unconditionally; a null pointer there gives an empty name and
    // "Rozmiar: ?".
    fill(X.CFG.DB.BaseDataBase, Edit1, Label1);
    Panel2->setVisible(X.CFG.DB.Use_DataBase_Foto);
    if (X.CFG.DB.Use_DataBase_Foto)
        fill(X.CFG.DB.FOTODataBase, Edit2, Label2);
    Panel3->setVisible(X.CFG.DB.Use_DataBase_Files);
    if (X.CFG.DB.Use_DataBase_Files)
        fill(X.CFG.DB.FileDataBase, Edit3, Label3);
    setMinimumWidth(560);
    adjustSize();
}

QWidget *TZeph_DB_DBINFO::panel(const QString &caption, int nr, QLineEdit *&edit, QLabel *&label)
{
    auto *box = new QGroupBox(caption, this);
    // The number goes into every object name of the box, giving Panel2, Edit2, Button2 and Label2
    // for the picture database.
    box->setObjectName(QStringLiteral("Panel%1").arg(nr));
    auto *g = new QGridLayout(box);
    edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("Edit%1").arg(nr));
    edit->setReadOnly(true);
    auto *copy = new QPushButton(QStringLiteral("kopiuj"), box);
    copy->setObjectName(QStringLiteral("Button%1").arg(nr));
    // A plain pointer copy for the click handler, which runs long after this call has returned.
    QLineEdit *e = edit;
    connect(copy, &QPushButton::clicked, this, [e] { QApplication::clipboard()->setText(e->text()); });
    label = new QLabel(box);
    label->setObjectName(QStringLiteral("Label%1").arg(nr));
    g->addWidget(edit, 0, 0);
    g->addWidget(copy, 0, 1);
    g->addWidget(label, 1, 0, 1, 2);
    return box;
}

void TZeph_DB_DBINFO::fill(TFibDatabase *db, QLineEdit *edit, QLabel *label)
{
    // No database object: the name stays empty and the size is shown as unknown, without touching
    // the client library.
    if (!db) {
        label->setText(QStringLiteral("Rozmiar: ?"));
        return;
    }
    edit->setText(db->DBName);
    label->setText(QStringLiteral("Rozmiar: ") + SizeText(DatabaseSize(*db)) + QStringLiteral(" B"));
}

qint64 TZeph_DB_DBINFO::DatabaseSize(TFibDatabase &db)
{
    try {
        // Any EFibError becomes -1 after tracing; other exceptions are not caught here.
        return FibDatabaseSize(db);
    } catch (const EFibError &e) {
        FibTrace(QStringLiteral("Rozmiar bazy danych"), e);
        return -1;
    }
}

QString TZeph_DB_DBINFO::SizeText(qint64 bytes)
{
    // Any negative size gives "?"; other sizes are grouped in thousands by the "#,###,##0"
    // pattern, with no decimals.
    return bytes < 0 ? QStringLiteral("?") : TmyStr::MyFormatFloat(QStringLiteral("#,###,##0"), double(bytes));
}
