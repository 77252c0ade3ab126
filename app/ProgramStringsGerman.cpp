// German program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

// German rows run from text 0 and then 27 through 84 without a gap, including 34 and 69, and end
// with 101 and 102. Texts 85..100 and 103..105 have no row and stay English. Text 47 is "<X>
// Farbmodell", with the placeholder first and exactly one of it. Text 84 also keeps one "<X>", and
// 63 and 65 quote "Tinkola", matching text 0. Text 82's link target and shown text are the same
// host with a language label in front. Being in an anonymous namespace, kRows is visible only in
// this file.
const TProgramStringRow kRows[] = {
    {0, "Tinkola"},
    {27, "Darstellung in den Farbmodellen"},
    {28, "Farbe und Tinkola"},
    {29, "Farbliste"},
    {30, "Farbe auswählen"},
    {31, "Farbliste speichern"},
    {32, "Farbliste laden"},
    {33, "Farbliste löschen"},
    {34, "Zufallsfarbe erzeugen"},
    {35, "Farblexikon"},
    {36, "CMY- und CMYK-Farbmodell"},
    {37, "XYZ (CIE-Normvalenzsystem)"},
    {38, "Additive Farbmischung"},
    {39, "Autotypische Farbmischung"},
    {40, "Dunkelstufe"},
    {41, "CIE-Normvalenzsystem"},
    {42, "Farben"},
    {43, "Farbtiefe"},
    {44, "Farbmischung"},
    {45, "Farbmodell"},
    {46, "Farbmodelle"},
    {47, "<X> Farbmodell"},
    {48, "Farbraum"},
    {49, "Farbton"},
    {50, "Licht"},
    {51, "Hellwert"},
    {52, "Sättigung"},
    {53, "Hellwert und Sättigung"},
    {54, "Vierfarbdruck"},
    {55, "Spektrale Zusammensetzung"},
    {56, "Subtraktive Farbmischung"},
    {57, "Webfarben"},
    {58, "Farbtabellen"},
    {59, "Graustufen"},
    {60, "Farbnamen"},
    {61, "Farbe über den Farbdialog auswählen."},
    {62, "Einstellungen dazu: \"Einstellungen > Zwischenablage\""},
    {63, "Klicken Sie auf \"Tinkola\" und halten Sie die Maustaste gedrückt."},
    {64, "Bewegen Sie die Maus über den Bildschirm und lassen Sie die Maustaste los, um eine Farbe aufzunehmen."},
    {65, "Klicken Sie auf \"Tinkola\" und bewegen Sie die Maus über den Bildschirm."},
    {66, "Klicken Sie erneut, um eine Farbe aufzunehmen."},
    {67, "Werte der Farbmodelle"},
    {68, "Schrittweite pro Mausrad oder Auf-/Ab-Schaltfläche"},
    {69, "Verwendetes Farbmodell in der Farbliste"},
    {70, "Farbe zur Farbliste hinzufügen"},
    {71, "Beim Klick auf das Farbfeld"},
    {72, "Beim Bewegen der Maus"},
    {73, "Beim Loslassen der Maus"},
    {74, "Nur wenn noch nicht in der Liste"},
    {75, "Tinkola-Modus"},
    {76, "Klicken - Maus halten - Maus loslassen (Windows)"},
    {77, "Klicken - Maus bewegen - Klicken (Windows, Mac OS X, Linux)"},
    {78, "Mit Einheiten in die Zwischenablage kopieren"},
    {79, "Wenn aktiviert, wird dies vor, zwischen und hinter die Werte geschrieben:"},
    {80, "Tinkola ist ein Werkzeug von Vendaro Media, das Farben von jeder beliebigen Stelle Ihres Bildschirms aufnimmt und Farbwerte von einem Farbsystem in ein anderes umrechnet."},
    {81, "Um eine Farbe von Ihrem Bildschirm aufzunehmen, halten Sie die Maus über die Schaltfläche \"Tinkola\": Dort wird das Vorgehen beschrieben. Um Farben von einem System in ein anderes umzurechnen, ändern Sie die Werte in den Feldern mit dem Mausrad, den Auf- und Ab-Schaltflächen oder der Tastatur. Dadurch ändern sich automatisch die Werte aller anderen Felder."},
    {82, "Eine ausführliche Erklärung aller weiteren Funktionen sowie weitere Informationen zu Farben und den verwendeten Farbsystemen finden Sie auf <a=de.vendaromedia.example/tinkola>de.vendaromedia.example/tinkola</a>."},
    {83, "Das Aufnehmen von Farben auf dem ganzen Bildschirm erfordert das Bildschirmfoto-Portal der Arbeitsumgebung, das fehlt oder den Zugriff verweigert hat. Farben können weiterhin aus X11-Fenstern aufgenommen werden."},
    {84, "Die Farbliste <X> wurde nicht gelesen, weil sie größer als 16 MiB ist oder nicht gelesen werden kann. Sie bleibt unverändert und wird beim Beenden des Programms nicht überschrieben. Um die ab jetzt aufgenommenen Farben zu behalten, speichern Sie die Farbliste unter einem anderen Namen."},
    {101, "Die dort gespeicherte Farbliste (colors.txt) wird ebenfalls gelöscht."},
    {102, "Sie stehen jetzt in der Farbliste, aber die folgende Datei konnte sie nicht aufnehmen, daher bleiben ihre Dateien unverändert:"},
};

} // namespace

// Hands all German rows to WriteProgramStringRows, which writes them in array order to ABase + n.
// With ABase 799, row {0} lands in entry 799, row {69} in 868 and row {102} in entry 901. No row
// reaches entry 904, the last one, so text 105 stays English. A repeated n would let the later row
// win. An n outside 0..105 would fall outside the grown table, which nothing in this call guards
// against. The literals stay alive for the whole run.
void SetProgramStringsDE(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
