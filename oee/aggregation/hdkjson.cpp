/*
 * Writes one THD_K as a JSON object through TJsonOut, field after field in the header's order.
 * Every beginObject or beginArray here has a matching end, so the writer's nesting comes back to
 * where it started. The engine's figures go through OEEEngineToJson under "OEE".
 */
#include "oee/aggregation/hdkjson.h"

#include "oee/aggregation/hdk.h"

void HDKToJson(TJsonOut &j, const THD_K &hd, const char *key)
{
    j.beginObject(key)
        .value("produkt_brutto", hd.produkt_brutto)
        .value("produkt_netto", hd.produkt_netto)
        .value("ccp", hd.ccp)
        .value("czas_cyklu", hd.czas_cyklu)
        .value("ile_awarii", hd.ile_awarii)
        .value("ile_pz", hd.ile_pz);
    j.beginArray("PS");
    // The array holds every stored element, including positions above PS_pozycji, so readers must
    // use the count to tell which entries are in use.
    for (const THD_PS &p : hd.PS.v)
        j.beginObject()
            .value("podstawa", p.podstawa)
            .value("czas", p.czas)
            .value("nazwa", p.nazwa)
            .value("nazwap", p.nazwap)
            .endObject();
    j.endArray();
    j.value("PS_pozycji", hd.PS_pozycji).value("PS_Suma", hd.PS_Suma).value("PS_Reszta", hd.PS_Reszta);
    j.beginArray("KB");
    for (const THD_KB &k : hd.KB.v)
        j.beginObject()
            .value("braki", k.braki)
            .value("naprawialne", k.naprawialne)
            .value("nie_naprawialne", k.nie_naprawialne)
            .value("nazwa", k.nazwa)
            .endObject();
    j.endArray();
    // The defect figures follow the KB array, in the same order as the header.
    j.value("KB_pozycji", hd.KB_pozycji)
        .value("KB_Suma", hd.KB_Suma)
        .value("KB_SumaN", hd.KB_SumaN)
        .value("KB_SumaNN", hd.KB_SumaNN)
        .value("KB_BrakiProcent", hd.KB_BrakiProcent)
        .value("KB_BrakiProcentStr", hd.KB_BrakiProcentStr)
        .value("KB_Podzial", hd.KB_Podzial);
    j.beginArray("SO");
    // Written in full like PS and KB; SO_Pozycji follows the array.
    for (const THD_SO &s : hd.SO.v)
        j.beginObject().value("nazwa", s.nazwa).value("ocena", s.ocena).value("srednia", s.srednia).endObject();
    j.endArray();
    j.value("SO_Pozycji", hd.SO_Pozycji).value("ile_kart", hd.ile_kart);
    OEEEngineToJson(j, hd.OEE, "OEE");
    j.value("w_as_str", hd.w_as_str);
    // The TPM object holds both tick arrays and its count; the endObject on the count line closes
    // TPM only.
    j.beginObject("TPM");
    j.beginArray("a");
    for (bool b : hd.TPM.a.v)
        j.item(b);
    j.endArray();
    j.beginArray("b");
    for (bool b : hd.TPM.b.v)
        j.item(b);
    j.endArray();
    j.value("pozycji", hd.TPM.pozycji).endObject();
    // The last endObject closes the object opened at the start under key.
    j.value("walidacja_html", hd.walidacja_html)
        .value("rf_rok", hd.rf_rok)
        .value("rf_mc", hd.rf_mc)
        .value("rf_dz", hd.rf_dz)
        .value("rf_zr", hd.rf_zr)
        .endObject();
}
