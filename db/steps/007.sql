-- Structure version 7: the rows an older database holds are made fit for
-- the keys of step 8 (a card belongs to a stored workstation, an event to a
-- stored card or to none). The keys come in a step of their own because
-- the database checks a new key against what is committed: rows deleted in
-- the key's own transaction would still count.
--
-- * An event of no card (a workstation's own, id_kk 0: no card has an id
--   below 1) gets id_kk NULL, which a key lets stand; its text, time, author
--   and workstation stay. A trigger turns the 0 a writer gives for "no card"
--   into NULL from now on, so writers keep passing 0.
-- * A card whose workstation is gone and an event whose card is gone are
--   removed: deleting the workstation or the card meant deleting them too
--   (STANOWISKO_DELETE, karta_delete), they were left only because two
--   stations' writes crossed, and no window, report or analysis reads them.
--   A note's photos go with it (kev_ad_fotografie). The checked backup made
--   before the update keeps them.
SET TERM ^ ;
UPDATE kev SET id_kk = NULL WHERE id_kk <= 0^
DELETE FROM karty K WHERE NOT EXISTS (SELECT 1 FROM stanowiska S WHERE S.id = K.id_sr)^
DELETE FROM kev E WHERE E.id_kk IS NOT NULL AND NOT EXISTS (SELECT 1 FROM karty K WHERE K.id = E.id_kk)^
CREATE TRIGGER kev_biu_bez_karty FOR kev ACTIVE BEFORE INSERT OR UPDATE POSITION 1 AS
BEGIN
  IF (NEW.id_kk <= 0) THEN NEW.id_kk = NULL;
END^
UPDATE kver SET nrv = 7 WHERE id = 1^
SET TERM ; ^
