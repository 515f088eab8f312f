#include "services/ui/qtdialog.h"

#include <QApplication>
#include <QMessageBox>

namespace {
int show(QWidget *parent, QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, parent);
    box.setTextFormat(Qt::RichText);
    return box.exec();
}
}  // namespace

void TQtDialog::OK_Note(const QString &I)
{
    show(m_parent, QMessageBox::Information, I, QMessageBox::Ok);
}

void TQtDialog::OK_Info(const QString &I)
{
    show(m_parent, QMessageBox::Information, I, QMessageBox::Ok);
}

void TQtDialog::OK_Stop(const QString &I)
{
    show(m_parent, QMessageBox::Critical, I, QMessageBox::Ok);
}

bool TQtDialog::YesNo(const QString &Q, bool Red)
{
    const QString text = Red ? QStringLiteral("<font color=\"red\">") + Q + QStringLiteral("</font>") : Q;
    return show(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TQtDialog::DBError(const QString &WN, const QString &aBaseName, const QString &aError, const QString &aIniFile)
{
    QMessageBox box(QMessageBox::Critical, WN,
                    QStringLiteral("<b>%1</b><br><br>Baza danych: %2<br>Plik ustawień: %3")
                        .arg(WN.toHtmlEscaped(), aBaseName.toHtmlEscaped(), aIniFile.toHtmlEscaped()),
                    QMessageBox::Ok, m_parent);
    box.setTextFormat(Qt::RichText);
    box.setDetailedText(aError);
    box.setInformativeText(aError.toHtmlEscaped());
    box.exec();
}

void TQtDialog::PlainMessage(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok, m_parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
