// Gallery: every dialog and composite widget of the forms module rendered to
// <build>/gallery/*.png, so their look can be checked by eye.
#include "services/dialogs/formsdata.h"
#include "services/dialogs/zephphtml.h"
#include "services/ui/alertpopup.h"
#include "services/ui/forms/calcforms.h"
#include "services/ui/forms/dateforms.h"
#include "services/ui/forms/editorforms.h"
#include "services/ui/forms/inputforms.h"
#include "services/ui/forms/messageforms.h"
#include "services/ui/forms/pickerforms.h"
#include "services/ui/htmlchecklist.h"
#include "services/ui/notememo.h"
#include "services/ui/qtdialog.h"
#include "services/ui/richlabel.h"
#include "services/utils/veltrax.h"
#include "support/testdb.h"
#include "support/gallery.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Every call returns the same four rows whatever the filter text is, so the user picker can be
// drawn without a database.
class FakeUsers : public TUserListProvider {
public:
    QList<TUserRow> Users(const QString &) override
    {
        return {{1, "Kowalski", "Jan", "Mistrz zmiany", "Produkcja"},
                {2, "Nowak", "Anna", "Operator", "Tłocznia"},
                {3, "Wiśniewska", "Ewa", "Technolog", "Jakość"},
                {4, "Żak", "Łukasz", "Kierownik", "Utrzymanie ruchu"}};
    }
};

// The markup writes the indent tag in three spellings (plain, with spaces around '=', and upper
// case with an attribute name) and colours as names, as #RRGGBB and in a '$' form. It also has an
// indexed image, a rule, a link and entities, so the picture shows how each form is drawn.
const QString kSample = QStringLiteral(
    "<b>Stanowisko</b><ind=\"120\"><font color=\"clMaroon\">Prasa hydrauliczna 100t</font><br>"
    "<u>Zmiana</u><ind = \"120\"><font color=\"#008000\">II</font> <i>(14:00–22:00)</i><br>"
    "<IND x=\"120\"><IMG src=\"idx:4\" align=\"top\"> dostępność <font size=\"8\" color=\"clblue\">96,5 %</font><hr>"
    "<font color=\"$000000FF\">Uwaga:</font> <a href=\"szczegoly\">szczegóły</a>&nbsp;&amp;&nbsp;historia");
}  // namespace

// Each block builds one dialog in its own scope and passes it to Shoot under a file name. The
// dialog is destroyed before the next one is made.
TEST(Gallery, RendersEveryDialog)
{
    TZeph_PHTML ph;
    for (int k = 0; k <= 4; ++k) {
        // Kinds 0 and 1 get a question text, and kinds 2 to 4 get a saved-changes text followed by
        // a Params fragment. For example, k = 3 takes the second text and is saved as message_3.
        TZephMessageDialog d(k, k <= 1 ? QStringLiteral("Czy na pewno usunąć kartę <b>KK/2024/0012</b> ?")
                                       : QStringLiteral("Zapisano <b>3</b> zmiany.<br>") + ph.Params("Stanowisko", QStringLiteral("Prasa 1"), true));
        Shoot(&d, QStringLiteral("message_%1").arg(k));
    }
    {
        // The sentence is repeated 20 times to show how the dialog copes with text far longer than
        // usual.
        TZephMessageDialog d(4, QStringLiteral("Długi komunikat: ") + QString(QStringLiteral("bardzo długi tekst ")).repeated(20));
        Shoot(&d, QStringLiteral("message_long"));
    }
    {
        TZephInfoBox d(QStringLiteral("<b>Pomoc</b><br>Wybierz stanowisko z listy i naciśnij <u>OK</u>."), "Pomoc",
                       QColor(0xFF, 0xFF, 0xB7));
        Shoot(&d, QStringLiteral("infobox"));
    }
    {
        // The engine text holds a line break, so the picture shows a two-line error next to the
        // database path and the ini path.
        TZephDBErrorDialog d("Brak połączenia z bazą", "localhost:/data/orbanta.fdb",
                             "Unable to complete network request to host \"localhost\".\nFailed to establish a connection.",
                             "/home/op/OrbantaSets.ini");
        Shoot(&d, QStringLiteral("dberror"));
    }
    {
        TZephPasswordDialog d(QString(), QStringLiteral("<b>Logowanie</b> – podaj swoje hasło"));
        Shoot(&d, QStringLiteral("password"));
    }
    {
        TZephNewPassDialog d;
        Shoot(&d, QStringLiteral("newpass"));
    }
    {
        TZephTouchKeypad d("Podaj Hasło", true);
        Shoot(&d, QStringLiteral("touchkey"));
    }
    {
        // The 40 passed here is the same limit the label states.
        TZephTextDialog d("Prasa 1", "Nazwa stanowiska", "<b>Nazwa</b> (najwyżej 40 znaków)", 40, 0, true);
        Shoot(&d, QStringLiteral("gettext"));
    }
    {
        // TZephNumberDialog is shown twice: with false and the integer 120, and with true and 2.5,
        // saved as getinteger and getfloat.
        TZephNumberDialog d("Ilość", "Liczba <b>sztuk</b> dobrych", false, 120, 0, 100000);
        Shoot(&d, QStringLiteral("getinteger"));
    }
    {
        TZephNumberDialog d("Waga", "Masa detalu [kg]", true, 2.5, 0, 50);
        Shoot(&d, QStringLiteral("getfloat"));
    }
    {
        TZephDGMDialog d("Czas postoju", "Podaj czas <b>postoju</b>", 90061);
        Shoot(&d, QStringLiteral("dgmtosec"));
    }
    {
        // Each calculator mode is given a title, a start value and a lower and upper bound.
        TZephCalculator d(TZephCalculator::Mini, "Kalkulator", 12.5, -1e9, 1e9);
        Shoot(&d, QStringLiteral("minicalc"));
    }
    {
        TZephCalculator d(TZephCalculator::LCD, "Wartość", 3.75, 0, 100);
        Shoot(&d, QStringLiteral("lcdcalc"));
    }
    {
        TZephCalculator d(TZephCalculator::LCDInt, "Ilość", 42, 0, 1000);
        Shoot(&d, QStringLiteral("lcdcalcint"));
    }
    // One fixed moment is shared by every date dialog, so their pictures do not change from run to
    // run.
    const QDateTime t(QDate(2024, 3, 15), QTime(6, 0));
    {
        TZephDateDialog d("Data", false, t);
        Shoot(&d, QStringLiteral("getdate"));
    }
    {
        TZephDateDialog d("Data i godzina", true, t);
        Shoot(&d, QStringLiteral("getdatetime"));
    }
    {
        // The range runs from t to seven days later. The next range runs to one day later and also
        // shows the time.
        TZephRangeDialog d("Zakres dat", false, t, t.addDays(7));
        Shoot(&d, QStringLiteral("getdatez"));
    }
    {
        TZephRangeDialog d("Zakres", true, t, t.addDays(1));
        Shoot(&d, QStringLiteral("getdatetimez"));
    }
    {
        TZephYearDialog d(2024, false);
        Shoot(&d, QStringLiteral("getyear"));
    }
    {
        TZephYearDialog d(2024, true);
        Shoot(&d, QStringLiteral("getyear_months"));
    }
    {
        TZephMonthDialog d(3);
        Shoot(&d, QStringLiteral("getmc"));
    }
    {
        // The note touches several kinds of syntax: a // line, ^ and | markers, a quoted phrase,
        // an SQL word and numbers, a brace comment over two lines and a web address.
        TZeph_D_AMEMOE d(QStringLiteral("// notatka do karty\n^ważne^ sprawdzić |awarię| prasy nr 3\n"
                                        "\"cytat operatora\" select 42 + 7\n{ komentarz\n  w dwóch liniach }\n"
                                        "zobacz www.example.com"));
        Shoot(&d, QStringLiteral("memoedit"));
        // The menu is owned by the unique_ptr. processEvents lets it lay out and show before
        // grab(), and it is saved by hand because it is not a dialog passed to Shoot. It is closed
        // before the pointer deletes it.
        std::unique_ptr<QMenu> m(ZephNoteMenu(d.memo(), nullptr));
        m->popup(QPoint(0, 0));
        QApplication::processEvents();
        m->grab().save(GalleryDir() + QStringLiteral("/memo_menu.png"));
        m->close();
    }
    {
        TZeph_D_SLView d("Dziennik", {"2024-03-15 06:00:01 start programu", "2024-03-15 06:00:04 połączono z bazą",
                                      "2024-03-15 06:12:40 zalogowano: Kowalski Jan"});
        Shoot(&d, QStringLiteral("stringlistview"));
    }
    {
        Tcheck_list_set set;
        set.windowname = "Indeks";
        set.htmltxt = "<b>Karta KK/0012</b><br>zaznacz grupy, do których należy";
        set.count = 4;
        set.names[0] = "<b>Prasy</b> <i>hala A</i>";
        set.names[1] = "<b>Tokarki</b>";
        set.names[2] = "<b>Obróbka</b><ind=\"120\">Frezarki";
        set.names[3] = "<b>Obróbka</b><ind=\"120\">Szlifierki";
        set.names[4] = "<b>Spawalnia</b> <i>hala B</i>";
        // Entries 1 and 3 start out checked. Entries 2 and 3 share the same bold lead followed by
        // an indent.
        set.ch[1] = set.ch[3] = true;
        TZeph_D_CheckListForm d(set, 400, 523);
        Shoot(&d, QStringLiteral("checklist"));
    }
    {
        TZeph_D_AINFO d("imgx0 <b>Karta zamknięta</b><br>imgx4 Wydruk: <a href=\"druk\">drukuj</a><br>"
                        "imgx6 <a href=\"dalej\">przejdź dalej</a>",
                        "Informacja", true);
        Shoot(&d, QStringLiteral("infoboxanchor"));
    }
    {
        // The file has CRLF line ends, a leading ';' comment line and an empty value (dxsk=), and
        // it is written to the test temp directory before the editor opens it.
        const QString ini = QDir(testdb::TempDir()).filePath("gallery.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write("; ustawienia\r\n[gs]\r\nal=0\r\n[spec_sys_set]\r\ndxsk=\r\n[sql]\r\nbaza=localhost:/data/orbanta.fdb\r\n");
        f.close();
        TZephIniEditor d("Ustawienia", "<b>Plik ustawień</b> – zmiany działają po ponownym uruchomieniu", ini, false);
        Shoot(&d, QStringLiteral("inieditor"));
    }
    {
        // The users object is declared before the picker, so it is destroyed after it and outlives
        // every use the picker makes of it.
        FakeUsers users;
        TZephUserPicker d(&users, "Wybierz osobę", "", "", "tylko aktywni", true);
        Shoot(&d, QStringLiteral("userpicker"));
    }
    {
        auto db = testdb::Connect();
        // Old rows of typ 49 are removed first, so reruns do not pile up duplicates. Each kod is
        // the first two letters upper-cased, for example "Prasy" → "PR" and "Montaż" → "MO".
        testdb::Exec(*db, "delete from zeph_dict where typ = 49");
        for (const char *f : {"Prasy", "Tokarki", "Spawalnia", "Lakiernia", "Montaż"})
            testdb::Exec(*db, "insert into zeph_dict (typ, fraza, kod, uwagi) values (49, :f, :k, :u)",
                         {QString::fromUtf8(f), QString::fromUtf8(f).left(2).toUpper(), QStringLiteral("hala A")});
        // The store and the dictionary window use the raw pointer from db, which stays alive to
        // the end of the block.
        TZephDictStore store(db.get());
        TZephDictRequest r;
        r.typ = 49;
        r.title = "Grupa stanowisk";
        r.c_name = "Grupa";
        r.c_k_name = "Kod";
        r.c_u_name = "Uwagi";
        r.master_edit = true;
        TZephDictWindow d(&store, r);
        Shoot(&d, QStringLiteral("dictionary"));
        TZephDictEntryDialog e(r, {0, "Lakiernia", "LK", "hala B", 0});
        Shoot(&e, QStringLiteral("dictionary_entry"));
        TZephSQLEditor s(db.get());
        s.memo()->setPlainText("select id, fraza, kod from zeph_dict\nwhere typ = 49\norder by fraza");
        // The query runs before the shot, so the picture includes its result and not just the SQL
        // text.
        s.run();
        Shoot(&s, QStringLiteral("sqleditor"));
    }
}

TEST(Gallery, RendersCompositeWidgets)
{
    {
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        // The label is a child of w and is deleted with it. The white style sheet gives the
        // picture a plain background.
        auto *l = new TRichLabel(kSample, &w);
        lay->addWidget(l);
        w.setStyleSheet("background:white");
        Shoot(&w, QStringLiteral("richlabel"));
    }
    {
        TZeph_PHTML ph;
        QTableWidget g;
        int i = 0;
        // Each DBF_VG call takes the row to write at and passes its result on to the next call.
        // The last result is not kept because nothing follows it.
        i = ph.DBF_VG_title(&g, "<b>Stanowisko</b>", i);
        i = ph.DBF_VG(&g, "Nazwa", "<b>Prasa 1</b>", i);
        i = ph.DBF_VG(&g, "Aktywne", ph.YN(true), i);
        i = ph.DBF_VG_separator(&g, i);
        i = ph.DBF_VG_title(&g, "<b>Zmiany</b>", i);
        i = ph.DBF_VG(&g, "Liczba zmian", ph.Params("", 3, true), i);
        ph.DBF_VG(&g, "Komentarz", ph.YN(false) + TZeph_PHTML::M_comment("brak"), i);
        g.horizontalHeader()->setVisible(false);
        g.verticalHeader()->setVisible(false);
        // The two column widths add up to 360 pixels, which fits inside the 380-pixel-wide grid.
        g.setColumnWidth(0, 140);
        g.setColumnWidth(1, 220);
        g.resize(380, 220);
        Shoot(&g, QStringLiteral("phtml_grid"));
    }
    {
        THTMLCheckList l;
        // The first and third items are checked, and the middle one shows the indent tag inside a
        // check item.
        l.addCheckItem("<b>Prasy</b> <i>hala A</i>", true);
        l.addCheckItem("<b>Obróbka</b><ind=\"120\">Frezarki", false);
        l.addCheckItem("<font color=\"clRed\">Spawalnia</font>", true);
        l.resize(300, 120);
        Shoot(&l, QStringLiteral("htmlchecklist"));
    }
    {
        TZephAlertPopup p;
        p.setAlerts({{"<b>Awaria</b> prasy nr 3", 2}, {"Koniec zmiany za <b>15</b> min", 8}, {"Zapisano kartę", 4}});
        Shoot(&p, QStringLiteral("alertpopup"));
    }
    {
        // The ten standard images are 32 pixels each and drawn at x = 4 + i * 34, so they are 2
        // pixels apart, for example at 4, 38 and 72.
        QImage strip(340, 40, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::white);
        QPainter p(&strip);
        for (int i = 0; i < 10; ++i)
            p.drawImage(4 + i * 34, 4, RichStandardImage(i, 32));
        // Painting is ended before the image is saved, so every drawImage is in the file.
        p.end();
        strip.save(GalleryDir() + QStringLiteral("/standard_images.png"));
    }
}
