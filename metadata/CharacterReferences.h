#pragma once
// Character references: how XML and HTML write a character the markup would
// otherwise take ("&amp;"), or one the file's encoding cannot hold ("&#233;").
// The tag tree keeps every text as written; the document readers decode the
// values they hand out.
//
// Both forms decode the five XML entities (amp, lt, gt, quot, apos) and
// numeric references, decimal ("&#233;") or hexadecimal ("&#xE9;", "&#XE9;").
// HTML adds the named references a title or description commonly holds: the
// Latin-1 set (nbsp to yuml) and the usual typography (ndash, mdash, the
// curly quotes, hellip, bull, euro, trade, OElig, ...) and the upper-case
// AMP, LT, GT, QUOT, COPY and REG; and, as browsers do,
// it reads the numbers 128 to 159 as the Windows-1252 characters of those
// bytes. A reference needs its closing ";", but for the names HTML reads
// without it (the Latin-1 set, amp, lt, gt, quot: "&copy 2020", "&amp"), the
// longest of which starts the letters after "&". A name nothing here knows stays
// as written; a number that names no character (0, a surrogate, past
// U+10FFFF) becomes U+FFFD.

#include <string>
#include <string_view>

std::string DecodeXMLReferences(std::string_view AText);
std::string DecodeHTMLReferences(std::string_view AText);
