-- Orbanta database structure, version 4: a new database runs it and then
-- every step of steps/ (each brings the structure up by one version).
-- Character set WIN1250, SQL dialect 3. Ids come from generators through
-- before-insert triggers; a statement may still give an explicit id.

SET TERM ^ ;

-- Workstations with their card configuration -------------------------------
CREATE TABLE stanowiska (
  id      INTEGER NOT NULL,
  nazwa   VARCHAR(200),
  kopis   VARCHAR(200),
  id_g    INTEGER DEFAULT 0,
  karta   BLOB SUB_TYPE 0 SEGMENT SIZE 8192,
  zmian   INTEGER DEFAULT 1,
  arch    INTEGER DEFAULT 0,
  opis    VARCHAR(15000),
  opis2   VARCHAR(15000),
  CONSTRAINT pk_stanowiska PRIMARY KEY (id)
)^
CREATE INDEX ix_stanowiska_id_g ON stanowiska (id_g)^
CREATE GENERATOR gen_stanowiska_id^
CREATE TRIGGER stanowiska_bi FOR stanowiska ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_stanowiska_id, 1);
END^

-- Control cards: one per workstation, date and shift ------------------------
CREATE TABLE karty (
  id       INTEGER NOT NULL,
  id_sr    INTEGER NOT NULL,
  status   INTEGER DEFAULT 0,
  rok      INTEGER NOT NULL,
  mc       INTEGER NOT NULL,
  dz       INTEGER NOT NULL,
  zr       INTEGER NOT NULL,
  id_u     INTEGER DEFAULT 0,
  ok       INTEGER DEFAULT 0,
  id_u_ok  INTEGER DEFAULT 0,
  tpp      INTEGER DEFAULT 0,
  tpnp     INTEGER DEFAULT 0,
  tpz      INTEGER DEFAULT 0,
  tu       INTEGER DEFAULT 0,
  tawaria  INTEGER DEFAULT 0,
  tmp      INTEGER DEFAULT 0,
  la       INTEGER DEFAULT 0,
  lpz      INTEGER DEFAULT 0,
  iw       INTEGER DEFAULT 0,
  cc       DOUBLE PRECISION DEFAULT 0,
  tpracy   INTEGER DEFAULT 0,
  braki    INTEGER DEFAULT 0,
  krotnosc INTEGER DEFAULT 0,
  t1 INTEGER DEFAULT 0, t2 INTEGER DEFAULT 0, t3 INTEGER DEFAULT 0, t4 INTEGER DEFAULT 0,
  t5 INTEGER DEFAULT 0, t6 INTEGER DEFAULT 0, t7 INTEGER DEFAULT 0, t8 INTEGER DEFAULT 0,
  t9 INTEGER DEFAULT 0, t10 INTEGER DEFAULT 0, t11 INTEGER DEFAULT 0, t12 INTEGER DEFAULT 0,
  t13 INTEGER DEFAULT 0, t14 INTEGER DEFAULT 0, t15 INTEGER DEFAULT 0, t16 INTEGER DEFAULT 0,
  t17 INTEGER DEFAULT 0, t18 INTEGER DEFAULT 0, t19 INTEGER DEFAULT 0, t20 INTEGER DEFAULT 0,
  kb1 INTEGER DEFAULT 0, kb2 INTEGER DEFAULT 0, kb3 INTEGER DEFAULT 0, kb4 INTEGER DEFAULT 0,
  kb5 INTEGER DEFAULT 0, kb6 INTEGER DEFAULT 0, kb7 INTEGER DEFAULT 0, kb8 INTEGER DEFAULT 0,
  kb9 INTEGER DEFAULT 0, kb10 INTEGER DEFAULT 0,
  kbn1 INTEGER DEFAULT 0, kbn2 INTEGER DEFAULT 0, kbn3 INTEGER DEFAULT 0, kbn4 INTEGER DEFAULT 0,
  kbn5 INTEGER DEFAULT 0, kbn6 INTEGER DEFAULT 0, kbn7 INTEGER DEFAULT 0, kbn8 INTEGER DEFAULT 0,
  kbn9 INTEGER DEFAULT 0, kbn10 INTEGER DEFAULT 0,
  so1 INTEGER DEFAULT 0, so2 INTEGER DEFAULT 0, so3 INTEGER DEFAULT 0, so4 INTEGER DEFAULT 0,
  so5 INTEGER DEFAULT 0, so6 INTEGER DEFAULT 0, so7 INTEGER DEFAULT 0, so8 INTEGER DEFAULT 0,
  so9 INTEGER DEFAULT 0, so10 INTEGER DEFAULT 0,
  lka1 INTEGER DEFAULT 0, lka2 INTEGER DEFAULT 0, lka3 INTEGER DEFAULT 0, lka4 INTEGER DEFAULT 0,
  lka5 INTEGER DEFAULT 0, lka6 INTEGER DEFAULT 0, lka7 INTEGER DEFAULT 0, lka8 INTEGER DEFAULT 0,
  lka9 INTEGER DEFAULT 0, lka10 INTEGER DEFAULT 0,
  lkb1 INTEGER DEFAULT 0, lkb2 INTEGER DEFAULT 0, lkb3 INTEGER DEFAULT 0, lkb4 INTEGER DEFAULT 0,
  lkb5 INTEGER DEFAULT 0, lkb6 INTEGER DEFAULT 0, lkb7 INTEGER DEFAULT 0, lkb8 INTEGER DEFAULT 0,
  lkb9 INTEGER DEFAULT 0, lkb10 INTEGER DEFAULT 0,
  CONSTRAINT pk_karty PRIMARY KEY (id),
  -- also the index of the card lists and of the period sums
  CONSTRAINT uq_karty_datowanie UNIQUE (id_sr, rok, mc, dz, zr)
)^
CREATE GENERATOR gen_karty_id^
CREATE TRIGGER karty_bi FOR karty ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_karty_id, 1);
END^

-- Card events: history and notes --------------------------------------------
CREATE TABLE kev (
  id       INTEGER NOT NULL,
  czas     TIMESTAMP,
  mode     INTEGER DEFAULT 0,
  typ      INTEGER DEFAULT 0,
  id_kk    INTEGER DEFAULT 0,
  id_st    INTEGER DEFAULT 0,
  id_user  INTEGER DEFAULT 0,
  ev       VARCHAR(2000),
  CONSTRAINT pk_kev PRIMARY KEY (id)
)^
CREATE INDEX ix_kev_id_kk ON kev (id_kk, czas)^
CREATE INDEX ix_kev_id_st ON kev (id_st)^
CREATE GENERATOR gen_kev_id^
CREATE TRIGGER kev_bi FOR kev ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_kev_id, 1);
END^

-- Short lists of the "..." buttons (rows 1-4), Windows-1250 text, CR LF --------
CREATE TABLE spl (
  id     INTEGER NOT NULL,
  lista  BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
  CONSTRAINT pk_spl PRIMARY KEY (id)
)^

-- Framework system rows; row 3 holds the program settings as INI text ------
CREATE TABLE zeph_system (
  id   INTEGER NOT NULL,
  ini  BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
  CONSTRAINT pk_zeph_system PRIMARY KEY (id)
)^

-- Accounts -------------------------------------------------------------------
CREATE TABLE zeph_users (
  id        INTEGER NOT NULL,
  nazwisko  VARCHAR(100),
  imie      VARCHAR(100),
  funkcja   VARCHAR(100),
  wydzial   VARCHAR(200),
  pass      VARCHAR(200),
  passa     VARCHAR(200),
  status    INTEGER DEFAULT 0,
  profil    INTEGER DEFAULT 0,
  profiln   VARCHAR(100),
  u1 INTEGER DEFAULT 0, u2 INTEGER DEFAULT 0, u3 INTEGER DEFAULT 0, u4 INTEGER DEFAULT 0,
  u5 INTEGER DEFAULT 0, u6 INTEGER DEFAULT 0, u7 INTEGER DEFAULT 0, u8 INTEGER DEFAULT 0,
  u9 INTEGER DEFAULT 0, u10 INTEGER DEFAULT 0, u11 INTEGER DEFAULT 0, u12 INTEGER DEFAULT 0,
  u13 INTEGER DEFAULT 0, u14 INTEGER DEFAULT 0, u15 INTEGER DEFAULT 0, u16 INTEGER DEFAULT 0,
  u17 INTEGER DEFAULT 0, u18 INTEGER DEFAULT 0, u19 INTEGER DEFAULT 0, u20 INTEGER DEFAULT 0,
  u21 INTEGER DEFAULT 0, u22 INTEGER DEFAULT 0, u23 INTEGER DEFAULT 0, u24 INTEGER DEFAULT 0,
  u25 INTEGER DEFAULT 0, u26 INTEGER DEFAULT 0, u27 INTEGER DEFAULT 0, u28 INTEGER DEFAULT 0,
  u29 INTEGER DEFAULT 0, u30 INTEGER DEFAULT 0,
  k1        VARCHAR(200),
  k2        VARCHAR(200),
  CONSTRAINT pk_zeph_users PRIMARY KEY (id)
)^
CREATE GENERATOR gen_zeph_users_id^
CREATE TRIGGER zeph_users_bi FOR zeph_users ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_zeph_users_id, 1);
END^

-- Dictionaries ---------------------------------------------------------------
CREATE TABLE zeph_dict (
  id     INTEGER NOT NULL,
  typ    INTEGER DEFAULT 0,
  fraza  VARCHAR(250),
  kod    VARCHAR(50),
  uwagi  VARCHAR(1000),
  id_o   INTEGER DEFAULT 0,
  CONSTRAINT pk_zeph_dict PRIMARY KEY (id)
)^
CREATE INDEX ix_zeph_dict_typ ON zeph_dict (typ)^
CREATE GENERATOR gen_zeph_dict_id^
CREATE TRIGGER zeph_dict_bi FOR zeph_dict ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_zeph_dict_id, 1);
END^

CREATE TABLE slownik (
  id     INTEGER NOT NULL,
  typ    INTEGER DEFAULT 0,
  fraza  VARCHAR(250),
  CONSTRAINT pk_slownik PRIMARY KEY (id)
)^
CREATE INDEX ix_slownik_typ ON slownik (typ)^
CREATE GENERATOR gen_slownik_id^
CREATE TRIGGER slownik_bi FOR slownik ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_slownik_id, 1);
END^

CREATE TABLE sspec (
  id  INTEGER NOT NULL,
  sx  VARCHAR(8000),
  CONSTRAINT pk_sspec PRIMARY KEY (id)
)^
CREATE GENERATOR gen_sspec_id^
CREATE TRIGGER sspec_bi FOR sspec ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_sspec_id, 1);
END^

-- Application log --------------------------------------------------------------
CREATE TABLE log1 (
  id    INTEGER NOT NULL,
  czas  TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  te    INTEGER DEFAULT 0,
  usr   VARCHAR(50),
  ev    VARCHAR(200),
  CONSTRAINT pk_log1 PRIMARY KEY (id)
)^
CREATE GENERATOR gen_log1_id^
CREATE TRIGGER log1_bi FOR log1 ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_log1_id, 1);
  IF (NEW.czas IS NULL) THEN NEW.czas = CURRENT_TIMESTAMP;
END^

-- Personnel-based accounts -------------------------------------------------------
CREATE TABLE personel (
  id           INTEGER NOT NULL,
  nazwisko     VARCHAR(100),
  imie         VARCHAR(100),
  funkcja      VARCHAR(100),
  wydzial      VARCHAR(200),
  pass         VARCHAR(200),
  zablokowany  INTEGER DEFAULT 0,
  CONSTRAINT pk_personel PRIMARY KEY (id)
)^
CREATE GENERATOR gen_personel_id^
CREATE TRIGGER personel_bi FOR personel ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_personel_id, 1);
END^

CREATE TABLE uprawnienia (
  id       INTEGER NOT NULL,
  idusera  INTEGER DEFAULT 0,
  dkey     VARCHAR(60),
  pass2    VARCHAR(200),
  CONSTRAINT pk_uprawnienia PRIMARY KEY (id)
)^
CREATE INDEX ix_uprawnienia_idusera ON uprawnienia (idusera)^
CREATE GENERATOR gen_uprawnienia_id^
CREATE TRIGGER uprawnienia_bi FOR uprawnienia ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_uprawnienia_id, 1);
END^

-- Structure version and server time ----------------------------------------------
CREATE TABLE Kver (
  id   INTEGER NOT NULL,
  nrv  INTEGER,
  CONSTRAINT pk_kver PRIMARY KEY (id)
)^
CREATE VIEW czas_serwera (czas) AS SELECT CURRENT_TIMESTAMP FROM rdb$database^

-- Deleting cards and workstations ----------------------------------------------------
CREATE PROCEDURE karta_delete (p INTEGER) AS
BEGIN
  DELETE FROM kev WHERE id_kk = :p;
  DELETE FROM karty WHERE id = :p;
END^
CREATE PROCEDURE STANOWISKO_DELETE (p INTEGER) AS
BEGIN
  DELETE FROM kev WHERE id_kk IN (SELECT id FROM karty WHERE id_sr = :p);
  DELETE FROM kev WHERE id_st = :p;
  DELETE FROM karty WHERE id_sr = :p;
  DELETE FROM stanowiska WHERE id = :p;
END^

SET TERM ; ^

-- Rows the program expects ------------------------------------------------------------
INSERT INTO Kver (id, nrv) VALUES (1, 4);
INSERT INTO spl (id) VALUES (1);
INSERT INTO spl (id) VALUES (2);
INSERT INTO spl (id) VALUES (3);
INSERT INTO spl (id) VALUES (4);
