#pragma once
// The copy window: copies the database files of the copy slots into a
// chosen folder, or packs them into a cabinet archive there.
#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TZephIniFile;
class TZeph_Dialog;

class TZeph_DBTools_KopiaBaz : public QDialog {
    Q_OBJECT
public:
    // `databaseName`: the main database (its folder holds the files);
    // `names`: the ten copy slots; `appIni`: where the folder is remembered.
    TZeph_DBTools_KopiaBaz(const QString &databaseName, const QStringList &names, const QString &archiveBaseName,
                           TZephIniFile *appIni, TZeph_Dialog *dialog, QWidget *parent = nullptr);

    QLineEdit *Edit1;         // the target folder
    QPushButton *BtnFolder, *BtnKopiuj, *BtnSpakuj, *BtnOK;
    QCheckBox *CheckBox1;     // stamp in the archive name
    QLabel *Panel2;           // status
    QProgressBar *ProgressBar1;
    bool first = true;
    QString database_path;
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

public slots:
    void Browse();
    void Kopiuj();
    void Spakuj();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void remember(const QString &folder);
    QString m_databaseName;
    QStringList m_names;
    QString m_archiveBase;
    TZephIniFile *m_ini;
    TZeph_Dialog *D;
};
