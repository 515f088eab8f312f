// Card events, status changes, short lists and the dating check of the data module.
#include "cards/kdb.h"
#include "cards/tkk.h"

#include "services/config/xdorskplus.h"
#include "services/db/myfibdatabase.h"
#include "services/utils/veltrax.h"
#include "services/utils/win1250.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

constexpr int kEventTextMax = 2000;

// Rolls back what is open on the tool query and puts in a new statement.
void begin(TFibQuery &q, const QStringList &sql)
{
    q.Restart(sql);
}

void failed(TFibQuery &q, const char *what, const EFibError &e)
{
    q.Transaction->Rollback();
    qWarning().noquote() << what << e.Message;
}

QString quotedStatus(int status)
{
    return QLatin1Char('"') + TKK::GetStatusName(status, false) + QLatin1Char('"');
}

// Lines of a stored list, as the list boxes show them (no empty last line).
QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

int TK_DB::EventToLog(int idk, int id_st, const QString &ev, int typ)
{
    TFibQuery &q = pFIBQueryP1;
    try {
        begin(q, {QStringLiteral("Insert into kev ( czas,mode,typ,id_kk,id_st,id_user,ev  ) Values ( "
                                 ":czas,:mode,:typ,:id_kk,:id_st,:id_user,:ev)")});
        q.SetParam(QStringLiteral("czas"), QDateTime::currentDateTime());
        q.SetParam(QStringLiteral("mode"), 0);
        q.SetParam(QStringLiteral("typ"), typ);
        q.SetParam(QStringLiteral("id_kk"), idk);
        q.SetParam(QStringLiteral("id_st"), id_st);
        q.SetParam(QStringLiteral("id_user"), X.USR ? X.USR->CU.id : 0);
        q.SetParam(QStringLiteral("ev"), ev.left(kEventTextMax));
        q.ExecQuery();
        q.Transaction->Commit();
    } catch (const EFibError &e) {
        failed(q, "Zdarzenie karty nie zostało zapisane:", e);
    }
    return 0;
}

int TK_DB::CommentToLog(int idk, int id_st)
{
    if (!X.D)
        return 0;
    const QString s = X.D->ADVMemoEditEx(QString(), QStringLiteral("Komentarz dla karty "), 400, 250, false);
    if (s.isEmpty())
        return 0;
    EventToLog(idk, id_st, s.left(kEventTextMax), 4);
    return 1;
}

void TK_DB::SetStatus(int idk, int ids, int astatus)
{
    TFibQuery &q = pFIBQueryP1;
    const int old = VS().myFib->GetInteger(q, idk, QStringLiteral("karty"), QStringLiteral("ok"));
    if (old == astatus)
        return;
    try {
        begin(q, {QStringLiteral("UPDATE karty set ok=:ok, id_u_ok=:uok "), QStringLiteral("WHERE id = :id")});
        q.SetParam(QStringLiteral("id"), idk);
        q.SetParam(QStringLiteral("ok"), astatus);
        q.SetParam(QStringLiteral("uok"), X.USR ? X.USR->CU.id : 0);
        q.ExecQuery();
        const int changed = q.RowsAffected();
        q.Transaction->Commit();
        // A card that is gone gets no event.
        if (changed == 0)
            return;
    } catch (const EFibError &e) {
        failed(q, "Status karty nie został zmieniony:", e);
        return;
    }
    EventToLog(idk, ids, QStringLiteral("Zmiana statusu  z ") + quotedStatus(old) + QStringLiteral(" na ")
                             + quotedStatus(astatus),
               3);
}

QStringList TK_DB::SLList(int nr)
{
    QByteArray b;
    VS().myFib->GetBlob(pFIBQueryP1, nr, QStringLiteral("spl"), QStringLiteral("lista"), b);
    return splitLines(FromWin1250(b));
}

QString TK_DB::GetFromSLlist(int nr)
{
    const QStringList entries = SLList(nr);
    return ListPicker ? ListPicker(entries) : QString();
}

void TK_DB::SLListEdit(int nr)
{
    if (!X.D)
        return;
    const QString edited = X.D->ADVMemoEdit(SLList(nr).join(QStringLiteral("\r\n")));
    if (edited.isEmpty())
        return;
    // Stored in Windows-1250, one entry per line, each ended by CR LF.
    QString text;
    for (const QString &l : splitLines(edited))
        text += l + QStringLiteral("\r\n");
    VS().myFib->UpdateBlob(pFIBQueryP1, nr, QStringLiteral("spl"), QStringLiteral("lista"), ToWin1250(text));
}

bool TK_DB::CzyJest(int id_sr, int rok, int mc, int dz, int zr)
{
    TFibQuery &q = pFIBQueryP1;
    try {
        begin(q, {QStringLiteral("select id from karty where id_sr = :id_sr and rok=:rok and mc=:mc and dz=:dz and "
                                 "zr=:zr ")});
        q.SetParam(QStringLiteral("id_sr"), id_sr);
        q.SetParam(QStringLiteral("rok"), rok);
        q.SetParam(QStringLiteral("mc"), mc);
        q.SetParam(QStringLiteral("dz"), dz);
        q.SetParam(QStringLiteral("zr"), zr);
        q.ExecQuery();
        return !q.Eof();
    } catch (const EFibError &e) {
        failed(q, "Nie udało się sprawdzić datowania karty:", e);
        return false;
    }
}
