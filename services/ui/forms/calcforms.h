/*
 * Declares the calculator engine and its window; the window owns one engine by value and exposes
 * it through engine().
 */
#pragma once
// The mini calculator and the keypad (LCD) calculators.
#include "services/ui/forms/formsbase.h"

class QLineEdit;
class QLCDNumber;
class QLabel;

// Immediate-execution arithmetic behind the calculator windows.
class TCalcEngine {
public:
    explicit TCalcEngine(bool integer = false) : m_integer(integer) {}
    void setValue(double v);
    void key(QChar k);  // 0-9 . + - * / = C (clear) B (back) N (negate)
    QString display() const { return m_display; }
    double value() const;
    bool error() const { return m_error; }
    // True while an operator waits for its right operand.
    bool pending() const { return m_op != QChar(); }

private:
    void compute();
    bool m_integer;
    QString m_display = QStringLiteral("0");
    // The left operand, stored when an operator key is pressed.
    double m_acc = 0;
    QChar m_op;
    // Set when the next digit must start a new number rather than extend the shown one.
    bool m_new = true;
    bool m_error = false;
};

class TZephCalculator : public TZephForm {
    Q_OBJECT
public:
    enum Mode { Mini, LCD, LCDInt };
    TZephCalculator(Mode mode, const QString &title, double start, double min, double max, QWidget *parent = nullptr);
    double value() const { return m_result; }
    TCalcEngine &engine() { return m_engine; }
    void press(QChar k);
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void refresh();
    Mode m_mode;
    TCalcEngine m_engine;
    double m_min, m_max, m_result;
    QLineEdit *m_edit = nullptr;
    QLCDNumber *m_lcd = nullptr;
    QLabel *m_note;
};
