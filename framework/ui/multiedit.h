/*
 * Declares the public surface of the two controls. TMultiEdit keeps one stored value per type,
 * each in its own field (string, int, float, date, date-time, bool), and TMultiEditTyp picks the
 * mode. Its QLineEdit and QToolButton stay reachable through Edit() and Button(). Value changes
 * are announced through OnChangeV and button clicks through OnButtonClick. TMultiFiltr holds two
 * push buttons and a rich label, and announces B1 and B2 clicks through its own two signals.
 */
#pragma once
// Two small composite controls that carry most data entry and filtering:
// the multi-edit (one typed value with a tool button, input rules, range and
// "required" marks) and the filter button (caption button, clear button and
// a coloured field showing the active filter).
#include "services/utils/veltrax.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class QPushButton;
class TRichLabel;

// Turns a TColor into a QColor; the grid code also uses it to turn its column colours into palette
// and role values.
QColor ColorOf(TColor c);

// The explicit numbers fix each mode's integer value, from meString = 0 up to meBool = 6.
enum TMultiEditTyp { meString = 0, meStringList = 1, meInteger = 2, meFloat = 3, meDate = 4, meDateTime = 5, meBool = 6 };

class TMultiEdit : public QWidget {
    Q_OBJECT
public:
    explicit TMultiEdit(QWidget *parent = nullptr);

    TMultiEditTyp MeMode() const { return m_mode; }
    void setMeMode(TMultiEditTyp m);

    // Each getter just returns its own member, so the values for all types are held side by side
    // in separate fields.
    QString vString() const { return m_vString; }
    void setVString(const QString &s);
    int vInt() const { return m_vInt; }
    void setVInt(int n);
    float vFloat() const { return m_vFloat; }
    void setVFloat(float x);
    QDate vDate() const { return m_vDate; }  // null = none
    void setVDate(const QDate &d);
    QDateTime vDateTime() const { return m_vDateTime; }  // null = none
    void setVDateTime(const QDateTime &d);
    bool vBool() const { return m_vBool; }
    void setVBool(bool b);

    QStringList VList;
    int idd = 0;
    int tag = 0;  // callers keep a chosen dictionary id here
    QString MeOnTxt = QStringLiteral("Tak");
    QString MeOffTxt = QStringLiteral("Nie");
    // Public range limits, both zero by default; the private rangeError check takes the value it
    // tests as a double.
    float MeMin = 0;
    float MeMax = 0;
    bool MeButtonD = true;
    QString dbi_field;
    int dbi_sl = 0;
    bool dbi_use_id = false;

    bool MeButton() const { return m_button; }
    void setMeButton(bool on);
    bool ROnly() const { return m_ronly; }
    void setROnly(bool b);
    bool dbi_notnull() const { return m_notnull; }
    void setDbi_notnull(bool b);
    bool Enabled2() const;
    void setEnabled2(bool b);
    // Reports the m_numError flag, which starts false.
    bool NumberError() const { return m_numError; }

    void SetIntAsBool(int b);
    void SetIDSList(int id);
    void RecNoColor(int rc);
    void SetSave(const QString &filename, const QString &section) const;
    void SetLoad(const QString &filename, const QString &section);

    QString text() const;
    // Puts a text into the edit box whatever the mode (as typing would in text mode).
    void SetEditText(const QString &s) { setText(s); }
    QLineEdit *Edit() const { return m_edit; }
    QToolButton *Button() const { return m_btn; }
    TColor BorderColor() const { return m_border; }
    TColor EditColor() const { return m_editColor; }
    // Runs the button's action (as a click does).
    void ButtonClick();

    // Chooses an item of the list popup (index or -1); replaceable by tests.
    std::function<int(const QStringList &items)> ListChooser;

    // A fixed preferred size of 200 by 20 pixels, whatever the mode or the content.
    QSize sizeHint() const override { return {200, 20}; }

signals:
    void OnButtonClick();
    void OnChangeV();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void relayout();
    void textChanged();
    void setText(const QString &s);
    void setEditColor(TColor c);
    void setBorder(TColor c);
    bool rangeError(double v) const;
    QString glyph() const;

    // Child widgets handed out as raw pointers by Edit() and Button().
    QLineEdit *m_edit;
    QToolButton *m_btn;
    TMultiEditTyp m_mode = meString;
    QString m_vString;
    int m_vInt = 0;
    float m_vFloat = 0;
    QDate m_vDate;
    QDateTime m_vDateTime;
    bool m_vBool = false;
    // MeButton() starts true, while ROnly(), dbi_notnull() and NumberError() all start false.
    bool m_button = true;
    bool m_ronly = false;
    bool m_notnull = false;
    bool m_numError = false;
    bool m_inChange = false;
    TColor m_border = 0;
    // Starts as white (255, 255, 255); EditColor() and BorderColor() report these two fields.
    TColor m_editColor = RGBColor(255, 255, 255);
};

// The filter control; FCaption starts as five dots and FWidth as 75.
class TMultiFiltr : public QWidget {
    Q_OBJECT
public:
    explicit TMultiFiltr(QWidget *parent = nullptr);

    QString FCaption() const { return m_caption; }
    void setFCaption(const QString &c);
    int FWidth() const { return m_fwidth; }
    void setFWidth(int w);
    int idd = 0;

    void set_filtr(const QString &s, int fidd);
    void reset_filtr();
    void ustaw_filtr(int mode, const QString &s, int sidd);
    bool filtr_on() const;
    QString filtr_txt() const;
    void SetEnable();
    void policzpanel();

    QPushButton *B1() const { return m_b1; }
    QPushButton *B2() const { return m_b2; }
    TRichLabel *Label() const { return m_label; }
    TColor ShapeColor() const { return m_shape; }
    bool ClearWarning() const { return m_warning; }

    // The same fixed 200 by 20 preferred size as TMultiEdit.
    QSize sizeHint() const override { return {200, 20}; }

signals:
    void OnB1Click();
    void OnB2Click();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *e) override;

private:
    void setWarning(bool on);
    QPushButton *m_b1;
    QPushButton *m_b2;
    TRichLabel *m_label;
    QString m_caption = QStringLiteral(".....");
    int m_fwidth = 75;
    TColor m_shape = RGBColor(255, 255, 255);
    // Starts false and is read through ClearWarning().
    bool m_warning = false;
};
