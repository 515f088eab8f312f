#pragma once
// The export column set: which columns of which dataset the export window
// copies (filled by a data object or by the caller).
#include <QString>

#include <array>

class TFibDataSet;

struct TDS_Export_set_field {
    QString field;
    QString flabel;
    int mode = 0;  // 0 text, 1 integer, 2 float
    bool bool_f = false;
    QString bool_true;
};

struct TDS_Export_set {
    static constexpr int MaxFields = 21;
    TFibDataSet *DS = nullptr;
    QString w_name;
    int w_nr = 0;
    int c_fields = 0;
    std::array<TDS_Export_set_field, MaxFields> f;

    // Column i (0..20) of the set; indexes outside are ignored.
    void SetString(int i, const QString &field, const QString &label) { set(i, field, label, 0); }
    void SetInteger(int i, const QString &field, const QString &label) { set(i, field, label, 1); }
    void SetFloat(int i, const QString &field, const QString &label) { set(i, field, label, 2); }

private:
    void set(int i, const QString &field, const QString &label, int mode)
    {
        if (i < 0 || i >= MaxFields)
            return;
        f[i].field = field;
        f[i].flabel = label;
        f[i].mode = mode;
    }
};
