// Italian program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

// Italian rows cover text 0, 27..33, 35..68, 70..84, 101 and 102. Texts 34 and 69 are left to the
// English fill, like 85..100 and 103..105. Text 0 is "Tinkola", and 63 and 65 quote that same name
// for callers that look for it. Text 47 ("Modello di colore <X>") and text 84 each keep one "<X>".
// Text 82 has a single link with matching target and shown text. Apostrophes such as "all'elenco"
// need no escaping inside double-quoted literals; only the inner double quotes of 62, 63, 65 and
// 81 are escaped.
const TProgramStringRow kRows[] = {
    {0, "Tinkola"},
    {27, "Rappresentazione nei modelli di colore"},
    {28, "Colore e Tinkola"},
    {29, "Elenco colori"},
    {30, "Seleziona colore"},
    {31, "Salva elenco colori"},
    {32, "Carica elenco colori"},
    {33, "Elimina elenco colori"},
    {35, "Lessico dei colori"},
    {36, "Modello di colore CMY e CMYK"},
    {37, "XYZ (sistema colorimetrico CIE)"},
    {38, "Sintesi additiva del colore"},
    {39, "Sintesi autotipica del colore"},
    {40, "Valore di nero"},
    {41, "Sistema colorimetrico CIE"},
    {42, "Colori"},
    {43, "Profondità colore"},
    {44, "Miscelazione dei colori"},
    {45, "Modello di colore"},
    {46, "Modelli di colore"},
    {47, "Modello di colore <X>"},
    {48, "Spazio colore"},
    {49, "Tonalità"},
    {50, "Luce"},
    {51, "Luminosità"},
    {52, "Saturazione"},
    {53, "Luminosità e saturazione"},
    {54, "Stampa in quadricromia"},
    {55, "Composizione spettrale"},
    {56, "Sintesi sottrattiva del colore"},
    {57, "Colori web"},
    {58, "Tabelle dei colori"},
    {59, "Scala di grigi"},
    {60, "Nomi dei colori"},
    {61, "Seleziona un colore dalla finestra di dialogo dei colori."},
    {62, "Impostazioni relative: \"Impostazioni > Appunti\""},
    {63, "Fai clic su \"Tinkola\" e tieni premuto il pulsante del mouse."},
    {64, "Sposta il mouse sullo schermo e rilascia il pulsante per prelevare un colore."},
    {65, "Fai clic su \"Tinkola\" e sposta il mouse sullo schermo."},
    {66, "Fai di nuovo clic per prelevare un colore."},
    {67, "Valori dei modelli di colore"},
    {68, "Incremento/decremento per rotellina del mouse o pulsante su/giù"},
    {70, "Aggiunta di colori all'elenco colori"},
    {71, "Facendo clic sul campo colore"},
    {72, "Spostando il mouse"},
    {73, "Rilasciando il mouse"},
    {74, "Solo se non è già nell'elenco"},
    {75, "Modalità Tinkola"},
    {76, "Clic - Tieni premuto il mouse - Rilascia il mouse (Windows)"},
    {77, "Clic - Sposta il mouse - Clic (Windows, Mac OS X, Linux)"},
    {78, "Copia negli appunti con le unità"},
    {79, "Se attivato, questo testo viene scritto prima, tra e dopo i valori:"},
    {80, "Tinkola è uno strumento di Vendaro Media che preleva i colori da qualsiasi punto dello schermo e converte i valori di colore da un sistema di colore a un altro."},
    {81, "Per prelevare un colore dallo schermo, tieni il mouse sopra il pulsante \"Tinkola\": vedrai una descrizione della procedura. Per convertire i colori da un sistema a un altro, modifica i valori nei campi con la rotellina del mouse, i pulsanti su e giù o la tastiera. I valori di tutti gli altri campi cambiano automaticamente."},
    {82, "Una spiegazione dettagliata di tutte le altre funzioni e ulteriori informazioni sui colori e sui sistemi di colore utilizzati sono disponibili su <a=www.vendaromedia.example/tinkola>www.vendaromedia.example/tinkola</a>."},
    {83, "Per prelevare colori da tutto lo schermo serve il portale degli screenshot del desktop, che manca o ha negato l'accesso. È ancora possibile prelevare colori dalle finestre X11."},
    {84, "L'elenco colori <X> non è stato letto perché supera i 16 MiB o non è leggibile. Viene conservato così com'è e non viene sovrascritto alla chiusura del programma. Per conservare i colori prelevati da ora in poi, salva l'elenco colori con un altro nome."},
    {101, "Viene eliminato anche l'elenco colori salvato con essi (colors.txt)."},
    {102, "Ora sono nell'elenco colori, ma il file qui sotto non ha potuto riceverli, quindi i loro file restano come sono:"},
};

} // namespace

// Forwards kRows with the base it was given, which is the entry of program text 0. For example,
// with base 799, row {101} goes to entry 900 and row {61} to entry 860. Only entries with a row
// change, so anything this table omits shows the English text of the same fill. The span's length
// comes from the array, so the table can grow or shrink without touching this line. The rows must
// keep n within 0..105, because the table ends at entry 904.
void SetProgramStringsIT(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
