#pragma once
// The print-column controller: up to 16 column descriptions turned into
// report variables, so one generic table report prints any data object's
// printable columns.
#include <QList>
#include <QPair>
#include <QString>

#include <array>

// The variables of a report (the report layer implements it).
class TReportVariables {
public:
    virtual ~TReportVariables() = default;
    virtual void ClearVariables() = 0;
    virtual void SetVariable(const QString &name, const QString &expression) = 0;
};

// A plain list of variables, in the order they were set.
class TReportVariableList : public TReportVariables {
public:
    QList<QPair<QString, QString>> items;
    void ClearVariables() override { items.clear(); }
    void SetVariable(const QString &name, const QString &expression) override;
    QString Value(const QString &name) const;
};

struct TFRX_C {
    QString field;
    QString fname;
    int width = 0;
    quint8 styl = 0;
};

class TFRXCC {
public:
    static constexpr int MaxColumns = 16;
    TReportVariables *frx = nullptr;
    int ccount = 0;
    QString user_db_name;
    std::array<TFRX_C, MaxColumns> cc;
    QString header;
    QString header2;
    QString stopka;

    // The last column's width := w minus the widths of all other columns.
    void TableWidth(int w);
    void GenerateVariable();
};
