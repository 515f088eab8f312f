/*
 * Reads an update script's bytes into lines, compiles them into up to 200 numbered command slots,
 * flags commands that destroy data or touch accounts and rights, and runs the slots one by one.
 * compile must come first. executeupd, UsedCount, FailedCount and DestructiveCommands all read the
 * ucommands array and the dropped count that compile fills. executeupd also writes each slot's
 * fail flag and its error, which UpdateFailureText builds from the database error. listHolds backs
 * the table and column existence checks.
 */
#include "services/db/updatescript.h"

#include "services/db/fibdb.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "services/utils/win1250.h"

namespace {

bool listHolds(TFibDatabase &db, const QString &sql, const QVariantList &params, const QString &wanted)
{
    // Uses a read transaction that is rolled back at the end. The scan stops at the first row
    // whose first column, trimmed and upper-cased, equals the wanted name, so names stored with
    // trailing spaces still match.
    TFibTransaction tr(&db, TFibTrKind::Read);
    TFibQuery q(&db, &tr);
    q.SQL = QStringList{sql};
    for (int i = 0; i < params.size(); ++i)
        q.SetParamAt(i, params[i]);
    q.ExecQuery();
    bool found = false;
    while (!q.Eof() && !found) {
        found = q.Fields(0).toString().trimmed().toUpper() == wanted.trimmed().toUpper();
        q.Next();
    }
    q.Close();
    tr.Rollback();
    return found;
}

}  // namespace

bool TFUpdateScript::Is_Table(TFibDatabase &ibdb, const QString &tabela)
{
    return listHolds(ibdb, QStringLiteral("select rdb$relation_name from rdb$relations"), {}, tabela);
}

bool TFUpdateScript::Is_Field(TFibDatabase &ibdb, const QString &tabela, const QString &pole)
{
    // The table name is bound upper-cased, so it only matches tables whose stored name is upper
    // case; listHolds compares the column name without regard to case.
    return listHolds(ibdb,
                     QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = ?"),
                     {tabela.trimmed().toUpper()}, pole);
}

QStringList TFUpdateScript::ScriptLines(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence sends the whole file through FromWin1250, so a file is never
    // decoded as a mix of both.
    if (utf8.hasError())
        text = FromWin1250(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Drops the empty piece that a final newline leaves: text "a", LF, "b", LF gives two lines. A
    // lone CR is not a line end and stays in the text.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TFUpdateScript::compile(const QStringList &s)
{
    // Every slot is reset, so a second compile keeps none of the first one's commands.
    for (TUpdateCommand &c : ucommands)
        c = TUpdateCommand();
    dropped = 0;
    int current = 0;
    for (const QString &line : s) {
        if (line.startsWith(QLatin1String("//")))
            continue;
        if (line.startsWith(QLatin1String("##"))) {
            // Slot 200 is the last usable one. At current 200 the next "##" is counted in dropped,
            // and current is set to kSlots, so every later "##" is counted too and no line is
            // stored anywhere.
            if (current + 1 >= kSlots) {
                ++dropped;
                current = kSlots;  // the lines of a command with no slot are dropped with it
                continue;
            }
            ++current;
            bool ok = false;
            // The number is read from the three characters starting at index 6: "##" followed by
            // four spaces and "017" reads 17. Text that is not a number from 0 to 255 leaves nr at
            // 0.
            const int nr = line.mid(6, 3).trimmed().toInt(&ok);
            if (ok && nr >= 0 && nr <= 255)
                ucommands[current].nr = quint8(nr);
            continue;
        }
        // Empty lines are skipped, as are "//" lines, even in the middle of a command. A "##" that
        // gets no lines keeps use false and is neither run nor counted.
        if (line.isEmpty() || current >= kSlots)
            continue;
        ucommands[current].sql << line;
        ucommands[current].use = true;
    }
}

bool TFUpdateScript::executeupd(TFibDatabase &ibq, QStringList &S)
{
    S.clear();
    // A script that does not fit is refused whole: every command commits on
    // its own, so running the first 200 would leave half of it applied.
    if (dropped > 0) {
        // The total adds every "##" beyond the slots to the kept slots that got lines.
        S << QStringLiteral("Skrypt ma %1 poleceń, a jednym przebiegiem można wykonać najwyżej %2. Nie wykonano żadnego; "
                            "podziel skrypt na części.")
                 .arg(UsedCount() + dropped)
                 .arg(kSlots - 1);
        return false;
    }
    bool allOk = true;
    int ran = 0;
    for (int i = 1; i < kSlots; ++i) {
        TUpdateCommand &c = ucommands[i];
        if (!c.use)
            continue;
        ++ran;
        S << QStringLiteral("-------------");
        S << c.sql;
        c.fail = false;
        c.error.clear();
        // A commit is part of the run: Firebird reports many structure
        // errors only when the change is committed.
        try {
            // Each command has its own write transaction, committed right after it runs, so
            // earlier commands stay applied when a later one fails.
            TFibTransaction tr(&ibq, TFibTrKind::Write);
            TFibQuery q(&ibq, &tr);
            tr.StartTransaction();
            try {
                q.SQL = QStringList{c.sql.join(QLatin1Char('\n'))};
                q.ExecQuery();
                q.Close();
                // Committed only while the transaction is still active after the statement.
                if (tr.Active())
                    tr.Commit();
            } catch (...) {
                // This handler closes the query and rolls back for any exception, then rethrows.
                // Only EFibError becomes a failed slot; any other exception leaves executeupd.
                q.Close();
                tr.Rollback();
                throw;
            }
        } catch (const EFibError &e) {
            c.fail = true;
            c.error = UpdateFailureText(e);
        }
        S << (c.fail ? QStringLiteral(">Nie wykonano") : QStringLiteral(">Ok"));
        // A failure is recorded and the loop goes on to the next slot.
        allOk = allOk && !c.fail;
    }
    // A script whose slots all stayed unused reports false with its own log line, even though
    // nothing failed.
    if (ran == 0) {
        S << QStringLiteral("Skrypt nie zawiera poleceń (linii \"##\")");
        allOk = false;
    }
    return allOk;
}

int TFUpdateScript::UsedCount() const
{
    int n = 0;
    // Slot 0, the text before the first "##", is never counted.
    for (int i = 1; i < kSlots; ++i)
        n += ucommands[i].use ? 1 : 0;
    return n;
}

int TFUpdateScript::FailedCount() const
{
    int n = 0;
    for (int i = 1; i < kSlots; ++i)
        n += ucommands[i].use && ucommands[i].fail ? 1 : 0;
    return n;
}

QStringList TFUpdateScript::DestructiveCommands() const
{
    // Looked for in the text without its comments and quoted texts, so a
    // word inside a value does not count.
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/|'(?:[^']|'')*'"),
                                             QRegularExpression::DotMatchesEverythingOption);
    // Built once per process. Each pattern's capture groups fill the %1 and %2 of its text, in
    // order.
    static const struct {
        QRegularExpression re;
        const char *what;
    } kinds[] = {
        {QRegularExpression(QStringLiteral("\\bDROP\\s+TABLE\\s+\"?(\\w+)"), QRegularExpression::CaseInsensitiveOption),
         "usuwa tabelę %1"},
        {QRegularExpression(QStringLiteral("\\bRECREATE\\s+TABLE\\s+\"?(\\w+)"), QRegularExpression::CaseInsensitiveOption),
         "tworzy od nowa (z usunięciem danych) tabelę %1"},
        {QRegularExpression(QStringLiteral("\\b(DELETE\\s+FROM|UPDATE|INSERT\\s+INTO|MERGE\\s+INTO|UPDATE\\s+OR\\s+INSERT\\s+INTO)\\s+\"?(ZEPH_USERS|UPRAWNIENIA)\\b"),
                            QRegularExpression::CaseInsensitiveOption),
         "zmienia konta albo uprawnienia (%1 %2)"},
        {QRegularExpression(QStringLiteral("\\b(GRANT|REVOKE)\\b"), QRegularExpression::CaseInsensitiveOption),
         "zmienia prawa (%1)"},
        {QRegularExpression(QStringLiteral("\\b(CREATE|ALTER|DROP)\\s+(USER|ROLE)\\b"), QRegularExpression::CaseInsensitiveOption),
         "zmienia użytkowników bazy (%1 %2)"},
    };
    QStringList found;
    for (int i = 1; i < kSlots; ++i) {
        const TUpdateCommand &c = ucommands[i];
        if (!c.use)
            continue;
        QString text = c.sql.join(QLatin1Char('\n'));
        // Comments and single-quoted literals, including doubled quotes inside them, become a
        // space. Double-quoted names stay, which is why the patterns allow an optional quote
        // before the name.
        text.replace(comments, QStringLiteral(" "));
        for (const auto &k : kinds) {
            auto it = k.re.globalMatch(text);
            while (it.hasNext()) {
                const auto m = it.next();
                QString what = QString::fromUtf8(k.what);
                for (int g = 1; g <= m.lastCapturedIndex(); ++g)
                    what = what.arg(m.captured(g).toUpper().simplified());
                // The number is the slot index, not the nr read from the "##" line.
                found << QStringLiteral("polecenie %1: %2").arg(i).arg(what);
            }
        }
    }
    // Two matches of the same kind in one command, such as two GRANT lines, give the same text and
    // are listed once.
    found.removeDuplicates();
    return found;
}

QString UpdateFailureText(const EFibError &e)
{
    const QString &m = e.Message;
    QString why;
    // Order matters here. A -204 whose message names an unknown table gets the narrower reason
    // before the general -204 one, and the text "in use" wins over every code test below it.
    if (e.Kind == TFibErrorKind::LostConnection)
        why = QStringLiteral("połączenie z bazą danych zostało przerwane");
    else if (m.contains(QLatin1String("in use"), Qt::CaseInsensitive))
        why = QStringLiteral("obiekt jest w użyciu przez inne połączenie (zamknij program na pozostałych komputerach)");
    else if (e.SQLCode == -204 && m.contains(QLatin1String("Table unknown"), Qt::CaseInsensitive))
        why = QStringLiteral("nieznana tabela");
    else if (e.SQLCode == -206)
        why = QStringLiteral("nieznana kolumna");
    else if (e.SQLCode == -204)
        why = QStringLiteral("nieznany obiekt bazy danych");
    else if (e.SQLCode == -104)
        why = QStringLiteral("błąd składni polecenia");
    else if (e.SQLCode == -551)
        why = QStringLiteral("brak uprawnień do tego polecenia");
    else if (e.Kind == TFibErrorKind::UniqueViolation)
        why = QStringLiteral("taka wartość już istnieje (klucz unikalny)");
    else if (e.Kind == TFibErrorKind::ForeignKey)
        why = QStringLiteral("naruszenie powiązania z inną tabelą");
    else if (e.Kind == TFibErrorKind::Check)
        why = QStringLiteral("naruszenie warunku CHECK");
    else if (e.SQLCode == -607)
        why = QStringLiteral("serwer odrzucił zmianę struktury");
    else
        why = QStringLiteral("serwer odrzucił polecenie");
    // The server's own message always follows in parentheses.
    return why + QStringLiteral(" (") + m + QLatin1Char(')');
}
