/*
 * A modal dialog for the four local mini logs, numbered 1 to 4 in the combo's item data. ShowLog
 * reloads the grid from TZeph_Log when the choice changes, and for log 1 at start. The save button
 * asks for a file name, defaulting to Minilog_File_TXT for the current log, then SaveAsText writes
 * that log through LocalMiniLogAsTxt. Read errors leave the grid empty; write errors show a
 * warning.
 */
#include "services/ui/minilogview.h"

#include "services/ui/gridmenu.h"
#include "services/utils/veltrax.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

TZeph_MiniLogView::TZeph_MiniLogView(TZeph_Log &log, const QStringList &names, QWidget *parent)
    : QDialog(parent), m_log(log)
{
    setObjectName(QStringLiteral("Zeph_MiniLogView"));
    setWindowTitle(QStringLiteral("Dziennik lokalny stanowiska"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Dziennik:"), this));
    ComboLog = new QComboBox(this);
    ComboLog->setObjectName(QStringLiteral("ComboLog"));
    for (int i = 1; i <= 4; ++i)
        ComboLog->addItem(names.value(i - 1).isEmpty() ? QString::number(i) : names.value(i - 1), i);
    top->addWidget(ComboLog);
    top->addStretch(1);
    auto *file = new QLabel(log.Minilog_File(true), this);
    file->setObjectName(QStringLiteral("LabelPlik"));
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(file);
    root->addLayout(top);
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(2);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Czas"), QStringLiteral("Zdarzenie")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setColumnWidth(0, 150);
    AttachGridMenu(Grid);
    root->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnZapisz = new QPushButton(QStringLiteral("Zapisz jako tekst"), this);
    BtnZapisz->setObjectName(QStringLiteral("BtnZapisz"));
    BtnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    BtnZamknij->setObjectName(QStringLiteral("BtnZamknij"));
    buttons->addWidget(BtnZapisz);
    buttons->addWidget(BtnZamknij);
    root->addLayout(buttons);
    connect(BtnZamknij, &QPushButton::clicked, this, &QDialog::accept);
    // Connected only after the combo is filled, so building the list does not reload the grid; the
    // first load is the explicit ShowLog(1).
    connect(ComboLog, &QComboBox::currentIndexChanged, this, [this] { ShowLog(ComboLog->currentData().toInt()); });
    connect(BtnZapisz, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz dziennik"),
                                                       m_log.Minilog_File_TXT(ComboLog->currentData().toInt()),
                                                       QStringLiteral("Pliki tekstowe (*.txt)"));
        // A cancelled file dialog returns an empty name, and then nothing is written.
        if (!f.isEmpty())
            SaveAsText(f);
    });
    ShowLog(1);
    resize(760, 480);
}

void TZeph_MiniLogView::ShowLog(int nr)
{
    Grid->setRowCount(0);
    QList<TMiniLogEntry> entries;
    try {
        // A runtime_error leaves entries empty, so the grid just shows no rows; exceptions of
        // other types still propagate.
        entries = m_log.ReadLocalMiniLog(nr);
    } catch (const std::runtime_error &) {
        // No file yet: nothing was logged on this computer.
    }
    for (const TMiniLogEntry &e : entries) {
        // Entries with empty text are skipped and take no row.
        if (e.text.isEmpty())
            continue;
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        // The stored time is converted by FromDelphiTime and shown as yyyy-MM-dd HH:mm:ss.
        Grid->setItem(r, 0, new QTableWidgetItem(TZeph_Log::FromDelphiTime(e.time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        Grid->setItem(r, 1, new QTableWidgetItem(e.text));
    }
}

QString TZeph_MiniLogView::SaveAsText(const QString &file)
{
    // Saves the log chosen in the combo and returns what LocalMiniLogAsTxt returns. On a
    // runtime_error it warns, decoding the message with the local 8-bit encoding, and returns an
    // empty string.
    try {
        return m_log.LocalMiniLogAsTxt(ComboLog->currentData().toInt(), file);
    } catch (const std::runtime_error &e) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Nie można zapisać dziennika: %1").arg(QString::fromLocal8Bit(e.what())));
        return QString();
    }
}
