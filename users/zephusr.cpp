/*
 * Logs a user in and keeps the login state in CU, with the profile mirrored into CFG.CS. logowanie
 * gets an entry from the remembered password, the touch keypad or the password dialog and hands it
 * to logowanie_s. logowanie_s first tries the two special passwords through specialAttempt and
 * then the hashed passwords of active accounts through tableLogin, which loads the rights with
 * loadRights. Every read uses the shared tool query CFG.DB.TOOLIBQ and rolls its transaction back
 * afterwards, so the next statement finds it idle. Picks and lookups of other people fill RU and
 * leave CU untouched.
 */
#include "users/zephusr.h"

#include "services/config/zephconfig.h"
#include "services/config/zephdebug.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "services/log/zephlog.h"
#include "services/db/fibdb.h"
#include "services/db/myfibdatabase.h"
#include "services/utils/veltrax.h"
#include "services/utils/win1250.h"
#include "users/passhash.h"
#include "users/passwordstore.h"
#include "users/useraccounts.h"

#include <QDateTime>
#include <QDebug>

namespace {

const char *kUsersTable = "zeph_users";
// Section and keys of the server settings file that ReadPasswordSettings reads.
const char *kSettingsSection = "sql";
const char *kServicePasswordKey = "s_pass";
const char *kEmergencyPasswordKey = "a_pass";

// Starts a statement on the shared tool query the usual way.
void begin(TFibQuery &q, const QString &sql)
{
    q.Restart({sql}, TFibTrKind::Read);
}

TFibQuery &toolQuery(TZephConfig &cfg)
{
    if (!cfg.DB.TOOLIBQ || !cfg.DB.TOOLIBQ->Transaction)
        throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
    return *cfg.DB.TOOLIBQ;
}

QString text(const TFibQuery &q, const char *column)
{
    return q.FieldValue(QLatin1String(column)).toString();
}

// A special password: the setting may hold the text itself or its hash.
bool specialMatches(const QString &secret, const QString &upperEntry)
{
    // An empty setting never matches, so an unset special password cannot be entered as an empty
    // text.
    if (secret.isEmpty())
        return false;
    // The entry arrives upper-cased, so a hashed setting only matches if it is the hash of the
    // upper-case text. A plain setting is upper-cased too, so a setting of "abc" matches a typed
    // "abc" or "ABC".
    if (passhash::IsHash(secret))
        return passhash::Matches(secret, upperEntry);
    return upperEntry == secret.toUpper();
}

}  // namespace

// ServicePassword starts as the built-in default and ServicePasswordSet stays false until
// ReadPasswordSettings finds the key.
TZeph_Usr::TZeph_Usr(TZephConfig &cfg, TmyFibDataBase &fib)
    : CFG(cfg), Fib(fib), ServicePassword(DefaultServicePassword())
{
}

TZeph_Usr::~TZeph_Usr() = default;

QString TZeph_Usr::DefaultServicePassword()
{
    return QStringLiteral("WRZOSIEC");
}

QString TZeph_Usr::DefaultEmergencyPassword()
{
    return QStringLiteral("m4rt9kq2z");
}

QString TZeph_Usr::WrongAutoLoginText()
{
    return QStringLiteral(
        "<b>Nieprawidłowe Hasło AutoLogowania</b><br><br>Załączyłeś opcję automatycznego logowania za pomocą hasła "
        "zapamiętanego w ustawieniach programu<br>To hasło jest <b>nieprawidłowe</b> Zaloguj się swoim hasłem<br>potem "
        "wprowadź poprawne hasło albo wyłącz autologowanie");
}

// Only a key that is present replaces the value and sets the flag. Nothing here clears a flag once
// it is set. The emergency password is kept in CFG.S.a_pass, not in a member.
void TZeph_Usr::ReadPasswordSettings(const TZephIniFile &ini)
{
    const QString section = QLatin1String(kSettingsSection);
    if (ini.ValueExists(section, QLatin1String(kServicePasswordKey))) {
        ServicePassword = ini.ReadString(section, QLatin1String(kServicePasswordKey), ServicePassword);
        ServicePasswordSet = true;
    }
    if (ini.ValueExists(section, QLatin1String(kEmergencyPasswordKey))) {
        CFG.S.a_pass = ini.ReadString(section, QLatin1String(kEmergencyPasswordKey), CFG.S.a_pass);
        EmergencyPasswordSet = true;
    }
}

// Without Komunikaty the message is dropped and the caller carries on.
void TZeph_Usr::stop(const QString &t)
{
    if (Komunikaty)
        Komunikaty->OK_Stop(t);
}

// ---------------------------------------------------------------------------

bool TZeph_Usr::logowanie(bool aLogowanie)
{
    // The remembered password is used only when the caller asks for a login and auto-login is on.
    // Without Wybory the entry stays empty, so logowanie_s fails.
    const bool automatic = aLogowanie && uset.autologowanie;
    QString pass;
    if (automatic)
        pass = RememberedPassword();
    else if (!Wybory)
        pass.clear();
    else if (uset.lcd)
        pass = Wybory->LCDKey(QStringLiteral("Podaj Hasło"), true);
    else
        pass = Wybory->GetPassword(QString(), QString());

    const bool ok = logowanie_s(pass);
    if (!ok) {
        stop(WrongPasswordText());
        // A wrong remembered password shows both messages and then asks once by hand. This call
        // still returns false, the result of the automatic attempt.
        if (automatic) {
            stop(WrongAutoLoginText());
            logowanie(false);
        } else {
            wyloguj();
            CFG.CS.profil_c_id = 0;
            CFG.CS.profil_c_name.clear();
        }
    }
    return ok;
}

bool TZeph_Usr::logowanie_s(const QString &pass)
{
    const QString entry = TmyStr::BezSpacjiZLewej(pass);
    // An empty entry fails before any special check or database read.
    if (entry.isEmpty())
        return false;
    const SpecialAttempt special = specialAttempt(entry.toUpper());
    // An accepted special password logs in without the table, and OnLoginEvent is not called for
    // it.
    if (!special.name.isEmpty() && special.refusal.isEmpty()) {
        grantSpecial(special.name);
        logSpecial(special);
        return true;
    }
    // A special password refused may still be someone's own: the table
    // decides, and only an entry that logs nobody in is logged as an attempt.
    bool ok = false;
    // A refused special attempt is still logged when the table read throws, before the error is
    // passed on.
    try {
        ok = tableLogin(entry);
    } catch (const EFibError &) {
        if (!special.name.isEmpty())
            logSpecial(special);
        throw;
    }
    if (!ok) {
        if (!special.name.isEmpty())
            logSpecial(special);
        return false;
    }
    if (OnLoginEvent)
        OnLoginEvent(CU.id);
    return true;
}

TZeph_Usr::SpecialAttempt TZeph_Usr::specialAttempt(const QString &upperEntry)
{
    const QString notSet = QStringLiteral("w bazie są konta, a serwer.ini nie ustawia tego hasła");
    SpecialAttempt a;
    bool set = false;
    // The service password is checked first, so a text that matches both is treated as the service
    // password. close_em_pass refuses only the emergency branch.
    if (specialMatches(ServicePassword, upperEntry)) {
        a.name = QStringLiteral("Hasło SPEC");
        set = ServicePasswordSet;
    } else if (specialMatches(CFG.S.a_pass, upperEntry)) {
        a.name = QStringLiteral("Hasło AWARYJNE");
        set = EmergencyPasswordSet;
        if (uset.close_em_pass) {
            a.refusal = QStringLiteral("hasło awaryjne jest wyłączone");
            return a;
        }
    } else if (ServicePasswordSet && specialMatches(DefaultServicePassword(), upperEntry)) {
        // The published default after serwer.ini replaced it: an attempt worth a trace.
        a.name = QStringLiteral("Hasło SPEC");
        a.refusal = QStringLiteral("wbudowane hasło zastąpione w serwer.ini");
        return a;
    } else if (EmergencyPasswordSet && specialMatches(DefaultEmergencyPassword(), upperEntry)) {
        a.name = QStringLiteral("Hasło AWARYJNE");
        a.refusal = QStringLiteral("wbudowane hasło zastąpione w serwer.ini");
        return a;
    } else {
        return a;
    }
    // The database is asked only for a password serwer.ini did not set. Example: on a new plant
    // with no keys and no active account, the built-in password is accepted. Once one active
    // account exists, it is refused with notSet.
    if (!set && !noActiveAccount())
        a.refusal = notSet;
    return a;
}

// True only when the database answers that it has no active account: a
// database that cannot be asked does not open the built-in passwords.
bool TZeph_Usr::noActiveAccount()
{
    // Checks the tool query itself, not through toolQuery, so a missing connection is caught here
    // and answered as "accounts exist".
    TFibQuery *q = CFG.DB.TOOLIBQ;
    try {
        if (!q || !q->Transaction)
            throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
        begin(*q, QStringLiteral("select first 1 id from ") + QLatin1String(kUsersTable)
                      + QStringLiteral(" where status=0"));
        q->ExecQuery();
        // After "first 1", Eof means not even one active row.
        const bool none = q->Eof();
        q->Close();
        q->Transaction->Rollback();
        return none;
    } catch (const EFibError &e) {
        if (q && q->Transaction)
            q->Transaction->Rollback();
        Fib.Trace(QStringLiteral("Sprawdzenie kont przed hasłem specjalnym"), e);
        return false;
    }
}

void TZeph_Usr::logSpecial(const SpecialAttempt &a)
{
    QString host = CFG.A.Computer_Name;
    // Falls back to the network name when the configuration has no computer name; at most 60
    // characters go into the text.
    if (host.isEmpty())
        host = Tmysystem::GetNetworkName();
    const QString text = QStringLiteral("%1: %2; komputer %3, %4")
                             .arg(a.name,
                                  a.refusal.isEmpty() ? QStringLiteral("zalogowano")
                                                      : QStringLiteral("odrzucone (") + a.refusal + QLatin1Char(')'),
                                  host.left(60), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (Debug)
        Debug->SMessageTime(text, false);
    // The warning stream is used when there is no Log or DoLogu1 reports failure.
    if (!Log || !Log->DoLogu1(TZeph_Log::kSpecialLogin, a.name, text))
        qWarning().noquote() << text;
}

void TZeph_Usr::grantSpecial(const QString &name)
{
    CU.zalogowany = true;
    CU.user = name;
    CU.user2 = name;
    CU.usser_full = name;
    // The rights come from fullGrant; rights 1..4 of uprawnienia_cb are then cleared, and em_pass
    // marks the special login.
    fullGrant();
    for (int n = 1; n <= 4; ++n)
        CU.uprawnienia_cb[size_t(n)] = false;
    CU.profil = 1;
    CFG.CS.profil_c_id = 1;
    CU.em_pass = true;
}

bool TZeph_Usr::tableLogin(const QString &entry)
{
    struct Account {
        int id;
        QString pass, passa, nazwisko, imie, funkcja, wydzial;
    };
    // Hashes cannot be compared in SQL: the active accounts are read and the
    // entry is checked here, in id order, so the first account wins.
    QList<Account> accounts;
    // All active accounts are read and the read is rolled back before matching, so a rehash can
    // write in a unit of work of its own.
    TFibQuery &q = toolQuery(CFG);
    try {
        begin(q, QStringLiteral("select id, pass, passa, nazwisko, imie, funkcja, wydzial from ")
                     + QLatin1String(kUsersTable) + QStringLiteral(" where status=0 order by id"));
        q.ExecQuery();
        while (!q.Eof()) {
            accounts.append({q.AsInteger(QStringLiteral("id")), text(q, "pass"), text(q, "passa"), text(q, "nazwisko"),
                             text(q, "imie"), text(q, "funkcja"), text(q, "wydzial")});
            q.Next();
        }
        q.Transaction->Rollback();
    } catch (const EFibError &) {
        q.Transaction->Rollback();
        throw;
    }

    const Account *found = nullptr;
    QString column, stored;
    bool wasPlain = false;
    for (const Account &a : accounts) {
        // pass is tried before passa for each account. The first account in id order that matches
        // either one wins, and wasPlain comes from the call that matched.
        if (passhash::Matches(a.pass, entry, &wasPlain)) {
            column = QStringLiteral("pass");
            stored = a.pass;
        } else if (passhash::Matches(a.passa, entry, &wasPlain)) {
            column = QStringLiteral("passa");
            stored = a.passa;
        } else {
            continue;
        }
        found = &a;
        break;
    }
    // No match leaves the logged-out state from wyloguj.
    if (!found || found->id == 0) {
        wyloguj();
        return false;
    }

    // A password still kept as typed, or hashed with weaker settings, is
    // stored again as a hash now that the entry is known to be right.
    if (wasPlain || passhash::NeedsRehash(stored)) {
        const QString h = passhash::Hash(entry);
        // A failed hash or write is only traced; the login still succeeds with the password left
        // as stored.
        try {
            if (h.isEmpty())
                throw EFibError(QStringLiteral("Nie udało się utworzyć skrótu hasła"));
            TFibUnitOfWork uow(*q.Transaction->DefaultDatabase);
            TUserAccounts::SetPasswordHash(uow, found->id, column, h);
            uow.Commit();
        } catch (const EFibError &e) {
            Fib.Trace(QStringLiteral("Zapis skrótu hasła konta %1").arg(found->id), e);
        }
    }

    CU.zalogowany = true;
    CU.id = found->id;
    CU.user = found->nazwisko;
    // Example: nazwisko "X", imie "Y", funkcja "F", wydzial "W" give user2 "X Y" and usser_full "X
    // Y  F W".
    CU.user2 = found->nazwisko + QLatin1Char(' ') + found->imie;
    CU.usser_full = CU.user2 + QStringLiteral("  ") + found->funkcja + QLatin1Char(' ') + found->wydzial;
    loadRights(found->id);
    CU.em_pass = false;
    return true;
}

void TZeph_Usr::loadRights(int id)
{
    TFibQuery *q = CFG.DB.TOOLIBQ;
    try {
        if (!q)
            throw EFibError(QStringLiteral("Brak połączenia z bazą danych"));
        begin(*q, QStringLiteral("select *  from zeph_users where id = :id "));
        q->SetParam(QStringLiteral("id"), id);
        q->ExecQuery();
        if (q->Eof())
            throw EFibError(QStringLiteral("Brak konta %1").arg(id));
        // The table counts profiles from 0 and CU from 1: a stored 0 becomes profile 1, the
        // administrator. fullGrant then replaces the u1..u30 flags just read.
        const int profil = q->AsInteger(QStringLiteral("profil")) + 1;
        std::array<bool, 31> rights{};
        for (int n = 1; n <= 30; ++n)
            rights[size_t(n)] = q->FieldByName(QStringLiteral("u%1").arg(n)).toInt() != 0;
        CU.profil = profil;
        for (int n = 1; n <= 30; ++n)
            CU.uprawnienia[size_t(n)] = rights[size_t(n)];
        CFG.CS.profil_c_id = profil;
        // A name is looked up only for profiles 1..20; any other profile gets an empty name.
        CFG.CS.profil_c_name = profil >= 1 && profil <= 20 ? uset.p_names[size_t(profil)] : QString();
        if (profil == 1)
            fullGrant();
    } catch (const EFibError &e) {
        // Any failure, including a missing account, leaves no rights and profile 0; the error is
        // traced, not thrown.
        if (q && q->Transaction)
            q->Transaction->Rollback();
        Fib.Trace(QStringLiteral("Uprawnienia konta %1").arg(id), e);
        for (int n = 1; n <= 30; ++n)
            CU.uprawnienia[size_t(n)] = false;
        // No rights also means no profile: a profile left from an earlier
        // login must not grant the administrator's rights.
        CU.profil = 0;
        CFG.CS.profil_c_id = 0;
        CFG.CS.profil_c_name.clear();
    }
}

// Grants every right whose lu_mode is false. wyloguj gives exactly the lu_mode rights, so the two
// sets are complements. Example: lu_mode[5] true gives u5 while logged out and withholds it from
// the administrator.
void TZeph_Usr::fullGrant()
{
    for (int n = 1; n <= 30; ++n)
        CU.uprawnienia[size_t(n)] = !uset.lu_mode[size_t(n)];
}

void TZeph_Usr::wyloguj()
{
    // Resets CU and the mirrored profile. Rights 1..30 are set to the logged-out set from lu_mode,
    // not to all false.
    CU.id = 0;
    CU.profil = 0;
    CU.zalogowany = false;
    CU.user.clear();
    CU.user2.clear();
    CU.usser_full.clear();
    CFG.CS.profil_c_name.clear();
    // The mirrored profile number says nobody is logged in, too.
    CFG.CS.profil_c_id = 0;
    for (int n = 1; n <= 30; ++n)
        CU.uprawnienia[size_t(n)] = uset.lu_mode[size_t(n)];
    for (int n = 1; n <= 4; ++n)
        CU.uprawnienia_cb[size_t(n)] = false;
}

bool TZeph_Usr::TU(int nr, bool profil1_full)
{
    // With nobody logged in, a manual login is asked for first; a failed one answers false with no
    // further message.
    if (!CU.zalogowany && !logowanie(false))
        return false;
    // profil1_full lets profile 1 pass whatever flag nr holds. Otherwise the flag decides, and a
    // refusal shows the no-rights message.
    if ((profil1_full && CU.profil == 1) || TUNR(nr))
        return true;
    stop(NoRightsText());
    return false;
}

bool TZeph_Usr::TUNR(int nr) const
{
    // Numbers outside 0..30 are refused. No loop here sets index 0, so nr 0 gives its default,
    // false.
    return nr >= 0 && nr <= 30 && CU.uprawnienia[size_t(nr)];
}

void TZeph_Usr::AddU(int nr, const QString &aName, bool UO)
{
    // Out-of-range numbers are ignored. UO becomes lu_mode: true means the right is held while
    // logged out and withheld by fullGrant.
    if (nr < 0 || nr > 30)
        return;
    uset.lu_names[size_t(nr)] = aName;
    uset.lu_mode[size_t(nr)] = UO;
}

// ---------------------------------------------------------------------------

int TZeph_Usr::pickUser(const QString &w_name, const QString &sql0, const QString &sql1, const QString &checkName,
                        bool check)
{
    if (!Wybory)
        return 0;
    // Only a positive id fills RU; a cancel or 0 leaves RU as it was. user2 uses at most 255
    // characters of t1.
    const TZephUserPick p = Wybory->UserPick(CFG.DB.BaseDataBase, w_name, sql0, sql1, checkName, check);
    if (p.id > 0) {
        RU.user = p.t1;
        RU.user2 = p.t1.left(255) + QLatin1Char(' ') + p.t2;
        RU.usser_full = p.t3;
        RU.id = p.id;
    }
    return p.id;
}

int TZeph_Usr::UserGet(const QString &w_name, const QString &sql)
{
    return pickUser(w_name, sql, QString(), QString(), false);
}

int TZeph_Usr::UserGetDSQLS(const QString &w_name, const QString &sql0, const QString &sql1,
                            const QString &aCheckName)
{
    return pickUser(w_name, sql0, sql1, aCheckName, true);
}

QString TZeph_Usr::GetUserNameOnID(int id)
{
    TFibQuery &q = toolQuery(CFG);
    try {
        // The row fills RU, with usser_full cleared, and the result is "surname first name". A
        // failed statement rolls back and throws.
        begin(q, QStringLiteral("select nazwisko,imie,funkcja,wydzial from zeph_users where id=:id"));
        q.SetParam(QStringLiteral("id"), id);
        q.ExecQuery();
    } catch (const EFibError &) {
        q.Transaction->Rollback();
        throw;
    }
    const QString nazwisko = text(q, "nazwisko");
    const QString result = nazwisko + QLatin1Char(' ') + text(q, "imie");
    RU.user = nazwisko;
    RU.user2 = result;
    RU.usser_full.clear();
    RU.id = id;
    RU.funkcja = text(q, "funkcja");
    RU.wydzial = text(q, "wydzial");
    return result;
}

int TZeph_Usr::UsersList(const QString &wname, bool /*editmode*/)
{
    if (!UsersListScreen)
        return 0;
    // Copies the module settings into the screen's parameters, indices 1..30 and 1..20 only.
    // editmode is not passed on.
    TZephUsersListParams p;
    p.wname = wname;
    if (DictionaryTexts)
        p.dictTexts = DictionaryTexts(uset.w_sl);
    p.htmlInfo = uset.htmlInfo;
    p.w_sl = uset.w_sl;
    p.profil_pomocniczo = uset.profil_pomocniczo;
    p.lu_max = uset.lu_max;
    p.p_max = uset.p_max;
    for (int n = 1; n <= 30; ++n) {
        p.lu_names[size_t(n)] = uset.lu_names[size_t(n)];
        p.lu_mode[size_t(n)] = uset.lu_mode[size_t(n)];
    }
    for (int n = 1; n <= 20; ++n) {
        p.p_names[size_t(n)] = uset.p_names[size_t(n)];
        p.p_rights[size_t(n)] = uset.p_rights[size_t(n)];
    }
    return UsersListScreen(p);
}

void TZeph_Usr::AutoLoginSet()
{
    if (AutoLoginScreen)
        AutoLoginScreen(uset.autologowanie, m_store);
}

void TZeph_Usr::UserInfo(int id)
{
    if (UserInfoScreen)
        UserInfoScreen(id);
}

QString TZeph_Usr::RememberedPassword()
{
    // The store wins when it returns a non-empty password; otherwise the old settings file is
    // read.
    if (m_store) {
        const QString p = m_store->Read();
        if (!p.isEmpty())
            return p;
    }
    // A settings file from an older installation may still hold the password
    // (Base64 under "dxsk"); it moves into the keychain and leaves the file.
    TZephIniFile *ini = CFG.A.AppIniFile.get();
    const QString section = QStringLiteral("spec_sys_set");
    const QString key = QStringLiteral("dxsk");
    if (!ini || !ini->ValueExists(section, key))
        return QString();
    const QByteArray b64 = TmyStr::BezSpacjiZPrawej(ini->ReadString(section, key, QString())).toLatin1();
    // A length that is not a multiple of 4, or any decoding error, answers "no password" and
    // leaves the key in place.
    if (b64.size() % 4 != 0)
        return QString();
    const auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QString password = FromWin1250(*decoded);
    // The key is deleted only after the store accepts the password. Without a store, it stays and
    // is decoded again on every call.
    if (m_store && m_store->Write(password))
        ini->DeleteKey(section, key);
    return password;
}
