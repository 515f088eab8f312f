/*
 * Checks the markup builder in three ways. It compares the exact tag text each helper returns,
 * then passes those texts through RichParse to confirm they give the intended indents and colours.
 * Last, it fills a two-column table row by row with the grid helpers, each taking a row index and
 * returning the next free one.
 */
#include "services/dialogs/zephphtml.h"
#include "services/richlabel/richtext.h"
#include "services/utils/veltrax.h"

#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(PHTML, BuildsTheExactTexts)
{
    // A default-constructed builder; the expectations below rely on its default indents and
    // colours.
    TZeph_PHTML ph;
    // Each case pairs the built text with the exact expected markup. A colour with a named
    // constant is written as that clX name, any other as $00 followed by blue, green, red hex, so
    // RGBColor(0x12, 0x34, 0x56) gives $00563412.
    const struct {
        QString got;
        const char *want;
    } cases[] = {
        {ph.I(0), "<ind =\"200\">"},
        {ph.I(1), "<ind =\"400\">"},
        {ph.I(2), "<ind =\"0\">"},
        {TZeph_PHTML::Ix(35), "<ind =\"35\">"},
        {TZeph_PHTML::FontC(RGBColor(0, 0, 0xFF)), "<font color =\"clBlue\">"},
        {TZeph_PHTML::FontC(RGBColor(0x12, 0x34, 0x56)), "<font color =\"$00563412\">"},
        {ph.Params("Nazwa", QStringLiteral("abc"), true), "Nazwa<ind =\"200\"><b><font color =\"clMaroon\">abc</font></b>"},
        {ph.Params("Zmian", 5, false), "Zmian<ind =\"200\"><font color =\"clGreen\">5</font>"},
        {ph.Params("OEE", 1234.5f, true, "0.00"), "OEE<ind =\"200\"><b><font color =\"clGreen\">1234.50</font></b>"},
        {ph.ParamsI(1, "N", QStringLiteral("x"), false), "N<ind =\"400\"><font color =\"clMaroon\">x</font>"},
        {ph.ParamsI(1, "N", -3, true), "N<ind =\"400\"><b><font color =\"clGreen\">-3</font></b>"},
        {ph.ParamsI(0, "N", 0.5f, false, "0.0"), "N<ind =\"200\"><font color =\"clGreen\">0.5</font>"},
        {ph.Unt("szt."), "<ind =\"400\">szt."},
        {ph.YN(true), "<b><font color =\"clBlue\">TAK</font></b>"},
        {ph.YN(false), "<font color =\"clRed\">NIE</font>"},
        {ph.YN(true, "brak", "jest"), "<b><font color =\"clBlue\">jest</font></b>"},
        {ph.YN(false, "brak", "jest"), "<font color =\"clRed\">brak</font>"},
        {TZeph_PHTML::M_comment("uwaga"), "&nbsp;&nbsp;&nbsp;<font size=\"8\" color=\"clblue\">uwaga</font>"},
        {TZeph_PHTML::Img(3), "<IMG src=\"idx:3\" align=\"top\">"},
        {TZeph_PHTML::CaseName(1, {"a", "b"}), "b"},
        {TZeph_PHTML::CaseName(2, {"a", "b"}), ""},
        {TZeph_PHTML::CaseName(-1, {"a", "b"}), ""},
    };
    // The expected texts are decoded as UTF-8 before the comparison, so non-ASCII text would
    // compare correctly.
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.want));

    // After the indent slot and the parameter colour are changed, clear() must restore the
    // defaults: the next Params again gives indent 200 and a maroon value.
    ph.ident[0] = 50;
    ph.color_params = RGBColor(0, 0, 0);
    ph.clear();
    EXPECT_EQ(ph.Params("a", QStringLiteral("b"), false), QStringLiteral("a<ind =\"200\"><font color =\"clMaroon\">b</font>"));
}

TEST(PHTML, BuilderTextsRenderAsMeant)
{
    TZeph_PHTML ph;
    // The concatenated pieces go through RichParse, so this checks that the parser reads the
    // builder's tag spellings, spaces around "=" included.
    const auto items = RichParse(ph.Params("Stan", QStringLiteral("OK"), true) + ph.Unt("kg") + ph.YN(false));
    QList<int> indents;
    QList<QColor> colors;
    for (const auto &it : items) {
        if (it.kind == TRichItem::Indent)
            indents << it.value;
        if (it.kind == TRichItem::Text)
            colors << it.style.color;
    }
    // Params contributes indent 200 and Unt contributes 400, in that order.
    EXPECT_EQ(indents, (QList<int>{200, 400}));
    ASSERT_EQ(colors.size(), 4);  // Stan, OK, kg, NIE
    // Text item 1 is the value "OK", which is maroon (0x800000); item 3 is the "NIE" answer, which
    // is red.
    EXPECT_EQ(colors[1], QColor(0x80, 0, 0));
    EXPECT_EQ(colors[3], QColor(0xFF, 0, 0));
}

TEST(PHTML, ParameterGridRows)
{
    TZeph_PHTML ph;
    QTableWidget g;
    int idx = 0;
    // Each call writes row idx, grows the table as needed and returns idx + 1, so four calls end
    // at 4.
    idx = ph.DBF_VG_title(&g, "<b>Stanowisko</b>", idx);
    idx = ph.DBF_VG(&g, "Nazwa", "Prasa 1", idx);
    idx = ph.DBF_VG_separator(&g, idx);
    idx = ph.DBF_VG(&g, "Zmian", "3", idx);
    EXPECT_EQ(idx, 4);
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.columnCount(), 2);
    // A title row spans both columns and gets its own background colour.
    EXPECT_EQ(g.columnSpan(0, 0), 2);
    EXPECT_EQ(g.item(0, 0)->text(), QStringLiteral("<b>Stanowisko</b>"));
    EXPECT_EQ(g.item(0, 0)->background().color(), QColor(0xDF, 0xE0, 0xCE));
    EXPECT_EQ(g.item(1, 0)->text(), QStringLiteral("Nazwa"));
    // The value cell is stored with one trailing space added.
    EXPECT_EQ(g.item(1, 1)->text(), QStringLiteral("Prasa 1 "));
    // A separator row is a thin row 4 pixels high.
    EXPECT_EQ(g.rowHeight(2), 4);
    // a title row can be rewritten as an ordinary row
    ph.DBF_VG(&g, "x", "y", 0);
    // Writing an ordinary row over the title row resets its column span to 1.
    EXPECT_EQ(g.columnSpan(0, 0), 1);
}
