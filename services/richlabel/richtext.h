#pragma once
// The program's rich-label markup: one parser and one renderer, used by the
// HTML label widget, message boxes, check lists and reports.
//
// Tags: <b> <i> <u> <s> (and </…>), <br>, <hr>, <p>, <font color=… size=…
// face=… bgcolor=…>, <a href=…>, the indent tag in its three spellings
// <ind="100"> <ind = "50"> <IND x="130"> (text continues at that x, in
// pixels from the left edge), <img src="idx:N" align="top"> (also the short
// <img "idx:N">). Colours: Delphi names (clBlue, clblue, clMaroon …), SVG
// names (red), #RRGGBB and Delphi hex "$00BBGGRR". Entities: &nbsp; &amp;
// &lt; &gt; &quot; numeric ones and the usual named ones. Runs of spaces
// collapse to one; a line feed in the text is a line break.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;
class QPaintDevice;

struct TRichStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color;       // invalid: the default text colour
    QColor background;  // invalid: none
    qreal pointSize = 0;  // 0: the default size
    QString face;       // empty: the default family
    QString href;       // inside an anchor
    bool operator==(const TRichStyle &o) const = default;
};

struct TRichItem {
    enum Kind { Text, LineBreak, Rule, Indent, Image };
    Kind kind = Text;
    QString text;     // Text
    TRichStyle style;
    int value = 0;    // Indent: x in pixels; Image: index in the image list
    QString align;    // Image: "top", "middle" or empty (bottom on the baseline)
};

// Parses markup into items (never fails: what is not a known tag is skipped,
// a "<" that opens no tag is text).
QList<TRichItem> RichParse(const QString &markup);
// The text without tags and with entities resolved (line breaks as "\n").
QString RichPlainText(const QString &markup);
// A user's or the database's text made safe to place into markup: it shows
// as it is ("<", "&" and quotes become entities), never as tags.
QString RichEscape(const QString &text);

// Colours of the markup. Delphi colour values are 0x00BBGGRR.
std::optional<QColor> RichParseColor(const QString &s);
QColor RichColorFromDelphi(std::uint32_t c);
std::uint32_t RichColorToDelphi(const QColor &c);
// The Delphi name of a standard colour ("clBlue"), otherwise "$" and 8 hex
// digits of the 0x00BBGGRR value.
QString RichColorToString(std::uint32_t c);

// One placed piece of a laid-out text, in coordinates of the text's box.
struct TRichFragment {
    enum Kind { Text, Image, Rule };
    Kind kind = Text;
    QRectF rect;
    qreal baseline = 0;  // Text: y of the baseline
    QString text;
    QFont font;
    QColor color;        // invalid: default colour
    QColor background;
    QString href;
    int image = -1;
};

// A laid-out rich text. Set the inputs, then ask for size, draw or hit-test;
// the layout is recomputed lazily when an input changes.
class TRichText {
public:
    explicit TRichText(const QString &markup = QString());

    void setText(const QString &markup);
    QString text() const { return m_markup; }
    void setFont(const QFont &f);
    QFont font() const { return m_font; }
    void setColor(const QColor &c);             // default text colour
    QColor color() const { return m_color; }
    void setAnchorColor(const QColor &c);       // colour of anchors without their own colour
    void setImages(const QList<QImage> &images);
    const QList<QImage> &images() const { return m_images; }
    // Lines are wrapped at spaces to this width; 0 = no wrapping.
    void setWrapWidth(qreal w);
    // Metrics come from this device (a printer, a PDF writer); null = screen.
    void setPaintDevice(QPaintDevice *device);

    QSizeF size() const;
    const QList<TRichFragment> &fragments() const;
    // Draws with the top-left corner at pos; a rule spans max(width, text width).
    void draw(QPainter &p, const QPointF &pos, qreal width = 0) const;
    // The anchor under a point given in the text's coordinates, or empty.
    QString anchorAt(const QPointF &pt) const;
    QList<QRectF> anchorRects(const QString &href) const;

    // Rendered on a transparent image (tests, gallery, reports).
    QImage toImage(const QColor &background = Qt::transparent) const;

private:
    void layout() const;
    QString m_markup;
    QFont m_font;
    QColor m_color = Qt::black;
    QColor m_anchorColor = Qt::blue;
    QList<QImage> m_images;
    qreal m_wrap = 0;
    QPaintDevice *m_device = nullptr;

    mutable bool m_dirty = true;
    mutable QList<TRichFragment> m_frags;
    mutable QSizeF m_size;
};

// The program's standard image list for idx: images (ten 16×16 pictures:
// 0 info, 1 warning, 2 stop, 3 question, 4 tick, 5 cross, 6 arrow, 7 star,
// 8 clock, 9 document).
const QList<QImage> &RichStandardImages();
// One standard picture drawn at size × size pixels.
QImage RichStandardImage(int index, int size);
