-- Structure version 6: photos. A note on a card can carry JPEG photos and a
-- workstation a photo of its machine; they are kept in the plant's own
-- database (the picture table's layout), so every station sees them and a
-- backup carries them. idp names the owner's kind (1 a note of kev, 2 a
-- workstation), id1 the owner.
SET TERM ^ ;
CREATE TABLE fotografie (
  id           INTEGER NOT NULL,
  foto         BLOB SUB_TYPE 0 SEGMENT SIZE 16384,
  orgfilename  VARCHAR(255),
  rozmiar      INTEGER DEFAULT 0,
  idp          INTEGER DEFAULT 0,
  id1          INTEGER DEFAULT 0,
  CONSTRAINT pk_fotografie PRIMARY KEY (id)
)^
CREATE INDEX ix_fotografie_owner ON fotografie (idp, id1)^
CREATE GENERATOR gen_fotografie_id^
CREATE TRIGGER fotografie_bi FOR fotografie ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_fotografie_id, 1);
END^
-- A photo goes with its owner: a note deleted (with its card or its
-- workstation) or a workstation deleted leaves no photo behind.
CREATE TRIGGER kev_ad_fotografie FOR kev ACTIVE AFTER DELETE POSITION 0 AS
BEGIN
  DELETE FROM fotografie WHERE idp = 1 AND id1 = OLD.id;
END^
CREATE TRIGGER stanowiska_ad_fotografie FOR stanowiska ACTIVE AFTER DELETE POSITION 0 AS
BEGIN
  DELETE FROM fotografie WHERE idp = 2 AND id1 = OLD.id;
END^
UPDATE kver SET nrv = 6 WHERE id = 1^
SET TERM ; ^
