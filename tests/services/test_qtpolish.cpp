// Qt's own dialogs, menus and dates speak Polish in the program.
#include "services/ui/qtpolish.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(QtTexts, TheFileAndPrintDialogsAndATextFieldsMenuArePolish)
{
    const QLocale before;
    QTranslator *t = InstallPolishQtTexts();
    ASSERT_NE(t, nullptr) << "Qt's Polish translation (qt6-translations-l10n) is not installed";
    const struct {
        const char *context, *english, *polish;
    } texts[] = {
        {"QFileDialog", "Look in:", "Szukaj w:"},
        {"QFileDialog", "File &name:", "Nazwa &pliku:"},
        {"QPlatformTheme", "Cancel", "Anuluj"},
        {"QPlatformTheme", "Save", "Zachowaj"},
        {"QLineEdit", "Select All", "Zaznacz wszystko"},
        {"QPrintDialog", "Print", "Drukowanie"},
        {"QPrintDialog", "Invalid Pages Definition", "Nieprawidłowy wybór stron"},
    };
    for (const auto &x : texts) {
        SCOPED_TRACE(x.english);
        EXPECT_EQ(QCoreApplication::translate(x.context, x.english).toStdString(), x.polish);
    }

    // The print dialog as it shows: no English left in its range and duplex groups.
    {
        QPrinter printer;
        QPrintDialog d(&printer);
        d.show();
        QStringList english;
        for (auto *b : d.findChildren<QRadioButton *>())
            if (b->isVisibleTo(&d))
                english << b->text();
        for (auto *g : d.findChildren<QGroupBox *>())
            if (g->isVisibleTo(&d))
                english << g->title();
        const QStringList untranslated{"Pages", "Double Sided Printing", "Off", "Long side binding",
                                       "Short side binding", "Print all", "Print range"};
        for (const QString &s : untranslated)
            EXPECT_FALSE(english.contains(s)) << s.toStdString();
        auto *pages = d.findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->text(), QStringLiteral("Strony"));
    }

    // Qt's widgets write numbers and dates the Polish way.
    EXPECT_EQ(QLocale().language(), QLocale::Polish);
    EXPECT_EQ(QLocale().toString(QDate(2024, 12, 13), QStringLiteral("d MMM")), QStringLiteral("13 gru"));

    // The rest of the tests see Qt as it comes.
    QCoreApplication::removeTranslator(t);
    delete t;
    QLocale::setDefault(before);
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), QStringLiteral("Pages"));
}

// The file dialog's list writes a file's date by the system locale, which Qt
// reads from the environment when the program starts: prepared at start, the
// date is Polish even where the environment says C.
TEST(QtTexts, TheFileDialogsDatesArePolishFromTheStart)
{
    if (qEnvironmentVariableIsEmpty("ORBANTA_TESTHELPER"))
        GTEST_SKIP() << "ORBANTA_TESTHELPER not set";
    const QString dir = testdb::TempDir() + QStringLiteral("/daty-plikow");
    QDir(dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile f(dir + QStringLiteral("/raport.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 12, 13), QTime(15, 45)), QFileDevice::FileModificationTime));
    f.close();
    for (const char *all : {"C", ""}) {
        SCOPED_TRACE(all);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(all));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("ORBANTA_TESTHELPER"), {QStringLiteral("file-dates"), dir});
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("raport.pdf\t13.12.2024 15:45\n"));
    }
}
