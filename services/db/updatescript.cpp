#include "services/db/updatescript.h"

#include "services/db/fibdb.h"

namespace {

bool listHolds(TFibDatabase &db, const QString &sql, const QVariantList &params, const QString &wanted)
{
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
    return listHolds(ibdb,
                     QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = ?"),
                     {tabela.trimmed().toUpper()}, pole);
}

void TFUpdateScript::compile(const QStringList &s)
{
    for (TUpdateCommand &c : ucommands)
        c = TUpdateCommand();
    dropped = 0;
    int current = 0;
    for (const QString &line : s) {
        if (line.startsWith(QLatin1String("//")))
            continue;
        if (line.startsWith(QLatin1String("##"))) {
            if (current + 1 >= kSlots) {
                ++dropped;
                current = kSlots;  // the lines of a command with no slot are dropped with it
                continue;
            }
            ++current;
            bool ok = false;
            const int nr = line.mid(6, 3).trimmed().toInt(&ok);
            if (ok && nr >= 0 && nr <= 255)
                ucommands[current].nr = quint8(nr);
            continue;
        }
        if (line.isEmpty() || current >= kSlots)
            continue;
        ucommands[current].sql << line;
        ucommands[current].use = true;
    }
}

bool TFUpdateScript::executeupd(TFibDatabase &ibq, QStringList &S)
{
    S.clear();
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
            TFibTransaction tr(&ibq, TFibTrKind::Write);
            TFibQuery q(&ibq, &tr);
            tr.StartTransaction();
            try {
                q.SQL = QStringList{c.sql.join(QLatin1Char('\n'))};
                q.ExecQuery();
                q.Close();
                if (tr.Active())
                    tr.Commit();
            } catch (...) {
                q.Close();
                tr.Rollback();
                throw;
            }
        } catch (const EFibError &e) {
            c.fail = true;
            c.error = e.Message;
        }
        S << (c.fail ? QStringLiteral(">Nie wykonano") : QStringLiteral(">Ok"));
        allOk = allOk && !c.fail;
    }
    if (dropped > 0) {
        S << QStringLiteral("Skrypt ma więcej niż %1 poleceń: %2 nie wykonano").arg(kSlots - 1).arg(dropped);
        allOk = false;
    }
    if (ran == 0) {
        S << QStringLiteral("Skrypt nie zawiera poleceń (linii \"##\")");
        allOk = false;
    }
    return allOk;
}

int TFUpdateScript::UsedCount() const
{
    int n = 0;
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
