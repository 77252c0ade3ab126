// The maker's programs as the Software menu and the info dialog list them.
// Page names must not begin with another program's page name: the menu hides
// the program's own entry by the start of its address.

#include "ZebProgObj.h"

#include <array>

namespace {

// One entry per program, in the order the menu shows them, each with id, name, picture, four page
// names and four one-sentence descriptions. The size 19 must match the number of entries: an extra
// entry does not compile, while a missing one would leave a trailing entry with null pointers,
// which the string-building functions below would read. All page names are the same in every
// language except Linemerge's German page, "zeilenmix".
constexpr std::array<TMakerProgram, 19> kMakerPrograms = {{
    {"XJ", "Tinkola", "prog_xj", "tinkola", "tinkola", "tinkola", "tinkola",
     "Pick the colour of any pixel on the screen and copy it in every colour model",
     "Farbe jedes Bildpunkts auf dem Bildschirm aufnehmen und in allen Farbmodellen kopieren",
     "Capturar el color de cualquier píxel de la pantalla y copiarlo en todos los modelos de color",
     "Capturer la couleur de n'importe quel pixel de l'écran et la copier dans tous les modèles de couleur"},
    {"TB", "Textbrise", "prog_tb", "textbrise", "textbrise", "textbrise", "textbrise",
     "Search and replace text in many files at once",
     "Text in vielen Dateien auf einmal suchen und ersetzen",
     "Buscar y reemplazar texto en muchos archivos a la vez",
     "Rechercher et remplacer du texte dans de nombreux fichiers à la fois"},
    {"FN", "Filenova", "prog_fn", "filenova", "filenova", "filenova", "filenova",
     "Rename many files by rules and patterns",
     "Viele Dateien nach Regeln und Mustern umbenennen",
     "Renombrar muchos archivos mediante reglas y patrones",
     "Renommer de nombreux fichiers selon des règles et des modèles"},
    {"DQ", "Dupliquest", "prog_dq", "dupliquest", "dupliquest", "dupliquest", "dupliquest",
     "Find duplicate files by content and free disk space",
     "Doppelte Dateien am Inhalt finden und Speicherplatz freigeben",
     "Encontrar archivos duplicados por su contenido y liberar espacio",
     "Trouver les fichiers en double par leur contenu et libérer de l'espace"},
    {"PS", "Pixsizer", "prog_ps", "pixsizer", "pixsizer", "pixsizer", "pixsizer",
     "Resize, rotate and convert many pictures in one go",
     "Viele Bilder in einem Durchgang verkleinern, drehen und umwandeln",
     "Redimensionar, girar y convertir muchas imágenes de una vez",
     "Redimensionner, pivoter et convertir de nombreuses images en une fois"},
    {"CV", "Codevert", "prog_cv", "codevert", "codevert", "codevert", "codevert",
     "Convert the encoding and line breaks of text files",
     "Kodierung und Zeilenumbrüche von Textdateien umwandeln",
     "Convertir la codificación y los saltos de línea de archivos de texto",
     "Convertir l'encodage et les sauts de ligne des fichiers texte"},
    {"LM", "Linemerge", "prog_lm", "linemerge", "zeilenmix", "linemerge", "linemerge",
     "Merge, split and sort text files line by line",
     "Textdateien zeilenweise zusammenführen, teilen und sortieren",
     "Unir, dividir y ordenar archivos de texto línea por línea",
     "Fusionner, diviser et trier des fichiers texte ligne par ligne"},
    {"HS", "Hashlet", "prog_hs", "hashlet", "hashlet", "hashlet", "hashlet",
     "Compute and compare checksums of files and texts",
     "Prüfsummen von Dateien und Texten berechnen und vergleichen",
     "Calcular y comparar sumas de control de archivos y textos",
     "Calculer et comparer les sommes de contrôle de fichiers et de textes"},
    {"FK", "Foldkart", "prog_fk", "foldkart", "foldkart", "foldkart", "foldkart",
     "See which folders take up the most space",
     "Sehen, welche Ordner den meisten Platz belegen",
     "Ver qué carpetas ocupan más espacio",
     "Voir quels dossiers occupent le plus d'espace"},
    {"TS", "Tagsmith", "prog_ts", "tagsmith", "tagsmith", "tagsmith", "tagsmith",
     "Edit the tags of many music files together",
     "Die Tags vieler Musikdateien gemeinsam bearbeiten",
     "Editar juntas las etiquetas de muchos archivos de música",
     "Modifier ensemble les étiquettes de nombreux fichiers musicaux"},
    {"SL", "Snaplist", "prog_sl", "snaplist", "snaplist", "snaplist", "snaplist",
     "Export lists of files with their properties",
     "Listen von Dateien mit ihren Eigenschaften exportieren",
     "Exportar listas de archivos con sus propiedades",
     "Exporter des listes de fichiers avec leurs propriétés"},
    {"QW", "Quickword", "prog_qw", "quickword", "quickword", "quickword", "quickword",
     "Count words, lines and characters in texts",
     "Wörter, Zeilen und Zeichen in Texten zählen",
     "Contar palabras, líneas y caracteres en textos",
     "Compter les mots, les lignes et les caractères des textes"},
    {"ZR", "Zipread", "prog_zr", "zipread", "zipread", "zipread", "zipread",
     "Look into archives and extract single files",
     "In Archive hineinsehen und einzelne Dateien entpacken",
     "Mirar dentro de archivos comprimidos y extraer archivos sueltos",
     "Parcourir les archives et extraire des fichiers isolés"},
    {"CL", "Clocka", "prog_cl", "clocka", "clocka", "clocka", "clocka",
     "Track the time spent on tasks and projects",
     "Die Zeit für Aufgaben und Projekte erfassen",
     "Registrar el tiempo dedicado a tareas y proyectos",
     "Suivre le temps passé sur les tâches et les projets"},
    {"FP", "Fontpeek", "prog_fp", "fontpeek", "fontpeek", "fontpeek", "fontpeek",
     "Compare installed fonts side by side",
     "Installierte Schriftarten nebeneinander vergleichen",
     "Comparar las fuentes instaladas una junto a otra",
     "Comparer côte à côte les polices installées"},
    {"DW", "Docweave", "prog_dw", "docweave", "docweave", "docweave", "docweave",
     "Combine documents and pictures into one file",
     "Dokumente und Bilder zu einer Datei verbinden",
     "Combinar documentos e imágenes en un solo archivo",
     "Assembler documents et images en un seul fichier"},
    {"MS", "Metasift", "prog_ms", "metasift", "metasift", "metasift", "metasift",
     "Read and sort files by their metadata",
     "Dateien nach ihren Metadaten auslesen und sortieren",
     "Leer y ordenar archivos según sus metadatos",
     "Lire et trier les fichiers selon leurs métadonnées"},
    {"IC", "Iconcraft", "prog_ic", "iconcraft", "iconcraft", "iconcraft", "iconcraft",
     "Draw and convert icons in every size",
     "Symbole in jeder Größe zeichnen und umwandeln",
     "Dibujar y convertir iconos de cualquier tamaño",
     "Dessiner et convertir des icônes de toutes tailles"},
    {"RB", "Reminbell", "prog_rb", "reminbell", "reminbell", "reminbell", "reminbell",
     "Get reminded of appointments and recurring tasks",
     "An Termine und wiederkehrende Aufgaben erinnert werden",
     "Recibir avisos de citas y tareas periódicas",
     "Être averti des rendez-vous et des tâches récurrentes"},
}};

} // namespace

// The span views the constexpr table itself, which lives for the whole run, so callers may keep it
// or pointers into it without copying; its size is always the table's 19.
std::span<const TMakerProgram> MakerPrograms() { return kMakerPrograms; }

// Builds the page address from the host of the language's site and the page name for that
// language, so each language leads to its own site and page.
std::string MakerProgramAddress(const TMakerProgram& AProgram, int32_t ALanguage)
{
    // ByLanguage picks one of the four page names, and the host comes from MakerWebHost for the
    // same language, so the two always agree. For example, Linemerge in German yields
    // MakerWebHost(ALanguage) + "/zeilenmix", and in any other language it ends in "/linemerge".
    // No separator other than the single "/" is added, so page names must not carry a leading
    // slash.
    return MakerWebHost(ALanguage) + "/" +
           ByLanguage(ALanguage, AProgram.PageEN, AProgram.PageDE, AProgram.PageES, AProgram.PageFR);
}

// Picks one of the entry's four sentences by language and returns it as a new std::string; the
// table's text is left untouched.
std::string MakerProgramDescription(const TMakerProgram& AProgram, int32_t ALanguage)
{
    // Uses the same language choice as the page address, so a program's description and its page
    // are always in the same language. Each pointer is turned into a std::string, which requires
    // every description field of the entry to be non-null, as all 19 table entries are.
    return ByLanguage(ALanguage, AProgram.DescriptionEN, AProgram.DescriptionDE, AProgram.DescriptionES,
                      AProgram.DescriptionFR);
}
