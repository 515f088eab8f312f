#pragma once
// Qt's own texts and dates in Polish: the file and print dialogs, page
// set-up, the menu of a text field. Every text of the program itself is
// Polish already; these come from Qt and would otherwise be English whatever
// the system's language.
class QTranslator;

// Dates Qt writes by the system's locale (the file dialog's list) are Polish.
// Qt reads that locale from the environment once, so this runs before the
// application object is made; only the time category changes.
void UsePolishSystemDates();

// Makes Polish the default locale of Qt's widgets and installs Qt's Polish
// translation into the running application (owned by it), with the texts of
// the print dialog that translation lacks; null when the translation is not
// installed on this computer, and Qt's texts stay English.
QTranslator *InstallPolishQtTexts();
