// Qt's own dialogs and menus speak Polish in the program.
#include "services/ui/qtpolish.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(QtTexts, TheFileAndPrintDialogsAndATextFieldsMenuArePolish)
{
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
    };
    for (const auto &x : texts) {
        SCOPED_TRACE(x.english);
        EXPECT_EQ(QCoreApplication::translate(x.context, x.english).toStdString(), x.polish);
    }
    // The rest of the tests see Qt as it comes.
    QCoreApplication::removeTranslator(t);
    delete t;
}
