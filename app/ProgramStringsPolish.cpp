// Polish program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

// Polish uses "Tinkora" as text 0, and texts 28, 80 and 81 use it too; 81 quotes it as the button
// name. There are no rows for 34 and 69, so those entries keep English, as do 85..100 and
// 103..105. Texts 47 and 84 each hold exactly one "<X>" for callers to replace. Text 82 keeps one
// link whose target and shown text are the same. Multi-byte UTF-8 letters such as "ł" or "ę" are
// stored as raw bytes in the literals, so this file must be compiled as UTF-8.
const TProgramStringRow kRows[] = {
    {0, "Tinkora"},
    {27, "Reprezentacja w modelach barw"},
    {28, "Kolor i Tinkora"},
    {29, "Lista kolorów"},
    {30, "Wybierz kolor"},
    {31, "Zapisz listę kolorów"},
    {32, "Wczytaj listę kolorów"},
    {33, "Usuń listę kolorów"},
    {35, "Leksykon kolorów"},
    {36, "Model barw CMY i CMYK"},
    {37, "XYZ (system kolorymetryczny CIE)"},
    {38, "Addytywne mieszanie barw"},
    {39, "Autotypiczne mieszanie barw"},
    {40, "Stopień czerni"},
    {41, "System kolorymetryczny CIE"},
    {42, "Kolory"},
    {43, "Głębia kolorów"},
    {44, "Mieszanie barw"},
    {45, "Model barw"},
    {46, "Modele barw"},
    {47, "Model barw <X>"},
    {48, "Przestrzeń barw"},
    {49, "Odcień"},
    {50, "Światło"},
    {51, "Jasność"},
    {52, "Nasycenie"},
    {53, "Jasność i nasycenie"},
    {54, "Druk czterokolorowy"},
    {55, "Skład widmowy"},
    {56, "Subtraktywne mieszanie barw"},
    {57, "Kolory internetowe"},
    {58, "Tabele kolorów"},
    {59, "Odcienie szarości"},
    {60, "Nazwy kolorów"},
    {61, "Wybierz kolor w oknie dialogowym kolorów."},
    {62, "Ustawienia: \"Ustawienia > Schowek\""},
    {63, "Kliknij \"Tinkorę\" i przytrzymaj przycisk myszy."},
    {64, "Przesuń mysz nad ekranem i zwolnij przycisk myszy, aby pobrać kolor."},
    {65, "Kliknij \"Tinkorę\" i przesuwaj mysz nad ekranem."},
    {66, "Kliknij ponownie, aby pobrać kolor."},
    {67, "Wartości modeli barw"},
    {68, "Krok zmiany kółkiem myszy lub przyciskiem góra/dół"},
    {70, "Dodawanie koloru do listy kolorów"},
    {71, "Po kliknięciu pola koloru"},
    {72, "Przy ruchu myszy"},
    {73, "Po zwolnieniu przycisku myszy"},
    {74, "Tylko jeśli nie ma go jeszcze na liście"},
    {75, "Tryb tinkory"},
    {76, "Kliknij - przytrzymaj mysz - zwolnij mysz (Windows)"},
    {77, "Kliknij - przesuń mysz - kliknij (Windows, Mac OS X, Linux)"},
    {78, "Kopiuj do schowka z jednostkami"},
    {79, "Jeśli ta opcja jest włączona, ten tekst zostanie wpisany przed wartościami, między nimi i po nich:"},
    {80, "Tinkora to narzędzie firmy Vendaro Media, które pobiera kolory z dowolnego miejsca na ekranie i przelicza wartości kolorów z jednego systemu barw na inny."},
    {81, "Aby pobrać kolor z ekranu, przytrzymaj wskaźnik myszy nad przyciskiem \"Tinkora\", a zobaczysz opis postępowania. Aby przeliczyć kolory z jednego systemu na inny, zmieniaj wartości w polach kółkiem myszy, przyciskami w górę i w dół lub klawiaturą. Wartości we wszystkich pozostałych polach zmieniają się wtedy automatycznie."},
    {82, "Szczegółowy opis wszystkich pozostałych funkcji oraz więcej informacji o kolorach i używanych systemach barw znajdziesz na <a=www.vendaromedia.example/tinkola>www.vendaromedia.example/tinkola</a>."},
    {83, "Pobieranie kolorów z dowolnego miejsca ekranu wymaga portalu zrzutów ekranu środowiska graficznego, którego brakuje lub który odmówił dostępu. Kolory nadal można pobierać z okien X11."},
    {84, "Lista kolorów <X> nie została wczytana, ponieważ jest większa niż 16 MiB lub nie można jej odczytać. Plik pozostaje bez zmian i nie zostanie nadpisany przy zamykaniu programu. Aby zachować kolory pobrane od teraz, zapisz listę kolorów pod inną nazwą."},
    {101, "Lista kolorów zapisana razem z nimi (colors.txt) również zostanie usunięta."},
    {102, "Są teraz na liście kolorów, ale poniższy plik nie mógł ich przyjąć, więc ich pliki pozostają bez zmian:"},
};

} // namespace

// Writes the Polish rows into entries ABase + n in array order. With ABase 799, row {27} becomes
// entry 826 and row {84} becomes entry 883. Since the English fill runs first on every
// SetLanguage, a later switch away from Polish overwrites every entry this call touched. No Polish
// text survives the switch. The call assigns only, returns nothing and has no failure path, so a
// bad n is not reported. Keep each n within 0..105.
void SetProgramStringsPL(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
