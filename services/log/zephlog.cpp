#include "services/log/zephlog.h"

#include "services/db/fibdb.h"

bool TZeph_Log::DoLogu1(int typ, const QString &user, const QString &ev)
{
    if (!DB || !DB->Connected())
        return false;
    try {
        TFibUnitOfWork uow(*DB);
        TFibQuery q(uow);
        q.SQL = QStringList{QStringLiteral("Insert into log1 ( te,usr,ev) Values ( :te,:usr,:ev)")};
        q.SetParam(QStringLiteral("te"), typ);
        q.SetParam(QStringLiteral("usr"), user.left(50));
        q.SetParam(QStringLiteral("ev"), ev.left(200));
        q.ExecQuery();
        q.Close();
        uow.Commit();
        return true;
    } catch (const EFibError &) {
        return false;
    }
}
