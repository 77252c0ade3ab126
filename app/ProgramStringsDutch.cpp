// Dutch program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

// Dutch uses "Tinkor" as text 0, and 28, 63, 65, 75, 80 and 81 use the same name. The quoted
// "Tinkor" of 63 and 65 is the button name callers look for. There are no rows for 34 or 69, so
// those two keep their English texts. The same holds for 85..100 and 103..105, which no table here
// translates. Text 47 ("<X>-kleurmodel") and text 84 each keep one "<X>" for the caller's
// substitution. Text 82 holds one link whose target and shown text are identical. The rows stay in
// ascending n, although the writer only needs each n to be within 0..105.
const TProgramStringRow kRows[] = {
    {0, "Tinkor"},
    {27, "Weergave in de kleurmodellen"},
    {28, "Kleur en Tinkor"},
    {29, "Kleurenlijst"},
    {30, "Kleur kiezen"},
    {31, "Kleurenlijst opslaan"},
    {32, "Kleurenlijst laden"},
    {33, "Kleurenlijst verwijderen"},
    {35, "Kleurenlexicon"},
    {36, "CMY- en CMYK-kleurmodel"},
    {37, "XYZ (CIE-normvalentiesysteem)"},
    {38, "Additieve kleurmenging"},
    {39, "Autotypische kleurmenging"},
    {40, "Zwartwaarde"},
    {41, "CIE-normvalentiesysteem"},
    {42, "Kleuren"},
    {43, "Kleurdiepte"},
    {44, "Kleurmenging"},
    {45, "Kleurmodel"},
    {46, "Kleurmodellen"},
    {47, "<X>-kleurmodel"},
    {48, "Kleurruimte"},
    {49, "Tint"},
    {50, "Licht"},
    {51, "Helderheid"},
    {52, "Verzadiging"},
    {53, "Helderheid en verzadiging"},
    {54, "Vierkleurendruk"},
    {55, "Spectrale samenstelling"},
    {56, "Subtractieve kleurmenging"},
    {57, "Webkleuren"},
    {58, "Kleurenkaarten"},
    {59, "Grijstinten"},
    {60, "Kleurnamen"},
    {61, "Kleur kiezen via het kleurdialoogvenster."},
    {62, "Instellingen hiervoor: \"Instellingen > Klembord\""},
    {63, "Klik op \"Tinkor\" en houd de muisknop ingedrukt."},
    {64, "Beweeg de muis over het scherm en laat de muisknop los om een kleur op te nemen."},
    {65, "Klik op \"Tinkor\" en beweeg de muis over het scherm."},
    {66, "Klik nogmaals om een kleur op te nemen."},
    {67, "Waarden van de kleurmodellen"},
    {68, "Stapgrootte per muiswiel of pijltjesknop"},
    {70, "Kleur aan de kleurenlijst toevoegen"},
    {71, "Bij klikken op het kleurvak"},
    {72, "Bij het bewegen van de muis"},
    {73, "Bij het loslaten van de muis"},
    {74, "Alleen als nog niet in de lijst"},
    {75, "Tinkor-modus"},
    {76, "Klikken - muis vasthouden - muis loslaten (Windows)"},
    {77, "Klikken - muis bewegen - klikken (Windows, Mac OS X, Linux)"},
    {78, "Met eenheden naar het klembord kopiëren"},
    {79, "Indien ingeschakeld, wordt dit voor, tussen en achter de waarden geschreven:"},
    {80, "Tinkor is een hulpmiddel van Vendaro Media dat kleuren van elke plek op uw scherm opneemt en kleurwaarden van het ene kleursysteem naar het andere omrekent."},
    {81, "Houd de muis boven de knop \"Tinkor\" voor een beschrijving van hoe u een kleur van het scherm opneemt. Om kleuren van het ene systeem naar het andere om te rekenen, wijzigt u de waarden in de vakken met het muiswiel, de pijltjesknoppen of het toetsenbord. De waarden van alle andere vakken veranderen dan automatisch."},
    {82, "Een uitgebreide uitleg van alle andere functies en meer informatie over kleuren en de gebruikte kleursystemen vindt u op <a=www.vendaromedia.example/tinkola>www.vendaromedia.example/tinkola</a>."},
    {83, "Kleuren overal op het scherm oppikken vereist het schermafdrukportaal van de desktop, dat ontbreekt of de toegang heeft geweigerd. Kleuren kunnen nog steeds uit X11-vensters worden opgepikt."},
    {84, "De kleurenlijst <X> is niet gelezen, omdat deze groter is dan 16 MiB of niet kan worden gelezen. Het bestand blijft ongewijzigd en wordt niet overschreven wanneer het programma sluit. Sla de kleurenlijst onder een andere naam op om de kleuren te bewaren die u vanaf nu oppikt."},
    {101, "De kleurenlijst die ermee is opgeslagen (colors.txt), wordt ook verwijderd."},
    {102, "Ze staan nu in de kleurenlijst, maar het onderstaande bestand kon ze niet opnemen, dus hun bestanden blijven zoals ze zijn:"},
};

} // namespace

// Writes the Dutch rows over the English texts of the same fill, one entry per row at ABase + n.
// For example, with ABase 799, row {75} goes to entry 874. The call only assigns entries, so
// switching from Dutch to another language leaves no Dutch text behind. The next fill writes
// English to all of 0 and 27..105 again before that language's filler runs. Empty or missing rows
// are not an error: a text without a row simply shows English.
void SetProgramStringsNL(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
