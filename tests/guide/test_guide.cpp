// The user guide: the PDF the build makes holds every chapter, every
// picture a chapter shows was taken, every program text the chapters quote
// („…”) is one the program really shows, and the worked examples of the
// analysis chapter are the figures `orbanta-cli oee` gives on the demo plant
// made on the guide's day.
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The source tree root is read from the environment on every call; the chapter, picture and
// program-text lookups all build their paths from it.
QString sourceDir() { return qEnvironmentVariable("ORBANTA_SOURCE_DIR"); }
QString chaptersDir() { return sourceDir() + QStringLiteral("/docs/podrecznik"); }

struct Chapter {
    QString file;
    QString text;
};

// Reads every chapter file named with two digits, a dash and ".md". Files are sorted by name, so
// "02-…" comes before "10-…". A file that cannot be opened is left out without an error, so the
// tests' minimum counts are what catch a missing chapter.
QList<Chapter> chapters()
{
    QList<Chapter> out;
    const QDir d(chaptersDir());
    for (const QString &f : d.entryList({QStringLiteral("[0-9][0-9]-*.md")}, QDir::Files, QDir::Name)) {
        QFile file(d.filePath(f));
        if (file.open(QIODevice::ReadOnly))
            out.append({f, QString::fromUtf8(file.readAll())});
    }
    return out;
}

// Collapses runs of blanks and line breaks into single spaces and trims the ends, so a phrase
// wrapped across Markdown lines or PDF lines still matches its one-line form.
QString simplified(const QString &s) { return s.simplified(); }

// A code of -1 means the process did not finish in time or did not exit normally; a normal exit
// keeps its own exit code.
struct ProcessRun {
    int code = -1;
    QByteArray out, err;
};

// Waits up to 300000 ms, that is five minutes. On timeout it returns the default run: code -1 and
// empty outputs. Both streams are read only after the process has finished.
ProcessRun run(const QString &program, const QStringList &args)
{
    ProcessRun r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(300000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// --------------------------------------------------------------------------
// Program texts: every string literal of the program's sources, adjacent
// literals joined, rich-label tags taken out, blanks collapsed.

QString plainText(QString s)
{
    // Line breaks and rules become a space before the other tags are removed. Otherwise
    // "zmian<br>Zamknąć" would become "zmianZamknąć" instead of two words.
    static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>|<hr>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    s.replace(breaks, QStringLiteral(" "));
    s.remove(tags);
    // Only the two entities "&nbsp;" and "&amp;" are decoded; any other entity stays as written.
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s.simplified();
}

// The string literals of C++ source `t`, adjacent ones joined.
QStringList literals(const QString &t)
{
    // Scans the text once, character by character. Comments and character literals are skipped, so
    // a quote inside them never opens a string. Adjacent literals are collected into one entry.
    QStringList out;
    QString current;
    bool open = false;  // `current` holds a literal that may still be continued
    qsizetype i = 0;
    const qsizetype n = t.size();
    // Index just past the closing quote of the last literal read. The text between it and the next
    // opening quote decides whether the two literals are joined.
    qsizetype lastEnd = -1;
    // Emits the literal collected so far, if any, and starts afresh. It is called when a
    // non-adjacent literal begins and once more at the end.
    const auto flush = [&] {
        if (open)
            out << current;
        open = false;
        current.clear();
    };
    while (i < n) {
        const QChar c = t[i];
        // A line comment is skipped up to its newline, or to the end of the text when no newline
        // follows.
        if (t.mid(i, 2) == QLatin1String("//")) {
            const qsizetype e = t.indexOf(QLatin1Char('\n'), i);
            i = e < 0 ? n : e;
            continue;
        }
        if (t.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype e = t.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        // A character literal such as '"' is skipped whole, and a backslash skips the escaped
        // character too. Otherwise its double quote would be taken as the start of a string.
        if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n && t[j] != QLatin1Char('\''))
                j += t[j] == QLatin1Char('\\') ? 2 : 1;
            i = j + 1;
            continue;
        }
        if (c != QLatin1Char('"')) {
            ++i;
            continue;
        }
        QString value;
        qsizetype j = i + 1;
        // A raw string is recognised by the "R" just before the quote. Its delimiter is the text
        // between the quote and "(", and the value ends at ")delimiter\"". For R"(surowy "tekst")"
        // the delimiter is empty, the value is `surowy "tekst"`, and j lands just after the
        // closing `)"`.
        if (i > 0 && t[i - 1] == QLatin1Char('R')) {
            const qsizetype paren = t.indexOf(QLatin1Char('('), i);
            const QString delim = t.mid(i + 1, paren - i - 1);
            const qsizetype end = t.indexOf(QLatin1Char(')') + delim + QLatin1Char('"'), paren);
            value = t.mid(paren + 1, end - paren - 1);
            j = end + delim.size() + 2;
        } else {
            while (j < n && t[j] != QLatin1Char('"')) {
                if (t[j] == QLatin1Char('\\') && j + 1 < n) {
                    const QChar e = t[j + 1];
                    value += e == QLatin1Char('n') ? QChar(u'\n') : e == QLatin1Char('t') ? QChar(u'\t') : e;
                    j += 2;
                } else {
                    value += t[j++];
                }
            }
            ++j;
        }
        // Two literals are joined only when nothing but whitespace lies between them. In "a \"b\""
        // + z + "c" the " + z + " between them keeps "a \"b\"" and "c" as separate entries.
        const bool adjacent = open && lastEnd >= 0 && t.mid(lastEnd, i - lastEnd).trimmed().isEmpty();
        if (!adjacent)
            flush();
        current += value;
        open = true;
        lastEnd = j;
        i = j;
    }
    // The literal still open when the text ends would be lost without this final flush.
    flush();
    return out;
}

// Walks six source folders depth first with an explicit stack, taking every .cpp and .h file. Each
// literal is reduced to plain text, and the set drops duplicates. The returned order follows the
// set, so callers must not rely on it.
QStringList programTexts()
{
    QSet<QString> texts;
    for (const char *folder : {"app", "cards", "oee", "users", "framework", "services"}) {
        QList<QString> stack{sourceDir() + QLatin1Char('/') + QLatin1String(folder)};
        while (!stack.isEmpty()) {
            const QDir d(stack.takeLast());
            for (const QFileInfo &fi : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
                stack << fi.filePath();
            for (const QFileInfo &fi : d.entryInfoList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files)) {
                QFile f(fi.filePath());
                if (f.open(QIODevice::ReadOnly))
                    for (const QString &l : literals(QString::fromUtf8(f.readAll())))
                        texts.insert(plainText(l));
            }
        }
    }
    return QStringList(texts.begin(), texts.end());
}

// --------------------------------------------------------------------------
// The worked examples: tables headed "| Wielkość | Wzór | Wartość | Program pokazuje |".

struct Row {
    QString name, value, shown;
};
using Table = QList<Row>;

// A table starts only after a header row whose four trimmed cells are exactly the four expected
// names. Every following line that starts with "|" belongs to it until the first line that does
// not. Tables with other headers are ignored.
QList<Table> exampleTables(const QString &text)
{
    QList<Table> out;
    Table current;
    bool in = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        if (!l.startsWith(QLatin1Char('|'))) {
            if (in)
                out << current;
            in = false;
            current.clear();
            continue;
        }
        // Strips the outer pipes before splitting. "| OEE | a | b | c |" gives four cells, while a
        // line without a trailing pipe keeps its last character.
        QStringList cells = l.mid(1, l.size() - 2).split(QLatin1Char('|'));
        for (QString &c : cells)
            c = c.trimmed();
        if (!in) {
            in = cells == QStringList{"Wielkość", "Wzór", "Wartość", "Program pokazuje"};
            continue;
        }
        // The "---" separator row is skipped, as are rows that do not have exactly four cells.
        if (cells.size() != 4 || cells[0].startsWith(QStringLiteral("---")))
            continue;
        // The formula column is dropped; only the name, the value and the text shown are kept.
        current << Row{cells[0], cells[2], cells[3]};
    }
    // Emits a table that runs to the very end of the text, where no closing non-table line follows
    // it.
    if (in)
        out << current;
    return out;
}

// The seconds of stop class `klasa` in the figures of `hd`.
qint64 classSeconds(const QJsonObject &hd, int klasa)
{
    // Several stop positions may share one class. For example, two positions of class 5 with 600 s
    // and 300 s give 900 s.
    qint64 s = 0;
    for (const auto &v : hd.value("PS").toArray())
        if (v.toObject().value("podstawa").toInt() == klasa)
            s += v.toObject().value("czas").toInteger();
    return s;
}

// The time text the breakdowns of the engine list under `label`.
QString slot(const QJsonObject &oee, const QString &label)
{
    // Looks in the COP breakdown first, then in the Dostepnosc one. The "skn" names and "sk" times
    // are parallel arrays matched by index, and the names are trimmed before comparing.
    for (const char *part : {"COP", "Dostepnosc"}) {
        const QJsonObject p = oee.value(part).toObject();
        const QJsonArray names = p.value("skn").toArray(), times = p.value("sk").toArray();
        for (int i = 0; i < names.size(); ++i)
            if (names[i].toString().trimmed() == label)
                return times[i].toString();
    }
    // The fallback text cannot equal a guide cell such as "01:00:00", so the row fails and its
    // message names the label that was missing.
    return QStringLiteral("(brak %1)").arg(label);
}

// What a row of the examples says: the number of its "Wartość" column
// (minutes, pieces or a count) and the text of "Program pokazuje".
struct Expected {
    std::function<qint64(const QJsonObject &)> value;  // null: the column stays empty
    // A null function means the "Program pokazuje" column must stay empty.
    std::function<QString(const QJsonObject &)> shown;
};

// Maps each figure row name of the guide tables to how both columns are computed from the JSON
// object that `oee` prints. The lambdas below build those functions from a part name and a field
// name.
std::map<QString, Expected> rowMeaning()
{
    const auto oee = [](const QJsonObject &hd) { return hd.value("OEE").toObject(); };
    const auto part = [oee](const char *p, const char *f) {
        return [oee, p, f](const QJsonObject &hd) { return oee(hd).value(p).toObject().value(f).toString(); };
    };
    // Integer division truncates, so 5999 s gives 99 minutes, not 100.
    const auto minutes = [oee](const char *p) {
        return [oee, p](const QJsonObject &hd) { return oee(hd).value(p).toObject().value("Sec").toInteger() / 60; };
    };
    const auto klass = [](int k) { return [k](const QJsonObject &hd) { return classSeconds(hd, k) / 60; }; };
    const auto slotText = [oee](const char *label) {
        return [oee, label](const QJsonObject &hd) { return slot(oee(hd), QString::fromUtf8(label)); };
    };
    const auto field = [](const char *f) { return [f](const QJsonObject &hd) { return hd.value(f).toInteger(); }; };
    // Unlike the other times, the ordered time "TZ" is read from COP's "total_sec" field, not from
    // its "Sec" field.
    return {
        {"Czas zamówiony TZ",
         {[oee](const QJsonObject &hd) { return oee(hd).value("COP").toObject().value("total_sec").toInteger() / 60; },
          part("COP", "CzasZamowionyAsTxt")}},
        {"Postoje planowane TPp", {klass(1), slotText("TPp:")}},
        {"Przezbrajanie TPz", {klass(3), slotText("TPz:")}},
        {"Ustawianie TUs", {klass(4), slotText("TUs:")}},
        {"Czas operacyjny TOp", {minutes("COP"), part("COP", "SecTXT")}},
        {"Czas operacyjny w %", {nullptr, part("COP", "ProcentTXT")}},
        {"Awarie TAw", {klass(5), slotText("TAw:")}},
        {"Postoje nieplanowane TPnp", {klass(2), slotText("TPnp:")}},
        {"Czas dostępny TD", {minutes("Dostepnosc"), part("Dostepnosc", "SecTXT")}},
        {"Dostępność", {nullptr, part("Dostepnosc", "ProcentTXT")}},
        {"Mikropostoje", {klass(6), nullptr}},
        {"Czas pracy TW", {minutes("Wykorzystanie"), part("Wykorzystanie", "SecTXT")}},
        {"Wykorzystanie", {nullptr, part("Wykorzystanie", "ProcentTXT")}},
        {"Ilość wykonana", {field("produkt_brutto"), part("Jakosc", "produktAsStr")}},
        {"Braki", {field("KB_Suma"), part("Jakosc", "brakiAsStr")}},
        {"Jakość", {nullptr, part("Jakosc", "ProcentStr")}},
        {"OEE", {nullptr, part("OEE", "AsString")}},
        {"Totalna dostępność", {nullptr, part("Dostepnosc", "total_procent_txt")}},
        {"TotalOEE", {nullptr, part("OEE", "TotalAsString")}},
        {"Ilość awarii", {field("ile_awarii"), nullptr}},
        {"MTTR", {nullptr, part("UR", "MTTRasStr")}},
        {"MTBF", {nullptr, part("UR", "MTBFasStr")}},
        {"Liczba kart", {field("ile_kart"), nullptr}},
    };
}

// "480 min", "1331 szt.", "6": the number; -1 for anything else.
qint64 number(const QString &cell)
{
    // The whole cell must be digits, optionally followed by " min" or " szt.". "480 min" gives
    // 480, "1331 szt." gives 1331, "6" gives 6. An empty cell or "12,5" gives -1.
    static const QRegularExpression re(QStringLiteral("^(\\d+)( min| szt\\.)?$"));
    const QRegularExpressionMatch m = re.match(cell);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

}  // namespace

TEST(Guide, PdfHoldsTheContentsAndEveryChapterWithItsPolishLetters)
{
    const QString pdf = qEnvironmentVariable("ORBANTA_GUIDE_PDF");
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // pdftotext writes the PDF's text in UTF-8 to standard output because of the "-" argument, so
    // the Polish letters come through for the comparisons below.
    const ProcessRun r = run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                     QStringLiteral("-")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Blanks are collapsed so that a title split across lines of the PDF text still counts.
    const QString text = simplified(QString::fromUtf8(r.out));
    EXPECT_TRUE(text.contains(QStringLiteral("Podręcznik użytkownika")));
    EXPECT_TRUE(text.contains(QStringLiteral("Spis treści")));

    // The check on at least 14 chapters guards against a wrong or empty chapter folder, which
    // would otherwise pass the loop trivially.
    const QList<Chapter> all = chapters();
    ASSERT_GE(all.size(), 14);
    // The chapter's title is taken from its first line starting with "# ".
    static const QRegularExpression title(QStringLiteral("^#\\s+(.+)$"), QRegularExpression::MultilineOption);
    for (const Chapter &c : all) {
        const QString t = title.match(c.text).captured(1).trimmed();
        ASSERT_FALSE(t.isEmpty()) << c.file.toStdString();
        // In the contents, as the chapter's heading and in its running header.
        EXPECT_GE(text.count(t), 3) << t.toStdString();
    }
    // The pages are numbered "strona N z M" to the last.
    static const QRegularExpression pages(QStringLiteral("strona (\\d+) z (\\d+)"));
    // "last" is the highest page number seen. "total" is the M of the last match; a correct count
    // puts the same number there on every page.
    int last = 0, total = 0;
    for (auto it = pages.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        last = std::max(last, m.captured(1).toInt());
        total = m.captured(2).toInt();
    }
    // For example, if the final page is headed "strona 42 z 42", then last and total are both 42,
    // which must exceed the number of chapters.
    EXPECT_GT(total, all.size());
    EXPECT_EQ(last, total);
}

TEST(Guide, EveryPictureAChapterShowsWasTaken)
{
    // The folder the chapters' picture paths are resolved against.
    const QString images = qEnvironmentVariable("ORBANTA_GUIDE_IMAGES");
    ASSERT_FALSE(images.isEmpty());
    // Captures the target path of each Markdown picture, the part inside the parentheses of
    // "![…](…)".
    static const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
    int shown = 0;
    for (const Chapter &c : chapters())
        for (auto it = picture.globalMatch(c.text); it.hasNext();) {
            const QString name = it.next().captured(1);
            // A picture that is missing or cannot be decoded gives a null image, which fails here
            // and also fails the size checks.
            const QImage img(QDir(images).filePath(name));
            EXPECT_FALSE(img.isNull()) << c.file.toStdString() << ": " << name.toStdString();
            EXPECT_GT(img.width(), 100) << name.toStdString();
            EXPECT_GT(img.height(), 40) << name.toStdString();
            ++shown;
        }
    // More than 20 pictures must appear across all chapters in total.
    EXPECT_GT(shown, 20);
}

TEST(Guide, EveryQuotedProgramTextIsOneTheProgramShows)
{
    // More than 1000 texts must be found, which guards against a wrong source folder that yields
    // no texts.
    const QStringList texts = programTexts();
    ASSERT_GT(texts.size(), 1000);
    // A quote runs from the Polish opening mark „ to the closing ”, with no other opening or
    // closing mark inside it.
    static const QRegularExpression quote(QStringLiteral("„([^„”]*)”"));
    int quoted = 0;
    for (const Chapter &c : chapters())
        for (auto it = quote.globalMatch(c.text); it.hasNext();) {
            const QString q = simplified(it.next().captured(1));
            // A quote passes if it is part of any program text, so the guide may quote a fragment
            // of a longer message.
            const bool found = std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(q); });
            EXPECT_TRUE(found) << c.file.toStdString() << ": „" << q.toStdString() << "”";
            ++quoted;
        }
    EXPECT_GT(quoted, 200);
}

// The literal reader itself on the cases the program's sources have.
TEST(Guide, ProgramTextsAreReadAsTheProgramJoinsThem)
{
    // Covers each case the reader must handle: quotes inside comments, adjacent literals across a
    // newline, a '"' character literal, escaped quotes, literals joined by + that must stay
    // separate, and a raw string.
    const QString src = QStringLiteral(
        "// \"komentarz\"\n"
        "x = QStringLiteral(\"Nie zatwierdzono zmian<br>\"\n"
        "                   \"Zamknąć okno edytora ?\");\n"
        "c = '\"'; y = \"a \\\"b\\\"\" + z + \"c\";\n"
        "/* \"też komentarz\" */ w = R\"(surowy \"tekst\")\";\n");
    const QStringList l = literals(src);
    ASSERT_EQ(l, (QStringList{"Nie zatwierdzono zmian<br>Zamknąć okno edytora ?", "a \"b\"", "c", "surowy \"tekst\""}));
    EXPECT_EQ(plainText(l[0]), QStringLiteral("Nie zatwierdzono zmian Zamknąć okno edytora ?"));
    // The lone ">" survives because the tag pattern needs a "<" to start a tag.
    EXPECT_EQ(plainText(QStringLiteral("<font color=\"clred\" ><b> Uwaga CzPracy > CzDost </b></font> !!")),
              QStringLiteral("Uwaga CzPracy > CzDost !!"));
}

TEST(Guide, WorkedExamplesAreTheProgramsFiguresOnTheDemoPlant)
{
    // The CLI program and the guide's day both come from the environment.
    const QString cli = qEnvironmentVariable("ORBANTA_CLI");
    const QString day = qEnvironmentVariable("ORBANTA_GUIDE_TODAY");
    ASSERT_FALSE(cli.isEmpty());
    ASSERT_FALSE(day.isEmpty());

    // The plant the guide was made from: the same day, the same seed.
    const QString db = testdb::TempDir() + QStringLiteral("/guide-plant.fdb");
    // Seeding with the guide's day rebuilds the demo plant the guide's figures were taken from.
    const ProcessRun seeded = run(cli, {"seed-demo", "--database", db, "--today", day, "--demo-passwords"});
    ASSERT_EQ(seeded.code, 0) << seeded.err.toStdString();
    // `stations` prints a JSON array of objects with "nazwa" and "id". The map keeps the last id
    // seen for a repeated name.
    const ProcessRun st = run(cli, {"stations", "--database", db});
    ASSERT_EQ(st.code, 0) << st.err.toStdString();
    std::map<QString, int> stationIds;
    for (const auto &v : QJsonDocument::fromJson(st.out).array())
        stationIds[v.toObject().value("nazwa").toString()] = v.toObject().value("id").toInt();

    // All chapters are joined, so the two tables are found whichever chapter holds them.
    QString text;
    for (const Chapter &c : chapters())
        text += c.text + QLatin1Char('\n');
    const QList<Table> tables = exampleTables(text);
    // Exactly one table must be dated by day and shift ("Datowanie") and one by month ("Okres").
    ASSERT_EQ(tables.size(), 2) << "a card and a month";

    const std::map<QString, Expected> meaning = rowMeaning();
    QSet<int> exampleStations, exampleCards;
    for (const Table &t : tables) {
        // Rows are keyed by name for lookups. A repeated name keeps its last row, but the loop
        // further down still checks every row.
        std::map<QString, Row> rows;
        for (const Row &r : t)
            rows[r.name] = r;
        ASSERT_TRUE(rows.count("Stanowisko"));
        ASSERT_TRUE(stationIds.count(rows["Stanowisko"].shown)) << rows["Stanowisko"].shown.toStdString();
        const int station = stationIds[rows["Stanowisko"].shown];
        exampleStations << station;

        QStringList args{"oee", "--database", db, "--station", QString::number(station)};
        // For example, "2024-03-05, zmiana 2" gives --year 2024 --month 3 --day-from 5 --shift 2.
        // toInt drops the leading zeros.
        static const QRegularExpression dating(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}), zmiana (\\d)$"));
        static const QRegularExpression month(QStringLiteral("^(\\d{4})-(\\d{2})$"));
        if (rows.count("Datowanie")) {
            const QRegularExpressionMatch m = dating.match(rows["Datowanie"].shown);
            ASSERT_TRUE(m.hasMatch()) << rows["Datowanie"].shown.toStdString();
            args << "--year" << m.captured(1) << "--month" << QString::number(m.captured(2).toInt()) << "--day-from"
                 << QString::number(m.captured(3).toInt()) << "--shift" << m.captured(4);
        } else {
            ASSERT_TRUE(rows.count("Okres"));
            const QRegularExpressionMatch m = month.match(rows["Okres"].shown);
            ASSERT_TRUE(m.hasMatch()) << rows["Okres"].shown.toStdString();
            args << "--year" << m.captured(1) << "--month" << QString::number(m.captured(2).toInt());
        }
        const ProcessRun r = run(cli, args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Output that is not a JSON object gives an empty object, which the next assertion
        // rejects.
        const QJsonObject hd = QJsonDocument::fromJson(r.out).object();
        ASSERT_FALSE(hd.isEmpty());

        if (rows.count("Datowanie")) {
            // One card: the one the table numbers.
            ASSERT_EQ(hd.value("ile_kart").toInt(), 1);
            ASSERT_TRUE(rows.count("Numer karty (ID)"));
            // The card id is read from the "Wartość" column of the "Numer karty (ID)" row.
            const int card = int(number(rows["Numer karty (ID)"].value));
            exampleCards << card;
            const ProcessRun one = run(cli, {"oee", "--database", db, "--card", QString::number(card)});
            ASSERT_EQ(one.code, 0) << one.err.toStdString();
            const QJsonObject byId = QJsonDocument::fromJson(one.out).object();
            // Asking by card id must give the same OEE object as the dated query, so the dating
            // and the card number in the table point to the same card.
            EXPECT_EQ(byId.value("OEE").toObject(), hd.value("OEE").toObject()) << "card " << card;
        }

        // Every figure row the table has is checked; the main ones must be there.
        for (const char *needed : {"Czas zamówiony TZ", "Czas operacyjny TOp", "Czas dostępny TD", "Czas pracy TW",
                                   "Dostępność", "Wykorzystanie", "Jakość", "OEE", "MTTR", "MTBF"})
            EXPECT_TRUE(rows.count(needed)) << needed;
        // The four identifying rows carry no figures. Any other row name missing from rowMeaning
        // fails the test, so a new figure row needs an entry there.
        for (const Row &row : t) {
            if (row.name == "Stanowisko" || row.name == "Datowanie" || row.name == "Okres"
                || row.name == "Numer karty (ID)")
                continue;
            const auto m = meaning.find(row.name);
            if (m == meaning.end()) {
                ADD_FAILURE() << "a row the test cannot check: " << row.name.toStdString();
                continue;
            }
            const Expected &e = m->second;
            // When a value function exists, the "Wartość" column is compared as a number. When it
            // does not, the column must be empty.
            if (e.value)
                EXPECT_EQ(number(row.value), e.value(hd)) << row.name.toStdString() << ": " << row.value.toStdString();
            else
                EXPECT_TRUE(row.value.isEmpty()) << row.name.toStdString();
            // Compared as standard strings so that a mismatch prints both texts readably.
            if (e.shown)
                EXPECT_EQ(row.shown.toStdString(), e.shown(hd).toStdString()) << row.name.toStdString();
            else
                EXPECT_TRUE(row.shown.isEmpty()) << row.name.toStdString();
        }
    }

    // The commands the chapters show name the examples' workstation and card.
    static const QRegularExpression option(QStringLiteral("--(station|card) (\\d+)"));
    // For example, a "--station 3" in a chapter passes only if station 3 heads one of the tables.
    // Card ids come only from the dated table.
    for (auto it = option.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int id = m.captured(2).toInt();
        if (m.captured(1) == QLatin1String("station"))
            EXPECT_TRUE(exampleStations.contains(id)) << "--station " << id;
        else
            EXPECT_TRUE(exampleCards.contains(id)) << "--card " << id;
    }
}
