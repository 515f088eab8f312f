#include "services/dialogs/zephphtml.h"

#include "services/richlabel/richtext.h"
#include "services/utils/veltrax.h"

namespace {
const QString Q = QStringLiteral("\"");
}

void TZeph_PHTML::clear()
{
    // Params uses only slot 0 and Unt only slot 1, so the other slots indent by 0 unless a caller
    // sets them.
    ident = {200, 400, 0, 0, 0};
    color_yes = RGBColor(0x00, 0x00, 0xFF);
    color_no = RGBColor(0xFF, 0x00, 0x00);
    color_params = RGBColor(0x80, 0x00, 0x00);
    color_num = RGBColor(0x00, 0x80, 0x00);
}

QString TZeph_PHTML::I(int nri) const
{
    // An index outside 0..4 gives indent 0 instead of reading past the array, so I(7) yields the
    // same tag as Ix(0).
    return Ix(nri >= 0 && nri < int(ident.size()) ? ident[nri] : 0);
}

QString TZeph_PHTML::Ix(int x)
{
    return QStringLiteral("<ind =") + Q + QString::number(x) + Q + QStringLiteral(">");
}

QString TZeph_PHTML::FontC(Color c)
{
    return QStringLiteral("<font color =") + Q + RichColorToString(c) + Q + QStringLiteral(">");
}

QString TZeph_PHTML::params(const QString &indent, const QString &pn, const QString &value, Color c, bool bold) const
{
    // The order is name, indent, then value: Params("Wiek", 5, true) gives Wiek, the slot-0 tag
    // for 200, then <b>, a color_num font around 5, and </font></b>.
    QString s = pn + indent;
    if (bold)
        s += QStringLiteral("<b>");
    s += FontC(c) + value + QStringLiteral("</font>");
    if (bold)
        s += QStringLiteral("</b>");
    return s;
}

QString TZeph_PHTML::Params(const QString &pn, const QString &pw, bool bold) const
{
    return params(I(0), pn, pw, color_params, bold);
}

QString TZeph_PHTML::Params(const QString &pn, int pi, bool bold) const
{
    return params(I(0), pn, QString::number(pi), color_num, bold);
}

QString TZeph_PHTML::Params(const QString &pn, float pi, bool bold, const QString &fmt) const
{
    return params(I(0), pn, TmyStr::MyFormatFloat(fmt, double(pi)), color_num, bold);
}

QString TZeph_PHTML::ParamsI(int ix, const QString &pn, const QString &pw, bool bold) const
{
    return params(I(ix), pn, pw, color_params, bold);
}

QString TZeph_PHTML::ParamsI(int ix, const QString &pn, int pi, bool bold) const
{
    return params(I(ix), pn, QString::number(pi), color_num, bold);
}

QString TZeph_PHTML::ParamsI(int ix, const QString &pn, float pi, bool bold, const QString &fmt) const
{
    return params(I(ix), pn, TmyStr::MyFormatFloat(fmt, double(pi)), color_num, bold);
}

QString TZeph_PHTML::Unt(const QString &u) const
{
    return I(1) + u;
}

QString TZeph_PHTML::YN(bool b) const
{
    return YN(b, QStringLiteral("NIE"), QStringLiteral("TAK"));
}

QString TZeph_PHTML::YN(bool b, const QString &sN, const QString &sY) const
{
    // Only the yes branch is bold; the no word is coloured but plain.
    if (b)
        return QStringLiteral("<b>") + FontC(color_yes) + sY + QStringLiteral("</font></b>");
    return FontC(color_no) + sN + QStringLiteral("</font>");
}

QString TZeph_PHTML::M_comment(const QString &t)
{
    return QStringLiteral("&nbsp;&nbsp;&nbsp;<font size=") + Q + QStringLiteral("8") + Q + QStringLiteral(" color=") + Q
           + QStringLiteral("clblue") + Q + QStringLiteral(">") + t + QStringLiteral("</font>");
}

QString TZeph_PHTML::Img(int id)
{
    return QStringLiteral("<IMG src=") + Q + QStringLiteral("idx:") + QString::number(id) + Q + QStringLiteral(" align=")
           + Q + QStringLiteral("top") + Q + QStringLiteral(">");
}

QString TZeph_PHTML::CaseName(int index, const QStringList &names)
{
    // An index outside the list gives an empty string rather than an error.
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}
