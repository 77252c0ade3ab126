// Spanish program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

// One row per translated text, kept in ascending order of n, so a new text goes in at the place
// its offset falls. No row exists for offsets 1 to 26 or 85 to 100, so this table writes nothing
// to those entries. Rows 34, 69, 83, 84, 101 and 102 have no counterpart in the Simplified Chinese
// table. Rows 47 and 84 carry the same <X> as their Chinese counterparts, and row 82 has the same
// <a=…>…</a> form as the Chinese row 82, so a translator should keep them as they stand.
const TProgramStringRow kRows[] = {
    {0, "Tinkora"},
    {27, "Representación en los modelos de color"},
    {28, "Color y Tinkora"},
    {29, "Lista de colores"},
    {30, "Seleccionar color"},
    {31, "Guardar lista de colores"},
    {32, "Cargar lista de colores"},
    {33, "Eliminar lista de colores"},
    {34, "Crear color aleatorio"},
    {35, "Glosario de colores"},
    {36, "Modelo de color CMY y CMYK"},
    {37, "XYZ (espacio de color CIE)"},
    {38, "Mezcla aditiva de color"},
    {39, "Mezcla autotípica de color"},
    {40, "Valor de negrura"},
    {41, "Espacio de color CIE"},
    {42, "Colores"},
    {43, "Profundidad de color"},
    {44, "Mezcla de colores"},
    {45, "Modelo de color"},
    {46, "Modelos de color"},
    {47, "Modelo de Color <X>"},
    {48, "Espacio de color"},
    {49, "Tono"},
    {50, "Luz"},
    {51, "Luminosidad"},
    {52, "Saturación"},
    {53, "Luminosidad y saturación"},
    {54, "Impresión en cuatricromía"},
    {55, "Composición espectral"},
    {56, "Mezcla sustractiva de color"},
    {57, "Colores web"},
    {58, "Cartas de colores"},
    {59, "Escala de grises"},
    {60, "Nombres de colores"},
    {61, "Seleccionar color mediante el cuadro de diálogo de color."},
    {62, "Configuración correspondiente: \"Configuración > Portapapeles\""},
    {63, "Haga clic en \"tinkora\" y mantenga pulsado el botón del ratón."},
    {64, "Mueva el ratón por la pantalla y suelte el botón para obtener un color."},
    {65, "Haga clic en \"Tinkora\" y mueva el ratón por la pantalla."},
    {66, "Vuelva a hacer clic para obtener un color."},
    {67, "Valores de los modelos de color"},
    {68, "Incremento/decremento por rueda del ratón o botón arriba/abajo"},
    {69, "Modelo de color usado en la lista de colores"},
    {70, "Añadir color a la lista de colores"},
    {71, "Al hacer clic en el campo de color"},
    {72, "Al mover el ratón"},
    {73, "Al soltar el ratón"},
    {74, "Solo si aún no está en la lista"},
    {75, "Modo Tinkora"},
    {76, "Clic - Mantener ratón - Soltar ratón (Windows)"},
    {77, "Clic - Mover ratón - Clic (Windows, Mac OS X, Linux)"},
    {78, "Copiar al portapapeles con unidades"},
    {79, "Si está activado, esto se escribirá antes, entre y después de los valores:"},
    {80, "Tinkora es una herramienta de Vendaro Media que captura colores de cualquier lugar de la pantalla y convierte valores de color de un sistema de color a otro."},
    {81, "Para capturar un color de la pantalla, mantenga el ratón sobre el botón \"Tinkora\" y verá una descripción del procedimiento. Para convertir colores de un sistema a otro, cambie los valores de los campos con la rueda del ratón, los botones arriba y abajo o el teclado. Así cambian automáticamente los valores de todos los demás campos."},
    {82, "Encontrará una explicación detallada de todas las demás funciones, así como más información sobre los colores y los sistemas de color utilizados, en <a=es.vendaromedia.example/tinkola>es.vendaromedia.example/tinkola</a>."},
    {83, "Capturar colores en cualquier parte de la pantalla requiere el portal de capturas de pantalla del escritorio, que falta o ha denegado el acceso. Todavía se pueden capturar colores de ventanas X11."},
    {84, "La lista de colores <X> no se ha leído porque ocupa más de 16 MiB o no se puede leer. Se conserva tal como está y no se sobrescribe al cerrar el programa. Para conservar los colores que capture a partir de ahora, guarde la lista de colores con otro nombre."},
    {101, "También se elimina la lista de colores guardada con ellos (colors.txt)."},
    {102, "Ahora están en la lista de colores, pero el archivo de abajo no pudo recibirlos, así que sus archivos se quedan como están:"},
};

} // namespace

// Hands the base and the whole table to WriteProgramStringRows, so each row lands at ABase plus
// its n. For example, with ABase 1000, row 82 is written to entry 1082 and row 0 to entry 1000.
void SetProgramStringsES(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
