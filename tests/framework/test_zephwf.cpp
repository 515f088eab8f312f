/*
 * Tests the window framework TZeph_WF and the list exporter: window geometry kept per section in
 * an ini file, a registry of window factories by slot and ini ID, modal opening with nesting
 * limits and a pick mode, forms docked as tabs and sent commands, ID lists from marked rows, and
 * export to CSV, HTML, XML, XLSX and the clipboard. Each framework test builds a WF fixture that
 * wires a scripted dialog and a fresh ini file into one framework object. It then checks what was
 * stored and which dialog calls were recorded as "Kind: text" strings. The export tests also check
 * that text a spreadsheet would run as a formula leaves every export as text, and they read the
 * written workbook back through a small zip reader.
 */
#include "framework/ui/dsexporter.h"
#include "framework/ui/frameworkservices.h"
#include "framework/ui/zephwf.h"
#include "framework/ui/dictionary.h"
#include "framework/ui/filtry.h"
#include "framework/veltradataobject.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephini.h"
#include "services/db/fibdataset.h"
#include "services/dialogs/zephdialog.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QtEndian>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

struct WF {
    TScriptedDialog dlg;
    QString file;
    // The ini is built once the path is known; declared before wf, it outlives wf, whose LocalIni
    // points at it.
    std::unique_ptr<TZephIniFile> ini;
    TZeph_WF wf;
    explicit WF(const QString &name)
    {
        // The file is deleted before it is opened, so each test starts with nothing stored; the
        // name keeps the tests' files apart.
        file = testdb::TempDir() + "/" + name + ".ini";
        QFile::remove(file);
        ini = std::make_unique<TZephIniFile>(file);
        wf.LocalIni = ini.get();
        wf.Dialog = &dlg;
    }
};

// A window with the form interface that records what it was told.
class CmdWindow : public QDialog, public IZeph_WF_Form_Interface {
public:
    // Counts BuildForm calls, so the docking test can check a docked form is built once.
    int built = 0;
    QList<QPair<int, int>> commands;
    void BuildForm() override { ++built; }
    // Records each command and returns a+b, so the sender's result shows the command reached this
    // form: (2, 3) gives 5.
    int CommandGetSet(int a, int b) override
    {
        commands << qMakePair(a, b);
        return a + b;
    }
};

}  // namespace

TEST(WindowFramework, PositionsStoredAndRestored)
{
    WF f("pos");
    QWidget w;
    w.setGeometry(100, 120, 400, 300);
    f.wf.WindowPositionSave(&w, "okno");
    // FormSize holds left, top, right and bottom: 100,120 with 400x300 gives right 500 and bottom
    // 420; FormState 0 means not maximised.
    EXPECT_EQ(f.ini->ReadString("okno", "FormSize", ""), "100,120,500,420");
    EXPECT_EQ(f.ini->ReadInteger("okno", "FormState", -1), 0);

    QWidget other;
    other.setGeometry(10, 10, 50, 50);
    f.wf.WindowPositionLoad(&other, "okno");
    EXPECT_EQ(other.geometry(), QRect(100, 120, 400, 300));
    EXPECT_FALSE(other.windowState() & Qt::WindowMaximized);

    // Stored maximised: opens maximised with the stored normal rectangle.
    f.ini->WriteInteger("okno", "FormState", 2);
    QWidget m;
    m.setGeometry(1, 2, 30, 40);
    f.wf.WindowPositionLoad(&m, "okno");
    EXPECT_TRUE(m.windowState() & Qt::WindowMaximized);
    m.show();
    m.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(m.geometry(), QRect(100, 120, 400, 300));

    // Nothing stored: the window stays where it is; a damaged entry too.
    QWidget n;
    n.setGeometry(7, 8, 90, 60);
    f.wf.WindowPositionLoad(&n, "nowe");
    EXPECT_EQ(n.geometry(), QRect(7, 8, 90, 60));
    // A FormSize with a part that is not a number is ignored whole, like a missing section.
    f.ini->WriteString("zle", "FormSize", "1,2,x");
    f.wf.WindowPositionLoad(&n, "zle");
    EXPECT_EQ(n.geometry(), QRect(7, 8, 90, 60));

    // Stored on a larger screen, or off to the side: brought whole onto this
    // one, title bar included.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // Stored rectangles larger than the screen, far beyond its bottom-right corner and at negative
    // coordinates.
    for (const char *stored : {"0,0,3000,2000", "5000,4000,5400,4300", "-900,-700,-500,-400"}) {
        SCOPED_TRACE(stored);
        f.ini->WriteString("duze", "FormSize", stored);
        QWidget big;
        f.wf.WindowPositionLoad(&big, "duze");
        // The margins of 4 at the sides and bottom and 26 at the top leave room for a frame and
        // title bar around the client geometry.
        EXPECT_TRUE(avail.contains(big.geometry().adjusted(-4, -26, 4, 4))) << big.geometry().x() << ","
                                                                              << big.geometry().y() << " "
                                                                              << big.geometry().width() << "x"
                                                                              << big.geometry().height();
    }
    // Opened for the first time larger than the screen: made to fit it too.
    QWidget first;
    first.setGeometry(0, 0, 3000, 2000);
    f.wf.WindowPositionLoad(&first, "pierwsze");
    EXPECT_TRUE(avail.contains(first.geometry().adjusted(-4, -26, 4, 4)));
}

TEST(WindowFramework, RegisteredWindowsUseTheirIdUnlessDisabled)
{
    WF f("reg");
    // SimpleRegister takes the slot, the ini ID, a factory, a caption and a default width and
    // height.
    f.wf.SimpleRegister(3, 77, [] { return new QWidget; }, "Analiza", 640, 480);
    QWidget w;
    // The tag ties the widget to slot 3, so saving without a section name uses that slot's ini ID
    // 77 as the section.
    SetWindowTag(&w, 3);
    w.setGeometry(50, 60, 200, 100);
    f.wf.WindowPositionSave(&w);
    EXPECT_EQ(f.ini->ReadString("77", "FormSize", ""), "50,60,250,160");

    // The global switch stops saving and loading by registered ID, while an explicit section name
    // is still honoured.
    f.wf.global_window_position_disable = true;
    w.setGeometry(0, 0, 10, 10);
    f.wf.WindowPositionSave(&w);  // neither stored ...
    EXPECT_EQ(f.ini->ReadString("77", "FormSize", ""), "50,60,250,160");
    f.wf.WindowPositionLoad(&w);  // ... nor restored
    EXPECT_EQ(w.geometry(), QRect(0, 0, 10, 10));
    f.wf.WindowPositionSave(&w, "own");  // an own section still works
    EXPECT_EQ(f.ini->ReadString("own", "FormSize", ""), "0,0,10,10");
    f.wf.global_window_position_disable = false;
    // The per-slot switch blocks loading for this window's slot alone.
    f.wf.L[3].window_position_disable = true;
    f.wf.WindowPositionLoad(&w);
    EXPECT_EQ(w.geometry(), QRect(0, 0, 10, 10));

    // WindowPositionRestore applies the size given at registration even though loading is disabled
    // for the slot.
    f.wf.WindowPositionRestore(&w);
    EXPECT_EQ(w.size(), QSize(640, 480));  // the registered size (within the test screen)
}

TEST(WindowFramework, RegistryConflictsAndUnregisteredWindows)
{
    WF f("conf");
    // A slot already in use keeps its first registration and an error is shown; an ini ID already
    // taken in another slot is refused the same way, leaving that slot unused.
    f.wf.SimpleRegister(1, 10, [] { return new QWidget; }, "A", 0, 0);
    f.wf.SimpleRegister(1, 11, [] { return new QWidget; }, "B", 0, 0);
    EXPECT_EQ(f.dlg.calls.last(), "OK_Stop: próba zarejestrowania okna w zajetej pozycji listy ");
    EXPECT_EQ(f.wf.L[1].Caption, "A");
    f.wf.SimpleRegister(2, 10, [] { return new QWidget; }, "C", 0, 0);
    EXPECT_EQ(f.dlg.calls.last(), "OK_Stop: próba zarejestrowania okna o istniejacym ID ");
    EXPECT_FALSE(f.wf.L[2].use);

    // Opening an unregistered slot fails with an error, modal or not; with the two conflicts above
    // that makes four errors.
    EXPECT_FALSE(f.wf.WShowModal(5));
    EXPECT_EQ(f.dlg.calls.last(), "OK_Stop: próba otwarcia niezarejestrowanego okna ");
    f.wf.WShow(6);
    EXPECT_EQ(f.dlg.count("OK_Stop"), 4);

    // UnregisterAll clears each slot and its ini ID, so ID 10 can be registered again.
    f.wf.UnregisterAll();
    EXPECT_FALSE(f.wf.L[1].use);
    EXPECT_EQ(f.wf.L[1].window_ini_id, 0);
    f.wf.SimpleRegister(2, 10, [] { return new QWidget; }, "C", 0, 0);
    EXPECT_TRUE(f.wf.L[2].use);
}

TEST(WindowFramework, ModalNestingLimitAndPickMode)
{
    WF f("modal");
    QList<CmdWindow *> made;
    // The factory keeps each window it makes, so the test can check one was created.
    f.wf.SimpleRegister(4, 40, [&] {
        auto *w = new CmdWindow;
        made << w;
        return static_cast<QWidget *>(w);
    }, "Lista", 0, 0);
    int depth = 0, deepest = 0;
    bool nestedResult = true;
    // ModalRunner runs in place of a modal loop; it gets the created window with tag and caption
    // set, opens the same slot again from inside and ends with result 1.
    f.wf.ModalRunner = [&](QWidget *w) {
        ++depth;
        deepest = std::max(deepest, depth);
        EXPECT_EQ(WindowTag(w), 4);
        EXPECT_EQ(w->windowTitle(), "Lista");
        // The window opens itself again from inside.
        const bool r = f.wf.WShowModal(4);
        // At depth 2 the nested call would open a third instance, so the result kept here is the
        // refused one.
        if (depth == 2)
            nestedResult = r;
        f.wf.WModalEnd(w, 1);
        --depth;
    };
    EXPECT_TRUE(f.wf.WShowModal(4, 7, 8));
    EXPECT_EQ(deepest, 2);  // the limit 0 means 2
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(f.dlg.calls.last(), "OK_Note: Zbyt wiele kolejno otwartych okien");
    // The instance count is back to 0 once every nested window has ended.
    EXPECT_EQ(f.wf.L[4].licznik_instancji, 0);
    ASSERT_GE(made.size(), 1);

    // A limit of 3 allows three nested instances.
    f.wf.L[4].limit_instancji = 3;
    deepest = 0;
    f.wf.WShowModal(4);
    EXPECT_EQ(deepest, 3);

    // A window that fails while open still releases its instance.
    f.wf.ModalRunner = [](QWidget *) { throw std::runtime_error("boom"); };
    EXPECT_THROW(f.wf.WShowModal(4), std::runtime_error);
    EXPECT_EQ(f.wf.L[4].licznik_instancji, 0);

    // Pick mode: the window sees the key to find and its question, returns the picked key.
    f.wf.ModalRunner = [&](QWidget *w) {
        EXPECT_TRUE(f.wf.L[4].Mode_Select);
        EXPECT_EQ(f.wf.L[4].Mode_Select_caption, "Wybierz");
        EXPECT_EQ(f.wf.L[4].ex_id_find, 12);
        f.wf.L[4].ID_Out = 99;
        f.wf.WModalEnd(w, 1);
    };
    EXPECT_EQ(f.wf.WShowModalWithSelect(4, 12, "Wybierz"), 99);
    // Pick mode and the key are cleared once the window has closed.
    EXPECT_FALSE(f.wf.L[4].Mode_Select);
    EXPECT_EQ(f.wf.L[4].ex_id_find, 0);
    // A window that ends without a pick yields 0.
    f.wf.ModalRunner = [](QWidget *) {};  // closed without a pick
    EXPECT_EQ(f.wf.WShowModalWithSelect(4, 12, "Wybierz"), 0);
}

TEST(WindowFramework, DockingAndCommands)
{
    WF f("dock");
    f.wf.SimpleRegister(7, 70, [] { return new CmdWindow; }, "Karty", 0, 0);
    f.wf.SimpleRegister(8, 80, [] { return new QWidget; }, "Zwykłe", 0, 0);
    QTabWidget pc;
    // An empty caption takes the registered one for the tab; a given caption replaces it.
    f.wf.DWDock(7, 1, &pc, "");
    f.wf.DWDock(8, 2, &pc, "Inne");
    // Docking a slot that is already docked adds no tab, so BuildForm has run once.
    f.wf.DWDock(7, 1, &pc, "");  // already docked
    ASSERT_EQ(pc.count(), 2);
    EXPECT_EQ(pc.tabText(0), "Karty");
    EXPECT_EQ(pc.tabText(1), "Inne");
    EXPECT_EQ(static_cast<CmdWindow *>(pc.widget(0))->built, 1);
    // FindDockIniID maps a tab index to the ini ID of the slot docked there, or 0 for an index
    // with no tab.
    EXPECT_EQ(f.wf.FindDockIniID(0), 70);
    EXPECT_EQ(f.wf.FindDockIniID(1), 80);
    EXPECT_EQ(f.wf.FindDockIniID(5), 0);

    pc.setCurrentIndex(0);
    // The command goes to the form on the current tab, returning 2+3; FMES_Send_Get_nr targets a
    // slot directly and gives -1 for slot 9, which has nothing registered.
    EXPECT_EQ(f.wf.FMES_Send_Get_PControl(&pc, 2, 3), 5);
    EXPECT_EQ(f.wf.FMES_Send_Get_nr(7, 1, 1), 2);
    EXPECT_EQ(f.wf.FMES_Send_Get_nr(9, 1, 1), -1);
    pc.setCurrentIndex(1);
    // Tab 1 holds a plain QWidget without the form interface, so the result is -1; with
    // lock_message set nothing is sent and 0 comes back.
    EXPECT_EQ(f.wf.FMES_Send_Get_PControl(&pc, 2, 3), -1);
    f.wf.lock_message = true;
    EXPECT_EQ(f.wf.FMES_Send_Get_PControl(&pc, 2, 3), 0);

    // Undocking removes the tab and clears is_docked; later tabs shift down one index.
    f.wf.DWUnDock(7);
    EXPECT_EQ(pc.count(), 1);
    EXPECT_FALSE(f.wf.L[7].is_docked);
    EXPECT_EQ(f.wf.FindDockIniID(0), 80);  // the remaining tab moved to 0
}

TEST(WindowFramework, IdListFromMarkedRows)
{
    WF f("ids");
    TFibDataSet ds;
    ds.AddField("ID");
    ds.AddField("ZAZN");
    ds.OpenEmpty();
    // IDs 10 to 40, with ZAZN set to 1 on the rows for i = 1 and 3.
    for (int i = 1; i <= 4; ++i) {
        const int r = ds.Append();
        ds.SetFieldValue(r, "ID", i * 10);
        ds.SetFieldValue(r, "ZAZN", i % 2);
    }
    ds.MoveTo(2);
    // The field name matches regardless of case ("zazn" finds ZAZN), and the current row 2 is
    // restored afterwards.
    f.wf.GetIdToIDList(&ds, "zazn", false);
    EXPECT_EQ(f.wf.ID_LIST.t_id, (QList<int>{10, 30}));
    EXPECT_TRUE(f.wf.ID_LIST.use);
    EXPECT_EQ(ds.CurrentRow(), 2);
    // With the last flag true every row is taken, marked or not.
    f.wf.GetIdToIDList(&ds, "zazn", true);
    EXPECT_EQ(f.wf.ID_LIST.count, 4);
    // A missing mark field leaves the list unused and empty.
    f.wf.GetIdToIDList(&ds, "brak", false);
    EXPECT_FALSE(f.wf.ID_LIST.use);
    EXPECT_EQ(f.wf.ID_LIST.count, 0);
}

namespace {

// Three rows of a list with an integer, a float and a text column.
struct ExportFixture {
    TFibDataSet ds;
    TDS_Export_set dse;
    ExportFixture()
    {
        ds.AddField("ID");
        ds.AddField("NAZWA");
        ds.AddField("WAGA");
        ds.OpenEmpty();
        // The names hold a comma, double quotes and HTML tags, so quoting and escaping show in
        // each format; WAGA 2.0 shows a whole float written as 2.
        const QList<std::tuple<int, QString, double>> rows = {
            {1, "Piła, taśmowa", 1.5}, {2, "Prasa \"A\"", 2.0}, {3, "<b>Żuraw</b>", 0.25}};
        for (const auto &[id, n, w] : rows) {
            const int r = ds.Append();
            ds.SetFieldValue(r, "ID", id);
            ds.SetFieldValue(r, "NAZWA", n);
            ds.SetFieldValue(r, "WAGA", w);
        }
        dse.DS = &ds;
        dse.w_name = "Lista maszyn";
        // Each column is set by index with its field and header caption; c_fields gives how many
        // columns are used.
        dse.SetInteger(0, "ID", "Nr");
        dse.SetString(1, "NAZWA", "Nazwa maszyny");
        dse.SetFloat(2, "WAGA", "Waga");
        dse.c_fields = 3;
    }
};

QString readAll(const QString &fn)
{
    QFile f(fn);
    // If the file cannot be opened, readAll yields no data and the result is an empty string.
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

}  // namespace

TEST(ExportWindow, FilesAndClipboard)
{
    ExportFixture x;
    TScriptedDialog dlg;
    TDS_ExporterForm form(x.dse);
    form.Dialog = &dlg;
    form.Load();
    EXPECT_EQ(form.windowTitle(), "Lista maszyn");
    // Row 0 holds the headers and rows 1 to 3 the data.
    ASSERT_EQ(form.Grid()->rowCount(), 4);
    EXPECT_EQ(form.Grid()->item(0, 1)->text(), "Nazwa maszyny");
    EXPECT_EQ(form.Grid()->item(2, 2)->text(), "2");
    EXPECT_EQ(form.Columns()->count(), 3);

    // Unticking a column hides it and leaves it out of every copy.
    form.Columns()->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(form.Grid()->isColumnHidden(2));
    form.CopyText();
    // The text copy puts a tab between fields and CRLF after each row, with no quoting or
    // escaping.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Nr\tNazwa maszyny\r\n1\tPiła, taśmowa\r\n2\tPrasa \"A\"\r\n3\t<b>Żuraw</b>\r\n");
    form.Columns()->item(2)->setCheckState(Qt::Checked);

    const QString dir = testdb::TempDir();
    QString next;
    // Each save receives the path currently held in next.
    form.AskFileName = [&](const QString &) { return next; };

    next = dir + "/lista.csv";
    form.SaveCSV();
    // The CSV starts with a UTF-8 byte order mark; fields holding a comma or quote are quoted with
    // inner quotes doubled, and 2.0 is written 2.
    EXPECT_EQ(readAll(next), QString::fromUtf8("\xEF\xBB\xBF") + "Nr,Nazwa maszyny,Waga\r\n1,\"Piła, taśmowa\",1.5\r\n"
                                                              "2,\"Prasa \"\"A\"\"\",2\r\n3,<b>Żuraw</b>,0.25\r\n");
    // Without the header line, the first data row follows the mark directly.
    form.WithHeader()->setChecked(false);
    form.SaveCSV();
    EXPECT_TRUE(readAll(next).startsWith(QString::fromUtf8("\xEF\xBB\xBF") + "1,"));

    next = dir + "/lista.html";
    form.SaveHTML();
    const QString html = readAll(next);
    // HTML escapes markup in the data and right-aligns float cells.
    EXPECT_TRUE(html.contains("<th>Nazwa maszyny</th>"));
    EXPECT_TRUE(html.contains("<td>&lt;b&gt;Żuraw&lt;/b&gt;</td>"));
    EXPECT_TRUE(html.contains("<td align=\"right\">0.25</td>"));

    next = dir + "/lista.xml";
    form.SaveXML();
    const QString xml = readAll(next);
    // XML element names come from the window name and captions, with spaces turned into
    // underscores; each row is one X11 element, three in all, and quotes are escaped.
    EXPECT_TRUE(xml.contains("<Lista_maszyn>"));
    EXPECT_TRUE(xml.contains("<X11>"));
    EXPECT_TRUE(xml.contains("<Nazwa_maszyny>Prasa &quot;A&quot;</Nazwa_maszyny>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<Nazwa_maszyny>&lt;b&gt;Żuraw&lt;/b&gt;</Nazwa_maszyny>"));
    EXPECT_EQ(xml.count("<X11>"), 3);

    next = dir + "/lista";  // the extension is added
    form.SaveExcel();
    QFile xlsx(dir + "/lista.xlsx");
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // An .xlsx is a zip archive, so the file starts with the PK signature.
    EXPECT_EQ(xlsx.read(2), "PK");
    EXPECT_GT(xlsx.size(), 1000);
    EXPECT_EQ(dlg.count("OK_Stop"), 0);

    // A file that cannot be written: the messages, and the window stays.
    next = dir + "/no/such/folder/x.csv";
    // A path in a missing directory makes each save show an error and leaves the form open; the
    // Excel save adds the second error.
    form.SaveCSV();
    EXPECT_EQ(dlg.calls.last(), "OK_Stop: Nie można zapisać pliku - prawdopodobnie jest używany przez inny program !  ");
    next = dir + "/no/such/folder/x.xlsx";
    form.SaveExcel();
    EXPECT_EQ(dlg.count("OK_Stop"), 2);
    next = dir + "/no/such/folder/x.html";
    form.SaveHTML();
    EXPECT_EQ(dlg.calls.last(), "OK_Stop: błąd!  ");

    form.CopyHTML();
    // CopyHTML puts an HTML table on the clipboard as HTML data.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->html().contains("<th>Waga</th>"));
}

TEST(WindowFramework, FrameworkServicesAreCreatedOnce)
{
    // CreateFrameworkServices fills WF, DIC and Filtry on XDP() and sets FindBoxHook; a second
    // call must keep the same WF object.
    CreateFrameworkServices(XDP());
    TZeph_WF *wf = XDP().WF;
    ASSERT_NE(wf, nullptr);
    ASSERT_NE(XDP().DIC, nullptr);
    ASSERT_NE(XDP().Filtry, nullptr);
    EXPECT_TRUE(bool(TVeltraDataObject::FindBoxHook));
    CreateFrameworkServices(XDP());
    EXPECT_EQ(XDP().WF, wf);
}

TEST(ExportWindow, ACellThatWouldStartAFormulaGoesAsText)
{
    const struct {
        const char *cell, *written;
    } cases[] = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+SUM(1,2)", "'+SUM(1,2)"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"-", "'-"},
        {"- 5", "'- 5"},
        {"-5", "-5"},
        {"-1,5", "-1,5"},
        {"-1.5", "-1.5"},
        {"+2.5e3", "+2.5e3"},
        {"-1e-05", "-1e-05"},
        {"-1 234,50", "-1 234,50"},
        {"-12,5%", "-12,5%"},
        {"a=b", "a=b"},  // only the first character counts
        {"", ""},
    };
    // A cell starting with =, +, -, @, tab or carriage return gets a leading apostrophe unless the
    // whole cell reads as a number: signs, decimal comma or point, exponents, space-grouped
    // thousands and a trailing percent count, while "-" and "- 5" do not.
    for (const auto &c : cases)
        EXPECT_EQ(SpreadsheetText(QString::fromUtf8(c.cell)), QString::fromUtf8(c.written)) << c.cell;
}

namespace {

// One member of a zip archive (an .xlsx), from its central directory.
QByteArray zipMember(const QByteArray &zip, const QByteArray &name)
{
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // The End of Central Directory record is found by its signature from the end; its offset 10
    // holds the entry count and offset 16 the start of the central directory.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    qsizetype at = u32(end + 16);
    for (int n = u16(end + 10); n > 0; --n) {
        // Central entry fields: method at 10, compressed and uncompressed sizes at 20 and 24,
        // name, extra and comment lengths at 28, 30 and 32, local header offset at 42 and the name
        // at 46.
        const quint16 method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const quint16 nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32);
        const quint32 local = u32(at + 42);
        if (zip.mid(at + 46, nameLen) == name) {
            // Data follows the 30-byte local header and that header's own name and extra lengths,
            // read at 26 and 28, which may differ from the central ones.
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            // Method 0 means the member is stored uncompressed.
            if (method == 0)
                return zip.mid(data, packed);
            QByteArray out(qsizetype(size), '\0');
            z_stream z{};
            // Negative window bits make zlib read raw deflate data without a zlib header, as zip
            // members hold; one inflate with Z_FINISH must reach the stream end, or an empty array
            // is returned.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = size;
            const int r = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            return r == Z_STREAM_END ? out : QByteArray();
        }
        // The next central entry follows this one's name, extra field and comment.
        at += 46 + nameLen + extraLen + commentLen;
    }
    return {};
}

}  // namespace

// Text a user typed that a spreadsheet would run reaches no spreadsheet as
// a formula, by any export; numbers of numeric columns stay numbers.
TEST(ExportWindow, NoExportHandsASpreadsheetAFormula)
{
    TExportTable t;
    t.caption = "Lista";
    t.headers = {"Nr", "Opis", "Waga"};
    // Nr and Waga hold numbers; Opis holds two formula-like texts and "-1,5", which reads as a
    // number.
    t.rows = {{-5, "=cmd|' /C calc'!A0", -1.5}, {7, "+SUM(1,2)", 2.0}, {8, "-1,5", 0.25}};

    const QString dir = testdb::TempDir();
    // In CSV, -5 and -1.5 stay numbers, the formula-like texts get the apostrophe, and
    // "'+SUM(1,2)" and "-1,5" are quoted for their commas.
    ASSERT_TRUE(ExportCSV(t, dir + "/wzory.csv", true));
    EXPECT_EQ(readAll(dir + "/wzory.csv"), QString::fromUtf8("\xEF\xBB\xBF")
                                               + "Nr,Opis,Waga\r\n-5,'=cmd|' /C calc'!A0,-1.5\r\n"
                                                 "7,\"'+SUM(1,2)\",2\r\n8,\"-1,5\",0.25\r\n");
    EXPECT_EQ(ExportClipboardText(t),
              "Nr\tOpis\tWaga\r\n-5\t'=cmd|' /C calc'!A0\t-1.5\r\n7\t'+SUM(1,2)\t2\r\n8\t-1,5\t0.25\r\n");
    const QString html = ExportClipboardHTML(t);
    EXPECT_TRUE(html.contains("<td>'=cmd|' /C calc'!A0</td>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<td>'+SUM(1,2)</td>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<td align=\"right\">-5</td>")) << html.toStdString();

    // The copy of a vertical grid (Ctrl+C) goes to spreadsheets as a table too.
    WF f("vgwzory");
    QTableWidget g;
    f.wf.WC_VGrid(&g, "Karta");
    g.setItem(0, 0, new QTableWidgetItem("Uwagi"));
    g.setItem(0, 1, new QTableWidgetItem("@SUM(A1)"));
    g.setItem(1, 0, new QTableWidgetItem("Zmiana"));
    g.setItem(1, 1, new QTableWidgetItem("-2"));
    // Command 2 copies the filled rows as tab-separated text, and the apostrophe rule applies
    // there too.
    f.wf.WC_VGridMenu(&g, 2);
    EXPECT_EQ(QApplication::clipboard()->text(), "Uwagi\t'@SUM(A1)\r\nZmiana\t-2\r\n");

    // The workbook holds text as text cells (no formula at all), as typed;
    // numbers as numbers.
    ASSERT_TRUE(ExportXLSX(t, dir + "/wzory.xlsx", true));
    QFile x(dir + "/wzory.xlsx");
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray zip = x.readAll();
    // Text must sit in the shared strings as typed, without the apostrophe, and no cell of the
    // sheet may carry a formula element.
    const QString sheet = QString::fromUtf8(zipMember(zip, "xl/worksheets/sheet1.xml"));
    const QString strings = QString::fromUtf8(zipMember(zip, "xl/sharedStrings.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_FALSE(sheet.contains("<f>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<v>-5</v>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<v>-1.5</v>")) << sheet.toStdString();
    EXPECT_TRUE(strings.contains("<t>=cmd|' /C calc'!A0</t>")) << strings.toStdString();
    EXPECT_TRUE(strings.contains("<t>+SUM(1,2)</t>")) << strings.toStdString();
}

TEST(WindowFramework, VerticalGridCopiesWithoutTags)
{
    WF f("vg");
    QTableWidget g;
    f.wf.WC_VGrid(&g, "Karta");
    // WC_VGrid gives the table 100 rows.
    EXPECT_EQ(g.rowCount(), 100);
    g.setItem(0, 0, new QTableWidgetItem("<A href=\"x\" >Nazwa</a>"));
    g.setItem(0, 1, new QTableWidgetItem("<b><font color=\"clBlue\">TAK</font></b>"));
    g.setItem(1, 0, new QTableWidgetItem("Opis"));
    g.setItem(1, 1, new QTableWidgetItem("a &amp; b"));
    // The copy strips HTML tags, decodes entities such as &amp; and leaves out the empty rows.
    f.wf.WC_VGridMenu(&g, 2);
    EXPECT_EQ(QApplication::clipboard()->text(), "Nazwa\tTAK\r\nOpis\ta & b\r\n");
    g.setCurrentCell(1, 0);
    // Command 3 copies the value in column 1 of the current row, even with column 0 current.
    f.wf.WC_VGridMenu(&g, 3);
    EXPECT_EQ(QApplication::clipboard()->text(), "a & b");
}
