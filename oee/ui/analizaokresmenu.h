#pragma once
// The framework's date-range selector in the analysis window's period menu
// ("<"): a range chosen there becomes the period (year, month, days; all
// shifts), and the selector shows the period the fields hold whenever the
// menu opens. The range last chosen there is kept in the station's settings
// (section "analiza") and the analysis opens on it again while it lies in
// the current year; a kept "current month" is the current month then.
#include <QObject>

class QDate;
class TAnaliza;
class TDTSelector;
class THTMLComboBox;

class TAnalizaOkres : public QObject {
    Q_OBJECT
public:
    explicit TAnalizaOkres(TAnaliza &form);

    THTMLComboBox *Combo;  // "HTMLComboBox_dt", in the period menu
    TDTSelector *Selector;

    // The fields' period in the selector.
    void Pokaz();
    // The kept range into the fields (no reload); false when none is kept
    // for this year.
    bool Wczytaj();

private:
    void wybrano();
    QDate today() const;
    TAnaliza &F;
};
