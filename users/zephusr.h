#pragma once
// The login state: who is logged in, with which profile and which of the 30
// numbered permissions. Messages go to the messages interface it is given;
// the password dialog, the touch keypad and the user picker to the pickers
// interface; the user administration, the auto-login set-up and the user
// information screens are passed in as callbacks.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TXZephDebug;
class TZephConfig;
class TZephKomunikaty;
class TZephWybory;
class TZeph_Log;
class TmyFibDataBase;
class TZephIniFile;
class TRememberedPasswordStore;

// Settings of the user module.
struct TZeph_USR_SET {
    QString htmlInfo;
    bool close_em_pass = false;
    bool lcd = false;
    bool autologowanie = false;
    int lu_max = 0;
    std::array<QString, 31> lu_names;
    std::array<bool, 31> lu_mode{};
    int p_max = 0;
    std::array<QString, 21> p_names;
    std::array<QList<int>, 21> p_rights;  // 1..20: the usual rights of each profile (the program's own table)
    int w_sl = 0;
    bool profil_pomocniczo = false;
    bool wiecej_uprawnien = false;
};

// The logged-in user.
struct TZeph_USR_c {
    bool zalogowany = false;
    QString user;
    QString user2;
    QString usser_full;
    int id = 0;
    int profil = 0;  // counted from 1: 1 = Administrator
    std::array<bool, 31> uprawnienia{};
    std::array<bool, 5> uprawnienia_cb{};
    bool em_pass = false;
};

// The person returned by the last pick or lookup.
struct TZeph_usr_rtu {
    int id = 0;
    QString user;
    QString user2;
    QString usser_full;
    QString funkcja;
    QString wydzial;
    bool su = false;
};

struct TDorskAutoLogFile {
    bool use = false;
};

// The two parameter blocks of the user administration screen.
struct TZephUsersListParams {
    // first block
    QString wname;
    std::array<QString, 3> dictTexts;  // the department dictionary's three texts
    QString htmlInfo;
    int w_sl = 0;
    bool profil_pomocniczo = false;
    // second block
    int lu_max = 0;
    int p_max = 0;
    std::array<QString, 31> lu_names;  // 1..30
    std::array<bool, 31> lu_mode{};    // 1..30
    std::array<QString, 21> p_names;   // 1..20
    // 1..20: the usual rights of each profile, offered on choosing it.
    std::array<QList<int>, 21> p_rights;
};

class TZeph_Usr {
public:
    // `cfg`: the program's configuration (the emergency password, the current
    // profile, the tool query); `fib`: the statement routines, where failures
    // the login swallows are traced.
    TZeph_Usr(TZephConfig &cfg, TmyFibDataBase &fib);
    ~TZeph_Usr();
    TZeph_Usr(const TZeph_Usr &) = delete;
    TZeph_Usr &operator=(const TZeph_Usr &) = delete;

    TZephConfig &CFG;
    TmyFibDataBase &Fib;
    // Set by the program (null: nothing shown, every question cancelled;
    // logins with a special password written to the warning stream).
    TZephKomunikaty *Komunikaty = nullptr;
    TZephWybory *Wybory = nullptr;
    TZeph_Log *Log = nullptr;
    TXZephDebug *Debug = nullptr;
    TZeph_USR_SET uset;
    TZeph_USR_c CU;
    TZeph_usr_rtu RU;
    TDorskAutoLogFile autologfile;
    bool Fofautologfile = false;
    // Called with the user id after every successful table login.
    std::function<void(int)> OnLoginEvent;

    // --- Screens (callbacks; an unset one answers as if cancelled) ---
    std::function<int(const TZephUsersListParams &)> UsersListScreen;
    // The screen that sets the remembered password; it stores it in `store`.
    std::function<void(bool autologowanie, TRememberedPasswordStore *store)> AutoLoginScreen;
    std::function<void(int id)> UserInfoScreen;
    // The three texts of dictionary `nr` (for the administration screen).
    std::function<std::array<QString, 3>(int nr)> DictionaryTexts;

    // --- Secrets ---
    // The service password (accepted even with close_em_pass). The emergency
    // password is CFG.S.a_pass. Both may also be given as Argon2id hashes.
    QString ServicePassword;
    static QString DefaultServicePassword();
    static QString DefaultEmergencyPassword();
    // Whether the server settings file set each special password. One it did
    // not set is the built-in default, which is published: it is accepted only
    // while the database has no active account (a new plant's first start).
    bool ServicePasswordSet = false;
    bool EmergencyPasswordSet = false;
    // Reads both special passwords from section "sql" of the server settings
    // file (keys "s_pass" and "a_pass"); missing keys keep the current values.
    void ReadPasswordSettings(const TZephIniFile &serwerIni);
    // Where the password for automatic login is remembered (not owned).
    void SetPasswordStore(TRememberedPasswordStore *store) { m_store = store; }
    TRememberedPasswordStore *PasswordStore() const { return m_store; }

    // --- Operations ---
    bool logowanie(bool aLogowanie);
    bool logowanie_s(const QString &pass);  // a database failure of the login statement throws EFibError
    void wyloguj();
    bool TU(int nr, bool profil1_full);
    bool TUNR(int nr) const;
    void AddU(int nr, const QString &aName, bool UO);
    int UserGet(const QString &w_name, const QString &sql);
    int UserGetDSQLS(const QString &w_name, const QString &sql0, const QString &sql1, const QString &aCheckName);
    QString GetUserNameOnID(int id);  // a database failure throws EFibError
    int UsersList(const QString &wname, bool editmode);
    void AutoLoginSet();
    void UserInfo(int id);

    // The remembered password (empty when there is none).
    QString RememberedPassword();

    // The two stop messages of a failed login.
    static QString WrongPasswordText() { return QStringLiteral("Hasło nieprawidłowe ! "); }
    static QString WrongAutoLoginText();
    static QString NoRightsText() { return QStringLiteral("Nie masz uprawnień !!! "); }

private:
    struct SpecialAttempt {
        QString name;    // "Hasło SPEC", "Hasło AWARYJNE"; empty: not a special password
        QString refusal; // why it is not accepted; empty: accepted
    };
    SpecialAttempt specialAttempt(const QString &upperEntry);
    bool noActiveAccount();
    void grantSpecial(const QString &name);
    void logSpecial(const SpecialAttempt &a);
    bool tableLogin(const QString &entry);
    void loadRights(int id);
    void fullGrant();
    int pickUser(const QString &w_name, const QString &sql0, const QString &sql1, const QString &checkName,
                 bool check);
    void stop(const QString &text);

    TRememberedPasswordStore *m_store = nullptr;
};
