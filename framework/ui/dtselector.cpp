/*
 * Draws rich-markup combo items in the closed box and drives a date-range selector on such a
 * combo. TDTSelector holds the range (DTStart, DTStop) and the chosen item. Choose turns an item
 * into a range: a preset, the range dialog or no change. Rebuild then regenerates every item text
 * from the current dates through dtsel::Items and keeps the selection. Rebuild and select do
 * nothing until Setup gives the selector a combo. The clock, the range dialog and the settings
 * file each fall back to the framework object when their override is unset.
 */
#include "framework/ui/dtselector.h"

#include "framework/dtselect.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "services/richlabel/richtext.h"
#include "services/ui/richdelegate.h"
#include "services/utils/veltrax.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

// ---- THTMLComboBox

THTMLComboBox::THTMLComboBox(QWidget *parent) : QComboBox(parent), m_images(RichStandardImages())
{
    // The delegate draws the open list's items as rich markup; paintEvent below draws the closed
    // box the same way.
    setItemDelegate(new TRichItemDelegate(this));
    // The default selection gradient runs from yellow to orange with black text, the same colours
    // Setup and Rebuild set again.
    m_selFrom = QColor(255, 255, 0);
    m_selTo = QColor(255, 128, 0);
    m_selText = Qt::black;
}

void THTMLComboBox::SetImages(const QList<QImage> &images)
{
    m_images = images;
    update();
}

void THTMLComboBox::SetSelectionColors(const QColor &from, const QColor &to, const QColor &text)
{
    m_selFrom = from;
    m_selTo = to;
    m_selText = text;
    update();
}

void THTMLComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style draws the frame and arrow with the text and icon cleared, so the markup never
    // shows as plain text; the edit field is then painted by hand.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // With no current item the field stays empty, without the gradient.
    if (currentIndex() < 0)
        return;
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, m_selFrom);
    g.setColorAt(1, m_selTo);
    // The one-pixel inset keeps the field's border visible around the gradient.
    p.fillRect(r.adjusted(1, 1, -1, -1), g);
    TRichText t(currentText());
    t.setFont(font());
    t.setColor(m_selText);
    t.setImages(m_images);
    const QSizeF s = t.size();
    p.save();
    p.setClipRect(r);
    // The text starts 3 pixels in and is centred vertically: a field 20 high with text 14 high
    // puts the text's top 3 pixels below the field's top. The clip keeps long markup off the
    // arrow.
    t.draw(p, QPointF(r.left() + 3, r.top() + (r.height() - s.height()) / 2));
    p.restore();
}

QList<QImage> DTSelectorImages()
{
    QList<QImage> l = RichStandardImages();
    // Padding with null images guarantees that indexes 26 and 27 exist even when the standard list
    // is shorter. A longer list keeps its other entries.
    while (l.size() < 28)
        l.append(QImage());
    for (int k = 0; k < 2; ++k) {
        QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        // The calendar's top band is green in the first image (index 26) and red in the second
        // (index 27). The grey dots below form two rows of three.
        p.fillRect(QRectF(2, 3, 12, 3), k == 0 ? QColor(0, 128, 0) : QColor(200, 0, 0));
        p.setPen(QColor(120, 120, 120));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                p.drawPoint(QPointF(4.5 + 3.5 * x, 8.5 + 3 * y));
        l[26 + k] = img;
    }
    return l;
}

// ---- TDTSelector

TDTSelector::TDTSelector(QObject *parent) : QObject(parent) {}

// Each of these helpers uses the override when it is set and the framework object's clock, facade
// or settings file otherwise.
QDateTime TDTSelector::now() const { return Now ? Now() : QDateTime::currentDateTime(); }

TZeph_Dialog *TDTSelector::dlg() const { return Dialog ? Dialog : XDP().D; }

TZephIniFile *TDTSelector::ini() const { return LocalIni ? LocalIni : XDP().CFG.A.AppLIniFile.get(); }

void TDTSelector::Setup(THTMLComboBox *combo, int iconidx, int iconclosed)
{
    Cb = combo;
    iconid = iconidx;
    // An iconclosed of 0 means the same icon in both states.
    iconc = iconclosed != 0 ? iconclosed : iconidx;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    Cb->setFont(f);
    Cb->setMaxVisibleItems(24);  // about 400 pixels of list
    Cb->SetImages(DTSelectorImages());
    Cb->SetSelectionColors(QColor(255, 255, 0), QColor(255, 128, 0), Qt::black);
    // activated fires only on the user's choice, so program changes made through select never come
    // back here.
    connect(Cb, &QComboBox::activated, this, [this](int index) { Choose(index); });
    Rebuild();
}

void TDTSelector::Rebuild()
{
    if (!Cb)
        return;
    Cb->SetSelectionColors(QColor(255, 255, 0), QColor(255, 128, 0), Qt::black);
    // The index is kept so that the refilled list reselects the same position when it still
    // exists.
    cid = Cb->currentIndex();
    const QStringList items =
        dtsel::Items(now().date(), DTStart, DTStop, DateOnly, hideRes, iconid, iconc);
    // Blocking signals keeps clear and addItems from reporting index changes while the list is
    // refilled.
    const QSignalBlocker block(Cb);
    Cb->clear();
    Cb->addItems(items);
    if (cid >= 0 && cid < Cb->count())
        Cb->setCurrentIndex(cid);
}

void TDTSelector::select(int index)
{
    if (!Cb)
        return;
    const QSignalBlocker block(Cb);
    Cb->setCurrentIndex(index);
}

void TDTSelector::Choose(int index)
{
    // The kOdDo item opens the range dialog, seeded with the current range, or with today at
    // midnight for an unset end.
    if (index == dtsel::kOdDo) {
        TZeph_Dialog *d = dlg();
        const QDateTime today(now().date(), QTime(0, 0));
        const QDateTime s = DTStart.isValid() ? DTStart : today;
        const QDateTime e = DTStop.isValid() ? DTStop : today;
        if (d) {
            const TDLL_DTR r = DateOnly ? d->GetDateZ(QStringLiteral("Podaj zakres czasu"), s.date(), e.date())
                                        : d->GetDateTimeZ(QStringLiteral("Podaj zakres czasu"), s, e);
            // A cancelled dialog keeps the range that was chosen before.
            if (!r.abort && r.startdt.isValid() && r.stopdt.isValid()) {
                DTStart = r.startdt;
                // In date-only mode the end moves to the end of its day, so the whole last day
                // falls in the range.
                DTStop = DateOnly ? dtsel::EndOfDay(r.stopdt.date()) : r.stopdt;
            }
        }
    } else if (index != dtsel::kWylaczony) {
        dtsel::PresetRange(index, now().date(), DTStart, DTStart, DTStop);
    }
    // Selecting first and then rebuilding refreshes the item texts to show the new dates.
    select(index);
    Rebuild();
    // A program choice marked by first_set is used up here: the handler is not called and the
    // colours and focus stay untouched. The next choice is reported again.
    if (first_set) {
        first_set = false;
        return;
    }
    if (txe)
        txe(Cb);
    if (Cb) {
        // After a reported choice the selection is drawn white instead of with the gradient, until
        // the next Rebuild restores the gradient.
        Cb->SetSelectionColors(Qt::white, Qt::white, Qt::black);
        Cb->setFocus();
    }
}

void TDTSelector::SetBR(bool)
{
    // The bool argument is ignored; the current year is always chosen without reporting.
    first_set = true;
    Choose(dtsel::kRok);
}

void TDTSelector::SetBM(bool)
{
    first_set = true;
    Choose(dtsel::kMiesiac);
}

void TDTSelector::SetZ(const QDateTime &dt1, const QDateTime &dt2)
{
    DTStart = dt1;
    DTStop = dt2;
    // SetZ does not go through Choose, so the owner is not told and first_set stays as it was.
    select(dtsel::kOdDo);
    Rebuild();
}

void TDTSelector::SetNone()
{
    Rebuild();
    // With hideRes the off item is not selected.
    if (!hideRes)
        select(dtsel::kWylaczony);
}

void TDTSelector::SetOff()
{
    if (hideRes)
        return;
    first_set = true;
    Choose(dtsel::kWylaczony);
}

// Without a combo, or with hideRes, the filter always counts as active.
bool TDTSelector::FActive() const { return !Cb || hideRes || Cb->currentIndex() != dtsel::kWylaczony; }

QString TDTSelector::RangeAsStr() const { return dtsel::RangeAsStr(DTStart, DTStop, DateOnly); }

qint64 TDTSelector::RangeAsSec() const { return dtsel::RangeAsSec(DTStart, DTStop, now()); }

void TDTSelector::DTSave(const QString &section, int no)
{
    TZephIniFile *f = ini();
    if (!f)
        return;
    const QString n = QString::number(no);
    // The keys carry the number as a suffix: no 2 writes dts_dtstart2, dts_dtstop2 and dt_index2.
    f->WriteString(section, QStringLiteral("dts_dtstart") + n, Tmytime::date_time_code(DTStart));
    f->WriteString(section, QStringLiteral("dts_dtstop") + n, Tmytime::date_time_code(DTStop));
    f->WriteInteger(section, QStringLiteral("dt_index") + n, Cb ? Cb->currentIndex() : 0);
}

bool TDTSelector::DTLoad(const QString &section, int no)
{
    TZephIniFile *f = ini();
    if (!f)
        return false;
    const QString n = QString::number(no);
    const QDateTime s = Tmytime::decode_date_time(f->ReadString(section, QStringLiteral("dts_dtstart") + n, QString()));
    QDateTime e = Tmytime::decode_date_time(f->ReadString(section, QStringLiteral("dts_dtstop") + n, QString()));
    const int year = now().date().year();
    // A missing or unreadable range, or one from another year than the current one, is rejected,
    // and the current range stays.
    if (!s.isValid() || !e.isValid() || s.date().year() != year || e.date().year() != year)
        return false;
    // The stored code keeps minutes: an end at 23:59 is the end of its day again.
    if (e.time() == QTime(23, 59))
        e = dtsel::EndOfDay(e.date());
    DTStart = s;
    DTStop = e;
    int index = f->ReadInteger(section, QStringLiteral("dt_index") + n, 0);
    // Rebuild runs first so that the count reflects the items for the loaded dates. The stored
    // index is only selected, not chosen, so the loaded range is kept even for a preset index, and
    // the owner is not told.
    Rebuild();
    if (!Cb || index < 0 || index >= Cb->count())
        index = 0;
    select(index);
    return true;
}
