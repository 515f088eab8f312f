/*
 * Holds two compact input widgets drawn by hand. `TMultiEdit` is a line edit plus an optional
 * button whose meaning depends on its mode: text, integer, float, bool, list choice, date or
 * date-time. The typed text is parsed into a value field for the current mode, and the border and
 * background colours signal focus, required input and range errors. It can store and restore that
 * value in an ini file under its object name. `TMultiFiltr` shows a filter: a caption button, a
 * clear button and a label holding the active filter text. It paints a highlighted panel behind
 * the label while a filter is set.
 */
#include "framework/ui/multiedit.h"

#include "services/config/xdorskplus.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/richlabel.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <limits>

// `TColor` packs the three channels, which are unpacked with `GetRValue`, `GetGValue` and
// `GetBValue`.
QColor ColorOf(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

namespace {

constexpr TColor kWhite = RGBColor(255, 255, 255);
constexpr TColor kBlack = 0;
constexpr TColor kFocus = 11468799;    // light yellow
constexpr TColor kRequired = 128;      // dark red
constexpr TColor kRangeError = 255;    // red
constexpr TColor kRecNone = 10790143;  // light red
constexpr TColor kRecSome = 10813348;  // light green
constexpr TColor kFilterOn = 11206655; // light yellow

// Comes from the application's format settings, so typing and parsing follow the configured
// separator rather than the locale.
QChar decimalSeparator() { return XDP().CFG.FormatSettings.DecimalSeparator; }

QString shortDate(const QDate &d) { return Tmytime::DateStr(d); }
QString dateTimeText(const QDateTime &d) { return Tmytime::DateTimeStr(d); }

}  // namespace

// ---- TMultiEdit

TMultiEdit::TMultiEdit(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setFrame(false);
    m_edit->installEventFilter(this);
    m_btn = new QToolButton(this);
    m_btn->setObjectName(QStringLiteral("button"));
    m_btn->setAutoRaise(true);
    m_btn->setFocusPolicy(Qt::NoFocus);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { textChanged(); });
    connect(m_btn, &QToolButton::clicked, this, [this] { ButtonClick(); });
    setFixedHeight(20);
    resize(200, 20);
    setEditColor(kWhite);
    setMeMode(meString);
}

QString TMultiEdit::text() const { return m_edit->text(); }

void TMultiEdit::setText(const QString &s)
{
    if (m_edit->text() != s)
        m_edit->setText(s);
}

void TMultiEdit::setEditColor(TColor c)
{
    m_editColor = c;
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, ColorOf(c));
    m_edit->setPalette(p);
    m_edit->setAutoFillBackground(true);
}

void TMultiEdit::setBorder(TColor c)
{
    m_border = c;
    update();
}

QString TMultiEdit::glyph() const
{
    switch (m_mode) {
    case meStringList: return QStringLiteral("▾");
    case meInteger:
    case meFloat: return QStringLiteral("±");
    case meBool: return QStringLiteral("✓");
    case meDate: return QStringLiteral("▦");
    case meDateTime: return QStringLiteral("◷");
    default: return QStringLiteral("…");
    }
}

void TMultiEdit::setMeMode(TMultiEditTyp m)
{
    m_mode = m;
    // Only string, integer and float modes accept typing; the other modes change their value
    // through the button alone.
    const bool writable = m == meString || m == meInteger || m == meFloat;
    m_edit->setReadOnly(!writable || m_ronly);
    m_btn->setText(glyph());
    // Entering list mode shows the entry at `idd`, as long as it indexes into `VList`.
    if (m == meStringList && !VList.isEmpty() && idd >= 0 && idd < VList.size())
        setText(VList.at(idd));
    relayout();
}

void TMultiEdit::setVString(const QString &s)
{
    if (m_mode != meString)
        return;
    m_vString = s;
    setText(s);
}

void TMultiEdit::setVInt(int n)
{
    if (m_mode != meInteger)
        return;
    m_vInt = n;
    setText(QString::number(n));
}

void TMultiEdit::setVFloat(float x)
{
    if (m_mode != meFloat)
        return;
    m_vFloat = x;
    setText(TmyStr::MyFormatFloat(QStringLiteral("0.#0"), double(x)));
}

void TMultiEdit::setVDate(const QDate &d)
{
    if (m_mode != meDate)
        return;
    m_vDate = d;
    // A null date shows a dash placeholder instead of an empty text.
    setText(d.isNull() ? QStringLiteral("----------") : shortDate(d));
}

void TMultiEdit::setVDateTime(const QDateTime &d)
{
    if (m_mode != meDateTime)
        return;
    m_vDateTime = d;
    setText(d.isNull() ? QStringLiteral("----------------") : dateTimeText(d));
}

void TMultiEdit::setVBool(bool b)
{
    if (m_mode != meBool)
        return;
    m_vBool = b;
    setText(b ? MeOnTxt : MeOffTxt);
}

void TMultiEdit::SetIntAsBool(int b)
{
    // Only exactly 1 counts as on; any other integer shows the off text. Unlike `setVBool`, this
    // ignores the mode.
    m_vBool = b == 1;
    setText(m_vBool ? MeOnTxt : MeOffTxt);
}

void TMultiEdit::SetIDSList(int id)
{
    // `QList::value` gives an empty string for an out-of-range id, yet `idd` still takes that id.
    setText(VList.value(id));
    idd = id;
}

void TMultiEdit::setMeButton(bool on)
{
    m_button = on;
    relayout();
}

void TMultiEdit::setROnly(bool b)
{
    m_ronly = b;
    // Non-writable modes stay read-only even after `setROnly(false)`.
    m_edit->setReadOnly(b || !(m_mode == meString || m_mode == meInteger || m_mode == meFloat));
}

void TMultiEdit::setDbi_notnull(bool b)
{
    m_notnull = b;
    setBorder(b ? kRequired : kBlack);
}

bool TMultiEdit::Enabled2() const { return isEnabled(); }

void TMultiEdit::setEnabled2(bool b)
{
    setEnabled(b);
    m_edit->setEnabled(b);
    m_btn->setEnabled(b);
}

void TMultiEdit::RecNoColor(int rc)
{
    if (m_edit->text().isEmpty())
        setEditColor(kWhite);
    else
        setEditColor(rc == 0 ? kRecNone : kRecSome);
}

bool TMultiEdit::rangeError(double v) const
{
    // A limit of 0 means no limit on that side. For example, `MeMax` = 10 and `MeMin` = 0 flag 12
    // but never a negative value.
    return (MeMax != 0 && v > double(MeMax)) || (MeMin != 0 && v < double(MeMin));
}

void TMultiEdit::textChanged()
{
    // Stops the recursion caused by rewriting the text in integer mode, which fires `textChanged`
    // again.
    if (m_inChange)
        return;
    m_inChange = true;
    setEditColor(kWhite);
    const QString t = m_edit->text();
    switch (m_mode) {
    case meString:
        m_vString = t;
        break;
    case meInteger: {
        // Typing lets only digits through; a pasted text that is no number
        // counts as 0, a number too long for an integer is out of range.
        bool ok = true;
        qint64 v = t.isEmpty() ? 0 : t.toLongLong(&ok);
        bool digits = !t.isEmpty();
        for (const QChar c : t)
            digits = digits && c.isDigit();
        if (!ok && !digits)
            v = 0;
        // "99999999999" parses but exceeds `int`, and 20 digits fail to parse at all. Both are too
        // long, so the value becomes `INT_MAX` and is marked. Pasted "abc" becomes 0 without a
        // mark.
        const bool tooLong = (!ok && digits) || v > std::numeric_limits<int>::max();
        m_numError = tooLong || rangeError(double(v));
        setBorder(m_numError ? kRangeError : (m_notnull ? kRequired : kBlack));
        m_vInt = tooLong ? std::numeric_limits<int>::max() : int(v);
        // The edit is normalised to the stored number, so an empty field turns into "0" and
        // leading zeros disappear.
        setText(QString::number(m_vInt));
        break;
    }
    case meFloat: {
        // A text that is no number (pasted) counts as 0 and is marked.
        QString s = t;
        s.replace(decimalSeparator(), QLatin1Char('.'));
        bool ok = true;
        const double v = t.isEmpty() ? 0.0 : s.toDouble(&ok);
        // A failed parse is both marked and stored as 0. For example, with a comma separator,
        // "1,5" is read as 1.5.
        m_numError = !ok || rangeError(ok ? v : 0.0);
        setBorder(m_numError ? kRangeError : (m_notnull ? kRequired : kBlack));
        m_vFloat = ok ? float(v) : 0.0f;
        break;
    }
    default:
        break;
    }
    m_inChange = false;
    emit OnChangeV();
}

bool TMultiEdit::eventFilter(QObject *o, QEvent *e)
{
    // Only the inner line edit is filtered; the constructor installs this filter on it alone.
    if (o != m_edit)
        return QWidget::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn) {
        setEditColor(kFocus);
    } else if (e->type() == QEvent::FocusOut) {
        setEditColor(kWhite);
    } else if (e->type() == QEvent::KeyPress && (m_mode == meInteger || m_mode == meFloat)) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString txt = k->text();
        // Keys without text, such as arrows, Delete and Home, always pass in numeric modes.
        if (txt.isEmpty())
            return false;  // navigation and editing keys
        const QChar c = txt.at(0);
        // Integer mode has no minus sign or separator, so only digits and backspace can be typed.
        bool pass = c.isDigit() || c == QChar(8);
        if (m_mode == meFloat && !pass) {
            if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut)
                || c == QChar(3) || c == QChar(22) || c == QChar(24))
                pass = true;
            else if (c == decimalSeparator() && !m_edit->text().contains(decimalSeparator()))
                pass = true;
        }
        if (!pass) {
            // A refused key beeps and is consumed, so it never reaches the edit.
            QApplication::beep();
            return true;
        }
    }
    return false;
}

void TMultiEdit::ButtonClick()
{
    const TZephEditHooks &h = ZephEditHooks();
    switch (m_mode) {
    case meBool:
        setVBool(!m_vBool);
        break;
    case meInteger:
        // Without a calculator hook, the button resets the value to 0 instead of leaving it alone.
        setVInt(h.IntCalc ? int(h.IntCalc(QStringLiteral("Kalkulator"), m_vInt)) : 0);
        break;
    case meFloat:
        setVFloat(h.RealCalc ? float(h.RealCalc(QStringLiteral("Kalkulator"), double(m_vFloat))) : 0.0f);
        break;
    case meStringList: {
        int chosen = -1;
        if (ListChooser) {
            chosen = ListChooser(VList);
        } else {
            QMenu menu(this);
            for (int i = 0; i < VList.size(); ++i)
                menu.addAction(VList[i])->setData(i);
            // Closing the menu without a choice yields no action, so the current entry stays.
            if (QAction *a = menu.exec(QCursor::pos()))
                chosen = a->data().toInt();
        }
        if (chosen >= 0 && chosen < VList.size()) {
            idd = chosen;
            setText(VList[chosen]);
        }
        break;
    }
    case meDate:
        // Date modes react only while `MeButtonD` is set. With no picker hook, today's date is
        // used.
        if (MeButtonD) {
            const QDate start = m_vDate.isNull() ? QDate::currentDate() : m_vDate;
            setVDate(h.DatePick ? h.DatePick(QStringLiteral("Podaj datę"), start) : QDate::currentDate());
        }
        break;
    case meDateTime:
        if (MeButtonD) {
            const QDateTime start = m_vDateTime.isNull() ? QDateTime::currentDateTime() : m_vDateTime;
            setVDateTime(h.DateTimePick ? h.DateTimePick(QStringLiteral("Podaj datę"), start)
                                        : QDateTime::currentDateTime());
        }
        break;
    default:
        break;
    }
    // Emitted for every mode, even when nothing changed. Focus then returns to the edit, which
    // turns it to the focus colour.
    emit OnButtonClick();
    m_edit->setFocus();
}

void TMultiEdit::SetSave(const QString &filename, const QString &section) const
{
    TZephIniFile f(filename);
    const QString n = objectName();
    switch (m_mode) {
    // Keys are the object name plus a suffix for the mode, so each widget needs a unique object
    // name within the section. Float and list values are not stored.
    case meString: f.WriteString(section, n + QStringLiteral("mes"), m_vString); break;
    case meInteger: f.WriteInteger(section, n + QStringLiteral("mei"), m_vInt); break;
    case meBool: f.WriteBool(section, n + QStringLiteral("meb"), m_vBool); break;
    case meDateTime: f.WriteDateTime(section, n + QStringLiteral("medt"), m_vDateTime); break;
    // A date is stored as a date-time at midnight and cut back to the date on load.
    case meDate: f.WriteDateTime(section, n + QStringLiteral("med"), QDateTime(m_vDate, QTime(0, 0))); break;
    default: break;
    }
}

void TMultiEdit::SetLoad(const QString &filename, const QString &section)
{
    const TZephIniFile f(filename);
    const QString n = objectName();
    switch (m_mode) {
    // Each setter checks the mode, and the switch matches it, so every mode loads only its own
    // key. Missing keys give empty text, 0, false or the current date and time.
    case meString: setVString(f.ReadString(section, n + QStringLiteral("mes"), QString())); break;
    case meInteger: setVInt(f.ReadInteger(section, n + QStringLiteral("mei"), 0)); break;
    case meBool: setVBool(f.ReadBool(section, n + QStringLiteral("meb"), false)); break;
    case meDateTime:
        setVDateTime(f.ReadDateTime(section, n + QStringLiteral("medt"), QDateTime::currentDateTime()));
        break;
    case meDate:
        setVDate(f.ReadDateTime(section, n + QStringLiteral("med"), QDateTime(QDate::currentDate(), QTime(0, 0)))
                     .date());
        break;
    default: break;
    }
}

void TMultiEdit::relayout()
{
    // The frame leaves 20 pixels on the right for the button. With a width of 200, the frame is
    // 180 wide, the edit 174 and the button sits at x = 180. `paintEvent` must use the same width.
    const int shapeW = m_button ? width() - 20 : width() - 1;
    m_edit->setGeometry(4, 3, std::max(0, shapeW - 6), 15);
    m_btn->setVisible(m_button);
    m_btn->setGeometry(width() - 20, 0, 20, 20);
    update();
}

void TMultiEdit::resizeEvent(QResizeEvent *) { relayout(); }

void TMultiEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int shapeW = m_button ? width() - 20 : width() - 1;
    p.fillRect(QRect(0, 0, shapeW, height()), ColorOf(m_editColor));
    p.setPen(ColorOf(m_border));
    p.drawRect(QRect(0, 0, shapeW - 1, height() - 1));
}

// ---- TMultiFiltr

TMultiFiltr::TMultiFiltr(QWidget *parent) : QWidget(parent)
{
    m_b1 = new QPushButton(m_caption, this);
    m_b1->setObjectName(QStringLiteral("B1"));
    m_b2 = new QPushButton(QStringLiteral("X"), this);
    m_b2->setObjectName(QStringLiteral("B2"));
    m_b2->setToolTip(QStringLiteral("Usuń filtr"));
    m_label = new TRichLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    connect(m_b1, &QPushButton::clicked, this, [this] { emit OnB1Click(); });
    connect(m_b2, &QPushButton::clicked, this, [this] {
        reset_filtr();
        emit OnB2Click();
    });
    setFixedHeight(20);
    resize(200, 20);
    setWarning(false);
    policzpanel();
}

void TMultiFiltr::setFCaption(const QString &c)
{
    m_caption = c;
    m_b1->setText(c);
}

void TMultiFiltr::setFWidth(int w)
{
    m_fwidth = w;
    policzpanel();
}

void TMultiFiltr::setWarning(bool on)
{
    m_warning = on;
    m_b2->setStyleSheet(on ? QStringLiteral("QPushButton { background: #ff8080; color: white; font-weight: bold; }")
                           : QString());
}

void TMultiFiltr::set_filtr(const QString &s, int fidd)
{
    // Empty text with id 0 leaves the current filter as it is; anything else sets it in mode 1.
    if (s.isEmpty() && fidd == 0)
        return;
    ustaw_filtr(1, s, fidd);
}

void TMultiFiltr::reset_filtr()
{
    m_label->setText(QString());
    idd = 0;
    m_shape = RGBColor(255, 255, 255);
    setWarning(false);
    update();
}

void TMultiFiltr::ustaw_filtr(int mode, const QString &s, int sidd)
{
    if (mode != 1 && mode != 2)
        return;
    m_label->setText(s);
    idd = sidd;
    m_shape = kFilterOn;
    setWarning(true);
    // Mode 2 sets the filter and also disables both buttons so the user cannot change it. A later
    // change to the widget's enabled state re-enables them through `changeEvent`.
    if (mode == 2) {
        m_b1->setEnabled(false);
        m_b2->setEnabled(false);
    }
    policzpanel();
}

// Active means the label has text, so a filter set with an id but empty text reads as off.
bool TMultiFiltr::filtr_on() const { return !m_label->text().isEmpty(); }

QString TMultiFiltr::filtr_txt() const { return m_label->text(); }

void TMultiFiltr::SetEnable()
{
    m_b1->setEnabled(isEnabled());
    m_b2->setEnabled(isEnabled());
}

void TMultiFiltr::policzpanel()
{
    m_b1->setGeometry(1, 0, m_fwidth, height());
    // With `m_fwidth` = 100, the clear button spans x 101 to 117, and the label starts at 119
    // inside the panel that `paintEvent` draws from x = 116.
    m_b2->setGeometry(m_fwidth + 1, 0, 17, height());
    const int x = m_fwidth + 16;
    m_label->move(x + 3, 3);
    m_label->setMaximumWidth(std::max(0, width() - x - 6));
    update();
}

void TMultiFiltr::resizeEvent(QResizeEvent *) { policzpanel(); }

void TMultiFiltr::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        SetEnable();
    QWidget::changeEvent(e);
}

void TMultiFiltr::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect shape(m_fwidth + 16, 0, std::max(0, width() - m_fwidth - 17), height());
    p.fillRect(shape, ColorOf(m_shape));
    p.setPen(Qt::black);
    p.drawRect(shape.adjusted(0, 0, -1, -1));
}
