#pragma once
// The date-range selector on an HTML combo box: the current year, month or
// day, a month of the chosen year, a free range from the range dialog, the
// previous year or no filter. Item texts always show the concrete dates;
// the owner's handler hears of every choice the user makes.
#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class TZeph_Dialog;
class TZephIniFile;

// A combo box whose items are rich-label markup (drawn in the list and in
// the closed box).
class THTMLComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit THTMLComboBox(QWidget *parent = nullptr);
    // Images of the items' idx: tags (default: the standard list).
    void SetImages(const QList<QImage> &images);
    const QList<QImage> &Images() const { return m_images; }
    // Colours of the selected item (the selection gradient's start and end).
    void SetSelectionColors(const QColor &from, const QColor &to, const QColor &text);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QList<QImage> m_images;
    QColor m_selFrom, m_selTo, m_selText;
};

class TDTSelector : public QObject {
    Q_OBJECT
public:
    explicit TDTSelector(QObject *parent = nullptr);

    THTMLComboBox *Cb = nullptr;
    bool DateOnly = false;
    QDateTime DTStart;
    QDateTime DTStop;
    bool hideRes = false;
    int iconid = 0;
    int iconc = 0;
    std::function<void(QWidget *)> txe;  // the owner's change handler
    int cid = 0;
    bool first_set = false;
    QStringList st;  // kept, not read

    // Collaborators: the clock, the facade (range dialog) and the local
    // settings file (null = the framework object's).
    std::function<QDateTime()> Now;
    TZeph_Dialog *Dialog = nullptr;
    TZephIniFile *LocalIni = nullptr;

    // Styles the combo and takes over its choices; `txe` is set by the owner.
    void Setup(THTMLComboBox *combo, int iconidx, int iconclosed);
    void SetBR(bool first = true);  // the current year, not reported
    void SetBM(bool first = true);  // the current month, not reported
    void SetZ(const QDateTime &dt1, const QDateTime &dt2);
    void SetNone();
    void SetOff();
    bool FActive() const;
    QString RangeAsStr() const;
    qint64 RangeAsSec() const;
    void DTSave(const QString &section, int no);
    bool DTLoad(const QString &section, int no);

    // A choice of item `index` (the user's, or the program's with first_set).
    void Choose(int index);
    // Rebuilds the items with the current dates, keeping the selected one.
    void Rebuild();

private:
    QDateTime now() const;
    void select(int index);
    TZeph_Dialog *dlg() const;
    TZephIniFile *ini() const;
};

// The images of the report windows' date selector: the standard list with
// a calendar at 26 (open) and 27 (closed filter).
QList<QImage> DTSelectorImages();
