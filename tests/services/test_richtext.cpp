/*
 * Exercises the rich-text parser, its layout and the clickable label. It covers colour spellings,
 * tags and entities, indent placement, size caps on rendered images, images from a list, rules,
 * anchors, wrapping and escaping of user text. Most checks render with toImage() and inspect
 * pixels or fragment rectangles. The helpers in the anonymous namespace build texts with one fixed
 * font and count or locate drawn pixels.
 */
#include "services/richlabel/richtext.h"
#include "services/ui/richlabel.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QFont testFont()
{
    // A fixed family and pixel size keep text widths, and so the pixel positions tested below,
    // alike from run to run.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    return f;
}

// Builds a text with the test font and an image list; an img tag with "idx:N" draws entry N of
// that list.
TRichText text(const QString &markup, const QList<QImage> &images = {})
{
    TRichText t(markup);
    t.setFont(testFont());
    t.setImages(images);
    return t;
}

// Pixels of the image close to colour c.
int countColor(const QImage &img, const QColor &c, const QRect &area = QRect())
{
    // A null area means the whole image; any other area is clipped to the image so pixelColor
    // never reads outside it.
    const QRect r = area.isNull() ? img.rect() : area.intersected(img.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // A pixel counts if it is nearly opaque and each channel is within 39 of c, so
            // antialiased pixels close to the colour still count.
            if (p.alpha() > 200 && std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40
                && std::abs(p.blue() - c.blue()) < 40)
                ++n;
        }
    return n;
}

// Leftmost column holding any drawn pixel.
int firstInkColumn(const QImage &img, int from = 0)
{
    // Scans whole columns from left to right, starting at from, and returns the first one with any
    // pixel of alpha above 100, or -1.
    for (int x = from; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y).alpha() > 100)
                return x;
    return -1;
}

QImage solid(int w, int h, const QColor &c)
{
    // A premultiplied image filled with one opaque colour, used as the picture for an img tag.
    QImage i(w, h, QImage::Format_ARGB32_Premultiplied);
    i.fill(c);
    return i;
}
}  // namespace

TEST(RichText, ColoursInAllSpellings)
{
    // Named colours ignore case. "#RRGGBB" is read as written, while "$00BBGGRR" and a plain
    // decimal keep red in the low byte, so "$000000FF" and "255" are both red.
    const struct {
        const char *in;
        QColor out;
    } cases[] = {
        {"clBlue", QColor(0, 0, 255)},     {"clblue", QColor(0, 0, 255)},     {"CLMAROON", QColor(0x80, 0, 0)},
        {"clGreen", QColor(0, 0x80, 0)},   {"#FF8000", QColor(255, 128, 0)},  {"$000000FF", QColor(255, 0, 0)},
        {"$00FF0000", QColor(0, 0, 255)},  {"red", QColor(255, 0, 0)},        {"clSkyBlue", QColor(0xA6, 0xCA, 0xF0)},
        {"255", QColor(255, 0, 0)},
    };
    for (const auto &c : cases) {
        const auto got = RichParseColor(QString::fromLatin1(c.in));
        ASSERT_TRUE(got.has_value()) << c.in;
        EXPECT_EQ(got->rgb(), c.out.rgb()) << c.in;
    }
    // An unknown name and a too-short hex value give no colour at all.
    EXPECT_FALSE(RichParseColor(QStringLiteral("clNoSuch")).has_value());
    EXPECT_FALSE(RichParseColor(QStringLiteral("#12")).has_value());

    // RichColorToString takes the blue-green-red integer, so 0xFF0000 is blue; a value without a
    // name comes out as $00 and six hex digits.
    EXPECT_EQ(RichColorToString(0xFF0000), QStringLiteral("clBlue"));
    EXPECT_EQ(RichColorToString(0x000080), QStringLiteral("clMaroon"));
    EXPECT_EQ(RichColorToString(0x123456), QStringLiteral("$00123456"));
}

TEST(RichText, ParsesTagsEntitiesAndTheThreeIndentSpellings)
{
    // The markup mixes three indent spellings, bold, underline and italic, five entities, a font
    // with colour and size, a link, and a bare "<" followed by a space.
    const auto items = RichParse(QStringLiteral(
        "a<ind=\"100\">b<ind = \"50\">c<IND x=\"130\">d<b>B</b><U>U</U><i>I</i>&nbsp;&amp;&lt;&#65;&euro;<br>"
        "<font color=\"clRed\" size=\"8\">r</font><a href=\"go\">link</a> 1 < 2"));
    QList<int> indents;
    for (const auto &it : items)
        if (it.kind == TRichItem::Indent)
            indents << it.value;
    EXPECT_EQ(indents, (QList<int>{100, 50, 130}));

    // Returns the first text item containing t, or null when none does.
    auto find = [&](const QString &t) -> const TRichItem * {
        for (const auto &it : items)
            if (it.kind == TRichItem::Text && it.text.contains(t))
                return &it;
        return nullptr;
    };
    ASSERT_TRUE(find("B") && find("U") && find("I") && find("r") && find("link"));
    EXPECT_TRUE(find("B")->style.bold);
    EXPECT_TRUE(find("U")->style.underline);
    EXPECT_TRUE(find("I")->style.italic);
    // Each style tag is closed before the next opens, so italic text must not inherit bold.
    EXPECT_FALSE(find("I")->style.bold);
    EXPECT_EQ(find("r")->style.color, QColor(255, 0, 0));
    EXPECT_EQ(find("r")->style.pointSize, 8);
    EXPECT_EQ(find("link")->style.href, QStringLiteral("go"));
    // A "<" followed by a space is kept as literal text.
    EXPECT_TRUE(find(" 1 < 2"));
    // Plain text drops tags, unknown ones included, turns <br> into a newline, decodes entities
    // and collapses runs of spaces to one.
    EXPECT_EQ(RichPlainText(QStringLiteral("x&nbsp;&amp;&lt;&#65;&euro;<br>y  z<unknown>!")),
              QStringLiteral("x &<A€\ny z!"));
    // An unknown entity and a lone "&" or "<" pass through unchanged.
    EXPECT_EQ(RichPlainText(QStringLiteral("&bogus; & <")), QStringLiteral("&bogus; & <"));
}

TEST(RichText, IndentPlacesTextAtThatXInAllSpellings)
{
    for (const QString &tag : {QStringLiteral("<ind=\"100\">"), QStringLiteral("<ind = \"100\">"),
                              QStringLiteral("<IND x=\"100\">")}) {
        // "ab" is short and ends well left of x = 100, where X must start whichever spelling of
        // the indent is used.
        const TRichText t = text(QStringLiteral("ab") + tag + QStringLiteral("X"));
        const QImage img = t.toImage();
        const int first = firstInkColumn(img);
        ASSERT_GE(first, 0);
        EXPECT_LT(first, 20);
        // nothing between the short text and the indent, ink at the indent
        const int second = firstInkColumn(img, 30);
        EXPECT_GE(second, 100) << tag.toStdString();
        EXPECT_LE(second, 103) << tag.toStdString();
        // The fragment of X begins exactly at the indent.
        EXPECT_EQ(t.fragments().last().rect.left(), 100);
    }
    // an indent already passed continues the text after a small gap, no overlap
    const TRichText t = text(QStringLiteral("a long label text<ind=\"10\">V"));
    const auto &f = t.fragments();
    ASSERT_EQ(f.size(), 2);
    // The label ends past x = 10, so the indent cannot move back; the next fragment starts right
    // of the first one.
    EXPECT_GT(f[1].rect.left(), f[0].rect.right());
}

TEST(RichText, AnImageOfAbsurdMarkupIsCutNotOverflowed)
{
    // An indent near the largest int pushes the width past it: the image
    // is cut at 16384 pixels a side.
    const QImage wide = text(QStringLiteral("<ind=\"2147483647\">x")).toImage();
    EXPECT_FALSE(wide.isNull());
    EXPECT_EQ(wide.width(), 16384);
    // A giant font on many lines, wide with it: each side within the cap,
    // together a gigabyte. The letters are drawn at 200 points; the picture
    // keeps its width and stops at 32 million pixels; what it shows of the
    // first line is still drawn.
    const TRichText giant = text(QStringLiteral("<font color=\"#FF0000\" size=\"1660\">M<ind=\"2147483647\">x")
                                 + QStringLiteral("<br>M").repeated(40));
    // A requested size of 1660 points is reduced to 200.
    EXPECT_EQ(giant.fragments().first().font.pointSizeF(), 200);
    const QImage tall = giant.toImage();
    EXPECT_EQ(tall.width(), 16384);
    // 16384 × 2048 is 33,554,432 pixels, the 32 million cap, so the 41 lines are cut at the
    // bottom.
    EXPECT_EQ(tall.height(), 2048);
    // Red M letters in the left 3000 columns show that the first lines are still drawn after the
    // cut.
    EXPECT_GT(countColor(tall, Qt::red, QRect(0, 0, 3000, 2048)), 1000);
    const QImage fine = text(QStringLiteral("ab<ind=\"100\">X")).toImage();
    // An ordinary text is sized to its content: the indent at 100 plus one letter.
    EXPECT_GT(fine.width(), 100);
    EXPECT_LT(fine.width(), 130);
}

TEST(RichText, ColoursReachThePixels)
{
    const QImage img = text(QStringLiteral("<font color=\"clRed\">MMMM</font><font color=\"#0000FF\">MMMM</font>")).toImage();
    // Red letters fill the left half and blue the right; the left strip, less a 4-pixel margin,
    // must hold no blue.
    const int half = img.width() / 2;
    EXPECT_GT(countColor(img, Qt::red, QRect(0, 0, half, img.height())), 20);
    EXPECT_EQ(countColor(img, Qt::blue, QRect(0, 0, half - 4, img.height())), 0);
    EXPECT_GT(countColor(img, Qt::blue, QRect(half, 0, half, img.height())), 20);
}

TEST(RichText, ImagesFromTheImageListAndLineBreaks)
{
    const QList<QImage> images = {solid(10, 10, Qt::red), solid(12, 20, Qt::green)};
    // "idx:1" takes the green 12×20 image; the tag without "src=" still reads "idx:0", the red
    // one; "idx:7" lies past the list.
    const TRichText t = text(QStringLiteral("a<IMG src=\"idx:1\" align=\"top\">b<br>c<img \"idx:0\"><img src=\"idx:7\">"), images);
    const QImage img = t.toImage();
    int imgs = 0;
    for (const auto &f : t.fragments())
        if (f.kind == TRichFragment::Image)
            ++imgs;
    EXPECT_EQ(imgs, 2);  // the missing index 7 draws nothing
    // Each image is drawn once, pixel for pixel, at its own size.
    EXPECT_EQ(countColor(img, Qt::green), 12 * 20);
    EXPECT_EQ(countColor(img, Qt::red), 10 * 10);
    // the second line lies below the tall image of the first
    const auto &frags = t.fragments();
    const auto c = std::find_if(frags.begin(), frags.end(), [](const TRichFragment &f) { return f.text == "c"; });
    ASSERT_NE(c, frags.end());
    // The second line starts no higher than the bottom of the 20-pixel image.
    EXPECT_GE(c->rect.top(), 20);
}

TEST(RichText, RuleSpansTheGivenWidth)
{
    const TRichText t = text(QStringLiteral("top<hr>bottom"));
    // The canvas is 300 pixels wide, and draw() gets 300 as the width, so the rule stretches
    // across it.
    QImage img(300, int(t.size().height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    t.draw(p, QPointF(0, 0), 300);
    p.end();
    const auto rule = std::find_if(t.fragments().begin(), t.fragments().end(),
                                   [](const TRichFragment &f) { return f.kind == TRichFragment::Rule; });
    ASSERT_NE(rule, t.fragments().end());
    const int y = int(rule->rect.center().y());
    // A pixel near the right end of the rule's centre row must be drawn.
    EXPECT_NE(img.pixelColor(290, y), QColor(Qt::white));
}

TEST(RichText, AnchorsAreHitAndWrappingKeepsWidth)
{
    const TRichText t = text(QStringLiteral("press <a href=\"Dalej\">here</a> now"));
    const auto rects = t.anchorRects(QStringLiteral("Dalej"));
    ASSERT_EQ(rects.size(), 1);
    // The centre of the anchor rectangle maps back to the link's href.
    EXPECT_EQ(t.anchorAt(rects.first().center()), QStringLiteral("Dalej"));
    // x = 2 lies within "press", which carries no link.
    EXPECT_TRUE(t.anchorAt(QPointF(2, rects.first().center().y())).isEmpty());

    TRichText w = text(QStringLiteral("one two three four five six seven eight nine ten"));
    const qreal oneLine = w.size().height();
    w.setWrapWidth(80);
    EXPECT_LE(w.size().width(), 80);
    // With an 80-pixel wrap, the ten words need more than two lines and the width stays within 80.
    EXPECT_GT(w.size().height(), 2 * oneLine);
}

TEST(RichLabel, SizesToContentAndSignalsAnchorClicks)
{
    TRichLabel l;
    l.setFont(testFont());
    // The indent at 150 pushes the link right, so the label sizes itself at least 150 wide.
    l.setText(QStringLiteral("<b>Stanowisko</b><ind=\"150\"><a href=\"edit\">zmień</a>"));
    EXPECT_GE(l.width(), 150);
    QSignalSpy spy(&l, &TRichLabel::AnchorClick);
    l.show();
    // anchorPos gives a point inside the link in widget coordinates, usable for the simulated
    // click.
    const QPoint at = l.anchorPos(QStringLiteral("edit"));
    ASSERT_GE(at.x(), 150);
    QTest::mouseClick(&l, Qt::LeftButton, {}, at);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("edit"));
    // A click on the bold text in the same row hits no anchor and emits nothing.
    QTest::mouseClick(&l, Qt::LeftButton, {}, QPoint(3, at.y()));
    EXPECT_EQ(spy.count(), 1);
}

// A user's text placed into markup shows exactly as typed, in the program's
// own bold, and never opens a tag, an image or an entity of its own.
TEST(RichText, EscapedUserTextShowsAsTyped)
{
    const QString cases[] = {
        QStringLiteral("Prasa <P-1>"),
        QStringLiteral("<b>gruba</b> linia"),
        QStringLiteral("A & B"),
        QStringLiteral("&amp; &lt; &#65;"),
        QStringLiteral("cytat \"x\" i 'y'"),
        QStringLiteral("<img src=\"idx:1\"><br><hr>"),
        QStringLiteral("<!-- reszta znika"),
        QStringLiteral("<ind=\"300\">przesunięte"),
        QStringLiteral("<font color=\"clred\">czerwone"),
        QStringLiteral("Zażółć gęślą jaźń"),
    };
    for (const QString &s : cases) {
        SCOPED_TRACE(s.toStdString());
        // The escaped text sits inside program markup. Its plain text must equal the input, and
        // parsing must give only text items in the default colour, with no indent, image or rule
        // items.
        const QString markup = QStringLiteral("Usunąć rekord <b>") + RichEscape(s) + QStringLiteral("</b> ?");
        EXPECT_EQ(RichPlainText(markup), QStringLiteral("Usunąć rekord ") + s + QStringLiteral(" ?"));
        for (const TRichItem &it : RichParse(markup)) {
            EXPECT_EQ(it.kind, TRichItem::Text);
            EXPECT_EQ(it.style.color, TRichStyle().color);
        }
    }
    // "<", ">", "&" and the double quote become entities; other characters stay as they are.
    EXPECT_EQ(RichEscape(QStringLiteral("a<b>&\"c")), QStringLiteral("a&lt;b&gt;&amp;&quot;c"));
    // An empty string stays empty.
    EXPECT_EQ(RichEscape(QString()), QString());
}
