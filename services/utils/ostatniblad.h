#pragma once
// What a crash report says of the work under way: the last statement that
// failed, its error, and the operation the program was doing. The program
// owns one record (its log's) and hands it to the components that run
// statements; none of them reaches for it on its own.
#include <QString>

struct TOstatniBlad {
    QString esql;   // the last failing statement
    QString error;  // its error
    QString ecmt;   // the operation under way

    void Zapisz(const QString &sql, const QString &blad)
    {
        esql = sql;
        error = blad;
    }
};
