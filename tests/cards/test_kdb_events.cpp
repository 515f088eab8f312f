#include "app/polaczenia.h"
#include "cards/cardphotos.h"
#include "cards/cardstore.h"
#include "cards/kartawartosci.h"
#include "cards/kdb.h"
#include "services/config/xdorskplus.h"
#include "services/utils/win1250.h"
#include "support/testdb.h"
#include "support/testjpeg.h"

#include <array>

#include <gtest/gtest.h>

namespace {

// The data module on this run's database, a scripted dialog facade and user 7 logged in.
class CardEvents : public ::testing::Test {
protected:
    CardEvents()
    {
        auto d = std::make_unique<TScriptedDialog>();
        dlg = d.get();
        X.SetDialog(std::move(d));
        PolaczModulDanych(X, k);
        testdb::Open(k.pFIBDatabase1);
        k.Usr.CU.id = 7;
        testdb::Exec(*f.db, "delete from kev");
        testdb::Exec(*f.db, "delete from karty");
    }

    int card(int station, int ok, int shift = 1)
    {
        testdb::Workstation(*f.db, station);
        return testdb::Scalar(*f.db,
                              "insert into karty (id_sr, rok, mc, dz, zr, ok) values (:s, 2025, 5, 6, :z, :ok) "
                              "returning id",
                              {station, shift, ok})
            .toInt();
    }

    // "typ|id_kk|id_st|id_user|mode|ev" of every event, oldest first.
    QStringList events()
    {
        TFibTransaction tr(f.db.get());
        TFibQuery q(f.db.get(), &tr);
        q.SQL = {"select typ, id_kk, id_st, id_user, mode, ev, czas from kev order by id"};
        q.ExecQuery();
        QStringList r;
        for (; !q.Eof(); q.Next()) {
            EXPECT_LE(std::abs(q.FieldByName("czas").toDateTime().secsTo(QDateTime::currentDateTime())), 60);
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(q.AsInteger("typ"))
                     .arg(q.AsInteger("id_kk"))
                     .arg(q.AsInteger("id_st"))
                     .arg(q.AsInteger("id_user"))
                     .arg(q.AsInteger("mode"))
                     .arg(q.AsString("ev"));
        }
        tr.Rollback();
        return r;
    }

    DbFixture f;
    TXDorskPlus X;
    TScriptedDialog *dlg = nullptr;
    TK_DB k{X.CFG, X.DBTools, f.fib};
};

}  // namespace

TEST_F(CardEvents, SetStatusWritesTheUpdateAndTheEventOnlyOnAChange)
{
    const int id = card(3, 0);
    struct Step {
        int status;
        const char *event;  // null: no event
    } steps[] = {
        {0, nullptr},
        {1, "Zmiana statusu  z \"niesprawdzona\" na \"zatwierdzona\""},
        {1, nullptr},
        {2, "Zmiana statusu  z \"zatwierdzona\" na \"niepewna\""},
        {3, "Zmiana statusu  z \"niepewna\" na \"anulowana\""},
        {0, "Zmiana statusu  z \"anulowana\" na \"niesprawdzona\""},
    };
    QStringList expected;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.status);
        testdb::Exec(*f.db, "update karty set id_u_ok = 0 where id = :id", {id});
        k.SetStatus(id, 3, s.status);
        EXPECT_EQ(testdb::Scalar(*f.db, "select ok from karty where id = :id", {id}).toInt(), s.status);
        EXPECT_EQ(testdb::Scalar(*f.db, "select id_u_ok from karty where id = :id", {id}).toInt(),
                  s.event ? 7 : 0);  // no update at all when unchanged
        if (s.event)
            expected << QStringLiteral("3|%1|3|7|0|").arg(id) + QString::fromUtf8(s.event);
        EXPECT_EQ(events(), expected);
    }
}

TEST_F(CardEvents, StatusAndItsEventAreStoredTogetherOrNotAtAll)
{
    const int id = card(3, 0);
    // The next event id is taken: the event insert fails on the key.
    const int taken = testdb::Scalar(*f.db, "insert into kev (ev) values ('x') returning id").toInt();
    testdb::Exec(*f.db, QStringLiteral("alter sequence gen_kev_id restart with %1").arg(taken - 1));
    EXPECT_FALSE(k.SetStatus(id, 3, 1));
    EXPECT_EQ(testdb::Scalar(*f.db, "select ok from karty where id = :id", {id}).toInt(), 0);
    EXPECT_EQ(events().size(), 1);
    ASSERT_EQ(f.traced.size(), 1);
    EXPECT_TRUE(f.traced.first().startsWith("SetStatus: ")) << f.traced.first().toStdString();
    EXPECT_TRUE(dlg->calls.isEmpty());

    testdb::Exec(*f.db, QStringLiteral("alter sequence gen_kev_id restart with %1").arg(taken + 1));
    EXPECT_TRUE(k.SetStatus(id, 3, 1));
    EXPECT_EQ(testdb::Scalar(*f.db, "select ok from karty where id = :id", {id}).toInt(), 1);
    EXPECT_EQ(events().size(), 2);
}

TEST_F(CardEvents, StatusOfAMissingCardWritesNothing)
{
    k.SetStatus(999999, 3, 1);
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(CardEvents, Comments)
{
    const QString polish = QStringLiteral("Wymiana łożyska, żółta lampka ");
    struct Case {
        QVariant typed;  // null: the editor was cancelled
        int result;
        QString stored;  // empty: nothing written
    } cases[] = {
        {QVariant(), 0, QString()},
        {QString(), 0, QString()},
        {polish, 1, polish},
        {QString(2500, QLatin1Char('x')), 1, QString(2000, QLatin1Char('x'))},
    };
    const int id = card(2, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toString().size());
        testdb::Exec(*f.db, "delete from kev");
        dlg->calls.clear();
        dlg->answers = {c.typed};
        EXPECT_EQ(k.CommentToLog(id, 2), c.result);
        EXPECT_EQ(dlg->calls, QStringList{"ADVMemoEditEx: Komentarz dla karty |"});
        EXPECT_EQ(events(), c.stored.isEmpty() ? QStringList()
                                               : QStringList{QStringLiteral("4|%1|2|7|0|").arg(id) + c.stored});
    }

    // A card another station deleted meanwhile gets no note: said, with the
    // text to copy.
    testdb::Exec(*f.db, "delete from kev");
    testdb::Exec(*f.db, "delete from karty");
    dlg->calls.clear();
    dlg->answers = {polish};
    EXPECT_EQ(k.CommentToLog(id, 2), 0);
    ASSERT_EQ(dlg->calls.size(), 2);
    EXPECT_TRUE(dlg->calls[1].startsWith("DBError: Nie udało się zapisać notatki|")) << dlg->calls[1].toStdString();
    EXPECT_TRUE(dlg->calls[1].contains(kartawartosci::KartaUsunietaText())) << dlg->calls[1].toStdString();
    EXPECT_TRUE(dlg->calls[1].endsWith(polish + "|")) << dlg->calls[1].toStdString();
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(CardEvents, EventTextIsCutAndFailuresAreSilentButATypedNoteIsNot)
{
    const int id = card(2, 0);
    k.EventToLog(id, 2, QString(2001, QLatin1Char('a')) + "b", 0);
    EXPECT_EQ(events(), QStringList{QStringLiteral("0|%1|2|7|0|").arg(id) + QString(2000, QLatin1Char('a'))});

    k.pFIBDatabase1.Close();
    EXPECT_EQ(k.EventToLog(1, 2, "x", 1), 0);
    EXPECT_NO_THROW(k.SetStatus(1, 2, 1));
    EXPECT_FALSE(k.CzyJest(3, 2025, 5, 6, 1));
    EXPECT_TRUE(dlg->calls.isEmpty());
    EXPECT_EQ(events().size(), 1);

    // A note typed by hand is another matter: its failed write is said, with
    // the note's text to copy, and nothing is counted as written.
    dlg->answers = {QStringLiteral("Wymieniono nóż")};
    EXPECT_EQ(k.CommentToLog(1, 2), 0);
    ASSERT_EQ(dlg->calls.size(), 2);
    EXPECT_TRUE(dlg->calls[1].startsWith("DBError: Nie udało się zapisać notatki|")) << dlg->calls[1].toStdString();
    EXPECT_TRUE(dlg->calls[1].endsWith("(\"Kopiuj\" kopiuje go do schowka):\n\nWymieniono nóż|"))
        << dlg->calls[1].toStdString();
    EXPECT_EQ(events().size(), 1);

    // So is a short list edited by hand; here the database it would join
    // again is not there either.
    k.pFIBDatabase1.DBName = testdb::TempDir() + "/nie-ma.fdb";
    dlg->calls.clear();
    dlg->answers = {QStringLiteral("Rysa\nSkaza")};
    k.SLListEdit(2);
    ASSERT_EQ(dlg->calls.size(), 2);
    EXPECT_TRUE(dlg->calls[1].startsWith("DBError: Nie udało się zapisać listy|")) << dlg->calls[1].toStdString();
    EXPECT_TRUE(dlg->calls[1].contains("|Nie ma pliku bazy danych o tej nazwie. (")) << dlg->calls[1].toStdString();
    EXPECT_TRUE(dlg->calls[1].endsWith("schowka):\n\nRysa\nSkaza|")) << dlg->calls[1].toStdString();
}

// The connection ends under a note (here the attachment is ended from
// another one, as a server restart ends it): the note is said with its text,
// and the next note joins the database again and is stored.
TEST_F(CardEvents, ANoteAfterALostConnectionJoinsAgain)
{
    const int attachment = [&] {
        TFibTransaction tr(&k.pFIBDatabase1, TFibTrKind::Read);
        TFibQuery q(tr);
        q.SQL = {QStringLiteral("select current_connection from rdb$database")};
        q.ExecQuery();
        return q.Fields(0).toInt();
    }();
    testdb::Exec(*f.db, "delete from mon$attachments where mon$attachment_id = :id", {attachment});
    const int id = card(2, 0);

    dlg->answers = {QStringLiteral("Pierwsza")};
    EXPECT_EQ(k.CommentToLog(id, 2), 0);
    ASSERT_EQ(dlg->calls.size(), 2);
    EXPECT_TRUE(dlg->calls[1].contains("|Połączenie z bazą danych zostało przerwane: ")) << dlg->calls[1].toStdString();
    EXPECT_TRUE(events().isEmpty());

    dlg->calls.clear();
    dlg->answers = {QStringLiteral("Druga")};
    EXPECT_EQ(k.CommentToLog(id, 2), 1);
    EXPECT_EQ(dlg->calls, QStringList{"ADVMemoEditEx: Komentarz dla karty |"});
    EXPECT_EQ(events(), QStringList{QStringLiteral("4|%1|2|7|0|Druga").arg(id)});
}

TEST_F(CardEvents, ShortLists)
{
    testdb::Exec(*f.db, "update spl set lista = :l where id = 2", {ToWin1250("Rysa\r\nWgniecenie\r\nZła barwa\r\n")});
    const QStringList entries = {"Rysa", "Wgniecenie", "Zła barwa"};

    QStringList offered;
    k.ListPicker = [&](const QStringList &e) {
        offered = e;
        return e.value(2);
    };
    EXPECT_EQ(k.GetFromSLlist(2), QStringLiteral("Zła barwa"));
    EXPECT_EQ(offered, entries);
    EXPECT_EQ(k.GetFromSLlist(9), QString());  // missing row: an empty list
    EXPECT_TRUE(offered.isEmpty());

    const auto stored = [&](int id) {
        return FromWin1250(testdb::Scalar(*f.db, "select lista from spl where id = :id", {id}).toByteArray());
    };
    dlg->answers = {QVariant()};  // cancelled: nothing stored
    k.SLListEdit(2);
    EXPECT_EQ(dlg->calls.last(), QStringLiteral("ADVMemoEdit: Rysa\r\nWgniecenie\r\nZła barwa"));
    EXPECT_EQ(stored(2), QStringLiteral("Rysa\r\nWgniecenie\r\nZła barwa\r\n"));

    dlg->answers = {QStringLiteral("Pęknięcie\nRysa")};
    k.SLListEdit(2);
    EXPECT_EQ(stored(2), QStringLiteral("Pęknięcie\r\nRysa\r\n"));

    dlg->answers = {QStringLiteral("nowa")};
    k.SLListEdit(9);  // no row: the update changes nothing
    EXPECT_FALSE(testdb::Scalar(*f.db, "select count(*) from spl where id = 9").toInt());
}

TEST_F(CardEvents, CzyJestFindsTheDatingOfTheWorkstation)
{
    card(3, 0, 2);
    struct Case {
        int station, year, month, day, shift;
        bool exists;
    } cases[] = {
        {3, 2025, 5, 6, 2, true},
        {3, 2025, 5, 6, 1, false},
        {4, 2025, 5, 6, 2, false},
        {3, 2025, 5, 7, 2, false},
        {3, 2024, 5, 6, 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(k.CzyJest(c.station, c.year, c.month, c.day, c.shift), c.exists)
            << c.station << " " << c.day << " " << c.shift;
}

TEST_F(CardEvents, UserModuleRegistration)
{
    k.RegisterUserModule();
    EXPECT_EQ(X.USR, &k.Usr);
    EXPECT_EQ(k.Usr.uset.lu_names[2], QStringLiteral("dodawanie kart kontrolnych "));
    EXPECT_EQ(k.Usr.uset.lu_names[5], QStringLiteral("edycja kart kontrolnych o statusie „realizowane”"));
    EXPECT_EQ(k.Usr.uset.p_names[5], QStringLiteral("Audytor"));
    // The usual rights the account editor offers per profile (the README's table).
    const std::array<QList<int>, 6> usual = {
        QList<int>{}, {1, 2, 4, 6, 7, 8, 9}, {1, 2, 4, 6, 7, 8, 9}, {2, 3, 5, 6}, {6, 9}, {8, 9}};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(k.Usr.uset.p_rights[size_t(n)], usual[size_t(n)]) << k.Usr.uset.p_names[size_t(n)].toStdString();
    // Before anybody logs in only the two restrictions hold.
    for (int n = 1; n <= 30; ++n)
        EXPECT_EQ(k.Usr.TUNR(n), n == 3 || n == 5) << n;
}

namespace {

// The note editor with photos, scripted: the text and photos it returns.
class PhotoNote : public TScriptedDialog {
public:
    QString text;
    QList<TZephZdjecie> photos;
    QString NotatkaEdit(const QString &aCaption, QList<TZephZdjecie> &out) override
    {
        calls << QStringLiteral("NotatkaEdit: ") + aCaption;
        out = photos;
        return text;
    }
};

}  // namespace

// A note carries its photos: stored with it or not at all, read back for the
// history, and gone with the card (the database deletes them with the note)
// or, for a machine photo, with the workstation.
TEST_F(CardEvents, ANoteCarriesItsPhotosAndTheyGoWithIt)
{
    auto d = std::make_unique<PhotoNote>();
    PhotoNote *note = d.get();
    X.SetDialog(std::move(d));
    PolaczModulDanych(X, k);  // the program wires the facade it installs
    const auto photos = [&](int idp) {
        return testdb::Scalar(*f.db, "select count(*) from fotografie where idp = :p", {idp}).toInt();
    };
    testdb::Exec(*f.db, "delete from fotografie");
    const QByteArray red = testjpeg::Jpeg(), blue = testjpeg::Jpeg(40, 30, Qt::blue);
    const int id = card(2, 0);

    // Photos alone: the note names them.
    note->photos = {{"pęknięcie.jpg", red}, {"narzędzie.jpg", blue}};
    EXPECT_EQ(k.CommentToLog(id, 2), 1);
    EXPECT_EQ(note->calls, QStringList{"NotatkaEdit: Komentarz dla karty "});
    EXPECT_EQ(events(), QStringList{QStringLiteral("4|%1|2|7|0|Zdjęcia: pęknięcie.jpg, narzędzie.jpg").arg(id)});
    const int ev = testdb::Scalar(*f.db, "select max(id) from kev").toInt();
    const QList<TZephZdjecie> back = k.ZdjeciaNotatki(ev);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].nazwa, "pęknięcie.jpg");
    EXPECT_EQ(back[0].jpeg, red);
    EXPECT_EQ(back[1].jpeg, blue);

    // A photo the store refuses takes the note with it: said, nothing stored.
    note->calls.clear();
    note->text = QStringLiteral("Zła barwa");
    note->photos = {{"dobre.jpg", red}, {"zrzut.png", QByteArray("\x89PNG\r\n")}};
    EXPECT_EQ(k.CommentToLog(id, 2), 0);
    ASSERT_EQ(note->calls.size(), 2);
    EXPECT_TRUE(note->calls[1].contains("Zdjęcie zrzut.png: plik nie jest zdjęciem w formacie JPEG"))
        << note->calls[1].toStdString();
    EXPECT_EQ(events().size(), 1);
    EXPECT_EQ(photos(cardphotos::kNotatka), 2);

    // Deleting the card deletes its notes and their photos.
    TFibUnitOfWork uow(k.pFIBDatabase1);
    cardstore::DeleteKarta(uow, id);
    const int st = testdb::Scalar(*f.db, "insert into stanowiska (nazwa) values ('Prasa') returning id").toInt();
    cardphotos::UstawZdjecieStanowiska(uow, st, {"maszyna.jpg", blue});
    cardphotos::UstawZdjecieStanowiska(uow, st, {"maszyna2.jpg", red});  // replaces the first
    uow.Commit();
    EXPECT_EQ(photos(cardphotos::kNotatka), 0);
    EXPECT_EQ(photos(cardphotos::kStanowisko), 1);
    TFibUnitOfWork del(k.pFIBDatabase1);
    EXPECT_EQ(cardphotos::ZdjecieStanowiska(del, st).nazwa, "maszyna2.jpg");
    cardstore::DeleteStanowisko(del, st);
    del.Commit();
    EXPECT_EQ(photos(cardphotos::kStanowisko), 0);
}
