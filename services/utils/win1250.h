#pragma once
// Windows-1250: the character set of the database and of the stored records.
#include <QByteArray>
#include <QString>

// Characters Windows-1250 cannot hold become "?".
QByteArray ToWin1250(const QString &s);
QString FromWin1250(const QByteArray &b);
QString FromWin1250(const char *data, qsizetype size);
// The text as it will read back after a trip through Windows-1250.
QString Win1250Safe(const QString &s);
