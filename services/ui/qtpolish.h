#pragma once
// Qt's own texts in Polish: the file and print dialogs, page set-up, the
// menu of a text field. Every text of the program itself is Polish already;
// these come from Qt and would otherwise be English whatever the system's
// language.
class QTranslator;

// Installs Qt's Polish translation into the running application (owned by
// it); null when the translation is not installed on this computer, and the
// texts stay English.
QTranslator *InstallPolishQtTexts();
