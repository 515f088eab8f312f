#pragma once
// The database information window: the name and size of the program's
// database (and of the picture and file-store databases when they are used),
// each name with a button that copies it.
#include <QDialog>

class QLabel;
class QLineEdit;
class TFibDatabase;
class TFibQuery;
class TXDorskPlus;

class TZeph_DB_DBINFO : public QDialog {
    Q_OBJECT
public:
    explicit TZeph_DB_DBINFO(TXDorskPlus &x, QWidget *parent = nullptr);

    bool Nofirst = false;
    QWidget *Panel1, *Panel2, *Panel3;  // main, pictures, file store
    QLineEdit *Edit1, *Edit2, *Edit3;
    QLabel *Label1, *Label2, *Label3;

    // Allocated pages x page size; -1 when it cannot be read.
    static qint64 DatabaseSize(TFibDatabase &db);
    // "#,###,##0" bytes, or "?" for an unknown size.
    static QString SizeText(qint64 bytes);

private:
    QWidget *panel(const QString &caption, int nr, QLineEdit *&edit, QLabel *&label);
    void fill(TFibDatabase *db, QLineEdit *edit, QLabel *label);
    TXDorskPlus &X;
};
