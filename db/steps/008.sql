-- Structure version 8: a card belongs to a stored workstation and an event
-- to a stored card or to none (id_kk NULL, step 7), kept so by the database
-- itself. Before, a card stored for a workstation another station was
-- deleting at that moment, or an event for a card being deleted, outlived
-- its owner where no window shows it; now that write is refused.
-- ON DELETE CASCADE is what the delete procedures do; they keep their own
-- deletes (a workstation's events of no card go through id_st, which has no
-- key) and work unchanged.
ALTER TABLE karty ADD CONSTRAINT fk_karty_stanowisko FOREIGN KEY (id_sr) REFERENCES stanowiska (id)
  ON DELETE CASCADE USING INDEX fk_karty_stanowisko;
ALTER TABLE kev ADD CONSTRAINT fk_kev_karta FOREIGN KEY (id_kk) REFERENCES karty (id)
  ON DELETE CASCADE USING INDEX fk_kev_karta;
-- The card list reads a workstation's cards newest first (rok, mc, dz, zr
-- descending); the ascending unique index makes the server sort them.
CREATE DESCENDING INDEX ix_karty_lista ON karty (id_sr, rok, mc, dz, zr);
UPDATE kver SET nrv = 8 WHERE id = 1;
