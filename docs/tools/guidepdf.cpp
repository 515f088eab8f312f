// orbanta-guide-pdf: the user guide as a PDF, from the chapters' Markdown and
// the screen pictures, with Qt only: a title page, a table of contents with
// page numbers, running headers and page numbers.
//
//   orbanta-guide-pdf --chapters DIR --images DIR --out FILE [--version TEXT] [--cover PICTURE]
//
// Chapters are the files DIR/NN-*.md in the order of their names; each
// begins with its title ("# ..."). A picture is written as ![text](name.png)
// and read from the images folder; a missing picture is an error, so the
// guide never goes out with a hole in it. Everything is laid out in pixels
// of 96 per inch with design metrics and painted scaled onto the PDF page.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QAbstractTextDocumentLayout>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Millimetres to layout pixels at 96 per inch: 1 mm is about 3.78 px, so the 210 mm page width is
// about 793.7 px.
constexpr double kMm = 96.0 / 25.4;
const double kPageW = 210 * kMm;
const double kPageH = 297 * kMm;
const double kLeft = 22 * kMm;
const double kRight = 20 * kMm;
const double kTop = 24 * kMm;
const double kBottom = 20 * kMm;
// The text area each chapter document is paged to: (210 − 22 − 20) mm ≈ 635 px wide and (297 − 24
// − 20) mm ≈ 956 px high. pageOf, moveOne, tocPages and the painting in main all divide by or clip
// to these two sizes.
const double kTextW = kPageW - kLeft - kRight;
const double kTextH = kPageH - kTop - kBottom;
const QColor kBlue(0x1F, 0x3B, 0x73);
const QColor kGrey(0x60, 0x60, 0x60);
const QString kSans = QStringLiteral("Liberation Sans");
const QString kMono = QStringLiteral("Liberation Mono");
const QString kBookTitle = QStringLiteral("Orbanta – podręcznik użytkownika");

// Font sizes in pixels (96 per inch): 10 pt is 13.33 px.
double px(double pt) { return pt * 96.0 / 72.0; }

// The size is given in whole pixels, rounded: 10 pt is 13.33 px and becomes 13; 8.5 pt is 11.33 px
// and becomes 11. main scales the painter to the writer's resolution, so these sizes stay in
// layout pixels.
QFont font(const QString &family, double pt, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(int(std::lround(px(pt))));
    f.setBold(bold);
    return f;
}

struct Heading {
    int level = 0;
    QString text;
    int page = 0;  // within the chapter, from 0
};

// One chapter file with its own paged document; main fills `first` once the number of contents
// pages is known, and a heading's printed page is first plus Heading::page.
struct Chapter {
    QString file;
    QString title;
    std::unique_ptr<QTextDocument> doc;
    QList<Heading> heads;
    int first = 0;  // its first page in the whole document, from 1
    // doc.pageCount() after keepTogether; main adds these counts to place each following chapter.
    int pages = 0;
};

// Only writes the message to standard error, prefixed with the tool's name; each caller returns
// its own exit code.
void fail(const QString &text)
{
    std::fprintf(stderr, "orbanta-guide-pdf: %s\n", text.toUtf8().constData());
}

// A block counts as code when the Markdown import gave it either a code-fence or a code-language
// property.
bool isCode(const QTextBlockFormat &bf)
{
    return bf.hasProperty(QTextFormat::BlockCodeFence) || bf.hasProperty(QTextFormat::BlockCodeLanguage);
}

bool inTable(const QTextBlock &b) { return QTextCursor(b).currentTable() != nullptr; }

bool hasImage(const QTextBlock &b)
{
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            return true;
    return false;
}

// Sets `fn` on the char format of every fragment of block `b`.
template <typename Fn>
void eachFragment(QTextDocument &doc, const QTextBlock &b, Fn fn)
{
    // Spans are collected before any format changes, because setting formats can merge or split
    // fragments under a running iterator.
    struct Span {
        int pos, len;
        QTextCharFormat f;
    };
    QList<Span> spans;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        spans.append({it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
    for (Span &s : spans) {
        fn(s.f);
        // Each span is reselected by position and length and given the changed format whole,
        // replacing its old format rather than merging into it.
        QTextCursor c(&doc);
        c.setPosition(s.pos);
        c.setPosition(s.pos + s.len, QTextCursor::KeepAnchor);
        c.setCharFormat(s.f);
    }
}

// Every table anywhere under the frame gets the same border, padding and full text width; the
// recursion reaches tables nested inside other frames.
void styleTables(QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(child)) {
            QTextTableFormat tf = t->format();
            tf.setBorder(0.75);
            tf.setBorderBrush(QColor(0x9A, 0xA4, 0xB8));
            tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            tf.setBorderCollapse(true);
            tf.setCellPadding(4);
            tf.setCellSpacing(0);
            tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            // Row 0 is the header row, which QTextTable repeats at the top of each page a split
            // table spans; only that row gets the shaded background below.
            tf.setHeaderRowCount(1);
            tf.setTopMargin(4);
            tf.setBottomMargin(10);
            t->setFormat(tf);
            for (int r = 0; r < t->rows(); ++r)
                for (int c = 0; c < t->columns(); ++c) {
                    QTextTableCell cell = t->cellAt(r, c);
                    QTextTableCellFormat cf = cell.format().toTableCellFormat();
                    cf.setBorder(0.75);
                    cf.setBorderBrush(QColor(0x9A, 0xA4, 0xB8));
                    cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                    if (r == 0)
                        cf.setBackground(QColor(0xDC, 0xE3, 0xF0));
                    cell.setFormat(cf);
                }
        }
        styleTables(child);
    }
}

// Fonts, margins and colours of the imported Markdown, and the pictures
// fitted to the page. Missing pictures are added to `missing`.
void style(QTextDocument &doc, const QString &imagesDir, QStringList &missing)
{
    // Pictures may take at most 78 % of the text height, about 746 of the 956 px.
    const double maxImageH = kTextH * 0.78;
    // The previous block, needed to find the first line of a code run and the caption under a
    // picture.
    QTextBlock prev;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        QTextBlockFormat bf = b.blockFormat();
        const int level = bf.headingLevel();
        const bool table = inTable(b);
        if (level > 0) {
            // Level 1 is 20 pt, level 2 is 14 pt and any deeper level 11.5 pt; clearing
            // FontSizeAdjustment drops the importer's relative size so only this fixed size
            // applies.
            const double pt = level == 1 ? 20 : level == 2 ? 14 : 11.5;
            eachFragment(doc, b, [&](QTextCharFormat &f) {
                f.clearProperty(QTextFormat::FontSizeAdjustment);
                f.setFont(font(kSans, pt, true));
                f.setForeground(kBlue);
            });
            bf.setTopMargin(level == 1 ? 0 : level == 2 ? 16 : 10);
            bf.setBottomMargin(level == 1 ? 14 : 6);
        } else if (isCode(bf)) {
            eachFragment(doc, b, [&](QTextCharFormat &f) { f.setFont(font(kMono, 8.5)); });
            bf.setBackground(QColor(0xF1, 0xF3, 0xF7));
            bf.setLeftMargin(6);
            bf.setRightMargin(6);
            // Consecutive code blocks form one shaded box: only the first line of a run gets 4 px
            // above it and only the last gets 10 px below it.
            const bool firstLine = !prev.isValid() || !isCode(prev.blockFormat());
            const bool lastLine = !b.next().isValid() || !isCode(b.next().blockFormat());
            bf.setTopMargin(firstLine ? 4 : 0);
            bf.setBottomMargin(lastLine ? 10 : 0);
        } else {
            eachFragment(doc, b, [&](QTextCharFormat &f) {
                if (f.isImageFormat())
                    return;
                // Inline code is recognised by the fixed-pitch flag or a font family name
                // containing "Mono"; any weight from DemiBold up counts as bold. Table text is 9
                // pt, other text 10 pt.
                const bool mono = f.fontFixedPitch() || f.fontFamilies().toStringList().join(QString()).contains(QStringLiteral("Mono"));
                const bool bold = f.fontWeight() >= QFont::DemiBold;
                const bool italic = f.fontItalic();
                QFont fo = mono ? font(kMono, 9) : font(kSans, table ? 9 : 10, bold);
                fo.setItalic(italic);
                f.setFont(fo);
                if (mono)
                    f.setForeground(QColor(0x7A, 0x1E, 0x1E));
            });
            // Table cells keep the table's spacing; elsewhere lines are 118 % high, list items 3
            // px apart and paragraphs 7 px.
            if (!table) {
                bf.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
                if (!b.textList())
                    bf.setBottomMargin(7);
                else
                    bf.setBottomMargin(3);
            }
            // A block quote replaces the margins just set with its own tinted box.
            if (bf.intProperty(QTextFormat::BlockQuoteLevel) > 0) {
                bf.setBackground(QColor(0xFF, 0xF6, 0xD8));
                bf.setLeftMargin(8);
                bf.setRightMargin(8);
                bf.setTopMargin(2);
                bf.setBottomMargin(9);
            }
        }
        // This check runs after the branches above and overrides their alignment and margins; a
        // line height of 100 % keeps the line as tall as its picture.
        if (hasImage(b)) {
            bf.setAlignment(Qt::AlignHCenter);
            bf.setTopMargin(6);
            bf.setBottomMargin(3);
            bf.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
        } else if (prev.isValid() && hasImage(prev) && level == 0) {
            // The line right under a picture is its caption.
            bf.setAlignment(Qt::AlignHCenter);
            bf.setBottomMargin(12);
            eachFragment(doc, b, [&](QTextCharFormat &f) {
                QFont fo = font(kSans, 9);
                fo.setItalic(true);
                f.setFont(fo);
                f.setForeground(kGrey);
            });
        }
        // All changes collected in bf are written back to the block at once.
        c.setBlockFormat(bf);
        prev = b;
    }

    // Pictures: loaded from the images folder and fitted to the text area.
    struct Img {
        int pos;
        QTextImageFormat f;
    };
    QList<Img> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.append({it.fragment().position(), it.fragment().charFormat().toImageFormat()});
    for (Img &i : images) {
        const QString name = i.f.name();
        // Picture names are paths relative to the images folder. A picture that does not load is
        // only recorded, so one run reports every missing picture.
        const QImage img(QDir(imagesDir).filePath(name));
        if (img.isNull()) {
            missing << name;
            continue;
        }
        const double w = img.width() / img.devicePixelRatio();
        const double h = img.height() / img.devicePixelRatio();
        // Pictures are never enlarged, only shrunk to fit the width and the height limit. A
        // 1270×800 picture gives 635/1270 = 0.5 and 746/800 ≈ 0.93, so s = 0.5 and it is drawn at
        // 635×400.
        const double s = std::min({1.0, kTextW / w, maxImageH / h});
        // The layout draws the resource registered under the picture's name; the width and height
        // set below only give its drawn size.
        doc.addResource(QTextDocument::ImageResource, QUrl(name), img);
        i.f.setWidth(w * s);
        i.f.setHeight(h * s);
        QTextCursor c(&doc);
        c.setPosition(i.pos);
        // An inline picture is one character, so one position past it selects exactly that
        // picture.
        c.setPosition(i.pos + 1, QTextCursor::KeepAnchor);
        c.setCharFormat(i.f);
    }
    styleTables(doc.rootFrame());
}

// The page a block's first line is on: a line that would cross the end of
// a page is moved down to the next one, below the block's own top.
int pageOf(QTextDocument &doc, const QTextBlock &b)
{
    // The positions are in document pixels from the top of the chapter. The +0.5 sends a line that
    // starts a fraction of a pixel above a boundary onto the next page: a top of 955.9 gives
    // floor(956.4 / 956.2) = 1.
    double top = doc.documentLayout()->blockBoundingRect(b).top();
    if (const QTextLayout *l = b.layout(); l && l->lineCount() > 0)
        top += l->lineAt(0).y();
    return int(std::floor((top + 0.5) / kTextH));
}

// Lays the whole document out again. A change of a block's format lays out
// only part of it at once; the rest would keep stale (or no) lines.
void relayout(QTextDocument &doc)
{
    // Marking the whole content dirty and then asking for the size forces the layout through to
    // the end now, so the rectangles and pageCount read afterwards are current.
    doc.markContentsDirty(0, doc.characterCount());
    doc.documentLayout()->documentSize();
}

// Moves one block or table that should not stand where it does to the top
// of the next page; false when everything stands well. A heading, a picture
// or a line that ends with a colon stays on the page of what follows it; a
// table shorter than a page is not split.
bool moveOne(QTextDocument &doc)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextFrame *f : doc.rootFrame()->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(f);
        // Only tables that are direct children of the root frame are checked, and a table that
        // already starts a page is skipped.
        if (!t || (t->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        const QRectF r = layout->frameBoundingRect(t);
        // A table shorter than 90 % of a page whose top and last pixel fall on different pages
        // starts a new page. Top 900 and bottom 1000 give floor(900/956) = 0 and floor(999/956) =
        // 1, so the table is moved; taller tables may split.
        if (r.height() < kTextH * 0.9 && std::floor(r.top() / kTextH) != std::floor((r.bottom() - 1) / kTextH)) {
            QTextTableFormat tf = t->format();
            tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            t->setFormat(tf);
            return true;
        }
    }
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlock n = b.next();
        // Blocks inside table cells are never moved themselves.
        if (!n.isValid() || inTable(b))
            continue;
        const bool glue = b.blockFormat().headingLevel() > 0 || hasImage(b) || inTable(n)
                          || (b.text().trimmed().endsWith(QLatin1Char(':')) && !isCode(b.blockFormat()));
        // A block that already starts a page is not moved again.
        if (!glue || (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        if (pageOf(doc, n) > pageOf(doc, b)) {
            // The follower already begins a page: the break passes to `b`,
            // which now leads the two onto it.
            if (QTextTable *t = QTextCursor(n).currentTable()) {
                // The follower loses its break and runs on directly under b again. With a heading
                // above a picture above a caption, each round moves the break one block up the
                // chain.
                QTextTableFormat tf = t->format();
                tf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                t->setFormat(tf);
            } else if (n.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
                QTextBlockFormat nf = n.blockFormat();
                nf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                QTextCursor(n).setBlockFormat(nf);
            }
            QTextBlockFormat bf = b.blockFormat();
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(b).setBlockFormat(bf);
            // Only one change is made per call, because the layout is stale after it; keepTogether
            // lays the document out again before the next check.
            return true;
        }
    }
    return false;
}

// Moves blocks and tables, the first wrong one at a time, until nothing moves.
void keepTogether(QTextDocument &doc)
{
    // The loop stops after 60 rounds even if moveOne would still move something.
    for (int round = 0; round < 60 && moveOne(doc); ++round)
        relayout(doc);
}

// Returns null, after saying why, when the file cannot be opened or has no title line; missing
// pictures are only added to `missing`.
std::unique_ptr<Chapter> readChapter(const QString &path, const QString &imagesDir, QStringList &missing)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("nie można odczytać %1").arg(path));
        return nullptr;
    }
    const QString text = QString::fromUtf8(f.readAll());
    auto ch = std::make_unique<Chapter>();
    ch->file = path;
    // With MultilineOption the title is the first line anywhere in the file made of '#',
    // whitespace and text. "## Part" does not match, because its second '#' is not whitespace.
    static const QRegularExpression titleRe(QStringLiteral("^#\\s+(.+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = titleRe.match(text);
    if (!m.hasMatch()) {
        fail(QStringLiteral("%1 nie zaczyna się od tytułu (# ...)").arg(path));
        return nullptr;
    }
    ch->title = m.captured(1).trimmed();
    ch->doc = std::make_unique<QTextDocument>();
    QTextDocument &doc = *ch->doc;
    // With no margin and a page size equal to the text area, page i covers y from i·kTextH to
    // (i+1)·kTextH; the painting loop in main relies on this.
    doc.setDocumentMargin(0);
    // Design metrics keep text widths from depending on screen hinting, so the lines measured here
    // keep their width when painted scaled into the PDF.
    doc.setUseDesignMetrics(true);
    doc.setDefaultFont(font(kSans, 10));
    doc.setPageSize(QSizeF(kTextW, kTextH));
    doc.setMarkdown(text);
    style(doc, imagesDir, missing);
    relayout(doc);
    keepTogether(doc);
    ch->pages = doc.pageCount();
    // Only headings of levels 1 and 2 go into the contents; their pages are read after
    // keepTogether, so they match the printed pages.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level >= 1 && level <= 2)
            ch->heads.append({level, b.text().trimmed(), pageOf(doc, b)});
    }
    return ch;
}

// Counts the printed pages and draws the running header and footer; newPage comes before each page
// is drawn, the first one included.
class Book {
public:
    Book(QPdfWriter &w, QPainter &p) : m_writer(w), m_p(p) {}

    // Painting begins on a page the writer already holds open, so a new page is requested only
    // from the second call on; m_page counts from 1.
    void newPage()
    {
        if (m_started)
            m_writer.newPage();
        m_started = true;
        ++m_page;
    }

    // The book title on the left and `right` on the right, 13 mm from the top, with a rule under
    // them; the footer shows "strona N z M", where M is m_total, so setTotal must be called before
    // the first page is drawn.
    void headerFooter(const QString &right)
    {
        m_p.save();
        m_p.setPen(kGrey);
        m_p.setFont(font(kSans, 8));
        const double y = 13 * kMm;
        m_p.drawText(QRectF(kLeft, y - 12, kTextW, 14), Qt::AlignLeft | Qt::AlignBottom, kBookTitle);
        m_p.drawText(QRectF(kLeft, y - 12, kTextW, 14), Qt::AlignRight | Qt::AlignBottom, right);
        m_p.setPen(QPen(QColor(0xB0, 0xB8, 0xC8), 0.8));
        m_p.drawLine(QPointF(kLeft, y + 4), QPointF(kLeft + kTextW, y + 4));
        m_p.setPen(kGrey);
        m_p.drawText(QRectF(kLeft, kPageH - 13 * kMm, kTextW, 14), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("strona %1 z %2").arg(m_page).arg(m_total));
        m_p.restore();
    }

    void setTotal(int n) { m_total = n; }
    int page() const { return m_page; }

private:
    QPdfWriter &m_writer;
    QPainter &m_p;
    bool m_started = false;
    int m_page = 0;
    int m_total = 0;
};

void titlePage(QPainter &p, const QString &version, const QImage &cover)
{
    p.fillRect(QRectF(0, 0, kPageW, 70 * kMm), kBlue);
    p.setPen(Qt::white);
    p.setFont(font(kSans, 40, true));
    p.drawText(QRectF(kLeft, 22 * kMm, kTextW, 20 * kMm), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orbanta"));
    p.setFont(font(kSans, 18));
    p.drawText(QRectF(kLeft, 44 * kMm, kTextW, 12 * kMm), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Podręcznik użytkownika"));
    p.setPen(kBlue);
    p.setFont(font(kSans, 13));
    p.drawText(QRectF(kLeft, 82 * kMm, kTextW, 10 * kMm), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Karty kontrolne OEE stanowisk produkcyjnych"));
    p.setPen(kGrey);
    p.setFont(font(kSans, 10));
    p.drawText(QRectF(kLeft, 92 * kMm, kTextW, 8 * kMm), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("dla operatorów, brygadzistów, analityków i administratorów"));
    if (!cover.isNull()) {
        const double w = kTextW;
        // The cover takes the full text width with its aspect ratio kept and starts 110 mm down;
        // its height is not limited.
        const double h = w * cover.height() / cover.width();
        const QRectF r(kLeft, 110 * kMm, w, h);
        p.drawImage(r, cover);
        p.setPen(QPen(QColor(0xB0, 0xB8, 0xC8), 0.8));
        p.drawRect(r);
    }
    p.setPen(kGrey);
    p.setFont(font(kSans, 9));
    p.drawText(QRectF(kLeft, kPageH - 30 * kMm, kTextW, 8 * kMm), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Wersja programu ") + version);
}

struct TocLine {
    int level;
    QString text;
    int page;
};

const double kTocLine = 18;
const double kTocHead = 60;

// The height a contents line takes: a chapter has a little more room above.
double tocHeight(const QList<TocLine> &lines, int i)
{
    return kTocLine + (lines[i].level == 1 ? 6 : 0);
}

// The contents lines of each page: as many as fit under the heading.
QList<QList<int>> tocPages(const QList<TocLine> &lines)
{
    // A line starts a new page when it would pass the room under the heading, unless the page is
    // still empty. With 956 − 60 = 896 px of room, 49 section lines fill 882 px, and the 50th
    // would reach 900, so it starts page 2.
    QList<QList<int>> pages{{}};
    double y = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const double h = tocHeight(lines, i);
        if (y + h > kTextH - kTocHead && !pages.last().isEmpty()) {
            pages.append(QList<int>());
            y = 0;
        }
        pages.last().append(i);
        y += h;
    }
    return pages;
}

void tocPage(QPainter &p, const QList<TocLine> &lines, const QList<int> &page, bool first)
{
    if (first) {
        p.setPen(kBlue);
        p.setFont(font(kSans, 20, true));
        p.drawText(QRectF(kLeft, kTop, kTextW, 30), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Spis treści"));
    }
    double y = kTop + kTocHead;
    for (int i : page) {
        const TocLine &l = lines[i];
        const QFont f = font(kSans, l.level == 1 ? 10.5 : 9.5, l.level == 1);
        p.setFont(f);
        p.setPen(l.level == 1 ? kBlue : Qt::black);
        const QFontMetricsF fm(f);
        const double indent = l.level == 1 ? 0 : 18;
        const QString num = QString::number(l.page);
        const double numW = fm.horizontalAdvance(num);
        // The title is elided so the page number and 24 px of dot leader still fit: at indent 18
        // with a 20 px number, about 573 px remain for the text.
        const double room = kTextW - indent - numW - 24;
        const QString text = fm.elidedText(l.text, Qt::ElideRight, room);
        const double textW = fm.horizontalAdvance(text);
        // The 6 px that chapter lines get in addition lie above their baseline.
        const double base = y + tocHeight(lines, i) - kTocLine + fm.ascent();
        p.drawText(QPointF(kLeft + indent, base), text);
        p.drawText(QPointF(kLeft + kTextW - numW, base), num);
        // Dot leaders between the title and the page number.
        p.setPen(kGrey);
        const double dotW = fm.horizontalAdvance(QStringLiteral(". "));
        // The dots are spaced by the width of ". ", starting 6 px after the title and stopping 4
        // px before the number.
        for (double x = kLeft + indent + textW + 6; x + dotW < kLeft + kTextW - numW - 4; x += dotW)
            p.drawText(QPointF(x, base), QStringLiteral("."));
        y += tocHeight(lines, i);
    }
}


}  // namespace

int main(int argc, char **argv)
{
    // A platform set in the environment is kept; otherwise the offscreen one lets the tool run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString chaptersDir, imagesDir, out, version, coverName;
    const QStringList args = app.arguments();
    // Arguments are read in pairs; a final option left without a value is not read.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString k = args[i], v = args[i + 1];
        if (k == QLatin1String("--chapters"))
            chaptersDir = v;
        else if (k == QLatin1String("--images"))
            imagesDir = v;
        else if (k == QLatin1String("--out"))
            out = v;
        else if (k == QLatin1String("--version"))
            version = v;
        else if (k == QLatin1String("--cover"))
            coverName = v;
        else {
            fail(QStringLiteral("nieznana opcja %1").arg(k));
            return 2;
        }
    }
    // Exit code 2 means wrong usage and 1 a failure while building.
    if (chaptersDir.isEmpty() || imagesDir.isEmpty() || out.isEmpty()) {
        fail(QStringLiteral("użycie: orbanta-guide-pdf --chapters KATALOG --images KATALOG --out PLIK.pdf "
                            "[--version TEKST] [--cover OBRAZ]"));
        return 2;
    }
    // Only a warning: the layout goes on with whatever font Qt substitutes.
    if (!QFontInfo(QFont(kSans)).exactMatch())
        fail(QStringLiteral("brak czcionki %1 (pakiet fonts-liberation2); użyto zastępczej").arg(kSans));

    // Chapters are the files whose names start with two digits and a hyphen and end in .md, sorted
    // by name, so 01-… comes before 10-….
    const QStringList files = QDir(chaptersDir).entryList({QStringLiteral("[0-9][0-9]-*.md")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        fail(QStringLiteral("brak rozdziałów w %1").arg(chaptersDir));
        return 1;
    }
    std::vector<std::unique_ptr<Chapter>> chapters;
    QStringList missing;
    for (const QString &name : files) {
        auto ch = readChapter(QDir(chaptersDir).filePath(name), imagesDir, missing);
        if (!ch)
            return 1;
        chapters.push_back(std::move(ch));
    }
    // Missing pictures are collected from all chapters and reported together, after every chapter
    // has been read.
    if (!missing.isEmpty()) {
        fail(QStringLiteral("brak obrazów w %1: %2").arg(imagesDir, missing.join(QStringLiteral(", "))));
        return 1;
    }

    // Page numbers: the title page, the contents, then the chapters.
    QList<TocLine> toc;
    for (const auto &ch : chapters)
        for (const Heading &h : ch->heads)
            toc.append({h.level, h.text, 0});
    // The contents can be paged before any page number is known, because a line's height does not
    // depend on its number.
    const QList<QList<int>> tocLayout = tocPages(toc);
    // The first chapter follows the title page and the contents pages: with two contents pages it
    // starts on page 1 + 2 + 1 = 4.
    int page = 1 + int(tocLayout.size()) + 1;
    int t = 0;
    for (const auto &ch : chapters) {
        ch->first = page;
        // t walks the contents lines in the order they were added, chapter by chapter and heading
        // by heading, so each line gets its chapter's first page plus the heading's page.
        for (const Heading &h : ch->heads)
            toc[t++].page = ch->first + h.page;
        page += ch->pages;
    }
    // After the loop, page is one past the last page: chapters of 5 and 7 pages starting at page 4
    // leave page at 16, so total is 15.
    const int total = page - 1;

    QDir().mkpath(QFileInfo(out).absolutePath());
    // The PDF goes to a temporary file first; out is removed and replaced only after the painter
    // has ended without error.
    const QString tmp = out + QStringLiteral(".tmp");
    {
        // The writer lives in its own block so it is destroyed, and its file closed, before the
        // rename.
        QPdfWriter writer(tmp);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(kBookTitle);
        writer.setCreator(QStringLiteral("orbanta-guide-pdf"));
        QPainter p(&writer);
        // The painter is scaled from layout pixels to the writer's resolution: at 1200 dpi one
        // pixel is 12.5 device units. With zero page margins, pixel (0, 0) is the corner of the
        // paper.
        const double scale = writer.resolution() / 96.0;
        p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        Book book(writer, p);
        book.setTotal(total);

        book.newPage();
        // A cover that cannot be loaded gives a null image, which titlePage leaves out.
        const QImage cover = coverName.isEmpty() ? QImage() : QImage(QDir(imagesDir).filePath(coverName));
        titlePage(p, version, cover);

        for (int i = 0; i < tocLayout.size(); ++i) {
            book.newPage();
            book.headerFooter(QStringLiteral("Spis treści"));
            tocPage(p, toc, tocLayout[i], i == 0);
        }

        for (const auto &ch : chapters) {
            QAbstractTextDocumentLayout *layout = ch->doc->documentLayout();
            for (int i = 0; i < ch->pages; ++i) {
                book.newPage();
                book.headerFooter(ch->title);
                p.save();
                p.translate(kLeft, kTop);
                // A picture moved to the next page may start a pixel above
                // its top: the last pixels of a page are left out.
                p.setClipRect(QRectF(0, 0, kTextW, kTextH - 2));
                // Shifting the document up by i·kTextH brings its page i into the text area.
                p.translate(0, -i * kTextH);
                QAbstractTextDocumentLayout::PaintContext ctx;
                // The clip is in document coordinates, the band of page i, so the layout only
                // draws what lies on that page.
                ctx.clip = QRectF(0, i * kTextH, kTextW, kTextH - 2);
                ctx.palette.setColor(QPalette::Text, Qt::black);
                layout->draw(&p, ctx);
                p.restore();
            }
        }
        if (!p.end()) {
            fail(QStringLiteral("nie udało się zapisać %1").arg(out));
            return 1;
        }
    }
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        fail(QStringLiteral("nie udało się zapisać %1").arg(out));
        return 1;
    }
    // Prints the file name, the total number of pages and the number of chapters to standard
    // output.
    std::printf("%s: %d stron, %d rozdziałów\n", QFileInfo(out).fileName().toUtf8().constData(), total,
                int(chapters.size()));
    return 0;
}
