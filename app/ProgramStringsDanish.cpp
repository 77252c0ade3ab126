// Danish program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

// Danish rows sit in an anonymous namespace, which gives kRows internal linkage. That lets every
// language file define its own kRows without a link clash. The rows cover text 0, 27..33, 35..68,
// 70..84, 101 and 102. The gaps (34, 69, 85..100, 103..105) fall back to the English texts already
// in the table, because this filler only overwrites. Text 0 is "Tinkola", the same name quoted in
// 63 and 65 and used in 28, 75 and 81. The "<X>" of 47 moves to the front of the phrase, but 47
// still has exactly one.
const TProgramStringRow kRows[] = {
    {0, "Tinkola"},
    {27, "Gengivelse i farvemodellerne"},
    {28, "Farve og Tinkola"},
    {29, "Farveliste"},
    {30, "Vælg farve"},
    {31, "Gem farveliste"},
    {32, "Indlæs farveliste"},
    {33, "Slet farveliste"},
    {35, "Farveleksikon"},
    {36, "CMY- og CMYK-farvemodel"},
    {37, "XYZ (CIE-normvalenssystem)"},
    {38, "Additiv farveblanding"},
    {39, "Autotypisk farveblanding"},
    {40, "Sorthedsværdi"},
    {41, "CIE-normvalenssystem"},
    {42, "Farver"},
    {43, "Farvedybde"},
    {44, "Farveblanding"},
    {45, "Farvemodel"},
    {46, "Farvemodeller"},
    {47, "<X>-farvemodel"},
    {48, "Farverum"},
    {49, "Farvetone"},
    {50, "Lys"},
    {51, "Lyshed"},
    {52, "Mætning"},
    {53, "Lyshed og mætning"},
    {54, "Firfarvetryk"},
    {55, "Spektral sammensætning"},
    {56, "Subtraktiv farveblanding"},
    {57, "Webfarver"},
    {58, "Farvetabeller"},
    {59, "Gråtoner"},
    {60, "Farvenavne"},
    {61, "Vælg farve i farvedialogen."},
    {62, "Indstillinger for dette: \"Indstillinger > Udklipsholder\""},
    {63, "Klik på \"Tinkola\", og hold museknappen nede."},
    {64, "Bevæg musen hen over skærmen, og slip museknappen for at hente en farve."},
    {65, "Klik på \"Tinkola\", og bevæg musen hen over skærmen."},
    {66, "Klik igen for at hente en farve."},
    {67, "Farvemodellernes værdier"},
    {68, "Trin pr. musehjul eller op/ned-knap"},
    {70, "Tilføj farve til farvelisten"},
    {71, "Ved klik på farvefeltet"},
    {72, "Når musen flyttes"},
    {73, "Når musen slippes"},
    {74, "Kun hvis den ikke allerede er på listen"},
    {75, "Tinkola-tilstand"},
    {76, "Klik - hold musen - slip musen (Windows)"},
    {77, "Klik - flyt musen - klik (Windows, Mac OS X, Linux)"},
    {78, "Kopiér til udklipsholderen med enheder"},
    {79, "Når det er slået til, skrives dette før, mellem og efter værdierne:"},
    {80, "Tinkola er et værktøj fra Vendaro Media, der henter farver fra et hvilket som helst sted på skærmen og omregner farveværdier fra ét farvesystem til et andet."},
    {81, "Hold musen over knappen \"Tinkola\" for at se, hvordan du henter en farve fra skærmen. For at omregne farver fra ét system til et andet ændrer du værdierne i felterne med musehjulet, op- og ned-knapperne eller tastaturet. Så ændres værdierne i alle de andre felter automatisk."},
    {82, "En detaljeret forklaring af alle øvrige funktioner samt yderligere information om farver og de anvendte farvesystemer finder du på <a=www.vendaromedia.example/tinkola>www.vendaromedia.example/tinkola</a>."},
    {83, "Opsamling af farver overalt på skærmen kræver skrivebordets skærmbilledportal, som mangler eller har afvist adgang. Farver kan stadig opsamles fra X11-vinduer."},
    {84, "Farvelisten <X> blev ikke læst, fordi den er større end 16 MiB eller ikke kan læses. Den bevares uændret og overskrives ikke, når programmet lukkes. Gem farvelisten under et andet navn for at beholde de farver, der opsamles fra nu af."},
    {101, "Farvelisten, der er gemt sammen med dem (colors.txt), slettes også."},
    {102, "De er nu i farvelisten, men filen nedenfor kunne ikke tage imod dem, så deres filer bliver, som de er:"},
};

} // namespace

// Forwards kRows unchanged. With a base of 799, row {0} writes entry 799, row {84} writes entry
// 883 and row {101} writes entry 900. Because the size comes from the array itself, a row appended
// to kRows is written on the next fill with no other edit. Since every fill first writes English
// and only then calls this, removing a row here makes that text English again on the next
// SetLanguage. Nothing of the row is checked, so an n above 105 would aim past the grown table's
// last entry, 904.
void SetProgramStringsDA(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
