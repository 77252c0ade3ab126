// French program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

const TProgramStringRow kRows[] = {
    {0, "Tinkola"},
    {27, "Représentation dans les modèles de couleur"},
    {28, "Couleur et Tinkola"},
    {29, "Liste de couleurs"},
    {30, "Sélectionner une couleur"},
    {31, "Enregistrer la liste de couleurs"},
    {32, "Charger une liste de couleurs"},
    {33, "Supprimer la liste de couleurs"},
    {34, "Créer une couleur aléatoire"},
    {35, "Glossaire des couleurs"},
    {36, "Modèle de couleur CMY et CMYK"},
    {37, "XYZ (système colorimétrique CIE)"},
    {38, "Mélange additif des couleurs"},
    {39, "Mélange autotypique des couleurs"},
    {40, "Valeur de noirceur"},
    {41, "Système colorimétrique CIE"},
    {42, "Couleurs"},
    {43, "Profondeur de couleur"},
    {44, "Mélange des couleurs"},
    {45, "Modèle de couleur"},
    {46, "Modèles de couleur"},
    {47, "Modèle de couleur <X>"},
    {48, "Espace colorimétrique"},
    {49, "Teinte"},
    {50, "Lumière"},
    {51, "Luminosité"},
    {52, "Saturation"},
    {53, "Luminosité et saturation"},
    {54, "Impression en quadrichromie"},
    {55, "Composition spectrale"},
    {56, "Mélange soustractif des couleurs"},
    {57, "Couleurs du Web"},
    {58, "Tables de couleurs"},
    {59, "Nuances de gris"},
    {60, "Noms de couleurs"},
    {61, "Sélectionner une couleur dans la boîte de dialogue des couleurs."},
    {62, "Réglage correspondant : \"Paramètres > Presse-papiers\""},
    {63, "Cliquez sur \"Tinkola\" et maintenez le bouton de la souris enfoncé."},
    {64, "Déplacez la souris sur l'écran et relâchez le bouton pour capturer une couleur."},
    {65, "Cliquez sur \"Tinkola\" et déplacez la souris sur l'écran."},
    {66, "Cliquez à nouveau pour capturer une couleur."},
    {67, "Valeurs des modèles de couleur"},
    {68, "Pas par cran de molette ou bouton haut/bas"},
    {69, "Modèle de couleur utilisé dans la liste de couleurs"},
    {70, "Ajout de couleurs à la liste de couleurs"},
    {71, "En cliquant sur le champ de couleur"},
    {72, "En déplaçant la souris"},
    {73, "En relâchant la souris"},
    {74, "Seulement si elle ne figure pas encore dans la liste"},
    {75, "Mode Tinkola"},
    {76, "Cliquer - Maintenir la souris - Relâcher la souris (Windows)"},
    {77, "Cliquer - Déplacer la souris - Cliquer (Windows, Mac OS X, Linux)"},
    {78, "Copier dans le presse-papiers avec les unités"},
    {79, "Si cette option est activée, ceci sera écrit avant, entre et après les valeurs :"},
    {80, "Tinkola est un outil de Vendaro Media qui capture les couleurs n'importe où sur votre écran et convertit les valeurs de couleur d'un système colorimétrique à un autre."},
    {81, "Pour capturer une couleur sur votre écran, placez la souris sur le bouton \"Tinkola\" : une description de la marche à suivre s'affiche. Pour convertir des couleurs d'un système à un autre, modifiez les valeurs des champs avec la molette de la souris, les boutons haut et bas ou le clavier. Les valeurs de tous les autres champs changent alors automatiquement."},
    {82, "Vous trouverez une explication détaillée de toutes les autres fonctions ainsi que des informations complémentaires sur les couleurs et les systèmes colorimétriques utilisés sur <a=fr.vendaromedia.example/tinkola>fr.vendaromedia.example/tinkola</a>."},
    {83, "La capture de couleurs sur tout l'écran nécessite le portail de capture d'écran du bureau, qui est absent ou a refusé l'accès. Les couleurs peuvent toujours être capturées dans les fenêtres X11."},
    {84, "La liste de couleurs <X> n'a pas été lue, car elle dépasse 16 Mio ou ne peut pas être lue. Elle est conservée telle quelle et n'est pas écrasée à la fermeture du programme. Pour conserver les couleurs capturées à partir de maintenant, enregistrez la liste de couleurs sous un autre nom."},
    {101, "La liste de couleurs enregistrée avec eux (colors.txt) est également supprimée."},
    {102, "Elles sont maintenant dans la liste de couleurs, mais le fichier ci-dessous n'a pas pu les recevoir, donc leurs fichiers restent tels quels :"},
};

} // namespace

// Passes kRows, whose length the span deduces from the array bound. The function itself adds
// nothing beyond forwarding the base. With ABase 799, row {34} writes entry 833 and row {69}
// writes entry 868. Those two entries stay English for every table that lacks the row. The
// literals are plain UTF-8 bytes in narrow strings, so accented letters and the non-breaking
// layout of the text reach the table exactly as written in this source. Every row is written on
// each French fill, so an edit here takes effect at the next SetLanguage.
void SetProgramStringsFR(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
