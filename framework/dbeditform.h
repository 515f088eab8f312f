#pragma once
// The database objects of an edit form: a query and a dataset on the given
// database, each with a transaction of its own (the query's writes, the
// dataset's reads).
#include "services/db/fibdataset.h"
#include "services/db/fibdb.h"

#include <QString>

class TDBEditForm {
public:
    // `sForm` and `inikey` name the form the objects belong to; the objects
    // are plain members, owned by whoever holds this.
    TDBEditForm(QObject *sForm, TFibDatabase *db, const QString &inikey = QString())
        : TRQ(db, TFibTrKind::Write), Q(db, &TRQ), TRDS(db, TFibTrKind::Read), DS(db, &TRDS)
    {
        Q_UNUSED(sForm);
        Q_UNUSED(inikey);
    }

    TFibTransaction TRQ;
    TFibQuery Q;
    TFibTransaction TRDS;
    TFibDataSet DS;
};
