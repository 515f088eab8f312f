-- Picture database: one table of pictures.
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
SET TERM ; ^
