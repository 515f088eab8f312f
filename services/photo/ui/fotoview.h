#pragma once
// The picture viewer (the picture in a scrolling box; a click on it closes
// the window) with "Do schowka", "Drukuj" and "Zapisz na dysk", and the
// thumbnail helper.
#include <QByteArray>
#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;
class TZeph_FOTOID;

class TZeph_FOTO_IMG_Viev : public QDialog {
    Q_OBJECT
public:
    TZeph_FOTO_IMG_Viev(const QByteArray &jpeg, const QString &caption, QWidget *parent = nullptr);

    QScrollArea *ScrollBox1;
    QLabel *Image1;
    QPushButton *BtnSchowek, *BtnDrukuj, *BtnZapisz;

    void ToClipboard();
    void Print();
    // Writes the stored JPEG bytes unchanged.
    bool SaveTo(const QString &fileName) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QByteArray m_jpeg;
    QImage m_image;
};

// IMGView: the picture of row `id` in `control`, scaled to fit when `mini`;
// the control stays empty when there is none.
void ZephFotoImgView(QLabel *control, const TZeph_FOTOID &store, bool mini, int id);
// FotoCursor: a hand cursor when a picture is attached, the id kept in the
// control's "tag" property and the caption as its hint.
void ZephFotoCursor(QWidget *control, int id, const QString &caption);
// LoadPicture: asks for a JPEG file and stores it (row `id`, or a new one);
// the stored id, or 0.
int ZephFotoLoadPicture(TZeph_FOTOID &store, int id, QWidget *parent = nullptr);
// BigView: the viewer with the picture of row `id`.
void ZephFotoBigView(const TZeph_FOTOID &store, int id, QWidget *parent = nullptr);
