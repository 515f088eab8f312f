-- Structure version 5: no minute, quantity, defect count or cycle time of a
-- card may be negative. Cards stored before keep their values (the database
-- does not check rows it already holds); the check before approval names a
-- negative one.
ALTER TABLE karty ADD CONSTRAINT ck_karty_nieujemne CHECK (
  tpp >= 0 AND tpnp >= 0 AND tpz >= 0 AND tu >= 0 AND tawaria >= 0 AND tmp >= 0 AND
  la >= 0 AND lpz >= 0 AND iw >= 0 AND cc >= 0 AND tpracy >= 0 AND braki >= 0 AND krotnosc >= 0 AND
  t1 >= 0 AND t2 >= 0 AND t3 >= 0 AND t4 >= 0 AND t5 >= 0 AND t6 >= 0 AND t7 >= 0 AND t8 >= 0 AND
  t9 >= 0 AND t10 >= 0 AND t11 >= 0 AND t12 >= 0 AND t13 >= 0 AND t14 >= 0 AND t15 >= 0 AND
  t16 >= 0 AND t17 >= 0 AND t18 >= 0 AND t19 >= 0 AND t20 >= 0 AND
  kb1 >= 0 AND kb2 >= 0 AND kb3 >= 0 AND kb4 >= 0 AND kb5 >= 0 AND kb6 >= 0 AND kb7 >= 0 AND
  kb8 >= 0 AND kb9 >= 0 AND kb10 >= 0 AND
  kbn1 >= 0 AND kbn2 >= 0 AND kbn3 >= 0 AND kbn4 >= 0 AND kbn5 >= 0 AND kbn6 >= 0 AND kbn7 >= 0 AND
  kbn8 >= 0 AND kbn9 >= 0 AND kbn10 >= 0);
UPDATE kver SET nrv = 5 WHERE id = 1;
