/*
 * Drives the calculator windows. TCalcEngine holds the display text, the pending operator and the
 * left operand. TZephCalculator feeds it keys from buttons or the keyboard through press, which
 * then redraws the one display its mode created. Operators execute immediately, left to right,
 * without precedence. accept finishes any pending operation, rejects errors and, outside Mini
 * mode, values beyond the range, then stores the result that value() returns.
 */
#include "services/ui/forms/calcforms.h"

#include "services/utils/veltrax.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLCDNumber>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {
QString num(double v, bool integer)
{
    // In integer mode the value is rounded by RoundHalfEven; otherwise it gets up to 12
    // significant digits, and a negative zero is shown as 0.
    if (integer)
        return QString::number(RoundHalfEven(v));
    QString s = QString::number(v, 'g', 12);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}
}  // namespace

void TCalcEngine::setValue(double v)
{
    m_display = num(v, m_integer);
    // Clears any pending operation and error; m_new makes the next digit replace the shown value.
    m_acc = 0;
    m_op = QChar();
    m_new = true;
    m_error = false;
}

double TCalcEngine::value() const
{
    // While in error the display is E, so NaN is returned instead of parsing it.
    if (m_error)
        return std::numeric_limits<double>::quiet_NaN();
    return m_display.toDouble();
}

void TCalcEngine::compute()
{
    const double b = m_display.toDouble();
    double r = b;
    // With no operator pending, the shown value passes through unchanged and is only reformatted.
    switch (m_op.unicode()) {
    case '+': r = m_acc + b; break;
    case '-': r = m_acc - b; break;
    case '*': r = m_acc * b; break;
    case '/':
        // Dividing by zero is caught before the division and gives E.
        if (b == 0) {
            m_error = true;
            m_display = QStringLiteral("E");
            m_op = QChar();
            return;
        }
        r = m_acc / b;
        break;
    default: break;
    }
    // An overflow of +, - or * to infinity also becomes E.
    if (!std::isfinite(r)) {
        m_error = true;
        m_display = QStringLiteral("E");
    } else {
        m_display = num(r, m_integer);
    }
    m_op = QChar();
}

void TCalcEngine::key(QChar k)
{
    if (k == QLatin1Char('C')) {
        setValue(0);
        return;
    }
    if (m_error)
        return;  // only C leaves an error
    if (k.isDigit()) {
        // A digit after an operator, after = or after setValue starts a new number, and a lone 0
        // is replaced rather than extended. Input stops at 15 characters, sign and point included.
        if (m_new || m_display == QLatin1String("0"))
            m_display = QString(k);
        else if (m_display.size() < 15)
            m_display += k;
        m_new = false;
    } else if (k == QLatin1Char('.') || k == QLatin1Char(',')) {
        if (m_integer)
            return;
        // A point typed first starts 0., and a second point in one number is ignored.
        if (m_new) {
            m_display = QStringLiteral("0.");
            m_new = false;
        } else if (!m_display.contains(QLatin1Char('.'))) {
            m_display += QLatin1Char('.');
        }
    } else if (k == QLatin1Char('B')) {
        // Back edits only a number being typed, never a shown result. Removing the last digit of
        // -5 leaves -, which becomes 0.
        if (!m_new) {
            m_display.chop(1);
            if (m_display.isEmpty() || m_display == QLatin1String("-"))
                m_display = QStringLiteral("0");
        }
    } else if (k == QLatin1Char('N')) {
        // Negation works on whatever is shown, even a result, and leaves m_new as it is.
        if (m_display != QLatin1String("0"))
            m_display = m_display.startsWith(QLatin1Char('-')) ? m_display.mid(1) : QLatin1Char('-') + m_display;
    } else if (QStringLiteral("+-*/").contains(k)) {
        // Chains left to right: 2 + 3 * computes 5 before storing *, so 2 + 3 * 4 = gives 20. Two
        // operators in a row only replace the pending one, because m_new is still set.
        if (m_op != QChar() && !m_new)
            compute();
        if (m_error)
            return;
        m_acc = m_display.toDouble();
        m_op = k;
        m_new = true;
    } else if (k == QLatin1Char('=')) {
        // Pressing = again with no operator pending leaves the value as it is.
        if (m_op != QChar())
            compute();
        m_new = true;
    }
}

// Reversed limits are swapped, e.g. min 10 and max 5 give the range 5 to 10; the engine works in
// integer mode only for LCDInt.
TZephCalculator::TZephCalculator(Mode mode, const QString &title, double start, double min, double max,
                                 QWidget *parent)
    : TZephForm(parent, title.isEmpty() ? QStringLiteral("Kalkulator") : title), m_mode(mode),
      m_engine(mode == LCDInt), m_min(std::min(min, max)), m_max(std::max(min, max)), m_result(start)
{
    setObjectName(mode == Mini ? QStringLiteral("ZephMiniCalc") : QStringLiteral("ZephLCDCalc"));
    m_engine.setValue(start);
    auto *lay = new QVBoxLayout(this);
    QFont big = font();
    big.setPointSize(mode == Mini ? 14 : 18);
    if (mode == Mini) {
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("EditDisplay"));
        m_edit->setReadOnly(true);
        m_edit->setAlignment(Qt::AlignRight);
        m_edit->setFont(big);
        m_edit->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(m_edit);
    } else {
        m_lcd = new QLCDNumber(14, this);
        m_lcd->setObjectName(QStringLiteral("LCD1"));
        m_lcd->setSegmentStyle(QLCDNumber::Flat);
        m_lcd->setMinimumHeight(56);
        m_lcd->setStyleSheet(QStringLiteral("background:#1c2a1c; color:#7CFC00"));
        lay->addWidget(m_lcd);
        auto *range = new QLabel(QStringLiteral("zakres: %1 … %2").arg(num(m_min, mode == LCDInt), num(m_max, mode == LCDInt)), this);
        range->setObjectName(QStringLiteral("LabelRange"));
        lay->addWidget(range);
    }
    const int keySize = mode == Mini ? 40 : 56;
    struct K {
        const char *cap;
        char key;
        const char *name;
        int r, c;
    };
    const K keys[] = {
        {"7", '7', "Key7", 0, 0}, {"8", '8', "Key8", 0, 1}, {"9", '9', "Key9", 0, 2}, {"/", '/', "KeyDiv", 0, 3},  {"C", 'C', "KeyClear", 0, 4},
        {"4", '4', "Key4", 1, 0}, {"5", '5', "Key5", 1, 1}, {"6", '6', "Key6", 1, 2}, {"*", '*', "KeyMul", 1, 3},  {"←", 'B', "KeyBack", 1, 4},
        {"1", '1', "Key1", 2, 0}, {"2", '2', "Key2", 2, 1}, {"3", '3', "Key3", 2, 2}, {"-", '-', "KeyMinus", 2, 3}, {"±", 'N', "KeyNeg", 2, 4},
        {"0", '0', "Key0", 3, 0}, {".", '.', "KeyDot", 3, 1}, {"=", '=', "KeyEq", 3, 2}, {"+", '+', "KeyPlus", 3, 3},
    };
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    QFont kf = font();
    kf.setPointSize(mode == Mini ? 11 : 15);
    for (const K &k : keys) {
        // LCDInt has no point key, which leaves that grid cell empty.
        if (mode == LCDInt && k.key == '.')
            continue;
        auto *b = new QPushButton(QString::fromUtf8(k.cap), this);
        b->setObjectName(QString::fromLatin1(k.name));
        b->setFont(kf);
        b->setFixedSize(keySize, keySize * 4 / 5);
        // Keys take no focus, so Enter and typed keys reach the window's keyPressEvent.
        b->setFocusPolicy(Qt::NoFocus);
        const QChar key = QLatin1Char(k.key);
        connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
        grid->addWidget(b, k.r, k.c);
    }
    lay->addLayout(grid);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelInfo"));
    m_note->setStyleSheet(QStringLiteral("color:#c00000"));
    lay->addWidget(m_note);
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), this);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    ok->setFocusPolicy(Qt::NoFocus);
    no->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, this, &TZephCalculator::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(zephforms::ButtonRow({ok, no}));
    refresh();
}

void TZephCalculator::press(QChar k)
{
    m_engine.key(k);
    m_note->clear();
    refresh();
}

void TZephCalculator::refresh()
{
    if (m_edit)
        m_edit->setText(m_engine.display());
    if (m_lcd)
        m_lcd->display(m_engine.display());
}

void TZephCalculator::accept()
{
    // A pending operation is finished first, so pressing 5 + 3 and then OK accepts 8.
    if (m_engine.pending())
        press(QLatin1Char('='));
    if (m_engine.error()) {
        m_note->setText(QStringLiteral("Błąd obliczeń"));
        return;
    }
    double v = m_engine.value();
    // LCDInt rounds again, so the range check and the result both see a whole number.
    if (m_mode == LCDInt)
        v = double(RoundHalfEven(v));
    if (m_mode != Mini && (v < m_min || v > m_max)) {
        m_note->setText(QStringLiteral("Wartość spoza zakresu"));
        return;
    }
    m_result = v;
    QDialog::accept();
}

void TZephCalculator::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    switch (e->key()) {
    // Enter accepts, Escape rejects, Backspace sends B and Delete sends C. Other single characters
    // reach the engine only if they are digits, a point, a comma or an operator; anything else
    // goes to TZephForm.
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return;
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Backspace: press(QLatin1Char('B')); return;
    case Qt::Key_Delete: press(QLatin1Char('C')); return;
    default: break;
    }
    if (t.size() == 1 && QStringLiteral("0123456789.,+-*/=").contains(t.at(0))) {
        press(t.at(0));
        return;
    }
    TZephForm::keyPressEvent(e);
}
