#pragma once
// This computer's own log (the mini-log file): the program's starts, the
// database errors the database's log could not take, backups and restores,
// structure updates. Written by the program, read in "Dziennik lokalny
// stanowiska".
#include <QString>
#include <QStringList>

class TXDorskPlus;

inline constexpr int kMiniLogProgram = 1;
inline constexpr int kMiniLogBaza = 2;
inline constexpr int kMiniLogKopie = 3;
inline constexpr int kMiniLogStruktura = 4;

// The four logs' names, log 1 first.
QStringList MiniLogNames();
// Adds `text` to log `nr`; a file that cannot be written only warns.
void MiniLog(TXDorskPlus &X, int nr, const QString &text);
// The names of the program's event types in the database's log (log1).
void NameLog1Types(TXDorskPlus &X);
