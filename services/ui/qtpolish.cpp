/*
 * Sets up Polish for Qt texts and C-library dates. UsePolishSystemDates only changes the C locale
 * and the environment, so that time categories become Polish while the other categories keep the
 * user's settings. It must run before the application object exists, because that object's
 * setlocale reads the changed environment. InstallPolishQtTexts needs that object to exist: it
 * sets Qt's default locale and loads Qt's own Polish translation. On top of that it installs a
 * small translator that supplies the print-dialog texts the file lacks.
 */
#include "services/ui/qtpolish.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <cstring>

namespace {

// Texts of the print dialog that Qt's Polish translation does not have.
class TQtPolishGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    // It loads no file, yet it never reports itself empty.
    bool isEmpty() const override { return false; }
    // An empty string means no translation, so Qt goes on to the next translator. The
    // disambiguation and the plural count are ignored.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const struct {
            const char *context, *source, *polish;
        } texts[] = {
            {"QPrintSettingsOutput", "Pages", "Strony"},
            {"QPrintSettingsOutput",
             "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
             "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             "Podaj strony lub zakresy oddzielone przecinkami; zakres to dwie liczby połączone łącznikiem. "
             "Na przykład 3,5-7,9 drukuje strony 3, 5, 6, 7 i 9."},
            {"QPrintSettingsOutput", "Double Sided Printing", "Drukowanie dwustronne"},
            {"QPrintSettingsOutput", "Off", "Wyłączone"},
            {"QPrintSettingsOutput", "Long side binding", "Wzdłuż dłuższej krawędzi"},
            {"QPrintSettingsOutput", "Short side binding", "Wzdłuż krótszej krawędzi"},
            {"QPrintDialog", "Invalid Pages Definition", "Nieprawidłowy wybór stron"},
            {"QPrintDialog",
             "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define "
             "ranges and make sure ranges do not intersect with each other.",
             "%1 nie ma poprawnej postaci. Strony i zakresy oddziel przecinkami, zakres zapisz z łącznikiem "
             "(na przykład 5-7); zakresy nie mogą na siebie zachodzić."},
            {"QPrintDialog", "Duplex Settings Conflicts", "Sprzeczne ustawienia druku dwustronnego"},
            {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
             "Ustawienia druku dwustronnego są sprzeczne. Czy chcesz je poprawić?"},
        };
        if (!context || !sourceText)
            return QString();
        for (const auto &t : texts)
            if (std::strcmp(context, t.context) == 0 && std::strcmp(sourceText, t.source) == 0)
                return QString::fromUtf8(t.polish);
        return QString();
    }
};

}  // namespace

void UsePolishSystemDates()
{
    // The C library takes the user's locale now. Where Polish is not
    // installed, the application object's own setlocale() with the changed
    // environment then fails and leaves it so.
    std::setlocale(LC_ALL, "");
    // LC_ALL would outweigh LC_TIME: its value goes to the other categories.
    const QByteArray all = qgetenv("LC_ALL");
    // Example: with LC_ALL=en_US.UTF-8, each listed category gets en_US.UTF-8 and LC_ALL is
    // removed. LC_TIME is left out of the list because it is set to Polish below.
    if (!all.isEmpty()) {
        for (const char *category : {"LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"})
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "pl_PL.UTF-8");
}

QTranslator *InstallPolishQtTexts()
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto *t = new QTranslator(QCoreApplication::instance());
    // Looks for the qtbase file for Polish in Qt's translations folder, joining the name parts
    // with "_".
    if (!t->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // If the file is missing, nothing is installed, including the gap texts, and the caller
        // gets null.
        delete t;
        return nullptr;
    }
    QCoreApplication::installTranslator(t);
    // Installed later, asked first.
    QCoreApplication::installTranslator(new TQtPolishGaps(t));
    return t;
}
