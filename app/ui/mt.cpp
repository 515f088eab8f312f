#include "app/ui/mt.h"

#include "app/ui/appimages.h"
#include "app/ui/formmain.h"
#include "app/ui/kfactory.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "framework/ui/multiedit.h"
#include "framework/ui/veltragrid.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephdebug.h"
#include "services/db/fibdataset.h"
#include "services/ui/filtreditcolor.h"
#include "services/utils/veltrax.h"

#include <QCheckBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {
TMT *g_mt = nullptr;

const QString kID = QStringLiteral("ID");
}  // namespace

TMT *MT() { return g_mt; }
void SetMT(TMT *mt) { g_mt = mt; }

TMT::TMT(TXDorskPlus &x, TK_DB &dm, TK_Factory &kf, TKK &kk, QObject *parent)
    : QObject(parent), X(x), DM(dm), KF(kf), KK(kk)
{
    setUpColumns();
}

TMT::~TMT()
{
    if (g_mt == this)
        g_mt = nullptr;
}

void TMT::setUpColumns()
{
    DO_ST.FasBool(0, kID, QStringLiteral("ID"), false, 0);
    DO_ST.FasString(1, QStringLiteral("nazwa"), QStringLiteral("Stanowisko"), true, 200, 0, 0);
    DO_ST.FasString(2, QStringLiteral("grupa"), QStringLiteral("Grupa"), true, 150, 0, 0);
    DO_ST.FasString(3, QStringLiteral("kopis"), QStringLiteral("Opis"), true, 350, 0, 0);

    DO_K.FasInteger(0, kID, QStringLiteral("ID"), true, 30);
    DO_K.FasInteger(1, QStringLiteral("rok"), QStringLiteral("Rok"), false, 35);
    DO_K.FasInteger(2, QStringLiteral("mc"), QStringLiteral("Mc"), false, 30);
    DO_K.FasInteger(3, QStringLiteral("dz"), QStringLiteral("Dz"), false, 30);
    DO_K.FasInteger(4, QStringLiteral("zr"), QStringLiteral("ZR"), false, 30);
    DO_K.FasCalc(5, QStringLiteral("cCzas"), QStringLiteral("Datowanie"), vfString, true, 300, 0);
    DO_K.FasInteger(6, QStringLiteral("status"), QString(), true, 20);
    DO_K.F[6].Grid1.column_as_ico = true;
    DO_K.F[6].Grid1.Img = &ImageList_stan();
    DO_K.FasCalc(7, QStringLiteral("cStan"), QStringLiteral("Stan"), vfString, true, 100, 0);
    DO_K.FasString(8, QStringLiteral("user_d"), QStringLiteral("kartę dodał"), true, 200, 0, 0);
    DO_K.FasInteger(9, QStringLiteral("ok"), QString(), true, 20);
    DO_K.F[9].Grid1.column_as_ico = true;
    DO_K.F[9].Grid1.Img = &ImageList_status();
    DO_K.FasCalc(10, QStringLiteral("cStatus"), QStringLiteral("Status"), vfString, true, 100, 0);
    DO_K.FasString(11, QStringLiteral("user_z"), QStringLiteral("kartę zatwierdził"), true, 200, 0, 0);

    DO_EV.FasDateTime(0, QStringLiteral("czas"), QStringLiteral("Czas"), true);
    DO_EV.F[0].Grid1.width = 150;  // the whole "yyyy-mm-dd  hh:mm:ss"
    DO_EV.FasInteger(1, QStringLiteral("typ"), QString(), true, 20);
    DO_EV.F[1].Grid1.column_as_ico = true;
    DO_EV.F[1].Grid1.Img = &ImageList_ev();
    DO_EV.FasString(2, QStringLiteral("ev"), QStringLiteral("Zdarzenie / komentarz"), true, 300, 0, 0);
    DO_EV.FasString(3, QStringLiteral("dodal"), QStringLiteral("Pracownik"), true, 180, 0, 0);
}

QColor TMT::WholeYearColor() { return QColor(0xFF, 0xD5, 0xD5); }

void TMT::Build()
{
    DSA.DB = &DM.pFIBDatabase1;
    TForm_main &f = *form;

    DSA.CreateDS(1, [this](TFibDataSet *ds) { ds_scroll(ds); }, f.NXDBGrid_st, QStringLiteral("STANOWISKA"));
    DSA.ScrollTimerSet(1, [this](TFibDataSet *ds) { ds_TimeScroll(ds); }, 2);
    f.NXDBGrid_st->SetStyl(1, true);
    DO_ST.GridCreateColumns(*f.NXDBGrid_st);
    DO_ST.GridSetColumns(*f.NXDBGrid_st);

    DSA.CreateDS(2, TDataSetEvent(), f.NXDBGrid_k, QStringLiteral("KARTY"));
    DSA.DS(2)->OnCalcFields = [this](TFibDataSet &ds, int row) { dsk_calcfields(ds, row); };
    DSA.ScrollTimerSet(2, [this](TFibDataSet *ds) { dsk_TimeScroll(ds); }, 2);
    f.NXDBGrid_k->SetStyl(1, true);
    DO_K.GridCreateColumns(*f.NXDBGrid_k);
    DO_K.GridSetColumns(*f.NXDBGrid_k);

    DSA.CreateDS(3, [this](TFibDataSet *ds) { ev_scroll(ds); }, f.NXDBGrid_EV, QStringLiteral("KEV"));
    f.NXDBGrid_EV->SetStyl(1, true);
    DO_EV.GridCreateColumns(*f.NXDBGrid_EV);
    DO_EV.GridSetColumns(*f.NXDBGrid_EV);
    f.NXDBGrid_EV->horizontalHeader()->setStretchLastSection(true);
}

bool TMT::reload(int n, const TVeltraDataObject &DO, const QStringList &sql,
                 const QList<QPair<QString, QVariant>> &params)
{
    TFibDataSet *ds = DSA.DS(n);
    if (!ds)
        return false;
    ds->Close();
    ds->SelectSQL = sql;
    ds->ClearParams();
    for (const auto &p : params)
        ds->SetParam(p.first, p.second);
    DO.CreateCalcFields(*ds);
    try {
        ds->Open();
    } catch (const EFibError &e) {
        last_esql = sql.join(QLatin1Char('\n'));
        last_error = e.Message;
        X.D->PlainMessage(e.Message);
        return false;
    }
    DO.AfterOpenSetFormat(*ds);
    if (X.KDebug)
        X.KDebug->LogFIBDataSet(*ds, false);
    return true;
}

void TMT::ST_Get()
{
    TForm_main &f = *form;
    QStringList sql{QStringLiteral("select S.*,SL.fraza as Grupa from stanowiska S"),
                    QStringLiteral("left join zeph_dict SL on sl.id = S.id_g "), QStringLiteral("where S.id >0")};
    QList<QPair<QString, QVariant>> params;
    if (!f.CheckBox2->isChecked())
        sql << QStringLiteral("and S.arch = 0");
    if (!f.Edit1->text().isEmpty()) {
        sql << QStringLiteral("and upper(S.nazwa) containing upper(:fnazwa)");
        params.append({QStringLiteral("fnazwa"), f.Edit1->text()});
    }
    if (f.MultiFiltr1->filtr_on()) {
        sql << QStringLiteral("and S.id_g = :idg  ");
        params.append({QStringLiteral("idg"), f.MultiFiltr1->idd});
    }
    sql << QStringLiteral("order by upper(nazwa)");
    reload(1, DO_ST, sql, params);
    const TFibDataSet *ds = DSA.DS(1);
    FiltrEditColor(ds ? ds->RecordCount() : 0, f.Edit1);
}

void TMT::ds_scroll(TFibDataSet *)
{
    form->Label1->setText(DSA.FBN(1, QStringLiteral("nazwa")));
    form->Label2->setText(DSA.FBN(1, QStringLiteral("kopis")));
    KK.CS.id = DSA.ID(1);
    KK.CS.nazwa = DSA.FBN(1, QStringLiteral("nazwa"));
    KK.CS.grupa = DSA.FBN(1, QStringLiteral("grupa"));
    KK.CS.opis = DSA.FBN(1, QStringLiteral("kopis"));
}

void TMT::ds_TimeScroll(TFibDataSet *) { K_Get(); }

void TMT::K_Get()
{
    TForm_main &f = *form;
    QStringList sql{
        QStringLiteral("select K.* , u1.nazwisko ||' '||  u1.imie as user_d, u2.nazwisko ||' '||  u2.imie as user_z "
                       "from karty K"),
        QStringLiteral("left join zeph_users U1 on u1.id = K.id_u"),
        QStringLiteral("left join zeph_users U2 on u2.id = K.id_u_ok"), QStringLiteral("where id_sr =:idsr")};
    if (f.CheckBox1->isChecked())
        sql << QStringLiteral("and K.status=0");
    sql << QStringLiteral("and rok=:rok ");
    const int mc = f.SpinEdit2->value();
    if (mc != 0)
        sql << QStringLiteral(" and mc=:mc");
    sql << QStringLiteral("order by rok desc ,mc desc,dz desc, zr desc");
    QList<QPair<QString, QVariant>> params{{QStringLiteral("idsr"), DSA.ID(1)},
                                           {QStringLiteral("rok"), f.SpinEdit1->value()}};
    if (mc != 0)
        params.append({QStringLiteral("mc"), mc});

    QPalette pal = f.SpinEdit2->palette();
    pal.setColor(QPalette::Base, mc != 0 ? QColor(Qt::white) : WholeYearColor());
    f.SpinEdit2->setPalette(pal);

    reload(2, DO_K, sql, params);
    if (DSA.NoRecord(2))
        EV_Get();
}

void TMT::dsk_calcfields(TFibDataSet &DS, int row)
{
    const auto i = [&](const char *name) { return DS.FieldValue(row, QLatin1String(name)).toInt(); };
    DS.SetFieldValue(row, QStringLiteral("cStan"), TKK::GetStanName(i("status"), false));
    DS.SetFieldValue(row, QStringLiteral("cStatus"), TKK::GetStatusName(i("ok"), false));
    DS.SetFieldValue(row, QStringLiteral("cCzas"), CzasText(i("zr"), i("rok"), i("mc"), i("dz")));
}

QString TMT::CzasText(int zr, int rok, int mc, int dz)
{
    const QDate d(rok, mc, dz);
    return QStringLiteral(" Zm ") + QString::number(zr) + QStringLiteral("  ") + QString::number(rok)
           + QStringLiteral("  ") + Tmytime::MiesiacAsString(mc) + QStringLiteral("  ") + QString::number(dz)
           + QStringLiteral(" (") + (d.isValid() ? Tmytime::DateToDzienT(d) : QString()) + QLatin1Char(')');
}

void TMT::dsk_TimeScroll(TFibDataSet *)
{
    // An empty card list has already emptied the events (K_Get).
    if (!DSA.NoRecord(2))
        EV_Get();
}

void TMT::EV_Get()
{
    TForm_main &f = *form;
    QStringList sql{QStringLiteral("select E.* , u1.nazwisko ||' '||  u1.imie as dodal from KEV E  "),
                    QStringLiteral("left join zeph_users U1 on u1.id = E.id_user"),
                    QStringLiteral("where e.id_kk =:idkk")};
    QList<QPair<QString, QVariant>> params{{QStringLiteral("idkk"), DSA.ID(2)}};
    if (f.CheckBox3->isChecked())
        sql << QStringLiteral("and e.typ=4");
    if (f.MultiFiltr2->filtr_on()) {
        sql << QStringLiteral("and e.id_user=:idu");
        params.append({QStringLiteral("idu"), f.MultiFiltr2->idd});
    }
    sql << QStringLiteral("order by czas desc");
    reload(3, DO_EV, sql, params);
}

void TMT::ev_scroll(TFibDataSet *) { form->AdvMemo1->setPlainText(DSA.FBN(3, QStringLiteral("ev"))); }

// ---------------------------------------------------------------------------

bool TMT::loadConfiguration()
{
    try {
        KK.LoadFromDB(KK.CS.id, DM.pFIBQueryP1);
        return true;
    } catch (const EFibError &e) {
        X.D->OK_Stop(QStringLiteral("Nie można odczytać konfiguracji karty stanowiska <b>") + KK.CS.nazwa.toHtmlEscaped()
                     + QStringLiteral("</b><br>") + e.Message.toHtmlEscaped());
        return false;
    }
}

void TMT::ST_Edit(int mode)
{
    if (mode != 0 && DSA.NoRecord(1))
        return;
    const int id = KF.EdytorKarty(mode, DSA.ID(1));
    if (id > 0) {
        ST_Get();
        DSA.LocateId(1, id);
    }
}

void TMT::ST_Delete()
{
    if (DSA.NoRecord(1))
        return;
    const int id = DSA.ID(1);
    const QString name = DSA.FBN(1, QStringLiteral("nazwa"));
    if (DM.TestUEK(id)) {
        const QString head = QStringLiteral("do stanowiska ") + name
                             + QStringLiteral(" przypisane są karty kontrolne<br>usunięcie stanowiska jest "
                                              "jednoznaczne z usunieciem wszytskich kart<br>");
        if (!X.USR || X.USR->CU.profil != 1) {
            X.D->OK_Stop(head + QStringLiteral("<b>Tylko administrator moze wykonać tę operację</b> "));
            return;
        }
        if (!X.D->YesNo(head + QStringLiteral("<b>KONTYNUOWAĆ ??\?</b> "), true))
            return;
    }
    if (DSA.RecordDeleteProcedure(1, QStringLiteral("STANOWISKO_DELETE"), QStringLiteral("nazwa"), QString()))
        ST_Get();
}

void TMT::NowaKarta()
{
    if (DSA.NoRecord(1))
        return;
    const int zmian = DSA.FBNI(1, QStringLiteral("zmian"));
    if (KF.NowaKarta(DSA.ID(1), zmian) != 10)
        return;
    if (!loadConfiguration())
        return;
    const int id = KF.KartaVEdit(0, 0);
    if (id > 0) {
        K_Get();
        if (!DSA.LocateId(2, id))
            X.D->OK_Note(QStringLiteral("Dodana karta jest niewidoczna z powodu ustawienia filtrów !"));
    }
}

void TMT::EdycjaKarty()
{
    if (DSA.NoRecord(2))
        return;
    if (!loadConfiguration())
        return;
    const int id = KF.KartaVEdit(1, DSA.ID(2));
    if (id > 0) {
        K_Get();
        DSA.LocateId(2, id);
    }
}

void TMT::KorektaDatowania()
{
    if (DSA.NoRecord(2))
        return;
    const int id = DSA.ID(2);
    if (KF.KorektaDatowania(id, DSA.FBNI(1, QStringLiteral("zmian")))) {
        K_Get();
        DSA.LocateId(2, id);
    }
}

void TMT::K_Delete()
{
    if (DSA.NoRecord(2))
        return;
    if (DSA.RecordDeleteProcedure(2, QStringLiteral("karta_delete"), QStringLiteral("cCzas"), QString()))
        K_Get();
}

void TMT::NotatkaKarty()
{
    if (DSA.NoRecord(2))
        return;
    DM.CommentToLog(DSA.ID(2), DSA.ID(1));
    EV_Get();
}

void TMT::WydrukKarty()
{
    if (DSA.NoRecord(1))
        return;
    KF.KartaPrint(false);
}

void TMT::Analiza()
{
    if (DSA.NoRecord(1))
        return;
    KF.ShowAnaliza(1, QString());
}
