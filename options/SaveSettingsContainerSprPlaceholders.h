#pragma once
// The placeholders of the output block in the form of a language: the keep
// marker, the folder placeholders ("%folder%", "%folder1%", ...) and the date
// placeholders exist in English, German (1), Spanish (4) and French (6);
// every other language id uses the English forms. Every foreign form goes to
// English first, so "%tt%" shown in Spanish becomes "%dd%". Replacements are
// plain and case-sensitive; paths use "/", as in "%folder%/new".

#include <cstdint>
#include <string>

std::string TranslatePlaceholders(const std::string& AText, int32_t ALanguage);
