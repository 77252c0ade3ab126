// The picker's neutral and English texts, the hook that writes them on every
// language fill, and the choice of the language filler.
//
// clang-format off
#include "ProgramStrings.h"

#include "LanguageStrings.h"

namespace {

// Label texts at offsets 1 to 26 from the base, written first on every load; a language's setter
// writing the same offset later replaces them.
const TProgramStringRow kNeutralRows[] = {
    {1, "HEX"},
    {2, "RGB"},
    {3, "RGB %"},
    {4, "CMYK"},
    {5, "CMY"},
    {6, "HSV"},
    {7, "TColor"},
    {8, "XYZ"},
    {9, "xyz"},
    {10, "Yxy"},
    {11, "H"},
    {12, "R"},
    {13, "G"},
    {14, "B"},
    {15, "C"},
    {16, "M"},
    {17, "Y"},
    {18, "K"},
    {19, "S"},
    {20, "V"},
    {21, "T"},
    {22, "X"},
    {23, "Z"},
    {24, "x"},
    {25, "y"},
    {26, "z"},
};

// English texts at offset 0 and offsets 27 to 105, so they never overlap the neutral rows. They
// are written on every load before any language, so an offset a language's setter leaves out keeps
// its English text. Offset 83 is the message the portal screen source shows when the portal is
// unusable (its kPortalMissingText).
const TProgramStringRow kEnglishRows[] = {
    {0, "Tinkola"},
    {27, "Representation in the Color Models"},
    {28, "Color and Tinkola"},
    {29, "Color List"},
    {30, "Select Color"},
    {31, "Save Color List"},
    {32, "Load Color List"},
    {33, "Delete Color List"},
    {34, "Create Random Color"},
    {35, "Color Lexicon"},
    {36, "CMY and CMYK Color Model"},
    {37, "XYZ (CIE Norm Valent System)"},
    {38, "Additive Mixture of Color"},
    {39, "Autotypical Mixture of Color"},
    {40, "Blackness Value"},
    {41, "CIE Norm Valent System"},
    {42, "Colors"},
    {43, "Color Depth"},
    {44, "Color Mixture"},
    {45, "Color Model"},
    {46, "Color Models"},
    {47, "<X> Color Model"},
    {48, "Color Space"},
    {49, "Hue"},
    {50, "Light"},
    {51, "Lightness"},
    {52, "Saturation"},
    {53, "Lightness and Saturation"},
    {54, "Process-Color Printing"},
    {55, "Spectral Composition"},
    {56, "Subtractive Mixture of Color"},
    {57, "Web Colors"},
    {58, "Color Charts"},
    {59, "Shades of Gray"},
    {60, "Color Names"},
    {61, "Select Color via Color Dialog."},
    {62, "Settings for this: \"Settings > Clipboard\""},
    {63, "Click on \"Tinkola\" and hold the mouse button."},
    {64, "Move the mouse over your screen and release the mouse to get a color."},
    {65, "Click on \"Tinkola\" and move the mouse over the screen."},
    {66, "Click again to get a color."},
    {67, "Color Model Values"},
    {68, "Increment/decrement per mouse wheel or up-down-button"},
    {69, "Used Color Model in the Color List"},
    {70, "Adding Color to Color List"},
    {71, "When clicking on color field"},
    {72, "When moving the mouse"},
    {73, "When releasing the mouse"},
    {74, "Only if not yet in list"},
    {75, "Tinkola Mode"},
    {76, "Click - Hold Mouse - Release Mouse (Windows)"},
    {77, "Click - Move Mouse - Click (Windows, Mac OS X, Linux)"},
    {78, "Copy to Clipboard with Units"},
    {79, "If activated, this will be written before, between and behind the values:"},
    {80, "Tinkola is a tool by Vendaro Media that grabs colors from anywhere on your screen and converts color values from one color system into another."},
    {81, "To grab a color from your screen, hold your mouse over the \"Tinkola\" button to see a description of the procedure. To convert colors from one system to another, use your mouse wheel, the up and down buttons or your keyboard to change the values in the boxes. This automatically changes the values of all of the other boxes."},
    {82, "A detailed explanation of all other functions, along with further information about colors and the color systems used, can be found on <a=www.vendaromedia.example/tinkola>www.vendaromedia.example/tinkola</a>."},
    {83, "Picking colors anywhere on the screen needs the desktop's screenshot portal, which is missing or refused access. Colors can still be picked from X11 windows."},
    {84, "The color list <X> was not read because it is larger than 16 MiB or cannot be read. It is kept as it is and is not overwritten when the program closes. To keep the colors picked from now on, save the color list under another name."},
    {85, "The color list <X> was not read because it holds lines that are not colors. It is kept as it is and is not overwritten when the program closes. To keep the colors picked from now on, save the color list under another name."},
    {86, "The colors of this window could not be saved in <X>: <Y>."},
    {87, "They are kept in <X>."},
    {88, "They could not be kept anywhere else either and are lost."},
    {89, "it is no regular file"},
    {90, "it is larger than 16 MiB"},
    {91, "it holds lines that are not colors"},
    {92, "another program kept it locked"},
    {93, "They could not be kept anywhere else either. Save them under another name, or cancel to keep the window open."},
    {94, "Save As…"},
    {95, "Close without them"},
    {96, "Colors that an earlier run could not save were added to the color list from:"},
    {97, "another Tinkola window kept it locked"},
    {98, "it is a folder"},
    {99, "Waiting for another Tinkola window that saves <X>…"},
    {100, "Stop waiting"},
    {101, "The color list stored with them (colors.txt) is deleted too."},
    {102, "They are in the color list now, but the file below could not take them, so their files stay as they are:"},
    {103, "The color list <X> was not read: <Y>. It is kept as it is and is not overwritten when the program closes. To keep the colors picked from now on, save the color list under another name."},
    {104, "Waiting for another program that saves <X>…"},
    {105, "The file <X> is larger than 16 MiB and was not read as a color list. The color list is unchanged."},
};

} // namespace

// Puts each row's text at ABase + row.n in LanguageStrings: with ABase 500, row {83, ...} lands at
// index 583. Rows go in table order, so a later row with the same number would replace an earlier
// one.
void WriteProgramStringRows(int32_t ABase, TProgramStringRows ARows)
{
    // Nothing here checks that ABase + row.n fits in the table; LoadProgramStrings sets the
    // table's length before any write.
    for (const TProgramStringRow& row : ARows)
        LanguageStrings.Set(ABase + row.n, row.text);
}

// Labels that do not change with the language.
void SetNeutralProgramStrings(int32_t ABase) { WriteProgramStringRows(ABase, kNeutralRows); }

// Also the fallback for every language, since LoadProgramStrings runs it before the language's own
// setter.
void SetProgramStringsEN(int32_t ABase) { WriteProgramStringRows(ABase, kEnglishRows); }

// Rebuilds the program's texts for language number ALanguage in a fixed order: table length,
// neutral labels, English, then the language's own texts. Each later write wins at its offset.
void LoadProgramStrings(int32_t ALanguage)
{
    // The table arrives cut to the library's entries; the new ones start empty
    // and the two writes below fill every one of them.
    LanguageStrings.SetLength(kProgramStringTableLength);
    // Neutral and English rows share no offset, so their order between themselves does not matter.
    // Both must come before the switch so that the language's texts replace them.
    SetNeutralProgramStrings(kProgramStringBase);
    SetProgramStringsEN(kProgramStringBase);
    // Only numbers 1 to 10, 12 and 13 pick a setter, each writing at the same base as the English
    // rows; for example, 4 gives Spanish over English wherever the Spanish setter has a row.
    switch (ALanguage) {
    case 1: SetProgramStringsDE(kProgramStringBase); break;
    case 2: SetProgramStringsDA(kProgramStringBase); break;
    case 3: SetProgramStringsPTBR(kProgramStringBase); break;
    case 4: SetProgramStringsES(kProgramStringBase); break;
    case 5: SetProgramStringsZHSIMP(kProgramStringBase); break;
    case 6: SetProgramStringsFR(kProgramStringBase); break;
    case 7: SetProgramStringsRU(kProgramStringBase); break;
    case 8: SetProgramStringsNL(kProgramStringBase); break;
    case 9: SetProgramStringsIT(kProgramStringBase); break;
    case 10: SetProgramStringsJA(kProgramStringBase); break;
    case 12: SetProgramStringsPL(kProgramStringBase); break;
    case 13: SetProgramStringsAR(kProgramStringBase); break;
    default: break; // English (0), Serbian (11) and unknown numbers
    }
}

// Stores LoadProgramStrings itself in ProgramStringsHook, so each later call of the hook reloads
// every text for the language number it is given, rather than reusing an earlier result.
void InstallProgramStringsHook() { ProgramStringsHook = LoadProgramStrings; }
