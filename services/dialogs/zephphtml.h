#pragma once
// Small builder of rich-label texts: indents, coloured parameters, yes/no
// words, comments and images. Every operation returns markup.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QTableWidget;

class TZeph_PHTML {
public:
    using Color = std::uint32_t;  // 0x00BBGGRR

    TZeph_PHTML() { clear(); }

    std::array<int, 5> ident{};
    Color color_yes = 0;
    Color color_no = 0;
    Color color_params = 0;
    Color color_num = 0;

    // Indents 200 and 400, blue yes, red no, maroon parameters, green numbers.
    void clear();

    QString I(int nri) const;
    static QString Ix(int x);
    static QString FontC(Color c);
    QString Params(const QString &pn, const QString &pw, bool bold) const;
    QString Params(const QString &pn, int pi, bool bold) const;
    QString Params(const QString &pn, float pi, bool bold, const QString &fmt) const;
    QString ParamsI(int ix, const QString &pn, const QString &pw, bool bold) const;
    QString ParamsI(int ix, const QString &pn, int pi, bool bold) const;
    QString ParamsI(int ix, const QString &pn, float pi, bool bold, const QString &fmt) const;
    QString Unt(const QString &u) const;
    QString YN(bool b) const;
    QString YN(bool b, const QString &sN, const QString &sY) const;
    static QString M_comment(const QString &t);
    static QString Img(int id);
    static QString CaseName(int index, const QStringList &names);

    // Two-column parameter grids (defined in services/ui/phtmlgrid.cpp, so
    // callers of these link the widgets library). Each returns idx + 1.
    int DBF_VG(QTableWidget *g, const QString &nazwa, const QString &parametr, int idx) const;
    int DBF_VG_title(QTableWidget *g, const QString &nazwa, int idx) const;
    int DBF_VG_separator(QTableWidget *g, int idx) const;

private:
    QString params(const QString &indent, const QString &pn, const QString &value, Color c, bool bold) const;
};
